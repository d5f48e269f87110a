/*
** The data manager (see datamanager.h): the tree of the data root, the
** per-file summaries shown in it, the choice of the files to open, the lap
** rename and the "dl.ini" preselection. What is read from and written into
** the files is session/selectiondestests.
**
** Owns the selection state (gSelectedFileCount, gSelectedFileItems,
** gClickedFileItem); sets gTrackName, gSessionName and gForcedLapIndex for
** the open sequence (shell/InitialisationDesTables). User-interface thread
** only.
**
** Owns sLapNames (the name each listed lap shows as its file holds it).
**
** Tree items are kept by their handles, which the platform never reuses:
** an item of an earlier listing no longer exists, so a choice that outlived
** its item is refused rather than opening whatever took its place.
*/
#include "shell/datamanager.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/xmldoc.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "views/gestiontours.h"
#include "uir/testmanager.h"

int gSelectedFileCount = -1;
int gSelectedFileItems[2] = {0, 0};
int gClickedFileItem = 0;

static const char kTracksFolder[] = "C:\\ZUV DATA\\TRACKS";
static const char kDataRoot[] = "C:\\ZUV DATA\\";


/* Pictures of the tree, relative to the working folder. */
static const char kFolderClosedImage[] = "icones/folder_closed_16_h.png";
static const char kFolderOpenImage[] = "icones/folder_open_16_h.png";
static const char kDataFileImage[] = "icones/reports.png";
static const char kLapImage[] = "icones/lap.png";

enum {
    MAX_FOLDERS = 150,          /* sub-folders taken from each folder */
    MAX_SCAN_DEPTH = 8,         /* folders deeper than this are not scanned (link loops) */
    MAX_LAP_NAME = 64,
    LEVEL_ROOT = 0, LEVEL_TRACK = 1, LEVEL_SESSION = 2, LEVEL_FILE = 3, LEVEL_LAP = 4,
};
/* Tree columns: 0 label, 1 Length, 2 Laps, 3 Date, 4 Comments. */
enum { COL_LENGTH = 1, COL_LAPS = 2, COL_DATE = 3, COL_COMMENTS = 4 };

/* Panel that got the tree menu and the column titles (once per panel). */
static int sDecoratedPanel = 0;

/* What the tree showed when it was last listed again: the label paths of
** its expanded items (parents first) and of its active item. */
static std::vector<std::vector<std::string>> sExpandedPaths;
static std::vector<std::string> sActivePath;

/* Lap item -> the name its file holds for it: set when the lap is listed
** and when a rename is written, so that a refused rename shows it again. */
static std::map<int, std::string> sLapNames;

/* The tree was listed before in this run: it opens as it was left, no
** longer on the file last chosen. */
static bool sListedBefore = false;

void ResetDataManager()
{
    gSelectedFileCount = -1;
    gSelectedFileItems[0] = gSelectedFileItems[1] = 0;
    gClickedFileItem = 0;
    sDecoratedPanel = 0;
    sExpandedPaths.clear();
    sActivePath.clear();
    sLapNames.clear();
    sListedBefore = false;
}

static void ErrorMessage(const std::string &text)
{
    MessagePopup(MessageText(0), text);
}

/* ---- small readers of the tree ------------------------------------------ */

static int ItemLevel(int item)
{
    int level = -1;
    if (item <= 0 || GetTreeItemLevel(gTestTreePanel, TEST_TREE_TREE, item, &level) < 0)
        return -1;
    return level;
}

static int ItemParent(int item)
{
    int parent = 0;
    if (item <= 0 || GetTreeItemParent(gTestTreePanel, TEST_TREE_TREE, item, &parent) < 0)
        return 0;
    return parent;
}

static std::string ItemValue(int item)
{
    std::string value;
    GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_TREE_ITEM_VALUE, &value);
    return value;
}

static std::string ItemLabel(int item)
{
    std::string label;
    GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_LABEL_TEXT, &label);
    return label;
}

static std::string ItemCell(int item, int column)
{
    std::string text;
    GetTreeCellText(gTestTreePanel, TEST_TREE_TREE, item, column, &text);
    return text;
}

