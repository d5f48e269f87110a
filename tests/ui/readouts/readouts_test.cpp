// Cursor readouts, the lap gap, the channel tables under the mouse and the
// Data Window, on the started program with generated sessions.
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <string>

#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "platform/ui/uiinternal.h"
#include "platform/text.h"
#include "platform/ui/uitoolbar.h"
#include "shell/options.h"
#include "tests/fixtures/importsession.h"
#include "tests/ui/readouts/readoutsfixture.h"
#include "views/diags.h"
#include "session/datasetup.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

TEST_F(ReadoutsTest, TablesShowBothPilotsAtTheCursorInTimeAndDistanceMode)
{
    Open(2);
    const int row = RowOf(gPilots[0]->analogList, "RPM");
    for (int mode = 0; mode < 2; mode++) {
        if (mode == 1) {
            for (auto &pg : gInterface.onglets) {
                pg->tempsDistance = 1;
                ASSERT_EQ(InitAbscissePage(pg.get()), 1);
            }
        }
        for (float x : {0.0f, 12.345f, 40.0f}) {
            MoveTo(x);
            for (int k = 0; k < 2; k++) {
                ChannelRecord *c = gPilots[k]->analogList[(size_t)row - 1];
                const int index = page->indexCurseur[k][c->rateIndex];
                if (mode == 0) {   // time: the sample at x * rate
                    const int i200 = (int)std::lround(x * 200.0f);
                    ASSERT_EQ(index, std::min((int)(i200 / (200.0f / c->rate)), gPilots[k]->currentLap->count[c->rateIndex] - 1));
                }
                const float expected = c->samples[(size_t)(gPilots[k]->currentLap->start[c->rateIndex] + index)];
                EXPECT_NEAR(Num(gDataPanel, 2 + k, row), expected, 0.01) << "mode " << mode << " x " << x;
            }
            double slide = -1, field = -1;
            GetCtrlVal(page->panel, page->slideX, &slide);
            GetCtrlVal(gMainPanel, page->ctrlAbscisse, &field);
            EXPECT_FLOAT_EQ((float)slide, x);
            EXPECT_FLOAT_EQ((float)field, x);
        }
    }
    // Past the end of the lap: every pilot's last sample of the lap.
    MoveTo(1.0e7f);
    for (int k = 0; k < 2; k++) {
        ChannelRecord *c = gPilots[k]->analogList[(size_t)row - 1];
        const LapRecord *lap = gPilots[k]->currentLap;
        const float last = c->samples[(size_t)(lap->start[c->rateIndex] + lap->count[c->rateIndex] - 1)];
        EXPECT_NEAR(Num(gDataPanel, 2 + k, row), last, 0.01);
    }
}

TEST_F(ReadoutsTest, SuspensionTableShowsAMinusB)
{
    Open(2);
    ASSERT_GT(gPilots[0]->nbSusp, 0);
    MoveTo(20.0f);
    for (int row = 1; row <= gPilots[0]->nbSusp; row++) {
        const double a = Num(gSuspPanel, 2, row), b = Num(gSuspPanel, 3, row);
        EXPECT_NE(a, b) << "the two drivers differ";
        EXPECT_NEAR(Num(gSuspPanel, 4, row), a - b, 0.02);
    }
}

TEST_F(ReadoutsTest, NoSampleAtTheCursorOrNoChannelShowsBlank)
{
    Open(2);
    PilotSession *b = gPilots[1];
    // B's math list in another order, one entry gone: rows match by identifier.
    std::vector<ChannelRecord *> &list = b->derivedList;
    ASSERT_GE(list.size(), 4u);
    std::swap(list[1], list[2]);
    const std::string gone = list.back()->ident;
    list.pop_back();
    b->nbDerived = (int)list.size();
    // A's first analog channel without samples.
    gPilots[0]->analogList[0]->samples.clear();
    MoveTo(15.0f);
    const int rowACC = RowOf(gPilots[0]->derivedList, gPilots[0]->derivedList[1]->ident);
    ChannelRecord *bSame = FindChannelByName(b, gPilots[0]->derivedList[1]->ident);
    ASSERT_NE(bSame, nullptr);
    EXPECT_NEAR(Num(gMathPanel, 3, rowACC), CursorValue(bSame, 1, page), 1e-3);
    EXPECT_EQ(Cell(gMathPanel, 3, RowOf(gPilots[0]->derivedList, gone.c_str())), "");
    EXPECT_EQ(Cell(gDataPanel, 2, 1), "");
    EXPECT_NE(Cell(gDataPanel, 3, 1), "");
    // No sample in any rate group for B: B's columns and A - B blank.
    for (int g = 0; g < NB_RATES; g++)
        page->indexCurseur[1][g] = -1;
    UpdateCursorTables(page);
    EXPECT_EQ(Cell(gDataPanel, 3, 2), "");
    EXPECT_NE(Cell(gDataPanel, 2, 2), "");
    EXPECT_EQ(Cell(gSuspPanel, 4, 1), "");
}

