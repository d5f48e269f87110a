// The GPS map mode on the started program with two generated sessions: the
// traces of both pilots, the markers and the globe link's placemark at
// cursor moves, the camera of a linked globe.
#include "platform/globe.h"
#include "platform/text.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "tests/ui/views/viewsfixture.h"
#include "track/googleearth.h"
#include "views/gpsmap.h"
#include "views/mapviews.h"
#include "views/readouts.h"

namespace {

struct GpsMapTest : ViewsTest {
    void SetUp() override
    {
        ViewsTest::SetUp();
        GlobeUseRecorder("");
        gDisplayOptions.mapMode = 1;
        gDataSettings.googleOn = 1;
        gDataSettings.googlePort = 13790;   /* only written into documents: nothing listens */
        gKmlPlacemarkBuffer[0] = 0;
    }
    /* Moves the page's cursor to x as a graph drag does, readouts included. */
    void MoveCursor(float x)
    {
        page->curseur = x;
        DeplaceCurseurs(page, x, 5, 0.0f);
        UpdateCursorReadouts(x, page);
        RunPending();
    }
};

TEST_F(GpsMapTest, BothPilotsPathsAreDrawnInTheirXYStyles)
{
    Load(2);
    ASSERT_EQ(page->mapView, &gMainMapView);
    ASSERT_EQ(DrawMapView(&gMainMapView), 0);
    EXPECT_EQ(gMainMapView.loaded, 1);
    const Graphe *g = gMainMapView.graphe.get();
    ASSERT_EQ(g->nbcourbes, 2);
    for (int p = 0; p < 2; p++) {
        const Courbe &t = *g->courbes[p];
        const PilotSession *pilot = gPilots[p];
        EXPECT_EQ(t.canal, pilot->latChannel);
        EXPECT_EQ(t.canalX, pilot->longChannel);
        EXPECT_EQ(t.couleur, gCurveStyles[4 + p].couleur);
        const int g10 = pilot->latChannel->rateIndex;
        /* The XY builder may leave out the lap's last sample. */
        ASSERT_GE(t.n, pilot->currentLap->count[g10] - 1);
        ASSERT_LE(t.n, pilot->currentLap->count[g10]);
        const size_t start = (size_t)pilot->currentLap->start[g10];
        EXPECT_EQ(t.y[0], pilot->latChannel->samples[start]);
        EXPECT_EQ(t.x[(size_t)t.n - 1], pilot->longChannel->samples[start + (size_t)t.n - 1]);
    }
    /* Without a linked globe, no camera call. */
    EXPECT_TRUE(GlobeRecordedCalls().empty());
}

TEST_F(GpsMapTest, CursorMovesPlaceTheMarkersAndRewriteThePlacemark)
{
    Load(2);
    DrawMapView(&gMainMapView);
    const float x = page->zoomMax[0] / 3;

    /* The floating map hidden: neither the markers' placemark nor the buffer change. */
    gMapShown = 0;
    MoveCursor(x);
    EXPECT_STREQ(gKmlPlacemarkBuffer, "");

    gMapShown = 1;
    MoveCursor(x);
    const Graphe *g = gMainMapView.graphe.get();
    for (int p = 0; p < 2; p++) {
        const int i = page->indexCurseur[p][gPilots[p]->latChannel->rateIndex];
        double cx = 0, cy = 0;
        GetGraphCursor(gMainMapView.panel, gMainMapView.ctrl, p + 1, &cx, &cy);
        EXPECT_FLOAT_EQ((float)cx, g->courbes[p]->x[(size_t)i]) << p;
        EXPECT_FLOAT_EQ((float)cy, g->courbes[p]->y[(size_t)i]) << p;
    }
    /* The last pilot updated (B) is the one served; its speed names it. */
    const Courbe &b = *g->courbes[1];
    const int i = page->indexCurseur[1][gPilots[1]->longChannel->rateIndex];
    const ChannelRecord *speed = gPilots[1]->derivedList[2];
    const float v = GetLapSample(speed, gPilots[1]->currentLap, page->indexCurseur[1][speed->rateIndex]);
    const std::string doc = gKmlPlacemarkBuffer;
    EXPECT_NE(doc.find(CFormat("\t<name>%d</name>\n", (int)v)), std::string::npos) << doc;
    EXPECT_NE(doc.find(CFormat("\t<coordinates>%f,%f,0</coordinates>\n", (double)b.x[(size_t)i], (double)b.y[(size_t)i])),
              std::string::npos) << doc;
    /* The globe fetches the placemark itself: cursor moves call nothing. */
    EXPECT_TRUE(GlobeRecordedCalls().empty());

    /* Link switched off: the buffer stays as it was. */
    gDataSettings.googleOn = 0;
    MoveCursor(x * 2);
    EXPECT_EQ(std::string(gKmlPlacemarkBuffer), doc);
}

/* Both markers where the page's cursor index puts them on their own pilot's
** trace; that pilot's trace index k. */
static void ExpectMarkerOnTrace(const PageGraphes *page, int p, int k)
{
    const Graphe *g = gMainMapView.graphe.get();
    const Courbe &t = *g->courbes[k];
    ASSERT_EQ(t.canal, gPilots[p]->latChannel);
    const int i = page->indexCurseur[p][gPilots[p]->latChannel->rateIndex];
    ASSERT_LT(i, t.n);
    double cx = 0, cy = 0;
    GetGraphCursor(gMainMapView.panel, gMainMapView.ctrl, p + 1, &cx, &cy);
    EXPECT_FLOAT_EQ((float)cx, t.x[(size_t)i]) << p;
    EXPECT_FLOAT_EQ((float)cy, t.y[(size_t)i]) << p;
    EXPECT_NE(cx, 0.0) << p;
}

TEST_F(GpsMapTest, AMapDrawnOnAZoomedPageShowsTheWholeLapAndTheMarkersFollowIt)
{
    Load(2);
    gCurrentPage = page;
    page->curseur = page->zoomMax[0] / 2;
    ZoomPage(page, 1);
    ZoomPage(page, 1);
    ASSERT_EQ(page->niveauZoom, 1);
    ASSERT_LT(page->zoomMax[1] - page->zoomMin[1], page->zoomMax[0] / 2);
    /* What Options > Map OK, Select Map OK and the editor's Save do. */
    DrawMapView(&gMainMapView);
    const Graphe *g = gMainMapView.graphe.get();
    ASSERT_EQ(g->nbcourbes, 2);
    for (int p = 0; p < 2; p++) {
        const int count = gPilots[p]->currentLap->count[gPilots[p]->latChannel->rateIndex];
        EXPECT_GE(g->courbes[p]->n, count - 1) << "the whole lap of pilot " << p;
    }
    gMapShown = 1;
    MoveCursor(page->curseur);
    for (int p = 0; p < 2; p++)
        ExpectMarkerOnTrace(page, p, p);
    EXPECT_NE(std::string(gKmlPlacemarkBuffer).find("<coordinates>"), std::string::npos);
}

TEST_F(GpsMapTest, APilotWithGpsGetsItsMarkerWhenTheOtherHasNone)
{
    Load(2);
    for (int without = 0; without < 2; without++) {
        PilotSession *lacking = gPilots[without];
        ChannelRecord *lat = lacking->latChannel;
        lacking->latChannel = nullptr;   /* this session logged no GPS */
        DrawMapView(&gMainMapView);
        EXPECT_EQ(gMainMapView.loaded, 1);
        ASSERT_EQ(gMainMapView.graphe->nbcourbes, 1);
        gKmlPlacemarkBuffer[0] = 0;
        gMapShown = 1;
        MoveCursor(page->zoomMax[0] / (3 + without));
        ExpectMarkerOnTrace(page, 1 - without, 0);
        EXPECT_NE(std::string(gKmlPlacemarkBuffer).find("<coordinates>"), std::string::npos) << without;
        lacking->latChannel = lat;
    }
}

TEST_F(GpsMapTest, ALinkedGlobeIsCentredOnPilotAsLap)
{
    Load(1);
    GlobeNewApplication(&gGoogleEarthApp);
    DrawMapView(&gMainMapView);
    const PilotSession *a = gPilots[0];
    auto centre = [a](const ChannelRecord *c) {
        const int g = c->rateIndex;
        float lo = 0, hi = 0;
        FloatMinMax(&c->samples[(size_t)a->currentLap->start[g]], a->currentLap->count[g], &lo, &hi);
        return ((double)lo + (double)hi) / 2.0;
    };
    const std::vector<std::string> expected = {
        "NewApplication -> 1",
        CFormat("SetCameraParams 1 %f %f 3000.000000 1 0.000000 0.000000 0.000000 5.000000", centre(a->latChannel),
                centre(a->longChannel)),
    };
    EXPECT_EQ(GlobeRecordedCalls(), expected);
}

} // namespace
