/*
** Importing a one-hour text file (36,000 lines at 10 Hz, 16 channels of
** values such as "1234.567") into a new session file, beside the baseline
** "read the file and split its lines into their ';' fields" on the same
** file. The import reads, parses, checks, builds the session file in
** memory and writes it through a temporary file.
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
static std::string gSource;
static DriveCleanup gDriveCleanup(&gDrive);   /* the data root goes at exit */

enum { LINES = 36000, CHANNELS = 16 };

static void Prepare()
{
    if (!gDrive.empty())
        return;
    char tmpl[] = "/tmp/lunvo_bench_import_XXXXXX";
    gDrive = mkdtemp(tmpl);
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    std::filesystem::create_directories(gDrive + "/ZUV DATA/TRACKS/T/S");
    std::string text;
    for (int k = 0; k < CHANNELS; k++)
        text += CFormat("CH%d;", k);
    text += "\nunits;\n";
    for (int i = 0; i < LINES; i++) {
        for (int k = 0; k < CHANNELS; k++)
            text += CFormat("%.3f;", 4999.0 * (1.0 + std::sin(i * 0.01 + k)));
        text += "\r\n";
    }
    gSource = gDrive + "/hour.dat";
    WriteNewFile(gSource, text.data(), text.size());
}

static void BM_ImportTextFile(benchmark::State &state)
{
    Prepare();
    ImportRequest request;
    request.track = "T";
    request.session = "S";
    request.pilot = "P";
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

/* Baseline: the file read whole and cut into lines and fields. */
static void BM_ReadAndSplitLines(benchmark::State &state)
{
    Prepare();
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        ReadWholeBinary(gSource, &bytes);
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
    state.SetBytesProcessed((int64_t)state.iterations() * GetFileSize(gSource));
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
