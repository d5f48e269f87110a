// Where the main window's keys go: to the graphs after an open, wherever
// the keyboard was before it; and to a field of the main window while the
// user types in it, never to the shortcuts as well.
#include "tests/ui/menus/menusfixture.h"

#include "uir/ecranprincipal.h"
#include "views/pangraphes.h"
#include "views/panels.h"

namespace {

TEST_F(MenusTest, AfterAnOpenTheKeyboardIsOnTheGraphs)
{
    const Graphe &first = gInterface.onglets[0]->graphes.at(0);
    ASSERT_EQ(SetActiveCtrl(gMainPanel, MAINPANEL_TIME_DISTANCE), 0);   // the user's last click
    int focus = 0;
    ASSERT_EQ(GetActiveCtrl(first.panel, &focus), 0);
    ASSERT_NE(focus, first.ctrl);
    OpenSessions(2);
    ProcessSystemEvents();
    const Graphe &shown = gCurrentPage->graphes.at(0);
    ASSERT_EQ(GetActiveCtrl(shown.panel, &focus), 0);
    EXPECT_EQ(focus, shown.ctrl);
}

TEST_F(MenusTest, AFieldBeingTypedInKeepsItsKeys)
{
    OpenSessions(1);
    PageGraphes *page = gCurrentPage;
    const int field = NewCtrl(gMainPanel, CTRL_STRING, "", 2, 2, "TYPED");
    ASSERT_GT(field, 0) << UiLastError();
    ASSERT_EQ(SetCtrlAttribute(gMainPanel, field, ATTR_CTRL_MODE, VAL_HOT), 0);
    page->curseur = page->zoomMax[0] / 2.0f;
    const float before = page->curseur;
    ASSERT_EQ(SetActiveCtrl(gMainPanel, field), 0);
    ASSERT_EQ(SimulateKey(gMainPanel, field, VAL_RIGHT_ARROW_VKEY), 0);
    ProcessSystemEvents();
    EXPECT_EQ(page->curseur, before) << "the key was the field's";
    // The same field as an indicator is no field to type in: the key moves the cursor.
    ASSERT_EQ(SetCtrlAttribute(gMainPanel, field, ATTR_CTRL_MODE, VAL_INDICATOR), 0);
    ASSERT_EQ(SimulateKey(gMainPanel, field, VAL_RIGHT_ARROW_VKEY), 0);
    ProcessSystemEvents();
    EXPECT_GT(page->curseur, before);
    DiscardCtrl(gMainPanel, field);
}

}  // namespace
