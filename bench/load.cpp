/*
** Loading a one-hour two-driver session with the full channel set (filtered
** channels and two math channels included), beside the baseline "read the
** file and convert every raw sample to float" measured on the same files.
** Counters: the loader's per-stage seconds (read, decode, filter, derived,
** math) and the memory the pilots hold against their channels' float arrays.
*/
#include "platform/binfile.h"
#include "platform/files.h"
#include "session/OpenZuvFile.h"
#include "shell/options.h"
#include "tools/zuvgen/zuvgen.h"

#include <benchmark/benchmark.h>

#include "bench/benchcommon.h"
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Empty until Prepare builds the data root; that emptiness is how Prepare runs only once, and
// gDriveCleanup holds its address to remove the root at exit.
static std::string gDrive;
// Host paths of the two session files, which the baseline opens directly; the loader is instead
// given the drive-letter paths in gPilotFilePath.
static std::string gHostFiles[2];

static DriveCleanup gDriveCleanup(&gDrive);   /* the data root goes at exit */

static void WriteText(const std::string &path, const std::string &text)
{
    WriteNewFile(path, text.data(), text.size());
}

/* The data root of the benchmark, built once. */
static void Prepare()
{
    // Every benchmark calls Prepare, so only the first call builds the root.
    if (!gDrive.empty())
        return;
    char tmpl[] = "/tmp/lunvo_bench_load_XXXXXX";
    gDrive = mkdtemp(tmpl);
    setenv("LUNVO_DRIVE_C", gDrive.c_str(), 1);
    std::filesystem::create_directories(gDrive + "/ZUV DATA/INIFILES");
    std::filesystem::create_directories(gDrive + "/ZUV DATA/TRACKS/T/S");
    // The source tree is two directories above this file, so diag.xml is found through the path
    // the compiler recorded for this file.
    const std::filesystem::path source = std::filesystem::path(__FILE__).parent_path().parent_path();
    std::filesystem::copy_file(source / "ui" / "diag.xml", gDrive + "/diag.xml",
                               std::filesystem::copy_options::overwrite_existing);
    // Stops outright rather than run with the working directory outside the data root.
    if (chdir(gDrive.c_str()) != 0)
        abort();
    // Two math channels, RPMK and DSPEED, the second with filter=1, so the loader's math stage has
    // work to time.
    WriteText(gDrive + "/ZUV DATA/INIFILES/MATH.INI",
              "[RPMK]\nOperations=<RPM>|1000|/\nNb=3\nfilter=0\n"
              "[DSPEED]\nOperations=<SPEED[-20]>|<SPEED>|-\nNb=3\nfilter=1\n");
    // Filter settings on four channels, STEER also signed, so the filter stage is not empty.
    WriteText(gDrive + "/ZUV DATA/INIFILES/configcanal.xml",
              "<CONFIG>\n<RPM FILTRE=\"1\"/>\n<BRAKE_F FILTRE=\"2\"/>\n<THROTTLE FILTRE=\"1\"/>\n"
              "<STEER SIGNED=\"1\" FILTRE=\"3\"/>\n</CONFIG>");
    // Different seeds (1 and 2) give the two drivers different hour-long data.
    for (int i = 0; i < 2; i++) {
        ZuvGenOptions o;
        o.driverIndex = i;
        o.driver = i ? "DRIVER B" : "DRIVER A";
        o.durationSec = 3600.0;
        o.seed = 1 + i;
        gHostFiles[i] = gDrive + "/ZUV DATA/TRACKS/T/S/P" + std::to_string(i) + ".ZUV";
        if (!ZuvGenWrite(o, gHostFiles[i]))
            abort();
        // The loader gets the drive-letter form of the same file that gHostFiles names on the
        // host.
        snprintf(gPilotFilePath[i], PATH_SIZE, "C:\\ZUV DATA\\TRACKS\\T\\S\\P%d.ZUV", i);
    }
}