TEST_F(ReadoutsTest, LapGapIsZeroOnIdenticalLaps)
{
    Open(2);
    // Pilot B shows the very same lap as pilot A.
    LapRecord &lapB = gPilots[1]->laps[1];
    const LapRecord &lapA = gPilots[0]->laps[1];
    lapB.distance = lapA.distance;
    lapB.time = lapA.time;
    lapB.count[BASE_RATE_INDEX] = lapA.count[BASE_RATE_INDEX];
    ASSERT_LE(lapB.start[BASE_RATE_INDEX] + lapB.count[BASE_RATE_INDEX], gPilots[1]->sampleCount[BASE_RATE_INDEX]);
    ChannelRecord *perf = gPilots[1]->derivedList[0];
    // B's gap drawn on a graph of another tab than the current one.
    Graphe &other = gInterface.onglets[1]->graphes[2];
    ASSERT_EQ(other.type, GRAPHE_TIME);
    std::fill(perf->samples.begin(), perf->samples.end(), 99.0f);
    ASSERT_EQ(PlaceChannelTrace(&other, 1, "PERF_ANA"), 1);
    ASSERT_EQ(other.courbes[0]->y[100], 99.0f);
    for (int mode = 0; mode < 2; mode++) {
        page->tempsDistance = mode;
        std::fill(perf->samples.begin(), perf->samples.end(), 99.0f);
        ComputeLapDelta(gPilots[0]->currentLap, &lapB, gPilots[1]);
        if (mode == 0) {
            EXPECT_EQ(other.courbes[0]->y[100], 0.0f) << "the other tab's trace is rebuilt";
        }
        // Where the car stands still the distance gives no time: only the
        // samples where the distance grows are compared in distance mode.
        int compared = 0;
        for (int i = 0; i < lapB.count[BASE_RATE_INDEX]; i++) {
            if (mode == 1 && i > 0 && lapA.distance[(size_t)i] <= lapA.distance[(size_t)i - 1])
                continue;
            compared++;
            ASSERT_NEAR(perf->samples[(size_t)(lapB.start[BASE_RATE_INDEX] + i)], 0.0f, 1e-4f)
                << "mode " << mode << " i " << i;
        }
        EXPECT_GT(compared, lapB.count[BASE_RATE_INDEX] * 9 / 10);
    }
}

TEST_F(ReadoutsTest, LapGapOfAUniformlyOnePercentSlowerLapGrowsLinearly)
{
    Open(2, 1, 400.0);   // lap 1 a flying lap, with the in-lap after it
    const LapRecord &lapA = gPilots[0]->laps[1];
    LapRecord &lapB = gPilots[1]->laps[1];
    const int a = lapA.count[BASE_RATE_INDEX];
    const int b = (int)std::lround(a * 1.01);
    // B covers at time t what A covered at t / 1.01.
    lapB.count[BASE_RATE_INDEX] = b;
    lapB.time.resize((size_t)b);
    lapB.distance.resize((size_t)b);
    for (int i = 0; i < b; i++) {
        lapB.time[(size_t)i] = 0.005f * i;
        double s = std::min(i / 1.01, (double)(a - 1));
        int j = (int)s;
        int j1 = std::min(j + 1, a - 1);
        lapB.distance[(size_t)i] = (float)(lapA.distance[(size_t)j] + (s - j) * (lapA.distance[(size_t)j1] - lapA.distance[(size_t)j]));
    }
    ASSERT_LE(lapB.start[BASE_RATE_INDEX] + b, gPilots[1]->sampleCount[BASE_RATE_INDEX]);
    ChannelRecord *perf = gPilots[1]->derivedList[0];
    const float *p = perf->samples.data() + lapB.start[BASE_RATE_INDEX];

    page->tempsDistance = 1;   // seconds behind at equal distance: 1/101 of B's time
    ComputeLapDelta(gPilots[0]->currentLap, &lapB, gPilots[1]);
    for (int i = 1; i < b - 200; i += 97) {   // A's distance is held over its last samples
        if (lapB.distance[(size_t)i] > lapB.distance[(size_t)i - 1]) {
            ASSERT_NEAR(p[i], lapB.time[(size_t)i] * (0.01f / 1.01f), 1e-3f) << i;
        }
    }
    EXPECT_GT(p[b - 1], 0.9f * lapB.time[(size_t)b - 1] * (0.01f / 1.01f));

    page->tempsDistance = 0;   // metres ahead at equal time; held past A's lap end
    ComputeLapDelta(gPilots[0]->currentLap, &lapB, gPilots[1]);
    for (int i = 0; i < a; i += 97)
        ASSERT_NEAR(p[i], lapB.distance[(size_t)i] - lapA.distance[(size_t)i], 1e-3f) << i;
    for (int i = a; i < b; i++)
        ASSERT_EQ(p[i], p[a - 1]) << i;
    EXPECT_LT(p[a - 1], 0.0f);
}

