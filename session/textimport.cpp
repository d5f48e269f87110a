/*
** Text import (see textimport.h): the reader of the source text and the
** writer of the new session data file. Owns no state. Pure functions
** except ConvertImportText and ImportTextFile, which read and write files.
*/
#include "session/textimport.h"
#include "session/createcanaux.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"

const char kImportTempPath[] = "c:\\zuv data\\tempimport.zuv";

enum {
    IMPORT_RATE_HZ = 10,
    IMPORT_VALUE_MAX = 63,            /* characters of one value, blanks left out */
    IMPORT_PILOT_MAX = 32,
    IMPORT_COMMENT_MAX = 255,
    IMPORT_BLOCK = 0x200,             /* binary block: totals, lap count, duration */
    IMPORT_DURATION = 0x26C,
    IMPORT_RECORDED_TABLE = 0x2300,
    IMPORT_WORKING_TABLE = 0x3300,
    IMPORT_MAX_START = 0xFFFF00,      /* largest 200 Hz lap start the loader takes as it is */
};

/* Samples per rate group for N lines at 10 Hz: N / 10, N / 5, N / 2, N,
** 2N, 5N, 10N, 20N (1, 2, 5 ... 200 Hz). */
static uint32_t HeaderRateTotal(int group, uint32_t nbLines)
{
    static const uint32_t kMul[NB_RATES] = {1, 1, 1, 1, 2, 5, 10, 20};
    static const uint32_t kDiv[NB_RATES] = {10, 5, 2, 1, 1, 1, 1, 1};
    return nbLines * kMul[group] / kDiv[group];
}

/* ---- reading the source text -------------------------------------------- */

