// Track maps on the started program with generated sessions: extraction
// and map files, the floating map with its markers and clicks, the beacon
// move, the editor, the selection and TRACK.INI, split sets on the map.
#include <cmath>
#include <sstream>
#include <sys/stat.h>

#include "platform/inifile.h"
#include "platform/text.h"
#include "session/selectiondestests.h"
#include "shell/InitialisationDesTables.h"
#include "shell/mapeditor.h"
#include "shell/options.h"
#include "shell/splitmanager.h"
#include "tests/ui/map/mapfixture.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "track/trackini.h"
#include "uir/mapeditor.h"
#include "uir/mapsetup.h"
#include "views/mapviews.h"
#include "views/readouts.h"
#include "views/splitdrawing.h"

namespace {

/* ---- extraction and map files ------------------------------------------------ */

TEST_F(MapTest, ExtractedLapIsWrittenAsAClosedMeasuredCentredMapFile)
{
    Load(1);
    const ChannelRecord *lon = FindChannelByName(gPilots[0], "LONG");
    ASSERT_NE(lon, nullptr);
    // Extracts lap index 1 with the last argument at 1, which closes the line on its start. The
    // return value is the number of extracted samples, compared next with the lap's sample count
    // at the GPS longitude rate.
    const int n = ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1);
    ASSERT_EQ(n, gPilots[0]->laps[1].count[lon->rateIndex]);
    // WriteMapFile returns 0 on success and writes the extraction just made, so it must follow
    // ExtractMapFromGps.
    ASSERT_EQ(WriteMapFile(kMapPath), 0);

    std::istringstream in(ReadWholeFile(Host(kMapPath)));
    std::string line;
    std::getline(in, line);
    // The header holds the point count, one more than the extracted samples, because the file
    // repeats the first point at the end to close the loop, as the x and y checks below show.
    EXPECT_EQ(line, std::to_string(n + 1));
    std::vector<double> x, y, d;
    while (std::getline(in, line)) {
        double a, b, c;
        char tail[4];
        // The %1s conversion only succeeds if a non-blank character follows the third number. A
        // result of exactly 3 therefore proves each line is three semicolon-separated numbers with
        // nothing after them.
        ASSERT_EQ(sscanf(line.c_str(), "%lf;%lf;%lf%1s", &a, &b, &c, tail), 3) << line;
        // Only the last field, the distance, is measured here: everything after the final '.' must
        // be eight digits.
        ASSERT_EQ(line.substr(line.rfind('.') + 1).size(), 8u) << "8 decimals: " << line;
        x.push_back(a), y.push_back(b), d.push_back(c);
    }
    ASSERT_EQ((int)x.size(), n + 1);
    // The first point starts the distance count at zero, and the following loop requires the
    // cumulative distance never to decrease.
    EXPECT_EQ(d[0], 0.0);
    EXPECT_DOUBLE_EQ(x[0], x.back());
    EXPECT_DOUBLE_EQ(y[0], y.back());
    for (size_t i = 1; i < d.size(); i++)
        ASSERT_GE(d[i], d[i - 1]);
    // A real lap of a few kilometres, about one map unit per metre.
    const float lap = LapLength(&gPilots[0]->laps[1]);
    // The bounds allow a factor of two either way, so for a 3000 m lap the map's total distance
    // must fall between 1500 and 6000 units.
    EXPECT_GT(d.back(), 0.5 * lap);
    EXPECT_LT(d.back(), 2.0 * lap);
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); i++)
        mx += x[i], my += y[i];
    // The mean of all coordinates, the repeated closing point included, must lie within half a
    // unit of the origin: the written map is centred on zero.
    EXPECT_NEAR(mx / x.size(), 0.0, 0.5);
    EXPECT_NEAR(my / y.size(), 0.0, 0.5);

    MapFileData back;
    // Reading the written file back must succeed and yield the same n + 1 points, so writer and
    // reader agree on the format.
    ASSERT_EQ(ReadMapFile(kMapPath, &back), MAP_FILE_OK);
    EXPECT_EQ((int)back.x.size(), n + 1);
}

TEST_F(MapTest, MissingFixesTakeTheNextFixAndTheEndClosesOnTheStartOnlyWhenAsked)
{
    Load(1);
    const ChannelRecord *lon = FindChannelByName(gPilots[0], "LONG");
    // g is the GPS rate index; lap.start[g] and lap.count[g] give the lap's first sample and its
    // length at that rate.
    const int g = lon->rateIndex;
    const LapRecord lap = gPilots[0]->laps[1];
    const int n = lap.count[g];
    // The same session again, without a fix for the first and the last 3 samples of the lap.
    ZuvGenOptions o;
    o.durationSec = 300.0;
    o.seed = 7;
    // Offsets 0 to 2 and n - 3 to n - 1 from the lap's first GPS sample are marked invalid in both
    // LAT and LONG, so those six samples carry no position.
    for (uint32_t k : {0u, 1u, 2u, (uint32_t)n - 3, (uint32_t)n - 2, (uint32_t)n - 1})
        for (const char *id : {"LAT", "LONG"})
            o.invalid.push_back({id, (uint32_t)lap.start[g] + k});
    const std::string path = "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\nofix.zuv";
    // The generated file goes into the same session folder under its own name, leaving the
    // fixture's session file as it was.
    ASSERT_TRUE(ZuvGenWrite(o, HostPath(path)));

    // With closing on, the count is still the lap's full n samples: points without a position are
    // filled, not dropped.
    ASSERT_EQ(ExtractMapFromGps(path, 1, 0.0f, 1), n);
    // Copied because the second extraction below overwrites gExtractedMap.
    const ExtractedMap m = gExtractedMap;
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(m.x[(size_t)k], m.x[3]) << k;   // the line starts at the first fix
        EXPECT_EQ(m.y[(size_t)k], m.y[3]) << k;
        EXPECT_EQ(m.x[(size_t)n - 1 - k], m.x[0]) << k;   // and closes on the start
        EXPECT_EQ(m.y[(size_t)n - 1 - k], m.y[0]) << k;
    }
    // Index n is the closing point; its cumulative distance must be positive even though the first
    // and last three points repeat others.
    EXPECT_GT(m.dist[(size_t)n], 0.0f);
    // Without the close flag the last points have no fix to take: they stay
    // apart from the start.
    ASSERT_EQ(ExtractMapFromGps(path, 1, 0.0f, 0), n);
    EXPECT_NE(gExtractedMap.x[(size_t)n - 1], gExtractedMap.x[0]);
}

