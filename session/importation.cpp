/*
** The import dialog (see importation.h). Sets gTrackName and gSessionName
** (owned by the data manager) while the dialog is used; owns no state of
** its own. The file work is textimport's; this module talks to the user.
*/
#include "session/importation.h"

#include <cstdio>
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

// Root of the track folders: each subfolder is a track and each of its subfolders a session. Paths
// are joined by plain concatenation, so the trailing backslash is needed.
static const char kTracksFolder[] = "C:\\ZUV DATA\\TRACKS\\";
// Length limit passed to PromptPopup for a new track or session name.
enum { NEW_FOLDER_NAME_MAX = 50 };

// Falls back to the English table while gMessages is unset; index must lie within whichever table
// is used.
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
};
// The order must match the rows of kImportTexts, since ImportText indexes that table with these
// values.
enum { TEXT_READ, TEXT_NO_CHANNEL, TEXT_CHANNELS, TEXT_EMPTY_NAME, TEXT_LINE, TEXT_FEW_LINES,
       TEXT_TOO_LARGE, TEXT_NAME, TEXT_WRITE, TEXT_FOLDER };

// The second column only when gLanguage is 1; every other value gives the first.
static std::string ImportText(int which)
{
    return kImportTexts[which][gLanguage == 1 ? 1 : 0];
}

/* A text with its "%s" replaced by a path. */
static std::string WithPath(const std::string &text, const std::string &path)
{
    // Only the first "%s" is replaced; a text without one comes back unchanged.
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

std::string ImportErrorText(int status, int line, const std::string &path)
{
    switch (status) {
    case IMPORT_ERR_READ: return WithPath(ImportText(TEXT_READ), path);
    case IMPORT_ERR_NO_CHANNEL: return WithLine(ImportText(TEXT_NO_CHANNEL), line > 0 ? line : 1);
    case IMPORT_ERR_CHANNELS: return WithLine(ImportText(TEXT_CHANNELS), line);
    case IMPORT_ERR_EMPTY_NAME: return WithLine(ImportText(TEXT_EMPTY_NAME), line);
    case IMPORT_ERR_LINE: return WithLine(ImportText(TEXT_LINE), line);
    case IMPORT_ERR_FEW_LINES: return ImportText(TEXT_FEW_LINES);
    case IMPORT_ERR_TOO_LARGE: return ImportText(TEXT_TOO_LARGE);
    case IMPORT_ERR_NAME: return ImportText(TEXT_NAME);
    // Every status not listed above, a write failure included, gets the write text with the path.
    default: return WithPath(ImportText(TEXT_WRITE), path);
    }
}

// Copies into a global name buffer, cut to PATH_SIZE - 1 characters and always terminated.
static void SetName(char *buffer, const std::string &name)
{
    std::snprintf(buffer, PATH_SIZE, "%s", name.c_str());
}

// The chosen names are reset before the lists refill, so a choice from a previous use of the
// dialog is not kept.
int FillImportTrackList()
{
    ClearListCtrl(gImpPanel, IMPPANEL_LISTTRACKS);
    for (const std::string &track : ListDir(kTracksFolder, "*", LIST_DIRS))
        InsertListItem(gImpPanel, IMPPANEL_LISTTRACKS, -1, track, track);
    SetName(gTrackName, "");
    SetName(gSessionName, "");
    SetCtrlVal(gImpPanel, IMPPANEL_TRACK, "");
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, "");
    ClearListCtrl(gImpPanel, IMPPANEL_LISTSESSIONS);
    /* A list always shows a current item, and clicking it again changes
    ** nothing: the item shown current is the one chosen. */
    int count = 0;
    GetNumListItems(gImpPanel, IMPPANEL_LISTTRACKS, &count);
    // With at least one track the current one becomes the chosen track and its sessions are
    // listed; with none, both names stay empty.
    if (count > 0)
        FillImportSessionList();
    return 0;
}

