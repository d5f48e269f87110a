/*
** zuvgen: writes synthetic session data files.
**
** A session is the car of zuvgen_car.cpp driven for the session's length,
** sampled every 5 ms. Each sample step hands the car's state to the channels
** whose rate falls on that step; each channel turns it into a raw sample
** (gain and offset, a calibration table, two's complement, GPS bytes, bits
** or a running counter) written straight into its block of the output
** buffer, so a long session costs one pass and no allocation per sample.
** Beacon crossings recorded during the pass become the lap tables.
**
** The channel set is the table kChannels below; the layout (header, binary
** block, descriptors, the two lap tables, tag, kinds and names, sample
** blocks from kFirstBlock on) is written by the Put* helpers of
** platform/binfile.h. There is no module-level state: everything lives in
** the Session record of one build.
*/
#include "tools/zuvgen/zuvgen.h"
#include "tools/zuvgen/zuvgen_car.h"

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xmldoc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

static const double kPi = 3.14159265358979323846;
static const double kEarthRadius = 6371000.0;
static const uint32_t kFirstBlock = 0x6000;   /* sample blocks start past the lap names */
static const int kNbRates = 8;
static const int kRates[kNbRates] = {1, 2, 5, 10, 20, 50, 100, 200};
static const int kMaxDescriptors = 64;

/* What a channel shows of the car. */
enum Source {
    SRC_SPEED, SRC_SPEED_FL, SRC_SPEED_FR, SRC_RPM, SRC_THROTTLE, SRC_GEAR, SRC_BRAKE,
    SRC_OIL_P, SRC_WATER_T, SRC_OIL_T, SRC_AIR_T, SRC_ACC_LAT, SRC_STEER, SRC_BATT, SRC_FUEL,
    SRC_SUSP_FL, SRC_SUSP_FR, SRC_SUSP_RL, SRC_SUSP_RR, SRC_DIAG, SRC_LAT, SRC_LONG,
    SRC_H_UTC, SRC_MIN_UTC, SRC_SEC_UTC, SRC_PULSES_L, SRC_PULSES_R, SRC_AUX,
};

/* How a physical value becomes raw bytes. */
enum Encoding {
    ENC_LINEAR,     /* raw = (value - offset) / gain, unsigned, never the invalid marker */
    ENC_SIGNED16,   /* raw = value / gain as a 16-bit two's complement */
    ENC_TABLE,      /* raw from the calibration points, read backwards */
    ENC_INTEGER,    /* the value is already the raw number (bits, clock, counters) */
    ENC_GPS,        /* degrees in the logger's GPS bytes */
};

struct ChannelSpec {
    uint8_t type;          /* descriptor type code */
    const char *ident;     /* identifier and label */
    const char *unit;      /* unit bytes as stored (CP1252) */
    uint8_t size;          /* bytes per sample */
    uint8_t rate;          /* Hz */
    float gain, offset;    /* physical = gain * raw + offset */
    float min, max;        /* display range; 0 and 0 = none */
    uint8_t filter;        /* filter level 0 to 3 */
    uint8_t counterMode;   /* 4 = running pulse counter */
    Source src;
    Encoding enc;
    double noise;          /* amplitude of uniform noise, physical units */
    bool small;            /* part of the small set */
};

/* Thermistor of the oil temperature: ADC counts to °C. */
static const int kOilCalPoints = 5;
static const float kOilCalX[kOilCalPoints] = {0.0f, 800.0f, 1800.0f, 3000.0f, 4095.0f};
static const float kOilCalY[kOilCalPoints] = {-20.0f, 40.0f, 90.0f, 130.0f, 160.0f};