TEST_F(MapTest, ShortReadsOfATruncatedSessionGiveZeroSamplesNotGarbage)
{
    Load(1);
    const std::string host = HostPath(gPilotFilePath[0]);
    // The session file is cut to its first third, so reads of later samples run past the end of
    // the data.
    std::string bytes = ReadWholeFile(host);
    ASSERT_TRUE(WriteWholeFile(host, bytes.substr(0, bytes.size() / 3)));
    const ChannelRecord *lon = FindChannelByName(gPilots[0], "LONG");
    // The last lap is read from the cut file; its count must still match the lap table, with the
    // missing samples read as zero.
    const int n = ExtractMapFromGps(gPilotFilePath[0], gPilots[0]->nbLaps - 1, 0.0f, 1);
    EXPECT_EQ(n, gPilots[0]->laps[(size_t)gPilots[0]->nbLaps - 1].count[lon->rateIndex]);
    // Every coordinate must be finite: zero samples must not turn into NaN or infinity on the way
    // to map units.
    for (float v : gExtractedMap.x)
        ASSERT_TRUE(std::isfinite(v));
    // A lap index that is not one of pilot A's laps is refused.
    EXPECT_EQ(ExtractMapFromGps(gPilotFilePath[0], gPilots[0]->nbLaps, 0.0f, 1), -1);
    // A refused extraction also sets the global count to -1, so code reading gExtractedMap
    // afterwards sees no map.
    EXPECT_EQ(gExtractedMap.count, -1);
}

/* ---- loading a map into a view ---------------------------------------------------- */

TEST_F(MapTest, MapFilesAreResampledTenTimesAndBadOnesEmptyTheView)
{
    MapView &v = gMainMapView;
    const std::string host = Host(kMapPath);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    // An ellipse map of 31 points, 2000 units wide and 1000 high, as the width check below relies
    // on.
    ASSERT_TRUE(WriteWholeFile(host, EllipseMapText(31, 2000, 1000)));
    ASSERT_EQ(LoadMapFile(kMapPath, &v), MAP_FILE_OK);
    EXPECT_EQ(v.nbFichier, 31);
    // Resampling puts ten points on each of the 30 file segments, plus the final one: 30 * 10 + 1
    // = 301.
    EXPECT_EQ(v.nbPoints, 301);
    EXPECT_EQ(v.loaded, 1);
    // Resampling is linear: point 5 lies halfway between file points 0 and 1, which sit at view
    // indices 0 and 10.
    EXPECT_FLOAT_EQ(v.x[0][5], (v.x[0][0] + v.x[0][10]) / 2);   // half-way along the first segment
    // Index 300 is the closing file point, equal to the first.
    EXPECT_EQ(v.x[0][300], v.x[0][0]);
    EXPECT_EQ(Plots(v), 2);   // the line and the start/finish mark
    // One scale on both axes: the map twice as wide as high stays twice as
    // wide as high, centred, its width filling all but the margins.
    GraphScaling mode;
    double x0, x1, y0, y1;
    int w = 0, h = 0;
    GetCtrlAttribute(v.panel, v.ctrl, ATTR_WIDTH, &w);
    GetCtrlAttribute(v.panel, v.ctrl, ATTR_HEIGHT, &h);
    GetAxisScalingMode(v.panel, v.ctrl, GRAPH_X_AXIS, &mode, &x0, &x1);
    GetAxisScalingMode(v.panel, v.ctrl, GRAPH_Y_AXIS, &mode, &y0, &y1);
    // Equal map units per pixel on both axes keep the ellipse's shape undistorted.
    EXPECT_NEAR((x1 - x0) / w, (y1 - y0) / h, 1e-9);
    EXPECT_NEAR(x0, -x1, 1e-6);
    EXPECT_NEAR(y0, -y1, 1e-6);
    // When the control is at most twice as wide as high, the 2:1 map is limited by its width, so
    // its 2000 units fill the x range less both margins. With a margin of 0.05 the x range would
    // be 2000 / 0.9, about 2222 units.
    if (w <= 2 * h) {
        EXPECT_NEAR(2000.0 / (x1 - x0), 1.0 - 2.0 * kMapMargin, 1e-9);
    }

    struct Case {
        const char *what;
        std::string text;
        int status;
    };
    // Each case is a file that LoadMapFile must refuse with the given status.
    const Case cases[] = {
        {"30 points", EllipseMapText(30, 2000, 1000), MAP_FILE_TOO_SHORT},
        {"a count above the lines present", "100\n" + EllipseMapText(30, 2000, 1000).substr(3), MAP_FILE_TOO_SHORT},
        {"zero length", [] { std::string s = "31\n"; for (int i = 0; i < 31; i++) s += "1;2;0\n"; return s; }(),
         MAP_FILE_ZERO_LENGTH},
        {"not numbers", "31\nabc\n", MAP_FILE_TOO_SHORT},
        {"nan distances", [] { std::string s = "31\n"; for (int i = 0; i < 31; i++) s += "1;2;nan\n"; return s; }(),
         MAP_FILE_TOO_SHORT},
        {"empty", "", MAP_FILE_TOO_SHORT},
        {"distances that go back", [] {
             std::string s = "31\n";
             // Distance is 10 * i except at i = 15, where it drops to 1 after 140 at i = 14.
             for (int i = 0; i < 31; i++)
                 s += CFormat("%d;%d;%d\n", i % 7, i % 5, i == 15 ? 1 : 10 * i);
             return s;
         }(), MAP_FILE_BAD_LINE},
        {"points too far apart for a float", [] {
             std::string s = "31\n";
             // x alternates between -3e38 and 3e38, a span of 6e38 that exceeds the largest float,
             // about 3.4e38.
             for (int i = 0; i < 31; i++)
                 s += CFormat("%s;0;%d\n", i % 2 ? "3e38" : "-3e38", 10 * i);
             return s;
         }(), MAP_FILE_BAD_LINE},
    };
    for (const Case &c : cases) {
        // A good map is loaded before each bad one, so the checks prove that a refused file also
        // clears a view that held a map.
        ASSERT_TRUE(WriteWholeFile(host, EllipseMapText(31, 2000, 1000)));
        ASSERT_EQ(LoadMapFile(kMapPath, &v), MAP_FILE_OK);
        ASSERT_TRUE(WriteWholeFile(host, c.text));
        EXPECT_EQ(LoadMapFile(kMapPath, &v), c.status) << c.what;
        EXPECT_EQ(v.loaded, 0) << c.what;
        EXPECT_EQ(v.nbPoints, 0) << c.what;
        EXPECT_EQ(Plots(v), 0) << c.what;
    }
    // A count far above what is present takes the lines that are there.
    ASSERT_TRUE(WriteWholeFile(host, "999999999\n" + EllipseMapText(40, 200, 100).substr(3)));
    EXPECT_EQ(LoadMapFile(kMapPath, &v), MAP_FILE_OK);
    EXPECT_EQ(v.nbFichier, 40);
    // Missing files and folders are no map.
    EXPECT_EQ(LoadMapFile("C:\\ZUV DATA\\MAP\\none.map", &v), MAP_FILE_MISSING);
    // A folder path and an empty path get the same status as a missing file.
    EXPECT_EQ(LoadMapFile("C:\\ZUV DATA\\MAP", &v), MAP_FILE_MISSING);
    EXPECT_EQ(LoadMapFile("", &v), MAP_FILE_MISSING);
    EXPECT_EQ(v.loaded, 0);
}

