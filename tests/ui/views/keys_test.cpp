/*
** Keys on a graph reach the main window's key table: arrows step the
** cursor by a fiftieth of the window (held inside it), Shift + arrows move
** a zoomed window by its width, Up / Down shift pilot B in time mode.
*/
#include "tests/ui/views/viewsfixture.h"

#include "shell/clavier.h"
#include "views/pangraphes.h"

namespace {

TEST_F(ViewsTest, ArrowKeysOnAGraphStepTheCursorInsideTheWindow)
{
    Load(2);
    gScreenState = 1;
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 1, "SPEED"), 1);
    const float lo = page->zoomMin[0], hi = page->zoomMax[0], step = (hi - lo) / 50.0f;
    page->curseur = lo + 10.0f * step;

    ASSERT_EQ(SimulateKey(G(0).panel, G(0).ctrl, VAL_RIGHT_ARROW_VKEY), 0);
    RunPending();
    EXPECT_NEAR(page->curseur, lo + 11.0f * step, 1e-3);
    EXPECT_NEAR(CursorX(G(0), 5), page->curseur, step);

    ASSERT_EQ(SimulateKey(G(1).panel, G(1).ctrl, VAL_LEFT_ARROW_VKEY), 0);
    RunPending();
    EXPECT_NEAR(page->curseur, lo + 10.0f * step, 1e-3);

    // Held at the window's ends.
    page->curseur = hi - 0.5f * step;
    MainPanelKeyPress(VAL_F7_VKEY);
    EXPECT_FLOAT_EQ(page->curseur, hi);
    page->curseur = lo + 0.5f * step;
    MainPanelKeyPress(VAL_F6_VKEY);
    EXPECT_FLOAT_EQ(page->curseur, lo);
}

TEST_F(ViewsTest, ShiftArrowsMoveAZoomedWindowByItsWidth)
{
    Load(2);
    gScreenState = 1;
    const float end = page->zoomMax[0];
    page->niveauZoom = 1;
    page->zoomMin[1] = 10.0f;
    page->zoomMax[1] = 20.0f;
    ApplyZoomWindow(page);

    struct Case { int key; float min, max; } cases[] = {
        {VAL_RIGHT_ARROW_VKEY | VAL_SHIFT_MODIFIER, 20.0f, 30.0f},
        {VAL_F6_VKEY | VAL_SHIFT_MODIFIER, 10.0f, 20.0f},
        {VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER, 0.0f, 10.0f},
        {VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER, 0.0f, 10.0f},   // already at the start
    };
    for (const Case &c : cases) {
        ASSERT_EQ(SimulateKey(G(0).panel, G(0).ctrl, c.key), 0);
        EXPECT_FLOAT_EQ(page->zoomMin[1], c.min);
        EXPECT_FLOAT_EQ(page->zoomMax[1], c.max);
        EXPECT_FLOAT_EQ(page->curseur, (c.min + c.max) / 2.0f);
    }
    page->zoomMin[1] = end - 15.0f;
    page->zoomMax[1] = end - 5.0f;
    MainPanelKeyPress(VAL_F7_VKEY | VAL_SHIFT_MODIFIER);   // past the end: held at it
    EXPECT_FLOAT_EQ(page->zoomMax[1], end);
    EXPECT_FLOAT_EQ(page->zoomMin[1], end - 10.0f);

    // At the whole lap, Shift + arrow leaves the window alone.
    page->niveauZoom = 0;
    const float before = page->zoomMin[1];
    MainPanelKeyPress(VAL_F7_VKEY | VAL_SHIFT_MODIFIER);
    EXPECT_FLOAT_EQ(page->zoomMin[1], before);
}

TEST_F(ViewsTest, UpAndDownShiftPilotBInTimeModeOnly)
{
    Load(2);
    gScreenState = 1;
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 1, "SPEED"), 1);
    const float pan = page->pan;
    ASSERT_EQ(SimulateKey(G(0).panel, G(0).ctrl, VAL_UP_ARROW_VKEY), 0);
    EXPECT_NEAR(page->pan, pan + 0.1f, 1e-4);
    ASSERT_EQ(SimulateKey(G(0).panel, G(0).ctrl, VAL_DOWN_ARROW_VKEY), 0);
    EXPECT_NEAR(page->pan, pan, 1e-4);

    page->tempsDistance = 1;
    MainPanelKeyPress(VAL_UP_ARROW_VKEY);
    EXPECT_NEAR(page->pan, pan, 1e-4);
    page->tempsDistance = 0;
}

}  // namespace
