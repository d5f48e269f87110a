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

#include "bench/benchcommon.h"
#include "tests/fixtures/firststart.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/uitoolbar.h"
#include <QWidget>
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

const char kBenchName[] = "bench_readouts";
#include "bench/eightgraphs.h"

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
    UseOffscreenWithoutDisplay();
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
