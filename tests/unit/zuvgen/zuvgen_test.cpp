/*
** zuvgen: the generated files read back byte by byte at the offsets of the
** session file layout (no loader involved).
*/
#include "tools/zuvgen/zuvgen.h"

#include "platform/binfile.h"
#include "session/fichxml.h"
#include "tests/fixtures/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// These are the eight sample rates in Hz. Rate index k selects a total and a lap-entry start:
// index 3 is 10 Hz and index 7 is 200 Hz.
const int kRates[8] = {1, 2, 5, 10, 20, 50, 100, 200};

// Holds one channel descriptor decoded from its 128-byte slot at 0x300 + 128 * slot.
struct Desc {
    int slot;
    uint8_t type;
    std::string ident, unit;
    // rateIndex is 8 when the stored rate is not in kRates, because std::find then returns the
    // end.
    int size, rate, rateIndex;
    // The block offset is a 24-bit field at 0x13 before version 3 and a 32-bit field at 0x3C from
    // version 3 on.
    uint32_t offset;
    int nbCal, counterMode;
    float gain, offset0;
};

using Bytes = std::vector<uint8_t>;

// Reads a fixed-width text field, cuts it at the first NUL and then drops trailing blanks. For
// example, "Out lap  " followed by NULs gives "Out lap".
std::string Field(const Bytes &b, size_t at, size_t n)
{
    std::string s(reinterpret_cast<const char *>(&b[at]), n);
    s.erase(std::find(s.begin(), s.end(), '\0'), s.end());
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// There are eight 4-byte totals, one per rate index. They end at 0x254, where the one-byte
// lap-entry count sits.
uint32_t Total(const Bytes &b, int k) { return GetU32(&b[0x234 + 4 * k]); }
int NbEntries(const Bytes &b) { return b[0x254]; }
// Lap entries are 32 bytes each from 0x3320. Bytes 1 to 4 hold the duration and bytes 8 to 31 hold
// eight 3-byte starts, one per rate. For example, entry 2 at rate index 3 is read at 0x3320 + 64 +
// 8 + 9 = 0x3371.
uint32_t EntryStart(const Bytes &b, int i, int k) { return GetU24(&b[0x3320 + 32 * i + 8 + 3 * k]); }
uint32_t EntryDuration(const Bytes &b, int i) { return GetU32(&b[0x3320 + 32 * i + 1]); }

// Walks the 64 slots in order and stops at the first slot whose ident starts with 0x00 or 0xFF, so
// only the filled slots in front are returned.
std::vector<Desc> Descriptors(const Bytes &b)
{
    std::vector<Desc> out;
    for (int i = 0; i < 64; i++) {
        const uint8_t *d = &b[0x300 + 128 * i];
        if (d[1] == 0x00 || d[1] == 0xFF)
            break;
        Desc x{};
        x.slot = i;
        x.type = d[0];
        x.ident = Field(b, 0x300 + 128 * i + 1, 8);
        x.unit = Field(b, 0x300 + 128 * i + 0x18, 8);
        x.size = d[0x11];
        x.rate = d[0x12];
        x.rateIndex = (int)(std::find(kRates, kRates + 8, x.rate) - kRates);
        // b[4] is the file version, which picks the offset field that version fills.
        x.offset = b[4] < 3 ? GetU24(d + 0x13) : GetU32(d + 0x3C);
        x.nbCal = (int8_t)d[0x17];
        x.counterMode = d[0x36];
        x.gain = GetF32(d + 0x20);
        x.offset0 = GetF32(d + 0x24);
        out.push_back(x);
    }
    return out;
}

// When the ident is missing, the failure is recorded and the first descriptor is returned, so the
// test can go on and report further checks.
const Desc &Find(const std::vector<Desc> &ds, const std::string &ident)
{
    for (const Desc &d : ds)
        if (d.ident == ident)
            return d;
    ADD_FAILURE() << "no channel " << ident;
    return ds.front();
}

// Sample i lies at offset + i * size. Sizes 1 and 2 are read as such, and any other size is read
// as 4 bytes.
uint32_t Raw(const Bytes &b, const Desc &d, uint32_t i)
{
    const uint8_t *p = &b[d.offset + (size_t)i * d.size];
    return d.size == 1 ? p[0] : d.size == 2 ? GetU16(p) : GetU32(p);
}

// Byte 3 holds whole degrees, the low six bits of byte 2 hold minutes, bit 7 of byte 2 holds the
// sign, and the low 16 bits hold ten-thousandths of a minute. For example, 0x2F0C1388 gives 47 +
// 12/60 + 5000/600000, about 47.2083.
double GpsDegrees(uint32_t raw)
{
    uint8_t b[4];
    PutU32(b, raw);
    double v = b[3] + (b[2] & 0x3F) / 60.0 + GetU16(b) / 600000.0;
    return (b[2] & 0x80) ? -v : v;
}

Bytes Build(const ZuvGenOptions &o)
{
    std::string error;
    Bytes b;
    // EXPECT rather than ASSERT lets the helper return. The generator's error text becomes the
    // failure message.
    EXPECT_TRUE(ZuvGenBuildChecked(o, &b, &error)) << error;
    return b;
}

/* The loader rebuilds every total from the 10 Hz one: trunc(t10 * f / 10). */
uint32_t Expected(uint32_t t10, int k) { return (uint32_t)((uint64_t)t10 * kRates[k] / 10); }

}  // namespace