/* ---- markers and clicks -------------------------------------------------------------- */

TEST_F(MapTest, BothMarkersFollowTheCursorAtTheirLapDistance)
{
    OpenWithTrackMap(2);
    const MapView &v = gMainMapView;
    for (float x : {5.0f, 31.0f, 60.0f}) {
        // Moves the cursor to abscissa x and updates the readouts, which place the map markers;
        // marker p + 1 belongs to pilot p.
        MajIndexCurseurs(x, page);
        UpdateCursorReadouts(x, page);
        for (int p = 0; p < 2; p++) {
            const LapRecord *lap = gPilots[p]->currentLap;
            const float d = lap->distance[(size_t)page->indexCurseur[p][7]];
            // Map distances are in map units, and scale converts them to the lap's metres: a 3000
            // m lap on a map of 2500 units gives 1.2.
            const float scale = LapLength(lap) / v.dist[0].back();
            double my = 0;
            const double mx = Cursor(v, p + 1, &my);
            int i = 0;
            // Finds the first map point whose scaled distance passes the pilot's lap distance. The
            // marker must sit exactly on that point, not between points.
            while (!(d < scale * v.dist[0][(size_t)i]))
                i++;
            EXPECT_EQ(mx, v.x[0][(size_t)i]) << "pilot " << p << " at " << x;
            EXPECT_EQ(my, v.y[0][(size_t)i]);
        }
    }
    int colour = 0;
    // Marker 2 is drawn in pilot B's colour.
    GetCursorAttribute(v.panel, v.ctrl, 2, CURSOR_ATTR_COLOUR, &colour);
    EXPECT_EQ(colour, gPilotColours[1]);
}

TEST_F(MapTest, AClickOnTheMapMovesTheCursorThereInDistanceAndTimeMode)
{
    OpenWithTrackMap(2);
    const MapView &v = gMainMapView;
    const float total = v.dist[0].back(), lapLength = LapLength(gPilots[0]->currentLap);
    int q = 0;
    // q is the first map point at a quarter of the map's total distance; its pixel is clicked in
    // both abscissa modes.
    while (v.dist[0][(size_t)q] < total / 4)
        q++;
    int px = 0, py = 0;
    PointPixel(q, &px, &py);
    // One pixel spans a few map units: the cursor lands within them.
    const float reach = lapLength / total * 3 * (float)(total / 300.0);
    // Mode 1, distance, is checked first, then mode 0, time. Every page is switched and its
    // abscissa re-initialised before the click.
    for (int mode = 1; mode >= 0; mode--) {
        for (auto &pg : gInterface.onglets) {
            pg->tempsDistance = mode;
            ASSERT_EQ(InitAbscissePage(pg.get()), 1);
        }
        ASSERT_EQ(SimulateClick(gFloatMapPanel, FLOAT_MAP_GRAPH, px, py), 0);
        // Pending work is run so that the click's handling is complete before the checks.
        RunPending();
        const LapRecord *lap = gPilots[0]->currentLap;
        if (mode == 1) {
            EXPECT_NEAR(page->curseur, lapLength / 4, reach);
        } else {
            // In time mode the cursor is a time. Multiplied by 200 it must be a whole number, used
            // as an index into the lap's distance samples, and that sample's distance must be near
            // a quarter lap.
            const int i = (int)std::lround(page->curseur * 200.0);
            EXPECT_FLOAT_EQ(page->curseur * 200.0f, (float)i);
            EXPECT_NEAR(lap->distance[(size_t)i], lapLength / 4, reach);
        }
        // The readouts followed: the abscissa field and pilot A's marker.
        double field = -1;
        GetCtrlVal(gMainPanel, page->ctrlAbscisse, &field);
        EXPECT_FLOAT_EQ((float)field, page->curseur);
        // Pilot A's marker must land within three steps of total / 300 map units of the clicked
        // point.
        EXPECT_NEAR(Cursor(v, 1), v.x[0][(size_t)q], 3 * total / 300.0);
    }
    // A click 150 units away from every point leaves the cursor where it was.
    const float before = page->curseur;
    double far = 0, fy = 0, lo = 0, hi = 0;
    GraphScaling m;
    GetAxisScalingMode(v.panel, v.ctrl, GRAPH_X_AXIS, &m, &lo, &hi);
    double cx = 0, cy = 0;
    // The pixel of map coordinate (0, 0).
    GraphDataToPlotPixel(v.panel, v.ctrl, 0.0, 0.0, &cx, &cy);   // the centre of the map: the infield
    (void)far, (void)fy;
    // The miss check runs only when no map point lies inside the 150-unit box around the centre,
    // so the click surely misses the line.
    bool nearAny = false;
    for (int i = 0; i < v.nbPoints; i++)
        nearAny |= std::fabs(v.x[0][(size_t)i]) < 150 && std::fabs(v.y[0][(size_t)i]) < 150;
    if (!nearAny) {
        SimulateClick(gFloatMapPanel, FLOAT_MAP_GRAPH, (int)cx, (int)cy);
        EXPECT_EQ(page->curseur, before);
    }
}

