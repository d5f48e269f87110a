/*
** Lap exports: CSV files, the spreadsheet workbook and the KVRN Intel HEX
** file (see exports.h). The three formats are written here and nowhere
** else. Numbers are written in the C locale ("%.3f" through to_chars, which
** formats exactly as printf does in that locale, without its cost).
**
** Module state: none. The dialog and commands that call these writers are
** shell/exportdialog's. User-interface thread only.
*/
#include "session/exports.h"

#include "platform/files.h"
#include "platform/outfile.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "session/OpenZuvFile.h"
#include "session/createcanaux.h"
#include "session/error.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <string_view>

/* ---- CSV ----------------------------------------------------------------- */

enum { CSV_BLOCK = 1 << 18 };   /* text kept before a write into the file */

bool CsvFlush(CsvSink *sink)
{
    if (!sink->file)
        return true;
    bool ok = OutFileWrite(sink->file, sink->text);
    sink->text.clear();
    return ok;
}

/* ---- value texts ----------------------------------------------------------
** A recorded channel's value is the decoding's LinearValue(gain, offset,
** raw) rounded to a float, so 0.001f x 19999 - 20 is -0.00099905, not
** -0.001. Where gain and offset are short decimals (at most 6 significant
** digits, as people write them: 0.001 and -20), the values lie on a decimal
** grid: a value that is the float of one grid point, and of no other, is
** written as that point (-0.001, 0, 0.15) when that text has at most 9
** significant digits (what a float holds; the workbook then reads the same
** number). Every other value (GPS positions, filtered, computed and
** converted values, gains such as 1/3 or 5/1024, grids finer than the
** floats there) is written as the shortest decimal that reads back as its
** own float. */

enum { GRID_DIGITS = 6, GRID_POINT_DIGITS = 9 };

/* Significant digits of a decimal's mantissa. */
static int MantissaDigits(int64_t m)
{
    uint64_t u = m < 0 ? 0 - (uint64_t)m : (uint64_t)m;
    int n = 1;
    while (u >= 10) {
        u /= 10;
        n++;
    }
    return n;
}

/* m x 10^k, false when it would not fit in 64 bits. */
static bool ScaleUp(int64_t m, int k, int64_t *out)
{
    for (; k > 0; k--)
        if (__builtin_mul_overflow(m, (int64_t)10, &m))
            return false;
    *out = m;
    return true;
}

ValueGrid ChannelValueGrid(const ChannelRecord *c)
{
    ValueGrid g;
    if (!c || c->nbCalPoints >= 2 || c->channelClass == CLASS_DERIVED || c->filter > 0 || !std::isfinite(c->gain) ||
        c->gain == 0.0f || !std::isfinite(c->offset))
        return g;
    Decimal gain, offset;
    if (!FloatShortestDecimal(c->gain, &gain) || !FloatShortestDecimal(c->offset, &offset) ||
        MantissaDigits(gain.mantissa) > GRID_DIGITS || MantissaDigits(offset.mantissa) > GRID_DIGITS)
        return g;
    if (offset.mantissa == 0)
        offset.exponent = gain.exponent;
    g.exponent = std::min(gain.exponent, offset.exponent);
    if (!ScaleUp(gain.mantissa, gain.exponent - g.exponent, &g.gainUnits) ||
        !ScaleUp(offset.mantissa, offset.exponent - g.exponent, &g.offsetUnits))
        return g;
    g.gain = c->gain;
    g.offset = c->offset;
    g.on = true;
    return g;
}

/* The grid point whose float the value is, when exactly one is. */
static bool GridPoint(const ValueGrid &g, float value, int64_t *raw)
{
    const double r = std::nearbyint(LinearRaw(g.gain, g.offset, value));
    if (!(std::fabs(r) <= 4294967296.0))
        return false;
    auto decoded = [&](int64_t x) { return (float)LinearValue(g.gain, g.offset, (double)x); };
    for (int64_t x : {(int64_t)r, (int64_t)r - 1, (int64_t)r + 1}) {
        if (decoded(x) != value)
            continue;
        if (decoded(x - 1) == value || decoded(x + 1) == value)
            return false;   /* a grid finer than the floats here */
        *raw = x;
        return true;
    }
    return false;
}