TEST(ZuvGen, HeaderFieldsAndOffsetsByVersion)
{
    for (int version = 1; version <= 3; version++) {
        SCOPED_TRACE(version);
        ZuvGenOptions o;
        o.version = version;
        o.driver = "J\xC3\xA9r\xC3\xB4me";   /* "Jérôme", stored in CP1252 */
        o.comment = "Long run";
        o.year = 2025; o.month = 9; o.day = 3; o.hour = 7; o.minute = 5;
        o.circumferenceMm = 1912;
        o.wheelPulses = 6;
        o.durationSec = 120;
        Bytes b = Build(o);
        ASSERT_GT(b.size(), 0x6000u);
        EXPECT_EQ(b[0x004], version);
        // The UTF-8 driver name is stored as CP1252 bytes, where é is 0xE9 and ô is 0xF4.
        EXPECT_EQ(Field(b, 0x010, 32), "J\xE9r\xF4me");
        // The 16-character date field is compared raw, without trimming.
        EXPECT_EQ(std::string((const char *)&b[0x030], 16), "2025-09-03_07-05");
        EXPECT_EQ(Field(b, 0x100, 255), "Long run");
        EXPECT_EQ(GetU16(&b[0x060]), 1912);
        // The circumference is stored twice, at 0x060 and again at 0x2E0.
        EXPECT_EQ(GetU16(&b[0x2E0]), 1912);
        EXPECT_EQ(b[0x2F2], 6);
        // The duration is stored in milliseconds: 120 s gives 120000.
        EXPECT_EQ(GetU32(&b[0x26C]), 120000u);
        for (const Desc &d : Descriptors(b)) {
            const uint8_t *p = &b[0x300 + 128 * d.slot];
            // Each version fills exactly one of the two offset fields and leaves the other zero.
            if (version < 3) {
                EXPECT_EQ(GetU32(p + 0x3C), 0u) << d.ident;
                EXPECT_NE(GetU24(p + 0x13), 0u) << d.ident;
            } else {
                EXPECT_EQ(GetU24(p + 0x13), 0u) << d.ident;
            }
        }
        /* tag, kinds and names from version 2 on */
        EXPECT_EQ(Field(b, 0x4300, 16), version >= 2 ? "VOKRA_T4B8" : "");
        EXPECT_EQ(Field(b, 0x4400, 64), version >= 2 ? "Out lap" : "");
        EXPECT_EQ(b[0x4310], version >= 2 ? 2 : 0);
    }
}

