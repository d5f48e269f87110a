/*
** Statistics and XY graphs on the "XY and stats" tab of the STANDARD
** interface (graphs: 0 XY, 1 statistics, 2 statistics, 3 XY): histogram
** bars and texts, typed and data ranges, the window bounded by each lap,
** the statistics channel list, and the XY drop (axis by position, traces
** of the dropped column, following the zoom).
*/
#include "tests/ui/views/viewsfixture.h"
#include "shell/channelconfig.h"
#include "uir/xy1024.h"

#include "platform/xmldoc.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "views/graphexy.h"
#include "views/readouts.h"
#include "views/statistic.h"
#include "views/suspxy.h"
#include "uir/xy1024.h"
#include "views/tablescanaux.h"

namespace {

struct StatXYTest : ViewsTest {
    PageGraphes *xyPage = nullptr;

    void SetUp() override
    {
        ViewsTest::SetUp();
        xyPage = gInterface.onglets[2].get();
        ASSERT_EQ(xyPage->name, "XY and stats");
        gCurrentPage = xyPage;
    }
    Graphe &XY() { return xyPage->graphes[0]; }
    Graphe &Stat() { return xyPage->graphes[1]; }

    /* Window [a, b] of the page at zoom level 1. */
    void Zoom(float a, float b)
    {
        xyPage->niveauZoom = 1;
        xyPage->zoomMin[1] = a;
        xyPage->zoomMax[1] = b;
    }

    /* Pilot p's SPEED (10 Hz) over the first 100 samples of its shown lap:
    ** `top` of them 10.0, the others 0.0. */
    ChannelRecord *ShapeSpeed(int p, int top)
    {
        ChannelRecord *c = FindChannelByName(gPilots[p], "SPEED");
        EXPECT_NE(c, nullptr);
        EXPECT_EQ(c->rate, 10.0f);
        const int start = gPilots[p]->currentLap->start[c->rateIndex];
        for (int k = 0; k < 100; k++)
            c->samples[(size_t)(start + k)] = k >= 100 - top ? 10.0f : 0.0f;
        return c;
    }

    /* One session; the statistics graph of pilot A's shaped SPEED over the
    ** first 10 s (100 samples), drawn. */
    Graphe &SpeedHistogram(int top)
    {
        Load(1);
        Graphe &g = Stat();
        g.canal[0] = ShapeSpeed(0, top);
        Zoom(0.0f, 10.0f);
        ApplyZoomWindow(xyPage);
        return g;
    }

    int Pixel(const Graphe &g, int x, int y)
    {
        int colour = -1;
        EXPECT_EQ(CanvasGetPixel(g.panel, g.ctrl, x, y, &colour), 0) << x << "," << y;
        return colour;
    }
    static double Field(const Graphe &g, int ctrl)
    {
        double v = 0;
        GetCtrlVal(g.panel, ctrl, &v);
        return v;
    }
    static int Row(const char *ident)
    {
        const std::vector<ChannelRecord *> &list = gPilots[0]->analogList;
        for (size_t i = 0; i < list.size(); i++)
            if (strcmp(list[i]->ident, ident) == 0)
                return (int)i + 1;
        return -1;
    }
};

const int kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF;
int RowTop(int k) { return 24 * (9 - k) + 13; }

TEST_F(StatXYTest, HistogramOfOnePilotGivesTheBarsAndTextsOfItsBins)
{
    Load(1);
    Graphe &g = Stat();
    g.canal[0] = ShapeSpeed(0, 25);
    Zoom(0.0f, 10.0f);   // 100 samples at 10 Hz
    const float *first = nullptr;
    ASSERT_EQ(StatWindowSamples(&g, 0, g.canal[0], &first), 100);
    ApplyZoomWindow(xyPage);

    int w = 0;
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_WIDTH, &w);
    ASSERT_EQ(w, 420);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMaxi), 10.0);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMini), 0.0);
    // Top bin 25 %, bottom bin 75 %: bars scaled to 75 + 5, 20 high.
    const int top = (w - 175) * 25 / 80, bottom = (w - 175) * 75 / 80;
    EXPECT_EQ(Pixel(g, 57, RowTop(9) + 12), kRed);
    EXPECT_EQ(Pixel(g, 55 + top - 3, RowTop(9) + 12), kRed);
    EXPECT_EQ(Pixel(g, 55 + top + 2, RowTop(9) + 12), kWhite);
    EXPECT_EQ(Pixel(g, 55 + bottom - 3, RowTop(0) + 20), kRed);
    EXPECT_EQ(Pixel(g, 55 + bottom + 2, RowTop(0) + 20), kWhite);
    EXPECT_EQ(Pixel(g, 57, RowTop(5) + 12), kWhite);   // empty bin: no bar

    StatBins b;
    ComputeStatBins(first, 100, 0.0, 10.0, &b);
    EXPECT_EQ(StatRowText(b, 9, 10.0f), "25.0% - 2.5s");
    EXPECT_EQ(StatRowText(b, 0, 10.0f), "75.0% - 7.5s");
    EXPECT_EQ(StatRowText(b, 4, 10.0f), "0.0% - 0.0s");
    EXPECT_EQ(StatTitle(g.canal[0]), "SPEED (KM/H)");
    ChannelRecord *gear = FindChannelByName(gPilots[0], "GEAR");
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(StatTitle(gear), "GEAR");
}

