/*
** Traces on the real graphs of the first tab: how they are built (points,
** x in time and distance, normalisation), the drop rules, removal keeping
** the selected scale valid, the page's x base, axis scaling, and the pan
** offset that must follow the traces.
*/
#include "viewsfixture.h"

#include <cmath>

#include "platform/text.h"
#include "shell/InitialisationDesTables.h"
#include "session/settings.h"
#include "shell/presets.h"
#include "tests/fixtures/importsession.h"
#include "views/gestiontours.h"

TEST(TraceHelpers, AbscissaToIndex)
{
    const float d[] = {0, 1, 2, 3};
    struct Case {
        float x;
        int mode, rate, n;
        const float *a;
        int expected;
    } cases[] = {
        {1.2374f, 0, 200, 1000, nullptr, 247},   /* 247.48 rounded */
        {-0.3f, 0, 200, 1000, nullptr, 0},
        {99.0f, 0, 200, 1000, nullptr, 999},     /* past the lap: the last index */
        {NAN, 0, 200, 1000, nullptr, 0},
        {2.0f, 1, 200, 4, d, 1},                 /* last value strictly below 2 */
        {2.5f, 1, 200, 4, d, 2},
        {10.0f, 1, 200, 4, d, 2},                /* never the last index */
        {-1.0f, 1, 200, 4, d, 0},
        {5.0f, 1, 200, 1, d, 0},
        {5.0f, 7, 200, 4, d, 0},                 /* unknown mode */
    };
    for (const Case &c : cases)
        EXPECT_EQ(AbscisseVersIndex(c.x, c.mode, c.rate, c.n, c.a), c.expected) << c.x << " mode " << c.mode;
    EXPECT_EQ(AbscisseVersIndexCanal(2.5f, 1, 100, 4, d), 1);   /* 2 at 200 Hz is 1 at 100 Hz */

    const float withNan[] = {3, NAN, 7, -2};
    EXPECT_EQ(ArrayMax(withNan, 4), 7.0f);
    EXPECT_EQ(ArrayMin(withNan, 4), -2.0f);
    EXPECT_TRUE(std::isnan(MaxFloat(1.0f, NAN)));   /* unordered: the second */
    EXPECT_EQ(MinFloat(1.0f, NAN), 1.0f);
}

TEST_F(ViewsTest, TracesFollowTheShownLapInTimeAndDistance)
{
    Load(1);
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    ASSERT_EQ(g.nbcourbes, 1);
    const LapRecord *lap = gPilots[0]->currentLap;
    {
        const Courbe &c = *g.courbes[0];
        const ChannelRecord *rpm = c.canal;
        ASSERT_EQ(c.n, lap->count[rpm->rateIndex]);
        EXPECT_EQ(c.x[10], 10.0f / rpm->rate);
        EXPECT_EQ(c.y[0], rpm->samples[(size_t)lap->start[rpm->rateIndex]]);
        EXPECT_EQ(c.y[(size_t)c.n - 1], rpm->samples[(size_t)(lap->start[rpm->rateIndex] + c.n - 1)]);
        const bool ranged = rpm->max > rpm->min;   /* display range, else the data range */
        EXPECT_EQ(c.min, ranged ? rpm->min : ArrayMin(c.y.data(), c.n));
        EXPECT_EQ(c.max, ranged ? rpm->max : ArrayMax(c.y.data(), c.n));
        EXPECT_EQ(c.yNorm[5], (c.y[5] - c.min) / (c.max - c.min));
    }
    int plots = 0;
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    EXPECT_EQ(plots, 1);
    EXPECT_EQ(Text(g.panel, g.ctrlString[0]), "A: RPM");
    EXPECT_EQ(CursorColour(g, 1), 0xFF0000);

    /* Distance: every page and every trace rebuilt; x from the lap's distances. */
    for (auto &p : gInterface.onglets)
        p->tempsDistance = 1;
    ChangeAbscisseGraphes(page, 1);
    ASSERT_EQ(g.nbcourbes, 1);
    const Courbe &c = *g.courbes[0];
    EXPECT_EQ(c.mode, COURBE_DISTANCE);
    const float q = 200.0f / c.canal->rate;
    EXPECT_EQ(c.x[0], 0.0f);
    EXPECT_EQ(c.x[7], lap->distance[(size_t)std::trunc(7 * q)]);
    EXPECT_EQ(page->xBase[0], lap->distance);
    EXPECT_EQ(page->zoomMax[0], lap->distance.back());
    double xmin, xmax;
    GraphScaling mode;
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_X_AXIS, &mode, &xmin, &xmax);
    EXPECT_FLOAT_EQ((float)xmax, lap->distance.back());
}