/* Path of a data-file item of the current tree; false for anything else
** (an item of an earlier listing, a folder, a lap). */
static bool FileItemPath(int item, std::string *path)
{
    if (ItemLevel(item) != LEVEL_FILE)
        return false;
    std::string value = ItemValue(item);
    if (value.empty())
        return false;
    *path = value;
    return true;
}

/* Position of an item among its parent's children, from 0; -1 when none. */
static int ChildPosition(int item)
{
    std::vector<int> children;
    if (GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, ItemParent(item), &children) < 0)
        return -1;
    for (size_t k = 0; k < children.size(); k++)
        if (children[k] == item)
            return (int)k;
    return -1;
}

static void SetItemImages(int item, const char *closed, const char *open)
{
    SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_COLLAPSED_IMAGE, closed);
    SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_EXPANDED_IMAGE, open);
}

/* ---- summaries ------------------------------------------------------------ */

/* The tree's session length from the 10 Hz total: its two largest units. */
static std::string SummaryLengthText(int total)
{
    int s = total > 0 ? total / 10 : 0;
    if (s < 60)
        return CFormat(LangText("%02ds", "%02d s"), s);
    if (s < 3600)
        return CFormat(LangText("%02dmin %02ds", "%02d min %02d s"), s / 60, s % 60);
    return HoursMinutesText(s);
}

int ReadDataFileSummary(const std::string &path, int item)
{
    DataFileSummary s;
    const int r = ReadSummaryRecord(path, &s);
    if (r < 0) {
        /* Listed as unreadable: no length, no laps, and the message that
        ** opening it would give. */
        SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, item, COL_COMMENTS, LoadErrorText(r));
        return -1;
    }
    for (int i = 0; i < (int)s.names.size(); i++) {
        int lap = InsertTreeItem(gTestTreePanel, TEST_TREE_TREE, item, s.names[i], s.times[i]);
        if (lap <= 0)
            break;
        sLapNames[lap] = s.names[i];
        SetItemImages(lap, kLapImage, kLapImage);
        SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, lap, COL_LENGTH, s.times[i]);
    }
    /* The count of laps listed; a table without any entry reads 0. */
    SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, item, COL_LAPS,
                    s.entries == 0 ? std::string("0") : CFormat("%02d", s.entries - 1));
    SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, item, COL_COMMENTS, s.comment);
    return s.total;
}

/* ---- listing ---------------------------------------------------------------- */

int ListSessionFiles(const std::string &folder, int item)
{
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    std::vector<int> children;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, item, &children);
    for (int child : children)
        DeleteTreeItem(gTestTreePanel, TEST_TREE_TREE, child);
    int first = 0;
    for (const std::string &name : ListDir(folder, "*", LIST_FILES)) {
        if (!IsDataFileName(name))
            continue;
        std::string path = MakePathname(folder, name);
        int file = InsertTreeItem(gTestTreePanel, TEST_TREE_TREE, item, DataFileLabel(name), path);
        if (file <= 0)
            break;
        if (!first)
            first = file;
        SetItemImages(file, kDataFileImage, kDataFileImage);
        std::tm date{};
        if (GetFileDate(path, &date))
            SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, file, COL_DATE,
                            CFormat("%02d/%02d/%02d %02d:%02d", date.tm_mday, date.tm_mon + 1,
                                    date.tm_year + 1900, date.tm_hour, date.tm_min));
        int total = ReadDataFileSummary(path, file);
        if (total >= 0)
            SetTreeCellText(gTestTreePanel, TEST_TREE_TREE, file, COL_LENGTH, SummaryLengthText(total));
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, file, ATTR_TREE_EXPANDED, 0);
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, file, ATTR_TREE_ITEM_EDITABLE, 0);
    }
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    return first;
}