TEST_F(StatXYTest, EveryValueOfTheRangeFallsIntoExactlyOneBin)
{
    const float v[] = {0.0f, 0.999f, 1.0f, 5.0f, 9.99f, 10.0f, -0.1f, 10.1f, NAN};
    StatBins b;
    ComputeStatBins(v, 9, 0.0, 10.0, &b);
    EXPECT_EQ(b.total, 6);
    const int expected[10] = {2, 1, 0, 0, 0, 1, 0, 0, 0, 2};
    for (int k = 0; k < 10; k++)
        EXPECT_EQ(b.counts[k], expected[k]) << "bin " << k;
    EXPECT_DOUBLE_EQ(b.centres[0], 0.5);
    ComputeStatBins(v, 9, 3.0, 3.0, &b);   // no range: nothing counted, no division
    EXPECT_EQ(b.total, 0);
    EXPECT_EQ(b.percent[0], 0.0);

    // Whole blocks and a short last one, with NaN, values outside and on
    // the bounds scattered through: the same counts as one value at a time.
    std::vector<float> many(1500);
    for (size_t i = 0; i < many.size(); i++)
        many[i] = i % 97 == 0 ? NAN : (float)((i * 7919) % 1300) / 100.0f - 1.0f;
    many[511] = 10.0f, many[512] = 0.0f, many[1499] = 10.0f;
    for (long n : {1500L, 1024L, 512L, 37L}) {
        long expected[10] = {}, inside = 0;
        for (long i = 0; i < n; i++)
            if (many[i] >= 0.0f && many[i] <= 10.0f)
                expected[std::min((int)many[i], 9)]++, inside++;   // range 0..10: bin = integer part
        ComputeStatBins(many.data(), n, 0.0, 10.0, &b);
        EXPECT_EQ(b.total, inside) << n;
        for (int k = 0; k < 10; k++)
            EXPECT_EQ(b.counts[k], expected[k]) << n << " samples, bin " << k;
    }

    float lo = 0.0f, hi = 0.0f;
    StatMinMax(many.data() + 1, 1400, &lo, &hi);   // NaN among them, not first
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, 11.99f);
    StatMinMax(v, 3, &lo, &hi);
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

TEST_F(StatXYTest, TwoPilotsShareTheScaleWithHalfHighBars)
{
    Load(2);
    Graphe &g = Stat();
    ShapeSpeed(0, 25);
    ShapeSpeed(1, 50);
    AjouteCanalGraphe(&g, 1, Row("SPEED"), TABLE_KIND_DATA, 0);
    ASSERT_NE(g.canal[1], nullptr);
    Zoom(0.0f, 10.0f);
    ApplyZoomWindow(xyPage);
    // Largest share 75 % (pilot A's bottom bin): scale 80.
    const int a = 245 * 25 / 80, b = 245 * 50 / 80;
    const int yA = RowTop(9) + 2 + 5, yB = RowTop(9) + 13 + 5;
    EXPECT_EQ(Pixel(g, 57, yA), kRed);
    EXPECT_EQ(Pixel(g, 55 + a + 2, yA), kWhite);
    EXPECT_EQ(Pixel(g, 57, yB), kBlue);
    EXPECT_EQ(Pixel(g, 55 + b - 3, yB), kBlue);
    EXPECT_EQ(Pixel(g, 55 + b + 2, yB), kWhite);
}

