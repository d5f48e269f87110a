/*
** Graph cursors and graph events (see curseurs.h): abscissa to sample
** index, the page's cursor indices, cursor placement on every graph with
** the trace values, edge scrolling, the callbacks of the time and distance
** graphs and of the diagnostic graphs, the interval selection and "Delete
** Traces".
**
** Owns the pending cursor values, the interval values and the graph
** pointers declared in curseurs.h, and the interval drag below. Graph
** pointers kept between events are checked against gInterface before use
** (GraphStillShown), so a graph freed with its interface is never touched.
** User-interface thread only.
*/
#include "views/curseurs.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "session/helpers.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

float gPendingCursorX = 0.0f;
float gPendingCursorY = 0.0f;
int gPendingCursorNumber = 5;
Graphe *gDraggedDiagGraph = nullptr;
int gIntervalSelecting = 0;
Graphe *gCurrentGraph = nullptr;
float gIntervalStart = 0.0f;
float gIntervalEnd = 0.0f;
int gIntervalDirection = 1;
int gIntervalPanel = 0;
Graphe *gContextGraph = nullptr;

void ResetCursorState()
{
    gPendingCursorX = gPendingCursorY = 0.0f;
    gPendingCursorNumber = 5;
    gDraggedDiagGraph = gCurrentGraph = gContextGraph = nullptr;
    gIntervalSelecting = 0;
    gIntervalStart = gIntervalEnd = 0.0f;
    gIntervalDirection = 1;
    gIntervalPanel = 0;
}

enum { CURSOR_MAIN = 5, CURSOR_INTERVAL = 6, ZOOMPANEL_DELTA = 2, CONTEXT_2_TEXT = 7 };
enum { INTERVAL_RED = 0xFF0000 };

/* The interval being dragged (valid while gIntervalSelecting is 1). The
** graph is kept by panel and control and found again at each event. */
static struct {
    int panel = 0, ctrl = 0;   /* the graph the right button went down on */
    float x1 = 0.0f;           /* where it went down */
    float x2 = 0.0f;           /* where it is now */
    int i1 = 0;                /* index of x1 on the graph's first trace */
} gDrag;

/* Cursor indices per session and rate group: a copy travels with each
** scheduled update. */
struct CursorIndices {
    int idx[2][8];
};

static bool GraphStillShown(const Graphe *graph)
{
    if (!graph)
        return false;
    for (auto &p : gInterface.onglets)
        for (const Graphe &g : p->graphes)
            if (&g == graph)
                return true;
    return false;
}

static PageGraphes *PageOf(const Graphe *graph)
{
    return graph && graph->page ? graph->page : gCurrentPage;
}

/* ---- abscissa to index ---------------------------------------------------- */

int DichotomieAbscisse(float x, int n, const float *xArray)
{
    if (!xArray || n <= 1)
        return 0;
    int loHi[2] = {0, n - 1};
    while (loHi[1] - loHi[0] > 1)
        BisectStep(xArray, loHi, x);
    return loHi[0];
}

int AbscisseVersIndex(float x, int mode, int rate, int n, const float *xArray)
{
    if (mode == 1)
        return DichotomieAbscisse(x, n, xArray);
    if (mode != 0 || n < 1)
        return 0;
    const double v = (double)x * rate;
    if (!(v > 0.0))   /* negative or NaN */
        return 0;
    if (v >= (double)n)
        return n - 1;
    const long i = std::lround(v);
    return i >= n ? n - 1 : (int)i;
}

int AbscisseVersIndexCanal(float x, int mode, int rate, int n, const float *xArray)
{
    if (mode == 1)
        return (int)((double)DichotomieAbscisse(x, n, xArray) * rate / 200.0);
    return AbscisseVersIndex(x, mode, rate, n, xArray);
}

