/*
** The split manager (see splitmanager.h).
**
** Owns gSplitManPage and gSavedCurrentPage. User-interface thread only.
*/
#include "shell/splitmanager.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/helpers.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "track/trackini.h"
#include "uir/SplitReport.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/mapviews.h"
#include "views/modeles.h"
#include "views/readouts.h"
#include "views/splitdrawing.h"
#include "views/splitreport.h"
#include "views/video.h"

// This is the split manager window's single page. InitSplitManager rebuilds it, and
// OpenSplitManager makes it gCurrentPage.
PageGraphes gSplitManPage;
// This holds the page that was current before the split manager took over; it is given back by
// CloseManager and is nullptr when nothing is saved.
PageGraphes *gSavedCurrentPage = nullptr;

void ResetSplitManager()
{
    // Only the saved page pointer is forgotten here.
    gSavedCurrentPage = nullptr;   /* gSplitManPage is built again each time the window opens */
}

// CURSOR_MAIN is the graph cursor whose moves gestiongraphesplit follows. The MSG_ values are
// indices passed to MessageText.
enum { CURSOR_MAIN = 5, MSG_ERROR = 0, MSG_SELECT_MAP_FIRST = 9 };

/* Messages of this module that the shared tables do not have: English, French. */
static const char *const kWriteFailedText[2] = {"The split set file could not be written; the previous one was kept.",
                                                "Le fichier du jeu de splits n'a pas pu être écrit ; l'ancien a été gardé."};
// Index 0 is English and index 1 French, chosen through LangText. This message is used when no set
// file existed before the save.
static const char *const kNewWriteFailedText[2] = {
    "The split set file could not be written; no split set was saved.",
    "Le fichier du jeu de splits n'a pas pu être écrit ; aucun jeu de splits n'a été enregistré."};
// This text is appended to the failure message when TRACK.INI could not be restored after the set
// file failed.
static const char *const kTrackIniNotPutBackText[2] = {
    "\n\nTRACK.INI could not be put back as it was: it names a split set that was not written.",
    "\n\nLe fichier TRACK.INI n'a pas pu être remis tel qu'il était : il désigne un jeu de splits qui "
    "n'a pas été écrit."};

/* The set files of the current map: "<map less .map>.*.split" in the map
** folder, full paths, in name order. */
static std::vector<std::string> ListSplitFiles()
{
    std::vector<std::string> paths;
    // The map name minus "map", keeping the dot, becomes the prefix. For example, "Spa.map" gives
    // "Spa.", and a "Spa.1.split" file then matches case-insensitively. A current map whose name
    // does not end in ".map" yields no files.
    const std::string map = SplitPath(gCurrentMapPath).file;
    if (map.size() < 4 || !EqualNoCase(map.substr(map.size() - 4), ".map"))
        return paths;
    const std::string prefix = map.substr(0, map.size() - 3);   /* keeps the dot */
    for (const std::string &name : ListDir(kMapFolder, "*.split", LIST_FILES))
        if (name.size() > prefix.size() && EqualNoCase(name.substr(0, prefix.size()), prefix))
            paths.push_back(kMapFolder + name);
    return paths;
}

/* Path of the entry chosen in the selection's list, "" when none. */
static std::string ChosenSplitFile()
{
    int index = -1;
    std::string path;
    // The two list controls are filled in step, so the listbox index picks the path at the same
    // index. A failed lookup, or no selection (-1), gives "".
    if (GetCtrlIndex(gSelectPanel, SELECT_LISTBOX, &index) != 0 || index < 0 ||
        GetValueFromIndex(gSelectPanel, SELECT_LISTPATHS, index, &path) != 0)
        return "";
    return path;
}