TEST(ZuvGen, TotalsFollowTheTenHertzTotalAndBlocksDoNotOverlap)
{
    for (double seconds : {10.0, 61.3, 600.0, 1234.5}) {
        SCOPED_TRACE(seconds);
        ZuvGenOptions o;
        o.durationSec = seconds;
        Bytes b = Build(o);
        // This is the 10 Hz total that every other total derives from. For example, 61.3 s gives
        // 613, so 200 Hz holds 12260 samples and 5 Hz holds 306 (306.5 truncated).
        uint32_t t10 = (uint32_t)std::lround(seconds * 10);
        for (int k = 0; k < 8; k++)
            EXPECT_EQ(Total(b, k), Expected(t10, k)) << kRates[k] << " Hz";
        std::vector<Desc> ds = Descriptors(b);
        // Sorting by offset lets each block be checked against the end of the block before it.
        std::sort(ds.begin(), ds.end(), [](const Desc &a, const Desc &c) { return a.offset < c.offset; });
        // The lap names are 100 entries of 64 bytes from 0x4400, so they end at 0x5D00, and the
        // first block must start there or later.
        uint64_t end = 0x4400 + 64 * 100;   /* past the lap names */
        for (const Desc &d : ds) {
            ASSERT_LT(d.rateIndex, 8) << d.ident;
            EXPECT_GE(d.offset, end) << d.ident;
            // A block spans its rate's total times its sample size.
            end = d.offset + (uint64_t)Total(b, d.rateIndex) * d.size;
        }
        // The last block must end inside the file.
        EXPECT_LE(end, b.size());
    }
}

TEST(ZuvGen, ChannelSets)
{
    ZuvGenOptions o;
    o.durationSec = 60;
    Bytes full = Build(o);
    std::vector<Desc> ds = Descriptors(full);
    for (auto [ident, type] : std::vector<std::pair<std::string, int>>{
             {"SPEED", 1}, {"RPM", 2}, {"THROTTLE", 3}, {"SUSP_FL", 100}, {"SUSP_FR", 101}, {"SUSP_RL", 102},
             {"SUSP_RR", 103}, {"DIAG", 127}, {"LAT", 170}, {"LONG", 171}, {"H_UTC", 172}, {"MIN_UTC", 173},
             {"SEC_UTC", 174}, {"WHEEL_FL", 180}, {"WHEEL_FR", 181}}) {
        EXPECT_EQ(Find(ds, ident).type, type) << ident;
    }
    EXPECT_EQ(Find(ds, "SUSP_RR").unit, "MM");
    EXPECT_EQ(Find(ds, "SUSP_RR").rate, 200);
    // The string is split after \xB0 because C is a hex digit, so "\xB0C" would be read as one
    // escape.
    EXPECT_EQ(Find(ds, "WATER_T").unit, "\xB0" "C");
    EXPECT_EQ(Find(ds, "OIL_P").unit, "BAR");
    EXPECT_EQ(Find(ds, "LAT").size, 4);

    /* calibration points: raw ascending, and the oil warms up inside the table */
    const Desc &oil = Find(ds, "OIL_T");
    ASSERT_GE(oil.nbCal, 3);
    ASSERT_LE(oil.nbCal, 6);
    // Calibration points are 8 bytes each from 0x40 in the descriptor. The first float of each
    // point is its raw value.
    const uint8_t *pts = &full[0x300 + 128 * oil.slot + 0x40];
    for (int j = 1; j < oil.nbCal; j++)
        EXPECT_GT(GetF32(pts + 8 * j), GetF32(pts + 8 * (j - 1)));
    // This takes the last sample at the oil's rate, by which time the oil has warmed.
    uint32_t raw = Raw(full, oil, Total(full, oil.rateIndex) - 1);
    EXPECT_GT(raw, GetF32(pts));
    EXPECT_LT(raw, GetF32(pts + 8 * (oil.nbCal - 1)));

    o.fullChannelSet = false;
    std::vector<Desc> small = Descriptors(Build(o));
    // The reduced set is exactly these five channels.
    ASSERT_EQ(small.size(), 5u);
    for (const char *ident : {"SPEED", "RPM", "THROTTLE", "LAT", "LONG"})
        EXPECT_EQ(Find(small, ident).ident, ident);

    o.fullChannelSet = true;
    o.extraChannels = 100;
    std::vector<Desc> many = Descriptors(Build(o));
    // 100 extra channels are capped by the 64 descriptor slots, and the last slot is filled by an
    // AUX channel.
    EXPECT_EQ(many.size(), 64u);
    EXPECT_EQ(many.back().ident.substr(0, 3), "AUX");
}

