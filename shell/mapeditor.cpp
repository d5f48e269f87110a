/*
** The map editor and the map selection (see mapeditor.h).
**
** Owns no state. User-interface thread only.
*/
#include "shell/mapeditor.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/options.h"
#include "shell/splitmanager.h"
#include "track/mapextraction.h"
#include "track/splitsets.h"
#include "track/trackini.h"
#include "uir/mapeditor.h"
#include "views/mapviews.h"
#include "views/splitdrawing.h"

enum { MAP_NAME_MAX = 25, MIN_LAP_SAMPLES_DRAWN = 10, MSG_ERROR = 0, MSG_NO_MAPS = 15, MSG_INFO = 16,
       MSG_NO_GPS = 17 };
static const char kEditorMapFolder[] = "c:\\Zuv Data\\map";

/* Messages of this module that the shared tables do not have: English, French. */
static const char *const kBadNameText[2] = {"A map name is a plain file name (no folder, no \"..\").",
                                            "Un nom de tracé est un simple nom de fichier (sans dossier, sans \"..\")."};
static const char *const kNoNameText[2] = {"Please give the map a name; nothing was saved.",
                                          "Veuillez donner un nom au tracé ; rien n'a été enregistré."};
static const char *const kWriteFailedText[2] = {"The map file could not be written.",
                                                "Le fichier de tracé n'a pas pu être écrit."};

/* ---- the editor -------------------------------------------------------------- */

/* The extracted map in the editor's graph, with square axes. */
static void DrawExtractedMap()
{
    const ExtractedMap &m = gExtractedMap;
    const int panel = gMapEditorPanel, graph = MAP_EDITOR_GRAPH;
    if (panel <= 0 || m.count < 0)
        return;
    SetSquareAxes(panel, graph, m.x.data(), m.y.data(), m.count + 1);
    DeleteGraphPlot(panel, graph, GRAPH_ALL_PLOTS);
    PlotXY(panel, graph, m.x.data(), m.y.data(), m.count + 1, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID,
           gMapTraceColour);
}

/* Extraction of the lap of the Lap field (shown from 1) at the dial's angle;
** drawn when it has at least minSamples samples. */
static void ExtractEditorLap(int minSamples)
{
    int lap = 1;
    double degrees = 0.0;
    GetCtrlVal(gMapEditorPanel, MAP_EDITOR_NUMERIC, &lap);
    GetCtrlVal(gMapEditorPanel, MAP_EDITOR_NUMERICDIAL, &degrees);
    const float angle = (float)(degrees * (3.141592653589793 / 180.0));
    const int n = ExtractMapFromGps(gPilotFilePath[0], lap - 1, angle, 1);
    if (n >= minSamples)
        DrawExtractedMap();
}

void mapfrompilotAdata(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (gMapEditorPanel <= 0 || gNbPilots < 1 || !gPilots[0])
        return;
    const int laps = std::max(1, (int)gPilots[0]->nbLaps);
    SetCtrlAttribute(gMapEditorPanel, MAP_EDITOR_NUMERIC, ATTR_MIN_VALUE, 1);
    SetCtrlAttribute(gMapEditorPanel, MAP_EDITOR_NUMERIC, ATTR_MAX_VALUE, laps);
    /* The editor opens on pilot A's shown lap (a flying lap, not the out
    ** lap), and holds and draws the extraction of the lap its field shows,
    ** closed as a lap change makes it: Save at once saves that lap. */
    const int shown = std::clamp((int)gPilots[0]->currentLapIndex, 0, laps - 1);
    SetCtrlVal(gMapEditorPanel, MAP_EDITOR_NUMERIC, shown + 1);
    SetCtrlVal(gMapEditorPanel, MAP_EDITOR_NUMERICDIAL, 0.0);
    if (ExtractMapFromGps(gPilotFilePath[0], shown, 0.0f, 1) < 0) {
        MessagePopup(MessageText(MSG_INFO), MessageText(MSG_NO_GPS));
        return;
    }
    DrawExtractedMap();
    InstallPopup(gMapEditorPanel);
}

int ChangeLap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        ExtractEditorLap(MIN_LAP_SAMPLES_DRAWN);
    return 0;
}

int Rotation(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT)
        ExtractEditorLap(0);
    return 0;
}

/* The current track's map drawn again wherever it is shown; a damaged
** one is told. */
static void RedrawTrackMaps()
{
    DrawMapView(&gMainMapView);
    DrawMapView(&gSplitManMapView);
    ReportDamagedTrackMap();
}