TEST_F(ReadoutsTest, DragFromEachColumnOntoAGraph)
{
    Open(2);
    const int row = RowOf(gPilots[0]->analogList, "RPM");
    Graphe &g = G(3);   // the empty fourth graph
    // Name column: one trace per pilot, each in its pilot's colour.
    DragCellToGraph(gDataPanel, 1, row, 3);
    ASSERT_EQ(g.nbcourbes, 2);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(g.courbes[k]->canal, gPilots[k]->analogList[(size_t)row - 1]);
        EXPECT_EQ(g.courbes[k]->couleur, gCurveStyles[k].couleur);
    }
    GraphScaling mode;
    double lo = 0, hi = 0;
    ASSERT_EQ(GetAxisScalingMode(g.panel, g.ctrl, GRAPH_X_AXIS, &mode, &lo, &hi), 0);
    EXPECT_NEAR(lo, page->zoomMin[0], 1e-3);
    EXPECT_NEAR(hi, page->zoomMax[0], 1e-3);
    // Pilot B's column adds one more trace of B's channel, styled by its slot.
    DragCellToGraph(gDataPanel, 3, row, 3);
    ASSERT_EQ(g.nbcourbes, 3);
    EXPECT_EQ(g.courbes[2]->canal, gPilots[1]->analogList[(size_t)row - 1]);
    EXPECT_EQ(g.courbes[2]->couleur, gCurveStyles[2].couleur);
    EXPECT_EQ(gCurrentPilot, gPilots[1]);
    EXPECT_EQ(gPilotColumnChosen, 1);
    // Pilot A's column onto another graph.
    const int before = G(2).nbcourbes;
    DragCellToGraph(gSuspPanel, 2, 1, 2);
    EXPECT_EQ(G(2).nbcourbes, before + 1);
    EXPECT_EQ(G(2).courbes[before]->canal, gPilots[0]->suspList[0]);
}