TEST_F(StatXYTest, TypedRangeRedrawsUntilTheNextScaling)
{
    Graphe &g = SpeedHistogram(25);
    EXPECT_EQ(Pixel(g, 57, RowTop(9) + 12), kRed);

    // Maximum 5: the tens are outside, every counted sample in bin 0.
    ASSERT_EQ(SimulateUserValue(g.panel, g.ctrlMaxi, 5.0), 0);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMaxi), 5.0);
    EXPECT_EQ(Pixel(g, 57, RowTop(9) + 12), kWhite);
    EXPECT_EQ(Pixel(g, 57, RowTop(0) + 12), kRed);

    // A minimum typed above the maximum is the same range the other way.
    ASSERT_EQ(SimulateUserValue(g.panel, g.ctrlMini, 20.0), 0);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMini), 5.0);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMaxi), 20.0);
    EXPECT_EQ(Pixel(g, 57, RowTop(3) + 12), kRed);   // the tens: (10 - 5) / 1.5 = bin 3

    // Equal bounds: the canvas is cleared and the fields stay.
    ASSERT_EQ(SimulateUserValue(g.panel, g.ctrlMini, 20.0), 0);
    EXPECT_EQ(Pixel(g, 57, RowTop(3) + 12), kWhite);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMini), 20.0);

    // The next scaling takes the data range again.
    ApplyZoomWindow(xyPage);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMini), 0.0);
    EXPECT_DOUBLE_EQ(Field(g, g.ctrlMaxi), 10.0);
}

TEST_F(StatXYTest, WindowNeverReachesIntoTheNextLap)
{
    Load(2);
    Graphe &g = Stat();
    for (const char *ident : {"SPEED", "THROTTLE", "SUSP_FL"}) {
        ChannelRecord *c = FindChannelByName(gPilots[0], ident);
        ASSERT_NE(c, nullptr) << ident;
        const LapRecord *lap = gPilots[0]->currentLap;
        // The whole window runs to the longer of the two shown laps.
        xyPage->niveauZoom = 0;
        xyPage->zoomMax[0] = std::max(xyPage->zoomMax[0], lap->count[7] / 200.0f + 5.0f);
        const float *first = nullptr;
        const long n = StatWindowSamples(&g, 0, c, &first);
        EXPECT_LE(n, lap->count[c->rateIndex]) << ident;
        EXPECT_GE(n, lap->count[c->rateIndex] - 1) << ident;   // the window's end is its last 200 Hz tick
        EXPECT_EQ(first, c->samples.data() + lap->start[c->rateIndex]) << ident;
    }
}

