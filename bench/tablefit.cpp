/*
** Resizing the main window with two six-hour sessions open (standard
** interface, the start preset's traces): each size lays the window out
** again and fits the channel tables' columns to the values their channels
** can show. Each figure beside a baseline of the same run:
**   BM_BarePass          a min/max pass over every sample of both sessions,
**                        the floor of any fitting that reads the samples
**   BM_ResizeScanning    the resize as it was before the channels kept
**                        their bounds: the smallest and largest sample of
**                        each table row's channel read at each size (two
**                        passes per value column, both sessions' channels
**                        again for the A - B column), then the resize
**   BM_Resize            the resize, the bounds taken from the channels
** The line printed at the end gives BM_Resize against BM_BarePass (target
** at most 5 %) and against BM_ResizeScanning (the medians with
** --benchmark_repetitions).
*/
#include <QApplication>
#include <benchmark/benchmark.h>

#include "tests/fixtures/firststart.h"
#include "bench/benchcommon.h"
#include <string>

#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "views/modeles.h"

namespace {

std::string gDrive;

DriveCleanup gDriveCleanup(&gDrive);

void Fail(const std::string &message)
{
    fprintf(stderr, "bench_tablefit: %s\n", message.c_str());
    abort();
}

void Prepare()
{
    std::string paths[2], error;
    if (!PrepareBenchDrive("bench_tablefit", true, &gDrive, paths, &error, 6 * 3600.0))
        Fail(error);
    for (int i = 0; i < 2; i++)
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", paths[i].c_str());
    UiScriptPopups(Fail);
    AnswerFirstStartPopups();
    gProgramDir = gDrive + "/program/";
    if (StartLunvo() != 0)
        Fail("the program did not start");
    gNbPilots = 2;
    if (LoadPilotsAndDisplay() != 0)
        Fail("the sessions did not open");
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
}

/* The channels of the four tables, as their rows list them. */
std::vector<const ChannelRecord *> TableChannels(int pilot)
{
    std::vector<const ChannelRecord *> out;
    const PilotSession *p = gPilots[pilot];
    for (const auto *list : {&p->analogList, &p->derivedList, &p->bitFieldList, &p->suspList})
        for (const ChannelRecord *c : *list)
            out.push_back(c);
    return out;
}

/* Every sample of both sessions, in every channel the tables list. */
void BM_BarePass(benchmark::State &state)
{
    for (auto _ : state)
        for (int p = 0; p < 2; p++)
            for (const ChannelRecord *c : TableChannels(p)) {
                float lo = c->samples.empty() ? 0.0f : c->samples[0], hi = lo;
                for (float v : c->samples) {
                    lo = v < lo ? v : lo;
                    hi = v > hi ? v : hi;
                }
                benchmark::DoNotOptimize(lo);
                benchmark::DoNotOptimize(hi);
            }
}

/* The main window between two sizes, as a drag of its corner gives them. */
void ResizeOnce(int n)
{
    SimulatePanelResize(gMainPanel, n & 1 ? 1000 : 1040, n & 1 ? 1880 : 1920);
    ProcessSystemEvents();
}

void BM_ResizeScanning(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state) {
        for (int p = 0; p < 2; p++)
            for (const ChannelRecord *c : TableChannels(p)) {
                const int count = (int)c->samples.size();
                benchmark::DoNotOptimize(ArrayMin(c->samples.data(), count));
                benchmark::DoNotOptimize(ArrayMax(c->samples.data(), count));
            }
        for (int p = 0; p < 2; p++)   /* the A - B column */
            for (const ChannelRecord *c : gPilots[p]->suspList) {
                const int count = (int)c->samples.size();
                benchmark::DoNotOptimize(ArrayMin(c->samples.data(), count));
                benchmark::DoNotOptimize(ArrayMax(c->samples.data(), count));
            }
        ResizeOnce(n++);
    }
}

void BM_Resize(benchmark::State &state)
{
    int n = 0;
    for (auto _ : state)
        ResizeOnce(n++);
}

BENCHMARK(BM_BarePass)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ResizeScanning)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Resize)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace

int main(int argc, char **argv)
{
    UseOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Prepare();
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double bare = reporter.Seconds("BM_BarePass"), scanning = reporter.Seconds("BM_ResizeScanning"),
                 resize = reporter.Seconds("BM_Resize");
    if (bare > 0 && resize > 0 && scanning > 0)
        printf("resize %.2f ms = %.1f %% of a bare pass over the samples (target <= 5 %%); %.1f ms before the "
               "channels kept their bounds\n",
               1000 * resize, 100 * resize / bare, 1000 * scanning);
    benchmark::Shutdown();
    return 0;
}