TEST_F(ViewsTest, NormalisationUsesTheDisplayRangeOrTheData)
{
    Load(1);
    ChannelRecord *throttle = FindChannelByName(gPilots[0], "THROTTLE");
    throttle->min = 0.0f;
    throttle->max = 200.0f;
    LapRecord *lap = gPilots[0]->currentLap;
    auto t = CreeCourbe(lap, nullptr, throttle, 0xFF0000, 10, 0, 0, COURBE_TIME);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->min, 0.0f);
    EXPECT_EQ(t->max, 200.0f);
    EXPECT_EQ(t->yNorm[3], t->y[3] / 200.0f);

    /* A constant channel without display range normalises to 0 everywhere. */
    ChannelRecord flat = *throttle;
    flat.min = flat.max = 0.0f;
    std::fill(flat.samples.begin(), flat.samples.end(), 42.0f);
    t = CreeCourbe(lap, nullptr, &flat, 0xFF0000, 10, 0, 0, COURBE_TIME);
    ASSERT_TRUE(t);
    EXPECT_EQ(ArrayMax(t->yNorm.data(), t->n), 0.0f);

    /* A lap without a sample in the channel's group builds nothing. */
    LapRecord empty = *lap;
    empty.count[throttle->rateIndex] = 0;
    EXPECT_FALSE(CreeCourbe(&empty, nullptr, throttle, 0xFF0000, 10, 0, 0, COURBE_TIME));
}

TEST_F(ViewsTest, DropRulesShareOrNormaliseTheAxis)
{
    Load(2);
    Graphe &g = G(3);
    FindChannelByName(gPilots[0], "RPM")->filter = 2;

    // The same channel of both sessions: one real-units axis, red and blue.
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    ASSERT_EQ(PlaceChannelTrace(&g, 1, "RPM"), 1);
    ASSERT_EQ(g.nbcourbes, 2);
    EXPECT_EQ(g.origscale, 1);
    EXPECT_EQ(g.courbes[0]->couleur, 0xFF0000);
    EXPECT_EQ(g.courbes[1]->couleur, 0x0000FF);
    EXPECT_EQ(Text(g.panel, g.ctrlString[1]), "B: RPM");
    int bold = 0;
    GetCtrlAttribute(g.panel, g.ctrlString[0], ATTR_TEXT_BOLD, &bold);
    EXPECT_EQ(bold, 1);   /* filtered channel */

    // Another channel of pilot A from its own column: the B trace is of the
    // other session and another channel, so the graph is emptied first; the
    // style comes from the two traces held before the drop (green).
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "SPEED", 1), 1);
    ASSERT_EQ(g.nbcourbes, 1);
    EXPECT_EQ(g.origscale, 0);
    EXPECT_EQ(g.courbes[0]->couleur, 0x008000);
    int colour = 0;
    GetCursorAttribute(g.panel, g.ctrl, 2, CURSOR_ATTR_COLOUR, &colour);
    EXPECT_EQ(colour, GRAPH_TRANSPARENT);
    int visible = 1;
    GetCtrlAttribute(g.panel, g.ctrlString[1], ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);

    // Two channels from one column: both normalised, scale on the first.
    EffaceGraphe(&g);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM", 1), 1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "SPEED", 1), 1);
    EXPECT_EQ(g.origscale, 0);
    EXPECT_EQ(g.courbeSelect, 0);
    EXPECT_EQ(g.courbes[1]->couleur, 0x0000FF);
    double lo = 0, hi = 0;
    GetCtrlAttribute(g.panel, g.ySlide, ATTR_MIN_VALUE, &lo);
    GetCtrlAttribute(g.panel, g.ySlide, ATTR_MAX_VALUE, &hi);
    EXPECT_FLOAT_EQ((float)lo, g.courbes[0]->min);
    EXPECT_FLOAT_EQ((float)hi, g.courbes[0]->max);

    // A full graph refuses a fifth trace.
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "THROTTLE", 1), 1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM", 1), 1);
    EXPECT_EQ(PlaceChannelTrace(&g, 0, "SPEED", 1), -1);
    EXPECT_EQ(g.nbcourbes, 4);
    EXPECT_TRUE(CheckGraphe(&g));
}