void InitSplitManager()
{
    PageGraphes *page = &gSplitManPage;
    const int panel = gSplitManPanel;
    // The page is reset to exactly one time graph. Its data fields are set even without a panel,
    // so the page is always consistent.
    page->graphes.clear();
    page->graphes.emplace_back();
    page->nbGraphes = 1;
    page->panel = panel;
    page->mapView = &gSplitManMapView;
    page->tempsDistance = 1;
    page->ctrlTempsDistance = -1;
    page->ctrlAbscisse = SPLITMAN_ABSCISSE;
    page->name = "Split Manager";
    Graphe &g = page->graphes[0];
    g.page = page;
    g.panel = panel;
    g.type = GRAPHE_TIME;
    g.courbeSelect = -1;
    // Without a panel, no controls are created and no layout is done.
    if (panel <= 0)
        return;
    g.ctrl = SPLITMAN_GRAPH;
    SetupGraphCtrl(panel, g.ctrl, GRAPHE_TIME);
    page->panelAbscisse = panel;
    g.ySlide = NewVerticalSlide(panel, 0, 0, 0, 0, "YSLIDE_1", 0);
    // Each k gets a set of label, value and unit text controls named by index, from STRING_1_0,
    // NUM_1_0 and UNIT_1_0 to STRING_1_3, NUM_1_3 and UNIT_1_3.
    for (int k = 0; k < 4; k++) {
        const std::string n = std::to_string(k);
        g.ctrlString[k] = NewTextCtrl(panel, 0, 0, 15, 83, "STRING_1_" + n, 0, 1, 0);
        g.ctrlNum[k] = NewTextCtrl(panel, 0, 0, 15, 50, "NUM_1_" + n, 0, 0, 0);
        g.ctrlUnit[k] = NewTextCtrl(panel, 0, 0, 15, 33, "UNIT_1_" + n, 0, 0, 0);
    }
    page->slideX = NewHorizontalSlide(panel, 0, 0, 1, 100, "NUMERICSLIDE_X", 1);
    // Layout runs once the controls exist, so that they can be placed.
    LayoutSplitManager(page);
}

void LayoutSplitManager(PageGraphes *page)
{
    // With no panel or no graph there is nothing to place.
    if (page->panel <= 0 || page->graphes.empty())
        return;
    Graphe &g = page->graphes[0];
    /* The graph's trace labels take the 110 pixels before the map. */
    SetGraphGeometry(&g, 60, 72, 560, 720, 1);
    // The X slide goes at top 650. Its left edge and width repeat the 60 and 720 passed to
    // SetGraphGeometry.
    if (page->slideX > 0) {
        SetCtrlAttribute(page->panel, page->slideX, ATTR_TOP, 650);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_LEFT, 60);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_WIDTH, 720);
    }
}

/* ---- opening and closing -------------------------------------------------------- */

static void SetManagerTitle()
{
    // The title shows the set's name and is left unchanged when no set exists.
    if (gSplitManPanel > 0 && gSplitSet)
        SetPanelAttribute(gSplitManPanel, ATTR_TITLE, gSplitSet->head.nom);
}

/* Both pilots' corrected speed over their shown laps, in distance. */
static void DrawManagerSpeed(PageGraphes *page)
{
    Graphe &g = page->graphes[0];
    // The graph is cleared first, so it stays empty when InitAbscissePage does not return 1.
    EffaceGraphe(&g);
    if (InitAbscissePage(page) != 1)
        return;
    // At most two pilots are drawn. A pilot with no current lap, or with no channel named "SPEED",
    // adds no trace, and pilot p uses gCurveStyles[p].
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        ChannelRecord *speed = pilot && pilot->currentLap ? FindChannelByName(pilot, "SPEED") : nullptr;
        if (!speed)
            continue;
        const CurveStyle &s = gCurveStyles[p];
        AjouteCourbe(&g, speed, pilot->currentLap, s.couleur, s.typepoints, s.typereliage, s.typecourbe,
                     page->tempsDistance, nullptr, 0);
    }
    // The scales are set after the traces are drawn, using the page's first zoom limits.
    TraceCourbesGraphe(&g);
    MajEchellesGraphe(&g, page->zoomMin[0], page->zoomMax[0]);
}

void OpenSplitManager()
{
    PageGraphes *page = &gSplitManPage;
    if (gSplitManPanel <= 0 || page->graphes.empty())
        return;
    // The previous page is remembered only when coming from another page. Reopening while the
    // split page is already current would otherwise save the split page itself, and CloseManager
    // would hand it back.
    if (gCurrentPage != page)
        gSavedCurrentPage = gCurrentPage;
    gCurrentPage = page;
    // Each open resets tempsDistance to 1 and the zoom level to 0.
    page->tempsDistance = 1;
    page->niveauZoom = 0;
    ApplyGraphColours(&page->graphes[0]);   /* the display options, as on every page */
    ApplyLabelBackground(page);
    DisplayPanel(gSplitManPanel);
    DrawManagerSpeed(page);
    // With no set, or a set with no splits, a new set is started, which gets a new path and the
    // name "Splitset 1".
    if (!gSplitSet || gSplitSet->splits.empty())
        StartNewSplitSet();
    RefreshSplitTable(gSplitSet.get());
    SetManagerTitle();
}

