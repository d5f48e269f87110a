/*
** The cursor on the real graphs of the first tab: a click or a drag moves
** it on every graph, each trace's marker and value follow, the main cursor
** snaps to the nearest trace, arrow keys go to the main window as F6/F7,
** the right button selects an interval, and the scheduled updates never
** read traces that a lap change released.
*/
#include "viewsfixture.h"

#include <cmath>

#include "platform/text.h"
#include "uir/contextmenus.h"
#include "views/panels.h"

namespace {

/* Width of one plot pixel in data units: the tolerance of a mouse position. */
double PixelWidth(const Graphe &g)
{
    double x0, y0, x1, y1;
    GraphPlotPixelToData(g.panel, g.ctrl, 10, 10, &x0, &y0);
    GraphPlotPixelToData(g.panel, g.ctrl, 11, 10, &x1, &y1);
    return std::fabs(x1 - x0);
}

int gLastPanelKey = 0;
int CatchKey(int, int event, void *, int eventData1, int)
{
    if (event == EVENT_KEYPRESS)
        gLastPanelKey = eventData1;
    return 0;
}

/* Every trace's marker and value are at the page's cursor index of its
** session and rate group; returns the slot the main cursor should snap to. */
int CheckTraceCursors(const Graphe &g, const PageGraphes *page, float x)
{
    int chosen = -1;
    float best = 0;
    for (int t = 0; t < g.nbcourbes; t++) {
        const Courbe &c = *g.courbes[t];
        const int i = std::clamp(page->indexCurseur[c.canal->fileIndex][c.canal->rateIndex], 0, c.n - 1);
        double cx, cy;
        GetGraphCursor(g.panel, g.ctrl, t + 1, &cx, &cy);
        EXPECT_FLOAT_EQ((float)cx, c.x[i]) << "slot " << t;
        EXPECT_FLOAT_EQ((float)cy, g.origscale ? c.y[i] : c.yNorm[i]) << "slot " << t;
        std::string value;
        GetCtrlVal(g.panel, g.ctrlNum[t], &value);
        EXPECT_EQ(value, CFormat("%.*f", g.nbdecim[t], (double)c.y[i])) << "slot " << t;
        const float d = std::fabs(c.x[i] - x);
        if (chosen < 0 || d <= best)
            chosen = t, best = d;
    }
    return chosen;
}

/* Past the end of a session's shown lap its trace has no value: the
** label beside the graph reads nothing, while the longer lap's trace reads
** its value; back inside both laps both read again. */
TEST_F(ViewsTest, ALabelReadsNothingPastItsLapsEnd)
{
    Load(2);
    const int countA = gPilots[0]->currentLap->count[7];
    for (int lap = 0; lap < gPilots[1]->nbLaps; lap++)
        if (std::abs(gPilots[1]->laps[(size_t)lap].count[7] - countA) > 400) {   /* 2 s apart */
            ShowLap(1, lap);
            break;
        }
    ASSERT_EQ(InitAbscissePage(page), 1);
    const int shorter = page->xBase[0].back() < page->xBase[1].back() ? 0 : 1;
    const float end = page->xBase[shorter].back();
    ASSERT_LT(end + 0.6f, page->xBase[1 - shorter].back()) << "laps of different lengths";
    Graphe &g = G(0);
    EffaceGraphe(&g);
    for (int p = 0; p < 2; p++)
        ASSERT_EQ(PlaceChannelTrace(&g, p, "GEAR"), 1);
    for (float x : {end + 0.5f, end - 0.5f}) {
        DeplaceCurseurs(page, x, 5, 0.0f);
        RunPending();
        for (int t = 0; t < 2; t++) {
            const bool past = g.courbes[t]->canal->fileIndex == shorter && x > end;
            EXPECT_EQ(Text(g.panel, g.ctrlNum[t]).empty(), past) << "x " << x << " trace " << t;
        }
    }
}

}  // namespace

