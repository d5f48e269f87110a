#pragma once
/*
** Graph cursors and graph events: a position on a page's abscissa (seconds
** or metres from the lap start) turned into sample indices per session and
** rate group, the cursors of every graph of the page placed there (one per
** trace plus the main cursor, snapped to the nearest trace) with the trace
** values in their labels, edge scrolling, the graphs' mouse and key events
** and the right-button interval selection.
**
** The cursor update of each time or distance graph is scheduled onto the
** user-interface thread (ScheduleUiFunction, coalesced per graph and
** cursor number) and does not run inside DeplaceCurseurs. Each update
** carries its own position and cursor number, finds its graph again by
** panel and control when it runs (a graph freed meanwhile is skipped) and
** reads the traces the graph holds at that moment, so a lap change between
** the move and the update never leaves it reading a released trace.
**
** Owns the module state below; user-interface thread only.
**
** Interval selection (gIntervalSelecting), event-driven:
**     0 idle --right press on a graph with traces--> 1 selecting
**     1 --mouse moves (EVENT_MOUSE_MOVE)--> 1, cursor 6 follows
**     1 --right release (EVENT_DRAG)--> 0, interval stored, popup shown
*/
#include <string>

struct Graphe;
struct PageGraphes;

extern float gPendingCursorX;        /* position of the latest DeplaceCurseurs */
extern float gPendingCursorY;        /* its height (diagnostic graphs) */
extern int gPendingCursorNumber;     /* its cursor: 5 main, 6 interval */
extern Graphe *gDraggedDiagGraph;    /* diagnostic graph whose cursor the user drags; null otherwise */
extern int gIntervalSelecting;       /* 1 while an interval is dragged */
extern Graphe *gCurrentGraph;        /* graph of the last graph popup */
extern float gIntervalStart;         /* the selected interval, start <= end */
extern float gIntervalEnd;
extern int gIntervalDirection;       /* +1 dragged towards larger x, -1 otherwise */
extern int gIntervalPanel;           /* panel of the graph the interval was dragged over */
extern Graphe *gContextGraph;        /* that graph (shared with the trace menus) */
/* No cursor pending, no interval, no graph chosen (test resets). */
void ResetCursorState();

/* x to a sample index: mode 0 time (x * rate rounded, clamped to 0..n-1),
** 1 distance (bisection over xArray), any other mode 0. */
int AbscisseVersIndex(float x, int mode, int rate, int n, const float *xArray);
/* The largest index 0..n-2 whose value is strictly below x, 0 when none. */
int DichotomieAbscisse(float x, int n, const float *xArray);
/* As AbscisseVersIndex, the distance result brought from 200 Hz to rate. */
int AbscisseVersIndexCanal(float x, int mode, int rate, int n, const float *xArray);

/* Fills page->indexCurseur for x (each session's pan offset removed);
** returns the 200 Hz index of the last session processed. */
int MajIndexCurseurs(float x, PageGraphes *page);
/* Moves cursor `cursor` (5 or 6) of every graph of the page to x. */
void DeplaceCurseurs(PageGraphes *page, float x, int cursor, float y);
/* The main cursor of the page placed again at its position (held within
** the window of its zoom level, on a sample: CursorInsideWindow) and every
** readout refreshed, after the traces or the
** values it showed were rebuilt or redrawn. Nothing while no session is
** shown. */
void ReplaceMainCursor(PageGraphes *page);
/* The scheduled update: places the graph's cursors from the pending
** values. Returns 0. */
int MajCurseursGraphe(Graphe *graph);
/* Places the cursors and value labels of a time or distance graph from its
** page's cursor indices (each clamped to its trace's length). */
void PlaceCurseursGraphe(Graphe *graph, float x, int cursor, float y);
/* Places the cursors of a graph at a 200 Hz index (XY graphs, go to min/max). */
void PlaceCurseursIndex(Graphe *graph, int index200);
/* Scrolls the window by 1 % when x is within 1 % of one of its edges. */
void AutoScrollCurseur(PageGraphes *page, float x);

/* Text of an interval of d seconds ("1m 15.500s", "500ms"...); 0 with the
** text untouched when d < 0.001, else 1. */
int FormatIntervalDuration(double d, std::string *text);
/* Hides the red interval cursor of every time graph of every page (the
** sessions it was dragged over are gone). */
void HideIntervalCursors();

/* Callbacks: time and distance graphs, diagnostic graphs, "Delete Traces". */
int gestionde3graphes(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int gestiongraphediag(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int DeleteAll(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* The graph properties popup at the mouse, for that graph. */
void ShowGraphProperties(Graphe *graph);
/* Registers the three callbacks under their resource names. */
void RegisterGraphCallbacks();
