/*
** bench_readouts: a cursor move with every readout on a page of 8 time
** graphs (two drivers, one hour, whole-session traces, 4 per graph): the
** four channel tables with every channel of both drivers, the Data Window
** with 10 rows, the diagnostic window with the bit-field channel, and the
** clock. Each figure beside a baseline of the same run:
**   BM_TableCellsBaseline   the same number of table cells written straight
**                           from a ready array (one range call per table)
**   BM_Readouts             UpdateCursorReadouts alone (indices up to date)
**   BM_CursorMoveNoReadouts baseline: the move and paint without readouts
**   BM_CursorMoveReadouts   the whole move: indices, every graph's cursors,
**                           every readout, then the paint
**   BM_CursorMoveReadoutsNoPaint  the same without the paint
** The program runs headless (offscreen) with popups answered by script.
*/
#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

const int kGraphs = 8;
std::string gDrive, gProgram;
PageGraphes *gPage = nullptr;

void Fail(const std::string &message)
{
    fprintf(stderr, "bench_readouts: %s\n", message.c_str());
    exit(1);
}

void WriteText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "wb");
    if (!f)
        Fail("cannot write " + path);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

/* An interface of one tab with 8 time graphs (layout 6: placed below). */
void WriteInterface()
{
    std::string def = "<?xml version=\"1.0\"?>\n<MAIN name=\"Bench\" imgfond=\"\">\n"
                      "\t<ONGLET name=\"Eight\" mode=\"0\" layout=\"6\">\n";
    for (int i = 0; i < kGraphs; i++)
        def += "\t\t<GRAPHE type=\"0\" nbcourbes=\"0\"/>\n";
    def += "\t</ONGLET>\n</MAIN>\n";
    WriteText(gProgram + "/BENCH.DEF", def);
}

void StartProgram()
{
    char tmpl[] = "/tmp/bench_readouts_XXXXXX";
    gDrive = mkdtemp(tmpl);
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    gProgram = gDrive + "/program";
    std::filesystem::create_directories(gProgram);
    WriteInterface();
    gProgramDir = gProgram + "/";
    UiScriptPopups(Fail);
    OnPopupInstalled("LANG", [](int panel) {
        SimulateUserValue(panel, 2, 0.0);
        SimulateClick(panel, 3);
    });
    OnPopupInstalled("INTER", [](int panel) {
        int index = -1;
        GetIndexFromValue(panel, 6, &index, std::string("BENCH.DEF"));
        if (index >= 0)
            SimulateUserValue(panel, 6, (double)index);
        SimulateClick(panel, 3);
    });
    if (StartLunvo() != 0)
        Fail("start-up failed");
    gBuildingPages = 0;
    gPage = gInterface.onglets[0].get();
    for (int i = 0; i < kGraphs; i++)
        SetGraphGeometry(&gPage->graphes[(size_t)i], 50, 5 + i * 115, 105, 1500, 1);
}

void LoadSessions()
{
    for (int p = 0; p < 2; p++) {
        ZuvGenOptions o;
        o.driver = p ? "DRIVER B" : "DRIVER A";
        o.driverIndex = p;
        o.durationSec = 3600.0;
        std::string path = "C:\\ZUV DATA\\TRACKS\\BENCH\\S1\\" + ZuvGenFileName(o);
        std::string error;
        if (!ZuvGenWrite(o, HostPath(path), &error))
            Fail(error);
        snprintf(gPilotFilePath[p], PATH_SIZE, "%s", path.c_str());
    }
    gNbPilots = 2;
    if (OpenPilotFiles() != 0)
        Fail("load failed");
    for (int p = 0; p < 2; p++) {
        gPilots[p]->currentLap = gPilots[p]->sessionLap.get();
        gPilots[p]->currentLapIndex = -1;
    }
    gScreenState = 1;
    for (auto &page : gInterface.onglets)
        InitAbscissePage(page.get());
}

/* Graph i: four channels of one driver (A on even graphs, B on odd ones),
** as dropped from that driver's column; 200 Hz channels first. */
void PlaceTraces()
{
    std::vector<int> order;
    for (int pass = 0; pass < 2; pass++)
        for (int c = 0; c < gPilots[0]->nbAnalog; c++)
            if ((gPilots[0]->analogList[(size_t)c]->rateIndex == 7) == (pass == 0))
                order.push_back(c);
    for (int i = 0; i < kGraphs; i++) {
        Graphe *g = &gPage->graphes[(size_t)i];
        const int p = i % 2;
        for (int k = 0; k < 4; k++) {
            ChannelRecord *c = GetChannelByKind(gPilots[p], 0, order[(size_t)(4 * (i / 2) + k) % order.size()]);
            const CurveStyle &s = gCurveStyles[k];
            AjouteCourbe(g, c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe, 0,
                         nullptr, 1);
        }
        TraceCourbesGraphe(g);
        MajEchellesGraphe(g, gPage->zoomMin[0], gPage->zoomMax[0]);
    }
    ProcessSystemEvents();
}