#define DEG_C "\xB0" "C"
static const ChannelSpec kChannels[] = {
    /* type ident      unit      size rate gain    offset    min    max   filt cnt source         encoding      noise  small */
    {1,   "SPEED",    "KM/H",    2, 10,  0.01f,  0.0f,     0,     350,  0, 0, SRC_SPEED,    ENC_LINEAR,   0.15, true},
    {12,  "SPEEDFL",  "KM/H",    2, 20,  0.01f,  0.0f,     0,     350,  0, 0, SRC_SPEED_FL, ENC_LINEAR,   0.25, false},
    {13,  "SPEEDFR",  "KM/H",    2, 20,  0.01f,  0.0f,     0,     350,  0, 0, SRC_SPEED_FR, ENC_LINEAR,   0.25, false},
    {2,   "RPM",      "RPM",     2, 100, 1.0f,   0.0f,     0,     9000, 0, 0, SRC_RPM,      ENC_LINEAR,   12.0, true},
    {3,   "THROTTLE", "%",       1, 50,  0.5f,   0.0f,     0,     100,  0, 0, SRC_THROTTLE, ENC_LINEAR,   0.3,  true},
    {4,   "GEAR",     "",        1, 10,  1.0f,   0.0f,     0,     6,    0, 0, SRC_GEAR,     ENC_LINEAR,   0.0,  false},
    {5,   "BRAKE_F",  "BAR",     2, 100, 0.01f,  0.0f,     0,     150,  0, 0, SRC_BRAKE,    ENC_LINEAR,   0.2,  false},
    {6,   "OIL_P",    "BAR",     2, 5,   0.001f, 0.0f,     0,     10,   0, 0, SRC_OIL_P,    ENC_LINEAR,   0.03, false},
    {7,   "WATER_T",  DEG_C,     1, 1,   0.5f,   0.0f,     0,     127,  0, 0, SRC_WATER_T,  ENC_LINEAR,   0.2,  false},
    {8,   "OIL_T",    DEG_C,     2, 2,   1.0f,   0.0f,     -20,   160,  0, 0, SRC_OIL_T,    ENC_TABLE,    0.2,  false},
    {9,   "AIR_T",    DEG_C,     1, 1,   0.5f,   -20.0f,   -20,   60,   0, 0, SRC_AIR_T,    ENC_LINEAR,   0.2,  false},
    {10,  "ACC_LAT",  "G",       2, 50,  0.001f, -32.768f, -4,    4,    1, 0, SRC_ACC_LAT,  ENC_LINEAR,   0.03, false},
    {11,  "STEER",    "DEG",     2, 50,  0.1f,   0.0f,     0,     0,    0, 0, SRC_STEER,    ENC_SIGNED16, 0.3,  false},
    {14,  "BATT",     "V",       1, 1,   0.1f,   0.0f,     10,    16,   0, 0, SRC_BATT,     ENC_LINEAR,   0.05, false},
    {15,  "FUEL",     "L",       1, 1,   0.5f,   0.0f,     0,     100,  0, 0, SRC_FUEL,     ENC_LINEAR,   0.1,  false},
    {100, "SUSP_FL",  "MM",      2, 200, 0.01f,  0.0f,     0,     150,  0, 0, SRC_SUSP_FL,  ENC_LINEAR,   0.15, false},
    {101, "SUSP_FR",  "MM",      2, 200, 0.01f,  0.0f,     0,     150,  0, 0, SRC_SUSP_FR,  ENC_LINEAR,   0.15, false},
    {102, "SUSP_RL",  "MM",      2, 200, 0.01f,  0.0f,     0,     150,  0, 0, SRC_SUSP_RL,  ENC_LINEAR,   0.15, false},
    {103, "SUSP_RR",  "MM",      2, 200, 0.01f,  0.0f,     0,     150,  0, 0, SRC_SUSP_RR,  ENC_LINEAR,   0.15, false},
    {127, "DIAG",     "",        2, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_DIAG,     ENC_INTEGER,  0.0,  false},
    {170, "LAT",      "DEG",     4, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_LAT,      ENC_GPS,      0.25, true},
    {171, "LONG",     "DEG",     4, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_LONG,     ENC_GPS,      0.25, true},
    {172, "H_UTC",    "H",       1, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_H_UTC,    ENC_INTEGER,  0.0,  false},
    {173, "MIN_UTC",  "MIN",     1, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_MIN_UTC,  ENC_INTEGER,  0.0,  false},
    {174, "SEC_UTC",  "S",       1, 10,  1.0f,   0.0f,     0,     0,    0, 0, SRC_SEC_UTC,  ENC_INTEGER,  0.0,  false},
    {180, "WHEEL_FL", "PULSES",  2, 10,  1.0f,   0.0f,     0,     0,    0, 4, SRC_PULSES_L, ENC_INTEGER,  0.0,  false},
    {181, "WHEEL_FR", "PULSES",  2, 10,  1.0f,   0.0f,     0,     0,    0, 4, SRC_PULSES_R, ENC_INTEGER,  0.0,  false},
};
static const int kNbSpecs = (int)(sizeof kChannels / sizeof kChannels[0]);
static const int kExtraRates[4] = {10, 20, 50, 100};

/* One channel of the file being built. */
struct Channel {
    ChannelSpec spec;
    char ident[9];         /* identifier (the extra channels' names are built) */
    int rateIndex;         /* rate group 0..7 */
    uint32_t count;        /* samples = the total of its rate group */
    uint32_t dataOffset;   /* file offset of its block */
    int nbCal;             /* calibration points, 0 = linear */
    double auxWeights[3];  /* extra channels: weights of speed, rpm and throttle */
};

