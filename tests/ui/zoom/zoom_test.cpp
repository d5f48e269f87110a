// Zoom, scroll, the zoom bar, pilot B's shift and the abscissa switch; the
// lap rings of the toolbar, choosing and stepping laps; on the started
// program with generated sessions opened through the open sequence.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/uitoolbar.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/gestiontours.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"

namespace {

struct ZoomTest : ViewsTest {
    /* Sessions written and opened the way the data manager opens them (a
    ** Load first would free the shown sessions under the screen). */
    void Open(int nbPilots, double seconds = 700.0, bool fullChannelSet = true)
    {
        WriteSessions(nbPilots, seconds, fullChannelSet);
        ASSERT_EQ(LoadPilotsAndDisplay(), 0);
        ASSERT_GT(gToolbarPanel, 0);
    }
    static int Main(const char *constant) { return GetCtrlByConstant(gMainPanel, constant); }
    static void Press(const char *constant) { ASSERT_EQ(SimulateClick(gMainPanel, Main(constant)), 0) << constant; }
    static bool Dimmed(const char *constant)
    {
        int d = 0;
        GetCtrlAttribute(gMainPanel, Main(constant), ATTR_DIMMED, &d);
        return d != 0;
    }
    /* A trace of pilot p's channel on graph g of page `on`. */
    static Courbe *Trace(PageGraphes *on, int g, int p, const char *ident)
    {
        Graphe &graph = on->graphes[(size_t)g];
        EXPECT_EQ(PlaceChannelTrace(&graph, p, ident), 1) << ident;
        return graph.courbes[graph.nbcourbes - 1].get();
    }
    static std::vector<std::string> RingTexts(int k)
    {
        std::vector<std::string> texts;
        int n = 0;
        GetNumListItems(gToolbarPanel, gLapRingCtrls[k], &n);
        for (int i = 0; i < n; i++) {
            std::string s;
            GetLabelFromIndex(gToolbarPanel, gLapRingCtrls[k], i, &s);
            texts.push_back(s);
        }
        return texts;
    }
    static std::vector<int> RingValues(int k)
    {
        std::vector<int> values;
        int n = 0;
        GetNumListItems(gToolbarPanel, gLapRingCtrls[k], &n);
        for (int i = 0; i < n; i++) {
            int v = -99;
            GetValueFromIndex(gToolbarPanel, gLapRingCtrls[k], i, &v);
            values.push_back(v);
        }
        return values;
    }
    /* The toolbar built again, as after a lap table reload. */
    static void RebuildToolbar()
    {
        ToolbarDiscard(gLapToolbar);
        gLapToolbar = CreateMainToolbar(gMainPanel);
        BuildLapToolbar();
        BuildPilotToolbar();
    }
    void MoveCursor(float x) { DeplaceCurseurs(page, x, 5, 0.0f); }
    static float Width(const PageGraphes *p) { return p->zoomMax[1] - p->zoomMin[1]; }
};

TEST_F(ZoomTest, ZoomWindowsAndBarLabelsOfTheWorkedExamples)
{
    Open(1);
    Trace(page, 0, 0, "RPM");
    const float m = page->zoomMax[0];
    ASSERT_GT(m, 30.0f);
    EXPECT_EQ(gZoomBar.label, "100%");
    EXPECT_EQ(gZoomBar.windowWidth, gZoomBar.width);

    struct Case {
        const char *what;
        float cursor;                     /* in units of the whole lap */
        std::vector<int> modes;           /* ZoomPage calls after the whole lap */
        float min, max;                   /* expected level-1 window, in units of the lap */
        int level;
        const char *label;
    };
    const Case cases[] = {
        {"in at 0", 0.0f, {1}, 0.0f, 0.5f, 1, "50%"},
        {"in at a quarter", 0.25f, {1}, 0.0f, 0.5f, 1, "50%"},
        {"in near the end", 0.9f, {1}, 0.5f, 1.0f, 1, "50%"},
        {"in twice", 0.5f, {1, 1}, 0.375f, 0.625f, 1, "25%"},
        {"in twice, out once", 0.5f, {1, 1, -1}, 0.25f, 0.75f, 1, "50%"},
    };
    for (const Case &c : cases) {
        ZoomPage(page, 0);
        page->curseur = c.cursor * m;
        for (int mode : c.modes)
            ZoomPage(page, mode);
        EXPECT_EQ(page->niveauZoom, c.level) << c.what;
        for (auto &other : gInterface.onglets)
            EXPECT_EQ(other->niveauZoom, c.level) << c.what;
        EXPECT_NEAR(page->zoomMin[1], c.min * m, 1e-3) << c.what;
        EXPECT_NEAR(page->zoomMax[1], c.max * m, 1e-3) << c.what;
        EXPECT_EQ(gZoomBar.label, c.label) << c.what;
        if (c.level == 1) {
            EXPECT_EQ(gZoomBar.windowLeft, (int)(c.min * gZoomBar.width)) << c.what;
            EXPECT_EQ(gZoomBar.windowWidth, (int)((c.max - c.min) * gZoomBar.width)) << c.what;
        }
        double xmin = 0, xmax = 0;
        GraphScaling scaling;
        GetAxisScalingMode(G(0).panel, G(0).ctrl, GRAPH_X_AXIS, &scaling, &xmin, &xmax);
        EXPECT_NEAR(xmin, page->zoomMin[c.level], 1e-3) << c.what;
        EXPECT_NEAR(xmax, page->zoomMax[c.level], 1e-3) << c.what;
    }

    // Zoom out from a window wider than half the lap: the whole lap again.
    page->zoomMin[1] = 0.2f * m;
    page->zoomMax[1] = 0.8f * m;
    ZoomPage(page, -1);
    EXPECT_EQ(page->niveauZoom, 0);
    EXPECT_EQ(gZoomBar.label, "100%");
    ZoomPage(page, 0);
    page->curseur = 0.5f * m;
    ZoomPage(page, 1);
    ZoomPage(page, 1);
    ZoomPage(page, -1);

    // The bar: dark where the window is, the canvas's own colour elsewhere.
    int inside = 0, outside = 0;
    CanvasGetPixel(gZoomBar.panel, gZoomBar.control, gZoomBar.windowLeft + 2, 1, &inside);
    CanvasGetPixel(gZoomBar.panel, gZoomBar.control, gZoomBar.windowLeft - 3, 1, &outside);
    EXPECT_EQ(inside, 0x202020);
    EXPECT_NE(outside, 0x202020);

    // An interval, then zoom out: the width doubles around its middle.
    ZoomPage(page, 0);
    gIntervalStart = 0.30f * m;
    gIntervalEnd = 0.40f * m;
    ZoomPage(page, 2);
    EXPECT_FLOAT_EQ(page->zoomMin[1], 0.30f * m);
    EXPECT_NEAR(page->curseur, 0.35f * m, 1e-3);
    EXPECT_EQ(gZoomBar.label, "10%");
    ZoomPage(page, -1);
    EXPECT_NEAR(page->zoomMin[1], 0.25f * m, 1e-3);
    EXPECT_NEAR(page->zoomMax[1], 0.45f * m, 1e-3);

    // Scrolling right at the end keeps the width and ends at the lap's end;
    // centring keeps the width inside the lap.
    const float w = Width(page);
    page->zoomMin[1] = m - w * 1.005f;
    page->zoomMax[1] = page->zoomMin[1] + w;
    ShiftZoomRight(page);
    EXPECT_FLOAT_EQ(page->zoomMax[1], m);
    EXPECT_NEAR(Width(page), w, 1e-3);
    CenterZoomOn(page, 0.01f * m);
    EXPECT_FLOAT_EQ(page->zoomMin[1], 0.0f);
    EXPECT_NEAR(Width(page), w, 1e-3);

    // The buttons do the same; a negative cursor is ignored.
    Press("RESTORE_ZOOM");
    EXPECT_EQ(page->niveauZoom, 0);
    page->curseur = -1.0f;
    Press("ZOOM_PLUS");
    EXPECT_EQ(page->niveauZoom, 0);
    MoveCursor(0.5f * m);
    Press("ZOOM_PLUS");
    Press("ZOOM_PLUS");
    EXPECT_EQ(gZoomBar.label, "25%");
    Press("ZOOM_MOINS");
    EXPECT_EQ(gZoomBar.label, "50%");
}

TEST_F(ZoomTest, ZoomBarDragMovesTheWindowAndTheCursor)
{
    Open(1);
    const float m = page->zoomMax[0];
    const int canvas = Main("CANVAS");
    // At level 0 a click does not start a drag (nothing queued: no drag asked).
    ASSERT_EQ(SimulateClick(gMainPanel, canvas, 10, 5), 0);
    EXPECT_EQ(page->niveauZoom, 0);

    MoveCursor(0.0f);
    ZoomPage(page, 1);
    ZoomPage(page, 1);   // a quarter of the lap, at its start
    const int bw = gZoomBar.width, z = gZoomBar.left, y = gZoomBar.top + gZoomBar.height / 2;
    struct Case {
        int releaseX;                  /* from the bar's left */
        double min;                    /* expected window start, as a share of the lap */
    } const cases[] = {
        {bw / 2, (int)(bw / 2 - 0.125 * bw) / (double)bw},
        {bw - 2, 0.75},   // held at the end
        {3, 0.0},         // held at the start
        {bw / 2 + 1, (int)(bw / 2 + 1 - 0.125 * bw) / (double)bw},
    };
    const double pixel = 1.5 / bw;   /* the window's ends are whole pixels of the bar */
    for (const Case &c : cases) {
        QueueDragRelease(gMainPanel, z + c.releaseX, y);
        ASSERT_EQ(SimulateClick(gMainPanel, canvas, bw / 3, gZoomBar.height / 2), 0);
        EXPECT_NEAR(page->zoomMin[1] / m, c.min, 1e-4) << c.releaseX;
        EXPECT_NEAR(Width(page) / m, 0.25, 1e-4) << c.releaseX;   // the width never drifts
        EXPECT_EQ(gZoomBar.label, "25%");
        EXPECT_NEAR(page->curseur, (page->zoomMin[1] + page->zoomMax[1]) / 2, 1e-3);
        double slideMin = 0;
        GetCtrlAttribute(page->panel, page->slideX, ATTR_MIN_VALUE, &slideMin);
        EXPECT_NEAR(slideMin, page->zoomMin[1], 1e-3);
    }
    // A release outside the bar leaves the window where the press put it.
    QueueDragRelease(gMainPanel, z + 5, gZoomBar.top + gZoomBar.height + 40);
    ASSERT_EQ(SimulateClick(gMainPanel, canvas, bw / 2, gZoomBar.height / 2), 0);
    EXPECT_NEAR(page->zoomMin[1] / m, 0.375, pixel);
    EXPECT_NEAR(Width(page) / m, 0.25, 1e-4);
}

// The user narrows the window as far as it goes, in either language: it
// stops at its minimum, where the toolbar, the zoom row, the clock, both tab
// strips and the graphs lie whole and apart; the zoom bar is drawn and a drag
// on it moves the zoomed window, there and once the window is wide again.
TEST_F(ZoomTest, AtItsSmallestTheWindowShowsEveryControlWholeAndTheZoomBarWorks)
{
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "French" : "English");
        ASSERT_EQ(StartInLanguage(language, "STANDARD.DEF"), 0);
        page = gInterface.onglets[0].get();
        Open(2);
        SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
        ASSERT_EQ(SimulatePanelResize(gMainPanel, 480, 640), 0);
        RunPending();
        int width = 0, height = 0;
        GetPanelAttribute(gMainPanel, ATTR_WIDTH, &width);
        GetPanelAttribute(gMainPanel, ATTR_HEIGHT, &height);
        EXPECT_EQ(width, (int)MAIN_WINDOW_MIN_WIDTH);
        EXPECT_EQ(height, (int)MAIN_WINDOW_MIN_HEIGHT);

