/*
** The import dialog (see importdialog.h). Owns the dialog's choice of track
** and session; gTrackName and gSessionName name the open sessions and are
** never touched here, since an import opens nothing. The file work is
** textimport's; this module talks to the user.
*/
#include "shell/importdialog.h"


#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <ctime>
#include <vector>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "session/textimport.h"
#include "shell/Initialisation.h"
#include "uir/ecranprincipal.h"

// Every track is a folder directly under this root, and every session a folder of its track; the
// trailing backslash lets a track name be appended as is.
static const char kTracksFolder[] = "C:\\ZUV DATA\\TRACKS\\";
// Longest answer PromptNewFolder accepts for a new track or session name.
enum { NEW_FOLDER_NAME_MAX = 50 };

/* The track and session chosen in the dialog ("" none). */
static std::string sImportTrack, sImportSession;

// Falls back to the English table while gMessages is unset, so a popup can still be titled before
// the language tables are loaded.
static const char *Message(int index)
{
    return (gMessages ? gMessages : gMessageTableEn)[index];
}

/* Texts of the import's own refusals, English then French. */
static const char *const kImportTexts[][2] = {
    {"The file %s cannot be read.", "Le fichier %s ne peut pas être lu."},
    {"No channel name in line %d: each name must end with \";\".",
     "Aucun nom de canal à la ligne %d : chaque nom doit finir par \";\"."},
    {"Line %d names more than 64 channels.", "La ligne %d nomme plus de 64 canaux."},
    {"Line %d holds a channel without a usable name.", "La ligne %d contient un canal sans nom utilisable."},
    {"Line %d cannot be read: one number per channel, each ended by \";\".",
     "La ligne %d ne peut pas être lue : un nombre par canal, chacun suivi de \";\"."},
    {"The file holds fewer than 100 data lines (10 seconds).",
     "Le fichier contient moins de 100 lignes de données (10 secondes)."},
    {"The file is too large to be imported into one session file.",
     "Le fichier est trop grand pour un seul fichier de session."},
    {"Track, session and pilot names cannot hold \"\\\", \"/\" or be \"..\".",
     "Les noms de circuit, de session et de pilote ne peuvent contenir \"\\\", \"/\" ni être \"..\"."},
    {"The file %s cannot be written.", "Le fichier %s ne peut pas être écrit."},
    {"The folder %s cannot be created.", "Le dossier %s ne peut pas être créé."},
    {"The columns %s and %s would both be stored as the channel %s (a channel name keeps 8 characters): rename one of them.",
     "Les colonnes %s et %s seraient toutes deux enregistrées comme le canal %s (un nom de canal garde 8 caractères) : renommez l'une d'elles."},
    {"The column %s cannot be imported: its values span more than a session file can hold.",
     "La colonne %s ne peut pas être importée : ses valeurs s'étendent au-delà de ce qu'un fichier de session peut contenir."},
    {"This column has a value so far from the others that it sets too coarse a step: kept, it makes values of the column read back otherwise than the file writes them.\n\n%s\nImport anyway?",
     "Cette colonne contient une valeur si éloignée des autres qu'elle impose un pas trop grossier : gardée, elle fait relire des valeurs de la colonne autrement que le fichier ne les écrit.\n\n%s\nImporter quand même ?"},
    {"This column has a few values so far from the others that they set too coarse a step: kept, they make values of the column read back otherwise than the file writes them.\n\n%s\nImport anyway?",
     "Cette colonne contient quelques valeurs si éloignées des autres qu'elles imposent un pas trop grossier : gardées, elles font relire des valeurs de la colonne autrement que le fichier ne les écrit.\n\n%s\nImporter quand même ?"},
    {"These columns have a few values so far from the others that they set too coarse a step: kept, they make values of these columns read back otherwise than the file writes them.\n\n%s\nImport anyway?",
     "Ces colonnes contiennent quelques valeurs si éloignées des autres qu'elles imposent un pas trop grossier : gardées, elles font relire des valeurs de ces colonnes autrement que le fichier ne les écrit.\n\n%s\nImporter quand même ?"},
    {"%s: the value %s on line %d.\n", "%s : la valeur %s à la ligne %d.\n"},
    {"%s: the value %s, %d times, the first on line %d.\n", "%s : la valeur %s, %d fois, la première à la ligne %d.\n"},
    {"%s: %d values: %s.\n", "%s : %d valeurs : %s.\n"},
    {"%s on line %d", "%s à la ligne %d"},
    {"%s %d times, the first on line %d", "%s %d fois, la première à la ligne %d"},
    {"Please choose a track first: a session belongs to a track.",
     "Veuillez d'abord choisir un circuit : une session appartient à un circuit."},
    {"Values that would read back otherwise: %s.\n", "Valeurs qui seraient relues autrement : %s.\n"},
    {"%s as %s on line %d", "%s relue %s à la ligne %d"},
    {" and %d other lines", " et %d autres lignes"},
};
// One index per row of kImportTexts, in the same order: a row added or moved there must be added
// or moved here too.
enum { TEXT_READ, TEXT_NO_CHANNEL, TEXT_CHANNELS, TEXT_EMPTY_NAME, TEXT_LINE, TEXT_FEW_LINES,
       TEXT_TOO_LARGE, TEXT_NAME, TEXT_WRITE, TEXT_FOLDER, TEXT_SAME_NAME, TEXT_RANGE,
       TEXT_OUTLIER_ALONE, TEXT_OUTLIERS_ONE, TEXT_OUTLIERS, TEXT_OUTLIER, TEXT_OUTLIER_REPEATED,
       TEXT_OUTLIER_MIXED, TEXT_FAR_VALUE, TEXT_FAR_VALUE_REPEATED, TEXT_NO_TRACK, TEXT_LOST, TEXT_LOST_VALUE,
       TEXT_LOST_OTHERS };