/* Adds the sub-folders of `folder` under `parent` (level of the children:
** `level`), each scanned in its turn. */
static void ScanFolders(const std::string &folder, int parent, int level)
{
    std::vector<std::string> dirs = ListDir(folder, "*", LIST_DIRS);
    if (dirs.size() > MAX_FOLDERS)
        dirs.resize(MAX_FOLDERS);
    for (const std::string &name : dirs) {
        int item = InsertTreeItem(gTestTreePanel, TEST_TREE_TREE, parent, name, name);
        if (item <= 0)
            return;
        SetItemImages(item, kFolderClosedImage, kFolderOpenImage);
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_TREE_ITEM_EDITABLE, 0);
        if (level == LEVEL_SESSION) {
            int placeholder = InsertTreeItem(gTestTreePanel, TEST_TREE_TREE, item, "test", "no value");
            if (placeholder > 0)
                SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, placeholder, ATTR_TREE_ITEM_EDITABLE, 0);
        }
        if (level < MAX_SCAN_DEPTH)
            ScanFolders(MakePathname(folder, name), item, level + 1);
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_TREE_EXPANDED, 0);
    }
}

/* Lists the files of a session, expands the tree down to it and makes one
** of its files active: the one at filePath, else the first. */
static void ShowSession(int root, const std::string &trackName, const std::string &sessionName, const std::string &filePath)
{
    std::vector<int> tracks;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, root, &tracks);
    for (int track : tracks) {
        if (!EqualNoCase(ItemLabel(track), trackName))
            continue;
        std::vector<int> sessions;
        GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, track, &sessions);
        for (int session : sessions) {
            if (!EqualNoCase(ItemLabel(session), sessionName))
                continue;
            std::string folder = std::string(kDataRoot) + "TRACKS\\" + ItemLabel(track) + "\\" + ItemLabel(session) + "\\";
            int shown = ListSessionFiles(folder, session);
            if (shown <= 0)
                continue;
            std::vector<int> files;
            GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, session, &files);
            for (int file : files) {
                std::string path;
                if (!filePath.empty() && FileItemPath(file, &path) && HostPath(path) == HostPath(filePath))
                    shown = file;
            }
            SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, root, ATTR_TREE_EXPANDED, 1);
            SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, track, ATTR_TREE_EXPANDED, 1);
            SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, session, ATTR_TREE_EXPANDED, 1);
            SetActiveTreeItem(gTestTreePanel, TEST_TREE_TREE, shown);
        }
    }
}

/* The file last chosen for pilot A: the one open, else the one the options
** file kept from the last run. False when none is known or it lies outside
** the data root's track and session folders. */
static bool LastChosenFile(std::string *path, std::string *track, std::string *session)
{
    std::string last = gPilotFilePath[0];
    if (last.empty()) {
        XmlDocument doc;
        if (!XmlLoadFile(&doc, kOptionsFilePath) || !XmlRoot(doc))
            return false;
        XmlGetAttrString(XmlFirstChild(XmlFirstChild(XmlRoot(doc), "FILES"), "LAST"), "pathA", &last);
    }
    if (last.empty() || !FileExists(last))
        return false;
    /* ".../TRACKS/<track>/<session>/<file>" */
    std::string names[3], rest = HostPath(last);
    for (int k = 2; k >= 0; k--) {
        const size_t slash = rest.rfind('/');
        if (slash == std::string::npos || slash == 0)
            return false;
        names[k] = rest.substr(slash + 1);
        rest.resize(slash);
    }
    if (rest != HostPath(kTracksFolder))
        return false;
    *path = last;
    *track = names[0];
    *session = names[1];
    return true;
}

/* ---- the tree kept between openings ----------------------------------------------- */

static std::vector<std::string> LabelPath(int item)
{
    std::vector<std::string> path;
    for (; item > 0; item = ItemParent(item))
        path.insert(path.begin(), ItemLabel(item));
    return path;
}

static void RememberExpanded(int item)
{
    std::vector<int> children;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, item, &children);
    for (int child : children) {
        int expanded = 0;
        GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, child, ATTR_TREE_EXPANDED, &expanded);
        if (!expanded)
            continue;
        sExpandedPaths.push_back(LabelPath(child));
        RememberExpanded(child);
    }
}

