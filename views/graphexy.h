#pragma once
/*
** XY graphs: one channel plotted against another over the part of the
** shown laps that the page's window covers, one trace per session. A
** channel dropped near the graph's left edge names its y channel, one
** dropped near its bottom edge its x channel; once both are named, every
** drop rebuilds the traces of the dropped column's sessions. The traces
** follow the window (MajEchellesGraphe rebuilds them at every scaling) and
** the slides take the axis ranges. Owns no state: the channel names live
** in the graph (Graphe.chnameX, Graphe.chnameY). User-interface thread only.
*/
struct Graphe;

/* Drop of row `row` (1-based) of the kind's channel table at panel point
** (x, y) onto an XY graph: column 1 every loaded session, 2 pilot A, 3
** pilot B. The axis is named by pilot A's channel of that row, whatever
** the column; nothing happens when pilot A has none. */
void DropChannelOnXY(Graphe *graph, int x, int y, int column, int row, int kind);

/* 1 when a drop at panel point (x, y) names the y channel of the graph
** (nearer its left edge than its bottom edge), 0 for the x channel. */
int DropNamesYAxis(const Graphe *graph, int x, int y);

/* The graph's current axis ranges become the ranges of its slides. */
void majLimitesAxesXY(Graphe *graph);
