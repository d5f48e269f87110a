/*
** Lap exports: CSV files, the spreadsheet workbook and the KVRN Intel HEX
** file (see exports.h). The three formats are written here and nowhere
** else. Numbers are written in the C locale ("%.3f" through to_chars, which
** formats exactly as printf does in that locale, without its cost).
**
** Module state: none of its own; the CSV dialog's pilot is gCurrentPilot,
** set when the dialog opens. User-interface thread only.
*/
#include "session/exports.h"

#include "platform/files.h"
#include "platform/outfile.h"
#include "platform/spreadsheet.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "uir/ecranprincipal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

/* ---- messages -------------------------------------------------------------
** The failures reported here have no entry in the message tables; they
** follow the chosen language like those. */
enum { MSG_TITLE, MSG_CSV_FAILED, MSG_NO_FOLDER, MSG_BOOK_FAILED, MSG_BOOK_NOT_OPENED, MSG_KVRN_EMPTY,
       MSG_KVRN_LONG, MSG_KVRN_FAILED, MSG_NO_LAP };
static const char *const kTextsEn[] = {
    "Export",
    "The export stopped: %s\n\n%d of %d files were written.",
    "Please choose an export folder.",
    "The workbook could not be written: %s",
    "The workbook %s was written, but no application is set up to open this kind of file.",
    "The shown lap has no distance point at 10 Hz: nothing to export.",
    "The shown lap is too long for the KVRN table (%d points at 10 Hz, %u units; at most 8192 and 8191).",
    "The KVRN file could not be written: %s",
    "No lap is shown.",
};
static const char *const kTextsFr[] = {
    "Exportation",
    "L'exportation s'est arrêtée : %s\n\n%d fichier(s) sur %d écrit(s).",
    "Veuillez choisir un dossier d'exportation.",
    "Le classeur n'a pas pu être écrit : %s",
    "Le classeur %s a été écrit, mais aucune application n'est configurée pour ouvrir ce type de fichier.",
    "Le tour affiché n'a aucun point de distance à 10 Hz : rien à exporter.",
    "Le tour affiché est trop long pour la table KVRN (%d points à 10 Hz, %u unités ; au plus 8192 et 8191).",
    "Le fichier KVRN n'a pas pu être écrit : %s",
    "Aucun tour n'est affiché.",
};
static const char *Text(int id)
{
    return gLanguage == 1 ? kTextsFr[id] : kTextsEn[id];
}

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

/* ---- commands ------------------------------------------------------------- */

static const PilotSession *DialogPilot()
{
    return gCurrentPilot ? gCurrentPilot : gPilots[0];
}

void FillExportLists(int pilotIndex)
{
    const PilotSession *pilot = gPilots[pilotIndex == 1 ? 1 : 0];
    ClearListCtrl(gExportPanel, EXPORT_LISTCHAN);
    for (int c = 0; c < pilot->nbChannels && (size_t)c < pilot->channels.size(); c++)
        InsertListItem(gExportPanel, EXPORT_LISTCHAN, -1, pilot->channels[(size_t)c].label, c);
    ClearListCtrl(gExportPanel, EXPORT_LISTLAPS);
    for (int k = 0; k < pilot->nbLaps && (size_t)k < pilot->laps.size(); k++)
        InsertListItem(gExportPanel, EXPORT_LISTLAPS, -1, pilot->laps[(size_t)k].timeText, k);
}

void ExportPilotCsv(int pilotIndex)
{
    if (gExportPanel <= 0)
        return;
    std::string folder;
    if (DirSelectPopup("c:", LangText("Export Directory", "Dossier d'exportation"), true, true, &folder) != 1)
        return;
    gCurrentPilot = gPilots[pilotIndex == 1 ? 1 : 0];
    SetCtrlVal(gExportPanel, EXPORT_DIRECTORY, folder);
    FillExportLists(pilotIndex);
    InstallPopup(gExportPanel);
}

void ExportPilotRef(int, int, void *, int)
{
    ExportPilotCsv(0);
}

