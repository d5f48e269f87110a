/*
** The open-and-refresh sequence (see InitialisationDesTables.h) and its
** helpers: channel-table columns and rows, lap texts, the track's map
** file, the menus enabled after an open, and the return to "nothing displayed" after a
** failed open.
**
** Owns gOpenHooks. The sequence writes the pilots'
** bestLap / currentLap / currentLapIndex, the lap texts and PERF_ANA's
** unit, gScreenState, gLapToolbar and gBuildingPages, and clears
** gForcedLapIndex once it has applied it. User-interface thread only.
*/
#include "shell/InitialisationDesTables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "session/error.h"
#include "session/helpers.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "track/googleearth.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "track/trackini.h"
#include "uir/ecranprincipal.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/gestiongraphes.h"
#include "views/gestiontours.h"
#include "views/gpsmap.h"
#include "views/mapviews.h"
#include "views/modeles.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "views/statistic.h"
#include "views/tablescanaux.h"

OpenSequenceHooks gOpenHooks;

const int kSessionMenuItems[] = {7, 18, 19, 26, 44, 47, 48, 49, 50, 51, 52};
const int kNbSessionMenuItems = (int)(sizeof kSessionMenuItems / sizeof kSessionMenuItems[0]);

enum {
    TABLE_CTRL = 2,               /* the table of each channel-table page */
    TOOLBAR_SHOW_MAP = 3, TOOLBAR_SHOW_DATA = 4,
    MAP_TRACK = 0, MAP_RALLY = 1,
};

/* Controls of MAINPANEL that act on shown sessions: created dimmed, like
** the session menus. */
static const char *const kSessionCtrls[] = {"SCREENS_RING", "ZOOMLABEL", "RESTORE_ZOOM", "ZOOM_MOINS",
                                            "ZOOM_PLUS", "CANVAS"};

/* ---- channel tables --------------------------------------------------------- */

static int TablePanel(int kind)
{
    const int panels[4] = {gDataPanel, gMathPanel, gDiagPanel, gSuspPanel};
    return kind >= 0 && kind < 4 ? panels[kind] : 0;
}

/* Sets a table to `wanted` columns, new ones labelled by pilot. A new
** value column is made like pilot A's (column 2): numeric cells with its
** width and decimals, so pilot B's values read like A's. */
static void SetTableColumnCount(int panel, int wanted)
{
    int have = 0;
    if (panel <= 0 || GetNumTableColumns(panel, TABLE_CTRL, &have) < 0)
        return;
    if (have > wanted) {
        DeleteTableColumns(panel, TABLE_CTRL, wanted + 1, have - wanted);
        return;
    }
    int width = 90, precision = 2;
    if (have >= 2) {
        GetTableColumnAttribute(panel, TABLE_CTRL, 2, ATTR_COLUMN_WIDTH, &width);
        GetTableColumnAttribute(panel, TABLE_CTRL, 2, ATTR_PRECISION, &precision);
    }
    for (int c = have + 1; c <= wanted; c++) {
        InsertTableColumns(panel, TABLE_CTRL, -1, 1, VAL_CELL_NUMERIC);
        /* the suspension table's fourth column is pilot A's value less B's */
        const std::string label = panel == gSuspPanel && c == 4 ? "A-B" : std::string(1, (char)('A' + c - 2));
        SetTableColumnAttribute(panel, TABLE_CTRL, c, ATTR_LABEL_TEXT, label);
        SetTableColumnAttribute(panel, TABLE_CTRL, c, ATTR_COLUMN_WIDTH, width);
        SetTableColumnAttribute(panel, TABLE_CTRL, c, ATTR_PRECISION, precision);
    }
}

void SetChannelTableColumns()
{
    const int columns = gNbPilots + 1;
    for (int kind = 0; kind < 3; kind++)
        SetTableColumnCount(TablePanel(kind), columns);
    /* The suspension table's fourth column is A - B: only with two pilots. */
    SetTableColumnCount(gSuspPanel, gNbPilots == 2 ? 4 : columns);
}

void ClearChannelTables()
{
    for (int kind = 0; kind < 4; kind++) {
        int panel = TablePanel(kind);
        if (panel <= 0)
            continue;
        InsertTableRows(panel, TABLE_CTRL, -1, 1);
        DeleteTableRows(panel, TABLE_CTRL, 1, -1);
    }
}

std::vector<std::string> CopyNameList(const std::vector<ChannelRecord *> &list, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count && i < (int)list.size(); i++)
        names.push_back(list[i] ? list[i]->label : "");
    return names;
}

