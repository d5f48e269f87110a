/*
** Baseline for session loading: a one-hour, 64-channel generated session
** read into memory, against the same read followed by the decoding of every
** raw sample into a float with its descriptor's gain and offset. A loader
** can be measured against these two figures in the same run.
*/
#include "tools/zuvgen/zuvgen.h"

#include "platform/binfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

// A descriptor's rate byte must equal one of these; its index k then picks that rate's sample
// count, e.g. a rate byte of 50 gives k = 5.
static const int kRates[8] = {1, 2, 5, 10, 20, 50, 100, 200};

/* The session file, written once for the whole run and removed at exit. */
struct SessionFile {
    std::string path;
    size_t size = 0;
    // Runs once, on the first call to Session(), which every benchmark makes before its timed
    // loop; a failed write ends the program, since no benchmark can run without the file.
    SessionFile()
    {
        ZuvGenOptions o;
        o.durationSec = 3600.0;
        o.extraChannels = 64;
        path = (std::filesystem::temp_directory_path() / ("lunvo-bench-decode-" + std::to_string(getpid()) + ".ZUV")).string();
        std::string error;
        if (!ZuvGenWrite(o, path, &error)) {
            std::fprintf(stderr, "bench_decode: %s\n", error.c_str());
            std::exit(1);
        }
        size = (size_t)std::filesystem::file_size(path);
    }
    ~SessionFile() { std::remove(path.c_str()); }
};

// The function-local static writes the file on first use and its destructor removes it at exit.
static const SessionFile &Session()
{
    static SessionFile file;
    return file;
}

// The size comes from seeking to the end; `out` keeps its capacity between calls, so after the
// first read a benchmark's loop times the read alone, not an allocation.
static bool ReadFile(const std::string &path, std::vector<uint8_t> *out)
{
    FILE *fp = std::fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    std::fseek(fp, 0, SEEK_END);
    long n = std::ftell(fp);
    std::fseek(fp, 0, SEEK_SET);
    out->resize(n > 0 ? (size_t)n : 0);
    bool ok = std::fread(out->data(), 1, out->size(), fp) == out->size();
    std::fclose(fp);
    return ok;
}

/* Every channel's raw samples as floats (gain x raw + offset); the number
** of samples decoded, or -1 when a block does not fit in the file. */
static long DecodeAll(const std::vector<uint8_t> &b, std::vector<std::vector<float>> *channels)
{
    // This bound covers every header and descriptor byte read below, the last being 0x300 + 128 x
    // 63 + 0x3F = 0x22BF.
    if (b.size() < 0x4300)
        return -1;
    // Byte 4 at 3 or more selects a 32-bit data offset at descriptor byte 0x3C; below 3, a 24-bit
    // one at 0x13.
    const bool v3 = b[4] >= 3;
    long decoded = 0;
    channels->clear();
    for (int i = 0; i < 64; i++) {
        const uint8_t *d = &b[0x300 + 128 * i];
        // A second byte of 0x00 or 0xFF ends the list, so only the descriptors before it are
        // decoded.
        if (d[1] == 0x00 || d[1] == 0xFF)
            break;
        int size = d[0x11], k = 0;
        while (k < 8 && kRates[k] != d[0x12])
            k++;
        if (k == 8 || (size != 1 && size != 2 && size != 4))
            return -1;
        // The count is looked up by rate index, so channels of one rate share it.
        uint32_t count = GetU32(&b[0x234 + 4 * k]);
        uint64_t offset = v3 ? GetU32(d + 0x3C) : GetU24(d + 0x13);
        // The sum is taken in 64 bits so that count x size cannot wrap before the comparison with
        // the file size.
        if (offset + (uint64_t)count * size > b.size())
            return -1;
        const float gain = GetF32(d + 0x20), off = GetF32(d + 0x24);
        const uint8_t *p = &b[offset];
        // `channels` was cleared above, so each call rebuilds one vector per channel, and that
        // allocation is part of the decoding's timed cost.
        std::vector<float> &out = channels->emplace_back(count);
        if (size == 1)
            for (uint32_t j = 0; j < count; j++)
                out[j] = gain * (float)p[j] + off;
        else if (size == 2)
            for (uint32_t j = 0; j < count; j++)
                out[j] = gain * (float)GetU16(p + 2 * j) + off;
        else
            for (uint32_t j = 0; j < count; j++)
                out[j] = gain * (float)GetU32(p + 4 * j) + off;
        decoded += count;
    }
    return decoded;
}

static void BM_ReadFile(benchmark::State &state)
{
    const SessionFile &f = Session();
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!ReadFile(f.path, &bytes))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    // Bytes per iteration times iterations gives the reported throughput in bytes per second.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.size);
}
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

static void BM_ReadAndDecode(benchmark::State &state)
{
    const SessionFile &f = Session();
    std::vector<uint8_t> bytes;
    std::vector<std::vector<float>> channels;
    long samples = 0;
    for (auto _ : state) {
        if (!ReadFile(f.path, &bytes) || (samples = DecodeAll(bytes, &channels)) < 0)
            state.SkipWithError("read or decode failed");
        benchmark::DoNotOptimize(channels.data());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)f.size);
    state.SetItemsProcessed((int64_t)state.iterations() * samples);
    state.counters["channels"] = (double)channels.size();
}
BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond);

static void BM_DecodeInMemory(benchmark::State &state)
{
    std::vector<uint8_t> bytes;
    // The file is read once, outside the loop, so only DecodeAll is timed.
    if (!ReadFile(Session().path, &bytes)) {
        state.SkipWithError("read failed");
        return;
    }
    std::vector<std::vector<float>> channels;
    long samples = 0;
    for (auto _ : state) {
        samples = DecodeAll(bytes, &channels);
        benchmark::DoNotOptimize(channels.data());
    }
    state.SetItemsProcessed((int64_t)state.iterations() * samples);
}
BENCHMARK(BM_DecodeInMemory)->Unit(benchmark::kMillisecond);

/* Writing the session itself, for the generator's own speed. */
static void BM_GenerateOneHour(benchmark::State &state)
{
    ZuvGenOptions o;
    o.durationSec = 3600.0;
    // The two arguments, 0 and 1, generate the session as each of two drivers.
    o.driverIndex = (int)state.range(0);
    for (auto _ : state) {
        std::vector<uint8_t> bytes = ZuvGenBuild(o);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_GenerateOneHour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