        struct Seen {
            std::string name;
            UiRect rect;
        };
        std::vector<Seen> seen;   /* what must not overlap, in the window's content */
        auto expectWhole = [&seen](int panel, int ctrl, const std::string &name, bool apart = true) {
            UiRect r;
            int whole = 0;
            ASSERT_EQ(CtrlRectInWindow(panel, ctrl, &r, &whole), 0) << name;
            EXPECT_TRUE(whole) << name << " is cut or hidden";
            if (apart)
                seen.push_back({name, r});
        };
        for (const char *name : {"ABSCISSE", "UNIT", "TIME_DISTANCE", "SCREENS_RING", "TEXTMSG_12", "PAN_MOINS",
                                 "PAN_PLUS", "RESTORE_PAN", "ZOOMLABEL", "RESTORE_ZOOM", "ZOOM_MOINS", "ZOOM_PLUS",
                                 "CANVAS"})
            expectWhole(gMainPanel, Main(name), name);
        for (int item = 1; item <= ToolbarNumItems(gLapToolbar); item++)
            if (ToolbarGetCtrl(gLapToolbar, item) > 0)
                expectWhole(gToolbarPanel, ToolbarGetCtrl(gLapToolbar, item), "toolbar item " + std::to_string(item));
        int clockShown = 0;
        GetPanelAttribute(gTimeWPanel, ATTR_VISIBLE, &clockShown);
        ASSERT_TRUE(clockShown) << "the sessions have the logger's clock";
        expectWhole(gTimeWPanel, 0, "clock");
        expectWhole(gMainPanel, gMainTabStrip, "pages' tab strip", false);
        expectWhole(gChannelsPanel, 0, "channel tables");
        expectWhole(gChannelsPanel, gChannelTablesTab, "channel tables' tab strip", false);
        for (size_t i = 0; i < page->graphes.size(); i++)
            expectWhole(page->graphes[i].panel, page->graphes[i].ctrl, "graph " + std::to_string(i));
        for (size_t a = 0; a < seen.size(); a++)
            for (size_t b = a + 1; b < seen.size(); b++)
                EXPECT_FALSE(RectsOverlap(seen[a].rect, seen[b].rect)) << seen[a].name << " over " << seen[b].name;