/* A beacon crossing: the 200 Hz sample where the car is past the line. */
struct Crossing {
    uint32_t sample200;    /* index at 200 Hz */
    double distance;       /* s of the car then, metres */
    ZgPhase next;          /* phase of the lap that starts here */
};

/* Everything one build works on. */
struct Session {
    ZuvGenOptions opt;               /* what was asked */
    uint32_t total[kNbRates];        /* samples per rate group */
    std::vector<Channel> channels;
    std::vector<int> byRate[kNbRates];  /* channel indexes per rate group */
    std::vector<Crossing> crossings; /* beacon crossings, in time order */
    double startDistance = 0.0;      /* s of the car at the first sample (the pit box) */
    double endDistance = 0.0;        /* s of the car at the last sample */
    ZgRandom noise;                  /* noise of the samples */
    std::vector<uint8_t> *buf = nullptr;  /* the whole file being written */
};

static int RateIndex(int hz)
{
    for (int k = 0; k < kNbRates; k++)
        if (kRates[k] == hz)
            return k;
    return -1;
}

static bool Fail(std::string *error, const std::string &why)
{
    if (error)
        *error = why;
    return false;
}

static bool CheckOptions(const ZuvGenOptions &o, std::string *error)
{
    if (o.version < 1 || o.version > 3)
        return Fail(error, CFormat("version %d: only 1, 2 and 3 exist", o.version));
    /* The lap table holds 97 crossings (about 2 h 35 min of laps); the car then
    ** stands at the pit box, and that last lap must stay within the 24 bits of
    ** milliseconds that readers take of a duration (4 h 39 min). */
    if (!(o.durationSec >= 10.0 && o.durationSec <= 6.0 * 3600.0))
        return Fail(error, "duration must be from 10 s to 6 h");
    if (o.driverIndex < 0 || o.driverIndex > 1)
        return Fail(error, "driver index must be 0 or 1");
    if (o.year < 0 || o.year > 9999 || o.month < 1 || o.month > 12 || o.day < 1 || o.day > 31 ||
        o.hour < 0 || o.hour > 23 || o.minute < 0 || o.minute > 59)
        return Fail(error, "date or time out of range");
    if (o.circumferenceMm == 0 || o.wheelPulses == 0 || o.wheelPulses > 50)
        return Fail(error, "wheel circumference must be above 0 and pulses per revolution 1 to 50");
    if (o.extraChannels < 0)
        return Fail(error, "negative number of extra channels");
    if (!(std::fabs(o.trackLatDeg) < 85.0 && std::fabs(o.trackLonDeg) < 179.9))
        return Fail(error, "track position out of range");
    return true;
}

/* Channel table, totals and block offsets. */
static bool PlanLayout(Session *ss, std::string *error)
{
    const ZuvGenOptions &o = ss->opt;
    uint32_t t10 = (uint32_t)std::llround(o.durationSec * 10.0);
    for (int k = 0; k < kNbRates; k++)
        ss->total[k] = (uint32_t)((uint64_t)t10 * kRates[k] / 10);
    for (int i = 0; i < kNbSpecs; i++) {
        if (!o.fullChannelSet && !kChannels[i].small)
            continue;
        Channel c{};
        c.spec = kChannels[i];
        std::snprintf(c.ident, sizeof c.ident, "%s", c.spec.ident);
        c.nbCal = c.spec.enc == ENC_TABLE ? kOilCalPoints : 0;
        ss->channels.push_back(c);
    }
    for (int j = 0; j < o.extraChannels && (int)ss->channels.size() < kMaxDescriptors; j++) {
        Channel c{};
        c.spec = {(uint8_t)(20 + j % 70), "", "V", 2, (uint8_t)kExtraRates[j % 4], 0.001f, 0.0f,
                  0, 0, 0, 0, SRC_AUX, ENC_LINEAR, 0.01, false};
        std::snprintf(c.ident, sizeof c.ident, "AUX%02d", (j + 1) % 100);
        c.auxWeights[0] = 0.5 + 0.5 * ((j * 7) % 5) / 4.0;
        c.auxWeights[1] = ((j * 3) % 4) / 3.0;
        c.auxWeights[2] = ((j * 5) % 3) / 2.0;
        ss->channels.push_back(c);
    }
    uint64_t offset = kFirstBlock;
    for (size_t i = 0; i < ss->channels.size(); i++) {
        Channel &c = ss->channels[i];
        c.rateIndex = RateIndex(c.spec.rate);
        c.count = ss->total[c.rateIndex];
        if (o.version < 3 && offset > 0xFFFFFF)
            return Fail(error, CFormat("the samples of %s start past 16 MiB, beyond a version %d file's "
                                       "24-bit offsets: use version 3 or a shorter session", c.ident, o.version));
        c.dataOffset = (uint32_t)offset;
        offset += (uint64_t)c.count * c.spec.size;
        ss->byRate[c.rateIndex].push_back((int)i);
    }
    if (offset > 0xFFFFFFFFull)
        return Fail(error, "session too large for 32-bit offsets");
    ss->buf->assign((size_t)offset, 0);
    return true;
}

