/*
** Channel decoding and the built-in derived channels of a pilot. Runs inside
** the load only; writes the records of the pilot being loaded and
** gNoDistanceChannel.
**
** Every sample block was checked against the file's size by the header
** reader; it is read here in one piece and decoded by a loop per sample
** size. Analog samples: invalid marker (all ones) repeats the previous value
** after the first sample, the display file's signed flag, calibration, filter,
** clamping, imperial units. Suspension: calibration, filter, travel speed.
** GPS: LAT/LONG as degrees, the rest calibrated. Bit fields: raw value and
** per-bit states and events.
*/
#include "session/createcanaux.h"

#include "platform/analysis.h"
#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/xmldoc.h"
#include "session/Filtrage.h"
#include "session/accel.h"
#include "session/conversion.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "session/settings.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

// Set to 1 by WheelPulseIncrements when the GPS list has no TYPE_PULSE1 channel; nothing in this
// file sets it back to 0.
int gNoDistanceChannel = 0;

/* ---- raw samples -------------------------------------------------------- */

int32_t InvalidRawValue(int size)
{
    // The all-ones raw value of a sample size, as RawAt returns it: 255 and 65535 for 1 and 2
    // bytes (read unsigned), but -1 for 4 bytes, because RawAt<4> casts to int32_t. Other sizes
    // give 0.
    switch (size) {
    case 1: return 255;
    case 2: return 65535;
    case 4: return -1;
    default: return 0;
    }
}

/* Raw sample i of a block (little-endian). memcpy loads keep the decoding
** loops vectorisable. */
template <int S>
static inline int32_t RawAt(const uint8_t *p, size_t i)
{
    // Any S other than 1 or 2 is read as 4 bytes. memcpy has no alignment requirement, and the
    // swap on big-endian hosts makes every host see the little-endian value.
    if constexpr (S == 1) {
        return p[i];
    } else if constexpr (S == 2) {
        uint16_t v;
        memcpy(&v, p + 2 * i, 2);
        if constexpr (std::endian::native == std::endian::big)
            v = (uint16_t)((v >> 8) | (v << 8));
        return v;
    } else {
        uint32_t v;
        memcpy(&v, p + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::big)
            v = __builtin_bswap32(v);
        return (int32_t)v;
    }
}

// With fewer than two calibration points the channel is linear (gain, offset). Otherwise the first
// segment whose [x0, x1] holds the raw value gives slope * x + intercept. A raw value outside
// every segment is returned as it is.
double CalibrateRaw(const ChannelRecord *channel, int32_t raw)
{
    if (channel->nbCalPoints < 2)
        return LinearValue(channel->gain, channel->offset, raw);
    const float x = (float)raw;
    for (const CalibrationSegment &s : channel->calSegments)
        if (s.x0 <= x && x <= s.x1)
            return (double)s.slope * x + (double)s.intercept;
    return raw;
}

/* samples[i] = gain * raw[i] + offset (in double), with the sign rule when
** isSigned: a branch-free loop the compiler vectorises. */
template <int S, bool Signed>
static inline float LinearSample(const uint8_t *p, size_t i, double gain, double offset)
{
    int32_t raw = RawAt<S>(p, i);
    // Values above 0x7FFF are read as 16-bit two's complement: 0xFFFF gives -1 and 0x8000 gives
    // -32768. The rule is the same for every sample size, so a 1-byte sample is never changed and
    // a 4-byte value above 0x7FFF just drops by 0x10000.
    if (Signed)
        raw = raw > 0x7FFF ? raw - 0x10000 : raw;
    return (float)LinearValue(gain, offset, raw);
}

/* Chunks of a fixed length, which the compiler vectorises at -O2. */
template <int S, bool Signed>
static void ConvertLinear(const uint8_t *__restrict p, float *__restrict out, size_t n, double gain,
                          double offset)
{
    // Full 64-sample chunks use a constant trip count, then a scalar loop does the rest. For
    // example, n = 150 gives two chunks and a tail of 22 samples.
    enum { CHUNK = 64 };
    size_t i = 0;
    for (; i + CHUNK <= n; i += CHUNK) {
        const uint8_t *__restrict pc = p + i * S;
        float *__restrict oc = out + i;
        for (size_t k = 0; k < CHUNK; k++)
            oc[k] = LinearSample<S, Signed>(pc, k, gain, offset);
    }
    for (; i < n; i++)
        out[i] = LinearSample<S, Signed>(p, i, gain, offset);
}