        const float m = page->zoomMax[0];
        for (auto [h, w] : {std::pair{480, 640}, std::pair{1000, 1200}}) {
            ASSERT_EQ(SimulatePanelResize(gMainPanel, h, w), 0);
            RunPending();
            ASSERT_GT(gZoomBar.width, 200) << "the bar keeps room to drag at " << w;
            MoveCursor(0.0f);
            ZoomPage(page, 0);
            ZoomPage(page, 1);
            ZoomPage(page, 1);   // a quarter of the lap, at its start
            EXPECT_EQ(gZoomBar.label, language ? "25 %" : "25%");
            const int bw = gZoomBar.width, y = gZoomBar.top + gZoomBar.height / 2;
            QueueDragRelease(gMainPanel, gZoomBar.left + bw - 2, y);
            ASSERT_EQ(SimulateClick(gMainPanel, Main("CANVAS"), bw / 8, gZoomBar.height / 2), 0);
            EXPECT_NEAR(page->zoomMin[1] / m, 0.75, 1e-3) << "dragged to the end at " << w;
        }
    }
    gLanguage = 0;
}

// Empty or not, every time graph of a page shows the page's window: after
// the open on every page, after a zoom on the zoomed page.
// A bar left without width (a window too narrow for it; the main window's
// minimum size now keeps users from that, not every window manager does)
// takes its width back at the next size: drawn, and a drag on it moves the
// zoomed window.
TEST_F(ZoomTest, ZoomBarComesBackAfterHavingNoWidth)
{
    Open(1);
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    gZoomBar.width = 0;   /* as the narrow window left it */
    ASSERT_EQ(SimulatePanelResize(gMainPanel, 900, 1200), 0);
    RunPending();
    ASSERT_GT(gZoomBar.width, 100) << "the bar has its width back";
    const float m = page->zoomMax[0];
    MoveCursor(0.0f);
    ZoomPage(page, 1);
    ZoomPage(page, 1);   // a quarter of the lap, at its start
    EXPECT_EQ(gZoomBar.label, "25%");
    const int bw = gZoomBar.width, y = gZoomBar.top + gZoomBar.height / 2;
    QueueDragRelease(gMainPanel, gZoomBar.left + bw - 2, y);
    ASSERT_EQ(SimulateClick(gMainPanel, Main("CANVAS"), bw / 8, gZoomBar.height / 2), 0);
    EXPECT_NEAR(page->zoomMin[1] / m, 0.75, 1e-3) << "dragged to the end";
}