TEST_F(ViewsTest, ClickMovesTheCursorOnEveryGraphAndSnapsToTheNearestTrace)
{
    Load(2);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 1, "SPEED"), 1);
    // Four channels of different rates from pilot A's column on graph 1.
    std::vector<const char *> names;
    std::vector<float> rates;
    for (ChannelRecord *c : gPilots[0]->analogList)
        if (std::find(rates.begin(), rates.end(), c->rate) == rates.end() && names.size() < 4) {
            names.push_back(c->ident);
            rates.push_back(c->rate);
        }
    ASSERT_GE(names.size(), 2u);
    for (const char *n : names)
        ASSERT_EQ(PlaceChannelTrace(&G(1), 0, n, 1), 1);
    double before5x, before5y;
    GetGraphCursor(G(3).panel, G(3).ctrl, 5, &before5x, &before5y);

    Graphe &g = G(1);
    const double target = 20.013;
    QPointF at = GraphPoint(&g, target);
    ASSERT_EQ(SimulateClick(g.panel, g.ctrl, (int)std::lround(at.x()), (int)std::lround(at.y())), 0);
    RunPending();
    const float x = page->curseur;
    EXPECT_NEAR(x, target, PixelWidth(g));

    for (int k : {0, 1}) {
        const Graphe &gr = G(k);
        const int chosen = CheckTraceCursors(gr, page, x);
        ASSERT_GE(chosen, 0);
        const Courbe &c = *gr.courbes[chosen];
        const int i = std::clamp(page->indexCurseur[c.canal->fileIndex][c.canal->rateIndex], 0, c.n - 1);
        EXPECT_FLOAT_EQ((float)CursorX(gr, 5), c.x[i]) << "graph " << k;
        EXPECT_FLOAT_EQ((float)CursorY(gr, 5), gr.origscale ? c.y[i] : c.yNorm[i]) << "graph " << k;
    }
    // Same channel, same rate, no shift: A and B at the same x, the later (B) wins.
    EXPECT_FLOAT_EQ((float)CursorY(G(0), 5), G(0).courbes[1]->y[(size_t)page->indexCurseur[1][G(0).courbes[1]->canal->rateIndex]]);
    // An empty graph's main cursor follows the page's, without a marker.
    EXPECT_NE(CursorX(G(3), 5), before5x);
    EXPECT_FLOAT_EQ((float)CursorX(G(3), 5), x);

    // Arrow keys on a graph reach the page as F6 / F7 and leave the cursor.
    InstallPanelCallback(g.panel, CatchKey, nullptr);
    ASSERT_EQ(SimulateKey(g.panel, g.ctrl, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER), 0);
    EXPECT_EQ(gLastPanelKey, VAL_F6_VKEY | VAL_SHIFT_MODIFIER);
    ASSERT_EQ(SimulateKey(g.panel, g.ctrl, VAL_RIGHT_ARROW_VKEY), 0);
    EXPECT_EQ(gLastPanelKey, VAL_F7_VKEY);
    RunPending();
    EXPECT_EQ(page->curseur, x);
}

TEST_F(ViewsTest, DraggingTheMainCursorScrollsAtTheEdge)
{
    Load(1);
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    page->niveauZoom = 1;
    page->zoomMin[1] = 10.0f;
    page->zoomMax[1] = 30.0f;
    ApplyZoomWindow(page);

    // Drag the main cursor to 0.5 % of the window from its left edge.
    DeplaceCurseurs(page, 20.0f, 5, 0.0f);
    RunPending();
    SimulateDrag(g.panel, g.ctrl, Qt::LeftButton, GraphPoint(&g, CursorX(g, 5)), GraphPoint(&g, 10.1));
    RunPending();
    EXPECT_NEAR(page->zoomMin[1], 9.8f, 1e-4);
    EXPECT_NEAR(page->zoomMax[1], 29.8f, 1e-4);
    EXPECT_NEAR(page->curseur, 10.1f, PixelWidth(g));
    double xmin, xmax;
    GraphScaling mode;
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_X_AXIS, &mode, &xmin, &xmax);
    EXPECT_NEAR(xmin, 9.8, 1e-4);
}