// Picks the English or French text of a row for the current language, still holding its "%s" and
// "%d" markers.
static std::string ImportMessage(int which)
{
    return LangText(kImportTexts[which][0], kImportTexts[which][1]);
}

/* A text with its "%s" replaced by a path. */
static std::string WithPath(const std::string &text, const std::string &path)
{
    std::string out = text;
    size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, path);
    return out;
}

static std::string WithLine(const std::string &text, int line)
{
    std::string out = text;
    size_t at = out.find("%d");
    if (at != std::string::npos)
        out.replace(at, 2, CFormat("%d", line));
    return out;
}

/* A text with its "%s" markers replaced by the given texts, in order. */
static std::string WithTexts(const std::string &text, std::initializer_list<std::string> values)
{
    std::string out = text;
    size_t from = 0;
    for (const std::string &value : values) {
        size_t at = out.find("%s", from);
        if (at == std::string::npos)
            break;
        out.replace(at, 2, value);
        // The search resumes after the inserted text, so a "%s" inside a value is never replaced:
        // "a %s and %s" with {"x%s", "y"} gives "a x%s and y".
        from = at + value.size();
    }
    return out;
}

/* A value as a reader writes it: the shortest decimal that reads back as
** its float (the converter reads floats), without an exponent:
** 1000000000000, 0.0001. */
static std::string PlainNumber(double v)
{
    char buf[FLOAT_DECIMAL_SIZE];
    // Falls back to printf's "%g", which may use an exponent, when FloatToDecimal reports no
    // digits.
    return FloatToDecimal((float)v, buf, sizeof buf) > 0 ? std::string(buf) : CFormat("%g", v);
}