TEST_F(ViewsTest, RemovingATraceKeepsTheSelectedScaleValid)
{
    Load(1);
    struct Case {
        int selected, removed, expected;
    } cases[] = {
        {2, 2, 0},    /* the selected one goes: the first trace takes over */
        {2, 0, 1},    /* it follows its trace down */
        {0, 1, 0},
        {1, 1, 0},
    };
    Graphe &g = G(3);
    for (const Case &c : cases) {
        EffaceGraphe(&g);
        for (const char *name : {"RPM", "SPEED", "THROTTLE"})
            ASSERT_EQ(PlaceChannelTrace(&g, 0, name, 1), 1);
        const Courbe *kept = g.courbes[c.selected == c.removed ? 0 : c.selected].get();
        g.courbeSelect = c.selected;
        SupprimeCourbe(&g, c.removed);
        EXPECT_EQ(g.courbeSelect, c.expected) << c.selected << "/" << c.removed;
        EXPECT_EQ(g.courbes[g.courbeSelect].get(), kept);
        EXPECT_TRUE(CheckGraphe(&g));
        double hi = 0;
        GetCtrlAttribute(g.panel, g.ySlide, ATTR_MAX_VALUE, &hi);
        EXPECT_FLOAT_EQ((float)hi, kept->max);
    }
    // Down to nothing: no selection left to read.
    while (g.nbcourbes > 0)
        SupprimeCourbe(&g, 0);
    EXPECT_EQ(g.courbeSelect, -1);
    EXPECT_EQ(MajEchellesGraphe(&g, 0.0f, 10.0f), -1);
    int plots = -1;
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    EXPECT_EQ(plots, 0);
}

TEST_F(ViewsTest, XBaseAndWholeWindow)
{
    Load(2);
    const LapRecord *a = gPilots[0]->currentLap, *b = gPilots[1]->currentLap;
    ASSERT_EQ((int)page->xBase[0].size(), a->count[7]);
    ASSERT_EQ((int)page->xBase[1].size(), b->count[7]);
    EXPECT_EQ(page->xBase[0][2], (0.0f + 0.005f) + 0.005f);   /* accumulated in single precision */
    float acc = 0.0f;
    for (int j = 1; j < a->count[7]; j++)
        acc += 0.005f;
    EXPECT_EQ(page->xBase[0].back(), acc);
    EXPECT_EQ(page->zoomMax[0], (float)std::max(a->count[7], b->count[7]) / 200.0f);

    // Pilot A showing no lap with a 200 Hz sample: refused, window kept.
    const float before = page->zoomMax[0];
    gPilots[0]->currentLap = &gPilots[0]->laps[(size_t)gPilots[0]->nbLaps];   /* the end sentinel */
    EXPECT_EQ(InitAbscissePage(page), -1);
    EXPECT_EQ(page->zoomMax[0], before);
    EXPECT_EQ(page->xBase[0].size(), (size_t)a->count[7]);
}

TEST_F(ViewsTest, AxisScalingOfConstantData)
{
    Load(1);
    struct Case {
        float value, lo, hi;
    } cases[] = {{0.0f, -0.1f, 0.1f}, {50.0f, 45.0f, 55.0f}, {-50.0f, -55.0f, -45.0f}};
    Graphe &g = G(3);
    for (const Case &c : cases) {
        ChannelRecord k;
        snprintf(k.ident, sizeof k.ident, "K");
        k.channelClass = CLASS_ANALOG;
        k.rate = 10.0f;
        k.rateIndex = 3;
        k.samples.assign(50, c.value);
        k.nbSamples = 50;
        LapRecord lap;
        lap.count[3] = 50;
        EffaceGraphe(&g);
        ASSERT_EQ(AjouteCourbe(&g, &k, &lap, 0xFF0000, 10, 0, 0, COURBE_TIME, nullptr, 0), 1);
        EXPECT_EQ(MajEchellesGraphe(&g, 0.0f, 4.0f), 0);
        double lo, hi;
        GraphScaling mode;
        GetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
        EXPECT_FLOAT_EQ((float)lo, c.lo) << c.value;
        EXPECT_FLOAT_EQ((float)hi, c.hi) << c.value;
        EffaceGraphe(&g);
    }
}

