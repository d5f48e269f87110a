/*
** bench_mapextract: a track map made from one lap of a one-hour session
** (two drivers loaded, pilot A's file read), as Map > Create Map and its
** Lap field do it.
**   BM_ReadGpsChannels   baseline: the lap's "LONG" and "LAT" samples read
**                        from the session file and decoded
**   BM_ExtractMap        the whole extraction: the read, then the repair,
**                        projection, closing, distances and centring
**   BM_ExtractAndWrite   the extraction and the map file written
** Laps near the start, the middle and the end of the hour. No window is
** opened: the session is loaded as the open sequence loads it.
*/
#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "session/OpenZuvFile.h"
#include "track/mapextraction.h"

namespace {

std::string gDrive;
DriveCleanup gDriveCleanup(&gDrive);   /* the data root goes at exit */

/* The two one-hour sessions written and pilot A's loaded, once. */
void Prepare()
{
    if (!gDrive.empty())
        return;
    char tmpl[] = "/tmp/lunvo_bench_mapextract_XXXXXX";
    gDrive = mkdtemp(tmpl);
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    std::string paths[2], error;
    if (!WriteTwoHourSessions(paths, &error)) {
        fprintf(stderr, "bench_mapextract: %s\n", error.c_str());
        exit(1);
    }
    snprintf(gPilotFilePath[0], PATH_SIZE, "%s", paths[0].c_str());
    gNbPilots = 1;
    if (OpenPilotFiles() != 0) {
        fprintf(stderr, "bench_mapextract: load failed\n");
        exit(1);
    }
}

int LapOf(const benchmark::State &state)
{
    Prepare();
    const int n = gPilots[0]->nbLaps;
    return std::min(n - 1, (int)(state.range(0) * (n - 1) / 2));
}

void BM_ReadGpsChannels(benchmark::State &state)
{
    const int lap = LapOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadGpsChannels(gPilotFilePath[0], lap));
    state.counters["samples"] = gExtractedMap.count;
}

void BM_ExtractMap(benchmark::State &state)
{
    const int lap = LapOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ExtractMapFromGps(gPilotFilePath[0], lap, 0.3f, 1));
    state.counters["samples"] = gExtractedMap.count;
}

void BM_ExtractAndWrite(benchmark::State &state)
{
    const int lap = LapOf(state);
    for (auto _ : state) {
        ExtractMapFromGps(gPilotFilePath[0], lap, 0.3f, 1);
        if (WriteMapFile("C:\\ZUV DATA\\MAP\\Bench.map") != 0)
            state.SkipWithError("cannot write the map file");
    }
}

BENCHMARK(BM_ReadGpsChannels)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractMap)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExtractAndWrite)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