TEST_F(ReadoutsTest, DropsOutsideGraphsOrOnHeadersDoNothing)
{
    Open(2);
    const int row = RowOf(gPilots[0]->analogList, "RPM");
    Graphe &g = G(3);
    // Released over the channel tables window, and outside every graph.
    EXPECT_EQ(DeposeCanalGraphe(page, 1, row, gDataPanel, Table(gDataPanel), -50, -50), -1);
    QueueDragRelease(gDataPanel, 20, 20);
    ClickCell(gDataPanel, 1, row, EVENT_LEFT_CLICK);
    EXPECT_EQ(g.nbcourbes, 0);
    // Released over the floating Data Window where it lies above the graph.
    ClickCell(gDataPanel, 1, row, EVENT_RIGHT_CLICK);
    AjouteDataWindow();
    const QPoint centre = FindPanel(page->panel)->content->mapToGlobal(QPoint(g.left + g.width / 2, g.top + g.height / 2));
    SetPanelPos(gDataWindowPanel, centre.y() - 10, centre.x() - 10);
    RunPending();
    QueueDragRelease(gDataWindowPanel, 10, 10);
    ClickCell(gDataPanel, 1, row, EVENT_LEFT_CLICK);
    EXPECT_EQ(g.nbcourbes, 0) << "the graph under the Data Window takes nothing";
    HidePanel(gDataWindowPanel);
    RunPending();
    DragCellToGraph(gDataPanel, 1, row, 3);
    EXPECT_EQ(g.nbcourbes, 2) << "the same release with the window hidden drops";
    EffaceGraphe(&g);
    ResetDataWindow();
    // Rows and columns that hold no channel or no session.
    EXPECT_EQ(DeposeCanalGraphe(page, 1, gPilots[0]->nbAnalog + 1, gDataPanel, Table(gDataPanel),
                                g.left + g.width / 2, g.top + g.height / 2), -1);
    EXPECT_EQ(DeposeCanalGraphe(page, 4, row, gDataPanel, Table(gDataPanel), g.left + g.width / 2,
                                g.top + g.height / 2), -1);
    EXPECT_EQ(g.nbcourbes, 0);
    // Right clicks on the header, a row label and the A - B column leave the choice as it was.
    ClickCell(gDataPanel, 3, row, EVENT_RIGHT_CLICK);
    ASSERT_EQ(gCurrentChannel, gPilots[1]->analogList[(size_t)row - 1]);
    ASSERT_EQ(gClickedRow, row);
    UiRect r;
    ASSERT_EQ(GetCtrlBoundingRect(gDataPanel, Table(gDataPanel), &r), 0);
    int x = 0, y = 0;
    ASSERT_EQ(TableCellPanelPoint(gDataPanel, Table(gDataPanel), {2, 1}, &x, &y), 0);
    fonctionsdelatable(gDataPanel, Table(gDataPanel), EVENT_RIGHT_CLICK, nullptr, r.top + 2, x);   // header
    SetCtrlAttribute(gDataPanel, Table(gDataPanel), ATTR_ROW_LABELS_VISIBLE, 1);   // the window hides them
    fonctionsdelatable(gDataPanel, Table(gDataPanel), EVENT_RIGHT_CLICK, nullptr, y, r.left + 2);  // row label
    SetCtrlAttribute(gDataPanel, Table(gDataPanel), ATTR_ROW_LABELS_VISIBLE, 0);
    fonctionsdelatable(gDataPanel, Table(gDataPanel), EVENT_RIGHT_CLICK, nullptr, r.top + r.height + 40, x);
    ClickCell(gSuspPanel, 4, 1, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gCurrentChannel, gPilots[1]->analogList[(size_t)row - 1]);
    EXPECT_EQ(gClickedRow, row);
    EXPECT_EQ(gClickedTableKind, TABLE_KIND_DATA);
    // Name column: pilot A current, no session column chosen.
    ClickCell(gMathPanel, 1, 2, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gCurrentPilot, gPilots[0]);
    EXPECT_EQ(gPilotColumnChosen, 0);
    EXPECT_EQ(gClickedTableKind, TABLE_KIND_MATH);
    EXPECT_EQ(gClickedChannelIndex, 1);
}

