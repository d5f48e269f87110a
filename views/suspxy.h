#pragma once
/*
** The suspension and XY-comparison panels: two graphs each, a time or
** distance switch, zoom buttons, the begin and end fields of an interval
** and an apply button. They are loaded with the other panels but nothing
** opens them. What their controls do: a cursor moved on one of their
** graphs moves the current page's cursor and records the interval between
** cursors 5 and 6; Apply rebuilds the current page's second graph for the
** lap and takes the interval's bounds (as times) into gSuspInterval.
** Owns gSuspInterval; user-interface thread only.
*/

/* The interval of the panels: begin and end (seconds); 0, 0 at start. */
extern float gSuspInterval[2];
void ResetSuspInterval();   /* no interval (test resets) */

/* Graph callback of both panels' graphs (cursor changes, right click). */
int gestiondugraphesusp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Cursors 5 and 6 of that graph, ordered, into the panel's interval fields
** and gSuspInterval. */
void majBorneIntervalle(int panel, int control);
/* The apply button (commit). */
int ZoomSusp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* The zoom buttons: nothing. */
int ZoomSuspRestore(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Start-up: the interval at 0, 0 and the graphs' six cursors. */
void InitSuspXYPanels();
void RegisterSuspXYCallbacks();