/* Degrees to the logger's GPS bytes: byte 3 whole degrees, byte 2 bits 0-5
** whole minutes and bit 7 the sign, bytes 0-1 ten-thousandths of a minute. */
static void EncodeGps(double degrees, uint8_t *p)
{
    bool negative = degrees < 0.0;
    double a = std::fabs(degrees);
    int whole = (int)a;
    double minutes = (a - whole) * 60.0;
    int wholeMinutes = (int)minutes;
    long frac = std::lround((minutes - wholeMinutes) * 10000.0);
    if (frac >= 10000) {
        frac -= 10000;
        if (++wholeMinutes == 60) {
            wholeMinutes = 0;
            whole++;
        }
    }
    PutU16(p, (uint16_t)frac);
    p[2] = (uint8_t)(wholeMinutes | (negative ? 0x80 : 0));
    p[3] = (uint8_t)whole;
}

/* Physical value back to a raw count through the calibration points. */
static double RawFromTable(double value)
{
    if (value <= kOilCalY[0])
        return kOilCalX[0];
    for (int j = 0; j + 1 < kOilCalPoints; j++)
        if (value <= kOilCalY[j + 1])
            return kOilCalX[j] + (value - kOilCalY[j]) * (kOilCalX[j + 1] - kOilCalX[j]) / (kOilCalY[j + 1] - kOilCalY[j]);
    return kOilCalX[kOilCalPoints - 1];
}

static void PutRaw(uint8_t *p, int size, uint32_t raw)
{
    if (size == 1)
        PutU8(p, (uint8_t)raw);
    else if (size == 2)
        PutU16(p, (uint16_t)raw);
    else
        PutU32(p, raw);
}

static void EncodeSample(const Channel &c, double value, uint8_t *p)
{
    const int size = c.spec.size;
    const double invalid = size == 4 ? 4294967295.0 : size == 2 ? 65535.0 : 255.0;
    double raw;
    switch (c.spec.enc) {
    case ENC_GPS:
        EncodeGps(value, p);
        return;
    case ENC_SIGNED16: {
        long r = std::clamp(std::lround(value / c.spec.gain), -32768L, 32767L);
        if (r == -1)
            r = 0;   /* 0xFFFF would read as the invalid marker */
        PutU16(p, (uint16_t)(r & 0xFFFF));
        return;
    }
    case ENC_INTEGER:
        PutRaw(p, size, (uint32_t)value);
        return;
    case ENC_TABLE:
        raw = RawFromTable(value);
        break;
    case ENC_LINEAR:
    default:
        if (c.spec.max > c.spec.min)   /* noise never leaves the stated range */
            value = std::clamp(value, (double)c.spec.min, (double)c.spec.max);
        raw = (value - c.spec.offset) / c.spec.gain;
        break;
    }
    raw = std::clamp(std::round(raw), 0.0, invalid - 1.0);
    PutRaw(p, size, (uint32_t)raw);
}

/* Bits of the diagnostic channel. */
static uint32_t DiagBits(const ZgCar &car)
{
    uint32_t bits = 0;
    if (car.engineOn) bits |= 1u << 0;                        /* engine running */
    if (car.pitLane && car.v > 0.5) bits |= 1u << 1;          /* pit limiter */
    if (car.brake > 3.0) bits |= 1u << 2;                     /* brake light */
    if (car.rpm > 7450.0) bits |= 1u << 3;                    /* shift light */
    if (car.upshift) bits |= 1u << 4;                         /* gear change */
    if (car.fuel < 8.0) bits |= 1u << 5;                      /* low fuel */
    if (car.waterT > 92.0) bits |= 1u << 6;                   /* water temperature warning */
    if (car.throttle > 85.0 && car.gear >= 1 && car.gear <= 2) bits |= 1u << 7;  /* traction control */
    return bits;
}