/* before: the sample decoded just before out[0], null for the first one. */
template <int S>
static void DecodeRawBlock(const ChannelRecord *c, const uint8_t *p, float *out, size_t n,
                           bool analogRules, const float *before)
{
    // The signed rule applies only with analogRules. Suspension and GPS channels always decode
    // unsigned.
    const bool isSigned = analogRules && c->isSigned;
    if (c->nbCalPoints < 2) {
        if (isSigned)
            ConvertLinear<S, true>(p, out, n, c->gain, c->offset);
        else
            ConvertLinear<S, false>(p, out, n, c->gain, c->offset);
    } else {
        // The calibrated path stays scalar because each sample searches the segment list.
        for (size_t i = 0; i < n; i++) {
            int32_t raw = RawAt<S>(p, i);
            if (isSigned && raw > 0x7FFF)
                raw -= 0x10000;
            out[i] = (float)CalibrateRaw(c, raw);
        }
    }
    // Non-analog channels stop here, so their invalid markers stay as decoded values.
    if (!analogRules)
        return;
    /* Invalid markers after the first sample repeat the previous value (in
    ** order, so a run of markers repeats the last valid value). Most blocks
    ** have none: a chunk is looked at sample by sample only when it holds
    ** one (a fixed-length count the compiler vectorises). */
    enum { CHUNK = 64 };
    const int32_t invalid = InvalidRawValue(S);
    for (size_t c0 = 0; c0 < n; c0 += CHUNK) {
        const size_t len = std::min<size_t>(CHUNK, n - c0);
        // Only full chunks get the marker pre-count. A short final chunk is always scanned sample
        // by sample.
        if (len == CHUNK) {
            int markers = 0;
            for (size_t k = 0; k < CHUNK; k++)
                markers += RawAt<S>(p, c0 + k) == invalid;
            if (markers == 0)
                continue;
        }
        for (size_t i = c0; i < c0 + len; i++) {
            if (RawAt<S>(p, i) != invalid)
                continue;
            // out[i - 1] has already been repaired, which is why a run of markers repeats one
            // value. At index 0 of a chunk, before supplies the previous chunk's last value. The
            // channel's very first sample has no before, so it keeps the value decoded from its
            // marker.
            if (i > 0)
                out[i] = out[i - 1];
            else if (before)
                out[0] = *before;
        }
    }
}

static void DecodeRawChunk(const ChannelRecord *c, const uint8_t *p, float *out, size_t n,
                           bool analogRules, const float *before)
{
    // Every sample size other than 1 or 2 is decoded as 4 bytes.
    switch (c->sampleSize) {
    case 1: DecodeRawBlock<1>(c, p, out, n, analogRules, before); break;
    case 2: DecodeRawBlock<2>(c, p, out, n, analogRules, before); break;
    default: DecodeRawBlock<4>(c, p, out, n, analogRules, before); break;
    }
}

/* The channel's nbSamples raw samples into its sample array, a chunk at a
** time: each chunk is decoded in the cache and appended, so the array is
** written once (not zero-filled first). */
static void DecodeRaw(ChannelRecord *c, const uint8_t *p, bool analogRules)
{
    // The 2048-float chunk lives on the stack. The reserve(n) before the loop means the appends
    // never reallocate, so &samples.back() stays valid while the next chunk is decoded.
    enum { CHUNK = 2048 };
    float chunk[CHUNK];
    const size_t n = (size_t)c->nbSamples;
    std::vector<float> &samples = c->samples;
    samples.clear();
    samples.reserve(n);
    for (size_t i0 = 0; i0 < n; i0 += CHUNK) {
        const size_t len = std::min<size_t>(CHUNK, n - i0);
        DecodeRawChunk(c, p + i0 * (size_t)c->sampleSize, chunk, len, analogRules,
                       i0 > 0 ? &samples.back() : nullptr);
        samples.insert(samples.end(), chunk, chunk + len);
    }
}

/* ---- analog and suspension ---------------------------------------------- */

static bool UnitIs(const ChannelRecord *c, const char *unit)
{
    // An exact, case-sensitive comparison with the channel's unit text.
    return strcmp(c->unit, unit) == 0;
}

static void SetUnit(ChannelRecord *c, const char *unit)
{
    // snprintf cuts a long unit to the buffer size and always terminates it.
    snprintf(c->unit, sizeof c->unit, "%s", unit);
}

// These wrappers give the double(float) function pointers that ConvertSamples takes.
static double Kmh2MphD(float x) { return Kmh2Mph(x); }
static double Celc2FahrD(float x) { return Celc2Fahr(x); }
static double Bar2PSID(float x) { return Bar2PSI(x); }
static double MM2InchD(float x) { return MM2Inch(x); }

static void ApplyImperialUnits(ChannelRecord *c)
{
    float *s = c->samples.data();
    const int n = c->nbSamples;
    // imperialDone records which conversions were applied so that MetricValue and ShownValue can
    // undo or repeat them. Speed is matched by "SPEED" anywhere in the ident, not by unit. Each
    // converted unit is set before the next test, and none of the new units matches a later test.
    c->imperialDone = 0;
    if (UnitIs(c, "\xC2\xB0" "C")) {
        ConvertSamples(s, n, Celc2FahrD);
        SetUnit(c, "\xC2\xB0" "F");
        c->imperialDone |= IMPERIAL_TEMPERATURE;
    }
    if (strstr(c->ident, "SPEED")) {
        ConvertSamples(s, n, Kmh2MphD);
        SetUnit(c, "MPH");
        c->imperialDone |= IMPERIAL_SPEED;
    }
    if (UnitIs(c, "BAR")) {
        ConvertSamples(s, n, Bar2PSID);
        SetUnit(c, "PSI");
        c->imperialDone |= IMPERIAL_PRESSURE;
    }
    if (UnitIs(c, "MM")) {
        ConvertSamples(s, n, MM2InchD);
        SetUnit(c, "IN");
        c->imperialDone |= IMPERIAL_LENGTH;
    }
}

