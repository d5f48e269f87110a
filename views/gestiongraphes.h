#pragma once
/*
** The graphs of the pages and their traces: adding a channel's trace to a
** graph (at most four, real units or each one normalised), removing,
** recolouring and emptying, rebuilding a session's traces after a lap
** change and every trace after a change of abscissa, each page's x base and
** whole window, drawing a graph (plots, cursor colours, trace labels) and
** scaling its axes for a window.
**
** The traces belong to the graph slot that holds them (Graphe.courbes).
** Graphe.courbeSelect always names a held trace, or is -1 (0 on a graph
** whose column drop added nothing); every function that removes traces
** keeps it so. User-interface thread only.
*/
#include <string>

struct ChannelRecord;
struct Graphe;
struct LapRecord;
struct PageGraphes;

/* Adds a trace of channel over lap; -1 when refused (full graph, empty
** channel), else 1 (also when the build gave no point: nothing added).
** oneSession 1: the graph is normalised whatever it holds. */
int AjouteCourbe(Graphe *graph, ChannelRecord *channel, LapRecord *lap, int couleur, int typepoints,
                 int typereliage, int typecourbe, int mode, ChannelRecord *xChannel, int oneSession);

/* Adds the channel of a channel-table cell: column 1 every loaded session,
** 2 pilot A, 3 pilot B; row 1-based (a row of pilot A's list of that kind,
** pilot B's channel found by identifier: none when B lacks it); mode the
** page's abscissa mode. Not redrawn here. */
void AjouteCanalGraphe(Graphe *graph, int column, int row, int kind, int mode);

/* Empties a graph (plots, cursors 1-4, labels; a statistics graph's
** channels and fields). */
void EffaceGraphe(Graphe *graph);
/* Drops slot t; SupprimeCourbe also redraws and rescales to the graph's
** current x range; CouleurCourbe recolours slot t and redraws. */
void RetireCourbe(Graphe *graph, int t);
void SupprimeCourbe(Graphe *graph, int t);
void CouleurCourbe(Graphe *graph, int t, int couleur);

/* Rebuilds the graph's traces of session fileIndex from lap (slots with no
** point are removed). */
void MajCourbesGraphe(Graphe *graph, LapRecord *lap, int fileIndex);
/* After a lap change of session fileIndex: every page of gInterface gets its
** x base again, its graphs built again as an open builds them
** (gBuildScreenHook; without it, the traces of that session rebuilt and
** redrawn), and its window applied. The page argument is not used. */
void MajCourbesPilote(PageGraphes *page, LapRecord *lap, int fileIndex);
/* The same once for the shown lap of every loaded session. */
void MajCourbesPilotes();

/* The page's x base (x of every 200 Hz tick of each session's shown lap)
** and whole window; the page's pan and every loaded session's pan offset
** return to 0 (the page's traces are put back unshifted). -1 when pilot A
** shows no lap with a 200 Hz sample (nothing else changes), else 1. */
int InitAbscissePage(PageGraphes *page);

/* Every page of gInterface rebuilt for abscissa mode (0 time, 1 distance);
** the page argument is not used. RefaitCourbesGraphe rebuilds one graph's
** time and distance traces in that mode (XY traces keep theirs). */
void ChangeAbscisseGraphes(PageGraphes *page, int mode);
void RefaitCourbesGraphe(Graphe *graph, int mode);

/* Records every graph's position and size in the page and in the graph. */
void MemoPositionsGraphes(PageGraphes *page);

/* The graph of gInterface with that panel and control; null when none. */
Graphe *TrouveGraphe(int panel, int control);

/* Draws a graph: its plots, the colours of cursors 1-4 and its trace labels. */
void TraceCourbesGraphe(Graphe *graph);
/* Scales a graph's axes (and its slides) for the window [xmin, xmax]. 0
** after a data-range scaling, -1 on every other path. */
int MajEchellesGraphe(Graphe *graph, float xmin, float xmax);
/* Writes value with the slot's decimals into its value label. */
void AfficheValeurCourbe(Graphe *graph, int slot, float value);

/* Why a channel kept on a graph is not drawn for session `pilot` (0 A, 1
** B): "absent" when that session lacks it, "not in B" ("not in A") when
** only the pair's other session lacks it (a pair shows the channels both
** have), "no B" ("pas de B") when that session is not open. */
std::string AbsentChannelText(int pilot, const std::string &ident);
/* Whether the graph keeps a channel it does not draw: absent traces, a
** diagnostic channel, an XY pair or a statistics channel the open sessions
** lack. */
bool HasKeptChannels(const Graphe *graph);

/* Invariants of a graph's trace slots (maininterface.h (1) and the
** selected trace); for assert(). */
bool CheckGraphe(const Graphe *graph);