TEST_F(ReadoutsTest, DataWindowRowsFollowTheCursorAndRemoveTheFirstMatch)
{
    Open(2);
    const int table = GetCtrlByConstant(gDataWindowPanel, "TABLE");
    const int row = RowOf(gPilots[0]->analogList, "SPEEDFL");
    ClickCell(gDataPanel, 2, row, EVENT_RIGHT_CLICK);
    AjouteDataWindow();
    AjouteDataWindow();
    MoveTo(30.0f);
    ClickCell(gSuspPanel, 3, 2, EVENT_RIGHT_CLICK);
    AjouteDataWindow();
    ASSERT_EQ(ListeDataWindow.nbRows, 3);
    int rows = 0, columns = 0;
    GetNumTableRows(gDataWindowPanel, table, &rows);
    GetNumTableColumns(gDataWindowPanel, table, &columns);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(columns, 3);
    std::string label;
    GetTableCellVal(gDataWindowPanel, table, {1, 3}, &label);
    EXPECT_EQ(label, gPilots[0]->suspList[1]->label);
    // A new row reads the values at the cursor at once, and after a move.
    const double expected = CursorValue(gPilots[1]->suspList[1], 1, page);
    double v = 0;
    GetTableCellVal(gDataWindowPanel, table, {3, 3}, &v);
    EXPECT_NEAR(v, expected, 1e-3);
    MoveTo(40.0f);
    GetTableCellVal(gDataWindowPanel, table, {3, 3}, &v);
    EXPECT_NEAR(v, CursorValue(gPilots[1]->suspList[1], 1, page), 1e-3);
    MoveTo(30.0f);
    // "Remove" on the second row removes the first of the two equal rows.
    int x = 0, y = 0;
    TableCellPanelPoint(gDataWindowPanel, table, {1, 2}, &x, &y);
    TableDataWindow(gDataWindowPanel, table, EVENT_RIGHT_CLICK, nullptr, y, x);
    EXPECT_EQ(gClickedRow, 2);
    SupprimeDataWindow();
    ASSERT_EQ(ListeDataWindow.nbRows, 2);
    EXPECT_EQ(ListeDataWindow.channels[2], gPilots[0]->suspList[1]);
    GetTableCellVal(gDataWindowPanel, table, {3, 2}, &v);
    EXPECT_NEAR(v, expected, 1e-3) << "the rows that moved up keep their values";
    // No row under the last event: nothing removed.
    gClickedRow = 0;
    SupprimeDataWindow();
    EXPECT_EQ(ListeDataWindow.nbRows, 2);
    ResetDataWindow();
    GetNumTableRows(gDataWindowPanel, table, &rows);
    EXPECT_EQ(ListeDataWindow.nbRows, 0);
    EXPECT_EQ(rows, 0);
}

TEST(ClockText, WrapsTheHourAndRefusesOutOfRangeFields)
{
    struct Case { int h, m, s, shift; const char *text; } cases[] = {
        {23, 5, 9, 2, "01:05:09"}, {0, 0, 0, -1, "23:00:00"}, {12, 60, 59, 0, "12:00:59"},
        {10, 30, -1, 0, "10:30:00"}, {50, 1, 1, 0, "00:01:01"}, {-1, 1, 1, 0, "23:01:01"},
    };
    for (const Case &c : cases) {
        char text[16];
        FormatClockText(c.h, c.m, c.s, c.shift, text);
        EXPECT_STREQ(text, c.text) << c.h << ":" << c.m << ":" << c.s << " " << c.shift;
    }
}

TEST_F(ReadoutsTest, ClockShowsPilotATimeWithTheShift)
{
    Open(1);
    ASSERT_EQ(gUtcChannels.present, 1);
    gDisplayOptions.timeDecalage = 1;
    MoveTo(10.0f);
    char expected[16];
    FormatClockText((int)CursorValue(gUtcChannels.hour, 0, page), (int)CursorValue(gUtcChannels.minute, 0, page),
                    (int)CursorValue(gUtcChannels.second, 0, page), 1, expected);
    std::string text;
    GetCtrlVal(gTimeWPanel, ClockTextCtrl(), &text);
    EXPECT_EQ(text, expected);
    // One session: the suspension table gets its A column only.
    EXPECT_NE(Cell(gSuspPanel, 2, 1), "");
}

// The Data Window's value columns fit the widest value each row's channel
// can show ("6922.00" for the engine speed, not "6922...."), for both pilots.
TEST_F(ReadoutsTest, DataWindowValuesShowWhole)
{
    Open(2);
    const int table = GetCtrlByConstant(gDataWindowPanel, "TABLE");
    for (const char *ident : {"RPM", "FUEL"}) {
        ClickCell(gDataPanel, 1, RowOf(gPilots[0]->analogList, ident), EVENT_RIGHT_CLICK);
        AjouteDataWindow();
    }
    ASSERT_EQ(ListeDataWindow.nbRows, 2);
    RunPending();
    for (int k = 0; k < 2; k++)
        for (int r = 0; r < 2; r++) {
            const ChannelRecord *c = ListeDataWindow.channels[(size_t)(2 * r + k)];
            ASSERT_NE(c, nullptr);
            for (float v : {ArrayMax(c->samples.data(), (int)c->samples.size()),
                            ArrayMin(c->samples.data(), (int)c->samples.size())}) {
                ASSERT_EQ(SetTableCellVal(gDataWindowPanel, table, UiCell{k + 2, r + 1}, (double)v), 0);
                int whole = 0;
                ASSERT_EQ(TableCellShownWhole(gDataWindowPanel, table, UiCell{k + 2, r + 1}, &whole), 0);
                EXPECT_EQ(whole, 1) << c->ident << " " << v << " pilot " << k;
            }
        }
}