TEST(ZuvGen, LapTablesCoverTheSessionWithRealisticLaps)
{
    for (int driver = 0; driver < 2; driver++) {
        SCOPED_TRACE(driver);
        ZuvGenOptions o;
        o.driverIndex = driver;
        o.durationSec = 900;
        Bytes b = Build(o);
        int n = NbEntries(b);
        ASSERT_GE(n, 8);   /* out-lap, several laps, in-lap */
        // The entry count is also stored at 0x048.
        EXPECT_EQ(b[0x048], n);
        // The 0x1000-byte table at 0x3300 is copied byte for byte at 0x2300.
        EXPECT_EQ(0, std::memcmp(&b[0x2300], &b[0x3300], 0x1000));
        for (int k = 0; k < 8; k++) {
            EXPECT_EQ(EntryStart(b, 0, k), 0u);
            // The first entry starts every rate at sample 0, and the last entry sits on the final
            // sample of each rate.
            EXPECT_EQ(EntryStart(b, n - 1, k), Total(b, k) - 1);
        }
        EXPECT_EQ(EntryDuration(b, 0), 0u);
        uint32_t best = 0xFFFFFFFF;
        for (int i = 1; i < n; i++) {
            for (int k = 0; k < 8; k++)
                EXPECT_GT(EntryStart(b, i, k), EntryStart(b, i - 1, k)) << i << " " << k;
            // At 200 Hz each sample is 5 ms, so the duration is in milliseconds. For example, a
            // gap of 18000 samples gives 90000 ms.
            EXPECT_EQ(EntryDuration(b, i), 5 * (EntryStart(b, i, 7) - EntryStart(b, i - 1, 7))) << i;
            if (i < n - 1) {   /* what the loader accepts of a start, from the 10 Hz one */
                uint32_t s10 = EntryStart(b, i, 3);
                for (int k = 0; k < 8; k++) {
                    uint32_t e = Expected(s10, k), s = EntryStart(b, i, k);
                    EXPECT_GE(s, e);
                    // The bounds run from trunc(s10 * f / 10) to that plus f / 10. For example,
                    // s10 = 1000 at 200 Hz allows 20000 to 20020. Below 10 Hz only the exact value
                    // is allowed.
                    EXPECT_LE(s, kRates[k] < 10 ? e : e + kRates[k] / 10);
                }
            }
            // Kinds are stored from 0x4310, one per lap. The lap ending at entry i has its kind at
            // i - 1.
            uint8_t kind = b[0x4310 + i - 1];
            if (kind == 1 || kind == 3)   /* a flying lap ends at entry i */
                best = std::min(best, EntryDuration(b, i));
        }
        EXPECT_GT(best, 88000u);
        EXPECT_LT(best, 105000u);
        // Exactly one lap carries kind 3.
        EXPECT_EQ(std::count(&b[0x4310], &b[0x4310 + n], 3), 1);
    }
}

TEST(ZuvGen, SecondDriverIsSlightlySlower)
{
    auto bestLap = [](int driver) {
        ZuvGenOptions o;
        o.driverIndex = driver;
        o.durationSec = 1200;
        Bytes b = Build(o);
        for (int i = 0; i < NbEntries(b); i++)
            if (b[0x4310 + i] == 3)
                return EntryDuration(b, i + 1);
        return 0u;
    };
    double a = bestLap(0), b = bestLap(1);
    // The second driver's best lap is between 0.5 % and 3 % longer than the first driver's.
    EXPECT_GT(b / a, 1.005);
    EXPECT_LT(b / a, 1.03);
}