TEST_F(ViewsTest, RightDragSelectsAnInterval)
{
    Load(1);
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    const double px = PixelWidth(g);

    SimulateDrag(g.panel, g.ctrl, Qt::RightButton, GraphPoint(&g, 10.0), GraphPoint(&g, 25.0));
    RunPending();
    EXPECT_EQ(gIntervalSelecting, 0);
    EXPECT_NEAR(gIntervalStart, 10.0, px);
    EXPECT_NEAR(gIntervalEnd, 25.0, px);
    EXPECT_EQ(gIntervalDirection, 1);
    EXPECT_EQ(gContextGraph, &g);
    EXPECT_EQ(gCurrentGraph, &g);
    EXPECT_EQ(gIntervalPanel, g.panel);
    for (int k : {0, 1}) {
        EXPECT_EQ(CursorColour(G(k), 6), 0xFF0000);
        EXPECT_NEAR(CursorX(G(k), 6), gIntervalEnd, 0.01) << k;   /* cursor 6 followed the mouse */
    }
    if (gZoomPanel > 0) {
        double width = 0;
        GetCtrlVal(gZoomPanel, 2, &width);
        EXPECT_NEAR(width, gIntervalEnd - gIntervalStart, 1e-3);
    }
    const float start = gIntervalStart, end = gIntervalEnd;
    if (gContext2Panel > 0) {   /* the interval popup, with the duration */
        std::string text;
        GetCtrlVal(gContext2Panel, 7, &text);
        const Courbe &c = *g.courbes[0];
        const int i1 = AbscisseVersIndex(start, 0, (int)c.canal->rate, c.n, nullptr);
        const int i2 = AbscisseVersIndex(end, 0, (int)c.canal->rate, c.n, nullptr);
        std::string expected;
        FormatIntervalDuration((i2 - i1) / (double)c.canal->rate, &expected);
        EXPECT_EQ(text, expected);
        RemovePopup(0);
    }

    // Right to left: the same interval, direction -1.
    SimulateDrag(g.panel, g.ctrl, Qt::RightButton, GraphPoint(&g, 25.0), GraphPoint(&g, 10.0));
    RunPending();
    EXPECT_EQ(gIntervalStart, start);
    EXPECT_EQ(gIntervalEnd, end);
    EXPECT_EQ(gIntervalDirection, -1);
    if (gContext2Panel > 0)
        RemovePopup(0);

    // A right click without a drag selects nothing.
    QPointF at = GraphPoint(&g, 40.0);
    ASSERT_EQ(SimulateClick(g.panel, g.ctrl, (int)at.x(), (int)at.y(), UI_RIGHT), 0) << UiLastError();
    RunPending();
    EXPECT_EQ(gIntervalStart, start);
    EXPECT_EQ(gIntervalEnd, end);
    EXPECT_EQ(gIntervalSelecting, 0);

    // A later cursor drag on the graph hides its interval cursor.
    at = GraphPoint(&g, 30.0);
    ASSERT_EQ(SimulateClick(g.panel, g.ctrl, (int)at.x(), (int)at.y()), 0) << UiLastError();
    RunPending();
    EXPECT_NEAR(page->curseur, 30.0, 2 * px);
    EXPECT_EQ(CursorColour(g, 6), GRAPH_TRANSPARENT);
    EXPECT_EQ(CursorColour(G(0), 6), 0xFF0000);
}

