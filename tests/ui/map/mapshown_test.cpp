// What the floating map shows, read from its drawn image and its axes: the
// track map or both pilots' GPS paths at one scale on both axes, centred
// with a margin, in the options' colour, the pilots' markers above them at
// the cursor; and the window's title naming the track of the sessions shown.
#include <cmath>

#include "platform/ui/graph.h"
#include "session/selectiondestests.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "tests/ui/map/mapfixture.h"
#include "views/mapviews.h"
#include "views/readouts.h"

namespace {

struct Pixels {
    GraphImage img;
    int At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= img.width || y >= img.height)
            return -1;
        return (int)(img.pixels[(size_t)(y * img.width + x)] & 0xFFFFFF);
    }
    /* Pixels of exactly that colour farther than `reach` from (cx, cy). */
    int CountAway(int rgb, double cx, double cy, double reach) const
    {
        int n = 0;
        for (int y = 0; y < img.height; y++)
            for (int x = 0; x < img.width; x++)
                if (At(x, y) == rgb && std::hypot(x + 0.5 - cx, y + 0.5 - cy) > reach)
                    n++;
        return n;
    }
};

/* Control pixels of a map graph's cursor c. */
static void CursorPixel(const MapView &v, int c, double *px, double *py)
{
    double x = 0, y = 0;
    GetGraphCursor(v.panel, v.ctrl, c, &x, &y);
    GraphDataToPlotPixel(v.panel, v.ctrl, x, y, px, py);
}

/* Every point of the arrays lies inside the margin of the map graph, the
** box of the points is centred, and a length spans as many pixels across
** as up (xPerY x units to one y unit). */
static void ExpectEqualScaleCentredWithAMargin(const MapView &v, const float *x, const float *y, size_t n,
                                               double xPerY)
{
    int w = 0, h = 0;
    GetCtrlAttribute(v.panel, v.ctrl, ATTR_WIDTH, &w);
    GetCtrlAttribute(v.panel, v.ctrl, ATTR_HEIGHT, &h);
    GraphScaling mode;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    GetAxisScalingMode(v.panel, v.ctrl, GRAPH_X_AXIS, &mode, &x0, &x1);
    GetAxisScalingMode(v.panel, v.ctrl, GRAPH_Y_AXIS, &mode, &y0, &y1);
    EXPECT_NEAR((x1 - x0) / xPerY / w, (y1 - y0) / h, 1e-6 * (y1 - y0) / h) << "one scale on both axes";
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (size_t i = 0; i < n; i++) {
        double px = 0, py = 0;
        GraphDataToPlotPixel(v.panel, v.ctrl, x[i], y[i], &px, &py);
        left = std::min(left, px), right = std::max(right, px);
        top = std::min(top, py), bottom = std::max(bottom, py);
    }
    const double mx = 0.04 * w, my = 0.04 * h;
    EXPECT_GE(left, mx);
    EXPECT_LE(right, w - mx);
    EXPECT_GE(top, my);
    EXPECT_LE(bottom, h - my);
    EXPECT_NEAR(left, w - right, 2.0) << "centred across";
    EXPECT_NEAR(top, h - bottom, 2.0) << "centred up and down";
}

/* The track map in the trace colour of the options, thin, with both markers
** above it; an equal scale, centred with a margin; after Options > Map >
** OK the markers stay at the cursor. */
TEST_F(MapTest, TrackMapTakesTheOptionsColourAndKeepsItsShapeAndMarkers)
{
    SetGraphAttribute(gMainMapView.panel, gMainMapView.ctrl, GRAPH_ATTR_PLOT_BGCOLOUR, VAL_WHITE);
    gMapTraceColour = VAL_BLACK;
    OpenWithTrackMap(2);
    SetCtrlAttribute(gMainMapView.panel, gMainMapView.ctrl, ATTR_WIDTH, 300);
    SetCtrlAttribute(gMainMapView.panel, gMainMapView.ctrl, ATTR_HEIGHT, 300);
    OptionsMap(0, 0, nullptr, 0);   /* Options > Map > OK: draws the map again */
    ASSERT_EQ(SimulateClick(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "OK")), 0);
    const MapView &v = gMainMapView;
    gCurrentPage = page;
    ShowLap(1, 0);   /* pilot B on another lap: the markers part */
    for (auto &pg : gInterface.onglets)
        ASSERT_EQ(InitAbscissePage(pg.get()), 1);
    double mark[2][2];
    for (float x = 40.0f; x < 80.0f; x += 2.0f) {   /* a place where the markers do not touch */
        page->curseur = x;
        MajIndexCurseurs(x, page);
        UpdateCursorReadouts(x, page);
        for (int p = 0; p < 2; p++)
            CursorPixel(v, p + 1, &mark[p][0], &mark[p][1]);
        if (std::hypot(mark[0][0] - mark[1][0], mark[0][1] - mark[1][1]) > 14)
            break;
    }

    OptionsMap(0, 0, nullptr, 0);
    ASSERT_EQ(SimulateClick(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "OK")), 0);
    for (int p = 0; p < 2; p++) {
        double px = 0, py = 0;
        CursorPixel(v, p + 1, &px, &py);
        EXPECT_NEAR(px, mark[p][0], 0.01) << "marker " << p << " stays at the cursor";
        EXPECT_NEAR(py, mark[p][1], 0.01) << "marker " << p << " stays at the cursor";
    }
    ExpectEqualScaleCentredWithAMargin(v, v.x[0].data(), v.y[0].data(), (size_t)v.nbPoints, 1.0);

    Pixels img;
    ASSERT_EQ(RenderGraphImage(v.panel, v.ctrl, &img.img), GRAPH_OK);
    EXPECT_GT(img.CountAway(VAL_BLACK, -100, -100, 0), 300) << "the track in black";
    for (int p = 0; p < 2; p++) {
        const int colour = gPilotColours[p];
        EXPECT_EQ(img.At((int)mark[p][0], (int)mark[p][1]), colour) << "marker " << p << " above the track";
        /* nothing else in that colour: the track is not drawn in it */
        EXPECT_EQ(img.CountAway(colour, mark[p][0], mark[p][1], 6.0), 0) << "colour " << std::hex << colour;
    }
}