static void FillTable(int kind, const std::vector<ChannelRecord *> &list)
{
    int panel = TablePanel(kind);
    if (panel <= 0 || list.empty())
        return;
    std::vector<std::string> names = CopyNameList(list, (int)list.size());
    int first = 0;
    GetNumTableRows(panel, TABLE_CTRL, &first);
    InsertTableRows(panel, TABLE_CTRL, -1, (int)names.size());
    for (size_t i = 0; i < names.size(); i++)
        SetTableCellVal(panel, TABLE_CTRL, UiCell{1, first + 1 + (int)i}, names[i]);
}

void RefreshChannelTableNames()
{
    if (gNbPilots < 1 || !gPilots[0])
        return;
    const PilotSession *a = gPilots[0];
    const std::vector<ChannelRecord *> *lists[4] = {&a->analogList, &a->derivedList, &a->bitFieldList, &a->suspList};
    for (int kind = 0; kind < 4; kind++) {
        const int panel = TablePanel(kind);
        int rows = 0;
        if (panel <= 0 || GetNumTableRows(panel, TABLE_CTRL, &rows) < 0)
            continue;
        const std::vector<std::string> names = CopyNameList(*lists[kind], rows);
        for (size_t i = 0; i < names.size(); i++)
            SetTableCellVal(panel, TABLE_CTRL, UiCell{1, (int)i + 1}, names[i]);
    }
}

/* Each session's channels of a table, pilot A's first: a value column's. */
static const std::vector<ChannelRecord *> *SessionList(int kind, int session)
{
    const PilotSession *s = session < gNbPilots && session < 2 ? gPilots[session] : nullptr;
    if (!s)
        return nullptr;
    const std::vector<ChannelRecord *> *lists[4] = {&s->analogList, &s->derivedList, &s->bitFieldList, &s->suspList};
    return kind >= 0 && kind < 4 ? lists[kind] : nullptr;
}

static void ChannelBounds(const ChannelRecord *c, float *lo, float *hi)
{
    *lo = c ? c->lowest : 0.0f;
    *hi = c ? c->highest : 0.0f;
}

/* The values a value column can show: the smallest and largest sample of
** each row's channel (as its record keeps them), for A - B the widest
** differences of the two. */
static std::vector<double> ColumnValueBounds(int kind, int column, int rows)
{
    std::vector<double> bounds;
    const std::vector<ChannelRecord *> *a = SessionList(kind, 0), *b = SessionList(kind, 1);
    const bool difference = kind == 3 && column == 4;
    const std::vector<ChannelRecord *> *list = column == 2 ? a : column == 3 ? b : nullptr;
    for (int r = 0; r < rows; r++) {
        float lo = 0, hi = 0;
        if (difference) {
            if (!a || !b || r >= (int)a->size() || r >= (int)b->size())
                continue;
            float blo = 0, bhi = 0;
            ChannelBounds((*a)[(size_t)r], &lo, &hi);
            ChannelBounds((*b)[(size_t)r], &blo, &bhi);
            bounds.push_back((double)lo - bhi);
            bounds.push_back((double)hi - blo);
        } else if (list && r < (int)list->size()) {
            ChannelBounds((*list)[(size_t)r], &lo, &hi);
            bounds.push_back(lo);
            bounds.push_back(hi);
        }
    }
    return bounds;
}

/* The channel-table window's width in its resource, 0 before the window is
** built. Set by NoteChannelTablesWindow; user-interface thread. */
static int sTablesResourceWidth = 0;

void NoteChannelTablesWindow()
{
    sTablesResourceWidth = 0;
    if (gChannelsPanel > 0)
        GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &sTablesResourceWidth);
}

void PlaceChannelTablesWindow(int top)
{
    int width = 0;
    if (gChannelsPanel > 0 && GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &width) == 0)
        SetPanelPos(gChannelsPanel, top, gScreenWidth - std::max(185, width + 4));
}