TEST_F(MapTest, TheBeaconMoveRewritesTheFileFromTheNewStart)
{
    const std::string host = OpenWithEllipseMap();
    MapView &v = gMainMapView;
    ASSERT_EQ(v.nbPoints, 301);
    // Point 25 of the resampled view lies halfway between file points 2 and 3, so the new start is
    // not one of the file's own points.
    const float x25 = v.x[0][25], y25 = v.y[0][25];

    // Apply with the popup's cursor more than 10 units from the line: same file.
    const std::string before = ReadWholeFile(host);
    ShowBeaconPosition(&v);
    // (0, 0) is the centre of the 2000 by 1000 ellipse, far more than 10 units from its line.
    SetGraphCursor(gBeaconPosPanel, BEACONPOS_MAP, 1, 0.0, 0.0);
    ASSERT_EQ(SimulateClick(gBeaconPosPanel, BEACONPOS_APPLY), 0);
    MapFileData m;
    ASSERT_EQ(ReadMapFile(kMapPath, &m), MAP_FILE_OK);
    // The file's first point stays at x = 1000.
    EXPECT_EQ(m.x.front(), -1000.0f + 2000.0f) << "unchanged start";

    ShowBeaconPosition(&v);
    SetGraphCursor(gBeaconPosPanel, BEACONPOS_MAP, 1, x25, y25);
    ASSERT_EQ(SimulateClick(gBeaconPosPanel, BEACONPOS_APPLY), 0);
    ASSERT_EQ(ReadMapFile(kMapPath, &m), MAP_FILE_OK);
    // The rewritten file keeps 31 points, starts at the chosen point with distance zero, and
    // closes on that point again.
    ASSERT_EQ(m.x.size(), 31u);
    EXPECT_NEAR(m.x.front(), x25, 1e-4);
    EXPECT_NEAR(m.y.front(), y25, 1e-4);
    EXPECT_EQ(m.dist.front(), 0.0f);
    EXPECT_EQ(m.x.back(), m.x.front());
    EXPECT_EQ(m.y.back(), m.y.front());
    EXPECT_NE(ReadWholeFile(host), before);
    // The view shows the moved map.
    EXPECT_NEAR(v.x[0][0], x25, 1e-4);
}

TEST_F(MapTest, ARejectedMapFileIsNeverOverwrittenWithThePreviousTrack)
{
    const std::string host = OpenWithEllipseMap();
    // Another track whose map is too short to use.
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Short.map"), "3\n0;0;0\n1;0;1\n0;0;2\n"));
    snprintf(gTrackName, sizeof gTrackName, "%s", "OTHER");
    ASSERT_EQ(SetTrackMapName("OTHER", "Short.map"), 0);
    // Answer for the message that reports the damaged map.
    QueuePopupAnswer(POPUP_MESSAGE, 1);   // the damaged map is reported
    FindTrackMapFile();
    EXPECT_EQ(gMainMapView.loaded, 0);
    // With no loaded map, RewriteMapFile refuses with -1 rather than writing the previous track's
    // points into Short.map, whose bytes stay as written.
    EXPECT_EQ(RewriteMapFile(&gMainMapView), -1);
    EXPECT_EQ(ReadWholeFile(Host("C:\\ZUV DATA\\MAP\\Short.map")), "3\n0;0;0\n1;0;1\n0;0;2\n");
    // A track without a map empties the view too.
    snprintf(gTrackName, sizeof gTrackName, "%s", "NOMAP");
    // NOMAP has no TRACK.INI section, so the current map path is emptied.
    FindTrackMapFile();
    EXPECT_EQ(gCurrentMapPath[0], '\0');
    EXPECT_EQ(gMainMapView.loaded, 0);
}

TEST_F(MapTest, SessionsOpenedInGpsModeTakeTheirTracksMapForALaterSwitchBack)
{
    OpenWithTrackMap(1);
    ASSERT_EQ(std::string(gCurrentMapPath), kMapPath);
    gDisplayOptions.mapMode = 1;   // GPS
    /* Sessions of a track without a map, opened in GPS mode. */
    snprintf(gTrackName, sizeof gTrackName, "%s", "OTHER");
    // Loading in GPS mode must still look up this track's map, here none, so a later switch back
    // does not draw the previous track's map.
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    /* Back to the track map (what Options > Map OK then draws). */
    gDisplayOptions.mapMode = 0;   // track map
    DrawMapView(&gMainMapView);
    EXPECT_EQ(gCurrentMapPath[0], '\0');
    EXPECT_EQ(gMainMapView.loaded, 0);
    EXPECT_EQ(Plots(gMainMapView), 5);   /* no track: only the five lines saying how to get a map */
}