TEST_F(ViewsTest, PanOffsetFollowsTheTraces)
{
    Load(2);
    Graphe &g = G(1);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "RPM"), 1);
    ASSERT_EQ(PlaceChannelTrace(&g, 1, "RPM"), 1);

    // Pilot B shifted by 0.5 s: its cursor indices are those of x - 0.5.
    DecaleCourbesPilote(1, 1, 0.5f);
    EXPECT_FLOAT_EQ(gPilots[1]->panOffset, 0.5f);
    EXPECT_FLOAT_EQ(g.courbes[1]->x[0], 0.5f);
    DeplaceCurseurs(page, 10.0f, 5, 0.0f);
    EXPECT_EQ(page->indexCurseur[1][7], 1900);
    EXPECT_EQ(page->indexCurseur[0][7], 2000);

    // A lap change of B rebuilds its traces with their shift: B's own
    // shift and offset stay, only the page's pan value starts again.
    page->pan = 0.5f;
    ShowLap(1, 0);
    MajCourbesPilote(page, gPilots[1]->currentLap, 1);
    ASSERT_EQ(InitAbscissePage(page), 1);
    EXPECT_EQ(page->pan, 0.0f);
    EXPECT_FLOAT_EQ(gPilots[1]->panOffset, 0.5f);
    EXPECT_FLOAT_EQ(g.courbes[1]->pan, 0.5f);
    EXPECT_FLOAT_EQ(g.courbes[1]->x[0], 0.5f);
    DeplaceCurseurs(page, 10.0f, 5, 0.0f);
    EXPECT_EQ(page->indexCurseur[1][7], 1900);

    // Restoring the pan puts the shifted traces back with the offset.
    DecaleCourbesPilote(0, 1, 0.0f);
    EXPECT_EQ(gPilots[1]->panOffset, 0.0f);
    EXPECT_EQ(g.courbes[1]->pan, 0.0f);
    EXPECT_FLOAT_EQ(g.courbes[1]->x[10], 10.0f / g.courbes[1]->canal->rate);

    // A change of abscissa mode rebuilds the traces unshifted: the offset goes.
    DecaleCourbesPilote(1, 1, 0.3f);
    RefaitCourbesGraphe(&g, 1);
    EXPECT_EQ(gPilots[1]->panOffset, 0.0f);
    EXPECT_EQ(g.courbes[1]->pan, 0.0f);
}

TEST_F(ViewsTest, WithoutDistanceChannelThePageStaysInTime)
{
    Load(1, 300.0, 1, false);
    ASSERT_EQ(PlaceChannelTrace(&G(1), 0, "RPM"), 1);
    for (auto &p : gInterface.onglets)
        p->tempsDistance = 1;
    ChangeAbscisseGraphes(page, 1);
    EXPECT_EQ(page->tempsDistance, 0);
    int dimmed = 0, value = -1;
    GetCtrlAttribute(gMainPanel, page->ctrlTempsDistance, ATTR_DIMMED, &dimmed);
    GetCtrlVal(gMainPanel, page->ctrlTempsDistance, &value);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(G(1).nbcourbes, 1);
    EXPECT_EQ(G(1).courbes[0]->x[20], 20.0f / G(1).courbes[0]->canal->rate);
}

/* A channel whose display range has both bounds fixes its graph's y range,
** and a lap change keeps it. Shows OIL_T on graph 0 and changes the lap. */
static void FixGraphRangeByOilTemperature(ViewsTest *t)
{
    Graphe &g = t->G(0);
    EffaceGraphe(&g);
    ASSERT_EQ(PlaceChannelTrace(&g, 0, "OIL_T"), 1);
    ASSERT_EQ(g.nbcourbes, 1);
    ASSERT_STREQ(g.courbes[0]->canal->ident, "OIL_T");
    int status = 0;
    const int other = NextValidLap(gPilots[0], gPilots[0]->currentLapIndex, 1, &status);
    ASSERT_NE(other, gPilots[0]->currentLapIndex);
    ASSERT_EQ(SelectPilotLap(gPilots[0], other), 1);
    ASSERT_EQ(g.fixedRange, 1) << "the display range fixed the axis";
}