TEST_F(ZoomTest, EmptyGraphsShowThePageWindowToo)
{
    Open(2);
    Trace(page, 0, 0, "RPM");
    auto expectWindow = [](const PageGraphes *pg, int level) {
        ASSERT_GT(pg->zoomMax[level], pg->zoomMin[level]) << pg->name;
        for (const Graphe &g : pg->graphes) {
            if (g.type != GRAPHE_TIME || g.nbBits > 0)
                continue;
            GraphScaling mode;
            double lo = 0, hi = 0;
            ASSERT_EQ(GetAxisScalingMode(g.panel, g.ctrl, GRAPH_X_AXIS, &mode, &lo, &hi), 0);
            EXPECT_NEAR(lo, pg->zoomMin[level], 1e-3) << pg->name << " traces " << g.nbcourbes;
            EXPECT_NEAR(hi, pg->zoomMax[level], 1e-3) << pg->name << " traces " << g.nbcourbes;
        }
    };
    for (auto &pg : gInterface.onglets)
        expectWindow(pg.get(), 0);
    ZoomPage(page, 1);
    ASSERT_LT(Width(page), page->zoomMax[0]);
    expectWindow(page, 1);
}

TEST_F(ZoomTest, ZeroLengthWindowNeverDividesByZero)
{
    Open(2);
    // Laps of no distance (no wheel pulses counted), in distance mode.
    for (int p = 0; p < 2; p++)
        std::fill(gPilots[p]->currentLap->distance.begin(), gPilots[p]->currentLap->distance.end(), 0.0f);
    for (auto &pg : gInterface.onglets) {
        pg->tempsDistance = 1;
        ASSERT_EQ(InitAbscissePage(pg.get()), 1);
    }
    ASSERT_EQ(page->zoomMax[0], 0.0f);
    MoveCursor(0.0f);
    ZoomPage(page, 1);
    EXPECT_EQ(gZoomBar.label, "100%");
    EXPECT_EQ(gZoomBar.windowLeft, 0);
    EXPECT_EQ(gZoomBar.windowWidth, gZoomBar.width);
    float window[2] = {-7.0f, -7.0f};
    EXPECT_EQ(DragZoomBar(20, window), -1);
    EXPECT_EQ(window[0], -7.0f);
    QueueDragRelease(gMainPanel, gZoomBar.left + 20, gZoomBar.top + 5);
    ASSERT_EQ(SimulateClick(gMainPanel, Main("CANVAS"), 20, 5), 0);
    EXPECT_TRUE(std::isfinite(page->zoomMin[1]) && std::isfinite(page->zoomMax[1]));
}

TEST_F(ZoomTest, PanShiftsPilotBByATenthOfASecond)
{
    Open(2);
    Courbe *a = Trace(page, 0, 0, "RPM");
    Courbe *b = Trace(page, 0, 1, "RPM");
    Courbe *b2 = Trace(page, 1, 1, "SPEED");
    const std::vector<float> ax = a->x, bx = b->x, b2x = b2->x;
    Press("PAN_PLUS");
    Press("PAN_PLUS");
    Press("PAN_MOINS");
    EXPECT_NEAR(page->pan, 0.1f, 1e-6);
    EXPECT_NEAR(gPilots[1]->panOffset, 0.1f, 1e-6);
    EXPECT_EQ(gPilots[0]->panOffset, 0.0f);
    EXPECT_EQ(a->x, ax);
    const size_t samples[] = {0, bx.size() / 2, bx.size() - 1};
    for (size_t i : samples)
        EXPECT_NEAR(b->x[i], bx[i] + 0.1f, 1e-4);
    EXPECT_NEAR(b2->x[5], b2x[5] + 0.1f, 1e-4);
    // The cursor's index for pilot B takes the shift off.
    MoveCursor(10.0f);
    EXPECT_EQ(page->indexCurseur[1][7], (int)std::lround((10.0f - 0.1f) * 200.0f));
    Press("RESTORE_PAN");
    EXPECT_EQ(page->pan, 0.0f);
    EXPECT_EQ(gPilots[1]->panOffset, 0.0f);
    for (size_t i : samples)
        EXPECT_NEAR(b->x[i], bx[i], 1e-4);
    EXPECT_NEAR(b2->x[5], b2x[5], 1e-4);
}

TEST_F(ZoomTest, ShiftButtonsDimmedWithOneSessionInBothModes)
{
    Open(1);
    const int sw = Main("TIME_DISTANCE");
    for (double mode : {1.0, 0.0}) {
        ASSERT_EQ(SimulateUserValue(gMainPanel, sw, mode), 0);
        for (const char *c : {"PAN_PLUS", "PAN_MOINS", "RESTORE_PAN", "TEXTMSG_12"})
            EXPECT_TRUE(Dimmed(c)) << c << " mode " << mode;
    }
    PanCourbes(1);
    EXPECT_EQ(page->pan, 0.0f);
}