/* The session list's current item as the chosen session. */
static void ChooseCurrentSession()
{
    // The value of the current item is the folder name itself, as both lists insert each name as
    // its own value.
    std::string session;
    GetCtrlVal(gImpPanel, IMPPANEL_LISTSESSIONS, &session);
    SetName(gSessionName, session);
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, session);
}

int FillImportSessionList()
{
    std::string track;
    // The current track is stored first and the session cleared, so the session stays unchosen
    // until the list below picks one.
    GetCtrlVal(gImpPanel, IMPPANEL_LISTTRACKS, &track);
    SetName(gTrackName, track);
    SetName(gSessionName, "");
    SetCtrlVal(gImpPanel, IMPPANEL_TRACK, track);
    SetCtrlVal(gImpPanel, IMPPANEL_SESSION, "");
    ClearListCtrl(gImpPanel, IMPPANEL_LISTSESSIONS);
    // An empty value means no track is current; listing would otherwise read the root's own
    // subfolders as sessions.
    if (track.empty())
        return 0;
    for (const std::string &session : ListDir(kTracksFolder + track, "*", LIST_DIRS))
        InsertListItem(gImpPanel, IMPPANEL_LISTSESSIONS, -1, session, session);
    int count = 0;
    GetNumListItems(gImpPanel, IMPPANEL_LISTSESSIONS, &count);
    // Same rule as the track list: the current session is chosen at once when there is one.
    if (count > 0)
        ChooseCurrentSession();
    return 0;
}

void LanceImport(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    // Without a loaded panel the menu item does nothing.
    if (gImpPanel <= 0)
        return;
    InstallPopup(gImpPanel);
    // Refilled at each opening, so folders made since appear and the earlier choice is dropped.
    FillImportTrackList();
}

int BrowseImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // Only a commit acts; every other event returns 0 untouched.
    if (event != EVENT_COMMIT)
        return 0;
    std::string source;
    if (FileSelectPopup("c:\\", "*.dat", LangText("Select the file to import", "Choisissez le fichier à importer"), true, &source) != 1)
        return 0;
    // The import button stays dimmed from here until the names are read, so a failed read leaves
    // nothing to import.
    SetCtrlVal(panel, IMPPANEL_STRING, source);
    ClearListCtrl(panel, IMPPANEL_LISTBOX);
    SetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, 1);
    std::vector<uint8_t> text;
    // The source is converted into kImportTempPath; that converted file is what the names are read
    // from and what Import later imports.
    if (ConvertImportText(source) != 0 || !ReadWholeBinary(kImportTempPath, &text)) {
        MessagePopup(Message(0), WithPath(ImportText(TEXT_READ), source));
        return 0;
    }
    std::vector<std::string> names;
    int line = 0;
    // The view wraps the vector's bytes, which outlive the call; on failure line holds the line at
    // fault for the message.
    int status = ReadImportNames(std::string_view((const char *)text.data(), text.size()), &names, &line);
    if (status != IMPORT_OK) {
        MessagePopup(Message(0), ImportErrorText(status, line, source));
        return 0;
    }
    for (size_t k = 0; k < names.size(); k++)
        InsertListItem(panel, IMPPANEL_LISTBOX, -1, Cp1252ToUtf8(names[k]), (int)k + 1);
    SetCtrlAttribute(panel, IMPPANEL_IMPORTBUTTON, ATTR_DIMMED, 0);
    return 0;
}

int ListSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // A commit on the track list takes its new current track and refills the sessions.
    if (event == EVENT_COMMIT)
        FillImportSessionList();
    return 0;
}

int ClickSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // A commit on the session list takes its current item as the chosen session.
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
    if (PromptPopup(title, prompt, NEW_FOLDER_NAME_MAX, &answer) != 1)
        return false;
    // Blanks are trimmed first, so an answer of blanks only is dropped silently, as a cancel is.
    answer = TrimBlanks(answer);
    if (answer.empty())
        return false;
    // Names refused by IsPlainFileName get the name text before any path is built from them.
    if (!IsPlainFileName(answer)) {
        MessagePopup(Message(0), ImportText(TEXT_NAME));
        return false;
    }
    std::string folder = parent + answer;
    if (!MakeDirs(folder)) {
        MessagePopup(Message(0), WithPath(ImportText(TEXT_FOLDER), folder));
        return false;
    }
    *name = answer;
    return true;
}

/* Makes the item of that value the list's current one. */
static void SelectListValue(int panel, int control, const std::string &value)
{
    int index = -1;
    // A value not found in the list changes nothing; the current index stays.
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
    // Filling tracks chooses whichever item was current, so the new track is then made current and
    // the sessions are listed again for it.
    FillImportTrackList();
    SelectListValue(panel, IMPPANEL_LISTTRACKS, track);
    FillImportSessionList();
    return 0;
}

int NewSessionImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    /* A session folder belongs to a track. */
    if (gTrackName[0] == 0) {
        MessagePopup(Message(0), Message(1));
        return 0;
    }
    std::string session;
    // The parent gets its separator here because PromptNewFolder joins parent and name directly.
    if (!PromptNewFolder(LangText("New session", "Nouvelle session"), LangText("Enter the name of the new session", "Nom de la nouvelle session"),
                         kTracksFolder + std::string(gTrackName) + "\\", &session))
        return 0;
    // The refill chooses the item current before the new one is selected, so the session is chosen
    // again after the selection.
    FillImportSessionList();
    SelectListValue(panel, IMPPANEL_LISTSESSIONS, session);
    ChooseCurrentSession();
    return 0;
}

int Import(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    // Both a track and a session must be chosen; this is the same refusal the session prompt gives
    // without a track.
    if (gTrackName[0] == 0 || gSessionName[0] == 0) {
        MessagePopup(Message(0), Message(1));
        return 0;
    }
    ImportRequest request;
    request.track = gTrackName;
    request.session = gSessionName;
    GetCtrlVal(panel, IMPPANEL_PILOTNAME, &request.pilot);
    GetCtrlVal(panel, IMPPANEL_COMMENTS, &request.comment);
    GetCtrlVal(panel, IMPPANEL_INVERSE, &request.reverse);
    // Only the pilot name is trimmed; the comment is kept as typed.
    request.pilot = TrimBlanks(request.pilot);
    std::time_t now = std::time(nullptr);
    // Local time of the commit stamps the request; the same value rebuilds the target path for an
    // error text below.
    localtime_r(&now, &request.when);
    // The progress popup is drawn before the import blocks this thread, so it shows while the work
    // runs.
    if (gImpProgPanel > 0) {
        InstallPopup(gImpProgPanel);
        ProcessDrawEvents();
    }
    std::string path;
    int line = 0;
    // The converted temporary file is imported, so the source must have been read by Browse first.
    int status = ImportTextFile(kImportTempPath, request, &path, &line);
    // The progress popup is removed whatever the status, before any message is shown.
    if (gImpProgPanel > 0)
        RemovePopup(0);
    if (status == IMPORT_OK)
        MessagePopup(Message(16), WithPath(Message(18), HostPath(path)));   /* where it really is */
    else
        MessagePopup(Message(0), ImportErrorText(status, line, status == IMPORT_ERR_READ ? kImportTempPath
            : ImportFilePath(request.track, request.session, request.pilot, request.when)));
    return 0;
}

// The names must match the callback names in the panel resource.
void RegisterImportCallbacks()
{
    RegisterCallback("LanceImport", LanceImport);
    RegisterCallback("BrowseImport", BrowseImport);
    RegisterCallback("ListSession", ListSession);
    RegisterCallback("ClickSession", ClickSession);
    RegisterCallback("NewTrackImport", NewTrackImport);
    RegisterCallback("NewSessionImport", NewSessionImport);
    RegisterCallback("Import", Import);
}