int MajIndexCurseurs(float x, PageGraphes *page)
{
    int i200 = 0;
    if (!page)
        return 0;
    for (int p = 0; p < 2 && p < gNbPilots; p++) {
        const PilotSession *pilot = gPilots[p];
        if (!pilot)
            continue;
        const LapRecord *lap = pilot->currentLap;
        const std::vector<float> &base = page->xBase[p];
        i200 = AbscisseVersIndex(x - pilot->panOffset, page->tempsDistance, 200, (int)base.size(), base.data());
        for (int k = 0; k < NB_RATES; k++) {
            const int idx = (int)(i200 / (200.0 / FrequencyFromRateIndex(k)));
            const int count = lap ? lap->count[k] : 0;
            page->indexCurseur[p][k] = idx < count ? idx : count - 1;
        }
    }
    return i200;
}

/* ---- placing ---------------------------------------------------------------- */

/* Index of the trace's point at the cursor: the session's index in the
** trace's rate group, clamped to the trace's own points. */
static int TraceIndex(const Courbe &c, const CursorIndices &ci)
{
    const int s = std::clamp(c.canal->fileIndex, 0, 1);
    const int k = std::clamp(c.canal->rateIndex, 0, NB_RATES - 1);
    return std::clamp(ci.idx[s][k], 0, c.n - 1);
}

static void SetSlideValue(const Graphe *graph, int slide, float v)
{
    if (slide > 0)
        SetCtrlVal(graph->panel, slide, (double)v);
}

static void PlaceDiagCursor(Graphe *graph, float x, int cursor, float y)
{
    if (graph->nbBits <= 0 || cursor != CURSOR_MAIN)
        return;
    double oldX = 0, oldY = 0;
    if (graph != gDraggedDiagGraph)
        GetGraphCursor(graph->panel, graph->ctrl, CURSOR_MAIN, &oldX, &oldY);
    SetGraphCursor(graph->panel, graph->ctrl, CURSOR_MAIN, x, graph == gDraggedDiagGraph ? y : oldY);
}

/* Whether x lies past the end of the shown lap of the trace's session (its
** 200 Hz x base, the session's shift taken off as the cursor indices take
** it): the trace has no value there. */
static bool PastLapEnd(const PageGraphes *page, const Courbe &c, float x)
{
    const int s = std::clamp(c.canal->fileIndex, 0, 1);
    if (!page || page->xBase[s].empty())
        return false;
    const float shift = s < gNbPilots && gPilots[s] ? gPilots[s]->panOffset : 0.0f;
    return x - shift > page->xBase[s].back();
}

static void PlaceCursors(Graphe *graph, float x, int cursor, float y, const CursorIndices &ci)
{
    if (!graph || graph->ctrl <= 0)
        return;
    const PageGraphes *page = PageOf(graph);
    int chosen = -1;
    float best = 0.0f, cx = 0.0f, cy = 0.0f, cv = 0.0f;
    for (int t = 0; t < graph->nbcourbes; t++) {
        const Courbe &c = *graph->courbes[t];
        const int i = TraceIndex(c, ci);
        const float xt = c.x[i], yt = graph->origscale == 0 ? c.yNorm[i] : c.y[i], v = c.y[i];
        SetGraphCursor(graph->panel, graph->ctrl, t + 1, xt, yt);
        if (PastLapEnd(page, c, x) && !graph->noLabels && graph->ctrlNum[t] > 0)
            SetCtrlVal(graph->panel, graph->ctrlNum[t], std::string());   /* past its lap: no value */
        else
            AfficheValeurCourbe(graph, t, v);
        if (graph->courbeSelect == t)
            SetSlideValue(graph, graph->ySlide, v);
        const float d = std::fabs(xt - x);
        if (chosen < 0 || d <= best) {   /* ties go to the later trace */
            chosen = t;
            best = d;
            cx = xt, cy = yt, cv = v;
        }
    }
    if (chosen >= 0) {
        if (graph->nearestCursor == 0 && graph->courbeSelect < 0) {
            SetSlideValue(graph, graph->ySlide, cv);
            SetGraphCursor(graph->panel, graph->ctrl, cursor, cx, cy);
        } else if (graph->courbeSelect >= 0) {
            SetGraphCursor(graph->panel, graph->ctrl, cursor, cx, cy);
        }
    } else if (graph->type == GRAPHE_TIME && graph->nbBits <= 0 && cursor == CURSOR_MAIN) {
        /* An empty graph's main cursor (a line without a marker) stands
        ** where the page's cursor is, never where its last trace was. */
        GraphScaling mode;
        double lo = 0.0, hi = 0.0;
        GetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
        SetGraphCursor(graph->panel, graph->ctrl, CURSOR_MAIN, x, (lo + hi) / 2.0);
    }
    PlaceDiagCursor(graph, x, cursor, y);
}

