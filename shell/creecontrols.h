#pragma once
/*
** The tab pages of the interface: page panels, graph controls, slides and
** trace labels made at run time and laid out for the screen, the tab strip
** of the main panel, the change of tab and the Y-scale toggle.
*/
#include <string>

struct Graphe;
struct PageGraphes;

/* Builds the pages of gInterface and the tab strip of the main panel;
** gCurrentPage becomes the first tab (null when there is none). Returns 0. */
int BuildInterfacePages();

/* Control factories, also used by the diagnostic plot and the split manager. */
int NewGraphCtrl(int panel, int type);
/* Colours, axes and cursors of a time (6 cursors) or XY (2) graph control. */
void SetupGraphCtrl(int panel, int ctrl, int type);
void NewStatMinMaxCtrls(int panel, int *minCtrl, int *maxCtrl);
int NewTextCtrl(int panel, int top, int left, int height, int width, const std::string &constantName,
                int visible, int withLabelMenu, int pointSize);
int NewVerticalSlide(int panel, int top, int left, int height, int width,
                     const std::string &constantName, int visible);
int NewHorizontalSlide(int panel, int top, int left, int height, int width,
                       const std::string &constantName, int visible);

/* Places and shows or hides a graph with its slides and labels. Returns 1. */
int SetGraphGeometry(Graphe *graph, int left, int top, int height, int width, int visible);

/* The layouts applied to a page (pagelayout.h computes them). */
void LayoutStackedGraphs(PageGraphes *page);
void LayoutGridGraphs(PageGraphes *page);
void LayoutBottomGraph(PageGraphes *page);
/* Lays every page out again for the current gScreenWidth x gScreenHeight
** (after the main window changed size); traces, cursors and zoom stay. */
void RelayoutPages();

/* What a change of tab carries from the old page to the new one while
** sessions are shown: zoom level, zoomed window (level 1) and cursor x. */
void CarryPageView(const PageGraphes *from, PageGraphes *to);

/* Panel callback of every page: the tab strip's change of tab (6000);
** the keys typed on the page go on to the main window's key handler. */
int ChangeTab(int panel, int event, void *callbackData, int eventData1, int eventData2);
/* Callback of every Y slide (callback data: its Graphe): left click toggles
** real units / normalised traces. */
int ChangeScale(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