/* The bit labels of the generated logger, as the program's diag.xml has them. */
const char kDiagXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DIAGNOSTIC><VOKRA_T4B8><DIAG>"
    "<BIT0 label=\"ENGINE ON\"/><BIT1 label=\"PIT LIMITER\"/><BIT2 label=\"BRAKE LIGHT\"/>"
    "<BIT3 label=\"SHIFT LIGHT\"/><BIT4 label=\"GEAR CHANGE\"/><BIT5 label=\"LOW FUEL\"/>"
    "<BIT6 label=\"WATER TEMP\"/><BIT7 label=\"TRACTION CTRL\"/></DIAG></VOKRA_T4B8></DIAGNOSTIC>\n";

/* The open's table fill, 10 Data Window rows, the diagnostic window. */
void OpenReadouts()
{
    SetChannelTableColumns();
    FillDataTable();
    FillMathTable();
    FillDiagTable();
    FillSuspTable();
    ShowChannelTables();
    for (int r = 0; r < 10; r++) {
        gClickedTableKind = r < 7 ? 0 : 3;
        gClickedChannelIndex = r < 7 ? r : r - 7;
        AjouteLigneDataWindow();
    }
    MajTablesDataWindow();
    DisplayPanel(gDataWindowPanel);
    gClickedTableKind = 2;
    gClickedChannelIndex = 0;
    AfficheDiagnostic();
    if (gTimeWPanel > 0)
        DisplayPanel(gTimeWPanel);
    if (gDiagTables.count != 1 || ListeDataWindow.nbRows != 10 || !gUtcChannels.present)
        Fail("readouts not set up");
}

void Paint()
{
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
}

float PositionOf(int step)
{
    return gPage->zoomMax[0] * (float)((step * 7919) % 10007) / 10007.0f;
}

/* Cells the readouts write per move: every value column of the four
** tables and the Data Window's. */
struct Block { int panel, columns, rows; };
std::vector<Block> Blocks()
{
    const PilotSession *a = gPilots[0];
    return {{gDataPanel, 2, a->nbAnalog}, {gMathPanel, 2, a->nbDerived}, {gDiagPanel, 2, a->nbBitField},
            {gSuspPanel, 3, a->nbSusp}, {gDataWindowPanel, 2, 10}};
}

void BM_TableCellsBaseline(benchmark::State &state)
{
    const std::vector<Block> blocks = Blocks();
    std::vector<double> values(1000);
    int step = 0, cells = 0;
    for (const Block &b : blocks)
        cells += b.columns * b.rows;
    for (auto _ : state) {
        for (double &v : values)
            v = (double)(step % 977) * 0.37;
        step++;
        for (const Block &b : blocks)
            SetTableCellRangeVals(b.panel, GetCtrlByConstant(b.panel, "TABLE"), {2, 1}, b.columns, b.rows,
                                  values.data());
    }
    state.counters["cells"] = cells;
}

void BM_Readouts(benchmark::State &state)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        MajIndexCurseurs(x, gPage);
        UpdateCursorReadouts(x, gPage);
    }
}

void CursorMove(benchmark::State &state, bool readouts, bool paint)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        DeplaceCurseurs(gPage, x, 5, 0.0f);
        ProcessDrawEvents();   /* the scheduled graph updates */
        if (readouts)
            UpdateCursorReadouts(x, gPage);
        if (paint)
            Paint();
    }
    state.counters["graphs"] = kGraphs;
    state.counters["traces"] = (double)(kGraphs * gPage->graphes[0].nbcourbes);
}

void BM_CursorMoveNoReadouts(benchmark::State &state) { CursorMove(state, false, true); }
void BM_CursorMoveReadouts(benchmark::State &state) { CursorMove(state, true, true); }
void BM_CursorMoveReadoutsNoPaint(benchmark::State &state) { CursorMove(state, true, false); }

BENCHMARK(BM_TableCellsBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Readouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveNoReadouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveReadouts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveReadoutsNoPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StartProgram();
    std::filesystem::current_path(gDrive);
    WriteText(gDrive + "/diag.xml", kDiagXml);
    LoadSessions();
    PlaceTraces();
    OpenReadouts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownLunvo();
    std::filesystem::remove_all(gDrive);
    return 0;
}