/* Every map refused as the track's map is told once: distances that go
** back, and points whose span overflows the floats that draw them. */
TEST_F(MapTest, ADamagedTrackMapIsToldOnceAndEmptiesTheViews)
{
    struct Case { const char *what; std::string text; };
    const Case cases[] = {
        {"distances that go back", [] {
             std::string s = "31\n";
             for (int i = 0; i < 31; i++)
                 s += CFormat("%d;%d;%d\n", i % 7, i % 5, i == 15 ? 1 : 10 * i);
             return s;
         }()},
        {"coordinates that overflow when drawn", [] {
             std::string s = "31\n";
             for (int i = 0; i < 31; i++)
                 s += CFormat("%s;%s;%d\n", i % 2 ? "3.4e38" : "3.3e38", i % 3 ? "-3.4e38" : "-3.3e38", 10 * i);
             return s;
         }()},
    };
    Load(1);
    const std::string host = Host(kMapPath);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    ASSERT_EQ(SetTrackMapName(gTrackName, "Test.map"), 0);
    for (const Case &c : cases) {
        ASSERT_TRUE(WriteWholeFile(host, EllipseMapText(31, 2000, 1000)));
        FindTrackMapFile();
        ASSERT_EQ(gMainMapView.loaded, 1);
        ASSERT_TRUE(WriteWholeFile(host, c.text));
        // Popups already shown, so exactly one new popup can be counted for each damaged load.
        const size_t shown = ShownPopups().size();
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        FindTrackMapFile();
        // The queued answer was consumed, so the message popup did show.
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.what;
        ASSERT_EQ(ShownPopups().size(), shown + 1) << c.what;
        EXPECT_EQ(ShownPopups().back().text, "The map file " + host + " is damaged: the track map is not shown.");
        EXPECT_EQ(gMainMapView.loaded, 0) << c.what;
        EXPECT_EQ(Plots(gMainMapView), 5) << c.what;   /* no track: the lines saying how to get a map */
        // Redraws and later opens of the same track say nothing more.
        DrawMapView(&gMainMapView);
        FindTrackMapFile();
        EXPECT_EQ(ShownPopups().size(), shown + 1) << c.what;
        // Mended, then damaged again: told again.
        ASSERT_TRUE(WriteWholeFile(host, EllipseMapText(31, 2000, 1000)));
        // Loading the mended file resets what was told, so the next damage brings a second
        // message.
        FindTrackMapFile();
        EXPECT_EQ(gMainMapView.loaded, 1);
        ASSERT_TRUE(WriteWholeFile(host, c.text));
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        FindTrackMapFile();
        EXPECT_EQ(ShownPopups().size(), shown + 2) << c.what;
    }
}

TEST_F(MapTest, AFailedBeaconMoveIsReportedAndKeepsTheFile)
{
    const std::string host = OpenWithEllipseMap();
    MapView &v = gMainMapView;
    const float x0 = v.x[0][0], x25 = v.x[0][25], y25 = v.y[0][25];
    const std::string before = ReadWholeFile(host);
    // A read-only map file makes the rewrite fail.
    ASSERT_EQ(chmod(host.c_str(), 0444), 0);
    ShowBeaconPosition(&v);
    SetGraphCursor(gBeaconPosPanel, BEACONPOS_MAP, 1, x25, y25);
    // Answer for the error message.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(gBeaconPosPanel, BEACONPOS_APPLY), 0);
    // Permissions are restored before any assertion can end the test, so the file stays writable
    // afterwards.
    chmod(host.c_str(), 0644);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().title, "Error");
    EXPECT_EQ(ShownPopups().back().text,
              "The map file " + host + " could not be written; the start line stays where it was.");
    // The file's bytes are unchanged after the failed write.
    EXPECT_EQ(ReadWholeFile(host), before);
    EXPECT_EQ(v.x[0][0], x0);   // the view shows the file as it is
}

TEST_F(MapTest, TrackIniIsReadPastAByteOrderMarkAndNeverLeadsOutOfTheMapFolder)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    MakeDirs("C:\\ZUV DATA\\INIFILES\\");
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\INIFILES\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    // TRACK.INI begins with a UTF-8 byte order mark and uses CRLF line ends. UP, SLASH and DRIVE
    // point at a copy that exists in INIFILES, by a parent step with either separator or by a full
    // drive path.
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), "\xEF\xBB\xBF[TEST]\r\nMAP=Spa.map\r\n"
                                                    "[UP]\r\nMAP=..\\INIFILES\\Spa.map\r\n"
                                                    "[SLASH]\r\nMAP=../INIFILES/Spa.map\r\n"
                                                    "[DRIVE]\r\nMAP=C:\\ZUV DATA\\INIFILES\\Spa.map\r\n"));
    // TEST is still found with the mark in front of its header.
    FindTrackMapFile();
    EXPECT_STREQ(gCurrentMapPath, "C:\\ZUV DATA\\MAP\\Spa.map");
    EXPECT_EQ(gMainMapView.loaded, 1);
    // Each escaping entry is refused even though its target exists, leaving no map path and an
    // empty view.
    for (const char *track : {"UP", "SLASH", "DRIVE"}) {
        snprintf(gTrackName, sizeof gTrackName, "%s", track);
        FindTrackMapFile();
        EXPECT_EQ(gCurrentMapPath[0], '\0') << track;
        EXPECT_EQ(gMainMapView.loaded, 0) << track;
    }
    // A choice recorded afterwards keeps the mark and the other sections.
    ASSERT_EQ(SetTrackMapName("UP", "Spa.map"), 0);
    const std::string ini = ReadWholeFile(Host(kTrackIniPath));
    // rfind with position 0 is a prefix test. The rewrite keeps the mark and the CRLF line ends,
    // writes the key as MAP = value, and replaces UP's entry in place.
    EXPECT_EQ(ini.rfind("\xEF\xBB\xBF[TEST]\r\nMAP = Spa.map\r\n[UP]\r\nMAP = Spa.map\r\n", 0), 0u) << ini;
}

TEST_F(MapTest, TrackNamesWithBlanksTabsAndLineEndsAreFoundAgainInTrackIni)
{
    // Names with leading or trailing blanks, tabs, carriage returns and an embedded line break.
    const char *const names[] = {" Spa", "Spa ", "\tSpa\t", "Magny\r\nCours", "Magny\tCours [GP]", "Spa\r"};
    for (const char *track : names) {
        // Each name's map and split number must be found again under the same name.
        ASSERT_EQ(SetTrackMapName(track, "Spa.map"), 0) << track;
        ASSERT_EQ(SetTrackSplitNumber(track, 3), 0) << track;
        EXPECT_EQ(GetTrackMapName(track), "Spa.map") << track;
        EXPECT_EQ(GetTrackSplitNumber(track), 3) << track;
    }
    // Each header stays on one line.
    IniText ini;
    ASSERT_TRUE(Ini_ReadFromFile(&ini, kTrackIniPath));
    std::vector<std::string> sections;
    for (const IniSection &s : ini.sections)
        sections.push_back(s.name);
    // Blanks at the ends are trimmed, so the four Spa variants share one section. Each CR, LF or
    // tab inside a name becomes a space, so "Magny\r\nCours" turns into "Magny  Cours" with two
    // spaces.
    EXPECT_EQ(sections, (std::vector<std::string>{"Spa", "Magny  Cours", "Magny Cours [GP]"}));
    // A name made only of blanks is refused with -1.
    EXPECT_EQ(SetTrackMapName(" \t\r\n", "Spa.map"), -1);
}

