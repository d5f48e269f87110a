/*
** Opening a one-hour two-driver session from the data manager and drawing
** the four-tab standard interface (first tab visible):
**   BM_LoadOnly           the session load alone (OpenPilotFiles), the baseline
**   BM_OkToFirstPaint     from the data manager's OK to the first complete
**                         paint of the main window: load, refresh of the whole
**                         screen, traces of the first tab (SPEED, RPM and
**                         THROTTLE of both drivers, placed by the start preset
**                         as the interface file names them) and the paint
** Counters of BM_OkToFirstPaint: load_ms (the load inside the open, the
** whole read of both files by the loader's clock), refresh_paint_ms (the
** rest) and draw_share = refresh_paint / load; the line printed at the end compares the two (the
** medians with --benchmark_repetitions).
*/
#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>

#include "tests/fixtures/firststart.h"
#include "bench/benchcommon.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/datamanager.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "uir/testmanager.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"

namespace {

std::string gDrive;
std::string gPaths[2];

DriveCleanup gDriveCleanup(&gDrive);

void Fail(const std::string &message)
{
    fprintf(stderr, "bench_open: %s\n", message.c_str());
    abort();
}

/* The start preset of the standard interface's first tab. */
void FirstTabPreset()
{
    static const char *const kChannels[] = {"SPEED", "RPM", "THROTTLE"};
    PageGraphes *page = gInterface.onglets[0].get();
    for (int g = 0; g < 3 && g < page->nbGraphes; g++) {
        Graphe *graph = &page->graphes[g];
        for (int p = 0; p < gNbPilots; p++) {
            ChannelRecord *c = FindChannelByName(gPilots[p], kChannels[g]);
            const CurveStyle &s = gCurveStyles[p];
            if (c)
                AjouteCourbe(graph, c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage,
                             s.typecourbe, page->tempsDistance, nullptr, 0);
        }
        TraceCourbesGraphe(graph);
    }
    gScreenState = 1;
}

void Prepare()
{
    std::string error;
    if (!PrepareBenchDrive("bench_open", true, &gDrive, gPaths, &error))
        Fail(error);
    UiScriptPopups(Fail);
    AnswerFirstStartPopups();
    gProgramDir = gDrive + "/program/";
    if (StartLunvo() != 0 || gTestTreePanel <= 0)
        Fail("the program did not start");
    gOpenHooks.loadStartPreset = FirstTabPreset;
}

/* Both drivers' files read and adopted, as BM_LoadOnly times it. */
void LoadBothDrivers()
{
    gNbPilots = 2;
    for (int i = 0; i < 2; i++)
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", gPaths[i].c_str());
    if (OpenPilotFiles() != 0)
        Fail("load failed");
}

int Child(int parent, const std::string &label)
{
    std::vector<int> children;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, parent, &children);
    for (int c : children) {
        std::string l;
        GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, c, ATTR_LABEL_TEXT, &l);
        if (l == label)
            return c;
    }
    Fail("no tree item " + label);
    return 0;
}

/* The data manager with alice as pilot A and bob as pilot B. */
void ChooseBothDrivers()
{
    SimulateMenuItem(GetPanelMenuBar(gMainPanel), 3);
    std::vector<int> root;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, 0, &root);
    int session = Child(Child(root.at(0), "T"), "S");
    SimulateTreeExpand(gTestTreePanel, TEST_TREE_TREE, session, true);
    const char *names[2] = {"alice", "bob"};
    const int menu[2] = {TREE_MENU_PILOT_A, TREE_MENU_PILOT_B};
    for (int i = 0; i < 2; i++) {
        QueuePopupAnswer(POPUP_CTRL_MENU, menu[i]);
        SimulateTreeClick(gTestTreePanel, TEST_TREE_TREE, Child(session, names[i]), UI_RIGHT);
    }
}

void PaintEverything()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->repaint();
}

void BM_LoadOnly(benchmark::State &state)
{
    for (auto _ : state)
        LoadBothDrivers();
}

void BM_OkToFirstPaint(benchmark::State &state)
{
    int traces = 0;
    double total = 0, load = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChooseBothDrivers();
        PaintEverything();
        state.ResumeTiming();
        const double t0 = LoadClock();
        SimulateClick(gTestTreePanel, TEST_TREE_TESTS_SELECTION);
        PaintEverything();
        total += LoadClock() - t0;
        state.PauseTiming();
        const LoadTimings &l = gLoadTimings;
        load += l.total;
        if (gNbPilots != 2 || gScreenState != 1)
            Fail("open failed");
        traces = 0;
        for (const Graphe &g : gInterface.onglets[0]->graphes)
            traces += g.nbcourbes;
        state.ResumeTiming();
    }
    state.counters["first_tab_traces"] = traces;
    /* The load inside this open, and what the refresh and paint add to it. */
    state.counters["load_ms"] = 1000 * load / (double)state.iterations();
    state.counters["refresh_paint_ms"] = 1000 * (total - load) / (double)state.iterations();
    state.counters["draw_share"] = load > 0 ? (total - load) / load : 0;
}

BENCHMARK(BM_LoadOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_OkToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Prepare();
    /* Loads first, as many as a benchmark's: the process's first loads pay
    ** for fresh memory until the allocator keeps the freed blocks (the first
    ** ten took about twice as long), which would fall on whichever benchmark
    ** runs first and make a run without repetitions compare cold with warm. */
    for (int i = 0; i < 10; i++)
        LoadBothDrivers();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double load = reporter.Seconds("BM_LoadOnly"), firstPaint = reporter.Seconds("BM_OkToFirstPaint");
    if (load > 0 && firstPaint > 0)
        printf("draw_share = (OK to first paint - load) / load = %.2f (target <= 0.20: OK to first paint at most 1.2x the load)\n",
               (firstPaint - load) / load);
    benchmark::Shutdown();
    return 0;
}