void ExportPilotA(int, int, void *, int)
{
    ExportPilotCsv(1);
}

/* Indexes (item values) of the checked items of a check list, in list order. */
static std::vector<int> CheckedValues(int panel, int control)
{
    std::vector<int> out;
    int n = 0;
    GetNumListItems(panel, control, &n);
    for (int i = 0; i < n; i++) {
        int checked = 0, value = 0;
        if (IsListItemChecked(panel, control, i, &checked) == 0 && checked &&
            GetValueFromIndex(panel, control, i, &value) == 0)
            out.push_back(value);
    }
    return out;
}

int ExportData(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    const PilotSession *pilot = DialogPilot();
    std::string folder;
    double frequency = 10.0;
    CsvColumns columns;
    GetCtrlVal(panel, EXPORT_DIRECTORY, &folder);
    GetCtrlVal(panel, EXPORT_TIME, &columns.withTime);
    GetCtrlVal(panel, EXPORT_DIST, &columns.withDistance);
    GetCtrlVal(panel, EXPORT_FREQ, &frequency);
    columns.frequency = (float)frequency;
    for (int c : CheckedValues(panel, EXPORT_LISTCHAN))
        if (c >= 0 && (size_t)c < pilot->channels.size())
            columns.channels.push_back(&pilot->channels[(size_t)c]);
    const std::vector<int> laps = CheckedValues(panel, EXPORT_LISTLAPS);
    folder = TrimBlanks(folder);
    if (!laps.empty() && folder.empty()) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_NO_FOLDER));
        return 0;
    }
    std::vector<std::string> written;
    std::string error;
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    int r = ExportLapsCsv(pilot, laps, columns, folder, &written, &error);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    if (r != 0) {
        /* The dialog stays, so another folder can be tried. */
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_CSV_FAILED), error.c_str(), (int)written.size(), (int)laps.size()));
        return 0;
    }
    RemovePopup(0);
    return 0;
}

void ExportDataExcel(int, int, void *, int)
{
    const PilotSession *pilot = gPilots[0];
    if (gNbPilots < 1 || pilot->nbLaps < 1)
        return;
    const std::string path = WorkbookPathFor(pilot);
    std::string error;
    int rows = 0;
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    int r = ExportLapsWorkbook(pilot, path, &rows, &error);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    if (r != 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_FAILED), error.c_str()));
        return;
    }
    if (!SpreadsheetOpen(path, &error))   /* its one reason is in the text */
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_BOOK_NOT_OPENED), HostPath(path).c_str()));
}

void ExportFileKVRN(int, int, void *, int)
{
    const PilotSession *pilot = gPilots[0];
    const LapRecord *lap = pilot->currentLap;
    if (gNbPilots < 1 || !lap) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_NO_LAP));
        return;
    }
    const std::vector<uint32_t> d = KvrnDistances(lap);
    std::vector<uint16_t> words;
    if (d.empty()) {
        MessagePopup(Text(MSG_TITLE), Text(MSG_KVRN_EMPTY));
        return;
    }
    if (BuildDistanceIndexTable(&words, d.data(), (int)d.size()) < 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_KVRN_LONG), (int)d.size(), d.back()));
        return;
    }
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    const std::string path = KvrnFileName(local);
    std::string error;
    if (WriteIntelHex(path, (int)words.size(), words.data(), &error) != 0) {
        MessagePopup(Text(MSG_TITLE), CFormat(Text(MSG_KVRN_FAILED), error.c_str()));
        return;
    }
    MessagePopup("Info", CFormat("Exportation réussie dans %s...", HostPath(path).c_str()));
}

void RegisterExportCallbacks()
{
    RegisterCallback("ExportPilotRef", ExportPilotRef);
    RegisterCallback("ExportPilotA", ExportPilotA);
    RegisterCallback("ExportDataExcel", ExportDataExcel);
    RegisterCallback("ExportFileKVRN", ExportFileKVRN);
    RegisterCallback("ExportData", ExportData);
}