/* ---- editor and selection --------------------------------------------------------------- */

TEST_F(MapTest, TheEditorShowsAndExtractsTheLapOfItsFieldTurnedByTheDial)
{
    Load(1);
    const ChannelRecord *lon = FindChannelByName(gPilots[0], "LONG");
    // Calls the editor's callback directly with zero arguments, which opens the editor.
    mapfrompilotAdata(0, 0, nullptr, 0);
    // It opens on pilot A's shown lap (index 1, field 2), holding that lap's
    // extraction as a lap change makes it (closed), drawn.
    ASSERT_EQ(gPilots[0]->currentLapIndex, 1);
    int lap = 0;
    // The Lap field shows the lap index plus one.
    GetCtrlVal(gMapEditorPanel, MAP_EDITOR_NUMERIC, &lap);
    EXPECT_EQ(lap, 2);
    EXPECT_EQ(gExtractedMap.count, gPilots[0]->laps[1].count[lon->rateIndex]);
    const ExtractedMap opened = gExtractedMap;
    // Extracting lap 1 with closing on must give the same coordinates, so the editor opened with a
    // closed extraction.
    ASSERT_GT(ExtractMapFromGps(gPilotFilePath[0], 1, 0.0f, 1), 0);
    EXPECT_EQ(opened.x, gExtractedMap.x);
    EXPECT_EQ(opened.y, gExtractedMap.y);
    int drawn = 0;
    GetGraphPlotCount(gMapEditorPanel, MAP_EDITOR_GRAPH, &drawn);
    EXPECT_EQ(drawn, 1);
    // Setting the field to 1 re-extracts lap index 0.
    ASSERT_EQ(SimulateUserValue(gMapEditorPanel, MAP_EDITOR_NUMERIC, 1.0), 0);
    EXPECT_EQ(gExtractedMap.count, gPilots[0]->laps[0].count[lon->rateIndex]) << "field 1 is lap index 0";
    double top = 0;
    GetCtrlAttribute(gMapEditorPanel, MAP_EDITOR_NUMERIC, ATTR_MAX_VALUE, &top);
    EXPECT_EQ(top, gPilots[0]->nbLaps) << "every lap can be chosen";

    ASSERT_EQ(SimulateUserValue(gMapEditorPanel, MAP_EDITOR_NUMERIC, 2.0), 0);
    // Laps 0 and 1 must differ in sample count for the next check to tell them apart.
    ASSERT_NE(gPilots[0]->laps[1].count[lon->rateIndex], gPilots[0]->laps[0].count[lon->rateIndex]);
    EXPECT_EQ(gExtractedMap.count, gPilots[0]->laps[1].count[lon->rateIndex]) << "field 2 is lap index 1";
    const ExtractedMap straight = gExtractedMap;
    // Turning the dial to 90 keeps the sample count and rotates the points.
    ASSERT_EQ(SimulateUserValue(gMapEditorPanel, MAP_EDITOR_NUMERICDIAL, 90.0), 0);
    ASSERT_EQ(gExtractedMap.count, straight.count);
    // Every 37th point is checked, so a point at (100, 0) must end up at (0, -100).
    for (size_t i = 0; i < straight.x.size(); i += 37) {   // a quarter turn clockwise: (x, y) -> (y, -x)
        EXPECT_NEAR(gExtractedMap.x[i], straight.y[i], 1e-2);
        EXPECT_NEAR(gExtractedMap.y[i], -straight.x[i], 1e-2);
    }
    int plots = 0;
    GetGraphPlotCount(gMapEditorPanel, MAP_EDITOR_GRAPH, &plots);
    // The rotated line replaces the old one, leaving a single plot.
    EXPECT_EQ(plots, 1);

    // Save (Enter in the Lap field presses it): a cancelled prompt and unsafe
    // names write nothing; an empty name is told as missing; a good name writes the map.
    QueuePopupAnswer(POPUP_PROMPT, 0);
    SimulateKey(gMapEditorPanel, MAP_EDITOR_NUMERIC, VAL_ENTER_VKEY);
    ProcessSystemEvents();
    // The queued prompt answer was consumed, which proves that the Enter key opened the Save
    // prompt.
    EXPECT_EQ(PendingPopupAnswers(), 0) << "Enter did not press Save";
    // Parent steps, separators, a drive prefix and blank names. Each queues a prompt answer and an
    // answer for the message that follows.
    for (const char *bad : {"..", "../escape", "a\\b", "c:x", "  ", ""}) {
        QueuePopupAnswer(POPUP_PROMPT, 1, bad);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        SimulateClick(gMapEditorPanel, MAP_EDITOR_COMMANDBUTTON_2);
        // Only names that are blank after trimming get the missing-name message; the others get a
        // different message.
        const bool blank = TrimBlanks(bad).empty();
        EXPECT_EQ(ShownPopups().back().text.find("give the map a name") != std::string::npos, blank) << "\"" << bad << "\"";
    }
    // Nothing was written in the map folder, nor at escape.map in the drive's root.
    EXPECT_TRUE(ListDir("C:\\ZUV DATA\\MAP\\", "*", LIST_ALL).empty());
    EXPECT_FALSE(FileExists(drive.Sub("escape.map")));
    QueuePopupAnswer(POPUP_PROMPT, 1, "Spa");
    SimulateClick(gMapEditorPanel, MAP_EDITOR_COMMANDBUTTON_2);
    MapFileData m;
    ASSERT_EQ(ReadMapFile("C:\\ZUV DATA\\MAP\\Spa.map", &m), MAP_FILE_OK);
    // The saved map holds the extracted count plus the closing point.
    EXPECT_EQ((int)m.x.size(), gExtractedMap.count + 1);
    EXPECT_EQ(PendingPopupAnswers(), 0);
}

