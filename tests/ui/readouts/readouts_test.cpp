// Cursor readouts, the lap gap, the channel tables under the mouse and the
// Data Window, on the started program with generated sessions.
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <string>

#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "platform/ui/uiinternal.h"
#include "platform/text.h"
#include "platform/ui/uitoolbar.h"
#include "session/error.h"
#include "shell/options.h"
#include "tests/fixtures/importsession.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/diags.h"
#include "session/datasetup.h"
#include "views/modeles.h"
#include "views/gestiontours.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

struct ReadoutsTest : ViewsTest {
    /* Loads the sessions and fills the channel tables as the open does. */
    std::string oldCwd;
    std::string diagXml;   /* the diag.xml of the test; empty: the program's */
    void Open(int nbPilots, int lap = 1, double seconds = 300.0)
    {
        // diag.xml in the working folder, as beside the program
        char buf[4096];
        oldCwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_TRUE(WriteWholeFile(drive.Sub("diag.xml"),
                                   diagXml.empty() ? ReadWholeFile(LUNVO_SOURCE_DIR "/ui/diag.xml") : diagXml));
        ASSERT_EQ(chdir(drive.path.c_str()), 0);
        Load(nbPilots, seconds, lap);
        SetChannelTableColumns();
        FillDataTable();
        FillMathTable();
        FillDiagTable();
        FillSuspTable();
        ShowChannelTables();
        if (gImagePanel > 0)
            HidePanel(gImagePanel);
    }
    void TearDown() override
    {
        ResetDataWindow();   /* its rows outlive opens, not a test */
        ViewsTest::TearDown();
        if (!oldCwd.empty())
            (void)!chdir(oldCwd.c_str());
    }
    static int Table(int panel) { return GetCtrlByConstant(panel, "TABLE"); }
    static std::string Cell(int panel, int column, int row)
    {
        std::string s = "?";
        GetTableCellVal(panel, Table(panel), {column, row}, &s);
        return s;
    }
    static double Num(int panel, int column, int row)
    {
        double v = NAN;
        GetTableCellVal(panel, Table(panel), {column, row}, &v);
        return v;
    }
    void MoveTo(float x)
    {
        MajIndexCurseurs(x, page);
        UpdateCursorReadouts(x, page);
    }
    /* Channel-table cell event at the centre of (column, row). */
    static void ClickCell(int panel, int column, int row, int event)
    {
        int x = 0, y = 0;
        ASSERT_EQ(TableCellPanelPoint(panel, Table(panel), {column, row}, &x, &y), 0);
        fonctionsdelatable(panel, Table(panel), event, nullptr, y, x);
    }
    /* Left drag of a table cell released at the centre of graph i. */
    void DragCellToGraph(int panel, int column, int row, int i)
    {
        const Graphe &g = G(i);
        QueueDragRelease(page->panel, g.left + g.width / 2, g.top + g.height / 2);
        ClickCell(panel, column, row, EVENT_LEFT_CLICK);
    }
    static int RowOf(const std::vector<ChannelRecord *> &list, const char *ident)
    {
        for (size_t i = 0; i < list.size(); i++)
            if (strcmp(list[i]->ident, ident) == 0)
                return (int)i + 1;
        ADD_FAILURE() << "no channel " << ident;
        return 1;
    }
};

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