/* Notes what the tree shows before it is listed again (nothing the first time). */
static void RememberTree()
{
    int count = 0;
    if (GetNumTreeItems(gTestTreePanel, TEST_TREE_TREE, &count) < 0 || count == 0)
        return;
    sExpandedPaths.clear();
    RememberExpanded(0);
    int active = 0;
    GetActiveTreeItem(gTestTreePanel, TEST_TREE_TREE, &active);
    sActivePath = active > 0 ? LabelPath(active) : std::vector<std::string>();
}

/* The item at a label path of the new tree; 0 when it is gone. */
static int FindLabelPath(const std::vector<std::string> &path)
{
    int item = 0;
    for (const std::string &label : path) {
        std::vector<int> children;
        GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, item, &children);
        int found = 0;
        for (int child : children)
            if (ItemLabel(child) == label) {
                found = child;
                break;
            }
        if (!found)
            return 0;
        item = found;
    }
    return item;
}

/* Opens again what was open (a session's files listed as its expansion
** lists them) and makes the item that was active active again. */
static void RestoreTree()
{
    for (const std::vector<std::string> &path : sExpandedPaths) {
        const int item = FindLabelPath(path);
        if (item <= 0)
            continue;
        if (ItemLevel(item) == LEVEL_SESSION) {
            std::string folder;
            GetTreeItemPath(gTestTreePanel, TEST_TREE_TREE, item, &folder);
            ListSessionFiles(std::string(kDataRoot) + folder, item);
        }
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_TREE_EXPANDED, 1);
    }
    const int active = sActivePath.empty() ? 0 : FindLabelPath(sActivePath);
    if (active > 0)
        SetActiveTreeItem(gTestTreePanel, TEST_TREE_TREE, active);
}

/* The Track and Session fields of pilots A and B: those of the chosen files. */
static void FillPilotFields()
{
    const int fields[2][2] = {{TEST_TREE_TRACK_PILOT_A, TEST_TREE_SESSION_PILOT_A},
                              {TEST_TREE_TRACK_PILOT_B, TEST_TREE_SESSION_PILOT_B}};
    for (int i = 0; i < 2; i++) {
        const int file = i < gSelectedFileCount ? gSelectedFileItems[i] : 0;
        const int session = ItemLevel(file) == LEVEL_FILE ? ItemParent(file) : 0;
        const int track = session > 0 ? ItemParent(session) : 0;
        SetCtrlVal(gTestTreePanel, fields[i][0], track > 0 ? ItemLabel(track) : std::string());
        SetCtrlVal(gTestTreePanel, fields[i][1], session > 0 ? ItemLabel(session) : std::string());
    }
}

/* The tree's column titles and its menu, given once to each panel. */
static void DecorateTree()
{
    if (sDecoratedPanel == gTestTreePanel)
        return;
    SetTreeColumnLabels(gTestTreePanel, TEST_TREE_TREE, {"Sessions", LangText("Length", "Durée"), LangText("Laps", "Tours"), "Date",
                         LangText("Comments", "Commentaires")},
                        {330, 110, 50, 130, 280});
    HideBuiltInCtrlMenuItem(gTestTreePanel, TEST_TREE_TREE, 0);
    NewCtrlMenuItem(gTestTreePanel, TEST_TREE_TREE, MessageText(20), TreeMenuOpenFile, nullptr);
    NewCtrlMenuItem(gTestTreePanel, TEST_TREE_TREE, MessageText(21), TreeMenuSelectCompare, nullptr);
    NewCtrlMenuItem(gTestTreePanel, TEST_TREE_TREE, MessageText(22), TreeMenuSelectPilotA, nullptr);
    NewCtrlMenuItem(gTestTreePanel, TEST_TREE_TREE, MessageText(23), TreeMenuSelectPilotB, nullptr);
    sDecoratedPanel = gTestTreePanel;
}

