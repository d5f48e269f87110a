#pragma once
/*
** Each page's window on its abscissa: applying the window of the current
** zoom level to the graphs, the X slide and the zoom bar; the zoom levels
** (in, out, whole lap, selected interval); the 1 % scroll steps of the
** cursor's edge scrolling and the centring on a position; the zoom bar of
** the main panel and its drag; the switch between the time and the
** distance abscissa; the shift ("pan") of pilot B's traces; the zoom and
** shift commands of the main panel. With the small float helpers MaxFloat,
** MinFloat and the bisection step of the distance search.
**
** Owns gTimeDistance and gZoomBar. The window itself lives in the
** PageGraphes records of gInterface (zoom level shared by all tabs, window
** values per page), the shift in the traces. User-interface thread only.
**
** Window of a page (PageGraphes), invariants the functions here keep:
**  (1) level 0 is [zoomMin[0], zoomMax[0]] = [0, M], M the longer shown
**      lap's length (InitAbscissePage); M may be 0 (a lap without length);
**  (2) level 1, once zoomed, keeps min <= max and, except for a selected
**      interval taken as it is, lies within [0, M];
**  (3) niveauZoom is the same on every page of gInterface.
*/
#include <string>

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
/* After the x base changed (another lap, a split, a merge, an open...):
** the zoomed window is moved inside the whole window [0, M] keeping its
** width, or the page goes back to the whole window when it no longer fits. */
void FitZoomWindow(PageGraphes *page);
/* x held inside the page's window of its level and moved to the nearest
** 200 Hz sample of a shown lap that lies inside it. */
float CursorInsideWindow(const PageGraphes *page, float x);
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
/* Every trace of session pilotIndex on every page put back unshifted, every
** page's pan and the session's offset 0: used once its laps have been moved
** to where the shift showed them. */
void ForgetPilotShift(int pilotIndex);

/* Gives the keyboard to the current page's first graph: after a choice in
** a list of the main window's bars, and at start, the keys are the graphs'. */
void FocusPageGraphs();

/* Dims (1) or undims (0) pilot B's shift controls of the main panel
** (created dimmed: they act with two sessions in time mode only). */
void DimShiftControls(int dimmed);

/* Abscissa mode of every page as last applied by the switch: 0 time, 1
** distance. Only ChangeTimeDistance writes it. */
extern int gTimeDistance;

/* The zoom bar, canvas CANVAS of the main panel; geometry read by
** InitZoomBar after every opening of sessions. */
struct ZoomBar {
    int panel = 0;          /* the main panel; 0 before InitZoomBar */
    int control = 0;        /* the canvas */
    int width = 0;          /* canvas size in pixels */
    int height = 0;
    int top = 0;            /* its place on the panel */
    int left = 0;
    int windowLeft = 0;     /* the window drawn last: first pixel, */
    int windowWidth = 0;    /* width in pixels */
    std::string label;      /* and its label ("" when none) */
};
extern ZoomBar gZoomBar;

/* Centres the current level's window on x, kept inside the whole lap. */
void CenterZoomOn(PageGraphes *page, float x);

/* Reads the bar's geometry and draws it whole. */
void InitZoomBar();
void ResetAbscissa();   /* time abscissa, no zoom bar (test resets) */
/* Draws the window of gCurrentPage on the bar with its share (ZoomShareText),
** and dims "-" and "Full" while the page shows its whole window. */
void DrawZoomBar();
/* A share of the whole window as the bar writes it: "25%", French "25 %". */
std::string ZoomShareText(double share);
/* After the bar's canvas changed size: takes its new size and draws it again. */
void FitZoomBar();
/* The window of level 1, its width kept, centred on mouseX (pixels from
** the bar's left edge) and held inside the lap, drawn on the bar; -1 with
** window untouched when there is no bar, no current page or the whole
** window has no length. window = {min, max}. */
int DragZoomBar(int mouseX, float window[2]);

/* Applies the switch: gTimeDistance from the control (time when no
** distance channel exists), every page in that mode at level 0, the gap
** recomputed when recompute is 1, every trace rebuilt, the shift buttons
** dimmed in distance mode or with one session. */
void ChangeTimeDistance(PageGraphes *page, int recompute, int panel, int control);

/* Shifts pilot B's traces of the current page by +0.1 (step 1), -0.1 (-1)
** or back to none (0), then redraws the page. Nothing with one session. */
void PanCourbes(int step);

/* Callbacks of the main panel. */
int zoomplus(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int zoommoins(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int restorezoom(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int tempsdistance(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int panplus(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int panmoins(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int restorepan(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ZoomBarre(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Registers the callbacks above under their resource names. */
void RegisterZoomCallbacks();

/* Unit texts of the current page's abscissa ("s", "m" or "ft") and of each
** pilot's PERF_ANA channel. */
void UpdateAbscissaUnit();