/* The far values of one column, each distinct value once, in the order
** the file first gives them, written as the file writes them. */
static std::string OutlierLine(const ImportText &text, const ImportOutlier &o, std::string_view source)
{
    // One entry per distinct value: where the file first gives it, how it is written there, and
    // how many far rows hold it.
    struct Far { float value; std::string written; int line, count; };
    std::vector<Far> far;
    const std::vector<float> &v = text.channels[(size_t)o.column].samples;
    for (int row : o.rows) {
        const float value = v[(size_t)row];
        const int line = (size_t)row < text.lines.size() ? text.lines[(size_t)row] : 0;
        // Equal floats count as one value; only the first row's line and spelling are kept.
        auto it = std::find_if(far.begin(), far.end(), [&](const Far &f) { return f.value == value; });
        if (it != far.end()) {
            it->count++;
            continue;
        }
        // The value as the user's file writes it; when that comes back empty, the shortest decimal
        // of the stored float stands in.
        std::string written = ImportSourceField(source, line, o.column);
        far.push_back({value, written.empty() ? PlainNumber(value) : written, line, 1});
    }
    const std::string &column = text.columns[(size_t)o.column];
    // Three wordings: one value once, one value repeated, or a list. For values 900, 900 and 5 the
    // list form gives "col: 3 values: 900 2 times, the first on line L; 5 on line M".
    if (far.size() == 1 && far[0].count == 1)
        return WithLine(WithTexts(ImportMessage(TEXT_OUTLIER), {column, far[0].written}), far[0].line);
    if (far.size() == 1)
        return WithLine(WithLine(WithTexts(ImportMessage(TEXT_OUTLIER_REPEATED), {column, far[0].written}), far[0].count),
                        far[0].line);
    std::string list;
    for (const Far &f : far) {
        // French separates list items with a space before the semicolon.
        list += list.empty() ? "" : LangText("; ", " ; ");
        list += f.count == 1 ? WithLine(WithTexts(ImportMessage(TEXT_FAR_VALUE), {f.written}), f.line)
                             : WithLine(WithLine(WithTexts(ImportMessage(TEXT_FAR_VALUE_REPEATED), {f.written}), f.count), f.line);
    }
    // The count is o.rows.size(), every far row, not the number of distinct values.
    return WithTexts(WithLine(WithTexts(ImportMessage(TEXT_OUTLIER_MIXED), {column}), (int)o.rows.size()), {list});
}

/* The values of a column that keeping its far values would change, as the
** file writes them, with what they would read back (in the file's decimal
** sign). */
static std::string LostLine(const ImportText &text, const ImportOutlier &o, std::string_view source)
{
    // Each entry pairs a value as written with the float it would read back as once the far values
    // set the step.
    std::string list;
    for (size_t i = 0; i < o.lostRows.size(); i++) {
        const int row = o.lostRows[i];
        const int line = (size_t)row < text.lines.size() ? text.lines[(size_t)row] : 0;
        std::string written = ImportSourceField(source, line, o.column);
        if (written.empty())
            written = PlainNumber(text.channels[(size_t)o.column].samples[(size_t)row]);
        std::string back = PlainNumber(o.lostBack[i]);
        // The read-back value follows the file's decimal sign: written "12,5" with back "12.504"
        // shows "12,504".
        if (written.find(',') != std::string::npos)
            std::replace(back.begin(), back.end(), '.', ',');
        list += list.empty() ? "" : LangText("; ", " ; ");
        list += WithLine(WithTexts(ImportMessage(TEXT_LOST_VALUE), {written, back}), line);
    }
    // Rows beyond those listed are only counted.
    if (o.lostOtherLines > 0)
        list += WithLine(ImportMessage(TEXT_LOST_OTHERS), o.lostOtherLines);
    // A column whose far values change no other value adds nothing after its outlier line.
    return list.empty() ? "" : WithTexts(ImportMessage(TEXT_LOST), {list});
}

std::string ImportOutlierText(const ImportText &text, const std::vector<ImportOutlier> &outliers, std::string_view source)
{
    // No far values means no question; the caller checks this itself before asking.
    if (outliers.empty())
        return "";
    std::string list;
    for (const ImportOutlier &o : outliers)
        list += OutlierLine(text, o, source) + LostLine(text, o, source);
    // Several columns take TEXT_OUTLIERS, one column with several far rows TEXT_OUTLIERS_ONE, a
    // single far row TEXT_OUTLIER_ALONE.
    const int which = outliers.size() > 1 ? TEXT_OUTLIERS : outliers[0].rows.size() > 1 ? TEXT_OUTLIERS_ONE : TEXT_OUTLIER_ALONE;
    return WithTexts(ImportMessage(which), {list});
}

