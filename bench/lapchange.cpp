/*
** A lap change on a four-tab interface holding 32 traces (four tabs of four
** time graphs, each graph one channel of both drivers, pilot B's gap among
** them), one-hour two-driver session, chosen on pilot A's lap ring:
**   BM_BuildTracesOnly   the 32 traces of the new laps built and nothing
**                        else (CreeCourbe), the baseline
**   BM_LapChange         the ring's choice to the painted window: gap,
**                        every page's x base, traces rebuilt and drawn,
**                        windows applied, cursor readouts, the paint;
**                        arg 0 lap to lap, arg 1 lap to the whole session
**   BM_LapEdit           the screen after an edit of pilot B's laps (its
**                        lap table read again, toolbars, both sessions'
**                        traces built and drawn, the paint)
** The line printed at the end gives the lap-to-lap change against its
** target (100 ms) and against the baseline (the medians with
** --benchmark_repetitions).
*/
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "tests/fixtures/firststart.h"
#include "bench/benchcommon.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/lapcommands.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/modeles.h"
#include "views/pangraphes.h"

namespace {

std::string gDrive;
int gLaps[2] = {-1, -1};   /* two valid laps of pilot A to switch between */

DriveCleanup gDriveCleanup(&gDrive);

void Fail(const std::string &message)
{
    fprintf(stderr, "bench_lapchange: %s\n", message.c_str());
    abort();
}

const char *const kChannels[4][4] = {
    {"SPEED", "RPM", "THROTTLE", "PERF_ANA"},
    {"SPEED", "RPM", "THROTTLE", "ACC_LONG"},
    {"SPEED", "RPM", "THROTTLE", "DISTANCE"},
    {"SPEED", "RPM", "THROTTLE", "ACC_LONG"},
};

void WriteInterface(const std::string &path)
{
    std::ofstream f(path);
    f << "<?xml version=\"1.0\"?>\n<MAIN name=\"Bench - 4 tabs of 4 graphs\" imgfond=\"\">\n";
    for (int t = 0; t < 4; t++) {
        f << "\t<ONGLET name=\"Tab " << t + 1 << "\" mode=\"0\" layout=\"2\">\n";
        for (int g = 0; g < 4; g++)
            f << "\t\t<GRAPHE type=\"0\" nbcourbes=\"0\"/>\n";
        f << "\t</ONGLET>\n";
    }
    f << "</MAIN>\n";
}

/* Both drivers' channel on every graph of every tab: 32 traces. */
void PlaceTraces()
{
    int traces = 0;
    for (size_t t = 0; t < gInterface.onglets.size() && t < 4; t++) {
        PageGraphes *page = gInterface.onglets[t].get();
        for (int g = 0; g < 4 && g < page->nbGraphes; g++) {
            Graphe *graph = &page->graphes[(size_t)g];
            for (int p = 0; p < 2; p++) {
                ChannelRecord *c = FindChannelByName(gPilots[p], kChannels[t][g]);
                const CurveStyle &s = gCurveStyles[p];
                if (c && AjouteCourbe(graph, c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage,
                                      s.typecourbe, page->tempsDistance, nullptr, 0) == 1)
                    traces++;
            }
            TraceCourbesGraphe(graph);
        }
        ApplyZoomWindow(page);
    }
    if (traces != 32)
        Fail("32 traces expected, " + std::to_string(traces) + " placed");
}

void Prepare()
{
    std::string paths[2], error;
    if (!PrepareBenchDrive("bench_lapchange", false, &gDrive, paths, &error))
        Fail(error);
    WriteInterface(gDrive + "/program/BENCH.DEF");
    for (int i = 0; i < 2; i++)
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", paths[i].c_str());
    UiScriptPopups(Fail);
    AnswerFirstStartPopups();
    gProgramDir = gDrive + "/program/";
    if (StartLunvo() != 0 || gInterface.nbOnglets != 4)
        Fail("the program did not start on the four-tab interface");
    gNbPilots = 2;
    if (LoadPilotsAndDisplay() != 0)
        Fail("the sessions did not open");
    PlaceTraces();
    PilotSession *a = gPilots[0];
    gLaps[0] = NextValidLap(a, 0, 1, nullptr);
    gLaps[1] = NextValidLap(a, gLaps[0], 1, nullptr);
    if (gLaps[0] == gLaps[1] || gLapRingCtrls[0] <= 0)
        Fail("pilot A has fewer than two laps to choose from");
}

/* Pilot A's ring set to `lap` by the user. */
void ChooseOnRing(int lap)
{
    int index = -1;
    if (GetIndexFromValue(gToolbarPanel, gLapRingCtrls[0], &index, lap) != 0 ||
        SimulateUserValue(gToolbarPanel, gLapRingCtrls[0], (double)index) != 0 || gPilots[0]->currentLapIndex != lap)
        Fail("the ring did not choose lap " + std::to_string(lap));
}

void PaintEverything()
{
    ProcessSystemEvents();   /* the cursor updates scheduled by the change */
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
}

void BM_BuildTracesOnly(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        const int lap = gLaps[n++ & 1];
        LapRecord *lapA = &gPilots[0]->laps[(size_t)lap];
        for (auto &page : gInterface.onglets)
            for (Graphe &g : page->graphes)
                for (int t = 0; t < g.nbcourbes; t++) {
                    const Courbe &c = *g.courbes[t];
                    LapRecord *lap2 = c.canal->fileIndex == 0 ? lapA : gPilots[1]->currentLap;
                    benchmark::DoNotOptimize(CreeCourbe(lap2, nullptr, c.canal, c.couleur, c.typepoints,
                                                        c.typereliage, c.typecourbe, c.mode));
                }
    }
}

void BM_LapChange(benchmark::State &state)
{
    const bool whole = state.range(0) == 1;
    int n = 0;
    ChooseOnRing(gLaps[0]);
    PaintEverything();
    for (auto _ : state) {
        const int lap = whole ? (n++ & 1 ? gLaps[0] : -1) : gLaps[++n & 1];
        ChooseOnRing(lap);
        PaintEverything();
    }
    int traces = 0;
    for (auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes)
            traces += g.nbcourbes;
    state.counters["traces"] = traces;
}

void BM_LapEdit(benchmark::State &state)
{
    ChooseOnRing(gLaps[0]);
    PaintEverything();
    for (auto _ : state) {
        RefreshAfterLapEdit(gPilots[1]);
        PaintEverything();
    }
}

BENCHMARK(BM_BuildTracesOnly)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LapChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_LapEdit)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Prepare();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double baseline = reporter.Seconds("BM_BuildTracesOnly"), change = reporter.Seconds("BM_LapChange/0");
    if (baseline > 0 && change > 0)
        printf("lap change %.1f ms (target < 100 ms), %.1fx building the traces alone\n", 1000 * change,
               change / baseline);
    benchmark::Shutdown();
    return 0;
}
