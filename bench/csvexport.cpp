/*
** The exports of a one-hour lap (time, distance and twelve channels at 10 to
** 200 Hz, half of them recorded with a decimal gain and offset), each
** against a baseline measured in the same run:
**  - the CSV file at 100 rows per second, against formatting the same
**    numbers, already gathered in row order, into memory with "%.3f;",
**    block by block as the export keeps its text; the export's extra work
**    is the sample look-ups, the value texts and the file writes;
**  - the workbook (20 rows per second), against writing the same numbers,
**    already gathered as doubles in row order, into a workbook through the
**    same spreadsheet writer; the export's extra work is the sample
**    look-ups and the value texts.
** The ratios to the baselines are the figures.
*/
#include "session/OpenZuvFile.h"
#include "session/exports.h"
#include "platform/spreadsheet.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeconds = 3600;
constexpr float kRowRate = 100.0f;

struct HourLap {
    PilotSession pilot;
    CsvColumns columns;
    std::vector<float> values;   /* the export's numbers in row order */
    size_t rows = 0;
    HourLap()
    {
        const int count200 = 200 * kSeconds;
        LapRecord lap;
        lap.lapByte = 1;
        lap.timeMs = 1000 * kSeconds;
        snprintf(lap.name, sizeof lap.name, "L01");
        snprintf(lap.timeText, sizeof lap.timeText, "60'00''000");
        for (int k = 0; k < NB_RATES; k++)
            lap.count[k] = count200;
        lap.distance.resize((size_t)count200);
        for (int i = 0; i < count200; i++)
            lap.distance[(size_t)i] = 0.21f * (float)i;
        pilot.laps = {lap, LapRecord{}};
        pilot.nbLaps = 1;
        snprintf(pilot.filePath, sizeof pilot.filePath, "DRIVER A_2026-06-14_10-30.ZUV");
        const float rates[] = {10, 20, 50, 100, 200, 200, 10, 20, 50, 100, 200, 100};
        const int groups[] = {3, 4, 5, 6, 7, 7, 3, 4, 5, 6, 7, 6};
        pilot.channels.resize(12);
        for (int c = 0; c < 12; c++) {
            ChannelRecord &ch = pilot.channels[(size_t)c];
            snprintf(ch.label, sizeof ch.label, "CH%02d", c);
            ch.rate = rates[c];
            ch.rateIndex = groups[c];
            ch.nbSamples = (int)(rates[c] * kSeconds);
            ch.samples.resize((size_t)ch.nbSamples);
            /* Even channels: raw x 0.01 - 40, as a logger's decoding gives them. */
            if (c % 2 == 0) {
                ch.gain = 0.01f;
                ch.offset = -40.0f;
            }
            for (int i = 0; i < ch.nbSamples; i++) {
                const float v = 4000.0f + 3500.0f * std::sin(0.001f * (float)i * (float)(c + 1));
                ch.samples[(size_t)i] =
                    c % 2 == 0 ? (float)((double)ch.gain * std::round((v + 40.0f) / ch.gain) + (double)ch.offset) : v;
            }
            columns.channels.push_back(&ch);
        }
        pilot.nbChannels = 12;
        columns.frequency = kRowRate;
        columns.withTime = 1;
        columns.withDistance = 1;
        /* The same numbers, gathered once for the baseline. */
        const float step = 1.0f / kRowRate;
        const LapRecord &l = pilot.laps[0];
        for (float t = 0.0f; t < l.count[7] / 200.0; t += step) {
            values.push_back(t);
            values.push_back(l.distance[std::min((size_t)(200.0f * t), l.distance.size() - 1)]);
            for (const ChannelRecord *ch : columns.channels)
                values.push_back(ch->samples[std::min((size_t)(ch->rate * t), ch->samples.size() - 1)]);
            rows++;
        }
    }
};

const HourLap &Lap()
{
    static HourLap lap;
    return lap;
}

void BM_FormatIntoMemory(benchmark::State &state)
{
    const HourLap &lap = Lap();
    const size_t perRow = 2 + lap.columns.channels.size();
    for (auto _ : state) {
        /* One block of text reused, as the export does, so only the formatting counts. */
        std::string text;
        size_t bytes = 0;
        char buf[64];
        for (size_t r = 0; r < lap.rows; r++) {
            for (size_t k = 0; k < perRow; k++) {
                auto res = std::to_chars(buf, buf + sizeof buf - 1, (double)lap.values[r * perRow + k],
                                         std::chars_format::fixed, 3);
                *res.ptr++ = ';';
                text.append(buf, (size_t)(res.ptr - buf));
            }
            text += '\n';
            if (text.size() >= (1u << 18)) {
                bytes += text.size();
                benchmark::DoNotOptimize(text.data());
                text.clear();
            }
        }
        bytes += text.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = (double)lap.rows;
}
BENCHMARK(BM_FormatIntoMemory)->Unit(benchmark::kMillisecond);

std::string BenchFolder(const char *what);

void BM_ExportCsvFile(benchmark::State &state)
{
    const HourLap &lap = Lap();
    const std::string folder = BenchFolder("csv");
    for (auto _ : state) {
        std::vector<std::string> written;
        std::string error;
        if (ExportLapsCsv(&lap.pilot, {0}, lap.columns, folder, &written, &error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["rows"] = (double)lap.rows;
}
BENCHMARK(BM_ExportCsvFile)->Unit(benchmark::kMillisecond);

/* The workbook's rows (20 a second) as the doubles it holds, for the baseline. */
const std::vector<double> &WorkbookValues(size_t *rows)
{
    static std::vector<double> values;
    static size_t n = 0;
    if (values.empty()) {
        const HourLap &lap = Lap();
        const LapRecord &l = lap.pilot.laps[0];
        for (int64_t i = 0; i < LapRowCount(&l, 20.0); i++) {
            values.push_back((double)i / 20.0);
            values.push_back(l.distance[(size_t)(i * 10)]);
            for (const ChannelRecord *ch : lap.columns.channels)
                values.push_back(ch->samples[(size_t)(i * (int64_t)ch->rate / 20)]);
            n++;
        }
    }
    *rows = n;
    return values;
}

std::string BenchFolder(const char *what)
{
    const std::string folder = (std::filesystem::temp_directory_path() /
                                (std::string("lunvo-bench-") + what + "-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    return folder;
}

void BM_WriteNumbersIntoWorkbook(benchmark::State &state)
{
    size_t rows = 0;
    const std::vector<double> &values = WorkbookValues(&rows);
    const int perRow = 2 + (int)Lap().columns.channels.size();
    const std::string folder = BenchFolder("xlsx-base");
    for (auto _ : state) {
        Spreadsheet book;
        std::string error;
        bool ok = SpreadsheetCreate(&book, folder + "/base.xlsx", "Lunvo Export", &error);
        for (size_t r = 0; ok && r < rows; r++)
            ok = SpreadsheetWriteNumbers(&book, (int)r + 1, values.data() + r * (size_t)perRow, perRow, &error);
        if (!ok || !SpreadsheetClose(&book, &error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["rows"] = (double)rows;
}
BENCHMARK(BM_WriteNumbersIntoWorkbook)->Unit(benchmark::kMillisecond);

void BM_ExportWorkbook(benchmark::State &state)
{
    const HourLap &lap = Lap();
    const std::string folder = BenchFolder("xlsx");
    int rows = 0;
    for (auto _ : state) {
        std::string error;
        if (ExportLapsWorkbook(&lap.pilot, folder + "/export.xlsx", &rows, &error) != 0) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["rows"] = (double)rows;
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