void FitChannelTableColumns()
{
    int windowWidth = 0;
    if (gChannelsPanel <= 0 || GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &windowWidth) != 0)
        return;
    const int baseWidth = sTablesResourceWidth > 0 ? sTablesResourceWidth : windowWidth;
    /* What each table's columns need: the names whole, every value whole. */
    std::vector<std::vector<int>> needs(4);
    int extra = baseWidth - windowWidth;   /* back to the resource's width when the tables allow it */
    for (int kind = 0; kind < 4; kind++) {
        const int panel = TablePanel(kind);
        int rows = 0, columns = 0, room = 0;
        if (panel <= 0 || GetNumTableRows(panel, TABLE_CTRL, &rows) < 0 ||
            GetNumTableColumns(panel, TABLE_CTRL, &columns) < 0 || columns < 1 ||
            GetTableColumnsRoom(panel, TABLE_CTRL, &room) != 0)
            continue;
        std::vector<std::string> names;
        for (int r = 1; r <= rows; r++) {
            std::string name;
            GetTableCellVal(panel, TABLE_CTRL, UiCell{1, r}, &name);
            names.push_back(name);
        }
        std::vector<int> &need = needs[(size_t)kind];
        need.assign((size_t)columns, 0);
        TableColumnWidthNeeded(panel, TABLE_CTRL, 1, names, {}, &need[0]);
        int total = need[0];
        for (int c = 2; c <= columns; c++) {
            TableColumnWidthNeeded(panel, TABLE_CTRL, c, {}, ColumnValueBounds(kind, c, rows), &need[(size_t)c - 1]);
            total += need[(size_t)c - 1];
        }
        extra = std::max(extra, total - room);
    }
    /* and every tab's label whole, in either language */
    int strip = 0;
    if (gChannelTablesTab > 0 && TabStripWidthNeeded(gChannelsPanel, gChannelTablesTab, &strip) == 0)
        extra = std::max(extra, strip - windowWidth);
    /* The window widens when a table or the strip needs it (never below its
    ** resource's width): its pages and their tables with it. */
    if (extra != 0) {
        windowWidth += extra;
        for (int kind = 0; kind < 4; kind++) {
            const int panel = TablePanel(kind);
            int w = 0;
            if (panel <= 0 || GetCtrlAttribute(panel, TABLE_CTRL, ATTR_WIDTH, &w) != 0)
                continue;
            SetPanelAttribute(panel, ATTR_WIDTH, w + extra);
            SetCtrlAttribute(panel, TABLE_CTRL, ATTR_WIDTH, w + extra);
        }
        int shown = 0;   /* the strip takes its pages' new width */
        if (gChannelTablesTab > 0 && TabGetActivePanel(gChannelsPanel, gChannelTablesTab, &shown) == 0 && shown > 0)
            TabSetActivePanel(gChannelsPanel, gChannelTablesTab, shown);
        SetPanelAttribute(gChannelsPanel, ATTR_WIDTH, windowWidth);
        int top = CHANNEL_TABLES_TOP;
        GetPanelAttribute(gChannelsPanel, ATTR_TOP, &top);
        PlaceChannelTablesWindow(top);
    }
    /* Names at their width, the values sharing what is left. */
    for (int kind = 0; kind < 4; kind++) {
        const int panel = TablePanel(kind);
        const std::vector<int> &need = needs[(size_t)kind];
        int room = 0;
        if (panel <= 0 || need.empty() || GetTableColumnsRoom(panel, TABLE_CTRL, &room) != 0)
            continue;
        const int values = (int)need.size() - 1;
        int spare = room;
        for (int w : need)
            spare -= w;
        spare = std::max(spare, 0);
        SetTableColumnAttribute(panel, TABLE_CTRL, 1, ATTR_COLUMN_WIDTH, need[0]);
        for (int c = 2; c <= values + 1; c++) {
            const int share = spare / values + (c - 2 < spare % values ? 1 : 0);
            SetTableColumnAttribute(panel, TABLE_CTRL, c, ATTR_COLUMN_WIDTH, need[(size_t)c - 1] + share);
        }
    }
}

void FillDataTable() { FillTable(0, gPilots[0]->analogList); }
void FillMathTable() { FillTable(1, gPilots[0]->derivedList); }
void FillDiagTable() { FillTable(2, gPilots[0]->bitFieldList); }
void FillSuspTable() { FillTable(3, gPilots[0]->suspList); }

/* ---- laps --------------------------------------------------------------------- */

void FormatAllLapTimes()
{
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        for (int i = 0; i < pilot->nbLaps && i < (int)pilot->laps.size(); i++) {
            FormatLapTime(pilot->laps[i].timeMs);
            snprintf(pilot->laps[i].timeText, sizeof pilot->laps[i].timeText, "%.15s", gTimeText);
        }
    }
}

/* ---- map ------------------------------------------------------------------------ */