TEST_F(ZoomTest, TimeDistanceSwitchRebuildsEveryPage)
{
    Open(2);
    PageGraphes *other = gInterface.onglets[3].get();
    Trace(page, 0, 0, "RPM");
    Trace(other, 0, 1, "SPEED");
    MoveCursor(20.0f);
    ZoomPage(page, 1);
    const int sw = Main("TIME_DISTANCE");
    ASSERT_EQ(SimulateUserValue(gMainPanel, sw, 1.0), 0);
    EXPECT_EQ(gTimeDistance, 1);
    for (auto &pg : gInterface.onglets) {
        EXPECT_EQ(pg->tempsDistance, 1);
        EXPECT_EQ(pg->niveauZoom, 0);
    }
    const Courbe &onOther = *other->graphes[0].courbes[0];
    EXPECT_EQ(onOther.mode, COURBE_DISTANCE);
    // its last sample at the distance pilot B had covered at that sample's
    // time (the car is at speed at the end of a flying lap)
    const LapRecord *lapB = gPilots[1]->currentLap;
    const size_t last = (size_t)(onOther.n - 1) * (size_t)std::lround(200.0f / onOther.canal->rate);
    ASSERT_LT(last, lapB->distance.size());
    EXPECT_NEAR(onOther.x.back(), lapB->distance[last], 1e-3);
    EXPECT_NEAR(page->zoomMax[0],
                std::max(gPilots[0]->currentLap->distance.back(), gPilots[1]->currentLap->distance.back()), 1e-3);
    EXPECT_EQ(page->graphes[0].courbes[0]->mode, COURBE_DISTANCE);
    EXPECT_EQ(Text(gMainPanel, Main("UNIT")), "m");
    EXPECT_TRUE(Dimmed("PAN_PLUS"));
    ASSERT_EQ(SimulateUserValue(gMainPanel, sw, 0.0), 0);
    EXPECT_EQ(other->graphes[0].courbes[0]->mode, COURBE_TIME);
    EXPECT_FALSE(Dimmed("PAN_PLUS"));
    EXPECT_EQ(Text(gMainPanel, Main("UNIT")), "s");
}

// Before any session the graphs are empty: their cursor shows no marker
// (a square at 0, 0); a graph with a trace marks the trace at the cursor.
TEST_F(ZoomTest, AnEmptyGraphShowsNoCursorMarker)
{
    for (auto &pg : gInterface.onglets)
        for (Graphe &g : pg->graphes) {
            if (g.type != GRAPHE_TIME || g.ctrl <= 0)
                continue;
            int style = -1;
            ASSERT_EQ(GetCursorAttribute(g.panel, g.ctrl, 5, CURSOR_ATTR_POINT_STYLE, &style), 0);
            EXPECT_EQ(style, POINT_NONE);
        }
    Open(1);
    Trace(page, 0, 0, "SPEED");
    int withTrace = 0;
    for (Graphe &g : page->graphes) {
        if (g.type != GRAPHE_TIME || g.ctrl <= 0 || g.nbBits > 0)
            continue;
        int style = -1;
        GetCursorAttribute(g.panel, g.ctrl, 5, CURSOR_ATTR_POINT_STYLE, &style);
        EXPECT_EQ(style, g.nbcourbes > 0 ? POINT_EMPTY_SQUARE : POINT_NONE);
        withTrace += g.nbcourbes > 0;
    }
    EXPECT_GT(withTrace, 0);
}

// Time to distance and back: the cursor stays on the sample it was on (the
// distance covered at 30.49 s, not 30.49 m elsewhere on the track), and the
// readouts with it.
TEST_F(ZoomTest, TimeDistanceSwitchKeepsTheCursorOnItsSample)
{
    Open(2);
    Trace(page, 0, 0, "SPEED");
    MoveCursor(30.49f);
    const int i = page->indexCurseur[0][BASE_RATE_INDEX];
    ASSERT_NEAR(i, 6098, 1);
    const LapRecord *lapA = gPilots[0]->currentLap;
    ASSERT_GT(lapA->distance[(size_t)i], 100.0f);
    const int sw = Main("TIME_DISTANCE");
    ASSERT_EQ(SimulateUserValue(gMainPanel, sw, 1.0), 0);
    EXPECT_NEAR(page->curseur, lapA->distance[(size_t)i], 1e-3);
    EXPECT_EQ(page->indexCurseur[0][BASE_RATE_INDEX], i);
    ASSERT_EQ(SimulateUserValue(gMainPanel, sw, 0.0), 0);
    EXPECT_EQ(page->indexCurseur[0][BASE_RATE_INDEX], i);
    EXPECT_NEAR(page->curseur, i / 200.0f, 0.003f);
}

TEST_F(ZoomTest, SwitchStaysInTimeWithoutDistanceChannel)
{
    Open(2, 300.0, false);
    ASSERT_EQ(gNoDistanceChannel, 1);
    Trace(page, 0, 0, "RPM");
    const int sw = Main("TIME_DISTANCE");
    EXPECT_TRUE(Dimmed("TIME_DISTANCE"));   // the open already put it to time
    SetCtrlVal(gMainPanel, sw, 1);
    ChangeTimeDistance(page, 1, gMainPanel, sw);
    EXPECT_EQ(gTimeDistance, 0);
    for (auto &pg : gInterface.onglets)
        EXPECT_EQ(pg->tempsDistance, 0);
    int shown = -1, dimmed = 0;
    GetCtrlVal(gMainPanel, sw, &shown);
    GetCtrlAttribute(gMainPanel, sw, ATTR_DIMMED, &dimmed);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(G(0).courbes[0]->mode, COURBE_TIME);
    EXPECT_EQ(Text(gMainPanel, Main("UNIT")), "s");
}