TEST_F(ReadoutsTest, DiagnosticWindowAndPlotFollowTheBitStates)
{
    Open(2);
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    ChannelRecord *c = gPilots[0]->bitFieldList[0];
    ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
    AfficheDiagnostic();
    ASSERT_EQ(gDiagTables.count, 1);
    const int table = gDiagTables.controls[0];
    ASSERT_GT(table, 0);
    int rows = 0;
    GetNumTableRows(gDiagWPanel, table, &rows);
    EXPECT_EQ(rows, c->nbBits);
    std::string label;
    GetTableRowAttribute(gDiagWPanel, table, 1, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "ENGINE ON");
    // Every bit's name and both state cells whole inside the window, which
    // stays above the main window.
    RunPending();
    UiRect r;
    int panelWidth = 0, panelHeight = 0, above = 0;
    ASSERT_EQ(GetCtrlBoundingRect(gDiagWPanel, table, &r), 0);
    GetPanelAttribute(gDiagWPanel, ATTR_WIDTH, &panelWidth);
    GetPanelAttribute(gDiagWPanel, ATTR_HEIGHT, &panelHeight);
    EXPECT_LE(r.left + r.width, panelWidth);
    EXPECT_LE(r.top + r.height, panelHeight);
    for (int b = 1; b <= c->nbBits; b++)
        for (int column : {0, 1, 2}) {
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(gDiagWPanel, table, {column, b}, &whole), 0);
            EXPECT_EQ(whole, 1) << "bit " << b << " column " << column;
        }
    GetPanelAttribute(gDiagWPanel, ATTR_FLOAT_OVER, &above);
    EXPECT_EQ(above, gMainPanel);
    // The cells of every bit coloured from its state at pilot A's cursor:
    // where it stands when the window opens, then after moves.
    for (float x : {-1.0f, 5.0f, 50.0f}) {
        if (x >= 0.0f)
            MoveTo(x);
        const int p = gPilots[0]->currentLap->start[c->rateIndex] + page->indexCurseur[0][c->rateIndex];
        for (int b = 0; b < c->nbBits; b++) {
            const int state = c->bitStates[(size_t)b][(size_t)p];
            int col1 = 0, col2 = 0;
            GetTableCellAttribute(gDiagWPanel, table, {1, b + 1}, ATTR_TEXT_BGCOLOR, &col1);
            GetTableCellAttribute(gDiagWPanel, table, {2, b + 1}, ATTR_TEXT_BGCOLOR, &col2);
            EXPECT_EQ(col1, (state & 1) ? 0xFF0000 : 0xFFFFFF) << "bit " << b << " state " << state;
            EXPECT_EQ(col2, state >= 2 ? 0xA0A0A0 : 0xFFFFFF) << "bit " << b;
        }
    }
    // Dropped from pilot B's column: B's channel drawn as a diagnostic graph.
    DragCellToGraph(gDiagPanel, 3, 1, 3);
    EXPECT_EQ(G(3).nbBits, c->nbBits);
    EXPECT_EQ(G(3).canalDiag, c->ident);
    EXPECT_EQ(gCurrentPilot, gPilots[1]);
    // A reload empties the list.
    ResetDataWindow();
    EXPECT_EQ(gDiagTables.count, 0);
}

/* Each diagnostic table names its bits by the logger of its own session,
** whatever the other session's, and the window grows to tables that do not
** fit its first size. */
TEST_F(ReadoutsTest, DiagnosticTablesAreNamedByTheirOwnLoggerAndShownWhole)
{
    diagXml = "<D><VOKRA_T4B8><DIAG><B label=\"ENGINE ON\"/>";
    for (int b = 1; b < 16; b++)
        diagXml += "<B label=\"CHASSIS CONTROLLER WARNING " + std::to_string(b) + " - CHECK THE WIRING LOOM AND CONNECTORS\"/>";
    diagXml += "</DIAG></VOKRA_T4B8><OTHER_LOG><DIAG><B label=\"OTHER BIT\"/></DIAG></OTHER_LOG></D>";
    loggerTags[1] = "OTHER_LOG";
    Open(2);
    const ChannelRecord *c = gPilots[0]->bitFieldList[0];
    ASSERT_EQ(c->nbBits, 16);
    ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
    AfficheDiagnostic();
    ASSERT_EQ(gDiagTables.count, 1);
    const int table = gDiagTables.controls[0];
    std::string label;
    GetTableRowAttribute(gDiagWPanel, table, 1, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "ENGINE ON");
    GetTableRowAttribute(gDiagWPanel, table, 16, ATTR_LABEL_TEXT, &label);
    EXPECT_EQ(label, "CHASSIS CONTROLLER WARNING 15 - CHECK THE WIRING LOOM AND CONNECTORS");
    RunPending();
    UiRect r;
    int width = 0, height = 0;
    ASSERT_EQ(GetCtrlBoundingRect(gDiagWPanel, table, &r), 0);
    ASSERT_GT(r.left + r.width, 500) << "the table fits the first size: no test of the growth";
    GetPanelAttribute(gDiagWPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gDiagWPanel, ATTR_HEIGHT, &height);
    EXPECT_LE(r.left + r.width, width);
    EXPECT_LE(r.top + r.height, height);
    for (int b = 1; b <= 16; b++)
        for (int column : {0, 1, 2}) {
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(gDiagWPanel, table, {column, b}, &whole), 0);
            EXPECT_EQ(whole, 1) << "bit " << b << " column " << column;
        }
}

