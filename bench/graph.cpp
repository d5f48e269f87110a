/*
** bench_graph: the graph control on a page of 8 graphs x 4 traces of
** 720,000 points (one hour at 200 Hz), each figure beside a plain min/max
** pass over the same arrays measured in the same run:
**   BM_MinMaxPass/all     baseline: min and max of the 32 y arrays
**   BM_FullRedraw         every graph's traces rendered again and painted
**   BM_CursorMove         the main cursor moved on all 8 graphs and painted
**   BM_MinMaxPass/zoom    baseline: min and max of 1 % of each array
**   BM_ZoomRedraw         the 8 graphs redrawn over 1 % of the x range
**   BM_PlotTrace          one 720,000-point trace plotted (copy + table)
** The two redraws also time their baseline pass in every iteration, just
** before the redraw, so the counter x_minmax (redraw time over min/max
** time) holds even when the machine's load drifts during the run; their
** reported time is the redraw alone. Counters of BM_PlotTrace give the
** bytes a trace holds against its two float arrays.
*/
#include <QApplication>
#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/ui/graphwidget.h"

namespace {

const int kPoints = 720000, kGraphs = 8, kTraces = 4;

struct Page {
    std::unique_ptr<QWidget> window;
    std::vector<GraphWidget *> graphs;
    std::vector<float> x;                        /* page time base, accumulated floats */
    std::vector<std::vector<float>> y;           /* 32 signals */
    std::vector<int> handles;
};

Page *gPage = nullptr;

void BuildPage()
{
    gPage = new Page;
    Page &p = *gPage;
    p.x.resize(kPoints);
    for (int i = 1; i < kPoints; i++)
        p.x[(size_t)i] = p.x[(size_t)i - 1] + 0.005f;
    unsigned s = 12345;
    for (int t = 0; t < kGraphs * kTraces; t++) {
        std::vector<float> y((size_t)kPoints);
        for (int i = 0; i < kPoints; i++) {
            s = s * 1664525u + 1013904223u;
            double n = (s >> 8) / 16777216.0 - 0.5;
            y[(size_t)i] = (float)(100 * std::sin(i * 0.0007 * (t + 1)) + 20 * std::sin(i * 0.013) + 3 * n);
        }
        p.y.push_back(std::move(y));
    }
    p.window = std::make_unique<QWidget>();
    p.window->resize(1600, kGraphs * 125);
    const int colours[] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF};
    for (int g = 0; g < kGraphs; g++) {
        GraphWidget *w = new GraphWidget(p.window.get());
        w->setGeometry(10, 5 + g * 125, 1580, 120);
        w->SetAttr(GRAPH_ATTR_NUM_CURSORS, 6);
        for (int t = 0; t < kTraces; t++) {
            const std::vector<float> &y = p.y[(size_t)(g * kTraces + t)];
            p.handles.push_back(w->AddPlot(p.x.data(), y.data(), kPoints, PLOT_THIN_LINE, POINT_SIMPLE_DOT,
                                           LINE_SOLID, colours[t]));
            w->SetCursorAttr(t + 1, CURSOR_ATTR_STYLE, CURSOR_POINT);
            w->SetCursorAttr(t + 1, CURSOR_ATTR_COLOUR, colours[t]);
        }
        w->SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, p.x.back());
        p.graphs.push_back(w);
    }
    p.window->show();
    QApplication::processEvents();
}

void MinMax(const float *y, size_t n, float *mn, float *mx)
{
    float a = y[0], b = y[0];
    for (size_t i = 1; i < n; i++) {
        float v = y[i];
        if (v < a) a = v;
        if (v > b) b = v;
    }
    *mn = a;
    *mx = b;
}

/* Min and max of count samples from the middle of each of the 32 arrays. */
void MinMaxOfAll(size_t count)
{
    for (const std::vector<float> &y : gPage->y) {
        float mn, mx;
        MinMax(y.data() + (y.size() - count) / 2, count, &mn, &mx);
        benchmark::DoNotOptimize(mn);
        benchmark::DoNotOptimize(mx);
    }
}

void MinMaxPass(benchmark::State &state, size_t count)
{
    for (auto _ : state)
        MinMaxOfAll(count);
    state.counters["samples"] = (double)count * (double)gPage->y.size();
}