TEST(ZuvGen, GpsBytesDecodeToTheTrackPosition)
{
    struct Case { double lat, lon; };
    // One track in each hemisphere, so both values of the sign bit are exercised.
    for (Case c : {Case{47.0, 3.2}, Case{-33.9, -70.6}}) {
        SCOPED_TRACE(c.lat);
        ZuvGenOptions o;
        o.durationSec = 300;
        o.trackLatDeg = c.lat;
        o.trackLonDeg = c.lon;
        o.fullChannelSet = false;
        Bytes b = Build(o);
        std::vector<Desc> ds = Descriptors(b);
        const Desc &lat = Find(ds, "LAT"), &lon = Find(ds, "LONG");
        double minLat = 1e9, maxLat = -1e9;
        for (uint32_t i = 0; i < Total(b, lat.rateIndex); i++) {
            uint32_t raw = Raw(b, lat, i);
            // The minutes must stay below 60 and the fraction below 10000, or the decoding in
            // GpsDegrees would not be unique.
            EXPECT_LT((raw >> 16) & 0x3F, 60u);
            EXPECT_LT(raw & 0xFFFF, 10000u);
            double v = GpsDegrees(raw);
            minLat = std::min(minLat, v);
            maxLat = std::max(maxLat, v);
            EXPECT_NEAR(GpsDegrees(Raw(b, lon, i)), c.lon, 0.02);
        }
        EXPECT_NEAR(minLat, c.lat, 0.006);
        EXPECT_NEAR(maxLat, c.lat, 0.006);
        EXPECT_GT(maxLat - minLat, 0.004);   /* a few hundred metres of track */
    }
}

TEST(ZuvGen, WheelCountersWrapAndMatchTheSpeed)
{
    ZuvGenOptions o;
    o.durationSec = 1500;
    Bytes b = Build(o);
    std::vector<Desc> ds = Descriptors(b);
    const Desc &speed = Find(ds, "SPEED");
    // SPEED and both wheels run at 10 Hz, so sample i of each lines up, and Total(b, 3) bounds all
    // of them.
    ASSERT_EQ(speed.rate, 10);
    for (const char *ident : {"WHEEL_FL", "WHEEL_FR"}) {
        SCOPED_TRACE(ident);
        const Desc &w = Find(ds, ident);
        EXPECT_EQ(w.counterMode, 4);
        EXPECT_EQ(w.size, 2);
        ASSERT_EQ(w.rate, 10);
        int wraps = 0;
        double pulses = 0, metres = 0;
        for (uint32_t i = 1; i < Total(b, 3); i++) {
            uint32_t a = Raw(b, w, i - 1), c = Raw(b, w, i);
            // The 16-bit counter wraps whenever a sample is lower than the one before it.
            wraps += c < a;
            // The difference is taken modulo 2^16. For example, going from 65530 to 4 gives 10
            // pulses.
            uint32_t inc = (c - a) & 0xFFFF;
            EXPECT_LT(inc, 50u) << i;
            pulses += inc;
            // The calibrated speed in km/h divided by 3.6 gives m/s, and each 10 Hz sample adds
            // 0.1 s of it.
            metres += (speed.gain * Raw(b, speed, i) + speed.offset0) / 3.6 * 0.1;
        }
        EXPECT_GE(wraps, 1);
        // Pulses times the circumference in mm, divided by 1000 and by the pulses per wheel turn,
        // gives metres. For example, 6000 pulses at 1912 mm and 6 per turn make 1912 m.
        double distance = pulses * GetU16(&b[0x2E0]) / 1000.0 / b[0x2F2];
        EXPECT_NEAR(distance / metres, 1.0, 0.01);
    }
}

TEST(ZuvGen, DiagnosticBitsSwitch)
{
    ZuvGenOptions o;
    o.durationSec = 300;
    Bytes b = Build(o);
    const Desc diag = Find(Descriptors(b), "DIAG");
    int changes[16] = {0};
    for (uint32_t i = 1; i < Total(b, diag.rateIndex); i++) {
        // XOR with the previous sample sets exactly the bits that changed, so each bit's
        // transitions are counted.
        uint32_t x = Raw(b, diag, i) ^ Raw(b, diag, i - 1);
        for (int bit = 0; bit < 16; bit++)
            changes[bit] += (x >> bit) & 1;
    }
    EXPECT_GE(changes[1], 2);    /* pit limiter on leaving and on coming back */
    EXPECT_GE(changes[2], 10);   /* brake light */
}