int BuildDataTree()
{
    gSelectedFileCount = -1;
    gSelectedFileItems[0] = gSelectedFileItems[1] = 0;
    gClickedFileItem = 0;
    gForcedLapIndex = -1;
    if (gTestTreePanel <= 0)
        return 0;
    DecorateTree();
    DeleteTableRows(gTestTreePanel, TEST_TREE_TABLE, 1, -1);   /* its rows named the old items */
    FillPilotFields();
    RememberTree();
    ClearTreeItems(gTestTreePanel, TEST_TREE_TREE);
    sLapNames.clear();
    SplitPathResult parts = SplitPath(kTracksFolder);
    int root = InsertTreeItem(gTestTreePanel, TEST_TREE_TREE, 0, parts.file, "");
    if (root <= 0)
        return 0;
    SetItemImages(root, kFolderClosedImage, kFolderOpenImage);
    SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, root, ATTR_TREE_ITEM_EDITABLE, 0);
    ScanFolders(kTracksFolder, root, LEVEL_TRACK);
    SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, root, ATTR_TREE_EXPANDED, 1);   /* the tracks show */
    std::string track, session, file;
    ReadDownloadIni(&track, &session);
    if (!track.empty())
        ShowSession(root, track, session, "");
    /* At the first listing of a run the tree opens on the file last chosen
    ** (the one open, or the one of the last run); afterwards as it was left. */
    if (!sListedBefore && LastChosenFile(&file, &track, &session))
        ShowSession(root, track, session, file);
    sListedBefore = true;
    RestoreTree();   /* what the user left open and active, over the preselection */
    return 0;
}

/* ---- opening ------------------------------------------------------------------ */

int LoadSelectedSessions()
{
    const int forced = gForcedLapIndex;
    gForcedLapIndex = -1;   /* a lap asked for applies to this open only */
    if (gSelectedFileCount < 1) {
        ErrorMessage(MessageText(13));
        return -1;
    }
    const int count = gSelectedFileCount > 2 ? 2 : gSelectedFileCount;
    std::string paths[2];
    for (int i = 0; i < count; i++) {
        if (!FileItemPath(gSelectedFileItems[i], &paths[i])) {
            ErrorMessage(MessageText(13));   /* an item of an earlier listing, or not a file */
            return -1;
        }
        if (paths[i].size() >= PATH_SIZE) {
            char text[160];
            snprintf(text, sizeof text, MessageText(14), (int)paths[i].size());
            ErrorMessage(text);
            return -1;
        }
    }
    gNbPilots = count;
    for (int i = 0; i < 2; i++)
        snprintf(gPilotFilePath[i], PATH_SIZE, "%s", i < count ? paths[i].c_str() : "");
    int session = ItemParent(gSelectedFileItems[0]);
    int track = ItemParent(session);
    snprintf(gSessionName, sizeof gSessionName, "%s", ItemValue(session).c_str());
    snprintf(gTrackName, sizeof gTrackName, "%s", ItemValue(track).c_str());
    WriteOptionsFile();
    gForcedLapIndex = forced;
    int visible = 0;
    if (gTestTreePanel > 0 && GetPanelAttribute(gTestTreePanel, ATTR_VISIBLE, &visible) == 0 && visible)
        RemovePopup(0);
    LoadPilotsAndDisplay();
    return 0;
}

void FillSelectionTable()
{
    if (gTestTreePanel <= 0)
        return;
    FillPilotFields();
    DeleteTableRows(gTestTreePanel, TEST_TREE_TABLE, 1, -1);
    for (int i = 0; i < gSelectedFileCount && i < 2; i++) {
        int file = gSelectedFileItems[i];
        int session = ItemParent(file);
        int track = ItemParent(session);
        if (ItemLevel(file) != LEVEL_FILE || session <= 0 || track <= 0)
            break;
        int row = 0;
        GetNumTableRows(gTestTreePanel, TEST_TREE_TABLE, &row);
        row++;
        InsertTableRows(gTestTreePanel, TEST_TREE_TABLE, -1, 1);
        const std::string cells[6] = {ItemLabel(track), ItemLabel(session), ItemLabel(file),
                                      ItemCell(file, COL_DATE), ItemCell(file, COL_LENGTH), ItemCell(file, COL_LAPS)};
        for (int c = 0; c < 6; c++) {
            SetTableCellVal(gTestTreePanel, TEST_TREE_TABLE, UiCell{c + 1, row}, cells[c]);
            SetTableCellAttribute(gTestTreePanel, TEST_TREE_TABLE, UiCell{c + 1, row}, ATTR_TEXT_COLOR,
                                  gPilotColours[i]);
        }
    }
}