TEST_F(MapTest, SelectMapListsPreviewsAndRecordsTheChoiceKeepingTheRestOfTrackIni)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Ledenon.map"), EllipseMapText(41, 1000, 800)));
    // A folder whose name ends in .map, which the list must leave out.
    MakeDirs("C:\\ZUV DATA\\MAP\\folder.map");
    MakeDirs("C:\\ZUV DATA\\INIFILES\\");
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath),
                               "[Other]\nMAP=Ledenon.map\nSPLIT=3\n[TEST]\nCOMMENT=kept\nSPLIT=2\n"));
    // The split set of the chosen map: found only once TRACK.INI names it.
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.2.split"),
                               "[Header]\nNom=Dry\nNombre=1\n[01]\nNom=S1\nDistDebut=500\n"));

    // Two files are listed in name order without extension; the folder is not counted.
    ASSERT_EQ(ListMapFiles(), 2);
    std::string first, second;
    GetTableCellVal(gMapSelectPanel, MAPSELECT_TABLE, {1, 1}, &first);
    GetTableCellVal(gMapSelectPanel, MAPSELECT_TABLE, {1, 2}, &second);
    EXPECT_EQ(first, "Ledenon");
    EXPECT_EQ(second, "Spa");
    EXPECT_EQ(gMapSelectView.nbFichier, 41) << "the first listed is previewed";

    int x = 0, y = 0;
    ASSERT_EQ(TableCellPanelPoint(gMapSelectPanel, MAPSELECT_TABLE, {1, 2}, &x, &y), 0);
    // Clicking row 2 previews Spa's 31 points.
    ASSERT_EQ(SimulatePanelClick(gMapSelectPanel, x, y), 0);
    EXPECT_EQ(gMapSelectView.nbFichier, 31);
    ASSERT_EQ(SimulateClick(gMapSelectPanel, MAPSELECT_OKBUTTON), 0);

    EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Spa.map");
    EXPECT_EQ(gMainMapView.nbFichier, 31);
    // OK loads the split set named Dry from Spa.2.split.
    ASSERT_TRUE(gSplitSet);
    EXPECT_STREQ(gSplitSet->head.nom, "Dry");
    IniText ini;
    ASSERT_TRUE(Ini_ReadFromFile(&ini, kTrackIniPath));
    std::string v;
    // The MAP key is added to TEST, while COMMENT and the Other section survive.
    EXPECT_TRUE(Ini_GetString(ini, "TEST", "MAP", &v));
    EXPECT_EQ(v, "Spa.map");
    EXPECT_TRUE(Ini_GetString(ini, "TEST", "COMMENT", &v));
    EXPECT_EQ(v, "kept");
    EXPECT_TRUE(Ini_GetString(ini, "Other", "MAP", &v));
    EXPECT_EQ(v, "Ledenon.map");

    // The next opening of a session of that track finds that map.
    gCurrentMapPath[0] = 0;
    FindTrackMapFile();
    EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Spa.map");
}

TEST_F(MapTest, SelectMapOkTakesTheActiveRowAfterEnterOrEscapeOnTheTable)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Ledenon.map"), EllipseMapText(41, 1000, 800)));
    // After either key, OK still takes the active row, Ledenon, which is listed first.
    for (int key : {VAL_ENTER_VKEY, VAL_ESC_VKEY}) {
        gCurrentMapPath[0] = 0;
        mapfromgpsdata(0, 0, nullptr, 0);
        int visible = 0;
        GetPanelAttribute(gMapSelectPanel, ATTR_VISIBLE, &visible);
        ASSERT_EQ(visible, 1);
        SimulateKey(gMapSelectPanel, MAPSELECT_TABLE, key);
        ASSERT_EQ(SimulateClick(gMapSelectPanel, MAPSELECT_OKBUTTON), 0) << UiLastError();
        EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Ledenon.map") << key;
        GetPanelAttribute(gMapSelectPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0) << key;
        // A panel left visible is removed, so the next key starts from a fresh open.
        if (visible)
            RemovePopup(0);
    }
}

TEST_F(MapTest, SelectMapTellsWhenTrackIniCannotBeWrittenAndKeepsTheChoiceOpen)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    MakeDirs("C:\\ZUV DATA\\INIFILES\\");
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Ledenon.map"), EllipseMapText(41, 1000, 800)));
    const std::string ini = "[TEST]\nMAP=Spa.map\n";
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), ini));
    FindTrackMapFile();
    ASSERT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Spa.map");
    // TRACK.INI is made read-only, so recording the choice fails.
    ASSERT_EQ(chmod(Host(kTrackIniPath).c_str(), 0444), 0);

    mapfromgpsdata(0, 0, nullptr, 0);   // Ledenon, listed first, is the active row
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    // OK with Ledenon active must report the failure.
    ASSERT_EQ(SimulateClick(gMapSelectPanel, MAPSELECT_OKBUTTON), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_NE(ShownPopups().back().text.find("TRACK.INI could not be written"), std::string::npos)
        << ShownPopups().back().text;
    int visible = 0;
    GetPanelAttribute(gMapSelectPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1) << "the choice stays open";
    // The current map, the view and TRACK.INI all stay as they were before the failed OK.
    EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Spa.map");
    EXPECT_EQ(gMainMapView.nbFichier, 31);
    EXPECT_EQ(ReadWholeFile(Host(kTrackIniPath)), ini);

    // Writable again: the same OK makes the choice.
    ASSERT_EQ(chmod(Host(kTrackIniPath).c_str(), 0644), 0);
    // The same panel's OK now records Ledenon.
    ASSERT_EQ(SimulateClick(gMapSelectPanel, MAPSELECT_OKBUTTON), 0);
    EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Ledenon.map");
    EXPECT_EQ(GetTrackMapName("TEST"), "Ledenon.map");
}