static double Suspension(const ZgCar &car, bool front, bool left)
{
    double travel = front ? 35.0 : 40.0;
    double braking = car.accLong < 0.0 ? -car.accLong : 0.0;
    double driving = car.accLong > 0.0 ? car.accLong : 0.0;
    travel += front ? 1.8 * braking - 0.8 * driving : -1.0 * braking + 1.2 * driving;
    travel += (left ? -1.8 : 1.8) * car.accLat;   /* a left turn loads the right side */
    travel += 0.002 * car.v * car.v;              /* downforce */
    double bumpPhase = car.s + (front ? 0.0 : 2.7) + (left ? 0.0 : 0.45);
    travel += 1.5 * std::sin(2.0 * kPi * bumpPhase / 37.0) + 0.8 * std::sin(2.0 * kPi * bumpPhase / 11.3 + 1.0);
    return std::clamp(travel, 2.0, 110.0);
}

static double ClockSeconds(const Session &ss, const ZgCar &car)
{
    return ss.opt.hour * 3600.0 + ss.opt.minute * 60.0 + std::floor(car.t + 1e-9);
}

static double SourceValue(const Session &ss, const Channel &c, const ZgCar &car)
{
    const double circM = ss.opt.circumferenceMm / 1000.0;
    switch (c.spec.src) {
    case SRC_SPEED: return car.v * 3.6;
    case SRC_SPEED_FL: return car.v * (1.0 - car.curv * 0.8) * 3.6;
    case SRC_SPEED_FR: return car.v * (1.0 + car.curv * 0.8) * 3.6;
    case SRC_RPM: return car.rpm;
    case SRC_THROTTLE: return car.throttle;
    case SRC_GEAR: return car.gear;
    case SRC_BRAKE: return car.brake;
    case SRC_OIL_P: return car.engineOn ? (0.8 + 5.2 * std::min(1.0, car.rpm / 6000.0)) * (1.1 - car.oilT / 1000.0) : 0.0;
    case SRC_WATER_T: return car.waterT;
    case SRC_OIL_T: return car.oilT;
    case SRC_AIR_T: return car.airT;
    case SRC_ACC_LAT: return car.accLat / 9.81;
    case SRC_STEER: return 12.0 * std::atan(2.7 * car.curv) * 180.0 / kPi;
    case SRC_BATT: return car.engineOn ? 13.9 : 12.6;
    case SRC_FUEL: return car.fuel;
    case SRC_SUSP_FL: return Suspension(car, true, true);
    case SRC_SUSP_FR: return Suspension(car, true, false);
    case SRC_SUSP_RL: return Suspension(car, false, true);
    case SRC_SUSP_RR: return Suspension(car, false, false);
    case SRC_DIAG: return DiagBits(car);
    case SRC_LAT: return ss.opt.trackLatDeg + car.y / kEarthRadius * 180.0 / kPi;
    case SRC_LONG:
        return ss.opt.trackLonDeg + car.x / (kEarthRadius * std::cos(ss.opt.trackLatDeg * kPi / 180.0)) * 180.0 / kPi;
    case SRC_H_UTC: return std::fmod(std::floor(ClockSeconds(ss, car) / 3600.0), 24.0);
    case SRC_MIN_UTC: return std::fmod(std::floor(ClockSeconds(ss, car) / 60.0), 60.0);
    case SRC_SEC_UTC: return std::fmod(ClockSeconds(ss, car), 60.0);
    case SRC_PULSES_L: return std::fmod(std::floor(car.wheelDistL / circM * ss.opt.wheelPulses), 65536.0);
    case SRC_PULSES_R: return std::fmod(std::floor(car.wheelDistR / circM * ss.opt.wheelPulses), 65536.0);
    case SRC_AUX:
        return 0.2 + c.auxWeights[0] * car.v / 30.0 + c.auxWeights[1] * car.rpm / 3000.0 +
               c.auxWeights[2] * car.throttle / 50.0;
    }
    return 0.0;
}

static void WriteSamples(Session *ss, const ZgCar &car, uint32_t n)
{
    uint8_t *base = ss->buf->data();
    for (int k = 0; k < kNbRates; k++) {
        const int divisor = 200 / kRates[k];
        if (n % divisor != 0)
            continue;
        const uint32_t i = n / divisor;
        for (int ci : ss->byRate[k]) {
            const Channel &c = ss->channels[ci];
            if (i >= c.count)
                continue;
            double value = SourceValue(*ss, c, car);
            if (c.spec.noise > 0.0) {
                if (c.spec.enc == ENC_GPS)   /* metres of noise, as degrees */
                    value += c.spec.noise * ZgUniform(&ss->noise) / kEarthRadius * 180.0 / kPi;
                else
                    value += c.spec.noise * ZgUniform(&ss->noise);
            }
            EncodeSample(c, value, base + c.dataOffset + (size_t)i * c.spec.size);
        }
    }
}