/* GPS traces: both pilots' paths visible (pilot A's not covered by B's),
** one scale in metres on both axes, centred with a margin; the markers in
** the pilots' colours above the paths, at the cursor after Options > Map. */
TEST_F(MapTest, GpsTracesKeepTheirShapeAndBothPathsAndMarkersShow)
{
    SetGraphAttribute(gMainMapView.panel, gMainMapView.ctrl, GRAPH_ATTR_PLOT_BGCOLOUR, VAL_WHITE);
    Load(2);
    gCurrentPage = page;
    gMapShown = 1;
    gDisplayOptions.mapMode = 1;
    SetCtrlAttribute(gMainMapView.panel, gMainMapView.ctrl, ATTR_WIDTH, 400);
    SetCtrlAttribute(gMainMapView.panel, gMainMapView.ctrl, ATTR_HEIGHT, 300);
    DrawMapView(&gMainMapView);
    const MapView &v = gMainMapView;
    ShowLap(1, 0);   /* pilot B on another lap: the markers part */
    for (auto &pg : gInterface.onglets)
        ASSERT_EQ(InitAbscissePage(pg.get()), 1);
    DrawMapView(&gMainMapView);
    for (float x = 40.0f; x < 80.0f; x += 2.0f) {   /* a place where the markers do not touch */
        page->curseur = x;
        MajIndexCurseurs(x, page);
        UpdateCursorReadouts(x, page);
        double a[2], b[2];
        CursorPixel(v, 1, &a[0], &a[1]);
        CursorPixel(v, 2, &b[0], &b[1]);
        if (std::hypot(a[0] - b[0], a[1] - b[1]) > 14)
            break;
    }
    OptionsMap(0, 0, nullptr, 0);
    ASSERT_EQ(SimulateClick(gMapPropPanel, GetCtrlByConstant(gMapPropPanel, "OK")), 0);
    const Graphe &g = *v.graphe;
    ASSERT_EQ(g.nbcourbes, 2);
    const Courbe &a = *g.courbes[0];
    const double latitude = (ArrayMin(a.y.data(), a.n) + ArrayMax(a.y.data(), a.n)) / 2 * M_PI / 180;
    ExpectEqualScaleCentredWithAMargin(v, a.x.data(), a.y.data(), (size_t)a.n, 1.0 / std::cos(latitude));

    Pixels img;
    ASSERT_EQ(RenderGraphImage(v.panel, v.ctrl, &img.img), GRAPH_OK);
    double mark[2][2];
    for (int p = 0; p < 2; p++) {
        CursorPixel(v, p + 1, &mark[p][0], &mark[p][1]);
        const int i = page->indexCurseur[p][gPilots[p]->latChannel->rateIndex];
        double px = 0, py = 0;
        GraphDataToPlotPixel(v.panel, v.ctrl, g.courbes[p]->x[(size_t)i], g.courbes[p]->y[(size_t)i], &px, &py);
        EXPECT_NEAR(mark[p][0], px, 0.01) << "marker " << p << " at the cursor";
        EXPECT_EQ(img.At((int)mark[p][0], (int)mark[p][1]), gPilotColours[p]) << "marker " << p;
    }
    const int red = img.CountAway(gPilotColours[0], mark[0][0], mark[0][1], 6.0);
    const int blue = img.CountAway(gPilotColours[1], mark[1][0], mark[1][1], 6.0);
    EXPECT_GT(blue, 100);
    EXPECT_GT(red, blue) << "pilot A's path shows around pilot B's";
}

/* The floating map's title names the track of the sessions shown, whether
** that track has a map or not. */
TEST_F(MapTest, MapTitleFollowsTheTrackOfTheOpenedSessions)
{
    OpenWithTrackMap(1);
    std::string title;
    GetPanelAttribute(gFloatMapPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "TEST");
    int plots = 0;
    GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plots);
    const int mapPlots = plots;
    // A preview in Select Map leaves that dialog its own title.
    std::string selectTitle, after;
    GetPanelAttribute(gMapSelectView.panel, ATTR_TITLE, &selectTitle);
    ASSERT_EQ(LoadMapFile(gCurrentMapPath, &gMapSelectView), MAP_FILE_OK);
    GetPanelAttribute(gMapSelectView.panel, ATTR_TITLE, &after);
    EXPECT_EQ(after, selectTitle);

    snprintf(gTrackName, sizeof gTrackName, "%s", "OTHER");   /* no map for it */
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    GetPanelAttribute(gFloatMapPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "OTHER");
    // With no map, the window says in five short lines how to get one.
    GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plots);
    EXPECT_EQ(plots, 5);
    EXPECT_NE(plots, mapPlots);
}

}  // namespace