TEST(ZuvGen, InvalidMarkersOnlyWhereAsked)
{
    ZuvGenOptions o;
    o.durationSec = 120;
    // Sample numbers count at each channel's own rate. THROTTLE accepts 5999 but refuses 6000, so
    // 5999 is its last sample in 120 s.
    o.invalid = {{"RPM", 10}, {"SUSP_FL", 0}, {"LAT", 7}, {"THROTTLE", 5999}};
    Bytes b = Build(o);
    for (const Desc &d : Descriptors(b)) {
        if (d.type >= 170)   /* counters and clock run through every value */
            continue;
        // 1u << 32 is undefined for a 32-bit unsigned value, so 4-byte channels take 0xFFFFFFFF
        // directly. Sizes 1 and 2 give 0xFF and 0xFFFF.
        uint32_t all = d.size == 4 ? 0xFFFFFFFFu : (1u << (8 * d.size)) - 1;
        for (uint32_t i = 0; i < Total(b, d.rateIndex); i++) {
            bool asked = false;
            for (const ZuvGenInvalid &inv : o.invalid)
                asked |= inv.ident == d.ident && inv.sample == i;
            // A sample is all ones exactly when a marker was asked for it, never by chance.
            EXPECT_EQ(Raw(b, d, i) == all, asked) << d.ident << " " << i;
        }
    }
    // LAT has type 170 and was skipped above, so its marker is checked here on its own.
    EXPECT_EQ(Raw(b, Find(Descriptors(b), "LAT"), 7), 0xFFFFFFFFu);

    // On refusal the output vector is left exactly as it was.
    Bytes untouched = {1, 2, 3};
    std::string error;
    for (ZuvGenInvalid bad : {ZuvGenInvalid{"NOPE", 0}, ZuvGenInvalid{"THROTTLE", 6000}}) {
        o.invalid = {bad};
        EXPECT_FALSE(ZuvGenBuildChecked(o, &untouched, &error)) << bad.ident;
        EXPECT_FALSE(error.empty());
    }
    EXPECT_EQ(untouched, (Bytes{1, 2, 3}));
}

TEST(ZuvGen, CircumferenceNotSetIsTwoBlanks)
{
    ZuvGenOptions o;
    o.durationSec = 60;
    o.circumferenceNotSet = true;
    Bytes b = Build(o);
    // A circumference that is not set shows as two blanks at 0x060, while 0x2E0 still holds the
    // value.
    EXPECT_EQ(b[0x060], 0x20);
    EXPECT_EQ(b[0x061], 0x20);
    EXPECT_EQ(GetU16(&b[0x2E0]), o.circumferenceMm);
}

TEST(ZuvGen, SameOptionsSameBytes)
{
    ZuvGenOptions o;
    o.durationSec = 200;
    o.seed = 7;
    // The same seed gives identical bytes, and another seed gives different ones.
    Bytes a = Build(o), b = Build(o);
    EXPECT_EQ(a, b);
    o.seed = 8;
    EXPECT_NE(a, Build(o));
}

TEST(ZuvGen, RefusesWhatCannotBeWritten)
{
    // Builds a default option set with one change applied.
    auto with = [](auto change) {
        ZuvGenOptions o;
        change(o);
        return o;
    };
    // Each of these is refused. Versions 0 and 4 lie outside 1 to 3. 9 s is too short, while 10 s
    // is accepted in the totals test. 6.5 h is too long, while 6 h is accepted below. driverIndex
    // 2 is beyond the two drivers. Zero wheel pulses and month 13 are refused as well.
    std::vector<ZuvGenOptions> bad = {
        with([](ZuvGenOptions &o) { o.version = 0; }),
        with([](ZuvGenOptions &o) { o.version = 4; }),
        with([](ZuvGenOptions &o) { o.durationSec = 9.0; }),
        with([](ZuvGenOptions &o) { o.durationSec = 6.5 * 3600.0; }),
        with([](ZuvGenOptions &o) { o.driverIndex = 2; }),
        with([](ZuvGenOptions &o) { o.wheelPulses = 0; }),
        with([](ZuvGenOptions &o) { o.month = 13; }),
        /* blocks past 16 MiB cannot be addressed by the 24-bit offsets of version 2 */
        with([](ZuvGenOptions &o) { o.version = 2; o.durationSec = 3 * 3600.0; }),
    };
    for (size_t i = 0; i < bad.size(); i++) {
        Bytes out = {9};
        std::string error;
        EXPECT_FALSE(ZuvGenBuildChecked(bad[i], &out, &error)) << i;
        EXPECT_FALSE(error.empty()) << i;
        EXPECT_EQ(out, Bytes{9}) << i;
        // ZuvGenBuild reports the same refusals as an empty vector.
        EXPECT_TRUE(ZuvGenBuild(bad[i]).empty()) << i;
    }
}