// Every channel table, at both screen sizes, on the demo's two race
// sessions: each name whole, and each value column wide enough for the
// smallest and largest value its row's channel can show (for A - B the
// widest differences).
TEST_F(ReadoutsTest, ChannelTablesShowEveryNameAndValueWhole)
{
    std::string error;
    ASSERT_TRUE(ZuvGenDemoRoot(drive.path, &error)) << error;
    const std::string race = "C:\\ZUV DATA\\TRACKS\\VAUCLAIR\\Race\\";
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", (race + "MARCEAU_2026-06-14_14-00.ZUV").c_str());
    snprintf(gPilotFilePath[1], PATH_SIZE, "%s", (race + "VIDAL_2026-06-14_14-05.ZUV").c_str());
    gNbPilots = 2;
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    struct Shown { const char *name; int panel; int kind; };
    const Shown tables[] = {{"Data", gDataPanel, 0}, {"Math", gMathPanel, 1}, {"Diag", gDiagPanel, 2},
                            {"Susp", gSuspPanel, 3}};
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    for (const auto &size : {std::pair{1080, 1920}, std::pair{1024, 1280}}) {
        ASSERT_EQ(SimulatePanelResize(gMainPanel, size.first, size.second), 0);
        RunPending();
        for (const Shown &t : tables) {
            const int table = Table(t.panel);
            int rows = 0, columns = 0;
            GetNumTableRows(t.panel, table, &rows);
            GetNumTableColumns(t.panel, table, &columns);
            ASSERT_GT(rows, 0) << t.name;
            ASSERT_EQ(columns, t.kind == 3 ? 4 : 3) << t.name;
            for (int r = 1; r <= rows; r++) {
                const ChannelRecord *a = ChannelOfRow(gPilots[0], t.kind, r - 1);
                const ChannelRecord *b = ChannelOfRow(gPilots[1], t.kind, r - 1);
                ASSERT_TRUE(a && b) << t.name << " row " << r;
                const float aLo = ArrayMin(a->samples.data(), (int)a->samples.size());
                const float aHi = ArrayMax(a->samples.data(), (int)a->samples.size());
                const float bLo = ArrayMin(b->samples.data(), (int)b->samples.size());
                const float bHi = ArrayMax(b->samples.data(), (int)b->samples.size());
                const std::vector<std::pair<int, std::vector<double>>> values = {
                    {2, {aLo, aHi}}, {3, {bLo, bHi}}, {4, {(double)aLo - bHi, (double)aHi - bLo}}};
                int whole = 0;
                ASSERT_EQ(TableCellShownWhole(t.panel, table, {1, r}, &whole), 0);
                EXPECT_EQ(whole, 1) << t.name << " at " << size.second << ": " << Cell(t.panel, 1, r);
                for (const auto &[column, vs] : values) {
                    if (column > columns)
                        continue;
                    for (double v : vs) {
                        ASSERT_EQ(SetTableCellVal(t.panel, table, UiCell{column, r}, v), 0);
                        ASSERT_EQ(TableCellShownWhole(t.panel, table, {column, r}, &whole), 0);
                        EXPECT_EQ(whole, 1) << t.name << " at " << size.second << ": " << a->label << " column "
                                            << column << " " << v;
                    }
                }
            }
        }
    }
    // The tabs under their French names, as wide as they come: all whole.
    const std::pair<int, const char *> french[] = {{gDataPanel, "Données"}, {gMathPanel, "Math"},
                                                   {gDiagPanel, "Diag"}, {gSuspPanel, "Susp"}};
    for (const auto &[panel, name] : french)
        TabSetTabAttribute(gChannelsPanel, gChannelTablesTab, panel, ATTR_LABEL_TEXT, std::string(name));
    FitChannelTableColumns();
    RunPending();
    int strip = 0, window = 0;
    ASSERT_EQ(TabStripWidthNeeded(gChannelsPanel, gChannelTablesTab, &strip), 0);
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &window);
    EXPECT_LE(strip, window) << "the last tab whole";
    int left = 0;
    GetPanelAttribute(gChannelsPanel, ATTR_LEFT, &left);
    EXPECT_LE(left + window, gScreenWidth) << "on the screen";
}