// Undoes the conversions ApplyImperialUnits recorded, in reverse order. For example, 212 with the
// temperature flag gives (212 - 32) / 1.8 = 100, and 10 with the speed flag gives 16.09.
double MetricValue(const ChannelRecord *channel, double value)
{
    const uint8_t done = channel->imperialDone;
    if (done & IMPERIAL_LENGTH)
        value *= 25.4;
    if (done & IMPERIAL_PRESSURE)
        value /= 14.5;
    if (done & IMPERIAL_SPEED)
        value *= KMH_PER_MPH;
    if (done & IMPERIAL_TEMPERATURE)
        value = (value - 32.0) / 1.8;
    return value;
}

// Applies the recorded conversions to a metric value in the same order as ApplyImperialUnits,
// through float. For example, 100 with the speed flag gives 100 / 1.609, about 62.15.
double ShownValue(const ChannelRecord *channel, double value)
{
    const uint8_t done = channel->imperialDone;
    if (done & IMPERIAL_TEMPERATURE)
        value = Celc2Fahr((float)value);
    if (done & IMPERIAL_SPEED)
        value = Kmh2Mph((float)value);
    if (done & IMPERIAL_PRESSURE)
        value = Bar2PSI((float)value);
    if (done & IMPERIAL_LENGTH)
        value = MM2Inch((float)value);
    return value;
}

// The signed flag is read before DecodeRaw, which uses it. The filter and the limits come from the
// display file only when the record holds 0 or both limits are 0. Clamping runs after filtering
// and before the imperial conversion, so the limits are metric. THROTTLE is given "%" last, over
// any unit set before.
void DecodeAnalogChannel(ChannelRecord *c, const uint8_t *raw)
{
    LitSignedCanal(c->label, &c->isSigned);
    DecodeRaw(c, raw, true);
    if (c->filter == 0)
        LitFiltreCanal(c->label, &c->filter);
    if (c->filter > 0)
        FilterChannel(c, c->filter);
    if (c->min == 0.0f && c->max == 0.0f)
        LitMinMaxCanal(c->label, &c->min, &c->max);
    if (c->min != 0.0f || c->max != 0.0f)
        ClampChannel(c, c->min, c->max);
    // Reset here so a metric session leaves no flags for MetricValue or ShownValue.
    c->imperialDone = 0;
    if (gDataSettings.unit == 1)
        ApplyImperialUnits(c);
    if (strcmp(c->ident, "THROTTLE") == 0)
        SetUnit(c, "%");
}

/* A built channel of class 1, appended to the derived list when it has
** room; null when the list is full. Its samples are nbSamples zeros, or,
** without zeroed, an empty array with room for them that the caller fills. */
static ChannelRecord *NewDerivedChannel(PilotSession *pilot, const char *name, int type,
                                        int rateIndex, bool zeroed = true)
{
    // nbDerived counts the built-in channels too. Each extra channel is owned by a unique_ptr in
    // extraDerived, so the pointer kept in derivedList stays valid as that vector grows.
    if (pilot->nbDerived >= MAX_DERIVED)
        return nullptr;
    pilot->extraDerived.push_back(std::make_unique<ChannelRecord>());
    ChannelRecord *c = pilot->extraDerived.back().get();
    snprintf(c->ident, sizeof c->ident, "%s", name);
    snprintf(c->label, sizeof c->label, "%s", name);
    c->type = type;
    c->channelClass = CLASS_DERIVED;
    c->rateIndex = rateIndex;
    c->rate = FrequencyFromRateIndex(rateIndex);
    c->nbSamples = pilot->sampleCount[rateIndex];
    if (zeroed)
        c->samples.assign((size_t)c->nbSamples, 0.0f);
    else
        c->samples.reserve((size_t)c->nbSamples);
    c->fileIndex = pilot->fileIndex;
    c->present = 1;
    c->listIndex = pilot->nbDerived;
    pilot->derivedList.push_back(c);
    pilot->nbDerived++;
    return c;
}

static void BuildTravelSpeed(PilotSession *pilot, ChannelRecord *travel)
{
    static const char *const kNames[] = {"S_SH_FL", "S_SH_FR", "S_SH_RL", "S_SH_RR"};
    // Types 100 to 103 map to the four corner names and to TYPE_S_SH_FL plus the offset. Any other
    // type gives "S_SH_F" with type 0.
    const bool known = travel->type >= 100 && travel->type <= 103;
    ChannelRecord *speed = NewDerivedChannel(pilot, known ? kNames[travel->type - 100] : "S_SH_F",
                                             known ? TYPE_S_SH_FL + travel->type - 100 : 0,
                                             travel->rateIndex, false);
    // Set even when it is null, so the travel channel shows it has no speed channel when the
    // derived list is full.
    travel->speedChannel = speed;
    if (!speed)
        return;
    SetUnit(speed, gDataSettings.unit == 1 ? "IN/S" : "MM/S");
    // The derivative is in the travel's own units per second, which are inches once
    // DecodeSuspension has converted them; the unit set above follows the same setting. Both
    // channels share a rate index, so nbSamples match. The first and last samples are 0.
    AppendDerivee(travel->samples.data(), speed->nbSamples, travel->rate, &speed->samples);
}