TEST_F(ZoomTest, LapRingsOfferValidLapsWithTheBestStarred)
{
    Open(2);
    PilotSession *a = gPilots[0];
    ASSERT_GE(a->nbLaps, 5);
    a->laps[2].enabled = 0;            // disabled
    a->laps[3].count[7] = 0;           // no 200 Hz sample
    snprintf(a->name, sizeof a->name, "%s", "Jean-Eudes de la Montagne");
    RebuildToolbar();

    std::vector<int> expected;
    for (int i = 0; i < a->nbLaps; i++)
        if (i != 2 && i != 3)
            expected.push_back(i);
    expected.push_back(-1);
    EXPECT_EQ(RingValues(0), expected);
    const std::vector<std::string> texts = RingTexts(0);
    EXPECT_EQ(texts.back(), "All Session");
    size_t longest = 0;
    for (size_t i = 0; i + 1 < texts.size(); i++) {
        const LapRecord &lap = a->laps[(size_t)expected[i]];
        const std::string plain = std::string(lap.name) + ": " + lap.timeText;
        EXPECT_EQ(texts[i], &lap == a->bestLap ? plain + "*" : plain);
        longest = std::max(longest, texts[i].size());
    }
    int current = -99, colour = 0, width = 0;
    GetCtrlVal(gToolbarPanel, gLapRingCtrls[0], &current);
    GetCtrlAttribute(gToolbarPanel, gLapRingCtrls[0], ATTR_TEXT_COLOR, &colour);
    GetCtrlAttribute(gToolbarPanel, gLapRingCtrls[0], ATTR_WIDTH, &width);
    EXPECT_EQ(current, a->currentLapIndex);
    EXPECT_EQ(colour, 0xFF0000);
    EXPECT_GE(width, 6 * (int)longest);   // the text's width, and room for the drop-down button
    EXPECT_LE(width, 6 * (int)longest + 30);
    GetCtrlAttribute(gToolbarPanel, gLapRingCtrls[1], ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(gLastLapRing, gLapRingCtrls[1]);
    EXPECT_GT(ToolbarGetIndexByDescription(gLapToolbar, "Laps Pilot A"), 0);
    EXPECT_GT(ToolbarGetIndexByDescription(gLapToolbar, "Laps Pilot B"), 0);

    // The labels: name cut to 20 characters and the best lap's time (": " in English).
    EXPECT_EQ(Text(gToolbarPanel, gPilotLabelCtrls[0]), std::string("Jean-Eudes de la Mon: ") + a->bestLap->timeText);
    EXPECT_EQ(Text(gToolbarPanel, gPilotLabelCtrls[1]), std::string("DRIVER B: ") + gPilots[1]->bestLap->timeText);

    // After the lap display table: the same names (a lap has one name).
    ReselectBestLapsAndRefillRings();
    EXPECT_EQ(RingTexts(0), texts);
    EXPECT_EQ(RingValues(0), expected);

    // The best lap disabled in the lap display table: the label follows.
    LapRecord *oldBest = a->bestLap;
    oldBest->enabled = 0;
    ReselectBestLapsAndRefillRings();
    ASSERT_NE(a->bestLap, oldBest);
    EXPECT_STRNE(a->bestLap->timeText, oldBest->timeText);
    EXPECT_EQ(Text(gToolbarPanel, gPilotLabelCtrls[0]), std::string("Jean-Eudes de la Mon: ") + a->bestLap->timeText);
}

TEST_F(ZoomTest, ChoosingALapRedrawsEveryPageAndPilotBsGap)
{
    Open(2);
    PageGraphes *other = gInterface.onglets[1].get();
    Trace(page, 0, 0, "RPM");
    Trace(other, 2, 1, "PERF_ANA");
    Trace(gInterface.onglets[3].get(), 0, 0, "SPEED");
    ChannelRecord *perf = FindChannelByName(gPilots[1], "PERF_ANA");
    ASSERT_NE(perf, nullptr);
    MoveCursor(30.0f);
    ZoomPage(page, 1);

    PilotSession *a = gPilots[0];
    const int target = NextValidLap(a, a->currentLapIndex, 1, nullptr) != a->currentLapIndex
                           ? NextValidLap(a, a->currentLapIndex, 1, nullptr)
                           : NextValidLap(a, a->currentLapIndex, -1, nullptr);
    ASSERT_NE(target, a->currentLapIndex);
    const std::vector<float> gapBefore = other->graphes[2].courbes[0]->y;
    int index = -1;
    ASSERT_EQ(GetIndexFromValue(gToolbarPanel, gLapRingCtrls[0], &index, target), 0);
    ASSERT_EQ(SimulateUserValue(gToolbarPanel, gLapRingCtrls[0], (double)index), 0);

    EXPECT_EQ(a->currentLapIndex, target);
    EXPECT_EQ(gLastLapRing, gLapRingCtrls[0]);
    for (auto &pg : gInterface.onglets)
        EXPECT_EQ(pg->niveauZoom, 0);
    EXPECT_EQ(page->graphes[0].courbes[0]->tour, a->currentLap);
    EXPECT_EQ(gInterface.onglets[3]->graphes[0].courbes[0]->tour, a->currentLap);
    EXPECT_NEAR(page->zoomMax[0], std::max(a->currentLap->count[7], gPilots[1]->currentLap->count[7]) / 200.0f,
                0.01);
    // Pilot B's gap on another page follows pilot A's new lap.
    const Courbe &gap = *other->graphes[2].courbes[0];
    const LapRecord *lapB = gPilots[1]->currentLap;
    ASSERT_EQ(gap.n, lapB->count[7]);
    EXPECT_NE(gap.y, gapBefore);
    for (int i : {0, gap.n / 2, gap.n - 1})
        EXPECT_FLOAT_EQ(gap.y[(size_t)i], perf->samples[(size_t)(lapB->start[7] + i)]) << i;
    // An invalid lap changes nothing.
    a->laps[0].enabled = 0;
    EXPECT_EQ(SelectPilotLap(a, 0), -1);
    EXPECT_EQ(a->currentLapIndex, target);
    EXPECT_EQ(SelectPilotLap(a, -1), 0);
    EXPECT_EQ(a->currentLap, a->sessionLap.get());
}

TEST_F(ZoomTest, SteppingSkipsLapsThatCannotBeShown)
{
    Open(2);
    PilotSession *b = gPilots[1];
    ASSERT_GE(b->nbLaps, 5);
    b->laps[2].enabled = 0;
    b->laps[3].count[3] = 0;   // no 10 Hz sample
    RebuildToolbar();
    Trace(page, 0, 1, "PERF_ANA");
    ChannelRecord *perf = FindChannelByName(b, "PERF_ANA");

    // NextValidLap at the ends and over the holes.
    int status = 0;
    EXPECT_EQ(NextValidLap(b, 1, 1, &status), 4);
    EXPECT_EQ(NextValidLap(b, 4, -1, &status), 1);
    EXPECT_EQ(NextValidLap(b, -1, 1, &status), 0);
    status = 0;
    EXPECT_EQ(NextValidLap(b, -1, -1, &status), -1);
    EXPECT_EQ(status, -2);
    status = 0;
    EXPECT_EQ(NextValidLap(b, b->nbLaps - 1, 1, &status), b->nbLaps - 1);
    EXPECT_EQ(status, -1);

    // The keys step the last built ring: pilot B's; its gap is recomputed.
    ASSERT_EQ(SelectPilotLap(b, 1), 1);
    const float gapAtOne = page->graphes[0].courbes[0]->y.back();
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_PAGE_UP_VKEY), 0);
    EXPECT_EQ(b->currentLapIndex, 4);
    int shown = -99;
    GetCtrlVal(gToolbarPanel, gLapRingCtrls[1], &shown);
    EXPECT_EQ(shown, 4);
    const Courbe &gap = *page->graphes[0].courbes[0];
    EXPECT_EQ(gap.tour, b->currentLap);
    EXPECT_FLOAT_EQ(gap.y.back(), perf->samples[(size_t)(b->currentLap->start[7] + gap.n - 1)]);
    EXPECT_NE(gap.y.back(), gapAtOne);
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_PAGE_DOWN_VKEY), 0);
    EXPECT_EQ(b->currentLapIndex, 1);
    // Typed on a graph of the page, traced or empty: one step each.
    ASSERT_EQ(SimulateKey(page->panel, page->graphes[0].ctrl, VAL_PAGE_UP_VKEY), 0);
    EXPECT_EQ(b->currentLapIndex, 4);
    ASSERT_EQ(SimulateKey(page->panel, page->graphes[3].ctrl, VAL_PAGE_DOWN_VKEY), 0);
    EXPECT_EQ(b->currentLapIndex, 1);

    // From the whole session: forward to the first valid lap, never back.
    ASSERT_EQ(SelectPilotLap(b, -1), 0);
    EXPECT_EQ(StepFocusedLap(-1), -1);
    EXPECT_EQ(b->currentLapIndex, -1);
    EXPECT_EQ(StepFocusedLap(1), 0);
    EXPECT_EQ(b->currentLapIndex, 0);
    ASSERT_EQ(SelectPilotLap(b, NextValidLap(b, b->nbLaps, -1, nullptr)), 1);
    EXPECT_EQ(StepFocusedLap(1), -1);

    // A key on pilot A's ring makes it the stepped one.
    const int aBefore = gPilots[0]->currentLapIndex;
    ASSERT_EQ(SimulateKey(gToolbarPanel, gLapRingCtrls[0], VAL_PAGE_DOWN_VKEY), 0);
    EXPECT_EQ(gLastLapRing, gLapRingCtrls[0]);
    EXPECT_EQ(gPilots[0]->currentLapIndex, NextValidLap(gPilots[0], aBefore, -1, nullptr));

    // Without sessions shown, nothing to step.
    ShowNothingDisplayed();
    EXPECT_EQ(StepFocusedLap(1), -2);
}