static CursorIndices PageIndices(const PageGraphes *page)
{
    CursorIndices ci{};
    if (page)
        std::copy(&page->indexCurseur[0][0], &page->indexCurseur[0][0] + 16, &ci.idx[0][0]);
    return ci;
}

void PlaceCurseursGraphe(Graphe *graph, float x, int cursor, float y)
{
    if (graph)
        PlaceCursors(graph, x, cursor, y, PageIndices(PageOf(graph)));
}

int MajCurseursGraphe(Graphe *graph)
{
    PlaceCurseursGraphe(graph, gPendingCursorX, gPendingCursorNumber, gPendingCursorY);
    return 0;
}

/* One cursor update, run later on the user-interface thread with the
** values of its own move; a newer move of the same cursor on the same
** graph replaces it while it waits. */
static void ScheduleCursorUpdate(Graphe *graph, float x, int cursor, float y, const CursorIndices &ci)
{
    const int panel = graph->panel, ctrl = graph->ctrl;
    ScheduleUiFunction(graph, cursor, [graph, panel, ctrl, x, cursor, y, ci]() {
        if (TrouveGraphe(panel, ctrl) != graph)
            return;   /* the graph went away with its interface */
        PlaceCursors(graph, x, cursor, y, ci);
    });
}

void DeplaceCurseurs(PageGraphes *page, float x, int cursor, float y)
{
    if (!page)
        return;
    const int i200 = MajIndexCurseurs(x, page);
    gPendingCursorX = x;
    gPendingCursorY = y;
    gPendingCursorNumber = cursor;
    const CursorIndices ci = PageIndices(page);
    for (Graphe &g : page->graphes) {
        if (g.ctrl <= 0)
            continue;
        if (g.type == GRAPHE_TIME)
            ScheduleCursorUpdate(&g, x, cursor, y, ci);
        else if (g.type == GRAPHE_XY)
            PlaceCurseursIndex(&g, i200);
    }
    page->curseur = x;
}

void ReplaceMainCursor(PageGraphes *page)
{
    if (!page || gNbPilots < 1 || !gPilots[0] || !gPilots[0]->currentLap)
        return;
    const float x = CursorInsideWindow(page, page->curseur);
    DeplaceCurseurs(page, x, CURSOR_MAIN, 0.0f);
    UpdateCursorReadouts(x, page);
}