TEST(IntervalText, DurationFormats)
{
    struct Case {
        double d;
        const char *text;
    } cases[] = {
        {75.5, "1m 15.500s"}, {0.5, "500ms"}, {3725.0, "1h 2m 5s"}, {1.0, "1000ms"},
        {60.0, "60.000s"},    {1.25, "1.250s"}, {0.001, "1ms"},
    };
    for (const Case &c : cases) {
        std::string text;
        EXPECT_EQ(FormatIntervalDuration(c.d, &text), 1) << c.d;
        EXPECT_EQ(text, c.text) << c.d;
    }
    std::string kept = "kept";
    EXPECT_EQ(FormatIntervalDuration(0.0, &kept), 0);
    EXPECT_EQ(FormatIntervalDuration(0.0009, &kept), 0);
    EXPECT_EQ(kept, "kept");
}

TEST_F(ViewsTest, ScheduledUpdatesNeverReadReleasedTraces)
{
    Load(1, 300.0, -1);   /* the whole session shown */
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);

    // A move far into the session, then a lap change before its update runs:
    // the update places the cursor on the new, shorter trace's last point.
    DeplaceCurseurs(page, 250.0f, 5, 0.0f);
    ShowLap(0, 1);
    MajCourbesPilote(page, gPilots[0]->currentLap, 0);
    ASSERT_EQ(g.nbcourbes, 1);
    const float first = g.courbes[0]->x.front(), last = g.courbes[0]->x.back();
    ASSERT_LT(last, 250.0f);
    RunPending();
    EXPECT_FLOAT_EQ((float)CursorX(g, 1), last);

    // Indices outside a trace are clamped to it.
    for (int k = 0; k < 8; k++)
        page->indexCurseur[0][k] = -1;
    PlaceCurseursGraphe(&g, 0.0f, 5, 0.0f);
    EXPECT_FLOAT_EQ((float)CursorX(g, 1), first);

    // Traces removed, then the whole interface, with updates waiting.
    DeplaceCurseurs(page, 10.0f, 5, 0.0f);
    EffaceGraphe(&g);
    RunPending();
    EXPECT_EQ(CursorColour(g, 1), GRAPH_TRANSPARENT);
    EXPECT_FLOAT_EQ((float)CursorX(g, 1), first);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    DeplaceCurseurs(page, 10.0f, 5, 0.0f);
    FreeInterface(&gInterface);
    page = nullptr;
    RunPending();
    EXPECT_EQ(gInterface.nbOnglets, 0);
}

/* Deleting traces from the label menu: no marker stays where a deleted
** trace was, the graph's cursor keeps following the page's, an emptied
** graph shows the page's cursor without a marker, and a click on it moves
** the page's cursor on every graph. */
TEST_F(ViewsTest, DeletedTracesLeaveNoCursorBehind)
{
    Load(2);
    gCurrentPage = page;
    Graphe &g = G(3);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "GEAR"), 1);
    ASSERT_EQ(PlaceChannelTrace(&g, 1, "GEAR"), 1);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    auto move = [&](float x) {
        page->curseur = x;
        DeplaceCurseurs(page, x, 5, 0.0f);
        RunPending();
    };
    auto pointStyle = [&](int cursor) {
        int s = -1;
        GetCursorAttribute(g.panel, g.ctrl, cursor, CURSOR_ATTR_POINT_STYLE, &s);
        return s;
    };
    move(20.0f);
    auto deleteSlot = [&](int slot) {
        ASSERT_EQ(SimulateClick(page->panel, g.ctrlString[slot], -1, -1, UI_RIGHT), 0) << UiLastError();
        ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_DELETE), 0);
    };
    deleteSlot(0);   /* pilot A's GEAR: B's moves to slot 0 */
    ASSERT_EQ(g.nbcourbes, 1);
    EXPECT_EQ(CursorColour(g, 2), GRAPH_TRANSPARENT) << "the freed slot's marker is hidden";
    CheckTraceCursors(g, page, 20.0f);   /* B's marker at the cursor at once, not at A's point */
    const Courbe &b = *g.courbes[0];
    const int i = page->indexCurseur[1][b.canal->rateIndex];
    EXPECT_FLOAT_EQ((float)CursorY(g, 5), g.origscale ? b.y[(size_t)i] : b.yNorm[(size_t)i]) << "main cursor on B";
    move(33.0f);
    EXPECT_NEAR(CursorX(g, 5), 33.0, 0.11) << "still follows the page";

    deleteSlot(0);   /* the last trace */
    ASSERT_EQ(g.nbcourbes, 0);
    EXPECT_EQ(pointStyle(5), POINT_NONE) << "no marker where the trace was";
    EXPECT_FLOAT_EQ((float)CursorX(g, 5), 33.0f);
    move(41.0f);
    EXPECT_FLOAT_EQ((float)CursorX(g, 5), 41.0f) << "an empty graph follows the page";

    /* A click on the empty graph moves the page's cursor. */
    const QPointF at = GraphPoint(&g, 55.0);
    ASSERT_EQ(SimulateClick(g.panel, g.ctrl, (int)std::lround(at.x()), (int)std::lround(at.y())), 0);
    RunPending();
    EXPECT_NEAR(page->curseur, 55.0, 0.5);
    EXPECT_NEAR(CursorX(G(0), 5), page->curseur, 0.11);   /* on its 10 Hz trace */

    /* A trace dropped again shows its marker. */
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "GEAR"), 1);
    EXPECT_EQ(pointStyle(5), POINT_EMPTY_SQUARE);
}

