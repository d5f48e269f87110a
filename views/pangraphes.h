#pragma once
/*
** Each page's window on its abscissa, as far as the graph engine needs it
** now: applying the window of the current zoom level to the graphs and the
** X slide, the zoom levels (in, out, whole lap, selected interval), the
** 1 % scroll steps of the cursor's edge scrolling, and the shift ("pan") of
** a session's traces; with the small float helpers MaxFloat, MinFloat and
** the bisection step of the distance search.
**
** Works on the PageGraphes records of gInterface (zoom level shared by all
** tabs, window values per page) and on the traces' x values. Owns no
** state. User-interface thread only.
*/
struct Courbe;
struct PageGraphes;

/* b when b >= a or the comparison is unordered, else a. */
float MaxFloat(float a, float b);
/* b when b < a, else a (a on a tie or when unordered). */
float MinFloat(float a, float b);
/* One bisection step over an ascending array: mid = (lo + hi) / 2; x <=
** array[mid] moves hi to mid, else lo. loHi = {lo, hi}. */
void BisectStep(const float *array, int *loHi, double x);

/* Scales every graph of the page for the window of its current level and
** gives the page's X slide that range. */
void ApplyZoomWindow(PageGraphes *page);
/* Zoom: 1 in, -1 out, 0 whole lap, 2 the selected interval; centred on the
** current page's cursor (nothing when it is negative). */
void ZoomPage(PageGraphes *page, int mode);
/* Scroll the zoomed window by 1/100 of its width, kept inside the lap. */
void ShiftZoomRight(PageGraphes *page);
void ShiftZoomLeft(PageGraphes *page);

/* direction +1 / -1 shifts a trace's x values by +/- amount; 0 puts them
** back. The session's pan offset becomes the trace's accumulated shift. */
void DecaleCourbe(Courbe *trace, int direction, float amount);
/* The same on every time or distance trace of session pilotIndex on the
** current page; the page's pan follows (0 for direction 0). */
void DecaleCourbesPilote(int direction, int pilotIndex, float amount);