static void DecodeSuspension(PilotSession *pilot, ChannelRecord *c, const uint8_t *raw)
{
    // Suspension decodes without the analog rules: no signed rule and no marker repeat. Inches are
    // converted before filtering and before the travel speed, so the speed comes out per inch.
    DecodeRaw(c, raw, false);
    if (gDataSettings.unit == 1 && UnitIs(c, "MM")) {
        ConvertSamples(c->samples.data(), c->nbSamples, MM2InchD);
        SetUnit(c, "IN");
    }
    if (c->filter > 0)
        FilterChannel(c, c->filter);
    BuildTravelSpeed(pilot, c);
}

/* ---- GPS ------------------------------------------------------------------ */

float DecodeGpsDegrees(const uint8_t b[4])
{
    // Degrees come from b[3], plus the low 6 bits of b[2] over 60, plus b[0] + 256 * b[1] over
    // 600000. Bit 7 of b[2] makes the value negative, and bit 6 is not used.
    float deg = (float)b[3] + (float)(b[2] & 0x3F) / 60.0f + (float)(b[0] + 256 * b[1]) / 600000.0f;
    return (b[2] & 0x80) ? -deg : deg;
}

static void DecodeGps(ChannelRecord *c, const uint8_t *raw)
{
    if (strcmp(c->ident, "LAT") != 0 && strcmp(c->ident, "LONG") != 0) {
        DecodeRaw(c, raw, false);
        return;
    }
    // Each sample is copied into a zeroed 4-byte buffer, so a sample shorter than 4 bytes leaves
    // its high bytes 0.
    c->samples.resize((size_t)c->nbSamples);
    const size_t size = (size_t)c->sampleSize;
    for (size_t i = 0; i < c->samples.size(); i++) {
        uint8_t b[4] = {0, 0, 0, 0};
        memcpy(b, raw + i * size, size);
        c->samples[i] = DecodeGpsDegrees(b);
    }
}

// Two passes. First, any value more than 0.1 away from the median becomes the median. Then, on the
// cleaned values, any value beyond five standard deviations of the mean becomes the mean. A
// constant channel passes unchanged.
void FilterGpsOutliers(ChannelRecord *channel)
{
    std::vector<float> &s = channel->samples;
    if (s.empty())
        return;
    std::vector<double> d(s.begin(), s.end());
    const double m = Median(d.data(), d.size());
    for (float &v : s)
        if (v > m + 0.1 || v < m - 0.1)
            v = (float)m;
    d.assign(s.begin(), s.end());
    double mean = 0;
    const double sd = StdDev(d.data(), d.size(), &mean);
    for (float &v : s)
        if (v > mean + 5 * sd || v < mean - 5 * sd)
            v = (float)mean;
}

/* ---- bit fields ----------------------------------------------------------- */

uint32_t BitMask(int b)
{
    // Only bits 0 to 15 have their own mask; any other index gets bit 0's mask.
    return (b >= 0 && b <= 15) ? (1u << b) : 1u;
}

/* "diag.xml": working folder first, then the program folder. */
static std::string DiagFilePath()
{
    std::string p = WorkingDir() + "diag.xml";
    if (FileExists(p))
        return p;
    return ProgramDir() + "diag.xml";
}

/* The first MAX_BIT_LABEL characters of a UTF-8 text (a character is a
** lead byte and its continuation bytes, never split). */
static void CopyLabel(char out[BIT_LABEL_SIZE], const char *text)
{
    // Lead bytes are counted, and the scan stops at the byte that would start character
    // MAX_BIT_LABEL + 1. For example, with a limit of 2, "aéb" stops at the b with n = 3 bytes.
    size_t n = 0, chars = 0;
    while (text[n]) {
        if (((unsigned char)text[n] & 0xC0) != 0x80 && ++chars > MAX_BIT_LABEL)
            break;
        n++;
    }
    /* A malformed text with a long run of continuation bytes still fits. */
    n = std::min(n, (size_t)BIT_LABEL_SIZE - 1);
    // text[n] is the first byte left out. If it is a continuation byte, the buffer cap cut inside
    // a character, so n backs off to that character's lead byte.
    while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80)
        n--;
    memcpy(out, text, n);
    out[n] = '\0';
}

bool ReadDiagXmlLabels(const char *loggerTag, const char *ident, std::vector<std::optional<std::string>> *labels)
{
    XmlDocument doc;
    // Returns false when there is no logger tag, diag.xml fails to load, or either element is
    // missing. A channel element with no children returns true with no labels, and ReadDiagLabels
    // then falls back to numbered labels.
    if (!loggerTag || !loggerTag[0] || !XmlLoadFile(&doc, DiagFilePath()))
        return false;
    XmlElement logger = XmlFirstChild(XmlRoot(doc), loggerTag);
    XmlElement chan = logger ? XmlFirstChild(logger, ident) : XmlElement{};
    if (!chan)
        return false;
    // There is one slot per child element, up to MAX_BITS. A child without a label attribute
    // leaves its slot empty.
    labels->assign((size_t)std::min(XmlChildCount(chan), (int)MAX_BITS), std::nullopt);
    for (size_t b = 0; b < labels->size(); b++) {
        std::string label;
        if (XmlGetAttrString(XmlChildByIndex(chan, (int)b), "label", &label))
            (*labels)[b] = label;
    }
    return true;
}