/* Drives the session and fills every sample block. */
static void Simulate(Session *ss)
{
    const ZuvGenOptions &o = ss->opt;
    ZgTrack track;
    ZgBuildTrack(&track);
    ZgCarConfig cfg;
    cfg.durationSec = ss->total[3] / 10.0;
    cfg.pace = o.driverIndex == 0 ? 0.95 : 0.935;
    cfg.lineMetres = o.driverIndex == 0 ? 0.0 : 1.8;
    cfg.wheelCircumM = o.circumferenceMm / 1000.0;
    cfg.maxCrossings = 97;   /* with the start and end entries: the 99 entries a loader reads */
    cfg.seed = ((uint64_t)o.seed << 1) | (uint64_t)o.driverIndex;
    ZgSeed(&ss->noise, cfg.seed ^ 0x5A5A5A5A5A5A5A5Aull);

    ZgCar car;
    ZgCarStart(&car, &track, cfg);
    ss->startDistance = car.s;
    const uint32_t n200 = ss->total[7];
    const uint32_t last10 = ss->total[3] - 1;
    for (uint32_t n = 0; n < n200; n++) {
        if (n > 0)
            ZgCarStep(&car, 0.005);
        /* A lap needs at least one sample of its own before the end entry.
        ** The line crossed at the end of the in-lap starts no lap: the in-lap
        ** runs on into the pit box to the end of the session, as a logger
        ** switched off there would record it, so the parked car never makes
        ** a short "lap" that looks like the best one. */
        if (car.crossedThisStep && n / 20 < last10 && car.phase != ZG_STOPPING)
            ss->crossings.push_back({n, car.s, car.phase});
        WriteSamples(ss, car, n);
    }
    ss->endDistance = car.s;
}

/* Start index of rate group k for a lap starting at 200 Hz sample n. */
static uint32_t StartIndex(uint32_t n200, int k)
{
    uint32_t s10 = n200 / 20;
    if (kRates[k] < 10)
        return s10 * kRates[k] / 10;
    return n200 * kRates[k] / 200;
}

static void PutText(uint8_t *p, size_t field, const std::string &utf8)
{
    std::string s = Utf8ToCp1252(utf8);
    std::memcpy(p, s.data(), std::min(field, s.size()));
}

static void PutPadded(uint8_t *p, size_t field, const char *text, char pad)
{
    size_t n = std::min(field, std::strlen(text));
    std::memcpy(p, text, n);
    std::memset(p + n, pad, field - n);
}

static void WriteHeader(Session *ss)
{
    const ZuvGenOptions &o = ss->opt;
    uint8_t *b = ss->buf->data();
    PutU8(b + 0x004, (uint8_t)o.version);
    PutText(b + 0x010, 32, o.driver);
    PutPadded(b + 0x030, 10, CFormat("%04d-%02d-%02d", o.year, o.month, o.day).c_str(), 0);
    b[0x03A] = '_';
    PutPadded(b + 0x03B, 5, CFormat("%02d-%02d", o.hour, o.minute).c_str(), 0);
    if (o.circumferenceNotSet)
        PutU16(b + 0x060, 0x2020);
    else
        PutU16(b + 0x060, o.circumferenceMm);
    PutText(b + 0x100, 255, o.comment);

    PutU8(b + 0x225, 1);                                  /* memory status */
    for (int k = 0; k < kNbRates; k++)
        PutU32(b + 0x234 + 4 * k, ss->total[k]);
    PutU32(b + 0x256, 48213);                             /* logger serial number */
    PutU32(b + 0x25A, o.seed);                            /* session number */
    PutU16(b + 0x25E, 13800);                             /* battery at start, mV */
    PutU16(b + 0x260, (uint16_t)ss->channels.size());     /* channels logged */
    PutU16(b + 0x262, (uint16_t)std::min<size_t>(50000, (ss->buf->size() + 1023) / 1024));  /* KiB used */
    PutU32(b + 0x26C, ss->total[3] * 100u);
    PutU16(b + 0x2E0, o.circumferenceMm);
    PutU8(b + 0x2F2, o.wheelPulses);
}

static void WriteDescriptors(Session *ss)
{
    uint8_t *b = ss->buf->data();
    for (size_t i = 0; i < ss->channels.size(); i++) {
        const Channel &c = ss->channels[i];
        uint8_t *d = b + 0x300 + 128 * i;
        d[0x00] = c.spec.type;
        PutPadded(d + 0x01, 8, c.ident, ' ');
        PutPadded(d + 0x09, 8, c.ident, ' ');
        d[0x11] = c.spec.size;
        d[0x12] = c.spec.rate;
        if (ss->opt.version < 3)
            PutU24(d + 0x13, c.dataOffset);
        else
            PutU32(d + 0x3C, c.dataOffset);
        d[0x16] = c.spec.filter;
        d[0x17] = (uint8_t)c.nbCal;
        PutPadded(d + 0x18, 8, c.spec.unit, 0);
        PutF32(d + 0x20, c.spec.gain);
        PutF32(d + 0x24, c.spec.offset);
        PutF32(d + 0x2B, c.spec.min);
        PutF32(d + 0x2F, c.spec.max);
        d[0x36] = c.spec.counterMode;
        for (int j = 0; j < c.nbCal; j++) {
            PutF32(d + 0x40 + 8 * j, kOilCalX[j]);
            PutF32(d + 0x44 + 8 * j, kOilCalY[j]);
        }
    }
}