/* n x 10^exponent in plain notation when it has at most GRID_POINT_DIGITS
** significant digits; 0 (nothing written) otherwise or when it does not
** fit. Integer arithmetic on its digits only. */
static size_t GridPointText(int64_t n, int exponent, char *buf, size_t size)
{
    if (n == 0) {
        if (size < 2)
            return 0;
        memcpy(buf, "0", 2);
        return 1;
    }
    while (n % 10 == 0) {
        n /= 10;
        exponent++;
    }
    const bool negative = n < 0;
    const uint64_t u = negative ? 0 - (uint64_t)n : (uint64_t)n;
    if (u >= 1000000000u)
        return 0;
    char digits[24];
    const char *end = std::to_chars(digits, digits + sizeof digits, u).ptr;
    return PlainDecimalText(negative, std::string_view(digits, (size_t)(end - digits)), exponent, buf, size);
}

size_t ValueToText(const ValueGrid &grid, float value, char *buf, size_t size)
{
    if (size == 0)
        return 0;
    buf[0] = '\0';
    if (!std::isfinite(value))
        return 0;
    int64_t raw = 0, n = 0;
    if (grid.on && GridPoint(grid, value, &raw) && !__builtin_mul_overflow(grid.gainUnits, raw, &n) &&
        !__builtin_add_overflow(n, grid.offsetUnits, &n)) {
        const size_t len = GridPointText(n, grid.exponent, buf, size);
        if (len > 0)
            return len;
    }
    return FloatToDecimal(value, buf, size);
}

/* One cell and its ";": a value that is missing or not finite is an empty
** cell, as in the spreadsheet export. */
static void PutNumber(std::string *out, const ValueGrid &grid, float value)
{
    char buf[VALUE_TEXT_SIZE];
    const size_t n = ValueToText(grid, value, buf, sizeof buf);
    out->append(buf, n);
    *out += ';';
}

/* The row's time, "%.3f" (i / f is exact at three decimals for every rate
** the dialog offers). */
static void PutTime(std::string *out, double t)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, t, std::chars_format::fixed, 3);
    char *end = r.ec == std::errc() ? r.ptr : buf;
    *end++ = ';';
    out->append(buf, (size_t)(end - buf));
}

void WriteCsvHeader(const LapRecord *lap, const CsvColumns &columns, CsvSink *sink)
{
    std::string &s = sink->text;
    s += CFormat("Lap %d - Lap Time %s\n", (int)lap->lapByte, lap->timeText);
    if (columns.withTime)
        s += "Time;";
    if (columns.withDistance)
        s += "Dist;";
    for (const ChannelRecord *c : columns.channels) {
        s += c->label;
        s += ';';
    }
    s += '\n';
}

/* The sample a time of row / rowRate seconds names at `rate` Hz: row x rate /
** rowRate, in integers when both rates are whole (every rate of a session
** and of the dialogs is), so no rounding ever takes the neighbouring one. */
static int64_t RowSample(int64_t row, double rate, double rowRate)
{
    if (rate == std::floor(rate) && rowRate == std::floor(rowRate) && rowRate >= 1.0 && rate < 1e9 && rowRate < 1e9)
        return row * (int64_t)rate / (int64_t)rowRate;
    return (int64_t)std::floor((double)row * rate / rowRate + 1e-9);
}

/* The channel's sample `offset` samples after the lap's start at its rate,
** held only at the channel's last recorded sample (NaN, an empty cell, for
** a channel without samples). Never held at the lap's count of the rate
** group: those counts are derived from the 200 Hz count and rounded down,
** while a row's time, below the lap's 200 Hz duration, names a sample
** recorded inside the lap whatever that count says. */
static float SampleAt(const ChannelRecord *c, const LapRecord *lap, int64_t offset)
{
    const int g = std::clamp(c->rateIndex, 0, NB_RATES - 1);
    const int64_t i = (int64_t)lap->start[g] + std::max<int64_t>(offset, 0);
    const int64_t last = (int64_t)std::min<size_t>((size_t)c->nbSamples, c->samples.size()) - 1;
    if (last < 0)
        return NAN;
    return c->samples[(size_t)std::clamp<int64_t>(i, 0, last)];
}