/* A damaged map file of the track leaves the views empty; the user is told
** once for that file (until a map loads again), not at every redraw. */
void ReportDamagedTrackMap()
{
    static std::string reported;
    if (gMainMapView.loaded) {
        reported.clear();
        return;
    }
    if (gDisplayOptions.mapMode != MAP_TRACK || !gCurrentMapPath[0] || reported == gCurrentMapPath)
        return;
    MapFileData unused;
    const int status = ReadMapFile(gCurrentMapPath, &unused);
    if (status == MAP_FILE_OK || status == MAP_FILE_MISSING)
        return;
    reported = gCurrentMapPath;
    std::string text = LangText("The map file %s is damaged: the track map is not shown.",
                                "Le fichier de tracé %s est endommagé : le tracé n'est pas affiché.");
    text.replace(text.find("%s"), 2, HostPath(gCurrentMapPath));
    MessagePopup(MessageText(0), text);
}

void FindTrackMapFile()
{
    /* A track without a map empties the views: the previous track's map
    ** must not stay under the new sessions' markers. */
    const std::string map = GetTrackMapName(gTrackName);
    if (map.empty())
        gCurrentMapPath[0] = 0;
    else
        snprintf(gCurrentMapPath, sizeof gCurrentMapPath, "%s%s", kMapFolder, map.c_str());
    LoadTrackSplitSet();   /* the set of this track, not of the last one shown */
    DrawMapView(&gMainMapView);
    DrawMapView(&gSplitManMapView);
    ReportDamagedTrackMap();
}

/* ---- units, menus, windows --------------------------------------------------- */

static void DimSessionMenus(int dimmed)
{
    int bar = gMainPanel > 0 ? GetPanelMenuBar(gMainPanel) : 0;
    if (bar > 0) {
        /* Items the menu bar does not have (yet) are refused and skipped. */
        for (int k = 0; k < kNbSessionMenuItems; k++)
            SetMenuBarAttribute(bar, kSessionMenuItems[k], ATTR_DIMMED, dimmed);
        int pilotB = dimmed || gNbPilots != 2;
        SetMenuBarAttribute(bar, MENU_PILOT_B_CHANNELS, ATTR_DIMMED, pilotB);
        SetMenuBarAttribute(bar, MENU_PILOT_B_SESSION, ATTR_DIMMED, pilotB);
        /* The lap tools and the export of pilot B need a pilot B. */
        for (int item : {MENUBAR_FILE_EXPORT_PILOTB, MENUBAR_LAP_SPLIT_PILOTB, MENUBAR_LAP_MERGE_PILOTB, MENUBAR_LAP_SHIFT_PILOTB,
                         MENUBAR_LAP_RESTORE_PILOTB})
            SetMenuBarAttribute(bar, item, ATTR_DIMMED, pilotB);
    }
    if (gLapToolbar > 0) {
        ToolbarDimItem(gLapToolbar, TOOLBAR_SHOW_MAP, dimmed);
        ToolbarDimItem(gLapToolbar, TOOLBAR_SHOW_DATA, dimmed);
    }
    if (gMainPanel > 0)
        for (const char *name : kSessionCtrls) {
            const int ctrl = GetCtrlByConstant(gMainPanel, name);
            if (ctrl > 0)
                SetCtrlAttribute(gMainPanel, ctrl, ATTR_DIMMED, dimmed);
        }
    DrawZoomBar();   /* "-" and "Full" stay dimmed until the page is zoomed */
}

int EnableMenusAfterOpen()
{
    DimSessionMenus(0);
    return 0;
}

static void SetTabShown(int page, int shown)
{
    if (gChannelsPanel > 0 && gChannelTablesTab > 0 && page > 0)
        TabSetTabAttribute(gChannelsPanel, gChannelTablesTab, page, ATTR_VISIBLE, shown);
}

void ShowChannelTables()
{
    if (gChannelsPanel <= 0)
        return;
    /* A tab hidden for an earlier session comes back when this one has
    ** such channels: before the fitting, so the strip is wide enough for
    ** every tab shown. */
    SetTabShown(gDiagPanel, gPilots[0]->nbBitField > 0);
    SetTabShown(gSuspPanel, gPilots[0]->nbSusp > 0);
    FitChannelTableColumns();
    PlaceChannelTablesWindow(CHANNEL_TABLES_TOP);
    DisplayPanel(gChannelsPanel);
}

/* ---- graphs ----------------------------------------------------------------------- */