TEST(ZuvGen, LongestSessionInVersionThree)
{
    ZuvGenOptions o;
    o.durationSec = 6 * 3600.0;
    Bytes b = Build(o);
    ASSERT_GT(b.size(), 0x1000000u);
    /* the lap table full: the start entry, 97 crossings but the in-lap's
    ** last (which starts no lap), the end entry; within the 99 a loader reads */
    EXPECT_EQ(NbEntries(b), 98);
    std::vector<Desc> ds = Descriptors(b);
    // The last block lies past 0xFFFFFF, where only the 32-bit offset of version 3 can reach.
    EXPECT_GT(ds.back().offset, 0xFFFFFFu);
    // With 98 entries, index 97 is the end entry.
    EXPECT_EQ(EntryStart(b, 97, 7), Total(b, 7) - 1);
    for (int i = 1; i < 98; i++)   /* readers take 24 bits of a duration */
        EXPECT_LT(EntryDuration(b, i), 1u << 24) << i;
}

TEST(ZuvGen, WritesFilesAndTheDemoRoot)
{
    TempDir dir;
    ZuvGenOptions o;
    o.driver = "ALICE";
    o.year = 2026; o.month = 6; o.day = 14; o.hour = 9; o.minute = 5;
    o.durationSec = 60;
    // The name is the driver followed by the date and time.
    EXPECT_EQ(ZuvGenFileName(o), "ALICE_2026-06-14_09-05.ZUV");
    std::string path = dir.Sub("a/b/" + ZuvGenFileName(o));
    std::string error;
    ASSERT_TRUE(ZuvGenWrite(o, path, &error)) << error;
    std::string bytes = ReadWholeFile(path);
    // The file on disk has the same size as the build in memory.
    EXPECT_EQ(bytes.size(), ZuvGenBuild(o).size());

    ASSERT_TRUE(ZuvGenDemoRoot(dir.path, &error)) << error;
    namespace fs = std::filesystem;
    fs::path tracks = fs::path(dir.path) / "ZUV DATA" / "TRACKS";
    int files = 0;
    for (const auto &e : fs::recursive_directory_iterator(tracks)) {
        if (!e.is_regular_file())
            continue;
        files++;
        fs::path rel = fs::relative(e.path(), tracks);
        EXPECT_EQ(std::distance(rel.begin(), rel.end()), 3) << rel;   /* track / session / file */
        std::string name = e.path().filename().string();
        // The date and suffix "_YYYY-MM-DD_hh-mm.ZUV" take 21 characters, so a longer name carries
        // at least one character of driver name.
        ASSERT_GT(name.size(), 21u);
        EXPECT_EQ(name.substr(name.size() - 4), ".ZUV");
        Bytes b;
        ASSERT_TRUE(ReadWholeBinary(e.path().string(), &b));
        EXPECT_GE(NbEntries(b), 6) << name;
        // The last 20 characters are "YYYY-MM-DD_hh-mm.ZUV", and their first 10 must equal the
        // header's date.
        EXPECT_EQ(Field(b, 0x030, 10), name.substr(name.size() - 20, 10));
    }
    EXPECT_GE(files, 6);
    // The signed channels read signed: the channel-display file says so.
    std::vector<std::string> settings;
    for (const auto &e : fs::directory_iterator(fs::path(dir.path) / "ZUV DATA" / "INIFILES"))
        settings.push_back(e.path().filename().string());
    EXPECT_EQ(settings, std::vector<std::string>{"configcanal.xml"}) << "no options: the first start stays a first start";
    // From here on, the channel readers take their settings from the demo root that was just
    // written.
    dir.UseAsDriveC();
    int8_t isSigned = 0;
    LitSignedCanal("STEER", &isSigned);
    EXPECT_EQ(isSigned, 1);
    LitSignedCanal("SPEED", &isSigned);
    EXPECT_EQ(isSigned, 0);
    // GPS positions show metres, not kilometres.
    EXPECT_EQ(LitNbDecim("LAT"), 4);
    EXPECT_EQ(LitNbDecim("LONG"), 4);
}