// Fitting the tables' columns at each size of a window drag measures the
// names and bounds once: the next steps find them measured. So the tab
// strips their labels, and the tables' cells, repainted with the same texts
// at each step, are not laid out again.
TEST_F(ReadoutsTest, ChannelTablesMeasureTheirTextsOnceThroughADrag)
{
    Open(2);
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    const std::pair<int, int> drag[] = {{1000, 1880}, {1040, 1920}, {1020, 1900}};
    for (const auto &[height, width] : drag) {
        ASSERT_EQ(SimulatePanelResize(gMainPanel, height, width), 0);
        RunPending();
    }
    const long measured = TextsMeasured(), cells = TableCellTextsLaidOut();
    for (int step = 0; step < 4; step++)
        for (const auto &[height, width] : drag) {
            ASSERT_EQ(SimulatePanelResize(gMainPanel, height - step, width - step), 0);
            RunPending();
        }
    EXPECT_EQ(TextsMeasured(), measured);
    EXPECT_EQ(TableCellTextsLaidOut(), cells);
}

// A graph of a shown page placed anew (as each step of a window resize
// places every graph) moves and resizes once, not once per side.
TEST_F(ReadoutsTest, GraphPlacedAnewMovesAndResizesOnce)
{
    Open(2);
    PageGraphes *page = gInterface.onglets[0].get();
    ASSERT_FALSE(page->graphes.empty());
    Graphe *graph = &page->graphes[0];
    QWidget *w = UiControlWidget(page->panel, graph->ctrl);
    ASSERT_TRUE(w && w->isVisible());
    struct Counter : QObject {
        int moves = 0, resizes = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            moves += e->type() == QEvent::Move;
            resizes += e->type() == QEvent::Resize;
            return false;
        }
    } counter;
    const QRect was = w->geometry();
    w->installEventFilter(&counter);
    SetGraphGeometry(graph, was.left() + 7, was.top() + 5, 150, 900, 1);
    w->removeEventFilter(&counter);
    EXPECT_NE(w->geometry(), was);
    EXPECT_EQ(counter.moves, 1);
    EXPECT_EQ(counter.resizes, 1);
}

// The tables' value columns fit the values a channel can show after an
// edit changed them (a gain written into the session file), at the next
// refit, and again after the window's height changed (a scroll bar comes
// with a short window).
TEST_F(ReadoutsTest, ChannelTablesRefitToEditedValuesAndToTheWindowsHeight)
{
    Open(2);
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    ASSERT_EQ(SimulatePanelResize(gMainPanel, 1080, 1920), 0);
    RunPending();
    int before = 0, after = 0;
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &before);
    const int row = RowOf(gPilots[0]->analogList, "FUEL");
    ChannelRecord *fuel = gPilots[0]->analogList[(size_t)row - 1];
    ChannelConfig config = ConfigOf(fuel);
    config.gain = 2.5e8f;
    config.min = config.max = 0.0f;
    ASSERT_EQ(WriteChannelConfig(gPilots[0], fuel, config, CFG_GAIN | CFG_MIN | CFG_MAX), 0);
    const float highest = ArrayMax(fuel->samples.data(), (int)fuel->samples.size());
    ASSERT_GT(highest, 1e9f);
    const int table = Table(gDataPanel);
    auto wholeAt = [&](int height) {
        SCOPED_TRACE(height);
        ASSERT_EQ(SimulatePanelResize(gMainPanel, height, 1920), 0);
        RunPending();
        for (int r = 1; r <= gPilots[0]->nbAnalog; r++) {
            const ChannelRecord *c = gPilots[0]->analogList[(size_t)r - 1];
            for (float v : {ArrayMin(c->samples.data(), (int)c->samples.size()),
                            ArrayMax(c->samples.data(), (int)c->samples.size())}) {
                int whole = 0;
                ASSERT_EQ(SetTableCellVal(gDataPanel, table, UiCell{2, r}, (double)v), 0);
                ASSERT_EQ(TableCellShownWhole(gDataPanel, table, {2, r}, &whole), 0);
                EXPECT_EQ(whole, 1) << c->ident << " " << v;
            }
        }
    };
    wholeAt(1000);
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &after);
    EXPECT_GT(after, before) << "the window widened for the new values";
    wholeAt(420);
}