static void ClearScreenTraces()
{
    for (auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes)
            EffaceGraphe(&g);
    ClearInterfaceCurves(&gInterface);
    HideIntervalCursors();
}

/* The graphs' channel pointers point into the pilot records that the load
** replaces: they are let go before it (the statistics set them again). The
** y range a lap change fixed from the old channels' display range goes too:
** the new sessions' traces may run past it. */
static void ForgetSessionPointers()
{
    for (auto &page : gInterface.onglets)
        for (Graphe &g : page->graphes) {
            g.canal[0] = g.canal[1] = nullptr;
            g.fixedRange = 0;
        }
}

static void ResetPages()
{
    for (auto &page : gInterface.onglets) {
        PageGraphes &p = *page;
        p.xBase[0].clear();
        p.xBase[1].clear();
        memset(p.indexCurseur, 0, sizeof p.indexCurseur);
        p.curseur = 0.0f;
        p.pan = 0.0f;
        p.niveauZoom = 0;
        memset(p.zoomMin, 0, sizeof p.zoomMin);
        memset(p.zoomMax, 0, sizeof p.zoomMax);
    }
}

void KeepClockClearOfZoom()
{
    UiRect clock;
    if (gTimeWPanel <= 0 || gMainPanel <= 0 || GetPanelAttribute(gTimeWPanel, ATTR_TOP, &clock.top) != 0 ||
        GetPanelAttribute(gTimeWPanel, ATTR_LEFT, &clock.left) != 0 ||
        GetPanelAttribute(gTimeWPanel, ATTR_WIDTH, &clock.width) != 0 ||
        GetPanelAttribute(gTimeWPanel, ATTR_HEIGHT, &clock.height) != 0)
        return;
    int below = clock.top;
    for (const char *name : {"ZOOMLABEL", "RESTORE_ZOOM", "ZOOM_MOINS", "ZOOM_PLUS", "CANVAS"}) {
        const int ctrl = GetCtrlByConstant(gMainPanel, name);
        UiRect r;
        if (ctrl <= 0 || GetCtrlBoundingRect(gMainPanel, ctrl, &r) != 0)
            continue;
        if (RectsOverlap(r, clock))
            below = std::max(below, r.top + r.height + 1);
    }
    if (below != clock.top)
        SetPanelPos(gTimeWPanel, below, clock.left);
}

/* The logger's clock shows while pilot A's session has the three UTC
** channels; it is hidden when nothing is shown or they are missing. */
static void ShowClockWindow(bool show)
{
    if (gTimeWPanel <= 0)
        return;
    if (show) {
        KeepClockClearOfZoom();
        DisplayPanel(gTimeWPanel);
    } else {
        HidePanel(gTimeWPanel);
    }
}

void ShowNothingDisplayed()
{
    ShowClockWindow(false);
    ClearScreenTraces();
    ForgetSessionPointers();
    ResetPages();
    ClearChannelTables();
    if (gChannelsPanel > 0)
        HidePanel(gChannelsPanel);
    if (gMainPanel > 0) {
        if (gLapToolbar > 0)
            ToolbarDiscard(gLapToolbar);
        gLapToolbar = CreateMainToolbar(gMainPanel);   /* without lap rings */
    }
    ResetDataWindow();
    gScreenState = 0;
    DimSessionMenus(1);
    DimShiftControls(1);
    gCurrentMapPath[0] = 0;
    DrawMapView(&gMainMapView);
    DrawMapView(&gSplitManMapView);
    gForcedLapIndex = -1;
}

/* ---- the sequence ------------------------------------------------------------------ */

int RefreshAfterOpen()
{
    InitStatChannels();
    UpdateAbscissaUnit();
    ClearChannelTables();
    const PilotSession *a = gPilots[0];
    if (a->nbAnalog > 0)
        FillDataTable();
    if (a->nbDerived > 0)
        FillMathTable();
    if (a->nbBitField > 0)
        FillDiagTable();
    if (a->nbSusp > 0)
        FillSuspTable();
    SelectBestLaps();
    FormatAllLapTimes();
    /* In every map mode: a later switch to the track map must show this
    ** track's map, not the one of the track opened before. */
    FindTrackMapFile();
    InitZoomBar();
    return 0;
}

/* Step 10: full view of the current page and the main cursor in its middle. */
static void PlaceStartCursor()
{
    if (!gCurrentPage)
        return;
    ZoomPage(gCurrentPage, 0);
    const float x = gCurrentPage->zoomMax[0] / 2;
    for (Graphe &g : gCurrentPage->graphes)
        PlaceCurseursGraphe(&g, x, 5, 0.0f);
}

