/*
** Map views (see mapviews.h): the view instances, map loading and drawing,
** the markers, map clicks and the beacon-position popup.
**
** Owns the seven MapView instances. User-interface thread only.
*/
#include "views/mapviews.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "session/settings.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "uir/SplitReport.h"
#include "uir/mapeditor.h"
#include "uir/mapsetup.h"
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/gpsmap.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "views/splitdrawing.h"

// The floating map window's view, the one that ShowHowToGetAMap fills when no map file loads,
// whose panel title names the track, and whose right double-click opens the beacon popup.
MapView gMainMapView;
MapView gMapSelectView;
MapView gVideoMapView;
MapView gSplitSelectView;
MapView gSplitManMapView;
MapView gPrintMapView;
MapView gMapEditorView;

// The map modes are compared with gDisplayOptions.mapMode. Cursors 1 and 2 of each map graph are
// the pilots' markers. BEACON_CURSOR is the single cursor of the beacon popup's graph.
enum {
    MAP_MODE_TRACK = 0, MAP_MODE_GPS = 1,
    MARKER_COUNT = 2,              /* cursor 1 pilot A, cursor 2 pilot B */
    BEACON_CURSOR = 1,
};
// NearestMapPoint ignores points 100 or more away on either axis, so the reach is a square around
// the click; with no point inside it, the click moves nothing.
static const float kClickReach = 100.0f;   /* map units around the click */
// MoveMapStart takes the first map point, in line order, lying within 10 units of the beacon
// cursor on both axes.
static const float kBeaconReach = 10.0f;   /* map units around the beacon cursor */
// The length of the start/finish tick drawn by DrawStartFinishLine, in map units.
static const double kStartMarkLength = 30.0;

/* ---- setting up ------------------------------------------------------------- */

static void SetMapBackground(MapView *view, int background)
{
    // Installed as gMapColourHook; a view without a control has nothing to paint.
    if (view->ctrl > 0)
        SetGraphAttribute(view->panel, view->ctrl, GRAPH_ATTR_PLOT_BGCOLOUR, background);
}

// Only these two views get their markers placed at the start point by LoadMapFile.
static bool HasMarkers(const MapView *view)
{
    return view == &gMainMapView || view == &gSplitManMapView;
}