int ReadDiagLabels(ChannelRecord *channel, const char *loggerTag)
{
    channel->nbBits = 0;
    std::vector<std::optional<std::string>> labels;
    if (ReadDiagXmlLabels(loggerTag, channel->ident, &labels)) {
        channel->nbBits = (int)labels.size();
        for (int b = 0; b < channel->nbBits; b++) {
            // An empty slot repeats the previous bit's label. An empty slot at bit 0 leaves
            // bitLabels[0] as it was.
            if (labels[(size_t)b])
                CopyLabel(channel->bitLabels[b], labels[(size_t)b]->c_str());
            else if (b > 0)
                memcpy(channel->bitLabels[b], channel->bitLabels[b - 1], BIT_LABEL_SIZE);
        }
    }
    // The fallback is "00", "01", ... with one label per bit of the sample size, capped at
    // MAX_BITS.
    if (channel->nbBits == 0) {
        channel->nbBits = std::min(8 * channel->sampleSize, (int)MAX_BITS);
        for (int b = 0; b < channel->nbBits; b++)
            snprintf(channel->bitLabels[b], BIT_LABEL_SIZE, "%02d", b);
    }
    // One zeroed state byte per sample for each bit, and an empty event list per bit.
    // DecodeBitStates writes into both.
    channel->bitStates.assign((size_t)channel->nbBits,
                              std::vector<uint8_t>((size_t)channel->nbSamples, 0));
    channel->bitEvents.assign((size_t)channel->nbBits, BitEventList{});
    return 0;
}

// The state is the bit value, plus 2 when the previous state was nonzero; index 1 ignores its
// previous sample. For example, bits 0,1,1,0 give states 0,1,3,2. A state of 1 or 3 means the bit
// is set, so each sample with the bit set adds an event.
void DecodeBitStates(std::vector<std::vector<uint8_t>> &states, uint32_t raw, int sampleIndex,
                     std::vector<BitEventList> &events, int nbBits)
{
    for (int b = 0; b < nbBits; b++) {
        uint8_t v = (raw & BitMask(b)) ? 1 : 0;
        uint8_t *s = states[b].data();
        uint8_t state = (sampleIndex >= 2 && s[sampleIndex - 1] != 0) ? (uint8_t)(v + 2) : v;
        s[sampleIndex] = state;
        if (state == 1 || state == 3) {
            BitEventList &e = events[b];
            e.sampleIndex.push_back(sampleIndex);
            e.bitNumber.push_back((uint8_t)b);
            e.count++;
        }
    }
}

static void DecodeBitField(ChannelRecord *c, const uint8_t *raw, const char *loggerTag)
{
    ReadDiagLabels(c, loggerTag);
    c->samples.resize((size_t)c->nbSamples);
    const int size = c->sampleSize;
    for (int i = 0; i < c->nbSamples; i++) {
        // A 4-byte sample is stored as a signed value, but only its low 16 bits feed the bit
        // states.
        uint32_t v = size == 1 ? raw[i] : size == 2 ? GetU16(raw + 2 * i) : GetU32(raw + 4 * i);
        c->samples[i] = size == 4 ? (float)(int32_t)v : (float)v;
        DecodeBitStates(c->bitStates, v & 0xFFFF, i, c->bitEvents, c->nbBits);
    }
    // Frees the spare capacity the push_backs left in each event list.
    for (BitEventList &e : c->bitEvents) {
        e.sampleIndex.shrink_to_fit();
        e.bitNumber.shrink_to_fit();
    }
}

/* ---- built-in derived channels ---------------------------------------------- */

int CreateBuiltinDerivedChannels(PilotSession *pilot)
{
    // The order fixes the derivedBlock indices used elsewhere: 1 is ACC_LONG, 2 is SPEED (type 0),
    // 3 is DISTANCE and 4 is TOP_LAP.
    struct Builtin { const char *name; int type; int rateIndex; };
    static const Builtin kBuiltins[NB_BUILTIN_DERIVED] = {
        {"PERF_ANA", TYPE_PERF_ANA, 7}, {"ACC_LONG", TYPE_ACC_LONG, 3}, {"SPEED", 0, 3},
        {"DISTANCE", TYPE_DISTANCE, 7}, {"TOP_LAP", TYPE_TOP_LAP, 3}};
    // The pointers pushed into derivedList point into derivedBlock, so derivedBlock must not be
    // resized later.
    pilot->derivedBlock.assign(NB_BUILTIN_DERIVED, ChannelRecord{});
    pilot->derivedList.clear();
    pilot->derivedList.reserve(MAX_DERIVED);
    for (int i = 0; i < NB_BUILTIN_DERIVED; i++) {
        ChannelRecord *c = &pilot->derivedBlock[i];
        snprintf(c->ident, sizeof c->ident, "%s", kBuiltins[i].name);
        snprintf(c->label, sizeof c->label, "%s", kBuiltins[i].name);
        c->type = kBuiltins[i].type;
        c->channelClass = CLASS_DERIVED;
        c->rateIndex = kBuiltins[i].rateIndex;
        c->rate = FrequencyFromRateIndex(c->rateIndex);
        c->nbSamples = pilot->sampleCount[c->rateIndex];
        c->samples.assign((size_t)c->nbSamples, 0.0f);
        c->fileIndex = pilot->fileIndex;
        c->present = 1;
        c->listIndex = i;
        pilot->derivedList.push_back(c);
    }
    // ACC_LONG is the only built-in given a unit here; DISTANCE and SPEED get theirs later in the
    // load.
    SetUnit(&pilot->derivedBlock[1], "G");
    pilot->nbDerived = NB_BUILTIN_DERIVED;
    pilot->topLapChannel = &pilot->derivedBlock[4];
    return NB_BUILTIN_DERIVED;
}

