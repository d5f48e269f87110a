// The channel tables' and the Data Window's menus: a right click on a
// channel's row offers its menu; a right click outside every row offers
// nothing and changes nothing the menu's items would act on.
#include "tests/ui/menus/menusfixture.h"

#include "platform/ui/uitable.h"
#include "uir/xy1024.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

struct TableMenusTest : MenusTest {};

TEST_F(TableMenusTest, ARightClickOutsideEveryRowOffersNothing)
{
    OpenSessions(2);
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    /* a row chosen first, as a user does: the Data Window gets a row */
    int x = 0, y = 0;
    ASSERT_EQ(TableCellPanelPoint(gDataPanel, DATA_TABLE, UiCell{1, 1}, &x, &y), 0);
    QueuePopupAnswer(POPUP_CTRL_MENU, 3);   /* "Add to Data Window" */
    ASSERT_EQ(SimulatePanelClick(gDataPanel, x, y, UI_RIGHT), 0);
    ASSERT_EQ(ListeDataWindow.nbRows, 1);
    ProcessSystemEvents();

    const struct { int panel, table; const char *name; } tables[] = {
        {gDataPanel, DATA_TABLE, "Data"},  {gMathPanel, MATH_TABLE, "Math"},
        {gDiagPanel, DIAG_TABLE, "Diag"},  {gSuspPanel, SUSP_TABLE, "Susp"},
        {gDataWindowPanel, DATAWINDOW_TABLE, "Data Window"},
    };
    for (const auto &t : tables) {
        ASSERT_GT(t.panel, 0) << t.name;
        UiRect r;
        ASSERT_EQ(GetCtrlBoundingRect(t.panel, t.table, &r), 0);
        int rows = 0;
        GetNumTableRows(t.panel, t.table, &rows);
        UiRect last;
        ASSERT_EQ(GetTableCellRect(t.panel, t.table, {1, std::max(rows, 1)}, &last), 0);
        const int below = last.top + last.height + 6;
        std::vector<int> ys = {3};   /* the column headers */
        if (below < r.height - 2)
            ys.push_back(below);     /* the empty area under the rows */
        else
            ASSERT_EQ(t.panel, gDataWindowPanel) << t.name << ": no room below the rows";
        for (int at : ys) {
            const ChannelRecord *channel = gCurrentChannel;
            const int clickedRow = gClickedRow, clickedKind = gClickedTableKind;
            /* no answer queued: a menu shown would fail the test */
            ASSERT_EQ(SimulateClick(t.panel, t.table, r.width / 4, at, UI_RIGHT), 0) << t.name;
            EXPECT_EQ(gCurrentChannel, channel) << t.name << " at " << at;
            EXPECT_EQ(gClickedRow, clickedRow) << t.name << " at " << at;
            EXPECT_EQ(gClickedTableKind, clickedKind) << t.name << " at " << at;
        }
    }
    EXPECT_EQ(ListeDataWindow.nbRows, 1);
}

}  // namespace