/* The lap distance at 200 Hz sample i of the lap, held at the lap's last. */
static float DistanceAt(const LapRecord *lap, int64_t i)
{
    const int64_t last = std::min<int64_t>((int64_t)lap->distance.size(), lap->count[BASE_RATE_INDEX]) - 1;
    if (last < 0)
        return NAN;
    return lap->distance[(size_t)std::clamp<int64_t>(i, 0, last)];
}

int64_t LapRowCount(const LapRecord *lap, double rowRate)
{
    if (!(rowRate > 0.0) || !std::isfinite(rowRate) || lap->count[BASE_RATE_INDEX] < 1)
        return 0;
    /* Row i while i / rowRate < count / 200, in exact arithmetic. */
    const double limit = (double)lap->count[BASE_RATE_INDEX] * rowRate;
    int64_t n = (int64_t)std::ceil(limit / 200.0);
    while (n > 0 && 200.0 * (double)(n - 1) >= limit)
        n--;
    while (200.0 * (double)n < limit)
        n++;
    return n;
}

int WriteCsvRows(const LapRecord *lap, const CsvColumns &columns, CsvSink *sink)
{
    const double f = columns.frequency;
    if (!(f > 0.0) || !std::isfinite(f))
        return 0;
    std::vector<ValueGrid> grids;
    for (const ChannelRecord *c : columns.channels)
        grids.push_back(ChannelValueGrid(c));
    const ValueGrid noGrid;
    const int64_t rows = LapRowCount(lap, f);
    for (int64_t i = 0; i < rows; i++) {
        if (columns.withTime)
            PutTime(&sink->text, (double)i / f);
        if (columns.withDistance)
            PutNumber(&sink->text, noGrid, columns.noDistance ? NAN : DistanceAt(lap, RowSample(i, 200.0, f)));
        for (size_t k = 0; k < columns.channels.size(); k++) {
            const ChannelRecord *c = columns.channels[k];
            PutNumber(&sink->text, grids[k], SampleAt(c, lap, RowSample(i, c->rate, f)));
        }
        sink->text += '\n';
        if (sink->file && sink->text.size() >= CSV_BLOCK && !CsvFlush(sink))
            return -1;
    }
    if (!CsvFlush(sink))
        return -1;
    return (int)rows;
}

bool PilotHasDistance(const PilotSession *pilot)
{
    return std::any_of(pilot->channels.begin(), pilot->channels.end(),
                       [](const ChannelRecord &c) { return c.type == TYPE_PULSE1; });
}

/* The lap name as it may stand inside a file name. */
static std::string SafeNamePart(const std::string &name)
{
    std::string s = name;
    for (char &ch : s) {
        unsigned char u = (unsigned char)ch;
        if (u < 0x20 || u == 0x7F || strchr("/\\:*?\"<>|", ch))
            ch = '_';
    }
    for (size_t i = 0; i + 1 < s.size(); i++) {
        if (s[i] != '.' || s[i + 1] != '.')
            continue;
        size_t j = i;
        while (j < s.size() && s[j] == '.')
            s[j++] = '_';
        i = j;
    }
    return s;
}

std::string CsvFileName(const char *sessionPath, const char *lapName, std::vector<std::string> *used)
{
    std::string file = SplitPath(sessionPath).file;
    file = file.size() >= 4 ? file.substr(0, file.size() - 4) : std::string();
    const std::string stem = SafeNamePart(lapName[0] ? file + "_" + lapName : file);
    std::string name = stem + ".csv";
    for (int n = 2;; n++) {
        bool taken = std::any_of(used->begin(), used->end(),
                                 [&](const std::string &u) { return EqualNoCase(u, name); });
        if (!taken)
            break;
        name = stem + "_" + std::to_string(n) + ".csv";
    }
    used->push_back(name);
    return name;
}