static inline bool IsIgnored(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

static inline bool IsLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

/* Position after the line end at p (CR LF counts as one). */
static size_t SkipLineEnd(std::string_view text, size_t p)
{
    while (p < text.size() && !IsLineEnd(text[p]))
        p++;
    if (p < text.size() && text[p] == '\r' && p + 1 < text.size() && text[p + 1] == '\n')
        return p + 2;
    return p + 1;
}

/* Position of the first line: after a UTF-8 byte-order mark, which tells
** that the text is UTF-8. */
static size_t TextStart(std::string_view text, bool *utf8)
{
    *utf8 = text.substr(0, 3) == "\xEF\xBB\xBF";
    return *utf8 ? 3 : 0;
}

/* The names of line 1 (from p), one per ";": *stored as a descriptor keeps
** them (CP1252, cut to 8 bytes), *written as the file writes them (UTF-8).
** Without a byte-order mark the line is UTF-8 when it decodes as UTF-8,
** else CP1252. */
static int ReadNames(std::string_view text, size_t p, bool utf8, std::vector<std::string> *stored,
                     std::vector<std::string> *written, ImportFault *fault)
{
    size_t end = p;
    while (end < text.size() && !IsLineEnd(text[end]))
        end++;
    utf8 = utf8 || IsUtf8(text.substr(p, end - p));
    std::string name;
    for (; p < end; p++) {
        char c = text[p];
        if (IsIgnored(c))
            continue;
        if (c != ';') {
            name += c == ',' ? '.' : c;
            continue;
        }
        std::string bytes = utf8 ? Utf8ToCp1252(name) : name;
        /* A name the descriptor table cannot hold: the loader stops at an
        ** identifier that starts with 0x00 or 0xFF. */
        if (bytes.empty() || (unsigned char)bytes[0] == 0xFF ||
            std::any_of(bytes.begin(), bytes.end(), [](char c) { return (unsigned char)c < 0x20; }))
            return IMPORT_ERR_EMPTY_NAME;
        if ((int)stored->size() == IMPORT_MAX_CHANNELS)
            return IMPORT_ERR_CHANNELS;
        bytes.resize(std::min<size_t>(bytes.size(), IMPORT_NAME_SIZE));
        std::string shown = utf8 ? name : Cp1252ToUtf8(name);
        /* Channels are found by their identifier: two alike could not be
        ** told apart. */
        auto same = std::find(stored->begin(), stored->end(), bytes);
        if (same != stored->end()) {
            fault->column = (*written)[(size_t)(same - stored->begin())];
            fault->other = shown;
            return IMPORT_ERR_SAME_NAME;
        }
        stored->push_back(bytes);
        written->push_back(shown);
        name.clear();
    }
    return stored->empty() ? IMPORT_ERR_NO_CHANNEL : IMPORT_OK;
}

/* One value (from *p to its ";" or the line end), its blanks left out and
** a comma read as a point. A value written as [sign]digits[.digits] whose
** digits make at most 2^24 is exactly m / 10^k with both terms exact
** floats, so one float division gives the correctly rounded value, as a
** full decimal conversion would; any other text goes to that conversion.
** False when the text is empty or not a finite number. */
static const float kPow10[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

static inline bool IsDigit(char c)
{
    return (unsigned char)(c - '0') < 10;
}

/* The common case, a plain "-123.456" with no blank or comma and at most
** nine digits, in one pass; false (nothing consumed) for anything else. */
static inline bool ReadPlainValue(const char **p, const char *end, float *out)
{
    const char *s = *p;
    bool negative = s < end && *s == '-';
    s += negative;
    const char *first = s;
    uint32_t m = 0;
    while (s < end && IsDigit(*s))
        m = m * 10 + (uint32_t)(*s++ - '0');
    int digits = (int)(s - first), fraction = 0;
    if (s < end && *s == '.') {
        const char *dot = ++s;
        while (s < end && IsDigit(*s))
            m = m * 10 + (uint32_t)(*s++ - '0');
        fraction = (int)(s - dot);
        digits += fraction;
    }
    if (digits == 0 || digits > 9 || m > (1u << 24) || (s < end && *s != ';' && !IsLineEnd(*s)))
        return false;
    float v = (float)m / kPow10[fraction];
    *out = negative ? -v : v;
    *p = s;
    return true;
}

static bool ReadImportValue(const char **p, const char *end, float *out)
{
    if (ReadPlainValue(p, end, out))
        return true;
    char text[IMPORT_VALUE_MAX];
    size_t len = 0;
    uint32_t m = 0;
    int fraction = -1;
    bool negative = false, simple = true;
    const char *s = *p;
    for (; s < end; s++) {
        char c = *s;
        if (IsDigit(c)) {
            if (m > (1u << 24) / 10)
                simple = false;
            m = m * 10 + (uint32_t)(c - '0');
            fraction += fraction >= 0;
        } else if (c == ';' || IsLineEnd(c)) {
            break;
        } else if (IsIgnored(c)) {
            continue;
        } else if (c == '.' || c == ',') {
            simple = simple && fraction < 0;
            fraction = 0;
            c = '.';
        } else if ((c == '-' || c == '+') && len == 0) {
            negative = c == '-';
        } else {
            simple = false;
        }
        if (len == sizeof text)
            return false;
        text[len++] = c;
    }
    *p = s;
    const size_t signLength = len > 0 && (text[0] == '-' || text[0] == '+');
    if (simple && len > signLength + (fraction >= 0) && m <= (1u << 24) && fraction <= 10) {
        float v = (float)m / kPow10[fraction < 0 ? 0 : fraction];
        *out = negative ? -v : v;
        return true;
    }
    return len > 0 && ParseFloat(std::string_view(text, len), out);
}

/* One data line (from *p): a value for each channel; *p is left after the
** last value read. False when the line does not parse. */
static bool ReadDataLine(std::string_view text, size_t *p, std::vector<ChannelRecord> *channels)
{
    const size_t n = channels->size();
    const char *s = text.data() + *p;
    const char *end = text.data() + text.size();
    for (size_t k = 0; k < n; k++) {
        float v = 0;
        if (!ReadImportValue(&s, end, &v))
            return false;
        bool ended = s < end && *s == ';';
        if (ended)
            s++;
        /* The last value may end the line without its ";". */
        else if (k + 1 != n)
            return false;
        (*channels)[k].samples.push_back(v);
    }
    *p = (size_t)(s - text.data());
    return true;
}

/* name: the CP1252 bytes the descriptor will hold; the record keeps them as
** UTF-8, as a loaded channel does. */
static void InitImportChannel(ChannelRecord *c, int column, const std::string &name, size_t reserve)
{
    c->type = column;
    snprintf(c->ident, sizeof c->ident, "%s", Cp1252ToUtf8(name).c_str());
    snprintf(c->label, sizeof c->label, "%s", c->ident);
    c->sampleSize = 2;
    c->rate = (float)IMPORT_RATE_HZ;
    c->rateIndex = REF_RATE_INDEX;
    c->gain = 1.0f;
    c->offset = 0.0f;
    c->samples.reserve(reserve);
}

/* The column whose decoded values would not all be finite floats: its
** range overflows, or its gain times its largest raw value does (as the
** loader computes it). -1 when every column is usable. */
static int FindUnboundedColumn(const std::vector<ChannelRecord> &channels)
{
    for (size_t k = 0; k < channels.size(); k++) {
        const std::vector<float> &v = channels[k].samples;
        if (v.empty())
            continue;
        auto range = std::minmax_element(v.begin(), v.end());
        const float span = *range.second - *range.first;
        const float gain = ImportGain(span);
        const double raw = std::round(LinearRaw(gain, *range.first, *range.second));
        if (!std::isfinite(span) || !std::isfinite(gain) ||
            !std::isfinite((float)LinearValue(gain, *range.first, raw)))
            return (int)k;
    }
    return -1;
}

int ReadImportText(std::string_view text, ImportText *out)
{
    ImportText result;
    size_t reserve = 0;   /* line ends, counted with memchr: a byte loop costs a quarter of the read */
    for (const char *c = text.data(), *end = c + text.size();
         (c = (const char *)std::memchr(c, '\n', (size_t)(end - c))) != nullptr; c++)
        reserve++;
    int line = 0;
    int lineKind = 0;   /* 0 names to come, 1 the ignored line, 2 data lines */
    bool utf8 = false;
    for (size_t p = TextStart(text, &utf8); p < text.size(); p = SkipLineEnd(text, p)) {
        line++;
        while (p < text.size() && IsIgnored(text[p]))
            p++;
        if (p >= text.size() || IsLineEnd(text[p]))
            continue;   /* an empty line */
        if (lineKind == 0) {
            std::vector<std::string> names;
            int status = ReadNames(text, p, utf8, &names, &result.columns, &out->fault);
            if (status != IMPORT_OK) {
                out->fault.line = line;
                return status;
            }
            result.channels.resize(names.size());
            for (size_t k = 0; k < names.size(); k++)
                InitImportChannel(&result.channels[k], (int)k + 1, names[k], reserve);
            result.lines.reserve(reserve);
            lineKind = 1;
        } else if (lineKind == 1) {
            lineKind = 2;
        } else {
            if (!ReadDataLine(text, &p, &result.channels)) {
                out->fault.line = line;
                return IMPORT_ERR_LINE;
            }
            result.lines.push_back(line);
            result.nbLines++;
        }
    }
    if (result.channels.empty()) {
        out->fault.line = 0;
        return IMPORT_ERR_NO_CHANNEL;
    }
    if (result.nbLines < IMPORT_MIN_LINES) {
        out->fault.line = 0;
        return IMPORT_ERR_FEW_LINES;
    }
    const int unbounded = FindUnboundedColumn(result.channels);
    if (unbounded >= 0) {
        out->fault.line = 0;
        out->fault.column = result.columns[(size_t)unbounded];
        return IMPORT_ERR_RANGE;
    }
    for (ChannelRecord &c : result.channels)
        c.nbSamples = (int32_t)c.samples.size();
    *out = std::move(result);
    return IMPORT_OK;
}

int ReadImportNames(std::string_view text, std::vector<std::string> *names, ImportFault *fault)
{
    int line = 0;
    bool utf8 = false;
    for (size_t p = TextStart(text, &utf8); p < text.size(); p = SkipLineEnd(text, p)) {
        line++;
        while (p < text.size() && IsIgnored(text[p]))
            p++;
        if (p >= text.size() || IsLineEnd(text[p]))
            continue;
        std::vector<std::string> stored, shown;
        int status = ReadNames(text, p, utf8, &stored, &shown, fault);
        fault->line = status == IMPORT_OK ? 0 : line;
        if (status == IMPORT_OK)   /* each name as the session will show it */
            for (const std::string &bytes : stored)
                names->push_back(Cp1252ToUtf8(bytes));
        return status;
    }
    fault->line = 0;
    return IMPORT_ERR_NO_CHANNEL;
}

int ConvertImportText(const std::string &sourcePath)
{
    std::vector<uint8_t> source;
    if (!ReadWholeBinary(sourcePath, &source))
        return -1;
    std::string copy;
    copy.reserve(source.size());
    for (uint8_t b : source)
        if (b != ' ')
            copy += b == ',' ? '.' : (char)b;
    MakeDirs("C:\\ZUV DATA");
    return ReplaceFileContents(kImportTempPath, copy.data(), copy.size()) ? 0 : -1;
}

/* ---- writing the session file ----------------------------------------- */

float ImportGain(float range)
{
    if (!std::isfinite(range))
        return INFINITY;
    float gain = range < 65.0f ? 0.001f : range < 650.0f ? 0.01f : range < 6500.0f ? 0.1f : 1.0f;
    while (std::isfinite(gain) && !(range / gain <= (float)IMPORT_RAW_MAX))
        gain *= 10.0f;
    return gain;
}

/* The raw value the writer stores for v under that gain and offset. */
static uint16_t ImportRaw(float v, float gain, float offset)
{
    float r = (float)LinearRaw(gain, offset, v);
    r = r >= 0.0f ? std::min(r, (float)IMPORT_RAW_MAX) : 0.0f;   /* NaN too */
    return (uint16_t)(r + 0.5f);       /* exact below 2^16: rounds half up */
}

/* How far v reads back from itself once written under that gain and
** offset, as the loader decodes it. */
static double ImportReadBackError(float v, float gain, float offset)
{
    const float back = (float)LinearValue(gain, offset, ImportRaw(v, gain, offset));
    return std::fabs((double)back - (double)v);
}

/* A column's samples split for the far-value search: its k smallest (low,
** from the smallest up), its k largest (high, from the largest down) and
** the others (mid, in no order: the middle of `all`, a copy of the column). */
struct ImportExtremes {
    std::vector<float> all, low, high;
    size_t midBegin = 0, midEnd = 0;
};

static void SplitExtremes(const std::vector<float> &v, size_t k, ImportExtremes *e)
{
    std::vector<float> &w = e->all;
    w = v;
    std::nth_element(w.begin(), w.begin() + (ptrdiff_t)(k - 1), w.end());
    std::nth_element(w.begin() + (ptrdiff_t)k, w.end() - (ptrdiff_t)k, w.end());
    e->low.assign(w.begin(), w.begin() + (ptrdiff_t)k);
    std::sort(e->low.begin(), e->low.end());
    e->high.assign(w.end() - (ptrdiff_t)k, w.end());
    std::sort(e->high.begin(), e->high.end(), std::greater<float>());
    e->midBegin = k;
    e->midEnd = w.size() - k;
}

/* Worst read-back errors under a gain and offset over side[i..], for each i. */
static void SuffixErrors(const std::vector<float> &side, float gain, float offset, std::vector<double> *worst)
{
    worst->assign(side.size() + 1, 0.0);
    for (size_t i = side.size(); i-- > 0;)
        (*worst)[i] = std::max((*worst)[i + 1], ImportReadBackError(side[i], gain, offset));
}

/* The finest gain left once at most `most` values are set apart, beyond the
** top largest and the bottom smallest already set apart. */
static float FinestGain(const ImportExtremes &e, size_t most, size_t top, size_t bottom)
{
    float finest = INFINITY;
    for (size_t t = top; t + bottom <= most; t++)
        finest = std::min(finest, ImportGain(e.high[t] - e.low[most - t]));
    return finest;
}

/* The next values to set apart from a column written under gain and
** offset, beyond the top largest and the bottom smallest already set
** apart: the fewest in all (t + b, at most `most`, t >= top, b >= bottom),
** and of those the fewest from the top, whose rest (high[t] .. low[b])
** takes a gain below `gain` while some value kept reads back, under the
** present gain, further from itself than half of it. False when there are
** none. Both the rest's gain and the worst error only fall as t or b grows,
** so for each t the b that give one gain form a run, found by halving, and
** a run qualifies or not by its first b: a few runs per t instead of every
** pair. The middle samples' errors are only worked out when needed. */
static bool NextToSetApart(const ImportExtremes &e, size_t most, float gain, float offset, size_t *top,
                           size_t *bottom)
{
    std::vector<double> lowError, highError;
    SuffixErrors(e.low, gain, offset, &lowError);
    SuffixErrors(e.high, gain, offset, &highError);
    double midError = -1;   /* not yet worked out */
    auto midWorst = [&] {
        if (midError < 0) {
            midError = 0;
            for (size_t i = e.midBegin; i < e.midEnd; i++)
                midError = std::max(midError, ImportReadBackError(e.all[i], gain, offset));
        }
        return midError;
    };
    bool found = false;
    size_t bestN = 0, bestT = 0, bestB = 0;
    for (size_t t = *top; t + *bottom <= most && !(found && t + *bottom >= bestN); t++) {
        auto restGain = [&](size_t b) { return ImportGain(e.high[t] - e.low[b]); };
        const size_t last = most - t;
        for (size_t b = *bottom; b <= last && !(found && t + b >= bestN);) {
            const float rest = restGain(b);
            size_t lo = b, hi = last + 1;   /* the run: [b, hi) */
            while (hi - lo > 1) {
                const size_t mid = lo + (hi - lo) / 2;
                (restGain(mid) == rest ? lo : hi) = mid;
            }
            const double half = 0.5 * (double)rest;
            if (rest < gain && (std::max(lowError[b], highError[t]) > half || midWorst() > half)) {
                found = true;
                bestN = t + b;
                bestT = t;
                bestB = b;
                break;
            }
            b = hi;
        }
    }
    if (found) {
        *top = bestT;
        *bottom = bestB;
    }
    return found;
}

std::vector<ImportOutlier> FindImportOutliers(const ImportText &text)
{
    std::vector<ImportOutlier> found;
    for (size_t k = 0; k < text.channels.size(); k++) {
        const std::vector<float> &v = text.channels[k].samples;
        if (v.size() < 4)
            continue;
        /* Up to 1 % of the column or 5 values, whichever is more, from
        ** either end, and never half of it. */
        const size_t most = std::min(std::max<size_t>(IMPORT_OUTLIER_FEWEST, v.size() / 100), v.size() / 2 - 1);
        ImportExtremes e;
        SplitExtremes(v, most + 1, &e);
        /* The fewest values, taken from either end, that kept make some
        ** other value read back further from itself than half the step
        ** the others would have without them: a constant or a varying
        ** column alike. Then again on what is left (written under its
        ** own gain and offset), so that one question names them all. */
        const float wholeGain = ImportGain(e.high[0] - e.low[0]), wholeOffset = e.low[0];
        float gain = wholeGain;
        float offset = wholeOffset;
        size_t top = 0, bottom = 0;
        /* Until no set of values within the limit would leave a finer step
        ** (most columns, at once: their errors are not even needed). */
        while (FinestGain(e, most, top, bottom) < gain && NextToSetApart(e, most, gain, offset, &top, &bottom)) {
            gain = ImportGain(e.high[top] - e.low[bottom]);
            offset = e.low[bottom];
        }
        if (top + bottom == 0)
            continue;
        /* The samples beyond what stays, in file order. */
        const float above = e.high[top], below = e.low[bottom];
        ImportOutlier o;
        o.column = (int)k;
        for (size_t i = 0; i < v.size() && o.rows.size() < top + bottom; i++)
            if ((top > 0 && v[i] > above) || (bottom > 0 && v[i] < below))
                o.rows.push_back((int)i);
        if (o.rows.empty())
            continue;
        o.count = (int)o.rows.size();
        o.line = (size_t)o.rows[0] < text.lines.size() ? text.lines[(size_t)o.rows[0]] : 0;
        o.value = v[(size_t)o.rows[0]];
        for (size_t i = 0; i < v.size(); i++) {
            if (!(ImportReadBackError(v[i], wholeGain, wholeOffset) > 0.5 * (double)gain))
                continue;
            const bool named = std::any_of(o.lostRows.begin(), o.lostRows.end(),
                                           [&](int row) { return v[(size_t)row] == v[i]; });
            if (!named && o.lostRows.size() < IMPORT_LOST_NAMED) {
                o.lostRows.push_back((int)i);
                o.lostBack.push_back((float)LinearValue(wholeGain, wholeOffset, ImportRaw(v[i], wholeGain, wholeOffset)));
            } else if (!named) {
                o.lostOtherLines++;
            }
        }
        found.push_back(std::move(o));
    }
    return found;
}

std::string ImportSourceField(std::string_view source, int line, int column)
{
    bool utf8 = false;
    int at = 0;
    for (size_t p = TextStart(source, &utf8); p < source.size(); p = SkipLineEnd(source, p)) {
        if (++at != line)
            continue;
        for (int c = 0; p < source.size() && !IsLineEnd(source[p]); c++) {
            size_t end = p;
            while (end < source.size() && source[end] != ';' && !IsLineEnd(source[end]))
                end++;
            if (c == column)
                return TrimBlanks(source.substr(p, end - p));
            if (end >= source.size() || source[end] != ';')
                break;
            p = end + 1;
        }
        break;
    }
    return "";
}

bool IsPlainFileName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

/* "%Y-%m-%d_%H-%M" of a time. */
static std::string ImportTimeText(const std::tm &when)
{
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M", &when) == 0)
        return "0000-00-00_00-00";
    return text;
}

std::string ImportFilePath(const std::string &track, const std::string &session,
                           const std::string &pilot, const std::tm &when)
{
    return "C:\\ZUV DATA\\TRACKS\\" + track + "\\" + session + "\\" + pilot + "_" + ImportTimeText(when) + ".ZUV";
}

/* The start index of rate group k in a lap entry: the three low bytes of
** the group's total (an imported session is one lap, so no lap adds to it). */
static void WriteLapStartEntry(uint8_t *entry, int k, uint32_t nbLines)
{
    PutU24(entry + 8 + 3 * k, HeaderRateTotal(k, nbLines) & 0xFFFFFF);
}

/* Entry 0 (start) and entry 1 (end of the session) of one lap table. */
static void WriteImportLapTable(uint8_t *table, uint32_t nbLines, uint32_t durationMs)
{
    uint8_t *entry0 = table + 0x20;
    uint8_t *entry1 = entry0 + ZUV_LAP_ENTRY_SIZE;
    entry0[0] = 1;
    entry1[0] = 2;
    PutU32(entry1 + 1, durationMs);
    for (int k = 0; k < NB_RATES; k++)
        WriteLapStartEntry(entry1, k, nbLines);
}

static void PutText(uint8_t *at, const std::string &utf8, size_t max)
{
    std::string text = Utf8ToCp1252(utf8);
    std::memcpy(at, text.data(), std::min(text.size(), max));
}

void CreateImportDataFile(int nbLines, const std::string &pilot, const std::string &comment,
                          const std::tm &when, std::vector<uint8_t> *file)
{
    const uint32_t n = (uint32_t)std::max(nbLines, 0);
    file->assign(IMPORT_SAMPLES_START, 0);
    uint8_t *f = file->data();
    std::memset(f, ' ', IMPORT_BLOCK);
    std::memcpy(f, "ZUV", 3);
    /* The block's unused bytes are filler, as a logger leaves them. */
    std::minstd_rand0 random(n);
    for (int k = 0; k < 0x100; k++)
        f[IMPORT_BLOCK + k] = (uint8_t)(255u * (uint32_t)random());
    f[IMPORT_BLOCK] = 0x0D;
    for (int k = 0; k < NB_RATES; k++)
        PutU32(f + ZUV_TOTALS + 4 * k, HeaderRateTotal(k, n));
    f[ZUV_WORKING_ENTRIES] = 2;
    f[ZUV_WORKING_ENTRIES + 1] = 0;
    /* The lap's time is the time its 200 Hz samples span (5 ms each, the
    ** last sample ending the session), the one the lap tools count from
    ** the samples: the lap list and the split popup show the same time. */
    const uint32_t durationMs = n > 0 ? 5 * (HeaderRateTotal(7, n) - 1) : 0;
    PutU32(f + IMPORT_DURATION, durationMs);
    WriteImportLapTable(f + IMPORT_RECORDED_TABLE, n, durationMs);
    WriteImportLapTable(f + IMPORT_WORKING_TABLE, n, durationMs);
    std::string date = ImportTimeText(when);
    std::memcpy(f + 0x030, date.data(), std::min<size_t>(date.size(), 16));
    PutText(f + ZUV_NAME, pilot, IMPORT_PILOT_MAX);
    PutText(f + ZUV_COMMENT, comment, IMPORT_COMMENT_MAX);
    f[0x003] = 1;
    f[0x004] = 1;
    f[0x005] = 2;
    f[ZUV_RECORDED_ENTRIES] = 2;
}

/* Bytes of a channel's sample block: the raw values, then zeros. */
static size_t ImportBlockSize(size_t samples)
{
    return 2 * samples + 64 * (2 * samples / 64 + 1) - samples;
}

void WriteImportChannel(int j, const ChannelRecord &channel, std::vector<uint8_t> *file)
{
    const size_t sampleOffset = file->size();
    uint8_t *d = file->data() + ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * j;
    d[0x00] = (uint8_t)channel.type;
    const std::string name = Utf8ToCp1252(channel.ident).substr(0, IMPORT_NAME_SIZE);
    std::memcpy(d + 0x01, name.data(), name.size());
    std::memcpy(d + 0x09, name.data(), name.size());
    d[0x11] = (uint8_t)channel.sampleSize;
    d[0x12] = (uint8_t)channel.rate;
    PutU32(d + 0x13, (uint32_t)sampleOffset);
    const size_t count = channel.samples.size();
    float maxi = 0, mini = 0;
    if (count > 0) {
        auto range = std::minmax_element(channel.samples.begin(), channel.samples.end());
        mini = *range.first;
        maxi = *range.second;
    }
    const float gain = ImportGain(maxi - mini);
    const float offset = mini;
    PutF32(d + 0x20, gain);
    PutF32(d + 0x24, offset);
    file->resize(sampleOffset + ImportBlockSize(count), 0);
    uint8_t *raw = file->data() + sampleOffset;
    for (size_t i = 0; i < count; i++)
        PutU16(raw + 2 * i, ImportRaw(channel.samples[i], gain, offset));
}

/* Descriptor and sample block of every channel, in column order. */
static void WriteImportChannels(const std::vector<ChannelRecord> &channels, std::vector<uint8_t> *file)
{
    for (size_t j = 0; j < channels.size(); j++)
        WriteImportChannel((int)j, channels[j], file);
}

static void ReverseSamples(std::vector<float> *samples)
{
    std::reverse(samples->begin(), samples->end());
}

int ReadImportFile(const std::string &textPath, const ImportRequest &request, ImportText *text,
                   ImportFault *fault)
{
    *fault = ImportFault();
    if (!IsPlainFileName(request.track) || !IsPlainFileName(request.session) ||
        request.pilot.find_first_of("/\\") != std::string::npos)
        return IMPORT_ERR_NAME;
    std::vector<uint8_t> bytes;
    if (!ReadWholeBinary(textPath, &bytes))
        return IMPORT_ERR_READ;
    ImportText read;
    int status = ReadImportText(std::string_view((const char *)bytes.data(), bytes.size()), &read);
    if (status != IMPORT_OK) {
        *fault = read.fault;
        return status;
    }
    bytes = std::vector<uint8_t>();
    /* A version-1 file addresses its sample blocks and lap starts with 24 bits. */
    size_t size = IMPORT_SAMPLES_START;
    for (const ChannelRecord &c : read.channels)
        size += ImportBlockSize(c.samples.size());
    if (size > IMPORT_MAX_FILE || HeaderRateTotal(BASE_RATE_INDEX, (uint32_t)read.nbLines) > IMPORT_MAX_START)
        return IMPORT_ERR_TOO_LARGE;
    *text = std::move(read);
    return IMPORT_OK;
}

int WriteImportFile(ImportText *text, const ImportRequest &request, std::string *path)
{
    size_t size = IMPORT_SAMPLES_START;
    for (const ChannelRecord &c : text->channels)
        size += ImportBlockSize(c.samples.size());
    if (request.reverse)
        for (ChannelRecord &c : text->channels)
            ReverseSamples(&c.samples);
    std::vector<uint8_t> file;
    CreateImportDataFile(text->nbLines, request.pilot, request.comment, request.when, &file);
    file.reserve(size);
    WriteImportChannels(text->channels, &file);
    std::string target = ImportFilePath(request.track, request.session, request.pilot, request.when);
    if (!ReplaceFileContents(target, file.data(), file.size()))
        return IMPORT_ERR_WRITE;
    *path = target;
    return IMPORT_OK;
}

int ImportTextFile(const std::string &textPath, const ImportRequest &request, std::string *path,
                   ImportFault *fault)
{
    ImportText text;
    int status = ReadImportFile(textPath, request, &text, fault);
    return status != IMPORT_OK ? status : WriteImportFile(&text, request, path);
}