TEST_F(StatXYTest, StatisticsListKeepsTheCodesPilotAHas)
{
    Load(2);
    struct Case {
        const char *text;
        int count;
        const char *text2;
        int count2;
    } cases[] = {
        {"1:9999:3", 3, "1:3", 2},     // pilot A has no channel of type 9999
        {"1:3", 5, "1:3", 2},          // fewer codes than the count
        {"1:3:2", 2, "1:3", 2},        // only as many codes as the count
        {"x:2", 2, "2", 1},            // a token that is not a number
        {"4:5", -1, "4:5", 0},         // a negative count: nothing, text kept
        {"", 0, "", 0},
    };
    for (const Case &c : cases) {
        gStatChannels.text = c.text;
        gStatChannels.count = c.count;
        InitStatChannels();
        EXPECT_EQ(gStatChannels.text, c.text2) << c.text;
        EXPECT_EQ(gStatChannels.count, c.count2) << c.text;
        ASSERT_EQ(gStatChannels.pairs.size(), (size_t)c.count2);
        for (size_t i = 0; i < gStatChannels.pairs.size(); i++) {
            EXPECT_EQ(gStatChannels.pairs[i].a->type, gStatChannels.codes[i]);
            ASSERT_NE(gStatChannels.pairs[i].b, nullptr);
            EXPECT_EQ(gStatChannels.pairs[i].b->fileIndex, 1);
        }
    }

    // A channel dropped on the list is added and kept in the options file.
    gStatChannels.text = "1";
    gStatChannels.count = 1;
    InitStatChannels();
    EXPECT_EQ(DeposeCanalStatistiques(TABLE_KIND_DATA, Row("RPM")), 1);
    EXPECT_EQ(DeposeCanalStatistiques(TABLE_KIND_DATA, 999), 0);
    EXPECT_EQ(gStatChannels.text, "1:2");
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, HostPath(kOptionsFilePath)));
    XmlElement stats = XmlFirstChild(XmlRoot(doc), "STATS");
    std::string canaux;
    ASSERT_TRUE(XmlGetAttr(stats, "canaux", &canaux));
    EXPECT_EQ(canaux, "1:2");
}

TEST_F(StatXYTest, DropNearAnEdgeNamesThatAxis)
{
    Load(1);
    Graphe &g = XY();
    int top = 0, left = 0, height = 0, width = 0;
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_TOP, &top);
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_LEFT, &left);
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_HEIGHT, &height);
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_WIDTH, &width);
    const int bottom = top + height;
    struct {
        int x, y, namesY;
    } cases[] = {
        {left + 5, top + height / 2, 1},
        {left + width / 2, bottom - 5, 0},
        {left + 40, bottom - 40, 0},   // as far from both edges: x
        {left + 39, bottom - 40, 1},
        {left + width / 2, bottom + 2, 0},   // under the graph, on its X slide
    };
    for (const auto &c : cases)
        EXPECT_EQ(DropNamesYAxis(&g, c.x, c.y), c.namesY) << c.x - left << "," << bottom - c.y;
}

TEST_F(StatXYTest, XYTracesOfBothSessionsFollowTheWindow)
{
    Load(2);
    Graphe &g = XY();
    MemoPositionsGraphes(xyPage);
    const int top = g.top, left = g.left, height = g.height, width = g.width;
    // First drop: the y axis is named, no trace yet.
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("ACC_LAT"), gDataPanel, 0, left + 3, top + height / 2), 1);
    EXPECT_EQ(g.chnameY, "ACC_LAT");
    EXPECT_EQ(g.nbcourbes, 0);
    EXPECT_EQ(Text(g.panel, g.ctrlString[0]), "Y: ACC_LAT");
    // Second drop names x: one trace per session, templates 4 and 5.
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("SPEED"), gDataPanel, 0, left + width / 2, top + height - 3), 1);
    EXPECT_EQ(g.chnameX, "SPEED");
    ASSERT_EQ(g.nbcourbes, 2);
    for (int p = 0; p < 2; p++) {
        const Courbe &c = *g.courbes[p];
        EXPECT_EQ(c.canal->fileIndex, p);
        EXPECT_STREQ(c.canalX->ident, "SPEED");
        EXPECT_EQ(c.couleur, gCurveStyles[4 + p].couleur);
        EXPECT_EQ(c.typepoints, gCurveStyles[4 + p].typepoints);
        // ACC_LAT (50 Hz) paired with SPEED (10 Hz) over the whole lap.
        EXPECT_EQ(c.n, gPilots[p]->currentLap->count[c.canal->rateIndex] - 1);
    }
    EXPECT_EQ(Text(g.panel, g.ctrlString[1]), "X: SPEED");
    // The X slide takes the x axis range.
    GraphScaling mode;
    double lo = 0, hi = 0, smin = 0, smax = 0;
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_X_AXIS, &mode, &lo, &hi);
    GetCtrlAttribute(g.panel, g.xSlide, ATTR_MIN_VALUE, &smin);
    GetCtrlAttribute(g.panel, g.xSlide, ATTR_MAX_VALUE, &smax);
    EXPECT_DOUBLE_EQ(smin, lo);
    EXPECT_DOUBLE_EQ(smax, hi);

    // Zooming in keeps the window's samples only; the whole lap comes back.
    Zoom(10.0f, 30.0f);
    ApplyZoomWindow(xyPage);
    ASSERT_EQ(g.nbcourbes, 2);
    EXPECT_EQ(g.courbes[0]->n, 1000);
    xyPage->niveauZoom = 0;
    ApplyZoomWindow(xyPage);
    EXPECT_EQ(g.courbes[0]->n, gPilots[0]->currentLap->count[g.courbes[0]->canal->rateIndex] - 1);

    // A drop from pilot B's column names the axis by pilot A's row and
    // rebuilds pilot B's trace alone.
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 3, Row("THROTTLE"), gDataPanel, 0, left + 3, top + height / 2), 1);
    EXPECT_EQ(g.chnameY, "THROTTLE");
    ASSERT_EQ(g.nbcourbes, 1);
    EXPECT_EQ(g.courbes[0]->canal->fileIndex, 1);
    EXPECT_EQ(g.courbes[0]->couleur, gCurveStyles[5].couleur);

    // The cursors mark the traces at the last session's cursor index.
    DeplaceCurseurs(xyPage, 20.0f, 5, 0.0f);
    const Courbe &c = *g.courbes[0];
    const int j = (int)std::trunc(xyPage->indexCurseur[1][7] * (std::max(c.canal->rate, c.canalX->rate) / 200.0f));
    EXPECT_FLOAT_EQ((float)CursorX(g, 1), c.x[(size_t)j]);
    EXPECT_FLOAT_EQ((float)CursorY(g, 1), c.y[(size_t)j]);
}