TEST_F(ZoomTest, DropFromTablesMatchesPilotBChannelsByIdentifier)
{
    Open(2);
    PilotSession *a = gPilots[0], *b = gPilots[1];
    // Pilot B's math list in another order, and without one of A's channels.
    ASSERT_GE(b->derivedList.size(), 4u);
    std::swap(b->derivedList[1], b->derivedList[3]);
    const std::string missing = b->derivedList[2]->ident;
    b->derivedList.erase(b->derivedList.begin() + 2);
    auto rowOf = [&](const std::string &ident) {
        for (size_t i = 0; i < a->derivedList.size(); i++)
            if (a->derivedList[i]->ident == ident)
                return (int)i + 1;
        return -1;
    };
    const std::string swapped = b->derivedList[1]->ident;
    Graphe &g = G(0);
    AjouteCanalGraphe(&g, 1, rowOf(swapped), TABLE_KIND_MATH, 0);
    ASSERT_EQ(g.nbcourbes, 2);
    EXPECT_STREQ(g.courbes[0]->canal->ident, swapped.c_str());
    EXPECT_STREQ(g.courbes[1]->canal->ident, swapped.c_str());
    EXPECT_EQ(g.courbes[1]->canal->fileIndex, 1);

    AjouteCanalGraphe(&g, 1, rowOf(missing), TABLE_KIND_MATH, 0);
    ASSERT_EQ(g.nbcourbes, 1);   // pilot B lacks it: pilot A's only
    EXPECT_EQ(g.courbes[0]->canal->fileIndex, 0);
    EffaceGraphe(&G(1));   // the traces the interface file names
    AjouteCanalGraphe(&G(1), 3, rowOf(missing), TABLE_KIND_MATH, 0);
    EXPECT_EQ(G(1).nbcourbes, 0);
    AjouteCanalGraphe(&G(1), 3, rowOf(swapped), TABLE_KIND_MATH, 0);
    ASSERT_EQ(G(1).nbcourbes, 1);
    EXPECT_STREQ(G(1).courbes[0]->canal->ident, swapped.c_str());
}