// Resets the whole record, samples included, and always gives it a graph record, even when the
// panel or control is missing. DrawGpsTraceMap returns -1 without a graph record.
void InitMapView(MapView *view, int panel, int control)
{
    *view = MapView{};   /* a new start-up shows no map of the one before */
    view->panel = panel;
    view->ctrl = control;
    view->graphe = std::make_unique<Graphe>();
    view->graphe->ctrl = control;
    view->graphe->panel = panel;
    view->graphe->nbcourbes = 0;
    view->graphe->nearestCursor = -1;
    view->graphe->noLabels = 1;
    view->graphe->autoScale = 1;
    // With no panel or control, the record stays usable but no graph attribute is set.
    if (panel <= 0 || control <= 0)
        return;
    SetGraphAttribute(panel, control, GRAPH_ATTR_MARGIN, 0);
    SetGraphAttribute(panel, control, GRAPH_ATTR_X_LABELS_VISIBLE, 0);
    SetGraphAttribute(panel, control, GRAPH_ATTR_Y_LABELS_VISIBLE, 0);
    SetGraphAttribute(panel, control, GRAPH_ATTR_X_GRID_VISIBLE, 0);
    SetGraphAttribute(panel, control, GRAPH_ATTR_Y_GRID_VISIBLE, 0);
    SetGraphAttribute(panel, control, GRAPH_ATTR_NUM_CURSORS, MARKER_COUNT);
    for (int c = 1; c <= MARKER_COUNT; c++) {
        SetCursorAttribute(panel, control, c, CURSOR_ATTR_STYLE, CURSOR_POINT);
        SetCursorAttribute(panel, control, c, CURSOR_ATTR_POINT_STYLE, POINT_SOLID_CIRCLE);
        // Disabled cursors cannot be dragged by the user; they move only through SetGraphCursor.
        // They also stay invisible until a map load colours them.
        SetCursorAttribute(panel, control, c, CURSOR_ATTR_ENABLED, 0);
        SetCursorAttribute(panel, control, c, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    }
}

void InitMapViews()
{
    InitMapView(&gMainMapView, gFloatMapPanel, FLOAT_MAP_GRAPH);
    InitMapView(&gMapSelectView, gMapSelectPanel, MAPSELECT_MAP);
    InitMapView(&gSplitSelectView, gSelectPanel, SELECT_MAP);
    InitMapView(&gSplitManMapView, gSplitManPanel, SPLITMAN_MAP);
    InitMapView(&gPrintMapView, gPrintPanel, PRINTPANEL_MAP);
    InitMapView(&gMapEditorView, gMapEditorPanel, MAP_EDITOR_GRAPH);
    // Five views take the display options' colours. The split manager's view is not among them.
    MapView *forOptions[5] = {&gMainMapView, &gMapSelectView, &gSplitSelectView, &gPrintMapView,
                              &gMapEditorView};
    std::copy(forOptions, forOptions + 5, gMapViewsForOptions);
    gMapColourHook = SetMapBackground;
}

/* ---- loading and drawing ------------------------------------------------------ */

static void EmptyView(MapView *view)
{
    // Hides the markers by making them transparent. It also clears both sample sets and resets the
    // counts. With loaded at 0, UpdateMapMarker returns early on this view.
    if (view->ctrl > 0) {
        DeleteGraphPlot(view->panel, view->ctrl, GRAPH_ALL_PLOTS);
        for (int c = 1; c <= MARKER_COUNT; c++)
            SetCursorAttribute(view->panel, view->ctrl, c, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    }
    for (int s = 0; s < 2; s++)
        view->x[s].clear(), view->y[s].clear(), view->dist[s].clear();
    view->nbPoints = 0;
    view->nbFichier = 0;
    view->loaded = 0;
}

/* Ten points per segment of the file's line, then its last point. */
static void Resample(const MapFileData &m, MapView *view)
{
    // With n file points there are n - 1 segments of 10 points each, plus the last point. For n =
    // 3 that gives 20 + 1 = 21 = 10 x 3 - 9. Point j of segment i lands at index 10i + j.
    const size_t n = m.x.size();
    const size_t count = 10 * n - 9;
    std::vector<float> &x = view->x[0], &y = view->y[0], &d = view->dist[0];
    x.assign(count, 0.0f), y.assign(count, 0.0f), d.assign(count, 0.0f);
    for (size_t i = 0; i + 1 < n; i++)
        for (size_t j = 0; j < 10; j++) {
            // j runs from 0 to 9, so a segment's own end point is never written here. It is
            // written as point 0 of the next segment, or as the final point below.
            const float t = (float)j;
            x[10 * i + j] = m.x[i] + t * (m.x[i + 1] - m.x[i]) / 10.0f;
            y[10 * i + j] = m.y[i] + t * (m.y[i + 1] - m.y[i]) / 10.0f;
            d[10 * i + j] = m.dist[i] + t * (m.dist[i + 1] - m.dist[i]) / 10.0f;
        }
    x[count - 1] = m.x[n - 1], y[count - 1] = m.y[n - 1], d[count - 1] = m.dist[n - 1];
    view->nbPoints = (int)count;
    // Kept so RewriteMapFile can check that nbPoints is still 10 x nbFichier - 9.
    view->nbFichier = (int)n;
}

const double kMapMargin = 0.05;

// xPerY is how many x units one y unit spans on screen. An invalid value counts as 1.
void SetMapAxes(int panel, int control, double xlo, double xhi, double ylo, double yhi, double xPerY)
{
    int w = 0, h = 0;
    GetCtrlAttribute(panel, control, ATTR_WIDTH, &w);
    GetCtrlAttribute(panel, control, ATTR_HEIGHT, &h);
    // Keeps the divisions by width and height away from zero.
    w = std::max(w, 1), h = std::max(h, 1);
    if (!(xPerY > 0.0) || !std::isfinite(xPerY))
        xPerY = 1.0;
    /* y units per pixel: the larger of the two sides' needs, the box using
    ** 1 - 2 x margin of the graph's width or height */
    const double inner = 1.0 - 2.0 * kMapMargin;
    // Example with w 400, h 200, spans 90 by 45, xPerY 1: inner is 0.9, and 90 / 360 = 45 / 180 =
    // 0.25 y units per pixel. The axes become xc ± 50 and yc ± 25.
    double unit = std::max((xhi - xlo) / xPerY / (w * inner), (yhi - ylo) / (h * inner));
    // A zero span, as with a single point, would give a unit of 0; 1 is used instead.
    if (!(unit > 0.0) || !std::isfinite(unit))
        unit = 1.0;
    const double xc = (xlo + xhi) / 2.0, yc = (ylo + yhi) / 2.0;
    const double halfW = unit * xPerY * w / 2.0, halfH = unit * h / 2.0;
    SetAxisScalingMode(panel, control, GRAPH_X_AXIS, GRAPH_MANUAL, xc - halfW, xc + halfW);
    SetAxisScalingMode(panel, control, GRAPH_Y_AXIS, GRAPH_MANUAL, yc - halfH, yc + halfH);
}

void SetSquareAxes(int panel, int control, const float *x, const float *y, int n)
{
    if (n < 1)
        return;
    // The bounding box of the n points. n < 1 leaves the axes as they were.
    float xlo = x[0], xhi = x[0], ylo = y[0], yhi = y[0];
    for (int i = 0; i < n; i++) {
        xlo = std::min(xlo, x[i]), xhi = std::max(xhi, x[i]);
        ylo = std::min(ylo, y[i]), yhi = std::max(yhi, y[i]);
    }
    // Called without an xPerY argument, so the declaration's default applies.
    SetMapAxes(panel, control, xlo, xhi, ylo, yhi);
}

/* Markers of the page views at the start point; pilot B's only with two pilots. */
static void ShowMarkersAtStart(MapView *view)
{
    // Both markers go to the map's first point. With one pilot, pilot B's marker is transparent.
    for (int p = 0; p < MARKER_COUNT; p++) {
        const bool shown = p < gNbPilots;
        SetCursorAttribute(view->panel, view->ctrl, p + 1, CURSOR_ATTR_COLOUR,
                           shown ? gPilotColours[p] : GRAPH_TRANSPARENT);
        SetGraphCursor(view->panel, view->ctrl, p + 1, view->x[0][0], view->y[0][0]);
    }
}

// A null path is read as an empty one. On failure the view is emptied and ReadMapFile's status is
// returned. On success the view is marked loaded even when it has no control to draw on.
int LoadMapFile(const char *path, MapView *view)
{
    if (!view)
        return MAP_FILE_MISSING;
    MapFileData m;
    const int status = ReadMapFile(path ? path : "", &m);
    if (status != MAP_FILE_OK) {
        EmptyView(view);
        return status;
    }
    Resample(m, view);
    if (view->ctrl > 0) {
        SetSquareAxes(view->panel, view->ctrl, view->x[0].data(), view->y[0].data(), view->nbPoints);
        // Clears the previous drawing so that a reload does not stack a second line.
        DeleteGraphPlot(view->panel, view->ctrl, GRAPH_ALL_PLOTS);
        PlotXY(view->panel, view->ctrl, view->x[0].data(), view->y[0].data(), view->nbPoints, PLOT_THIN_LINE,
               POINT_SIMPLE_DOT, LINE_SOLID, gMapTraceColour);
        DrawStartFinishLine(view);
        if (HasMarkers(view))
            ShowMarkersAtStart(view);
    }
    view->loaded = 1;
    return MAP_FILE_OK;
}

// The tick runs from the first point along the normal to the chord from the last point to the
// second one; the coordinates are truncated to integers. atan keeps the angle within (-π/2, π/2],
// so the tick always points toward larger x, or straight up when nx is 0. Example: for a chord
// going straight up (x1 - xe = 0, y1 - ye = 10), nx is 10, ny is 0 and the angle is 0, so the tick
// runs 30 units along +x.
void DrawStartFinishLine(MapView *view)
{
    if (view->ctrl <= 0 || view->nbPoints < 2)
        return;
    const std::vector<float> &x = view->x[0], &y = view->y[0];
    const int e = view->nbPoints - 1;
    const double p0x = std::trunc(x[0]), p0y = std::trunc(y[0]);
    const double nx = std::trunc(y[1]) - std::trunc(y[e]);
    const double ny = -(std::trunc(x[1]) - std::trunc(x[e]));
    const double angle = nx == 0.0 ? 1.5707963267948966 : std::atan(ny / nx);
    const double lx[2] = {p0x, std::trunc(std::cos(angle) * kStartMarkLength + p0x)};
    const double ly[2] = {p0y, std::trunc(std::sin(angle) * kStartMarkLength + p0y)};
    PlotXY(view->panel, view->ctrl, lx, ly, 2, PLOT_FAT_LINE, POINT_SIMPLE_DOT, LINE_SOLID, VAL_BLACK);
}

/* ---- markers ------------------------------------------------------------------- */

/* 200 Hz samples of a lap that have a distance. */
static int LapDistanceCount(const LapRecord *lap)
{
    // Bounded by both the 200 Hz sample count and the distance array, so no index read past either
    // one.
    return lap ? std::min(lap->count[BASE_RATE_INDEX], (int)lap->distance.size()) : 0;
}

float LapLength(const LapRecord *lap)
{
    const int n = LapDistanceCount(lap);
    // The distance at the last counted sample, or 0 for a null lap or one without samples.
    return n >= 1 ? lap->distance[(size_t)n - 1] : 0.0f;
}

/* First map point whose distance, scaled to the lap length L, lies beyond d;
** -1 when none. The map distances never decrease, so a bisection finds it. */
static int MapPointAtLapDistance(const MapView *view, float d, float lapLength)
{
    // The map's distances are stretched to the lap's length. Example: map total 1000, lap 1200, d
    // 600. The first point whose dist v gives 1.2v > 600, meaning v > 500, is found. The predicate
    // holds on a prefix because dist never decreases.
    const std::vector<float> &dist = view->dist[0];
    const float total = dist.back();
    auto it = std::partition_point(dist.begin(), dist.end(),
                                   [&](float v) { return !(d < lapLength * v / total); });
    return it == dist.end() ? -1 : (int)(it - dist.begin());
}

void UpdateMapMarker(PilotSession *pilot)
{
    PageGraphes *page = gCurrentPage;
    MapView *view = page ? page->mapView : nullptr;
    // In GPS mode gpsmap handles every check, including a null view.
    if (gDisplayOptions.mapMode == MAP_MODE_GPS) {
        UpdateGpsMapMarker(pilot, view, page);
        return;
    }
    if (!pilot || !view || view->ctrl <= 0 || !view->loaded || view->nbPoints < 1)
        return;
    // Modes other than track draw no marker here, and a whole session (lap index below 0) has no
    // lap distance to place.
    if (gDisplayOptions.mapMode != MAP_MODE_TRACK || pilot->currentLapIndex < 0 || !pilot->currentLap)
        return;
    const LapRecord *lap = pilot->currentLap;
    // Pilot A uses cursor 1 and pilot B cursor 2.
    const int p = std::clamp(pilot->fileIndex, 0, 1);
    const int n = LapDistanceCount(lap);
    if (n < 1)
        return;
    // The page's 200 Hz cursor index is clamped into the lap. For a lap of 500 samples, an index
    // of 620 reads sample 499.
    const int i200 = std::clamp(page->indexCurseur[p][BASE_RATE_INDEX], 0, n - 1);
    const int i = MapPointAtLapDistance(view, lap->distance[(size_t)i200], LapLength(lap));
    if (i >= 0)
        SetGraphCursor(view->panel, view->ctrl, p + 1, view->x[0][(size_t)i], view->y[0][(size_t)i]);
}

// Makes the floating map's graph the largest square the panel holds, centred. Example: for a 500 x
// 300 panel, the side is 300, left 100 and top 0.
void FitMainMapGraph()
{
    const MapView &v = gMainMapView;
    int width = 0, height = 0;
    // Any nonzero status from GetPanelAttribute leaves the graph as it was.
    if (v.panel <= 0 || v.ctrl <= 0 || GetPanelAttribute(v.panel, ATTR_WIDTH, &width) != 0 ||
        GetPanelAttribute(v.panel, ATTR_HEIGHT, &height) != 0)
        return;
    const int side = std::max(1, std::min(width, height));
    SetCtrlAttribute(v.panel, v.ctrl, ATTR_LEFT, (width - side) / 2);
    SetCtrlAttribute(v.panel, v.ctrl, ATTR_TOP, (height - side) / 2);
    SetCtrlAttribute(v.panel, v.ctrl, ATTR_WIDTH, side);
    SetCtrlAttribute(v.panel, v.ctrl, ATTR_HEIGHT, side);
}

/* ---- clicks ------------------------------------------------------------------- */

float NearestMapPoint(MapView *view, int mx, int my)
{
    // Turns the click's pixel into map units, then finds the nearest point inside the reach box.
    // It moves cursor 1 there and returns that point's distance along the map, or -1 when there is
    // none.
    if (!view || view->ctrl <= 0 || view->nbPoints < 1)
        return -1.0f;
    double gx = 0, gy = 0;
    if (GraphControlPixelToData(view->panel, view->ctrl, mx, my, &gx, &gy) != GRAPH_OK)
        return -1.0f;
    const std::vector<float> &x = view->x[0], &y = view->y[0];
    int best = -1;
    double bestDistance = 0.0;
    for (int i = 0; i < view->nbPoints; i++) {
        // The box test skips the hypot for far points; a point exactly 100 away on one axis is out
        // of reach.
        if (std::fabs(x[(size_t)i] - gx) >= kClickReach || std::fabs(y[(size_t)i] - gy) >= kClickReach)
            continue;
        const double d = std::hypot(x[(size_t)i] - gx, y[(size_t)i] - gy);
        if (best < 0 || d < bestDistance)
            best = i, bestDistance = d;
    }
    if (best < 0)
        return -1.0f;
    SetGraphCursor(view->panel, view->ctrl, 1, x[(size_t)best], y[(size_t)best]);
    return view->dist[0][(size_t)best];
}

// Turns a distance along the map into pilot A's lap position: pos = lap length x d / map total. It
// then moves the page's cursor, zoom, cursor indexes, every graph's cursors and the readouts
// there, in that order.
void MoveCursorToMapDistance(float d)
{
    PageGraphes *page = gCurrentPage;
    MapView *view = page ? page->mapView : nullptr;
    const PilotSession *a = gPilots[0];
    if (!view || view->nbPoints < 1 || gNbPilots < 1 || !a || !a->currentLap)
        return;
    const LapRecord *lap = a->currentLap;
    const int n = LapDistanceCount(lap);
    const float total = view->dist[0].back();
    if (n < 1 || !(total > 0.0f))
        return;
    float pos = LapLength(lap) * d / total;
    // On a time axis the lap distance becomes the 200 Hz sample index at that distance, then
    // seconds. Index 1000 gives 5.0 s.
    if (page->tempsDistance == 0) {
        const int i = AbscisseVersIndex(pos, 1, 200, n, lap->distance.data());
        pos = (float)(1.0 * i / 200.0);
    }
    page->curseur = pos;
    CenterZoomOn(page, pos);
    MajIndexCurseurs(pos, page);
    for (Graphe &g : page->graphes)
        PlaceCurseursGraphe(&g, pos, 5, 0.0f);
    UpdateCursorReadouts(pos, page);
}

// Callback of the map graphs. Releasing a left-button drag in track mode moves the page's cursor
// to the nearest map point. A right double-click on the floating map opens the beacon popup. It
// always returns 0.
int MapPosition(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    PageGraphes *page = gCurrentPage;
    if (!page || !page->mapView)
        return 0;
    /* Only the map that follows the current page's cursor takes clicks (the
    ** floating map is not it while the split manager is open). */
    if (page->mapView->panel != panel || page->mapView->ctrl != control)
        return 0;
    if (event == EVENT_DRAG && gDisplayOptions.mapMode != MAP_MODE_GPS) {
        /* The position where the left button is released counts. */
        GraphDragInfo drag;
        if (GetGraphLastDrag(panel, control, &drag) != GRAPH_OK || drag.button != 0)
            return 0;
        const float d = NearestMapPoint(page->mapView, drag.releasePixelX, drag.releasePixelY);
        if (d >= 0.0f)
            MoveCursorToMapDistance(d);
    } else if (event == EVENT_RIGHT_DOUBLE_CLICK && page->mapView == &gMainMapView) {
        ShowBeaconPosition(&gMainMapView);
    }
    return 0;
}

/* ---- beacon position ---------------------------------------------------------- */

void ShowBeaconPosition(MapView *view)
{
    // Only for a loaded track map, and only when the popup panel exists.
    if (gDisplayOptions.mapMode != MAP_MODE_TRACK || !view->loaded || view->nbPoints < 1 || gBeaconPosPanel <= 0)
        return;
    const int panel = gBeaconPosPanel, map = BEACONPOS_MAP;
    DeleteGraphPlot(panel, map, GRAPH_ALL_PLOTS);
    SetGraphAttribute(panel, map, GRAPH_ATTR_MARGIN, 0);
    SetGraphAttribute(panel, map, GRAPH_ATTR_X_LABELS_VISIBLE, 0);
    SetGraphAttribute(panel, map, GRAPH_ATTR_Y_LABELS_VISIBLE, 0);
    SetGraphAttribute(panel, map, GRAPH_ATTR_NUM_CURSORS, 1);
    SetCursorAttribute(panel, map, BEACON_CURSOR, CURSOR_ATTR_ENABLED, 1);
    // Snapping keeps the cursor on a map point, so MoveMapStart finds a point within its reach
    // when the popup is applied.
    SetCursorAttribute(panel, map, BEACON_CURSOR, CURSOR_ATTR_SNAP, SNAP_NEAREST_POINT);
    SetCursorAttribute(panel, map, BEACON_CURSOR, CURSOR_ATTR_COLOUR, gDisplayOptions.cursorColour);
    SetSquareAxes(panel, map, view->x[0].data(), view->y[0].data(), view->nbPoints);
    PlotXY(panel, map, view->x[0].data(), view->y[0].data(), view->nbPoints, PLOT_THIN_LINE, POINT_SIMPLE_DOT,
           LINE_SOLID, gMapTraceColour);
    // The cursor starts on the current start point.
    SetGraphCursor(panel, map, BEACON_CURSOR, view->x[0][0], view->y[0][0]);
    InstallPopup(panel);
}

// Rotates the closed line so the point found near (x, y) becomes its start. Example: with n = 5
// and P4 a copy of P0, k = 2 gives P2 P3 P0 P1 P2. The count stays n, which keeps RewriteMapFile's
// 10 x nbFichier - 9 check true. It returns -1, changing nothing, when no point is in reach.
int MoveMapStart(MapView *view, float x, float y)
{
    const int n = view->nbPoints;
    std::vector<float> &px = view->x[0], &py = view->y[0], &d = view->dist[0];
    int k = -1;
    for (int i = 0; i < n && k < 0; i++)
        if (std::fabs(x - px[(size_t)i]) < kBeaconReach && std::fabs(y - py[(size_t)i]) < kBeaconReach)
            k = i;
    if (k < 0)
        return -1;
    /* P(k) .. P(n - 2), P(0) .. P(k - 1), then P(k) closes the loop (the
    ** old closing point, a copy of P(0), is dropped). */
    std::vector<float> nx, ny;
    nx.reserve((size_t)n), ny.reserve((size_t)n);
    for (int i = k; i <= n - 2; i++)
        nx.push_back(px[(size_t)i]), ny.push_back(py[(size_t)i]);
    for (int i = 0; i < k; i++)
        nx.push_back(px[(size_t)i]), ny.push_back(py[(size_t)i]);
    nx.push_back(px[(size_t)k]), ny.push_back(py[(size_t)k]);
    px.swap(nx), py.swap(ny);
    // The distances are rebuilt from 0 at the new start, one point-to-point step at a time.
    d.assign((size_t)n, 0.0f);
    for (int i = 1; i < n; i++)
        d[(size_t)i] = d[(size_t)i - 1] + (float)PointDistance(px[(size_t)i], py[(size_t)i], px[(size_t)i - 1],
                                                             py[(size_t)i - 1]);
    return 0;
}

/* The map window with no map says how to get one, in lines that stay
** whole: the window is never made smaller than they need. */
static const double kGuidanceLeft = 0.03;   /* the lines' left edge, a share of the graph's width */
// Places the lines top to bottom at heights 1 - (k + 1) / (n + 1). For 5 lines that runs from 5/6
// down to 1/6.
static void ShowHowToGetAMap(MapView *view)
{
    if (view->ctrl <= 0)
        return;
    const char *lines[] = {
        LangText("No map to show for this track.", "Aucun tracé pour ce circuit."),
        LangText("To make one:", "Pour en faire un :"),
        LangText("Map > Create Map;", "Tracé > Créer un tracé ;"),
        LangText("to choose it:", "pour le choisir :"),
        LangText("Map > Select Map.", "Tracé > Choisir un tracé."),
    };
    const int n = (int)(sizeof lines / sizeof lines[0]);
    // Axes from 0 to 1 make the text positions shares of the graph.
    SetAxisScalingMode(view->panel, view->ctrl, GRAPH_X_AXIS, GRAPH_MANUAL, 0.0, 1.0);
    SetAxisScalingMode(view->panel, view->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, 0.0, 1.0);
    int side = 0;   /* the smallest graph that holds every line whole and apart */
    for (int k = 0; k < n; k++) {   /* short lines: the window may be as narrow as the channel tables */
        PlotText(view->panel, view->ctrl, kGuidanceLeft, 1.0 - (k + 1.0) / (n + 1.0), lines[k], "", 8, gMapTraceColour,
                 GRAPH_TRANSPARENT);
        int height = 0, width = 0;
        GraphTextPlotSize(lines[k], "", 8, &height, &width);
        // Each line must fit right of the left edge: a width of 150 needs ceil(150 / 0.97) = 155.
        // n + 1 line heights keep the lines spaced at least one text height apart.
        side = std::max({side, (int)std::ceil(width / (1.0 - kGuidanceLeft)), (n + 1) * height});
    }
    // The panel can no longer shrink below the square the text needs. FitMainMapGraph then fits
    // the graph into the panel.
    SetPanelMinimumSize(view->panel, side, side);
    FitMainMapGraph();
}

// Draws the view for the current map mode and sets the floating map's title. It then puts the
// current page's markers back on its cursor, replacing the start-point placing done by
// LoadMapFile. It always returns 0.
int DrawMapView(MapView *view)
{
    if (!view)
        return 0;
    if (gDisplayOptions.mapMode == MAP_MODE_TRACK) {
        // A view other than the floating map stays empty when the file does not load.
        if (LoadMapFile(gCurrentMapPath, view) != MAP_FILE_OK && view == &gMainMapView)
            ShowHowToGetAMap(view);
        /* Sectors replace the line only when the set has splits: a set
        ** without one keeps the track in the colour of the options. */
        if (gSplitSet && !gSplitSet->splits.empty())
            DrawSplitsOnMap(view, gSplitSet.get(), 0);
    } else if (gDisplayOptions.mapMode == MAP_MODE_GPS) {
        DrawGpsTraceMap(view);
    }
    if (view == &gMainMapView && view->panel > 0)
        SetPanelAttribute(view->panel, ATTR_TITLE, std::string(gTrackName));   /* even when no map is shown */
    /* The page's markers go back to the cursor, not to the map's start. */
    PageGraphes *page = gCurrentPage;
    // Only the view that the current page follows has markers moved to the cursor.
    if (page && page->mapView == view)
        for (int p = 0; p < gNbPilots && p < MARKER_COUNT; p++)
            UpdateMapMarker(gPilots[p]);
    return 0;
}

// Writes back only a loaded map resampled from at least MAP_MIN_FILE_POINTS file points, and only
// when a map path is set. It passes the file point count and 10, the resampling factor.
int RewriteMapFile(MapView *view)
{
    if (!view->loaded || view->nbFichier < MAP_MIN_FILE_POINTS || view->nbPoints != 10 * view->nbFichier - 9 ||
        !gCurrentMapPath[0])
        return -1;
    return WriteMapPoints(gCurrentMapPath, view->x[0].data(), view->y[0].data(), view->dist[0].data(),
                          view->nbFichier, 10);
}

/* A text with its "%s" replaced by the current map file's real path. */
static std::string WithMapPath(const char *text)
{
    // Only the first "%s" is replaced.
    std::string out = text;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, HostPath(gCurrentMapPath));
    return out;
}

// On commit, the map's start moves to the beacon cursor and the file is rewritten. The split set
// is reloaded and both track-map views are redrawn from the file, so after a failed write they
// show the old start again. The split table is refreshed, any error is shown, and the popup is
// closed.
int ApplyMapSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    double x = 0, y = 0;
    GetGraphCursor(panel, BEACONPOS_MAP, BEACON_CURSOR, &x, &y);
    /* A cursor off the line moves nothing; a failed write leaves the file
    ** as it was, and the views drawn again from it show the old start. */
    const bool failed = MoveMapStart(&gMainMapView, (float)x, (float)y) == 0 && RewriteMapFile(&gMainMapView) != 0;
    LoadTrackSplitSet();
    DrawMapView(&gMainMapView);
    DrawMapView(&gSplitManMapView);
    RefreshSplitTable(gSplitSet.get());
    if (failed)
        MessagePopup(MessageText(0),   /* "Error" */
                     WithMapPath(LangText("The map file %s could not be written; the start line stays where it was.",
                                          "Le fichier de tracé %s n'a pas pu être écrit ; la ligne de départ reste où elle était.")));
    RemovePopup(0);
    return 0;
}

int CancelMapSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // Closes the popup on commit. The map, its file and the splits are left unchanged.
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}
