/*
** The page's window and cursor after every command that changes the shown
** laps or their lengths (split, merge, lap display, shift, a lap chosen in
** a ring or by Page Up/Down, an open), for pilot A and B, at the whole
** window and zoomed, against time and distance: the window lies inside
** what is shown (its width kept when it fits) and the cursor inside the
** window, on a sample.
*/
#include <cmath>

#include "editsfixture.h"
#include "shell/clavier.h"
#include "shell/lapcommands.h"
#include "shell/maininterface.h"
#include "uir/laptools.h"
#include "views/curseurs.h"
#include "views/gestiontours.h"
#include "views/pangraphes.h"

namespace {

enum Command { CMD_SPLIT, CMD_MERGE, CMD_LAP_DISPLAY, CMD_SHIFT, CMD_RING, CMD_PAGE_KEY, CMD_OPEN };

struct WindowCase {
    Command command;
    int pilot;     // 0 A, 1 B
    bool zoomed;   // the window at 50 %, at the lap's end
    int mode;      // 0 time, 1 distance
};

std::string CaseName(const WindowCase &c)
{
    static const char *names[] = {"Split", "Merge", "LapDisplay", "Shift", "Ring", "PageKey", "Open"};
    return std::string(names[c.command]) + (c.pilot ? "B" : "A") + (c.zoomed ? "Zoomed" : "Whole") +
           (c.mode ? "Distance" : "Time");
}

void PrintTo(const WindowCase &c, std::ostream *os) { *os << CaseName(c); }

struct LapWindowTest : EditsTest, ::testing::WithParamInterface<WindowCase> {
    void Run(const WindowCase &c)
    {
        PilotSession *p = gPilots[c.pilot];
        switch (c.command) {
        case CMD_SPLIT: {
            ASSERT_EQ(Menu(c.pilot ? MENUBAR_LAP_SPLIT_PILOTB : MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
            const double at = 0.3 * p->currentLap->count[7] / 200.0;
            ASSERT_EQ(SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, at), 0);
            ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
            break;
        }
        case CMD_MERGE:
            ASSERT_EQ(Menu(c.pilot ? MENUBAR_LAP_MERGE_PILOTB : MENUBAR_LAP_MERGE_PILOTA), 0) << UiLastError();
            ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
            break;
        case CMD_LAP_DISPLAY: {   // the shown lap disabled: another is shown
            ASSERT_EQ(Menu(MENUBAR_LAP_DISPLAY), 0) << UiLastError();
            ASSERT_EQ(SimulateUserValue(gLapDisplayPanel, LAPDISPLAY_PILOT_RING, (double)c.pilot), 0);
            int x = 0, y = 0;
            ASSERT_EQ(TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, p->currentLapIndex + 1}, &x, &y), 0);
            LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
            ASSERT_EQ(SimulateClick(gLapDisplayPanel, LAPDISPLAY_OK_LAPDISPLAY), 0);
            break;
        }
        case CMD_SHIFT:
            PanCourbes(-1);   // a shift B's laps can take
            ASSERT_EQ(Menu(MENUBAR_LAP_SHIFT_PILOTB), 0) << UiLastError();
            break;
        case CMD_RING: {
            int status = 0;
            int to = NextValidLap(p, p->currentLapIndex, 1, &status);
            if (status < 0)
                to = NextValidLap(p, p->currentLapIndex, -1, nullptr);
            ASSERT_EQ(SelectPilotLap(p, to), 1);
            break;
        }
        case CMD_PAGE_KEY:
            gLastLapRing = gLapRingCtrls[c.pilot];
            if (StepFocusedLap(1) != 0) {
                ASSERT_EQ(StepFocusedLap(-1), 0);
            }
            break;
        case CMD_OPEN:
            ASSERT_EQ(LoadPilotsAndDisplay(), 0);
            break;
        }
    }
};

TEST_P(LapWindowTest, TheWindowLiesInsideWhatIsShownAndTheCursorOnASampleInsideIt)
{
    const WindowCase c = GetParam();
    Open(2);
    SetCtrlVal(gMainPanel, MAINPANEL_TIME_DISTANCE, c.mode);
    ChangeTimeDistance(page, 1, gMainPanel, MAINPANEL_TIME_DISTANCE);
    ASSERT_EQ(page->tempsDistance, c.mode);
    const float whole = page->zoomMax[0];
    if (c.zoomed) {
        DeplaceCurseurs(page, 0.75f * whole, 5, 0.0f);
        ZoomPage(page, 1);   // [M/2, M]
        ASSERT_EQ(page->niveauZoom, 1);
    }
    DeplaceCurseurs(page, 0.97f * whole, 5, 0.0f);   // near the end, between samples
    const float width = page->zoomMax[page->niveauZoom] - page->zoomMin[page->niveauZoom];
    Run(c);
    if (HasFatalFailure())
        return;
    RunPending();

    const int l = page->niveauZoom == 1 ? 1 : 0;
    const float lo = page->zoomMin[l], hi = page->zoomMax[l], m = page->zoomMax[0];
    float end = 0.0f;   // the end of the longer shown lap
    for (const std::vector<float> &base : page->xBase)
        if (!base.empty())
            end = std::max(end, c.mode == 0 ? (float)base.size() / 200.0f : base.back());
    EXPECT_FLOAT_EQ(m, end);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, m);
    const bool lapEdit = c.command == CMD_SPLIT || c.command == CMD_MERGE || c.command == CMD_SHIFT;   // another lap shown: the whole window
    if (c.zoomed && lapEdit && width < m) {
        EXPECT_EQ(l, 1) << "the window fits: it stays zoomed";
        EXPECT_NEAR(hi - lo, width, 1e-3f);
    }
    // The graphs show that window.
    GraphScaling scaling;
    double xmin = 0, xmax = 0;
    ASSERT_EQ(GetAxisScalingMode(page->graphes[0].panel, page->graphes[0].ctrl, GRAPH_X_AXIS, &scaling, &xmin, &xmax),
              GRAPH_OK);
    EXPECT_FLOAT_EQ((float)xmin, lo);
    EXPECT_FLOAT_EQ((float)xmax, hi);
    // The cursor inside it, on a sample of a shown lap.
    const float x = page->curseur;
    EXPECT_GE(x, lo);
    EXPECT_LE(x, hi);
    // (a distance stands just past its sample's own: it reads the last sample before it)
    bool onSample = false;
    for (const std::vector<float> &base : page->xBase)
        for (size_t j = 0; j < base.size() && !onSample; j++)
            onSample = x == base[j] || (c.mode == 1 && j + 1 < base.size() && x == std::nextafter(base[j], base[j + 1]));
    EXPECT_TRUE(onSample) << x;
}

std::vector<WindowCase> AllCases()
{
    std::vector<WindowCase> cases;
    for (Command command : {CMD_SPLIT, CMD_MERGE, CMD_LAP_DISPLAY, CMD_SHIFT, CMD_RING, CMD_PAGE_KEY, CMD_OPEN})
        for (int pilot : {0, 1})
            for (bool zoomed : {false, true})
                for (int mode : {0, 1}) {
                    if (command == CMD_SHIFT && (pilot == 0 || mode == 1))
                        continue;   // pilot B's shift, against time only
                    if (command == CMD_OPEN && pilot == 1)
                        continue;   // an open is both sessions'
                    cases.push_back({command, pilot, zoomed, mode});
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Commands, LapWindowTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<WindowCase> &i) { return CaseName(i.param); });

} // namespace