/* Lap tables, kinds and names. Entry 0 is the start of the session, entry j
** the j-th beacon crossing, the last entry the end of the session. */
static void WriteLaps(Session *ss)
{
    const ZuvGenOptions &o = ss->opt;
    uint8_t *b = ss->buf->data();
    const int nc = (int)ss->crossings.size();
    const int nbEntries = nc + 2;
    std::vector<uint32_t> start200(nbEntries);
    std::vector<double> dist(nbEntries);
    std::vector<uint8_t> kind(nbEntries, 0);
    start200[0] = 0;
    dist[0] = ss->startDistance;
    kind[0] = 2;   /* the out-lap, named */
    for (int j = 0; j < nc; j++) {
        start200[j + 1] = ss->crossings[j].sample200;
        dist[j + 1] = ss->crossings[j].distance;
        ZgPhase next = ss->crossings[j].next;
        kind[j + 1] = next == ZG_FLYING ? 1 : next == ZG_INLAP ? 2 : 0;
    }
    start200[nbEntries - 1] = ss->total[7] - 1;
    dist[nbEntries - 1] = ss->endDistance;
    kind[nbEntries - 1] = 0;
    int best = -1;
    for (int j = 1; j + 1 <= nc; j++)
        if (kind[j] == 1 && (best < 0 || start200[j + 1] - start200[j] < start200[best + 1] - start200[best]))
            best = j;
    if (best >= 0)
        kind[best] = 3;

    PutU8(b + 0x048, (uint8_t)nbEntries);
    PutU8(b + 0x254, (uint8_t)nbEntries);
    for (int j = 0; j < nbEntries; j++) {
        uint8_t e[32] = {0};
        e[0] = (uint8_t)(j + 1);   /* lap byte: the lap number */
        if (j > 0) {
            PutU32(e + 1, (start200[j] - start200[j - 1]) * 5u);
            PutU24(e + 5, (uint32_t)std::lround(std::max(0.0, dist[j] - dist[j - 1])) & 0xFFFFFF);
        }
        for (int k = 0; k < kNbRates; k++)
            PutU24(e + 8 + 3 * k, j == nbEntries - 1 ? ss->total[k] - 1 : StartIndex(start200[j], k));
        std::memcpy(b + 0x2320 + 32 * j, e, 32);
        std::memcpy(b + 0x3320 + 32 * j, e, 32);
    }
    if (o.version < 2)
        return;
    PutPadded(b + 0x4300, 16, o.loggerTag.c_str(), 0);
    for (int j = 0; j < nbEntries; j++) {
        b[0x4310 + j] = kind[j];
        const char *name = kind[j] == 3 ? "Best lap" : kind[j] != 2 ? "" : j == 0 ? "Out lap" : "In lap";
        PutPadded(b + 0x4400 + 64 * j, 64, name, 0);
    }
}

static bool MarkInvalid(Session *ss, std::string *error)
{
    for (const ZuvGenInvalid &inv : ss->opt.invalid) {
        const Channel *found = nullptr;
        for (const Channel &c : ss->channels)
            if (inv.ident == c.ident)
                found = &c;
        if (!found)
            return Fail(error, "invalid marker on an unknown channel " + inv.ident);
        if (inv.sample >= found->count)
            return Fail(error, CFormat("invalid marker past the %u samples of %s", found->count, found->ident));
        std::memset(ss->buf->data() + found->dataOffset + (size_t)inv.sample * found->spec.size, 0xFF,
                    found->spec.size);
    }
    return true;
}

bool ZuvGenBuildChecked(const ZuvGenOptions &opt, std::vector<uint8_t> *out, std::string *error)
{
    if (!CheckOptions(opt, error))
        return false;
    std::vector<uint8_t> bytes;
    Session ss;
    ss.opt = opt;
    ss.buf = &bytes;
    if (!PlanLayout(&ss, error))
        return false;
    Simulate(&ss);
    if (!MarkInvalid(&ss, error))
        return false;
    WriteHeader(&ss);
    WriteDescriptors(&ss);
    WriteLaps(&ss);
    out->swap(bytes);
    return true;
}