void PlaceCurseursIndex(Graphe *graph, int index200)
{
    if (!graph || graph->ctrl <= 0)
        return;
    const PageGraphes *page = PageOf(graph);
    const bool xy = graph->type == GRAPHE_XY;
    int chosen = -1, placed = 0;
    float lastX = 0.0f, lastY = 0.0f, cx = 0.0f, cy = 0.0f, cv = 0.0f;
    for (int t = 0; t < graph->nbcourbes; t++) {
        const Courbe &c = *graph->courbes[t];
        const float r = c.canalX ? std::max(c.canal->rate, c.canalX->rate) : c.canal->rate;
        const float q = r / 200.0f;
        long j;
        if (xy && page) {
            const int f = std::clamp(c.canal->fileIndex, 0, 1);
            const std::vector<float> &base = page->xBase[f];
            const int s = AbscisseVersIndex(page->zoomMin[page->niveauZoom == 1 ? 1 : 0], page->tempsDistance,
                                            200, (int)base.size(), base.data());
            j = (long)std::trunc((float)(index200 - s) * q);
        } else {
            j = (long)std::trunc((float)index200 * q);
        }
        if (j < 0 || j > c.n - 1)
            return;   /* past this trace: later traces and the main cursor stay */
        const float xt = c.x[j], yt = (!xy && graph->origscale == 0) ? c.yNorm[j] : c.y[j], v = c.y[j];
        SetGraphCursor(graph->panel, graph->ctrl, t + 1, xt, yt);
        if (xy) {
            AfficheValeurCourbe(graph, 2 * t, v);
            AfficheValeurCourbe(graph, 2 * t + 1, xt);
        } else {
            AfficheValeurCourbe(graph, t, v);
        }
        if (chosen < 0 || v > cv) {
            chosen = t;
            cx = xt, cy = yt, cv = v;
        }
        lastX = xt, lastY = yt;
        placed++;
    }
    if (xy && placed > 0) {
        SetSlideValue(graph, graph->xSlide, lastX);
        SetSlideValue(graph, graph->ySlide, lastY);
    }
    if (chosen >= 0 && graph->nearestCursor == 0) {
        SetGraphCursor(graph->panel, graph->ctrl, CURSOR_MAIN, cx, cy);
        SetSlideValue(graph, graph->ySlide, cv);
    }
}

void AutoScrollCurseur(PageGraphes *page, float x)
{
    if (!page)
        return;
    const int l = page->niveauZoom == 1 ? 1 : 0;
    const float lo = page->zoomMin[l], hi = page->zoomMax[l], w = hi - lo;
    if (x < lo + 0.01f * w)
        ShiftZoomLeft(page);
    else if (x > hi - 0.01f * w)
        ShiftZoomRight(page);
}

/* UpdateCursorReadouts (slide, abscissa field and every other readout):
** views/readouts.cpp. */

/* ---- interval selection -------------------------------------------------------- */

int FormatIntervalDuration(double d, std::string *text)
{
    if (!(d >= 0.001))
        return 0;
    if (d > 3600.0) {
        const long s = (long)d;
        *text = CFormat(LangText("%ldh %ldm %lds", "%ld h %ld min %ld s"), s / 3600, (s % 3600) / 60, s % 60);
    } else if (d > 60.0) {
        const long m = (long)d / 60;
        *text = CFormat(LangText("%ldm %.3fs", "%ld min %.3f s"), m, d - 60.0 * (double)m);
    } else if (d > 1.0) {
        *text = CFormat(LangText("%.3fs", "%.3f s"), d);
    } else {
        *text = CFormat(LangText("%ldms", "%ld ms"), (long)(1000.0 * d));
    }
    return 1;
}

/* The data x under the mouse, kept inside the page's window. */
static float MouseX(const Graphe *graph, const PageGraphes *page, bool press)
{
    GraphDragInfo d;
    GetGraphLastDrag(graph->panel, graph->ctrl, &d);
    const int l = page->niveauZoom == 1 ? 1 : 0;
    const float x = (float)(press ? d.pressX : d.releaseX);
    return std::clamp(x, std::min(page->zoomMin[l], page->zoomMax[l]), std::max(page->zoomMin[l], page->zoomMax[l]));
}

static int FirstTraceIndex(const Graphe *graph, const PageGraphes *page, float x)
{
    const Courbe &c = *graph->courbes[0];
    return std::clamp(AbscisseVersIndex(x, page->tempsDistance, (int)c.canal->rate, c.n, c.x.data()), 0, c.n - 1);
}

static float ShownHeight(const Graphe *graph, int i)
{
    const Courbe &c = *graph->courbes[0];
    return graph->origscale == 0 ? c.yNorm[i] : c.y[i];
}

static void SetIntervalCursorColour(PageGraphes *page, int colour)
{
    for (Graphe &g : page->graphes)
        if (g.type == GRAPHE_TIME && g.ctrl > 0)
            SetCursorAttribute(g.panel, g.ctrl, CURSOR_INTERVAL, CURSOR_ATTR_COLOUR, colour);
}