/* out gets a[i] - b[i] for i in [0, n), appended a chunk at a time (the
** fixed-length loop is vectorised, out is written once). */
static void AppendDifference(const float *a, const float *b, size_t n, std::vector<float> *out)
{
    enum { CHUNK = 2048 };
    float chunk[CHUNK];
    for (size_t i0 = 0; i0 < n; i0 += CHUNK) {
        const size_t len = std::min<size_t>(CHUNK, n - i0);
        // A full chunk uses a constant trip count so it can vectorise; the last, shorter chunk
        // uses len.
        if (len == CHUNK) {
            for (size_t k = 0; k < CHUNK; k++)
                chunk[k] = a[i0 + k] - b[i0 + k];
        } else {
            for (size_t k = 0; k < len; k++)
                chunk[k] = a[i0 + k] - b[i0 + k];
        }
        out->insert(out->end(), chunk, chunk + len);
    }
}

void BuildRearRoll(PilotSession *pilot)
{
    // R_ROLL is RR - RL sample by sample, in the rear channels' unit. It needs both channels in
    // one rate group, so the new channel's nbSamples matches theirs.
    const ChannelRecord *rl = FindChannelByType(pilot, TYPE_SUSP_RL);
    const ChannelRecord *rr = FindChannelByType(pilot, TYPE_SUSP_RR);
    if (!rl || !rr || rl->rateIndex != rr->rateIndex)
        return;   /* both rear channels, in one rate group, or no R_ROLL */
    ChannelRecord *roll = NewDerivedChannel(pilot, "R_ROLL", TYPE_R_ROLL, rr->rateIndex, false);
    if (!roll)
        return;
    AppendDifference(rr->samples.data(), rl->samples.data(), (size_t)roll->nbSamples, &roll->samples);
}

// Differences below 100 are kept and larger jumps become 0. A negative difference from a value
// above 65436 is taken as a 16-bit wrap: 65530 then 4 gives 65536 + 4 - 65530 = 10. Results are
// clamped to 0..50, so other drops become 0.
void CounterIncrements(ChannelRecord *channel)
{
    std::vector<float> &s = channel->samples;
    if (s.empty())
        return;
    const std::vector<float> orig(s);   /* increments come from the counter's own values */
    s[0] = 0.0f;
    for (size_t i = 0; i + 1 < orig.size(); i++) {
        float d = orig[i + 1] - orig[i];
        float inc = d < 100.0f ? d : 0.0f;
        if (inc < 0.0f && orig[i] > 65436.0f)
            inc = 65536.0f + orig[i + 1] - orig[i];
        s[i + 1] = std::clamp(inc, 0.0f, 50.0f);
    }
}

float *WheelPulseIncrements(PilotSession *pilot)
{
    ChannelRecord *first = nullptr, *second = nullptr;
    for (ChannelRecord *c : pilot->gpsList) {
        if (c->type == TYPE_PULSE1)
            first = c;
        else if (c->type == TYPE_PULSE2)
            second = c;
    }
    /* The increments are indexed at 10 Hz whatever the counters' rate. */
    std::vector<float> &inc = pilot->wheelPulseIncrements;
    // Index 3 is the 10 Hz group, and samples beyond the first counter's length stay 0.
    inc.assign((size_t)pilot->sampleCount[3], 0.0f);
    if (!first) {
        gNoDistanceChannel = 1;
        return nullptr;
    }
    /* Running counters become increments first, also when there are two:
    ** comparing or summing the running values themselves would give
    ** distances of thousands of kilometres. */
    if (first->counterMode == 4)
        CounterIncrements(first);
    if (second && second->counterMode == 4)
        CounterIncrements(second);
    // Takes the first counter's increment, unless a second counter exists and the first is not
    // more than 1 above it. For example, first 5 and second 4.5 gives 4.5; first 6 and second 4.5
    // gives 6.
    const size_t n = std::min(inc.size(), first->samples.size());
    for (size_t i = 0; i < n; i++) {
        float a = first->samples[i];
        inc[i] = (!second || i >= second->samples.size() || a > second->samples[i] + 1.0f)
                     ? a : second->samples[i];
    }
    return inc.data();
}