/* A diagnostic graph's label reads its channel's value at the cursor as soon
** as it is dropped and after sessions are opened again; the red interval of
** a right-button drag does not outlive the sessions it was dragged over. */
TEST_F(ReadoutsTest, AReopenLeavesNoIntervalAndDiagnosticLabelsReadTheirValue)
{
    Open(2);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);   /* the sessions shown, as the program shows them */
    ASSERT_GT(gPilots[0]->nbBitField, 0);
    auto labelValue = [&] {
        std::string text;
        GetCtrlVal(G(3).panel, G(3).ctrlNum[0], &text);
        return text;
    };
    auto expectedValue = [&] {
        const double v = CursorValue(FindChannelByName(gPilots[0], G(3).canalDiag.c_str()), 0, page);
        return std::isnan(v) ? std::string("nan") : CFormat("%.0f", v);
    };
    DragCellToGraph(gDiagPanel, 2, 1, 3);
    ASSERT_GT(G(3).nbBits, 0);
    EXPECT_EQ(labelValue(), expectedValue()) << "at the drop";

    ASSERT_EQ(PlaceChannelTrace(&G(0), 0, "SPEED"), 1);
    SimulateDrag(G(0).panel, G(0).ctrl, Qt::RightButton, GraphPoint(&G(0), 10.0), GraphPoint(&G(0), 25.0));
    RunPending();
    if (gContext2Panel > 0)
        RemovePopup(0);
    ASSERT_EQ(CursorColour(G(0), 6), 0xFF0000);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    RunPending();
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(CursorColour(G(i), 6), GRAPH_TRANSPARENT) << "graph " << i;
    ASSERT_GT(G(3).nbBits, 0) << "the diagnostic graph comes back with the sessions";
    EXPECT_EQ(labelValue(), expectedValue()) << "after the reopen";
}

/* Every column of the Data Window and of a diagnostic table has its
** header, shown whole, in either language. */
TEST_F(ReadoutsTest, DataWindowAndDiagnosticColumnsHaveWholeHeaders)
{
    struct Head { int panel; const char *table; int column; const char *english, *french; };
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        Open(2);
        ClickCell(gDataPanel, 2, RowOf(gPilots[0]->analogList, "SPEEDFL"), EVENT_RIGHT_CLICK);
        AjouteDataWindow();
        ClickCell(gDiagPanel, 2, 1, EVENT_RIGHT_CLICK);
        AfficheDiagnostic();
        ASSERT_EQ(gDiagTables.count, 1);
        RunPending();
        const int diag = gDiagTables.controls[0];
        const Head heads[] = {{gDataWindowPanel, "TABLE", 1, "Channel", "Canal"},
                              {gDataWindowPanel, "TABLE_UNIT", 1, "Unit", "Unit\xC3\xA9"},
                              {gDiagWPanel, nullptr, 1, "On", "Actif"},
                              {gDiagWPanel, nullptr, 2, "Before", "Avant"}};
        for (const Head &h : heads) {
            const int table = h.table ? GetCtrlByConstant(h.panel, h.table) : diag;
            std::string label;
            GetTableColumnAttribute(h.panel, table, h.column, ATTR_LABEL_TEXT, &label);
            EXPECT_EQ(label, language ? h.french : h.english);
            int whole = 0;
            ASSERT_EQ(TableCellShownWhole(h.panel, table, {h.column, 0}, &whole), 0);
            EXPECT_EQ(whole, 1) << label;
        }
        ResetDataWindow();
    }
    SelectMessageTable(0);
}