void ShowSplitMan(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gVideoTabOpen)
        DiscardVideoPanel();
    // The manager opens only when the page's map view reports loaded == 1; otherwise the
    // select-a-map-first message is shown.
    const MapView *view = gSplitManPage.mapView;
    if (view && view->loaded == 1)
        OpenSplitManager();
    else
        MessagePopup(MessageText(MSG_ERROR), MessageText(MSG_SELECT_MAP_FIRST));
}

/* The page that was current comes back, the floating map shows the set's
** sectors and the report follows the set. */
static void CloseManager()
{
    if (gSplitManPanel > 0)
        HidePanel(gSplitManPanel);
    // gCurrentPage is restored only if the split page is still current; otherwise the current page
    // is left as it is.
    if (gCurrentPage == &gSplitManPage)
        gCurrentPage = gSavedCurrentPage;
    gSavedCurrentPage = nullptr;
    DrawSplitsOnMap(&gMainMapView, gSplitSet.get(), 0);
    if (gSplitSet)
        UpdateSplitReport();
}

// This overload serves a control commit. The overload below serves the panel's close box, and both
// end in CloseManager.
int CloseSplitMan(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        CloseManager();
    return 0;
}

int CloseSplitMan(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE)
        CloseManager();
    return 0;
}

/* ---- the graph -------------------------------------------------------------------- */

int gestiongraphesplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    PageGraphes *page = &gSplitManPage;
    if (page->graphes.empty())
        return 0;
    Graphe *graph = &page->graphes[0];
    // Only events from this page's own graph control are handled.
    if (panel != graph->panel || control != graph->ctrl)
        return 0;
    // When the main cursor moves, its position is stored on the page, then the cursor indexes are
    // updated, the graph cursors placed and the readouts refreshed, in that order, so the readouts
    // use the new indexes.
    if (event == EVENT_VAL_CHANGED && eventData1 == CURSOR_MAIN) {
        double x = 0, y = 0;
        GetGraphCursor(panel, control, CURSOR_MAIN, &x, &y);
        page->curseur = (float)x;
        MajIndexCurseurs((float)x, page);
        PlaceCurseursGraphe(graph, (float)x, CURSOR_MAIN, (float)y);
        UpdateCursorReadouts((float)x, page);
    } else if (event == EVENT_RIGHT_CLICK) {
        ShowGraphProperties(graph);
    }
    return 0;
}

/* ---- editing the set ------------------------------------------------------------------ */

int AppendSplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    if (!gSplitSet) {
        MessagePopup("Error", "No Split Set Defined");
        return 0;
    }
    std::vector<SplitNode> &splits = gSplitSet->splits;
    // Once SPLIT_MAX_EDITED splits exist, a further append does nothing and shows no message.
    if (splits.size() >= SPLIT_MAX_EDITED)
        return 0;
    double distance = 0.0;
    GetCtrlVal(gSplitManPanel, SPLITMAN_ABSCISSE, &distance);
    size_t at = 0;
    // The new split goes after every split that starts before it, which keeps splits sorted by
    // distDebut. For example, starts of 100 and 300 with a distance of 200 give at = 1 and the
    // name "Split #1"; later splits keep their names.
    while (at < splits.size() && splits[at].distDebut < (float)distance)
        at++;
    SplitNode node;
    SetSplitName(node.nom, CFormat("Split #%d", (int)at));
    node.distDebut = (float)distance;
    splits.insert(splits.begin() + (std::ptrdiff_t)at, node);
    RefreshSplitTable(gSplitSet.get());
    return 0;
}

int DeleteSplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT || !gSplitSet)
        return 0;
    UiCell cell;
    if (GetActiveTableCell(gSplitManPanel, SPLITMAN_TABLE, &cell) != 0)
        return 0;
    std::vector<SplitNode> &splits = gSplitSet->splits;
    // Row r stands for splits[r - 1], so row 1 erases the first split.
    if (cell.row < 1 || cell.row > (int)std::min(splits.size(), (size_t)SPLIT_MAX_EDITED))
        return 0;   /* no row, or the finish line */
    splits.erase(splits.begin() + (cell.row - 1));
    RefreshSplitTable(gSplitSet.get());
    return 0;
}