int SaveNewMap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    std::string name;
    const std::string prompt = CFormat(LangText("New Map Name (%d characters at most)",
                                                "Nom du nouveau tracé (%d caractères au plus)"),
                                       (int)MAP_NAME_MAX);
    if (PromptPopup(LangText("Save Map", "Enregistrer le tracé"), prompt, MAP_NAME_MAX, &name) != 1)
        return 0;   /* cancelled: nothing saved */
    if (TrimBlanks(name).empty()) {
        MessagePopup(MessageText(MSG_ERROR), LangText(kNoNameText[0], kNoNameText[1]));
        return 0;
    }
    if (!IsValidMapName(name)) {
        MessagePopup(MessageText(MSG_ERROR), LangText(kBadNameText[0], kBadNameText[1]));
        return 0;
    }
    if (gExtractedMap.count < 0) {
        MessagePopup(MessageText(MSG_INFO), MessageText(MSG_NO_GPS));
        return 0;
    }
    if (WriteMapFile(MakePathname(kEditorMapFolder, name + ".map")) != 0) {
        MessagePopup(MessageText(MSG_ERROR), LangText(kWriteFailedText[0], kWriteFailedText[1]));
        return 0;
    }
    LoadTrackSplitSet();
    RedrawTrackMaps();
    RemovePopup(0);
    return 0;
}

int QuitMapEditor(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

/* ---- the selection ------------------------------------------------------------- */

int ListMapFiles()
{
    const std::vector<std::string> files = ListDir(kMapFolder, "*.map", LIST_FILES);
    const int panel = gMapSelectPanel, table = MAPSELECT_TABLE;
    if (files.empty() || panel <= 0)
        return (int)files.size();
    SetCtrlAttribute(panel, table, ATTR_VISIBLE, 0);
    DeleteTableRows(panel, table, 1, -1);
    InsertTableRows(panel, table, -1, (int)files.size());
    for (size_t i = 0; i < files.size(); i++)
        SetTableCellVal(panel, table, {1, (int)i + 1}, files[i].substr(0, files[i].size() - 4));
    LoadMapFile((kMapFolder + files[0]).c_str(), &gMapSelectView);
    /* The previewed map is the active row: OK takes it even before any
    ** click on the table. */
    SetActiveTableCell(panel, table, {1, 1});
    SetCtrlAttribute(panel, table, ATTR_VISIBLE, 1);
    return (int)files.size();
}

void mapfromgpsdata(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    if (ListMapFiles() == 0) {
        MessagePopup(MessageText(MSG_ERROR), MessageText(MSG_NO_MAPS));
        return;
    }
    InstallPopup(gMapSelectPanel);
}

/* Map name of the table's active row, "" when there is none. */
static std::string ActiveMapName(int panel, int table)
{
    UiCell cell;
    std::string name;
    if (GetActiveTableCell(panel, table, &cell) != 0 || cell.row < 1)
        return "";
    GetTableCellVal(panel, table, {1, cell.row}, &name);
    return name;
}

int MapChoice(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    if (event != EVENT_LEFT_DOUBLE_CLICK && event != EVENT_LEFT_CLICK)
        return 0;
    UiCell cell;
    std::string name;
    if (GetTableCellFromPoint(panel, control, eventData2, eventData1, &cell) != 0 || cell.row < 1 ||
        GetTableCellVal(panel, control, {1, cell.row}, &name) != 0 || name.empty())
        return 0;
    LoadMapFile((kMapFolder + name + ".map").c_str(), &gMapSelectView);
    return 0;
}

int MapSelection(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    const std::string name = ActiveMapName(panel, MAPSELECT_TABLE);
    if (name.empty())
        return 0;
    /* TRACK.INI first: the track's split set is found through it, and a
    ** choice that cannot be kept is not shown as made. */
    if (gTrackName[0] && SetTrackMapName(gTrackName, name + ".map") != 0) {
        ShowTrackIniWriteError();
        return 0;   /* the dialog stays open: Cancel or another try */
    }
    snprintf(gCurrentMapPath, sizeof gCurrentMapPath, "%s%s.map", kMapFolder, name.c_str());
    LoadTrackSplitSet();
    RedrawTrackMaps();
    RefreshSplitTable(gSplitSet.get());
    RemovePopup(0);
    return 0;
}

/* ---- registration ----------------------------------------------------------------- */

void RegisterMapCallbacks()
{
    RegisterCallback("MapPosition", MapPosition);
    RegisterCallback("ApplyMapSetup", ApplyMapSetup);
    RegisterCallback("CancelMapSetup", CancelMapSetup);
    RegisterCallback("ChangeLap", ChangeLap);
    RegisterCallback("Rotation", Rotation);
    RegisterCallback("SaveNewMap", SaveNewMap);
    RegisterCallback("QuitMapEditor", QuitMapEditor);
    RegisterCallback("MapChoice", MapChoice);
    RegisterCallback("MapSelection", MapSelection);
    RegisterCallback("mapfrompilotAdata", mapfrompilotAdata);
    RegisterCallback("mapfromgpsdata", mapfromgpsdata);
    RegisterSplitCallbacks();
}