/* A diagnostic graph redraws its own channel after a lap change, whatever
** channel was clicked since; its bit labels stay whole and level with
** their bits, also after the window changes size. */
TEST_F(ReadoutsTest, DiagnosticGraphKeepsItsChannelAndItsLabelsFaceTheirBits)
{
    Open(2);
    DragCellToGraph(gDiagPanel, 3, 1, 3);   // pilot B's bit-field channel
    Graphe &g = G(3);
    const ChannelRecord *c = gPilots[1]->bitFieldList[0];
    ASSERT_EQ(g.nbBits, c->nbBits);
    auto expectLabelsFaceBits = [&](const char *when) {
        GraphPlotArea area;
        ASSERT_EQ(GetGraphPlotArea(g.panel, g.ctrl, &area), GRAPH_OK);
        ASSERT_EQ((int)g.bitLabels.size(), c->nbBits);
        int widthOf[2] = {0, 0};
        for (int b = 0; b < c->nbBits; b++) {
            const int label = g.bitLabels[(size_t)b];
            std::string text;
            GetCtrlVal(g.panel, label, &text);
            EXPECT_EQ(text, c->bitLabels[b]) << when;
            int top = 0, left = 0, width = 0, height = 0;
            GetCtrlAttribute(g.panel, label, ATTR_TOP, &top);
            GetCtrlAttribute(g.panel, label, ATTR_LEFT, &left);
            GetCtrlAttribute(g.panel, label, ATTR_WIDTH, &width);
            GetCtrlAttribute(g.panel, label, ATTR_HEIGHT, &height);
            double px = 0, py = 0;
            GraphDataToPlotPixel(g.panel, g.ctrl, 0.0, (double)b, &px, &py);
            EXPECT_NEAR(top + height / 2.0, g.top + py, 1.5) << when << ": bit " << b;
            EXPECT_LE(left + width, g.left + area.left) << when << ": bit " << b;
            EXPECT_GE(left, 0) << when;
            if (text == "LOW FUEL")
                widthOf[0] = width;
            if (text == "TRACTION CTRL")
                widthOf[1] = width;
        }
        EXPECT_GT(widthOf[1], widthOf[0] + 20) << when << ": each label as wide as its text";
    };
    expectLabelsFaceBits("dropped");

    // Another channel clicked, then pilot B's lap changes.
    gCurrentPilot = gPilots[0];
    gCurrentChannel = gPilots[0]->analogList[0];
    const int shown = gPilots[1]->currentLapIndex;
    int status = 0;
    int other = NextValidLap(gPilots[1], shown, 1, &status);
    if (other == shown)
        other = NextValidLap(gPilots[1], shown, -1, &status);
    ASSERT_NE(other, shown);
    ASSERT_EQ(SelectPilotLap(gPilots[1], other), 1);
    EXPECT_EQ(g.nbBits, c->nbBits);
    EXPECT_EQ(g.canalDiag, c->ident);
    EXPECT_EQ(g.pilotDiag, 1);
    EXPECT_EQ(gCurrentChannel, gPilots[0]->analogList[0]) << "the redraw leaves the user's choice alone";
    int plots = 0;
    GetGraphPlotCount(g.panel, g.ctrl, &plots);
    int expected = 0;
    const LapRecord &lap = *gPilots[1]->currentLap;
    const int64_t start = lap.start[c->rateIndex], end = start + lap.count[c->rateIndex];
    for (const BitEventList &e : c->bitEvents)
        expected += std::any_of(e.sampleIndex.begin(), e.sampleIndex.end(),
                                [&](int32_t i) { return i > start && i < end; }) ? 1 : 0;
    ASSERT_GT(expected, 0);
    EXPECT_EQ(plots, expected) << "pilot B's bits over its new lap";
    expectLabelsFaceBits("after the lap change");

    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    RunPending();
    ASSERT_EQ(SimulatePanelResize(gMainPanel, 700, 1000), 0);
    RunPending();
    expectLabelsFaceBits("after a resize");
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
