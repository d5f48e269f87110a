/*
** The suspension and XY-comparison panels (see suspxy.h). Their panels are
** loaded at start-up and never shown; the callbacks act on the current page
** as their controls name. Owns gSuspInterval.
*/
#include "views/suspxy.h"

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "uir/xy1024.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

// Handles the controls of the suspension and XY-comparison panels and keeps the interval they
// share in gSuspInterval. When a cursor moves on one of their graphs, gestiondugraphesusp moves
// the current page's cursor and readouts. It then calls majBorneIntervalle, which reads cursors 5
// and 6 and writes them, ordered, into the interval fields and gSuspInterval. On commit, ZoomSusp
// reads the fields back, turns distances into times on a distance page and redraws the page's
// second graph for each pilot's current lap. InitSuspXYPanels gives each loaded panel's graphs six
// cursors, so cursors 5 and 6 exist to be read.
float gSuspInterval[2] = {0.0f, 0.0f};

void ResetSuspInterval()
{
    gSuspInterval[0] = gSuspInterval[1] = 0.0f;
}

/* Cursors of the panels' graphs: 5 the main cursor, 5 and 6 the interval. */
enum { SUSP_CURSOR_MAIN = 5, SUSP_CURSOR_BEGIN = 5, SUSP_CURSOR_END = 6 };

/* The two panels share their control ids: the interval fields of the panel
** that raised the event. */
static void IntervalFields(int *begin, int *end)
{
    *begin = SUSXYPANEL_BEGIN;
    *end = SUSXYPANEL_END;
}

void majBorneIntervalle(int panel, int control)
{
    double x5 = 0, x6 = 0, y = 0;
    // If either cursor cannot be read, the interval and the fields stay as they were.
    if (GetGraphCursor(panel, control, SUSP_CURSOR_BEGIN, &x5, &y) != 0 ||
        GetGraphCursor(panel, control, SUSP_CURSOR_END, &x6, &y) != 0)
        return;
    // The two cursors can be dragged past each other, so ordering them keeps begin no greater than
    // end: cursor 5 at 12.5 and cursor 6 at 8 give 8, 12.5.
    gSuspInterval[0] = MinFloat((float)x5, (float)x6);
    gSuspInterval[1] = MaxFloat((float)x5, (float)x6);
    int begin = 0, end = 0;
    IntervalFields(&begin, &end);
    SetCtrlVal(panel, begin, (double)gSuspInterval[0]);
    SetCtrlVal(panel, end, (double)gSuspInterval[1]);
}

/* The graph record behind a control, when a page holds it. */
static Graphe *GraphOf(int panel, int control)
{
    // Every page is searched, not only the current one, so the graph is found on whichever page
    // holds it.
    for (auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes)
            if (g.panel == panel && g.ctrl == control)
                return &g;
    return nullptr;
}

int gestiondugraphesusp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    PageGraphes *page = gCurrentPage;
    if (event == EVENT_VAL_CHANGED) {
        int cursor = 0;
        double x = 0, y = 0;
        // Nothing changes when there is no page, the page has no graph, or the active cursor
        // cannot be read.
        if (!page || page->graphes.empty() || GetActiveGraphCursor(panel, control, &cursor) != 0 ||
            GetGraphCursor(panel, control, cursor, &x, &y) != 0)
            return 0;
        page->curseur = (float)x;
        // The main cursor of the page's first graph follows the moved cursor; the readouts then
        // show the values at that time.
        PlaceCurseursGraphe(&page->graphes[0], (float)x, SUSP_CURSOR_MAIN, 0.0f);
        UpdateCursorReadouts((float)x, page);
        majBorneIntervalle(panel, control);
        ProcessDrawEvents();
    } else if (event == EVENT_RIGHT_CLICK) {
        ShowGraphProperties(GraphOf(panel, control));
    }
    return 0;
}

/* The time of the sample at distance d on a trace of a distance graph. */
static float TimeAtDistance(const Courbe &trace, float d)
{
    const int rate = (int)trace.canal->rate;
    const int i = AbscisseVersIndex(d, 1, rate, trace.n, trace.x.data());
    // The index becomes seconds: index 250 at 50 samples per second gives 5 s. A rate of 0 gives 0
    // instead of dividing by zero.
    return rate > 0 ? (float)i / (float)rate : 0.0f;
}

int ZoomSusp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int begin = 0, end = 0;
    double b = 0, e = 0;
    IntervalFields(&begin, &end);
    GetCtrlVal(panel, begin, &b);
    GetCtrlVal(panel, end, &e);
    // The typed bounds are stored even when the page check below returns before any redraw.
    gSuspInterval[0] = (float)b;
    gSuspInterval[1] = (float)e;
    PageGraphes *page = gCurrentPage;
    if (!page || page->graphes.size() < 2 || page->graphes[0].nbcourbes < 1)
        return 0;
    // On a distance page the fields hold distances, so both bounds are turned into times along the
    // first trace of the first graph.
    if (page->tempsDistance == 1) {
        const Courbe &first = *page->graphes[0].courbes[0];
        gSuspInterval[0] = TimeAtDistance(first, gSuspInterval[0]);
        gSuspInterval[1] = TimeAtDistance(first, gSuspInterval[1]);
    }
    Graphe *second = &page->graphes[1];
    // At most two pilots are redrawn; a pilot with no current lap keeps its old traces.
    for (int p = 0; p < gNbPilots && p < 2; p++)
        if (gPilots[p] && gPilots[p]->currentLap)
            MajCourbesGraphe(second, gPilots[p]->currentLap, p);
    TraceCourbesGraphe(second);
    MajEchellesGraphe(second, 0.0f, 0.0f);
    return 0;
}

int ZoomSuspRestore(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)event, (void)callbackData, (void)eventData1, (void)eventData2;
    return 0;
}

void InitSuspXYPanels()
{
    gSuspInterval[0] = gSuspInterval[1] = 0.0f;
    // A panel id of 0 or less is skipped as not loaded.
    for (int panel : {gSuspXYPanel, gCompXYPanel})
        if (panel > 0)
            for (int graph : {SUSXYPANEL_GRAPH_1, SUSXYPANEL_GRAPH_2})
                SetGraphAttribute(panel, graph, GRAPH_ATTR_NUM_CURSORS, SUSP_CURSOR_END);
}

void RegisterSuspXYCallbacks()
{
    RegisterCallback("gestiondugraphesusp", gestiondugraphesusp);
    RegisterCallback("ZoomSusp", ZoomSusp);
    RegisterCallback("ZoomSuspRestore", ZoomSuspRestore);
}