TEST_F(StatXYTest, AnOpenOfSessionsWithoutTheXYChannelsLeavesNothingOfTheOldOnes)
{
    Load(2);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    gCurrentPage = xyPage;
    Graphe &g = XY();
    MemoPositionsGraphes(xyPage);
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("ACC_LAT"), gDataPanel, 0, g.left + 3, g.top + g.height / 2), 1);
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("SPEED"), gDataPanel, 0, g.left + g.width / 2, g.top + g.height - 3), 1);
    ASSERT_EQ(g.nbcourbes, 2);
    DeplaceCurseurs(xyPage, 20.0f, 5, 0.0f);
    auto visible = [&](int ctrl) {
        int v = 0;
        GetCtrlAttribute(g.panel, ctrl, ATTR_VISIBLE, &v);
        return v;
    };
    ASSERT_EQ(visible(g.ctrlNum[3]), 1);

    // Sessions of the small channel set: no ACC_LAT. Opened as the program
    // opens them (a Load first would free the shown sessions' channels
    // under the screen that the open notes).
    WriteSessions(2, 300.0, false);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    EXPECT_EQ(g.nbcourbes, 0);
    // No value of the old traces; the pair is kept for sessions that have
    // it, named with the reason (SPEED is there, ACC_LAT is not).
    auto text = [&](int ctrl) {
        std::string s;
        GetCtrlVal(g.panel, ctrl, &s);
        return visible(ctrl) ? s : std::string("hidden");
    };
    EXPECT_EQ(text(g.ctrlString[0]) + "=" + text(g.ctrlNum[0]), "Y: ACC_LAT=absent");
    EXPECT_EQ(text(g.ctrlString[1]) + "=" + text(g.ctrlNum[1]), "X: SPEED=");
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(text(g.ctrlUnit[k]), "") << "unit field " << k;
    for (int k = 2; k < 4; k++)
        EXPECT_EQ(visible(g.ctrlNum[k]), 0) << "value field " << k;
    int plots = -1;
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    EXPECT_EQ(plots, 0);
    for (GraphAxis axis : {GRAPH_X_AXIS, GRAPH_Y_AXIS}) {
        GraphScaling mode;
        double lo = 0, hi = 0;
        GetAxisScalingMode(g.panel, g.ctrl, axis, &mode, &lo, &hi);
        EXPECT_EQ(lo, 0.0) << axis;
        EXPECT_EQ(hi, 10.0) << axis;
    }
    for (int slide : {g.xSlide, g.ySlide}) {
        double v = -1;
        GetCtrlVal(g.panel, slide, &v);
        EXPECT_EQ(v, 0.0) << "slide " << slide;
    }
}