/* ---- the tree's events ---------------------------------------------------------- */

/* Why a lap name was not written into the file at path. */
static void SayLapNameRefused(const std::string &path, const std::string &name, int code)
{
    if (code == LAPNAME_TOO_LONG) {
        ErrorMessage(CFormat(EditMessageText(EDIT_MSG_NAME_TOO_LONG), name.c_str(), (int)MAX_LAP_NAME));
        return;
    }
    if (code == LAPNAME_CHARACTER) {
        ErrorMessage(CFormat(EditMessageText(EDIT_MSG_NAME_CHARACTER), FirstCharWithoutCp1252(name).c_str()));
        return;
    }
    const EditMessage which = code == ZUV_WRITE_READONLY     ? EDIT_MSG_NAME_READ_ONLY
                              : code == ZUV_WRITE_REPLACED   ? EDIT_MSG_NAME_REPLACED
                              : code == ZUV_WRITE_LOCKED     ? EDIT_MSG_LOCKED
                              : code == LAPNAME_OLD_VERSION  ? EDIT_MSG_NAME_OLD_VERSION
                              : code == LAPNAME_OTHER_LOGGER ? EDIT_MSG_NAME_OTHER_LOGGER
                              : code == ZUV_WRITE_DAMAGED    ? EDIT_MSG_WRITE_DAMAGED
                                                             : EDIT_MSG_WRITE_FAILED;
    ErrorMessage(CFormat(EditMessageText(which), HostPath(path).c_str()));
}

/* A lap label edited: its name goes into the file. */
static void RenameLapItem(int item, const std::string &label)
{
    std::string path;
    int level = ItemLevel(item);
    if (level != LEVEL_LAP) {
        /* Only lap names can be edited: any other label goes back. */
        std::string value = ItemValue(item);
        std::string old = level == LEVEL_FILE ? DataFileLabel(SplitPath(value).file)
                        : level == LEVEL_ROOT ? SplitPath(kTracksFolder).file : value;
        if (level >= 0 && old != label)
            SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_LABEL_TEXT, old);
        return;
    }
    if (!FileItemPath(ItemParent(item), &path))
        return;
    const int index = ChildPosition(item);
    /* Never cut without a word: a name the file cannot keep whole is refused. */
    const std::string &name = label;
    std::string written;
    const int r = CutUtf8(name, MAX_LAP_NAME) != name ? LAPNAME_TOO_LONG : WriteLapName(path, name, index, &written);
    if (r == 0) {
        sLapNames[item] = written;
        RefillLapRingsKeepingLaps();   /* an open session of that file shows the new name at once */
    } else {
        SayLapNameRefused(path, name, r);
    }
    /* The label shows what the file gives: a refused name goes back. */
    const auto shown = sLapNames.find(item);
    const std::string now = shown != sLapNames.end() ? shown->second : CFormat("%02d", index + 1);
    if (now != label)
        SetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_LABEL_TEXT, now);
}

static void ClickedItem(int panel, int control, int x, int y, bool doubleClick)
{
    int item = 0, area = VAL_TREE_NOWHERE;
    gClickedFileItem = 0;
    if (GetTreeItemFromPoint(panel, control, x, y, &item, &area) < 0 || item <= 0)
        return;
    int level = ItemLevel(item);
    bool onItem = area == VAL_TREE_LABEL_AREA || area == VAL_TREE_IMAGE_AREA || area == VAL_TREE_MARK_AREA;
    if (level == LEVEL_FILE && (onItem || (doubleClick && area == VAL_TREE_COLUMN_AREA)))
        gClickedFileItem = item;
    if (!doubleClick || level != LEVEL_LAP || area == VAL_TREE_NOWHERE)
        return;
    std::string path;
    int file = ItemParent(item);
    if (!FileItemPath(file, &path))
        return;
    gClickedFileItem = file;
    gForcedLapIndex = LoadedLapIndex(path, ChildPosition(item));
}