/* One lap's file, whole or not at all. */
static int WriteCsvLapFile(const std::string &path, const LapRecord *lap, const CsvColumns &columns,
                           std::string *error)
{
    OutFile file;
    if (!OutFileOpen(&file, path)) {
        *error = OutFileError(&file);
        return -1;
    }
    CsvSink sink;
    sink.file = &file;
    sink.text = "\xEF\xBB\xBF";   /* UTF-8 byte-order mark */
    WriteCsvHeader(lap, columns, &sink);
    if (WriteCsvRows(lap, columns, &sink) < 0 || !OutFileCommit(&file)) {
        *error = OutFileError(&file);
        return -1;
    }
    return 0;
}

int ExportLapsCsv(const PilotSession *pilot, const std::vector<int> &laps, const CsvColumns &columns,
                  const std::string &folder, std::vector<std::string> *written, std::string *error)
{
    CsvColumns lapColumns = columns;
    lapColumns.noDistance = columns.noDistance || !PilotHasDistance(pilot);
    std::vector<std::string> used;
    for (int k : laps) {
        if (k < 0 || k >= pilot->nbLaps || (size_t)k >= pilot->laps.size())
            continue;
        const LapRecord *lap = &pilot->laps[(size_t)k];
        const std::string path = MakePathname(folder, CsvFileName(pilot->filePath, lap->name, &used));
        if (WriteCsvLapFile(path, lap, lapColumns, error) != 0)
            return -1;
        written->push_back(HostPath(path));
    }
    return 0;
}

/* ---- spreadsheet --------------------------------------------------------- */

std::string SpreadsheetColumnName(int index)
{
    std::string name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), (char)('A' + (n - 1) % 26));
    return name;
}

std::string WorkbookPathFor(const PilotSession *pilot)
{
    std::string file = SplitPath(pilot->filePath).file;
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0)
        file.resize(dot);
    if (file.empty())
        file = "export";
    return "C:\\ZUV DATA\\EXPORT\\" + SafeNamePart(file) + ".xlsx";
}

/* A value as the double of its text (0.13f gives 0.13, not
** 0.12999999523...), so the sheet holds the numbers the CSV writes. */
static double CellValue(const ValueGrid &grid, float f)
{
    char buf[VALUE_TEXT_SIZE];
    const size_t n = ValueToText(grid, f, buf, sizeof buf);
    double d = NAN;
    if (n == 0 || std::from_chars(buf, buf + n, d).ec != std::errc())
        return NAN;
    return d;
}

static const int WORKBOOK_ROW_RATE = 20;   /* rows per second: one every 0.05 s */

static bool WriteWorkbookLap(Spreadsheet *book, const PilotSession *pilot, const LapRecord *lap, bool hasDistance,
                             const std::vector<ValueGrid> &grids, int *row, std::vector<double> *values,
                             std::string *error)
{
    const int nc = (int)values->size() - 2;
    const ValueGrid noGrid;
    const int64_t rows = LapRowCount(lap, WORKBOOK_ROW_RATE);
    for (int64_t i = 0; i < rows; i++) {
        double *v = values->data();
        v[0] = (double)i / WORKBOOK_ROW_RATE;
        v[1] = hasDistance ? CellValue(noGrid, DistanceAt(lap, RowSample(i, 200.0, WORKBOOK_ROW_RATE))) : NAN;
        for (int c = 0; c < nc; c++) {
            const ChannelRecord *ch = &pilot->channels[(size_t)c];
            v[2 + c] = CellValue(grids[(size_t)c], SampleAt(ch, lap, RowSample(i, ch->rate, WORKBOOK_ROW_RATE)));
        }
        if (!SpreadsheetWriteNumbers(book, *row, v, 2 + nc, error))
            return false;
        (*row)++;
    }
    return true;
}