/* A damaged map made the track's map through Select Map is told as at an
** open of the track. */
TEST_F(MapTest, SelectMapOfADamagedMapTellsIt)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    std::string bad = "31\n";
    // The same backward distance at i = 15 as in the load cases, so Bad.map is refused.
    for (int i = 0; i < 31; i++)
        bad += CFormat("%d;%d;%d\n", i % 7, i % 5, i == 15 ? 1 : 10 * i);
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Bad.map"), bad));
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Good.map"), EllipseMapText(31, 2000, 1000)));
    mapfromgpsdata(0, 0, nullptr, 0);   // Bad, listed first, is the active row
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    // OK on Bad.map shows the same damaged-map message as opening a track does.
    ASSERT_EQ(SimulateClick(gMapSelectPanel, MAPSELECT_OKBUTTON), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text,
              "The map file " + Host("C:\\ZUV DATA\\MAP\\Bad.map") + " is damaged: the track map is not shown.");
    EXPECT_EQ(gMainMapView.loaded, 0);
}

TEST_F(MapTest, SelectMapWithoutMapFilesSaysSo)
{
    Load(1);
    // Answer for the message shown when the map folder holds no map files.
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    mapfromgpsdata(0, 0, nullptr, 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "No maps available");
}

/* ---- split sets on the map ------------------------------------------------------------------ */

TEST_F(MapTest, SectorsSitAtTheSplitDistancesScaledToTheShownLap)
{
    OpenWithTrackMap(1);
    const MapView &v = gMainMapView;
    const float lapLength = LapLength(gPilots[0]->currentLap);
    SplitSet set;
    SetSplitName(set.head.nom, "Set");
    SplitNode a, b;
    SetSplitName(a.nom, "S1");
    SetSplitName(b.nom, "S2");
    // Splits at a sixth and at half of the lap give three sectors.
    a.distDebut = lapLength / 6, b.distDebut = lapLength / 2;
    set.splits = {a, b};
    // The shown lap length is tried at full and at 29/30: sector ends move because map distances
    // are scaled by shown / total.
    for (float shown : {lapLength, lapLength * 29 / 30}) {
        const std::vector<MapSector> s = ComputeSectors(&v, set, shown);
        ASSERT_EQ(s.size(), 3u);
        const int colours[3] = {0x0000FF, 0x008000, 0xFF0000};
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(s[(size_t)k].colour, colours[k]);
        // Sector 1's label uses the first sector colour.
        EXPECT_EQ(s[1].labelColour, 0x0000FF);
        EXPECT_EQ(s[0].start, 0);
        EXPECT_EQ(s[2].end, v.nbPoints - 1);
        for (int k = 0; k < 2; k++) {
            const int e = s[(size_t)k].end;
            const float split = set.splits[(size_t)k].distDebut;
            // A sector ends at the first point whose scaled distance passes its split, with the
            // previous point at or below it. For a shown length of 3000 m on a 3000-unit map, a
            // split at 500 ends the sector at the first point past 500 units.
            EXPECT_GT(shown * v.dist[0][(size_t)e] / v.dist[0].back(), split);
            EXPECT_LE(shown * v.dist[0][(size_t)e - 1] / v.dist[0].back(), split);
            // The next sector begins on the same point, so adjacent sectors share their boundary
            // point.
            EXPECT_EQ(s[(size_t)k + 1].start, e);
        }
    }
    // Drawn: three sectors, two names and the start/finish mark.
    EXPECT_EQ(DrawSplitsOnMap(&gMainMapView, &set, 0), 0);
    EXPECT_EQ(Plots(v), 6);
    // Splits out of order leave an empty sector, not a broken drawing.
    std::swap(set.splits[0], set.splits[1]);
    const std::vector<MapSector> s = ComputeSectors(&v, set, lapLength);
    EXPECT_LE(s[1].end, s[1].start);
    EXPECT_EQ(s[2].start, s[1].start);
    EXPECT_EQ(DrawSplitsOnMap(&gMainMapView, &set, 0), 0);
    // One plot fewer than before.
    EXPECT_EQ(Plots(v), 5);
    // Nothing to draw on an empty view or without a set.
    EXPECT_EQ(DrawSplitsOnMap(&gMainMapView, nullptr, 0), -1);
    // gPrintMapView holds no map here, so drawing is refused too.
    EXPECT_EQ(DrawSplitsOnMap(&gPrintMapView, &set, 0), -1);
}

TEST_F(MapTest, TheTracksSplitSetComesFromTrackIniAndFollowsTheOpenedTrack)
{
    Load(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    MakeDirs("C:\\ZUV DATA\\INIFILES\\");
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.map"), EllipseMapText(31, 2000, 1000)));
    // The header claims 12 splits but only sections 01 and 02 exist; B's distance of 50 is below
    // A's 100.
    ASSERT_TRUE(WriteWholeFile(Host("C:\\ZUV DATA\\MAP\\Spa.2.split"),
                               "[Header]\nNom=Wet\nNombre=12\n[01]\nNom=A\nDistDebut=100\n[02]\nNom=B\nDistDebut=50\n"));
    // TEST picks split set 2 of Spa.map; MISSING asks for set 3, for which no file exists; NOEXT
    // names the map without its .map extension.
    ASSERT_TRUE(WriteWholeFile(Host(kTrackIniPath), "[TEST]\nMAP=Spa.map\nSPLIT=2\n"
                                                    "[MISSING]\nMAP=Spa.map\nSPLIT=3\n"
                                                    "[NOEXT]\nMAP=Spa\nSPLIT=2\n"));
    FindTrackMapFile();
    ASSERT_TRUE(gSplitSet);
    EXPECT_STREQ(gSplitSet->head.nom, "Wet");
    ASSERT_EQ(gSplitSet->splits.size(), 2u) << "count capped to the sections present, file order kept";
    // Splits are not sorted by distance: B stays second.
    EXPECT_STREQ(gSplitSet->splits[1].nom, "B");
    EXPECT_EQ(gSplitFilePath, "C:\\ZUV DATA\\MAP\\Spa.2.split");
    // Both tracks fall back to a default set named SplitSet 1, with no splits and no file path.
    for (const char *track : {"MISSING", "NOEXT"}) {
        snprintf(gTrackName, sizeof gTrackName, "%s", track);
        FindTrackMapFile();
        ASSERT_TRUE(gSplitSet) << track;
        EXPECT_STREQ(gSplitSet->head.nom, "SplitSet 1") << track;
        EXPECT_TRUE(gSplitSet->splits.empty()) << track;
        EXPECT_EQ(gSplitFilePath, "") << track;
    }
}

}  // namespace