/* Double click: the file (or the lap's file) opens at once. */
static void OpenClickedItem()
{
    if (gClickedFileItem <= 0)
        return;   /* a double click beside any file opens nothing */
    gSelectedFileItems[0] = gClickedFileItem;
    if (gOptions.openFileMode == 0) {
        gSelectedFileCount = 1;
        gSelectedFileItems[1] = 0;
    } else {
        gSelectedFileItems[1] = gClickedFileItem;
        gSelectedFileCount = 2;
    }
    LoadSelectedSessions();
}

int TreeCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    switch (event) {
    case EVENT_LABEL_CHANGED: {
        std::string label;
        if (GetTreeItemAttribute(panel, control, eventData2, ATTR_LABEL_TEXT, &label) == 0)
            RenameLapItem(eventData2, label);
        break;
    }
    case EVENT_LEFT_CLICK:
    case EVENT_RIGHT_CLICK:
        ClickedItem(panel, control, eventData2, eventData1, false);
        break;
    case EVENT_LEFT_DOUBLE_CLICK:
        gForcedLapIndex = -1;
        ClickedItem(panel, control, eventData2, eventData1, true);
        OpenClickedItem();
        break;
    case EVENT_EXPAND:
        if (ItemLevel(eventData2) == LEVEL_SESSION) {
            std::string path;
            GetTreeItemPath(panel, control, eventData2, &path);
            ListSessionFiles(std::string(kDataRoot) + path, eventData2);
        }
        break;
    default:
        break;
    }
    return 0;
}

int testsselection(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        LoadSelectedSessions();
    return 0;
}

int canceltests(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

/* ---- the tree's menu ---------------------------------------------------------- */

/* The tree's menu acts on a session file: on any other item it says so. */
static bool ClickedOnAFile()
{
    if (gClickedFileItem > 0)
        return true;
    MessagePopup(LangText("Data Manager", "Gestionnaire de données"),
                 LangText("Please choose a session file: only a session file can be opened or selected.",
                          "Choisissez un fichier de session : seul un fichier de session peut être ouvert ou "
                          "sélectionné."));
    return false;
}

void TreeMenuOpenFile(int panel, int control, int menuItem, void *callbackData)
{
    (void)panel, (void)control, (void)menuItem, (void)callbackData;
    gSelectedFileItems[0] = gClickedFileItem;
    gSelectedFileCount = 1;
    if (ClickedOnAFile())
        LoadSelectedSessions();
}

void TreeMenuSelectCompare(int panel, int control, int menuItem, void *callbackData)
{
    (void)panel, (void)control, (void)menuItem, (void)callbackData;
    gSelectedFileItems[0] = gSelectedFileItems[1] = gClickedFileItem;
    gSelectedFileCount = 2;
    if (ClickedOnAFile())
        FillSelectionTable();
}

void TreeMenuSelectPilotA(int panel, int control, int menuItem, void *callbackData)
{
    (void)panel, (void)control, (void)menuItem, (void)callbackData;
    gSelectedFileItems[0] = gClickedFileItem;
    gSelectedFileCount = 1;
    if (ClickedOnAFile())
        FillSelectionTable();
}

void TreeMenuSelectPilotB(int panel, int control, int menuItem, void *callbackData)
{
    (void)panel, (void)control, (void)menuItem, (void)callbackData;
    if (gSelectedFileItems[0] < 1) {
        ErrorMessage(MessageText(19));
        return;
    }
    gSelectedFileItems[1] = gClickedFileItem;
    gSelectedFileCount = 2;
    if (ClickedOnAFile())
        FillSelectionTable();
}

/* ---- the popup ------------------------------------------------------------------- */

void datamanager(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gTestTreePanel <= 0)
        return;
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    BuildDataTree();
    InstallPopup(gTestTreePanel);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
}

void RegisterDataManagerCallbacks()
{
    RegisterCallback("datamanager", datamanager);
    RegisterCallback("TreeCallback", TreeCallback);
    RegisterCallback("testsselection", testsselection);
    RegisterCallback("canceltests", canceltests);
}
