/*
** bench_cursor: a cursor move on a page of 8 time graphs with 4
** whole-session traces each (two drivers, one hour: 720,000 points per
** 200 Hz trace), as the program runs it: the page's cursor indices, the
** scheduled update of every graph (trace markers, value labels, main
** cursor snapped to the nearest trace), the readouts, then the paint.
**   BM_GraphCursorsOnly   baseline: the same 40 cursors set straight on the
**                         graph controls and painted, no engine around them
**   BM_CursorMove         DeplaceCurseurs + updates + readouts + paint
** Then with lap 3 of both drivers shown (the traces rebuilt from the lap)
** and the track's map in the floating map window:
**   BM_CursorMoveLap      baseline: the cursor move, the map not following
**   BM_CursorMoveLapMap   the same with both drivers' markers moved on the
**                         map and painted (the track itself is not redrawn)
**   BM_MapMarkersOnly     the markers' part alone: both moves and the paint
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
#include "platform/ui/uiinternal.h"
#include "platform/ui/uitoolbar.h"
#include "track/mapextraction.h"
#include "track/trackini.h"
#include "views/mapviews.h"
#include <QWidget>
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "session/selectiondestests.h"
#include "shell/InitialisationDesTables.h"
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

/* Lap 3 of both drivers on every page and the map of pilot A's lap 3 as the
** track's map, shown in the floating map window. Once. */
void ShowLapWithMap()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const int lap = 2;
    snprintf(gTrackName, sizeof gTrackName, "%s", "BENCH");
    for (int p = 0; p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        pilot->currentLapIndex = lap;
        pilot->currentLap = &pilot->laps[(size_t)lap];
        MajCourbesPilote(gPage, pilot->currentLap, p);
    }
    if (ExtractMapFromGps(gPilotFilePath[0], lap, 0.0f, 1) < 100)
        Fail("no GPS in the lap");
    if (WriteMapFile("C:\\ZUV DATA\\MAP\\Bench.map") != 0 || SetTrackMapName(gTrackName, "Bench.map") != 0)
        Fail("cannot write the map or TRACK.INI");
    FindTrackMapFile();
    if (gMainMapView.loaded != 1)
        Fail("the map is not drawn");
    DisplayPanel(gFloatMapPanel);
    Paint();
}

void CursorMoves(benchmark::State &state, MapView *followed)
{
    ShowLapWithMap();
    gPage->mapView = followed;
    int plots = 0, plotsAfter = 0;
    GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plots);
    int step = 0;
    for (auto _ : state) {
        const float x = PositionOf(step++);
        DeplaceCurseurs(gPage, x, 5, 0.0f);
        ProcessDrawEvents();
        UpdateCursorReadouts(x, gPage);
        Paint();
    }
    GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plotsAfter);
    if (plotsAfter != plots)
        Fail("the cursor move redrew the map");
    gPage->mapView = &gMainMapView;
}

void BM_CursorMoveLap(benchmark::State &state) { CursorMoves(state, nullptr); }
void BM_CursorMoveLapMap(benchmark::State &state) { CursorMoves(state, &gMainMapView); }

void BM_MapMarkersOnly(benchmark::State &state)
{
    ShowLapWithMap();
    int step = 0;
    for (auto _ : state) {
        MajIndexCurseurs(PositionOf(step++), gPage);
        UpdateMapMarker(gPilots[0]);
        UpdateMapMarker(gPilots[1]);
        Paint();
    }
    state.counters["map points"] = gMainMapView.nbPoints;
}

BENCHMARK(BM_GraphCursorsOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveLap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorMoveLapMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapMarkersOnly)->Unit(benchmark::kMicrosecond);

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