int ExportLapsWorkbook(const PilotSession *pilot, const std::string &path, int *rows, std::string *error)
{
    const int nc = std::min<int>(pilot->nbChannels, (int)pilot->channels.size());
    int64_t total = 0;
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        total += LapRowCount(&pilot->laps[(size_t)k], WORKBOOK_ROW_RATE);
    if (total + 1 > SPREADSHEET_MAX_ROWS) {
        *error = CFormat("%lld rows do not fit in one sheet (at most %d)", (long long)total, SPREADSHEET_MAX_ROWS - 1);
        return -1;
    }
    std::vector<std::string> titles = {"TIME", "DIST"};
    for (int c = 0; c < nc; c++)
        titles.push_back(pilot->channels[(size_t)c].label);
    Spreadsheet book;
    if (!MakeDirs(SplitPath(path).drive + SplitPath(path).dir)) {
        *error = "cannot create the folder of " + HostPath(path);
        return -1;
    }
    if (!SpreadsheetCreate(&book, path, "Lunvo Export", error) || !SpreadsheetWriteTexts(&book, 0, titles, error))
        return -1;
    std::vector<double> values((size_t)(2 + nc));
    std::vector<ValueGrid> grids;
    for (int c = 0; c < nc; c++)
        grids.push_back(ChannelValueGrid(&pilot->channels[(size_t)c]));
    const bool hasDistance = PilotHasDistance(pilot);
    int row = 1;
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        if (!WriteWorkbookLap(&book, pilot, &pilot->laps[(size_t)k], hasDistance, grids, &row, &values, error))
            return -1;
    if (!SpreadsheetClose(&book, error))
        return -1;
    *rows = row - 1;
    return 0;
}

/* ---- KVRN ---------------------------------------------------------------- */

std::vector<uint32_t> KvrnDistances(const LapRecord *lap)
{
    const int n = lap->count[BASE_RATE_INDEX] / 20;
    std::vector<uint32_t> d;
    d.reserve((size_t)std::max(n, 0));
    for (int i = 0; i < n; i++) {
        size_t j = (size_t)20 * (size_t)i;
        float v = j < lap->distance.size() ? lap->distance[j] : 0.0f;
        d.push_back(v >= 1.0f && v < 4294967040.0f ? (uint32_t)v : 0u);
    }
    return d;
}

int BuildDistanceIndexTable(std::vector<uint16_t> *words, const uint32_t *distances, int n)
{
    if (n < 1 || n > KVRN_MAX_WORDS || distances[n - 1] > (uint32_t)KVRN_MAX_WORDS - 1)
        return -1;
    const uint32_t length = distances[n - 1];
    std::vector<uint16_t> w((size_t)length + 1);
    w[0] = (uint16_t)length;
    /* The smallest i with D[i] >= m is the smallest i whose running maximum
    ** reaches m; that maximum only grows, so one pass serves every m. */
    int i = 0;
    uint32_t runningMax = distances[0];
    for (uint32_t m = 1; m <= length; m++) {
        while (runningMax < m) {
            i++;
            runningMax = std::max(runningMax, distances[i]);
        }
        w[m] = (uint16_t)i;
    }
    *words = std::move(w);
    return (int)length;
}

static void AppendRecord(std::string *out, int address, const uint16_t *words, int count)
{
    const int bytes = 2 * count;
    unsigned sum = (unsigned)bytes + ((unsigned)address >> 8) + ((unsigned)address & 0xFF);
    *out += CFormat(":%02X%04X00", bytes, address);
    for (int k = 0; k < count; k++) {
        const unsigned lo = words[k] & 0xFF, hi = words[k] >> 8;
        *out += CFormat("%02X%02X", lo, hi);
        sum += lo + hi;
    }
    *out += CFormat("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

std::string FormatIntelHex(const uint16_t *words, int wordCount)
{
    std::string out = ":020000020000FC\n";
    for (int k = 0; k < wordCount; k += 16)
        AppendRecord(&out, 2 * k, words + k, std::min(16, wordCount - k));
    out += ":00000001FF\n";
    return out;
}

int WriteIntelHex(const std::string &path, int wordCount, const uint16_t *words, std::string *error)
{
    OutFile file;
    if (!OutFileOpen(&file, path) || !OutFileWrite(&file, FormatIntelHex(words, wordCount)) ||
        !OutFileCommit(&file)) {
        *error = OutFileError(&file);
        return -1;
    }
    return 0;
}

std::string KvrnFileName(const struct tm &local)
{
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M", &local);
    return std::string("c:\\LAP-") + stamp + ".ZUV";
}