// The Data Window's rows follow their channels by name through opens: a
// session that lacks the channel shows the row empty, the next one that has
// it fills it again; the window is never narrower than its title.
TEST_F(ReadoutsTest, DataWindowRowsFollowTheirChannelsThroughOpens)
{
    Open(2);
    const std::string first[2] = {gPilots[0]->filePath, gPilots[1]->filePath};
    ClickCell(gMathPanel, 1, RowOf(gPilots[0]->derivedList, "SPEED"), EVENT_RIGHT_CLICK);
    AjouteDataWindow();
    ClickCell(gDataPanel, 1, RowOf(gPilots[0]->analogList, "FUEL"), EVENT_RIGHT_CLICK);
    AjouteDataWindow();
    const int table = GetCtrlByConstant(gDataWindowPanel, "TABLE");
    auto titleFits = [](const char *when) {
        std::string title;
        int width = 0;
        GetPanelAttribute(gDataWindowPanel, ATTR_TITLE, &title);
        GetPanelAttribute(gDataWindowPanel, ATTR_WIDTH, &width);
        EXPECT_GE(width, UiTitleWidth(QString::fromStdString(title))) << when;
    };
    titleFits("rows added");

    std::string text = "SPEED;\nkm/h;\n";
    for (int i = 0; i < 400; i++)
        text += CFormat("%d;\n", 100 + i % 50);
    const std::string imported = ImportSession(drive, "T", "S", "imported", text);
    ASSERT_FALSE(imported.empty());
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", imported.c_str());
    gNbPilots = 1;
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    ASSERT_EQ(ListeDataWindow.nbRows, 2) << "the rows stay";
    EXPECT_EQ(ListeDataWindow.channels[1], nullptr) << "no FUEL in the imported session";
    EXPECT_EQ(Cell(gDataWindowPanel, 1, 2), "FUEL");
    titleFits("after an open");

    for (int p = 0; p < 2; p++)
        snprintf(gPilotFilePath[p], PATH_SIZE, "%s", first[p].c_str());
    gNbPilots = 2;
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    ASSERT_EQ(ListeDataWindow.nbRows, 2);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(ListeDataWindow.channels[(size_t)k], gPilots[k]->derivedList[(size_t)RowOf(gPilots[k]->derivedList, "SPEED") - 1])
            << "the math SPEED, not the logger's";
        EXPECT_EQ(ListeDataWindow.channels[(size_t)(2 + k)], FindChannelByName(gPilots[k], "FUEL"));
    }
    MoveTo(20.0f);
    double v = NAN;
    GetTableCellVal(gDataWindowPanel, table, {3, 2}, &v);
    EXPECT_NEAR(v, CursorValue(FindChannelByName(gPilots[1], "FUEL"), 1, page), 1e-3) << "FUEL back for pilot B";
    titleFits("after another open");
    ResetDataWindow();
}

// The logger's clock, at its place from the options, leaves the zoom
// buttons and bar whole.
TEST_F(ReadoutsTest, ClockWindowLeavesTheZoomControlsWhole)
{
    Open(1);
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", gPilots[0]->filePath);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    int visible = 0;
    UiRect clock;
    GetPanelAttribute(gTimeWPanel, ATTR_VISIBLE, &visible);
    ASSERT_EQ(visible, 1);
    GetPanelAttribute(gTimeWPanel, ATTR_TOP, &clock.top);
    GetPanelAttribute(gTimeWPanel, ATTR_LEFT, &clock.left);
    GetPanelAttribute(gTimeWPanel, ATTR_WIDTH, &clock.width);
    GetPanelAttribute(gTimeWPanel, ATTR_HEIGHT, &clock.height);
    for (const char *name : {"ZOOMLABEL", "RESTORE_ZOOM", "ZOOM_MOINS", "ZOOM_PLUS", "CANVAS"}) {
        UiRect r;
        ASSERT_EQ(GetCtrlBoundingRect(gMainPanel, GetCtrlByConstant(gMainPanel, name), &r), 0) << name;
        const bool apart = r.top + r.height <= clock.top || clock.top + clock.height <= r.top ||
                           r.left + r.width <= clock.left || clock.left + clock.width <= r.left;
        EXPECT_TRUE(apart) << name << " under the clock";
    }
}

}  // namespace
