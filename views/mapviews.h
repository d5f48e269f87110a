#pragma once
/*
** Map views: a graph control tied to a loaded track map (the map file's
** points resampled ten times finer with the map distance of each), the
** start/finish mark, the pilots' markers that follow the cursor, a click on
** the map that moves the cursor there, and the beacon-position popup that
** moves the map's start point and rewrites the map file.
**
** The view instances below live for the whole run; InitMapViews ties them
** to their graphs once the panels are loaded. Every page's map view is
** gMainMapView (the floating "Map Viewer" window); the split manager's page
** has gSplitManMapView.
**
** A view's graph: margin 0 (the plot fills the control), no labels or
** grid, square axes; cursor p + 1 is pilot p's marker (pilot A 1, pilot
** B 2), placed by the program only.
**
** User-interface thread only.
*/
#include <memory>
#include <vector>

#include "views/pages.h"   /* Graphe, owned by each view */

struct LapRecord;
struct PilotSession;

/*
** One map view. Invariants while loaded is 1 with a track map:
**  (1) x[0], y[0] and dist[0] hold nbPoints values, nbPoints = 10 nbFichier - 9;
**  (2) dist[0] never decreases and its last value is above 0.
** Slot 1 of the arrays is not used by the track map.
*/
struct MapView {
    std::vector<float> x[2];          /* slot 0: x of each resampled point */
    std::vector<float> y[2];          /* slot 0: y of each resampled point */
    std::vector<float> dist[2];       /* slot 0: map distance of each resampled point */
    int nbPoints = 0;                 /* resampled points; 0 until a map is loaded */
    int nbFichier = 0;                /* N, points of the map file */
    int panel = 0;                    /* panel of the map graph; 0 when never set up */
    int ctrl = 0;                     /* the map graph control */
    int loaded = 0;                   /* 1 while the view shows a track map or GPS traces */
    std::unique_ptr<Graphe> graphe;   /* graph record of the GPS traces (rally map mode) */
};

extern MapView gMainMapView;        /* FLOAT_MAP "Map Viewer": the map of every tab page */
extern MapView gMapSelectView;      /* MAPSELECT preview */
extern MapView gVideoMapView;       /* video screen's map: never set up */
extern MapView gSplitSelectView;    /* SELECT "Split Sets" preview */
extern MapView gSplitManMapView;    /* SPLITMAN: map of the split manager's page */
extern MapView gPrintMapView;       /* PRINTPANEL */
extern MapView gMapEditorView;      /* MAP_EDITOR: the editor draws its graph directly */

/* At start-up, after the panels are loaded: every view but the video's set
** up on its graph, the views handed to the display options. */
void InitMapViews();
/* Ties a view to a graph and gives it a fresh graph record; nothing loaded. */
void InitMapView(MapView *view, int panel, int control);

/* Draws a map view by the map mode: the current track's map
** (gCurrentMapPath) and its splits, or the GPS traces. Returns 0; a null
** view draws nothing. */
int DrawMapView(MapView *view);
/* Reads map file `path` into the view and draws it (square axes, the line
** in gMapTraceColour, the start/finish mark, markers at the start point),
** and titles the view's panel with the track name. A missing, short or
** malformed file, or one of zero length, empties the view (no plot, no
** points, loaded 0). Returns a MapFileStatus. */
int LoadMapFile(const char *path, MapView *view);
/* The 30-unit black mark at the start point, across the track direction. */
void DrawStartFinishLine(MapView *view);
/* Axes of a map graph for the box xlo..xhi, ylo..yhi: one scale on both
** axes (a length is as many pixels across as up; xPerY x units make the
** length of one y unit, 1 for map units, more for degrees of longitude),
** the box centred in the graph with a margin of kMapMargin of each side,
** so the map keeps its shape, touches no edge and no line is cut. */
extern const double kMapMargin;
void SetMapAxes(int panel, int control, double xlo, double xhi, double ylo, double yhi, double xPerY = 1.0);
/* SetMapAxes for the box of the n points (x, y). */
void SetSquareAxes(int panel, int control, const float *x, const float *y, int n);

/* Map distance of the view's point nearest to (mx, my), control pixels, or
** -1.0 when no point lies within 100 map units on both axes. Places cursor 1
** on that point. */
float NearestMapPoint(MapView *view, int mx, int my);
/* Moves the current page's cursor to map distance d of its map view (time
** or distance abscissa of pilot A's shown lap) and updates every readout. */
void MoveCursorToMapDistance(float d);
/* Last 200 Hz distance of a lap (its length), 0 for none or no samples. */
float LapLength(const LapRecord *lap);
/* The floating map's graph made the largest square its window holds,
** centred, so the map keeps its shape at any window size. */
void FitMainMapGraph();
/* Pilot's marker to the map point at its cursor (the readouts call it). */
void UpdateMapMarker(PilotSession *pilot);

/* The beacon-position popup (track map mode, loaded view only). */
void ShowBeaconPosition(MapView *view);
/* Makes the first point within 10 map units of (x, y) on both axes the
** start point, distances measured again. 0, or -1 (nothing changed) when
** no point is that near. */
int MoveMapStart(MapView *view, float x, float y);
/* Writes the view's map (every tenth resampled point) into gCurrentMapPath.
** 0, or -1 when the view holds no map, there is no current map file or it
** cannot be written. */
int RewriteMapFile(MapView *view);

/* Callbacks: the map graphs, the beacon popup's Apply and Cancel. */
int MapPosition(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ApplyMapSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CancelMapSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