/* The files, track and session of the sessions on screen: a failed open
** puts them back, so the screen and what it names stay as they were. */
static struct {
    int count = 0;
    char paths[2][PATH_SIZE] = {};
    char track[PATH_SIZE] = {}, session[PATH_SIZE] = {};
} sShown;

static void RememberShownFiles()
{
    sShown.count = gNbPilots;
    memcpy(sShown.paths, gPilotFilePath, sizeof sShown.paths);
    memcpy(sShown.track, gTrackName, sizeof sShown.track);
    memcpy(sShown.session, gSessionName, sizeof sShown.session);
}

static void RestoreShownFiles()
{
    gNbPilots = sShown.count;
    memcpy(gPilotFilePath, sShown.paths, sizeof sShown.paths);
    memcpy(gTrackName, sShown.track, sizeof gTrackName);
    memcpy(gSessionName, sShown.session, sizeof gSessionName);
    WriteOptionsFile();   /* the last files are those on screen again */
}

int LoadPilotsAndDisplay()
{
    SetMouseCursor(VAL_HOUR_GLASS_CURSOR);
    /* The files are read before anything on screen is touched: a file that
    ** cannot be opened leaves the sessions shown as they were. */
    auto load = std::make_unique<PilotLoad>();
    int r = ReadPilotFiles(load.get());
    if (r != 0) {
        /* The message names the file that failed (both for a pair without a
        ** channel in common), taken before the shown files are put back. */
        std::vector<std::string> failed;
        for (int i = 0; i < std::clamp(gNbPilots, 0, 2); i++)
            if (load->failedPilot < 0 || load->failedPilot == i)
                failed.push_back(HostPath(gPilotFilePath[i]));
        gForcedLapIndex = -1;   /* the lap asked for belonged to the files that failed */
        if (gScreenState == 1 && sShown.count >= 1) {
            RestoreShownFiles();
        } else {
            ClosePilotFiles();
            ShowNothingDisplayed();
        }
        SetMouseCursor(VAL_DEFAULT_CURSOR);
        MessagePopup(MessageText(0), LoadErrorMessage(r, failed));
        return -1;
    }
    if (gScreenState == 1) {
        if (gOpenHooks.autoSavePreset)
            gOpenHooks.autoSavePreset();
        ClearScreenTraces();
    }
    ForgetSessionPointers();
    SetChannelTableColumns();
    /* Pilot B's shift: two sessions, and seconds do not shift metres. */
    DimShiftControls(gNbPilots != 2 || gTimeDistance == 1);
    if (gNbPilots == 1)
        FreePilotSession(gPilots[1]);
    AdoptPilotFiles(load.get());
    RememberShownFiles();

    if (gMainPanel > 0) {
        if (gLapToolbar > 0)
            ToolbarDiscard(gLapToolbar);
        gLapToolbar = CreateMainToolbar(gMainPanel);
    }
    if (gOpenHooks.fillPresetRing)
        gOpenHooks.fillPresetRing();
    RebindDataWindow();   /* the rows follow their channels into the new sessions */
    RebindDiagWindow();

    RefreshAfterOpen();
    for (auto &page : gInterface.onglets) {
        InitAbscissePage(page.get());
        ApplyZoomWindow(page.get());
    }
    if (gOpenHooks.loadStartPreset)
        gOpenHooks.loadStartPreset();
    if (gScreenState == 1)
        PlaceStartCursor();
    DrawMapView(&gMainMapView);
    PlacePlacemarkAtLapCentre();   /* the globe link shows the new track at once */

    EnableMenusAfterOpen();
    BuildLapToolbar();
    BuildPilotToolbar();
    if (gNbPilots == 2)
        ComputeLapDelta(gPilots[0]->currentLap, gPilots[1]->currentLap, gPilots[1]);

    gScreenState = 1;
    gForcedLapIndex = -1;   /* used once: later refreshes choose the best lap again */
    /* The tables and the values beside the graphs read the new sessions at
    ** the cursor (pilot B's gap is only known from here). */
    ReplaceMainCursor(gCurrentPage);
    if (gImagePanel > 0)
        HidePanel(gImagePanel);
    ShowChannelTables();
    ShowClockWindow(gUtcChannels.present);
    FocusPageGraphs();   /* not the toolbar's new lists */
    gBuildingPages = 0;
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    return 0;
}