TEST_F(StatXYTest, GridPagesKeepTheirXSlideHidden)
{
    Load(1);
    for (auto &p : gInterface.onglets) {
        int visible = -1;
        GetCtrlAttribute(p->panel, p->slideX, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, p->layout < 3 ? 1 : 0) << p->name;
    }
}

// The statistics table (loaded, not offered): a row per statistics channel,
// each pilot's minimum, maximum and mean over its shown lap.
TEST_F(StatXYTest, StatisticsTableShowsEachPilotsMinMaxAndMeanOverItsLap)
{
    Load(2);
    ASSERT_GT(gStatTablePanel, 0);
    ChannelRecord *a = FindChannelByName(gPilots[0], "SPEED");
    ASSERT_NE(a, nullptr);
    const LapRecord *lap = gPilots[0]->currentLap;
    const int start = lap->start[a->rateIndex], n = lap->count[a->rateIndex];
    ASSERT_GT(n, 3);
    for (int k = 0; k < n; k++)   // a quarter at 10, the rest at 30: mean 25
        a->samples[(size_t)(start + k)] = 4 * k < n ? 10.0f : 30.0f;
    const int quarter = (n + 3) / 4;
    const double mean = (10.0 * quarter + 30.0 * (n - quarter)) / n;
    gStatChannels.text = std::to_string(a->type);
    gStatChannels.count = 1;
    InitStatChannels();
    FillStatTable(0);
    auto cell = [](int col) {
        double v = NAN;
        GetTableCellVal(gStatTablePanel, STATTABLE_TABLE, UiCell{col, 1}, &v);
        return v;
    };
    int rows = 0, visible = 0;
    GetNumTableRows(gStatTablePanel, STATTABLE_TABLE, &rows);
    EXPECT_EQ(rows, 1);
    std::string name;
    GetTableCellVal(gStatTablePanel, STATTABLE_TABLE, UiCell{1, 1}, &name);
    EXPECT_EQ(name, a->label);
    EXPECT_NEAR(cell(2), 10.0, 1e-4);
    EXPECT_NEAR(cell(3), 30.0, 1e-4);
    EXPECT_NEAR(cell(4), mean, 1e-3);
    EXPECT_LE(cell(5), cell(7));   // pilot B's own lap
    EXPECT_LE(cell(7), cell(6));
    EXPECT_GT(cell(6), 0.0);
    GetCtrlAttribute(gStatTablePanel, STATTABLE_TABLE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

// The suspension panel (loaded, not offered): its cursors move the page's
// cursor and give the interval; Apply takes the typed interval and rebuilds
// the page's second graph for the shown laps.
TEST_F(StatXYTest, SuspensionPanelCursorsGiveTheIntervalAndApplyRebuildsTheSecondGraph)
{
    Load(2);
    ASSERT_GT(gSuspXYPanel, 0);
    gCurrentPage = page;
    ASSERT_EQ(PlaceChannelTrace(&page->graphes[0], 0, "SPEED"), 1);
    ASSERT_EQ(PlaceChannelTrace(&page->graphes[1], 0, "RPM"), 1);
    const int panel = gSuspXYPanel, graph = SUSXYPANEL_GRAPH_1;
    SetAxisScalingMode(panel, graph, GRAPH_X_AXIS, GRAPH_MANUAL, 0.0, 100.0);
    ASSERT_EQ(SetGraphCursor(panel, graph, 5, 12.0, 0.0), 0);
    ASSERT_EQ(SetGraphCursor(panel, graph, 6, 8.0, 0.0), 0);
    ASSERT_EQ(SetActiveGraphCursor(panel, graph, 5), 0);
    gestiondugraphesusp(panel, graph, EVENT_VAL_CHANGED, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(page->curseur, 12.0f);
    EXPECT_FLOAT_EQ(gSuspInterval[0], 8.0f);
    EXPECT_FLOAT_EQ(gSuspInterval[1], 12.0f);
    double begin = 0, end = 0;
    GetCtrlVal(panel, SUSXYPANEL_BEGIN, &begin);
    GetCtrlVal(panel, SUSXYPANEL_END, &end);
    EXPECT_DOUBLE_EQ(begin, 8.0);
    EXPECT_DOUBLE_EQ(end, 12.0);

    SetCtrlVal(panel, SUSXYPANEL_BEGIN, 5.0);
    SetCtrlVal(panel, SUSXYPANEL_END, 9.0);
    RetireCourbe(&page->graphes[1], 0);
    ASSERT_EQ(page->graphes[1].nbcourbes, 0);
    ASSERT_EQ(PlaceChannelTrace(&page->graphes[1], 0, "RPM"), 1);
    page->graphes[1].courbes[0]->y.assign(page->graphes[1].courbes[0]->y.size(), -1.0f);   // stale
    ASSERT_EQ(SimulateClick(panel, SUSXYPANEL_ZOOM_SUSP), 0);
    EXPECT_FLOAT_EQ(gSuspInterval[0], 5.0f);
    EXPECT_FLOAT_EQ(gSuspInterval[1], 9.0f);
    ASSERT_EQ(page->graphes[1].nbcourbes, 1);
    EXPECT_NE(page->graphes[1].courbes[0]->y[10], -1.0f) << "rebuilt from the lap";
}

/* A bin of 1 % of the window gets a bar of a pixel or two: in the pilot's
** colour, not in the grey of the row lines. */
TEST_F(StatXYTest, ShortBarsKeepThePilotsColour)
{
    Graphe &g = SpeedHistogram(1);
    int w = 0;
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_WIDTH, &w);
    const int length = (w - 175) * 1 / 104;   // 1 % against a scale of 99 + 5
    ASSERT_GE(length, 1);
    ASSERT_LE(length, 3);
    for (int x = 55; x < 55 + length; x++)
        EXPECT_EQ(Pixel(g, x, RowTop(9) + 12), kRed) << x;
    EXPECT_EQ(Pixel(g, 55 + length + 1, RowTop(9) + 12), kWhite);
}

/* The XY graph's axes are named after the channels as the tables name
** them: a rename in Data Configuration shows at once. */
TEST_F(StatXYTest, XYAxisLabelsFollowARenameOfTheChannel)
{
    Load(2);
    Graphe &g = XY();
    MemoPositionsGraphes(xyPage);
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("ACC_LAT"), gDataPanel, 0, g.left + 3, g.top + g.height / 2), 1);
    ASSERT_EQ(DeposeCanalGraphe(xyPage, 1, Row("SPEED"), gDataPanel, 0, g.left + g.width / 2, g.top + g.height - 3), 1);
    ASSERT_EQ(g.nbcourbes, 2);
    gCurrentPilot = gPilots[0];
    gCurrentChannel = FindChannelByName(gPilots[0], "SPEED");
    ASSERT_EQ(OpenChannelConfig(), 0);
    ASSERT_EQ(SimulateUserValue(gDataCfgPanel, DATACFG_DATA_NAME, std::string("VITESSE")), 0);
    ASSERT_EQ(SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG), 0);
    EXPECT_EQ(Text(g.panel, g.ctrlString[1]), "X: VITESSE");
    EXPECT_EQ(Text(g.panel, g.ctrlString[0]), "Y: ACC_LAT");
}

/* A statistics graph without a histogram reads one range however it got
** there: never used since the start, or emptied (as an open empties it). */
TEST_F(StatXYTest, AStatisticsGraphWithoutAHistogramReadsOneRange)
{
    Graphe &g = Stat();
    auto fields = [&g] {
        double lo = -1, hi = -1;
        GetCtrlVal(g.panel, g.ctrlMini, &lo);
        GetCtrlVal(g.panel, g.ctrlMaxi, &hi);
        return std::make_pair(lo, hi);
    };
    const auto atStart = fields();
    EffaceGraphe(&g);
    EXPECT_EQ(fields(), atStart);
}

}  // namespace
