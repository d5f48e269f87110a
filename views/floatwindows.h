#pragma once
/*
** Floating windows' places: the map window, the Data Window and the
** diagnostic window float over the pages. A window shows where the user left
** it; a window without a place of its own (never shown in this run, and for
** the map window never stored in the options) first goes where it covers
** nothing being read, else where it covers the least of it, and never over
** another floating window shown. A window grown since it was last shown
** (rows added) grows where it covers the least, or moves by that rule.
*/

/* Shows a floating window, kept whole on the screen with its frame. At its
** first show it is placed first (above); `shrink`, when given, may make the
** window smaller when no place covers nothing, and the search runs again at
** the new size. */
void ShowFloatingWindow(int panel, void (*shrink)(int panel) = nullptr);

/* Places a window (a floating window or a popup) by the first-place rule
** now, at its present size, whether or not it has a place of its own. */
void PlaceWhereItCoversLeast(int panel);

/* Places a popup about a graph (a trace's menu, its properties) at the
** mouse, kept on the screen; moved beside the graph's names and values
** where it would cover them and the screen has room. */
struct Graphe;
void PlacePopupAboutGraph(int panel, const Graphe *graph);

/* The window has a place of its own (a stored one set by the caller): its
** next show keeps it. A place taken on another screen size (`otherScreen`)
** is kept only where it covers nothing being read; else the first-place
** rule places the window at that show. */
void MarkFloatingWindowPlaced(int panel, bool otherScreen = false);

/* Forgets which windows were placed: each shows as at its first show. */
void ResetFloatingWindows();