int TableSplitClick(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    if (event != EVENT_COMMIT || !gSplitSet)
        return 0;
    // This code reads eventData1 as the table row and eventData2 as the column. Only column 2, the
    // name, is taken from the table.
    const int row = eventData1, column = eventData2;
    std::vector<SplitNode> &splits = gSplitSet->splits;
    if (column == 2 && row >= 1 && row <= (int)std::min(splits.size(), (size_t)SPLIT_MAX_EDITED)) {
        std::string name;
        GetTableCellVal(panel, control, {column, row}, &name);
        SetSplitName(splits[(size_t)row - 1].nom, name);
    }
    /* Only names are edited here: any other cell shows the set again. */
    RefreshSplitTable(gSplitSet.get());
    return 0;
}

/* ---- set files ---------------------------------------------------------------------- */

void StartNewSplitSet()
{
    // The new set replaces the one in memory without saving it, and it gets a new file path.
    gSplitFilePath = NewSplitFilePath();
    gSplitSet = std::make_unique<SplitSet>();
    SetSplitName(gSplitSet->head.nom, "Splitset 1");
}

int NewSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    StartNewSplitSet();
    RefreshSplitTable(gSplitSet.get());
    SetManagerTitle();
    return 0;
}

void ShowTrackIniWriteError()
{
    MessagePopup(MessageText(MSG_ERROR),
                 LangText("The track settings file TRACK.INI could not be written: nothing was changed.",
                          "Le fichier des réglages des circuits TRACK.INI n'a pas pu être écrit : rien n'a été modifié."));
}

/* The track's set number in TRACK.INI (a session without a track has none
** to keep); the error shown when it cannot be written. */
static bool RecordTrackSplitNumber(int number)
{
    // When there is no track name, this returns true without touching TRACK.INI. When the write
    // fails, the error is shown and false is returned.
    if (!gTrackName[0] || SetTrackSplitNumber(gTrackName, number) == 0)
        return true;
    ShowTrackIniWriteError();
    return false;
}

int SaveSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT || !gSplitSet)
        return 0;
    std::string name;
    const std::string prompt =
        CFormat("Enter the name for the splitset\n(leave blank for : %s)\n", gSplitSet->head.nom);
    // Any result other than 1 counts as cancelled. A blank answer keeps the set's current name.
    if (PromptPopup("SplitSet Name", prompt, SPLIT_NAME_READ, &name) != 1)
        return 0;   /* cancelled: nothing saved */
    /* Nothing changes, in memory or on disk, unless both TRACK.INI and the
    ** set file take the set: TRACK.INI first, put back when the set file
    ** then fails. */
    SplitSet named = *gSplitSet;
    if (!TrimBlanks(name).empty())
        SetSplitName(named.head.nom, name);
    // A set never saved gets a new path. An empty path means no file can be written.
    const std::string path = gSplitFilePath.empty() ? NewSplitFilePath() : gSplitFilePath;
    // hadFile only selects which failure message is shown.
    const bool hadFile = !path.empty() && FileExists(path);
    TrackIniBytes trackIni;
    // TRACK.INI's bytes are read before anything is written so they can be restored. If they
    // cannot be read, the save stops before any change.
    if (gTrackName[0] && !ReadTrackIniBytes(&trackIni)) {
        ShowTrackIniWriteError();
        return 0;
    }
    if (!path.empty() && !RecordTrackSplitNumber(SplitSetNumberFromPath(path)))
        return 0;
    if (path.empty() || WriteSplitFile(path, named) != 0) {
        /* TRACK.INI gets its own bytes back, whole. */
        const bool putBack = path.empty() || !gTrackName[0] || RestoreTrackIniBytes(trackIni) == 0;
        std::string text = hadFile ? LangText(kWriteFailedText[0], kWriteFailedText[1])
                                   : LangText(kNewWriteFailedText[0], kNewWriteFailedText[1]);
        if (!putBack)
            text += LangText(kTrackIniNotPutBackText[0], kTrackIniNotPutBackText[1]);
        MessagePopup(MessageText(MSG_ERROR), text);
        return 0;
    }
    *gSplitSet = std::move(named);
    gSplitFilePath = path;
    SetManagerTitle();
    return 0;
}

int OpenSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // The popup is installed only when the list has entries; FillSplitSetList reports an empty
    // list itself.
    if (event == EVENT_COMMIT && FillSplitSetList() > 0)
        InstallPopup(gSelectPanel);
    return 0;
}

/* ---- the selection ------------------------------------------------------------------- */

/* Sectors of the set file at `path` previewed over the selection's map. */
static void PreviewSplitFile(const std::string &path)
{
    SplitSet set;
    // An unreadable file draws nothing, and the map keeps its previous preview.
    if (ReadSplitFile(path, &set) == 0)
        DrawSplitsOnMap(&gSplitSelectView, &set, 0);
}

int FillSplitSetList()
{
    const int panel = gSelectPanel;
    if (panel <= 0)
        return 0;
    // The current map is reloaded into the selection's view each time the list is filled.
    LoadMapFile(gCurrentMapPath, &gSplitSelectView);
    ClearListCtrl(panel, SELECT_LISTBOX);
    ClearListCtrl(panel, SELECT_LISTPATHS);
    const std::vector<std::string> files = ListSplitFiles();
    for (const std::string &path : files) {
        SplitSet set;
        // An unreadable file is skipped in both lists at once, which keeps their indices aligned.
        if (ReadSplitFile(path, &set) != 0)
            continue;
        const std::string name = set.head.nom;
        InsertListItem(panel, SELECT_LISTBOX, -1, name, path);
        InsertListItem(panel, SELECT_LISTPATHS, -1, path, path);
    }
    int count = 0;
    GetNumListItems(panel, SELECT_LISTBOX, &count);
    // With no readable sets, a message is shown and 0 is returned, so callers do not install the
    // popup.
    if (count == 0) {
        MessagePopup("Error", "No splits available");
        return 0;
    }
    // The first entry is selected and previewed at once.
    SetCtrlIndex(panel, SELECT_LISTBOX, 0);
    PreviewSplitFile(ChosenSplitFile());
    return count;
}

void SelectSplitSet(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (FillSplitSetList() > 0)
        InstallPopup(gSelectPanel);
}

int SelectSplitSetListe(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT)
        PreviewSplitFile(ChosenSplitFile());
    return 0;
}

int ConfirmSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    const std::string path = ChosenSplitFile();
    auto set = std::make_unique<SplitSet>();
    // The file is read into a fresh set, so a failed read leaves the current set untouched.
    if (path.empty() || ReadSplitFile(path, set.get()) != 0)
        return 0;
    /* A choice TRACK.INI cannot keep is not made: the popup stays. */
    if (!RecordTrackSplitNumber(SplitSetNumberFromPath(path)))
        return 0;
    // The new set is adopted only after TRACK.INI has recorded its number. The table, main map,
    // title and report then follow it before the popup closes.
    gSplitSet = std::move(set);
    gSplitFilePath = path;
    RefreshSplitTable(gSplitSet.get());
    DrawSplitsOnMap(&gMainMapView, gSplitSet.get(), 0);
    SetManagerTitle();
    UpdateSplitReport();
    RemovePopup(0);
    return 0;
}

void RegisterSplitCallbacks()
{
    RegisterCallback("ShowSplitMan", ShowSplitMan);
    RegisterCallback("SelectSplitSet", SelectSplitSet);
    RegisterCallback("gestiongraphesplit", gestiongraphesplit);
    RegisterCallback("AppendSplit", AppendSplit);
    RegisterCallback("DeleteSplit", DeleteSplit);
    RegisterCallback("TableSplitClick", TableSplitClick);
    RegisterCallback("SaveSplitSet", SaveSplitSet);
    RegisterCallback("NewSplitSet", NewSplitSet);
    RegisterCallback("OpenSplitSet", OpenSplitSet);
    // The casts select the control overload and the panel overload of CloseSplitMan, which are
    // registered under the same name.
    RegisterCallback("CloseSplitMan", (CtrlCallbackPtr)CloseSplitMan);
    RegisterCallback("CloseSplitMan", (PanelCallbackPtr)CloseSplitMan);
    RegisterCallback("SelectSplitSetListe", SelectSplitSetListe);
    RegisterCallback("ConfirmSplitSet", ConfirmSplitSet);
    RegisterSplitReportCallbacks();
}