void BuildSpeedChannel(PilotSession *pilot, int speedIndex)
{
    std::vector<ChannelRecord *> sources;
    // A valid index picks the one analog channel; DecodeChannels passes the first exact "SPEED".
    // Otherwise the first four analog channels whose ident starts with "SPEED" are candidates, and
    // only those in the first candidate's rate group are kept.
    if (speedIndex >= 0 && speedIndex < pilot->nbAnalog) {
        sources.push_back(pilot->analogList[speedIndex]);
    } else {
        int candidates = 0;
        for (ChannelRecord *c : pilot->analogList) {
            if (strncmp(c->ident, "SPEED", 5) != 0 || candidates++ >= 4)
                continue;
            if (sources.empty() || c->rateIndex == sources[0]->rateIndex)
                sources.push_back(c);
        }
    }
    ChannelRecord *speed = &pilot->derivedBlock[2];
    // With no source, SPEED uses REF_RATE_INDEX, stays all 0 and has an empty unit.
    speed->rateIndex = sources.empty() ? REF_RATE_INDEX : sources[0]->rateIndex;
    speed->rate = FrequencyFromRateIndex(speed->rateIndex);
    speed->nbSamples = pilot->sampleCount[speed->rateIndex];
    speed->samples.assign((size_t)speed->nbSamples, 0.0f);
    speed->unit[0] = '\0';
    if (!sources.empty())
        memcpy(speed->unit, sources[0]->unit, sizeof speed->unit);
    for (ChannelRecord *src : sources) {
        // speedCorrection scales the source channels themselves, in place. SPEED then takes the
        // sample-wise maximum of the sources; since it starts at 0, negative speeds become 0.
        ScaleSamples(src->samples.data(), src->nbSamples, pilot->speedCorrection);
        const size_t n = std::min(speed->samples.size(), src->samples.size());
        for (size_t i = 0; i < n; i++)
            speed->samples[i] = std::max(speed->samples[i], src->samples[i]);
    }
    // ACC_LONG is always built from the combined SPEED, even when it is all 0.
    BuildAccLong(speed, pilot);
}

/* time gets 0.005 s * i for i in [0, m), appended a chunk at a time (the
** fixed-length loop is vectorised, the array is written once). */
static void AppendLapTimes(std::vector<float> *time, size_t m)
{
    enum { CHUNK = 2048 };
    float chunk[CHUNK];
    time->reserve(time->size() + m);
    for (size_t i0 = 0; i0 < m; i0 += CHUNK) {
        const size_t len = std::min<size_t>(CHUNK, m - i0);
        // The whole chunk is filled, but only len values are appended. For example, i = 400 gives
        // 2.0 s.
        for (size_t k = 0; k < CHUNK; k++)
            chunk[k] = (float)(0.005 * (double)(i0 + k));
        time->insert(time->end(), chunk, chunk + len);
    }
}

// BuildDistances turns a return of -1 into a disabled lap.
int BuildLapDistance(PilotSession *pilot, LapRecord *lap)
{
    ClampLapCountsToBaseRate(lap);
    const int n = lap->count[3];
    if (n < 1)
        return -1;
    const std::vector<float> &inc = pilot->wheelPulseIncrements;
    const int64_t total = std::min<int64_t>(pilot->sampleCount[3], (int64_t)inc.size());
    // c[j] is the running pulse count over the lap's 10 Hz samples, with c[0] = 0. Samples past
    // the end of the increments stay 0, so c can fall, which is why step is clamped.
    std::vector<float> c((size_t)n + 1, 0.0f);
    for (int j = 1; j <= n && lap->start[3] + (int64_t)j < total; j++)
        c[j] = c[j - 1] + inc[(size_t)lap->start[3] + j];
    /* Pulses at 200 Hz: 20 values per 10 Hz sample rising linearly to the
    ** next cumulated count (never falling), then the last value held. */
    const int m = lap->count[7];
    const double unit = gDataSettings.unit == 1 ? METRES_PER_FOOT : 1.0;
    // scale is wheelCircumference / 1000 / wheelPulses per pulse, divided by METRES_PER_FOOT in
    // imperial units. For example, 1800 and 4 give 0.45. With c[j] = 10 and c[j + 1] = 30, the
    // step is 1 and the values are 0.45 * 10 up to 0.45 * 29.
    const double scale = (double)pilot->wheelCircumference / 1000.0 / pilot->wheelPulses / unit;
    /* Both arrays are appended to (written once, not zero-filled first). */
    std::vector<float> distance, time;
    distance.reserve((size_t)m);
    float values[20];
    for (int j = 0; j < n && (int)distance.size() < m; j++) {
        float step = (c[j + 1] - c[j]) / 20.0f;
        if (step < 0.0f)
            step = 0.0f;
        const float cj = c[j];
        for (int k = 0; k < 20; k++)   /* a fixed trip count: vectorised */
            values[k] = (float)(scale * (cj + (float)k * step));
        const int take = std::min(20, m - (int)distance.size());
        distance.insert(distance.end(), values, values + take);
    }
    // resize pads any shortfall (when 20 * n < m) with the final value, and the lap then starts at
    // 0. With m = 0 both arrays stay empty.
    if (m > 0) {   /* the last 200 Hz value of the last 10 Hz sample */
        const float last = c[n - 1] + 19.0f * std::max((c[n] - c[n - 1]) / 20.0f, 0.0f);
        distance.resize((size_t)m, (float)(scale * last));
        distance[0] = 0.0f;
    }
    AppendLapTimes(&time, (size_t)m);
    lap->distance = std::move(distance);
    lap->time = std::move(time);
    return 0;
}