/* While a right-button drag lasts, the interval box shows whole on the
** screen over the channel tables' empty foot: not over the graphs nor
** over the Data Window lying there; where the Data Window takes the
** screen's whole right side, beside it, never over it. */
TEST_F(ViewsTest, TheIntervalBoxCoversNothingBeingRead)
{
    Load(1);
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    ASSERT_GT(gZoomPanel, 0);
    UiControl *c = FindControl(g.panel, g.ctrl);
    ASSERT_NE(c, nullptr);
    QWidget *w = c->body.data();
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton b, Qt::MouseButtons held) {
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    for (bool wholeSide : {false, true}) {
        /* the Data Window at the screen's bottom right, or down its whole right side */
        if (wholeSide)
            SetPanelSize(gDataWindowPanel, screenH - 40, 200);
        int dataWidth = 0, dataHeight = 0;
        GetPanelAttribute(gDataWindowPanel, ATTR_WIDTH, &dataWidth);
        GetPanelAttribute(gDataWindowPanel, ATTR_HEIGHT, &dataHeight);
        SetPanelPos(gDataWindowPanel, gScreenHeight - dataHeight, gScreenWidth - dataWidth);
        DisplayPanel(gDataWindowPanel);
        RunPending();
        send(QEvent::MouseButtonPress, GraphPoint(&g, 10.0), Qt::RightButton, Qt::RightButton);
        send(QEvent::MouseMove, GraphPoint(&g, 20.0), Qt::NoButton, Qt::RightButton);
        int visible = 0;
        UiRect box, data;
        GetPanelAttribute(gZoomPanel, ATTR_VISIBLE, &visible);
        GetPanelFrameRect(gZoomPanel, &box);
        GetPanelFrameRect(gDataWindowPanel, &data);
        send(QEvent::MouseButtonRelease, GraphPoint(&g, 20.0), Qt::RightButton, Qt::NoButton);
        RunPending();
        if (gContext2Panel > 0)
            RemovePopup(0);
        const std::string where = wholeSide ? "beside the Data Window" : "over the tables' foot";
        EXPECT_EQ(visible, 1) << "shown while the drag lasts";
        EXPECT_GE(box.left, 0) << where;
        EXPECT_GE(box.top, 0) << where;
        EXPECT_LE(box.left + box.width, screenW) << where;
        EXPECT_LE(box.top + box.height, screenH) << where;
        EXPECT_FALSE(RectsOverlap(box, data)) << where << ": not over the Data Window";
        if (!wholeSide) {
            EXPECT_GE(box.left, gScreenWidth - 195) << "right of the page: of every graph and its values";
        }
    }
}