// The readouts never lag behind what the screen shows: right after an open
// the tables read the sessions at the cursor, redrawing the graphs for new
// options keeps the values beside them, and the start of an interval moves
// the abscissa field with the main cursor.
TEST_F(ZoomTest, ReadoutsFollowTheOpenTheGraphOptionsAndAnInterval)
{
    gInterfacePath.clear();   // no start preset: only the open itself places the cursor
    Open(2);
    const int table = GetCtrlByConstant(gDataPanel, "TABLE");
    auto cell = [&](int k, int row) {
        double v = NAN;
        GetTableCellVal(gDataPanel, table, {2 + k, row}, &v);
        return v;
    };
    auto atCursor = [&](int k, int row) {
        const ChannelRecord *c = gPilots[k]->analogList[(size_t)row - 1];
        return (double)GetLapSample(c, gPilots[k]->currentLap, page->indexCurseur[k][c->rateIndex]);
    };
    int checked = 0;
    for (int row = 1; row <= gPilots[0]->nbAnalog; row++)
        for (int k = 0; k < 2; k++) {
            if (atCursor(k, row) == 0.0)
                continue;
            EXPECT_NEAR(cell(k, row), atCursor(k, row), 0.01) << "row " << row << " pilot " << k;
            checked++;
        }
    EXPECT_GT(checked, 4) << "channels that do not read 0 at the lap start";

    Graphe &g = G(0);
    EffaceGraphe(&g);
    Trace(page, 0, 0, "RPM");
    MoveCursor(12.0f);
    RunPending();
    const std::string before = Text(g.panel, g.ctrlNum[0]);
    ASSERT_FALSE(before.empty());
    gOptions.graphBackground = 0x202020;
    ApplyDisplayOptions(0);
    RunPending();
    EXPECT_EQ(Text(g.panel, g.ctrlNum[0]), before) << "the value beside the graph stays";

    SimulateDrag(g.panel, g.ctrl, Qt::RightButton, GraphPoint(&g, 20.0), GraphPoint(&g, 30.0));
    RunPending();
    double field = 0;
    GetCtrlVal(gMainPanel, page->ctrlAbscisse, &field);
    EXPECT_NEAR(field, gIntervalStart, 1e-3);
    EXPECT_NEAR(field, 20.0, 0.1);
    if (gContext2Panel > 0)
        RemovePopup(0);
}

// Before any open the controls that act on sessions are dimmed (and do
// nothing); an open brings them to life; the abscissa field only shows.
TEST_F(ZoomTest, SessionControlsAreDimmedUntilAnOpen)
{
    const char *const zoom[] = {"SCREENS_RING", "ZOOMLABEL", "RESTORE_ZOOM", "ZOOM_MOINS", "ZOOM_PLUS", "CANVAS"};
    const char *const shift[] = {"TEXTMSG_12", "PAN_MOINS", "PAN_PLUS", "RESTORE_PAN"};
    for (const char *name : zoom)
        EXPECT_TRUE(Dimmed(name)) << name;
    for (const char *name : shift)
        EXPECT_TRUE(Dimmed(name)) << name;
    EXPECT_LT(SimulateClick(gMainPanel, Main("ZOOM_PLUS")), 0);
    int mode = -1;
    GetCtrlAttribute(gMainPanel, Main("ABSCISSE"), ATTR_CTRL_MODE, &mode);
    EXPECT_EQ(mode, VAL_INDICATOR);

    Open(2);
    // "-" and "Full" cannot act on the whole window: dimmed until a zoom in.
    for (const char *name : zoom)
        EXPECT_EQ(Dimmed(name), !strcmp(name, "RESTORE_ZOOM") || !strcmp(name, "ZOOM_MOINS")) << name;
    for (const char *name : shift)
        EXPECT_FALSE(Dimmed(name)) << name;
    Press("ZOOM_PLUS");
    EXPECT_EQ(page->niveauZoom, 1);
    EXPECT_FALSE(Dimmed("ZOOM_MOINS"));
    EXPECT_FALSE(Dimmed("RESTORE_ZOOM"));
    Press("ZOOM_MOINS");
    EXPECT_TRUE(Dimmed("ZOOM_MOINS"));
    EXPECT_TRUE(Dimmed("RESTORE_ZOOM"));
    Press("ZOOM_PLUS");
    Press("RESTORE_ZOOM");
    EXPECT_TRUE(Dimmed("ZOOM_MOINS"));
    EXPECT_TRUE(Dimmed("RESTORE_ZOOM"));
    EXPECT_EQ(page->niveauZoom, 0);
}

// French writes a space between the share and its sign.
TEST_F(ZoomTest, ZoomBarShareIsSpacedInFrench)
{
    Open(1);
    SelectMessageTable(1);
    ZoomPage(page, 0);
    EXPECT_EQ(gZoomBar.label, "100 %");
    page->curseur = page->zoomMax[0] / 2.0f;
    ZoomPage(page, 1);
    ZoomPage(page, 1);
    EXPECT_EQ(gZoomBar.label, "25 %");
    SelectMessageTable(0);
    EXPECT_EQ(ZoomShareText(0.25), "25%");
}

}  // namespace