/* The graph's y axis holds every value of its first trace. */
static void ExpectWholeRange(const Graphe &g, float atLeast)
{
    ASSERT_GE(g.nbcourbes, 1);
    const Courbe &c = *g.courbes[0];
    const float top = ArrayMax(c.y.data(), c.n), bottom = ArrayMin(c.y.data(), c.n);
    ASSERT_GT(top, atLeast);
    GraphScaling mode;
    double lo = 0, hi = 0;
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
    EXPECT_LE(lo, bottom);
    EXPECT_GE(hi, top) << "the y range holds the trace's data";
}

/* The next sessions start afresh: an imported SPEED that runs past the
** first session's range is drawn whole when it comes onto the graph after
** the open (here with no start preset read into the graphs). */
TEST_F(ViewsTest, AnotherSessionsTracesAreNotCutByTheLastOnesRange)
{
    Load(1);
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", gPilots[0]->filePath);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);   /* shown as the open shows it */
    FixGraphRangeByOilTemperature(this);
    std::string text = "SPEED;\nkm/h;\n";
    for (int i = 0; i < 400; i++)
        text += CFormat("%d;\n", 120 + (int)(360.0 * std::fabs(std::sin(i / 40.0))));
    const std::string imported = ImportSession(drive, "T", "S", "imported", text);
    ASSERT_FALSE(imported.empty());
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", imported.c_str());
    gOpenHooks.loadStartPreset = nullptr;
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    ASSERT_EQ(G(0).nbcourbes, 0);
    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    ExpectWholeRange(G(0), 470.0f);
}

/* A preset read into the graph brings its own traces' range: RPM after the
** range SPEED fixed is drawn whole. */
TEST_F(ViewsTest, APresetsTracesAreNotCutByTheRangeTheGraphHad)
{
    Load(1);
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", gPilots[0]->filePath);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    FixGraphRangeByOilTemperature(this);
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    ASSERT_TRUE(WriteWholeFile(HostPath(PresetPath(9)),
                               "<PRESET nom=\"rpm\"><ONGLET><GRAPHE nbcourbes=\"1\" origscale=\"1\">"
                               "<COURBE chname=\"RPM\" pilot=\"0\" couleur=\"255\" typepoints=\"0\" typereliage=\"0\""
                               " typecourbe=\"0\"/></GRAPHE></ONGLET></PRESET>"));
    LoadPreset(PresetPath(9));
    ASSERT_STREQ(G(0).courbes[0]->canal->ident, "RPM");
    ExpectWholeRange(G(0), 1000.0f);
}

/* A graph's y axis follows one rule whichever command drew it, in either
** unit system: a lap rebuild of the other session (what Zero to cursor,
** a split or a lap choice do) leaves every graph's axis as the drop gave
** it, and an axis fixed by a display range is in the units shown, so it
** holds the trace. */
TEST_F(ViewsTest, ALapRebuildLeavesEveryGraphsAxisAsTheDropGaveIt)
{
    const char *channels[3] = {"SPEED", "OIL_T", "BRAKE_F"};
    for (int unit : {0, 1}) {
        SCOPED_TRACE(unit ? "imperial" : "metric");
        for (int i = 0; i < 3; i++)
            EffaceGraphe(&G(i));   /* nothing of the last sessions stays on the graphs */
        gDataSettings.unit = unit;
        Load(2);
        double before[3][2] = {};
        for (int i = 0; i < 3; i++) {
            for (int p = 0; p < 2; p++)
                ASSERT_EQ(PlaceChannelTrace(&G(i), p, channels[i]), 1);
            GraphScaling mode;
            GetAxisScalingMode(G(i).panel, G(i).ctrl, GRAPH_Y_AXIS, &mode, &before[i][0], &before[i][1]);
        }
        MajCourbesPilote(page, gPilots[1]->currentLap, 1);
        for (int i = 0; i < 3; i++) {
            GraphScaling mode;
            double lo = 0, hi = 0;
            GetAxisScalingMode(G(i).panel, G(i).ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
            EXPECT_DOUBLE_EQ(lo, before[i][0]) << channels[i];
            EXPECT_DOUBLE_EQ(hi, before[i][1]) << channels[i];
            for (int t = 0; t < G(i).nbcourbes; t++) {
                const Courbe &c = *G(i).courbes[t];
                EXPECT_GE(ArrayMax(c.y.data(), c.n), lo) << channels[i] << " drawn inside its axis";
                EXPECT_LE(ArrayMin(c.y.data(), c.n), hi) << channels[i] << " drawn inside its axis";
            }
        }
    }
    gDataSettings.unit = 0;
}