void BM_MinMaxPassAll(benchmark::State &state) { MinMaxPass(state, kPoints); }
void BM_MinMaxPassZoom(benchmark::State &state) { MinMaxPass(state, kPoints / 100); }

void RedrawAll()
{
    for (GraphWidget *w : gPage->graphs) {
        w->InvalidateTraces();
        w->repaint();
    }
}

void SetWindow(double lo, double hi)
{
    for (GraphWidget *w : gPage->graphs)
        w->SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, lo, hi);
}

/* Redraws of the page, each just after a min/max pass over the samples
** it shows (count per array); the time is the redraw's, the ratio in the
** counters is the sum of the redraws over the sum of the passes. The pass
** runs twice and the second one is timed: right after a redraw it runs
** about 1.5x slower than on its own (BM_MinMaxPass), which would flatter
** the ratio. */
void RedrawAgainstMinMax(benchmark::State &state, size_t count)
{
    using Clock = std::chrono::steady_clock;
    double passes = 0, redraws = 0;
    for (auto _ : state) {
        MinMaxOfAll(count);
        Clock::time_point t0 = Clock::now();
        MinMaxOfAll(count);
        Clock::time_point t1 = Clock::now();
        RedrawAll();
        Clock::time_point t2 = Clock::now();
        double redraw = std::chrono::duration<double>(t2 - t1).count();
        passes += std::chrono::duration<double>(t1 - t0).count();
        redraws += redraw;
        state.SetIterationTime(redraw);
    }
    state.counters["minmax_ms"] = passes * 1e3 / (double)state.iterations();
    state.counters["x_minmax"] = passes > 0 ? redraws / passes : 0;
}

void BM_FullRedraw(benchmark::State &state)
{
    SetWindow(0, gPage->x.back());
    long before = gPage->graphs[0]->TraceRenderCount();
    RedrawAgainstMinMax(state, kPoints);
    /* Every redraw must have rendered the traces. */
    state.counters["renders_per_redraw"] =
        (double)(gPage->graphs[0]->TraceRenderCount() - before) / (double)state.iterations();
}

void BM_ZoomRedraw(benchmark::State &state)
{
    double span = gPage->x.back() / 100, lo = gPage->x.back() / 2;
    SetWindow(lo, lo + span);
    RedrawAgainstMinMax(state, kPoints / 100);
    SetWindow(0, gPage->x.back());
}

void BM_CursorMove(benchmark::State &state)
{
    SetWindow(0, gPage->x.back());
    RedrawAll();
    long renders = gPage->graphs[0]->TraceRenderCount();
    int step = 0;
    for (auto _ : state) {
        size_t i = (size_t)((step++ * 7919) % kPoints);
        double x = gPage->x[i];
        for (size_t g = 0; g < gPage->graphs.size(); g++) {
            GraphWidget *w = gPage->graphs[g];
            for (int t = 0; t < kTraces; t++)
                w->SetCursor(t + 1, x, gPage->y[g * kTraces + (size_t)t][i]);
            w->SetCursor(5, x, 0);
        }
        /* Paint what the moves marked, as the event loop would. */
        QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QApplication::processEvents();
    }
    /* A cursor move must not have rendered the traces again. */
    state.counters["trace_renders"] = (double)(gPage->graphs[0]->TraceRenderCount() - renders);
}

void BM_PlotTrace(benchmark::State &state)
{
    GraphWidget w;
    const std::vector<float> &y = gPage->y[0];
    int h = 0;
    for (auto _ : state) {
        h = w.AddPlot(gPage->x.data(), y.data(), kPoints, 0, 10, 0, 0xFF0000);
        benchmark::DoNotOptimize(h);
        state.PauseTiming();
        w.DeletePlot(GRAPH_ALL_PLOTS);
        state.ResumeTiming();
    }
    h = w.AddPlot(gPage->x.data(), y.data(), kPoints, 0, 10, 0, 0xFF0000);
    double bytes = (double)GraphPlotDataBytes(w.FindPlot(h)->data);
    double arrays = 2.0 * sizeof(float) * kPoints;
    state.counters["bytes_per_trace"] = bytes;
    state.counters["bytes_vs_arrays"] = bytes / arrays;
}

BENCHMARK(BM_MinMaxPassAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MinMaxPassZoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoomRedraw)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotTrace)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BuildPage();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete gPage;
    return 0;
}