std::string ImportErrorText(int status, const ImportFault &fault, const std::string &path)
{
    const int line = fault.line;
    switch (status) {
    case IMPORT_ERR_SAME_NAME: {
        // Shows the name the clashing column would be stored under: cut to IMPORT_NAME_SIZE bytes
        // in CP1252, where each character is one byte, then turned back to UTF-8 for display.
        std::string stored = Cp1252ToUtf8(Utf8ToCp1252(fault.other).substr(0, IMPORT_NAME_SIZE));
        return WithTexts(ImportMessage(TEXT_SAME_NAME), {fault.column, fault.other, stored});
    }
    case IMPORT_ERR_RANGE: return WithTexts(ImportMessage(TEXT_RANGE), {fault.column});
    case IMPORT_ERR_READ: return WithPath(ImportMessage(TEXT_READ), path);
    case IMPORT_ERR_NO_CHANNEL: return WithLine(ImportMessage(TEXT_NO_CHANNEL), line > 0 ? line : 1);
    case IMPORT_ERR_CHANNELS: return WithLine(ImportMessage(TEXT_CHANNELS), line);
    case IMPORT_ERR_EMPTY_NAME: return WithLine(ImportMessage(TEXT_EMPTY_NAME), line);
    case IMPORT_ERR_LINE: return WithLine(ImportMessage(TEXT_LINE), line);
    case IMPORT_ERR_FEW_LINES: return ImportMessage(TEXT_FEW_LINES);
    case IMPORT_ERR_TOO_LARGE: return ImportMessage(TEXT_TOO_LARGE);
    case IMPORT_ERR_NAME: return ImportMessage(TEXT_NAME);
    // Every other status, including the write failures, gets the write text with the given path.
    default: return WithPath(ImportMessage(TEXT_WRITE), path);
    }
}

int FillImportTrackList()
{
    // The folder listing is read afresh on each call, so folders made outside the program show up
    // on the next open.
    ClearListCtrl(gImpPanel, IMPPANEL_LISTTRACKS);
    for (const std::string &track : ListDir(kTracksFolder, "*", LIST_DIRS))
        InsertListItem(gImpPanel, IMPPANEL_LISTTRACKS, -1, track, track);
    /* Nothing is chosen until the user picks a track: the list shows no
    ** current item. */
    SetCtrlIndex(gImpPanel, IMPPANEL_LISTTRACKS, -1);
    // The choice is emptied along with the list's current item, so it never names a track that the
    // list no longer shows as chosen.
    sImportTrack.clear();
    sImportSession.clear();
    SetCtrlVal(gImpPanel, IMPPANEL_TRACK, "");
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, "");
    ClearListCtrl(gImpPanel, IMPPANEL_LISTSESSIONS);
    return 0;
}

/* The list's current item ("" when it shows none). */
static std::string CurrentItem(int control)
{
    int index = -1;
    std::string value;
    if (GetCtrlIndex(gImpPanel, control, &index) == 0 && index >= 0)
        GetCtrlVal(gImpPanel, control, &value);
    return value;
}

/* The session list's current item as the chosen session. */
static void ChooseCurrentSession()
{
    sImportSession = CurrentItem(IMPPANEL_LISTSESSIONS);
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, sImportSession);
}

int FillImportSessionList()
{
    // The track list's current item becomes the choice; picking a track always drops the session,
    // since sessions belong to one track.
    sImportTrack = CurrentItem(IMPPANEL_LISTTRACKS);
    sImportSession.clear();
    SetCtrlVal(gImpPanel, IMPPANEL_TRACK, sImportTrack);
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, "");
    ClearListCtrl(gImpPanel, IMPPANEL_LISTSESSIONS);
    // With no current track the session list stays empty.
    if (sImportTrack.empty())
        return 0;
    for (const std::string &session : ListDir(kTracksFolder + sImportTrack, "*", LIST_DIRS))
        InsertListItem(gImpPanel, IMPPANEL_LISTSESSIONS, -1, session, session);
    // As with tracks, the user must click a session before Import has one.
    SetCtrlIndex(gImpPanel, IMPPANEL_LISTSESSIONS, -1);
    return 0;
}

// References to the file's own strings; they stay valid for the run but change whenever the lists
// are refilled.
const std::string &ImportChosenTrack() { return sImportTrack; }
const std::string &ImportChosenSession() { return sImportSession; }

void LanceImport(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    // Nothing is shown while the dialog's panel is not loaded.
    if (gImpPanel <= 0)
        return;
    // Each opening empties the choice, so an import never reuses the track and session of an
    // earlier one.
    InstallPopup(gImpPanel);
    FillImportTrackList();
}

int BrowseImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // Only a commit acts; other events of the button fall through.
    if (event != EVENT_COMMIT)
        return 0;
    std::string source;
    if (FileSelectPopup("c:\\", "*.dat", LangText("Select the file to import", "Choisissez le fichier à importer"), true, &source) != 1)
        return 0;
    SetCtrlVal(panel, IMPPANEL_STRING, source);
    // The names and the Import button are reset before the new file is read, so a refused file
    // never leaves the names of an earlier one importable.
    ClearListCtrl(panel, IMPPANEL_LISTBOX);
    SetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, 1);
    std::vector<uint8_t> text;
    // The source is first converted to kImportTempPath, and the names are read from that converted
    // text, not from the user's file; Import later reads the same temporary file.
    if (ConvertImportText(source) != 0 || !ReadWholeBinary(kImportTempPath, &text)) {
        MessagePopup(Message(0), WithPath(ImportMessage(TEXT_READ), source));
        return 0;
    }
    std::vector<std::string> names;
    ImportFault fault;
    // Only the header is checked here; the data lines are read when Import runs.
    int status = ReadImportNames(std::string_view((const char *)text.data(), text.size()), &names, &fault);
    if (status != IMPORT_OK) {
        MessagePopup(Message(0), ImportErrorText(status, fault, source));
        return 0;
    }
    for (size_t k = 0; k < names.size(); k++)
        InsertListItem(panel, IMPPANEL_LISTBOX, -1, names[k], (int)k + 1);
    // Import is enabled only after the channel names have been read.
    SetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, 0);
    return 0;
}

int ListSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        FillImportSessionList();
    return 0;
}

int ClickSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        ChooseCurrentSession();
    return 0;
}

/* Asks for a new folder name and makes the folder in parent. True with
** *name set when it exists afterwards; messages for refused names and
** failures. */
static bool PromptNewFolder(const char *title, const char *prompt, const std::string &parent,
                            std::string *name)
{
    std::string answer;
    // Cancel, or any return other than 1, makes nothing.
    if (PromptPopup(title, prompt, NEW_FOLDER_NAME_MAX, &answer) != 1)
        return false;
    // A blank answer is dropped silently, like a cancel.
    answer = TrimBlanks(answer);
    if (answer.empty())
        return false;
    // Names with "\", "/" or equal to ".." are refused, so the folder stays directly under parent.
    if (!IsPlainFileName(answer)) {
        MessagePopup(Message(0), ImportMessage(TEXT_NAME));
        return false;
    }
    // Parent must end with a backslash, since the name is appended directly.
    std::string folder = parent + answer;
    if (!MakeDirs(folder)) {
        MessagePopup(Message(0), WithPath(ImportMessage(TEXT_FOLDER), folder));
        return false;
    }
    *name = answer;
    return true;
}

/* Makes the item of that value the list's current one. */
static void SelectListValue(int panel, int control, const std::string &value)
{
    int index = -1;
    // A value that is not in the list leaves the current item unchanged.
    if (GetIndexFromValue(panel, control, &index, value) >= 0 && index >= 0)
        SetCtrlIndex(panel, control, index);
}

int NewTrackImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string track;
    if (!PromptNewFolder(LangText("New track", "Nouveau circuit"), LangText("Enter the name of the new track", "Nom du nouveau circuit"), kTracksFolder, &track))
        return 0;
    // Refilling empties the choice and the lists, so the new track must be selected after this
    // call, and the sessions listed after that.
    FillImportTrackList();
    SelectListValue(panel, IMPPANEL_LISTTRACKS, track);
    // Reads the newly selected track back as the choice and lists its sessions, none at first.
    FillImportSessionList();
    return 0;
}

int NewSessionImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    /* A session folder belongs to a track. */
    if (sImportTrack.empty()) {
        // A new session needs a track folder to be made in.
        MessagePopup(Message(0), ImportMessage(TEXT_NO_TRACK));
        return 0;
    }
    std::string session;
    // The parent gets a trailing backslash, since PromptNewFolder appends the name directly.
    if (!PromptNewFolder(LangText("New session", "Nouvelle session"), LangText("Enter the name of the new session", "Nom de la nouvelle session"),
                         kTracksFolder + sImportTrack + "\\", &session))
        return 0;
    // sImportTrack is read again from the track list, which still shows the same track.
    FillImportSessionList();
    SelectListValue(panel, IMPPANEL_LISTSESSIONS, session);
    // Makes the new folder the chosen session, as a click in the list would.
    ChooseCurrentSession();
    return 0;
}

/* The progress popup over the dialog while the file is read or written. */
static void ShowProgress(bool shown)
{
    // With no progress panel loaded the import simply runs without one.
    if (gImpProgPanel <= 0)
        return;
    if (!shown) {
        // Relies on the progress popup being the one RemovePopup(0) takes down, so no other popup
        // may be installed between the two calls.
        RemovePopup(0);
        return;
    }
    InstallPopup(gImpProgPanel);
    // Draws the popup before the blocking read or write starts, which would otherwise keep it from
    // appearing.
    ProcessDrawEvents();
}

int Import(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    // Both a track and a session must have been clicked; the labels alone do not count.
    if (sImportTrack.empty() || sImportSession.empty()) {
        MessagePopup(Message(0), Message(1));
        return 0;
    }
    ImportRequest request;
    request.track = sImportTrack;
    request.session = sImportSession;
    GetCtrlVal(panel, IMPPANEL_PILOTNAME, &request.pilot);
    GetCtrlVal(panel, IMPPANEL_COMMENTS, &request.comment);
    GetCtrlVal(panel, IMPPANEL_INVERSE, &request.reverse);
    // Only the pilot name is trimmed; the comment is passed as typed.
    request.pilot = TrimBlanks(request.pilot);
    // The time is taken once and used for both the write and the error message, so both name the
    // same file.
    std::time_t now = std::time(nullptr);
    localtime_r(&now, &request.when);
    ImportText text;
    ImportFault fault;
    std::string path;
    ShowProgress(true);
    // Reads the converted text that BrowseImport left at kImportTempPath.
    int status = ReadImportFile(kImportTempPath, request, &text, &fault);
    ShowProgress(false);
    if (status == IMPORT_OK) {
        // Outliers are looked for only after a successful read, and before anything is written.
        std::vector<ImportOutlier> outliers = FindImportOutliers(text);
        std::vector<uint8_t> source;   /* the values named as the user's file writes them */
        std::string sourcePath;
        GetCtrlVal(panel, IMPPANEL_STRING, &sourcePath);
        // The user's own file is read only when there are values to quote; if that read fails, the
        // empty source leaves the values shown as PlainNumber gives them.
        if (!outliers.empty())
            ReadWholeBinary(sourcePath, &source);
        // Declining the question returns before the write, so no session file is made.
        if (!outliers.empty() &&
            ConfirmPopup(LangText("Import", "Importation"),
                         ImportOutlierText(text, outliers, std::string_view((const char *)source.data(), source.size())),
                         true) != 1)   /* Yes writes values that read back otherwise: No by default */
            return 0;   /* nothing written */
        ShowProgress(true);
        // path is set only here, and the success message uses it.
        status = WriteImportFile(&text, request, &path);
        ShowProgress(false);
    }
    /* Both messages show where the file really is (or would be). */
    if (status == IMPORT_OK)
        MessagePopup(Message(16), WithPath(Message(18), HostPath(path)));
    else
        MessagePopup(Message(0), ImportErrorText(status, fault, HostPath(status == IMPORT_ERR_READ ? kImportTempPath
            : ImportFilePath(request.track, request.session, request.pilot, request.when))));
    // Callbacks always return 0, whatever the outcome.
    return 0;
}

void RegisterImportCallbacks()
{
    // The names must match the callback names in the panel resource, or the controls stay unbound.
    RegisterCallback("LanceImport", LanceImport);
    RegisterCallback("BrowseImport", BrowseImport);
    RegisterCallback("ListSession", ListSession);
    RegisterCallback("ClickSession", ClickSession);
    RegisterCallback("NewTrackImport", NewTrackImport);
    RegisterCallback("NewSessionImport", NewSessionImport);
    RegisterCallback("Import", Import);
}
