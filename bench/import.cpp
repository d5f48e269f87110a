/*
** Importing a one-hour text file (36,000 lines at 10 Hz, 16 channels of
** values such as "1234.567") into a new session file, beside the baseline
** "read the file and split its lines into their ';' fields" on the same
** file. The import reads, parses, checks, builds the session file in
** memory and writes it through a temporary file. The same hour with far
** values in several columns is imported as the import dialog does it: read,
** the far values looked for, written (the answer Yes).
*/
#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/textimport.h"

#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

static std::string gDrive;
static std::string gSource, gFarSource;
static DriveCleanup gDriveCleanup(&gDrive);   /* the data root goes at exit */

enum { LINES = 36000, CHANNELS = 16 };

/* The one-hour text; with `far`, a few far values in five of its columns
** (a spike, a few of each sign, a constant column with one). */
static std::string HourText(bool far)
{
    std::string text;
    for (int k = 0; k < CHANNELS; k++)
        text += CFormat("CH%d;", k);
    text += "\nunits;\n";
    for (int i = 0; i < LINES; i++) {
        for (int k = 0; k < CHANNELS; k++) {
            double v = 4999.0 * (1.0 + std::sin(i * 0.01 + k));
            if (far && k == 15)
                v = i == 9000 ? 1e6 : 0.0;
            else if (far && k % 4 == 0 && i % 9000 == 4500 + 17 * k)
                v = (i / 9000) % 2 ? -2e7 : 3e7;
            else if (far && k == 6 && i == 20000)
                v = 1e12;
            text += CFormat("%.3f;", v);
        }
        text += "\r\n";
    }
    return text;
}

static void Prepare()
{
    if (!gDrive.empty())
        return;
    char tmpl[] = "/tmp/lunvo_bench_import_XXXXXX";
    gDrive = mkdtemp(tmpl);
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    std::filesystem::create_directories(gDrive + "/ZUV DATA/TRACKS/T/S");
    gSource = gDrive + "/hour.dat";
    gFarSource = gDrive + "/hourfar.dat";
    for (const std::string *path : {&gSource, &gFarSource}) {
        const std::string text = HourText(path == &gFarSource);
        WriteNewFile(*path, text.data(), text.size());
    }
}

static ImportRequest Request()
{
    ImportRequest request;
    request.track = "T";
    request.session = "S";
    request.pilot = "P";
    return request;
}

static void BM_ImportTextFile(benchmark::State &state)
{
    Prepare();
    const ImportRequest request = Request();
    for (auto _ : state) {
        std::string path;
        ImportFault fault;
        if (ImportTextFile(gSource, request, &path, &fault) != IMPORT_OK)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(path);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * GetFileSize(gSource));
}
BENCHMARK(BM_ImportTextFile)->Unit(benchmark::kMillisecond);

/* The reading alone, from the bytes in memory. */
static void BM_ReadImportText(benchmark::State &state)
{
    Prepare();
    std::vector<uint8_t> bytes;
    ReadWholeBinary(gSource, &bytes);
    for (auto _ : state) {
        ImportText text;
        ReadImportText(std::string_view((const char *)bytes.data(), bytes.size()), &text);
        benchmark::DoNotOptimize(text.nbLines);
    }
}
BENCHMARK(BM_ReadImportText)->Unit(benchmark::kMillisecond);

/* The import as the import dialog makes it on the hour with far values:
** read, far values looked for, written. */
static void BM_ImportFarValues(benchmark::State &state)
{
    Prepare();
    const ImportRequest request = Request();
    size_t columns = 0;
    for (auto _ : state) {
        ImportText text;
        ImportFault fault;
        std::string path;
        if (ReadImportFile(gFarSource, request, &text, &fault) != IMPORT_OK)
            state.SkipWithError("read failed");
        columns = FindImportOutliers(text).size();
        if (WriteImportFile(&text, request, &path) != IMPORT_OK)
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(path);
    }
    if (columns != 5)
        state.SkipWithError("not every column with far values was found");
    state.SetBytesProcessed((int64_t)state.iterations() * GetFileSize(gFarSource));
}
BENCHMARK(BM_ImportFarValues)->Unit(benchmark::kMillisecond);

/* The far-value search alone on that hour. */
static void BM_FindImportOutliers(benchmark::State &state)
{
    Prepare();
    ImportText text;
    ImportFault fault;
    ReadImportFile(gFarSource, Request(), &text, &fault);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindImportOutliers(text).size());
}
BENCHMARK(BM_FindImportOutliers)->Unit(benchmark::kMillisecond);

/* Baseline: the file read whole and cut into lines and fields (0: the
** hour, 1: the hour with far values). */
static void BM_ReadAndSplitLines(benchmark::State &state)
{
    Prepare();
    const std::string &source = state.range(0) ? gFarSource : gSource;
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        ReadWholeBinary(source, &bytes);
        std::string_view text((const char *)bytes.data(), bytes.size());
        size_t fields = 0, lines = 0;
        for (size_t p = 0; p < text.size();) {
            size_t end = text.find('\n', p);
            if (end == std::string_view::npos)
                end = text.size();
            std::string_view line = text.substr(p, end - p);
            for (size_t q = 0; q < line.size();) {
                size_t semi = line.find(';', q);
                if (semi == std::string_view::npos)
                    break;
                benchmark::DoNotOptimize(line.substr(q, semi - q));
                fields++;
                q = semi + 1;
            }
            lines++;
            p = end + 1;
        }
        benchmark::DoNotOptimize(fields);
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed((int64_t)state.iterations() * GetFileSize(source));
}
BENCHMARK(BM_ReadAndSplitLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