/* The interval box where it covers the least of what is read, by the rule
** of the floating windows: over none of them, nor the graphs and their
** values where the screen has room. */
static void PlaceIntervalBox()
{
    PlaceWhereItCoversLeast(gZoomPanel);
}

void HideIntervalCursors()
{
    gIntervalSelecting = 0;
    for (auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes)
            if (g.type == GRAPHE_TIME && g.ctrl > 0)
                SetCursorAttribute(g.panel, g.ctrl, CURSOR_INTERVAL, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
}

static void StartInterval(Graphe *graph, PageGraphes *page)
{
    gIntervalSelecting = 1;
    SetIntervalCursorColour(page, INTERVAL_RED);
    gDrag.panel = graph->panel;
    gDrag.ctrl = graph->ctrl;
    gDrag.x1 = gDrag.x2 = MouseX(graph, page, true);
    gDrag.i1 = FirstTraceIndex(graph, page, gDrag.x1);
    SetGraphCursor(graph->panel, graph->ctrl, CURSOR_INTERVAL, gDrag.x1, ShownHeight(graph, gDrag.i1));
    DeplaceCurseurs(page, gDrag.x1, CURSOR_MAIN, 0.0f);
    DeplaceCurseurs(page, gDrag.x1, CURSOR_INTERVAL, 0.0f);
    UpdateCursorReadouts(gDrag.x1, page);   /* the main cursor stands where the interval starts */
    ProcessDrawEvents();
    if (gZoomPanel > 0) {
        PlaceIntervalBox();
        DisplayPanel(gZoomPanel);
    }
}

static void MoveInterval(Graphe *graph, PageGraphes *page)
{
    gDrag.x2 = MouseX(graph, page, false);
    if (gZoomPanel > 0)
        SetCtrlVal(gZoomPanel, ZOOMPANEL_DELTA, (double)(gDrag.x2 - gDrag.x1));
    for (Graphe &g : page->graphes) {
        if (g.nbcourbes == 0 || g.type != GRAPHE_TIME || g.ctrl <= 0)
            continue;
        const int i = FirstTraceIndex(&g, page, gDrag.x2);
        SetGraphCursor(g.panel, g.ctrl, CURSOR_INTERVAL, gDrag.x2, ShownHeight(&g, i));
    }
    ProcessDrawEvents();
}

static void EndInterval(Graphe *graph, PageGraphes *page)
{
    gIntervalSelecting = 0;
    if (gZoomPanel > 0)
        HidePanel(gZoomPanel);
    if (!graph || graph->nbcourbes == 0)
        return;   /* the traces went away during the drag */
    gDrag.x2 = MouseX(graph, page, false);
    gCurrentGraph = graph;
    const Courbe &c0 = *graph->courbes[0];
    const int i2 = FirstTraceIndex(graph, page, gDrag.x2);
    const double d = c0.canal->rate > 0.0f ? std::abs(i2 - gDrag.i1) / (double)c0.canal->rate : 0.0;
    std::string text;
    if (!FormatIntervalDuration(d, &text))
        return;
    if (gContext2Panel > 0) {
        PlacePopupAboutGraph(gContext2Panel, graph);
        SetCtrlVal(gContext2Panel, CONTEXT_2_TEXT, text);
    }
    gIntervalStart = std::min(gDrag.x1, gDrag.x2);
    gIntervalEnd = std::max(gDrag.x1, gDrag.x2);
    gIntervalDirection = gDrag.x1 <= gDrag.x2 ? 1 : -1;
    gIntervalPanel = graph->panel;
    gContextGraph = graph;
    if (gIntervalStart != gIntervalEnd && gContext2Panel > 0)
        InstallPopup(gContext2Panel);
}

/* ---- callbacks ------------------------------------------------------------------ */

static void CursorDragged(Graphe *graph, PageGraphes *page)
{
    gDraggedDiagGraph = nullptr;
    double x = 0, y = 0;
    GetGraphCursor(graph->panel, graph->ctrl, CURSOR_MAIN, &x, &y);
    if (!gIntervalSelecting)
        SetCursorAttribute(graph->panel, graph->ctrl, CURSOR_INTERVAL, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    page->curseur = (float)x;
    AutoScrollCurseur(page, (float)x);
    DeplaceCurseurs(page, (float)x, CURSOR_MAIN, (float)y);
    ProcessDrawEvents();
    UpdateCursorReadouts((float)x, page);
}

/* Arrow keys on a graph become F6 / F7, which the main window's key handler
** takes as cursor steps: the graph's own cursor never moves on a key. */
static void RemapArrowKey(int key)
{
    const int vkey = GetKeyPressEventVirtualKey(key), mods = GetKeyPressEventModifiers(key);
    if (vkey == VAL_LEFT_ARROW_VKEY)
        SetKeyPressEventKey(VAL_F6_VKEY | mods);
    else if (vkey == VAL_RIGHT_ARROW_VKEY)
        SetKeyPressEventKey(VAL_F7_VKEY | mods);
}

int gestionde3graphes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    Graphe *graph = TrouveGraphe(panel, control);
    PageGraphes *page = PageOf(graph);
    if (!graph || !page)
        return 0;
    if (event == EVENT_DRAG && gIntervalSelecting && panel == gDrag.panel && control == gDrag.ctrl) {
        EndInterval(graph, page);
        return 0;
    }
    if (graph->nbcourbes == 0) {
        /* A click or drag on an empty graph moves the page's cursor. */
        if (event == EVENT_VAL_CHANGED && eventData1 == CURSOR_MAIN)
            CursorDragged(graph, page);
        return 0;
    }
    switch (event) {
    case EVENT_VAL_CHANGED:
        if (eventData1 == CURSOR_MAIN)
            CursorDragged(graph, page);
        break;
    case EVENT_LEFT_DOUBLE_CLICK: ZoomPage(page, 1); break;
    case EVENT_RIGHT_CLICK:
        if (!gIntervalSelecting)
            StartInterval(graph, page);
        break;
    case EVENT_MOUSE_MOVE:
        if (gIntervalSelecting && panel == gDrag.panel && control == gDrag.ctrl)
            MoveInterval(graph, page);
        break;
    case EVENT_KEYPRESS: RemapArrowKey(eventData1); break;
    default: break;
    }
    return 0;
}

int gestiongraphediag(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    Graphe *graph = TrouveGraphe(panel, control);
    PageGraphes *page = PageOf(graph);
    if (!graph || !page)
        return 0;
    if (event == EVENT_VAL_CHANGED) {
        double x = 0, y = 0;
        GetGraphCursor(panel, control, CURSOR_MAIN, &x, &y);
        page->curseur = (float)x;
        AutoScrollCurseur(page, (float)x);
        gDraggedDiagGraph = graph;
        DeplaceCurseurs(page, (float)x, CURSOR_MAIN, (float)y);
        ProcessDrawEvents();
        UpdateCursorReadouts((float)x, page);
    } else if (event == EVENT_RIGHT_CLICK) {
        ShowGraphProperties(graph);
    }
    return 0;
}

void ShowGraphProperties(Graphe *graph)
{
    if (gGraphPropPanel <= 0)
        return;
    PlacePopupAboutGraph(gGraphPropPanel, graph);
    InstallPopup(gGraphPropPanel);
    gCurrentGraph = graph;
}

int DeleteAll(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    if (GraphStillShown(gCurrentGraph)) {
        EffaceGraphe(gCurrentGraph);
        if (PageGraphes *page = PageOf(gCurrentGraph))   /* its cursor joins the page's */
            PlaceCurseursGraphe(gCurrentGraph, page->curseur, CURSOR_MAIN, 0.0f);
    }
    RemovePopup(0);
    if (gCurrentPage)
        SetIntervalCursorColour(gCurrentPage, GRAPH_TRANSPARENT);
    return 0;
}

void RegisterGraphCallbacks()
{
    RegisterCallback("gestionde3graphes", gestionde3graphes);
    RegisterCallback("gestiongraphediag", gestiongraphediag);
    RegisterCallback("DeleteAll", DeleteAll);
}