std::vector<uint8_t> ZuvGenBuild(const ZuvGenOptions &opt)
{
    std::vector<uint8_t> bytes;
    ZuvGenBuildChecked(opt, &bytes, nullptr);
    return bytes;
}

bool ZuvGenWrite(const ZuvGenOptions &opt, const std::string &hostPath, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ZuvGenBuildChecked(opt, &bytes, error))
        return false;
    std::error_code ec;
    std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (ec)
        return Fail(error, "cannot create " + parent.string() + ": " + ec.message());
    /* a host path, written as spelled (no drive mapping) */
    FILE *fp = std::fopen(hostPath.c_str(), "wb");
    if (!fp)
        return Fail(error, "cannot create " + hostPath);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    ok = std::fclose(fp) == 0 && ok;
    if (!ok) {
        std::remove(hostPath.c_str());   /* no truncated session left behind */
        return Fail(error, "cannot write " + hostPath);
    }
    return true;
}

std::string ZuvGenFileName(const ZuvGenOptions &opt)
{
    return opt.driver + CFormat("_%04d-%02d-%02d_%02d-%02d.ZUV", opt.year, opt.month, opt.day, opt.hour, opt.minute);
}

/* The demo data root: one track, three sessions, two drivers each. */
struct DemoSession {
    const char *folder;
    int day, hour, minute;
    double minutes;
    const char *comment;
};
static const DemoSession kDemoSessions[] = {
    {"Free practice 1", 13, 10, 30, 16.0, "Free practice 1 - baseline set-up"},
    {"Qualifying", 13, 15, 0, 12.0, "Qualifying - new tyres"},
    {"Race", 14, 14, 0, 20.0, "Race - full fuel"},
};
static const char *const kDemoTrack = "VAUCLAIR";
static const char *const kDemoDrivers[2] = {"MARCEAU", "VIDAL"};

/* The data root inside a drive folder: an existing folder spelled "ZUV DATA"
** in any letter case (the program matches names that way), else a new one. */
static std::string DemoDataRoot(const std::string &driveFolder)
{
    for (const std::string &name : ListDir(driveFolder, "*", LIST_DIRS))
        if (EqualNoCase(name, "ZUV DATA"))
            return driveFolder + "/" + name;
    return driveFolder + "/ZUV DATA";
}

/* The channel-display file of a data root ("INIFILES/configcanal.xml"):
** the program takes a channel's sign from it, so the signed channels
** generated here are marked SIGNED="1"; LAT and LONG show the most
** decimals the file allows, 4 (about 10 m), instead of the default 1 (an
** existing file keeps the rest of its contents). */
static bool WriteSignedChannels(const std::string &root, std::string *error)
{
    const std::string path = root + "/INIFILES/configcanal.xml";
    XmlDocument doc;
    if (!FileExists(path) || !XmlLoadFile(&doc, path) || !XmlRoot(doc))
        XmlSetRoot(&doc, "CONFIG");
    XmlElement config = XmlRoot(doc);
    for (const ChannelSpec &c : kChannels) {
        if (c.enc != ENC_SIGNED16)
            continue;
        XmlElement e = XmlFirstChild(config, c.ident);
        if (!e)
            e = XmlAddChild(config, c.ident);
        XmlSetAttr(e, "SIGNED", "1");
    }
    for (const char *gps : {"LAT", "LONG"}) {
        XmlElement e = XmlFirstChild(config, gps);
        if (!e)
            e = XmlAddChild(config, gps);
        XmlSetAttr(e, "nbdecim", "4");
    }
    std::error_code ec;
    std::filesystem::create_directories(root + "/INIFILES", ec);
    if (!XmlSaveFile(doc, path)) {
        if (error)
            *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ZuvGenDemoRoot(const std::string &driveFolder, std::string *error)
{
    const std::string root = DemoDataRoot(driveFolder);
    if (!WriteSignedChannels(root, error))
        return false;
    unsigned seed = 11;
    for (const DemoSession &ds : kDemoSessions) {
        for (int d = 0; d < 2; d++) {
            ZuvGenOptions o;
            o.driver = kDemoDrivers[d];
            o.driverIndex = d;
            o.day = ds.day;
            o.hour = ds.hour;
            o.minute = ds.minute + 5 * d;   /* the second car leaves a little later */
            o.durationSec = ds.minutes * 60.0 + 17.0 * d;
            o.seed = seed++;
            o.comment = ds.comment;
            std::string path = root + "/TRACKS/" + kDemoTrack + "/" + ds.folder + "/" + ZuvGenFileName(o);
            if (!ZuvGenWrite(o, path, error))
                return false;
        }
    }
    return true;
}