/* Baseline: every sample block read and converted with gain and offset. */
static void BM_ReadAndConvert(benchmark::State &state)
{
    Prepare();
    // Buffers live outside the timed loop so their capacity is reused across blocks and
    // iterations.
    std::vector<uint8_t> header, raw;
    std::vector<float> out;
    for (auto _ : state) {
        for (const std::string &path : gHostFiles) {
            BinFile f;
            BinOpen(&f, path, BIN_READ);
            BinReadVec(&f, 0, ZUV_HEADER_END, &header);
            const uint8_t *h = header.data();
            for (int i = 0; i < ZUV_MAX_DESCRIPTORS; i++) {
                const uint8_t *d = h + ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * i;
                // The descriptor table ends at the first entry whose second byte is 0 or 0xFF, or
                // after ZUV_MAX_DESCRIPTORS entries.
                if (d[1] == 0 || d[1] == 0xFF)
                    break;
                const int size = d[0x11], rate = d[0x12];
                // Sample count is the total at ZUV_TOTALS+12 times the rate over 10, in 64 bits
                // against overflow: 36000 with rate 50 gives 180000 samples.
                const uint32_t n = (uint32_t)((uint64_t)GetU32(h + ZUV_TOTALS + 12) * rate / 10);
                BinReadVec(&f, GetU32(d + 0x3C), (size_t)n * size, &raw);
                const float gain = GetF32(d + 0x20), offset = GetF32(d + 0x24);
                out.resize(n);
                const uint8_t *p = raw.data();
                for (uint32_t j = 0; j < n; j++) {
                    // A sample size of 1 or 2 reads that width; any other size is read as 4 bytes.
                    uint32_t v = size == 1 ? p[j] : size == 2 ? GetU16(p + 2 * j) : GetU32(p + 4 * j);
                    out[j] = gain * (float)v + offset;
                }
                benchmark::DoNotOptimize(out.data());
            }
        }
    }
}
BENCHMARK(BM_ReadAndConvert)->Unit(benchmark::kMillisecond);

// Sums capacities, not sizes, so reserved but unused memory counts; float sample bytes are added
// to *channelFloats and also included in the returned total.
static double PilotBytes(const PilotSession *p, double *channelFloats)
{
    double bytes = 0, floats = 0;
    auto channel = [&](const ChannelRecord &c) {
        floats += (double)c.samples.capacity() * sizeof(float);
        for (const auto &s : c.bitStates)
            bytes += (double)s.capacity();
        for (const BitEventList &e : c.bitEvents)
            bytes += (double)e.sampleIndex.capacity() * 4 + (double)e.bitNumber.capacity();
        bytes += sizeof(ChannelRecord) + c.calSegments.capacity() * sizeof(CalibrationSegment);
    };
    for (const ChannelRecord &c : p->channels)
        channel(c);
    for (const ChannelRecord &c : p->derivedBlock)
        channel(c);
    for (const auto &c : p->extraDerived)
        channel(*c);
    for (const LapRecord &l : p->laps)
        bytes += sizeof(LapRecord) + (double)(l.distance.capacity() + l.time.capacity()) * sizeof(float);
    bytes += sizeof(LapRecord) + (double)(p->sessionLap->distance.capacity() + p->sessionLap->time.capacity()) * 4;
    bytes += (double)p->wheelPulseIncrements.capacity() * 4;
    *channelFloats += floats;
    return bytes + floats;
}

static void BM_LoadTwoPilots(benchmark::State &state)
{
    Prepare();
    LoadTimings sum;
    for (auto _ : state) {
        // Set on each pass, since OpenPilotFiles loads gNbPilots sessions.
        gNbPilots = 2;
        if (OpenPilotFiles() != 0)
            state.SkipWithError("load failed");
        // gLoadTimings holds the last load's stage seconds; summing them lets the counters report
        // per-load averages in milliseconds.
        sum.read += gLoadTimings.read;
        sum.decode += gLoadTimings.decode;
        sum.filter += gLoadTimings.filter;
        sum.derived += gLoadTimings.derived;
        sum.math += gLoadTimings.math;
    }
    const double n = (double)state.iterations();
    state.counters["read_ms"] = 1000 * sum.read / n;
    state.counters["decode_ms"] = 1000 * sum.decode / n;
    state.counters["filter_ms"] = 1000 * sum.filter / n;
    state.counters["derived_ms"] = 1000 * sum.derived / n;
    state.counters["math_ms"] = 1000 * sum.math / n;
    // Memory is measured once, on the sessions left loaded by the last iteration; both pilots'
    // floats accumulate in one total.
    double floats = 0, total = PilotBytes(gPilots[0], &floats) + PilotBytes(gPilots[1], &floats);
    state.counters["held_MB"] = total / 1e6;
    state.counters["floats_MB"] = floats / 1e6;
    // Held bytes per float byte: 120 MB held against 100 MB of floats gives 1.2.
    state.counters["held_over_floats"] = total / floats;
}
BENCHMARK(BM_LoadTwoPilots)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
