/*
** bench_cursor: a cursor move on a page of 8 time graphs with 4
** whole-session traces each (two drivers, one hour: 720,000 points per
** 200 Hz trace), as the program runs it: the page's cursor indices, the
** scheduled update of every graph (trace markers, value labels, main
** cursor snapped to the nearest trace), the readouts, then the paint.
**   BM_GraphCursorsOnly   baseline: the same 40 cursors set straight on the
**                         graph controls and painted, no engine around them
**   BM_CursorMove         DeplaceCurseurs + updates + readouts + paint
** The program runs headless (offscreen) with popups answered by script.
*/
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include "tests/fixtures/firststart.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "shell/Initialisation.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "tools/zuvgen/zuvgen.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"

namespace {

const char kBenchName[] = "bench_cursor";
#include "bench/eightgraphs.h"

void BM_GraphCursorsOnly(benchmark::State &state)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        for (const Graphe &g : gPage->graphes) {
            for (int t = 0; t < g.nbcourbes; t++) {
                const Courbe &c = *g.courbes[t];
                const int i = std::min(c.n - 1, (int)(x * c.canal->rate));
                SetGraphCursor(g.panel, g.ctrl, t + 1, c.x[(size_t)i], c.y[(size_t)i]);
            }
            SetGraphCursor(g.panel, g.ctrl, 5, x, 0);
        }
        Paint();
    }
}

void BM_CursorMove(benchmark::State &state)
{
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        DeplaceCurseurs(gPage, x, 5, 0.0f);
        ProcessDrawEvents();   /* runs the scheduled updates, as the drag does */
        UpdateCursorReadouts(x, gPage);
        Paint();
    }
    double traces = 0, points = 0;
    for (const Graphe &g : gPage->graphes)
        for (int t = 0; t < g.nbcourbes; t++)
            traces += 1, points += g.courbes[t]->n;
    state.counters["traces"] = traces;
    state.counters["points"] = points;
}


BENCHMARK(BM_GraphCursorsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    StartProgram();
    LoadSessions();
    PlaceTraces();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ShutdownLunvo();
    std::filesystem::remove_all(gDrive);
    return 0;
}
