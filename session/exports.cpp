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
#include "session/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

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

/* One cell and its ";": a value that is missing or not finite is an empty
** cell, as in the spreadsheet export. */
static void PutNumber(std::string *out, double value)
{
    if (!std::isfinite(value)) {
        *out += ';';
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::fixed, 3);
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

/* The channel's sample `offset` samples into the lap, held at its last one
** (NaN, an empty cell, for a channel without samples). */
static float SampleAt(const ChannelRecord *c, const LapRecord *lap, int64_t offset)
{
    const int g = std::clamp(c->rateIndex, 0, NB_RATES - 1);
    int64_t i = (int64_t)lap->start[g] + offset;
    const int64_t last = (int64_t)std::min<size_t>((size_t)c->nbSamples, c->samples.size()) - 1;
    if (last < 0)
        return NAN;
    return c->samples[(size_t)std::clamp<int64_t>(i, 0, last)];
}

static float DistanceAt(const LapRecord *lap, float t)
{
    if (lap->distance.empty())
        return NAN;
    size_t i = (size_t)std::max(0.0f, 200.0f * t);
    return lap->distance[std::min(i, lap->distance.size() - 1)];
}

int WriteCsvRows(const LapRecord *lap, const CsvColumns &columns, CsvSink *sink)
{
    if (!(columns.frequency > 0.0f) || !std::isfinite(columns.frequency))
        return 0;
    const float step = 1.0f / columns.frequency;
    const double duration = lap->count[BASE_RATE_INDEX] / 200.0;
    int rows = 0;
    for (float t = 0.0f; t < duration; t += step) {
        if (columns.withTime)
            PutNumber(&sink->text, t);
        if (columns.withDistance)
            PutNumber(&sink->text, DistanceAt(lap, t));
        for (const ChannelRecord *c : columns.channels)
            PutNumber(&sink->text, SampleAt(c, lap, (int64_t)(c->rate * t)));   /* float product */
        sink->text += '\n';
        rows++;
        if (sink->file && sink->text.size() >= CSV_BLOCK && !CsvFlush(sink))
            return -1;
    }
    if (!CsvFlush(sink))
        return -1;
    return rows;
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
    const std::string stem = SafeNamePart(file + lapName);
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
    std::vector<std::string> used;
    for (int k : laps) {
        if (k < 0 || k >= pilot->nbLaps || (size_t)k >= pilot->laps.size())
            continue;
        const LapRecord *lap = &pilot->laps[(size_t)k];
        const std::string path = MakePathname(folder, CsvFileName(pilot->filePath, lap->name, &used));
        if (WriteCsvLapFile(path, lap, columns, error) != 0)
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

/* A float as the double of its shortest decimal form (0.13f gives 0.13, not
** 0.12999999523...), so the sheet shows the values the logger recorded. */
static double FloatCell(float f)
{
    if (!std::isfinite(f))
        return NAN;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = f;
    std::from_chars(buf, r.ptr, d);
    return d;
}

/* Rows of one lap: t = 0, 0.05, ... while 1000 t is below the lap time. */
static int LapRowCount(const LapRecord *lap)
{
    int rows = 0;
    for (double t = 0.0; 1000.0 * t < lap->timeMs; t += 0.05)
        rows++;
    return rows;
}

static bool WriteWorkbookLap(Spreadsheet *book, const PilotSession *pilot, const LapRecord *lap, int *row,
                             std::vector<double> *values, std::string *error)
{
    const int nc = pilot->nbChannels;
    const int count7 = lap->count[BASE_RATE_INDEX];
    for (double t = 0.0; 1000.0 * t < lap->timeMs; t += 0.05) {
        double *v = values->data();
        v[0] = t;
        size_t di = (size_t)(200.0 * t);
        if ((int64_t)di >= count7)
            di = count7 > 0 ? (size_t)count7 - 1 : 0;
        v[1] = lap->distance.empty() ? NAN : FloatCell(lap->distance[std::min(di, lap->distance.size() - 1)]);
        for (int c = 0; c < nc; c++) {
            const ChannelRecord *ch = &pilot->channels[(size_t)c];
            v[2 + c] = FloatCell(SampleAt(ch, lap, (int64_t)(ch->rate * t)));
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
    int total = 0;
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        total += LapRowCount(&pilot->laps[(size_t)k]);
    if (total + 1 > SPREADSHEET_MAX_ROWS) {
        *error = CFormat("%d rows do not fit in one sheet (at most %d)", total, SPREADSHEET_MAX_ROWS - 1);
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
    int row = 1;
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        if (!WriteWorkbookLap(&book, pilot, &pilot->laps[(size_t)k], &row, &values, error))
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