void MarkLapStarts(PilotSession *pilot)
{
    // Writes 1 at each lap's 10 Hz start on TOP_LAP (derivedBlock[4]) and skips starts outside the
    // channel.
    ChannelRecord *top = pilot->topLapChannel;
    for (int i = 0; i < pilot->nbLaps; i++) {
        const int32_t s = pilot->laps[i].start[3];
        if (s >= 0 && s < top->nbSamples)
            top->samples[s] = 1.0f;
    }
}

/* Lap distances into each lap and DISTANCE, then the whole-session lap. */
static void BuildDistances(PilotSession *pilot)
{
    ChannelRecord *dist = &pilot->derivedBlock[3];
    SetUnit(dist, gDataSettings.unit == 1 ? "FT" : "M");   /* as BuildLapDistance scales it */
    // The loop runs to nbLaps inclusive, so laps holds nbLaps + 1 records. Each lap's distance is
    // copied to its 200 Hz start, so DISTANCE restarts at 0 at every lap. The whole-session lap is
    // built but not copied.
    for (int i = 0; i <= pilot->nbLaps; i++) {
        LapRecord &lap = pilot->laps[i];
        if (BuildLapDistance(pilot, &lap) != 0) {
            lap.enabled = 0;
            continue;
        }
        std::copy(lap.distance.begin(), lap.distance.end(), dist->samples.begin() + lap.start[7]);
    }
    BuildLapDistance(pilot, pilot->sessionLap.get());
}

/* ---- the decoding of a pilot ------------------------------------------------- */

int DecodeChannels(PilotSession *pilot, BinFile *file, int index)
{
    // The built-in channels must exist before the channel loop, because BuildTravelSpeed appends
    // after them and BuildSpeedChannel fills derivedBlock.
    pilot->fileIndex = index;
    pilot->panOffset = 0.0f;
    DeriveLapCounts(pilot);
    CreateBuiltinDerivedChannels(pilot);
    pilot->analogList.reserve((size_t)pilot->nbAnalog);
    pilot->bitFieldList.reserve((size_t)pilot->nbBitField);
    pilot->suspList.reserve((size_t)pilot->nbSusp);
    pilot->gpsList.reserve((size_t)pilot->nbGps);

    int speedIndex = -1;
    std::vector<uint8_t> raw;
    for (ChannelRecord &c : pilot->channels) {
        // A short read ends the load with LOAD_ERR_COUNTERS, leaving the channels decoded so far
        // in place.
        c.nbSamples = pilot->sampleCount[c.rateIndex];
        const size_t bytes = (size_t)c.nbSamples * (size_t)c.sampleSize;
        const double t0 = LoadClock();
        if (BinReadVec(file, c.dataOffset, bytes, &raw) != bytes)
            return LOAD_ERR_COUNTERS;
        const double t1 = LoadClock(), filter0 = gLoadTimings.filter;
        gLoadTimings.read += t1 - t0;
        c.present = 1;   /* each class's decoder sizes c.samples to nbSamples */
        // Any class other than analog, suspension or bit field goes to the GPS list and decoder.
        std::vector<ChannelRecord *> *list =
            c.channelClass == CLASS_ANALOG ? &pilot->analogList
            : c.channelClass == CLASS_SUSP ? &pilot->suspList
            : c.channelClass == CLASS_BITFIELD ? &pilot->bitFieldList : &pilot->gpsList;
        c.listIndex = (int32_t)list->size();
        list->push_back(&c);
        switch (c.channelClass) {
        case CLASS_ANALOG:
            DecodeAnalogChannel(&c, raw.data());
            // The first analog channel named exactly "SPEED" supplies its index in analogList,
            // which BuildSpeedChannel uses.
            if (strcmp(c.ident, "SPEED") == 0 && speedIndex < 0)
                speedIndex = c.listIndex;
            break;
        case CLASS_SUSP: DecodeSuspension(pilot, &c, raw.data()); break;
        case CLASS_BITFIELD: DecodeBitField(&c, raw.data(), pilot->loggerTag); break;
        default: DecodeGps(&c, raw.data()); break;
        }
        // Filter time gathered during decoding is taken out, so it is not counted twice.
        gLoadTimings.decode += LoadClock() - t1 - (gLoadTimings.filter - filter0);
    }

    const double t2 = LoadClock(), filter2 = gLoadTimings.filter;
    // The order matters: R_ROLL needs every suspension decoded, and BuildDistances reads the
    // increments WheelPulseIncrements fills. BuildSpeedChannel also builds ACC_LONG.
    if (pilot->nbSusp > 0)
        BuildRearRoll(pilot);
    WheelPulseIncrements(pilot);
    BuildSpeedChannel(pilot, speedIndex);
    BuildDistances(pilot);
    MarkLapStarts(pilot);

    pilot->longChannel = FindChannelByName(pilot, "LONG");
    pilot->latChannel = FindChannelByName(pilot, "LAT");
    // Outliers are filtered only when both LAT and LONG exist.
    if (pilot->latChannel && pilot->longChannel) {
        FilterGpsOutliers(pilot->latChannel);
        FilterGpsOutliers(pilot->longChannel);
    }
    gLoadTimings.derived += LoadClock() - t2 - (gLoadTimings.filter - filter2);
    return 0;
}
