/*
** Start-up and shutdown (see Initialisation.h): the language, the choice
** and build of the interface, the loading of every panel in the chosen
** language, the channel-table window, the toolbar, the event loop, and the
** saves at the end.
**
** Owns the program-wide values set once at start (gProgramDir, the screen
** size, gLanguage, gScreenState; it sets gPilotColours of settings.h), every panel handle and the
** shown flags of the floating map and playback windows. User-interface
** thread only.
*/
#include "shell/Initialisation.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitoolbar.h"
#include "session/error.h"
#include "shell/creecontrols.h"
#include "shell/ecranprincipal.h"
#include "shell/maininterface.h"
#include "shell/menus.h"
#include "shell/presets.h"
#include "shell/help.h"
#include "shell/InitialisationDesTables.h"
#include "shell/clavier.h"
#include "shell/options.h"
#include "shell/pagelayout.h"
#include "shell/splitmanager.h"
#include "track/googleearth.h"
#include "track/kmlserver.h"
#include "views/mapviews.h"
#include "views/pangraphes.h"
#include "views/statistic.h"
#include "views/suspxy.h"

std::string gProgramDir;

enum { MAINPANEL_ID = 8, LANG_PANEL_ID = 2, CHANNELS_EASYTAB = 2, CHANNEL_TABLE = 2 };
enum { MENU_DATA_MANAGER = 3 };

/* The start-up panels (all but MAINPANEL): file, id, child of MAINPANEL. */
struct StartupPanel {
    const char *file;
    int id;
    int child;
    int *handle;
};
static const StartupPanel kStartupPanels[] = {
    {"ecranprincipal.uir", 1, 0, &gAboutPanel}, {"ecranprincipal.uir", 3, 0, &gExportPanel},
    {"ecranprincipal.uir", 5, 0, &gImpPanel}, {"ecranprincipal.uir", 6, 0, &gImpProgPanel},
    {"ecranprincipal.uir", 7, 0, &gKeycutsPanel}, {"ecranprincipal.uir", 9, 0, &gSimPanel},
    {"ecranprincipal.uir", 10, 0, &gStatusPanel}, {"ecranprincipal.uir", 11, 0, &gZoomPanel},
    {"gestinterface.uir", 1, 0, &gSetupPanel},
    {"options.uir", 1, 0, &gGraphPropsPanel}, {"options.uir", 2, 0, &gInfoPanel},
    {"options.uir", 4, 0, &gMapPropPanel}, {"options.uir", 5, 0, &gNetOptPanel},
    {"options.uir", 6, 0, &gOptionSavePanel}, {"options.uir", 7, 0, &gUserIntPanel},
    {"laptools.uir", 1, 0, &gBeaconPanel}, {"laptools.uir", 2, 0, &gLapDisplayPanel},
    {"laptools.uir", 3, 0, &gMergePanel}, {"laptools.uir", 4, 0, &gSplitPanel},
    {"mapeditor.uir", 2, 0, &gMapEditorPanel},
    {"mapeditor.uir", 1, 0, &gFloatMapPanel}, {"mapeditor.uir", 3, 0, &gMapSelectPanel},
    {"mapsetup.uir", 1, 0, &gBeaconPosPanel}, {"mapsetup.uir", 2, 0, &gPrintPanel},
    {"xy1024.uir", 2, 1, &gChannelsPanel}, {"xy1024.uir", 4, 0, &gDataCfgPanel},
    {"xy1024.uir", 5, 0, &gDataWindowPanel}, {"xy1024.uir", 7, 0, &gGraphPropPanel},
    {"xy1024.uir", 9, 0, &gSaveScreenPanel}, {"xy1024.uir", 10, 0, &gSimulationPanel},
    {"xy1024.uir", 12, 0, &gSuspXYPanel}, {"xy1024.uir", 13, 0, &gCompXYPanel},
    {"xy1024.uir", 14, 0, &gStatTablePanel},
    {"testmanager.uir", 2, 0, &gTestTreePanel},
    {"diagnostic.uir", 1, 0, &gDiagnosticPanel}, {"diagnostic.uir", 2, 0, &gDiagWPanel},
    {"diagnostic.uir", 3, 1, &gTimeWPanel},
    {"SplitReport.uir", 1, 0, &gSelectPanel}, {"SplitReport.uir", 2, 1, &gSplitManPanel},
    {"SplitReport.uir", 3, 1, &gSplitReporPanel},
    {"contextmenus.uir", 1, 0, &gChanTablePanel}, {"contextmenus.uir", 2, 0, &gContextPanel},
    {"contextmenus.uir", 3, 0, &gContext2Panel}, {"contextmenus.uir", 4, 0, &gLinearPanel},
    {"contextmenus.uir", 5, 0, &gMinMaxPanel}, {"contextmenus.uir", 6, 0, &gTracePropPanel},
    {"reports.uir", 1, 1, &gReportsPanel},
};

/* ---- panels ------------------------------------------------------------- */

int LoadPanelLocalised(int *handle, const std::string &uirFile, int panelId, int parent)
{
    *handle = 0;
    if (gLanguage == 1 && uirFile.size() > 3) {
        std::string lwl = gProgramDir + "fr_" + uirFile.substr(0, uirFile.size() - 3) + "lwl";
        int status = LoadLocalizedPanel(parent, uirFile, panelId, lwl, handle);
        if (*handle > 0)
            return status;
    }
    int h = LoadPanel(parent, uirFile, panelId);
    if (h <= 0) {
        *handle = 0;
        return -1;
    }
    *handle = h;
    return 0;
}

/* Discards the panels of an earlier pass of the interface loop. */
static void DiscardStartupPanels()
{
    for (const StartupPanel &p : kStartupPanels)
        if (*p.handle > 0 && !p.child) {
            DiscardPanel(*p.handle);
            *p.handle = 0;
        }
    for (const StartupPanel &p : kStartupPanels)
        *p.handle = 0;   /* children went with MAINPANEL */
    FreeInterface(&gInterface);
    gMainTabStrip = 0;
    gImagePanel = 0;
    if (gMainPanel > 0)
        DiscardPanel(gMainPanel);
    gMainPanel = 0;
}

int LoadAllPanels()
{
    BuildInterfacePages();
    for (const StartupPanel &p : kStartupPanels)
        LoadPanelLocalised(p.handle, p.file, p.id, p.child ? gMainPanel : 0);
    /* The floating windows stay above the main window (a click there does
    ** not bury them) and take its menu shortcuts. */
    for (int panel : {gFloatMapPanel, gDataWindowPanel, gDiagWPanel, gSimulationPanel})
        if (panel > 0 && gMainPanel > 0)
            SetPanelAttribute(panel, ATTR_FLOAT_OVER, gMainPanel);
    SetKeyboardShortcutsText();
    return 0;
}

int CenterPicture(int panel, int control)
{
    UiRect r;
    if (GetCtrlBoundingRect(panel, control, &r) != 0)
        return 0;
    int top = 0, left = 0;
    CenterPictureGeometry(gScreenWidth, gScreenHeight, r.height, r.width, &top, &left);
    SetCtrlAttribute(panel, control, ATTR_TOP, top);
    SetCtrlAttribute(panel, control, ATTR_LEFT, left);
    return 0;
}

/* ---- language ------------------------------------------------------------ */

int OKChoiceLanguage(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT)
        return 0;
    int language = 0;
    int list = GetCtrlByConstant(panel, "LISTBOX");
    if (list > 0)
        GetCtrlVal(panel, list, &language);
    RemovePopup(0);
    gLanguage = language == 1 ? 1 : 0;
    return 0;
}

void ReadLanguageOption()
{
    SetDefaultOptions();
    int language = 0;
    int found = ReadStoredLanguage(&language);
    if (found == 1) {
        gLanguage = language;
    } else if (found == 0) {
        int panel = LoadPanel(0, "presetmanager.uir", LANG_PANEL_ID);
        gLanguage = -1;
        if (panel > 0 && InstallPopup(panel) == 0)
            WaitWhileValue(&gLanguage, -1);
        if (gLanguage == -1)
            gLanguage = 0;   /* no popup could be shown: English */
        if (panel > 0)
            DiscardPanel(panel);
    } else {
        gLanguage = 0;
    }
    SelectMessageTable(gLanguage);
    UiSetToolkitLanguage(gLanguage == 1 ? "fr" : "en");
    SetErrorPopupTitle(MessageText(0));   /* boxes titled so carry the error icon */
}

/* ---- the rest of start-up ---------------------------------------------- */

static void BuildChannelTablesWindow()
{
    if (gChannelsPanel <= 0)
        return;
    int tab = TabConvertFromCanvas(gChannelsPanel, CHANNELS_EASYTAB);
    if (tab < 0)
        return;
    gChannelTablesTab = tab;
    /* The four pages in the chosen language: their titles are the tabs. */
    int *const pages[4] = {&gDataPanel, &gMathPanel, &gDiagPanel, &gSuspPanel};
    const int ids[4] = {3, 8, 6, 11};
    std::vector<int> handles;
    for (int k = 0; k < 4; k++)
        if (LoadPanelLocalised(pages[k], "xy1024.uir", ids[k], gChannelsPanel) >= 0 && *pages[k] > 0)
            handles.push_back(*pages[k]);
    if (handles.size() != 4 || TabAddPanels(gChannelsPanel, tab, 1, handles) < 0) {
        for (int h : handles)
            DiscardPanel(h);
        for (int *p : pages)
            *p = 0;
        return;
    }
    /* The four tabs share the narrow window's width in either language. */
    UiFont font;
    font.pointSize = 8;
    TabSetFont(gChannelsPanel, tab, font);
    NoteChannelTablesWindow();
}

/* The channel-table window runs down the right of the screen beside the
** tab pages, from the top of the main tab strip (81) to the bottom of the
** pages; its pages and their tables follow its height. */
static void FitChannelTablesWindow()
{
    if (gChannelsPanel <= 0 || gChannelTablesTab <= 0 || gMainPanel <= 0 || gMainTabStrip <= 0)
        return;
    UiRect pagesRect, tablesRect;
    int pageHeight = 0;
    if (GetCtrlBoundingRect(gMainPanel, gMainTabStrip, &pagesRect) != 0 ||
        GetCtrlBoundingRect(gChannelsPanel, gChannelTablesTab, &tablesRect) != 0 ||
        GetPanelAttribute(gDataPanel, ATTR_HEIGHT, &pageHeight) != 0)
        return;
    const int windowHeight = pagesRect.top + pagesRect.height - CHANNEL_TABLES_TOP;
    const int barHeight = tablesRect.height - pageHeight;
    const int newPageHeight = windowHeight - tablesRect.top - barHeight;
    if (newPageHeight < 100)
        return;   /* a screen too small to gain anything: the resource's size stays */
    for (int page : {gDataPanel, gMathPanel, gDiagPanel, gSuspPanel}) {
        if (page <= 0)
            continue;
        SetPanelAttribute(page, ATTR_HEIGHT, newPageHeight);
        SetCtrlAttribute(page, CHANNEL_TABLE, ATTR_HEIGHT, newPageHeight);
    }
    TabSetActivePanel(gChannelsPanel, gChannelTablesTab, gDataPanel);   /* the strip takes the new size */
    SetPanelAttribute(gChannelsPanel, ATTR_HEIGHT, windowHeight);
    FitChannelTableColumns();   /* a scroll bar may come or go with the height */
}

void InitPilotColours()
{
    InitSplitManager();
    gPilotColours[0] = 0xFF0000;
    gPilotColours[1] = 0x0000FF;
    gPilotColours[2] = 0x008000;
    gPilotColours[3] = 0xFF00FF;
    InitSuspXYPanels();
}

static void PlaceZoomBarGeometry()
{
    int plus = GetCtrlByConstant(gMainPanel, "ZOOM_PLUS");
    int canvas = GetCtrlByConstant(gMainPanel, "CANVAS");
    int line = GetCtrlByConstant(gMainPanel, "DECORATION");
    int x = 0;
    if (plus > 0 && canvas > 0 && GetCtrlAttribute(gMainPanel, plus, ATTR_LEFT, &x) == 0) {
        SetCtrlAttribute(gMainPanel, canvas, ATTR_LEFT, x + 25);
        SetCtrlAttribute(gMainPanel, canvas, ATTR_WIDTH, gScreenWidth - x - 35);
    }
    if (line > 0)
        SetCtrlAttribute(gMainPanel, line, ATTR_WIDTH, gScreenWidth - 4);
}

void PlaceZoomBar()
{
    PlaceZoomBarGeometry();
    InitMapViews();
    ApplyDisplayOptions(0);
}

/* Below this the formulas would give graphs of no size: a smaller window
** (on a screen smaller than the window's minimum) shows part of a page laid
** out for this size. */
enum { MIN_LAYOUT_WIDTH = 640, MIN_LAYOUT_HEIGHT = 480 };

void RelayoutMainWindow()
{
    int width = 0, height = 0;
    if (gMainPanel <= 0 || GetPanelAttribute(gMainPanel, ATTR_WIDTH, &width) != 0 ||
        GetPanelAttribute(gMainPanel, ATTR_HEIGHT, &height) != 0)
        return;
    width = std::max(width, (int)MIN_LAYOUT_WIDTH);
    height = std::max(height, (int)MIN_LAYOUT_HEIGHT);
    if (width == gScreenWidth && height == gScreenHeight)
        return;
    gScreenWidth = width;
    gScreenHeight = height;
    RelayoutPages();
    int shown = 0;   /* the strip takes its pages' new size */
    if (gMainTabStrip > 0 && TabGetActivePanel(gMainPanel, gMainTabStrip, &shown) == 0 && shown > 0)
        TabSetActivePanel(gMainPanel, gMainTabStrip, shown);
    PlaceZoomBarGeometry();
    FitZoomBar();
    PlaceChannelTablesWindow(CHANNEL_TABLES_TOP);
    FitChannelTablesWindow();
}

/* The tip of a toolbar item in the chosen language; its description, by
** which the program finds the item, stays as it is. */
static void SetToolbarTip(int bar, int item, const char *tip)
{
    const int ctrl = ToolbarGetCtrl(bar, item);
    if (ctrl > 0)
        SetCtrlAttribute(ToolbarGetPanel(bar), ctrl, ATTR_TOOLTIP_TEXT, std::string(tip));
}

/* The toolbar is part of the main window: the keys typed on its lists are
** the main window's keys. */
static int ToolbarKeys(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    return event == EVENT_KEYPRESS ? MainWindowKey(panel, eventData1) : 0;
}

int CreateMainToolbar(int panel)
{
    int bar = ToolbarNew(panel, GetPanelMenuBar(panel), 0, 0);
    if (bar < 0)
        return 0;
    InstallPanelCallback(ToolbarGetPanel(bar), ToolbarKeys, nullptr);
    ToolbarInsertButton(bar, 0, "Data Manager", "icones/open.png", MENU_DATA_MANAGER, nullptr, nullptr);
    ToolbarInsertSeparator(bar, 0);
    ToolbarInsertButton(bar, 0, "Show Map", "icones/map.png", 0, ShowMap, nullptr);
    ToolbarInsertButton(bar, 0, "Show Data Window", "icones/laps.png", 0, ShowData, nullptr);
    SetToolbarTip(bar, 1, LangText("Data Manager", "Gestionnaire de données"));
    SetToolbarTip(bar, 3, LangText("Show Map", "Afficher le tracé"));
    SetToolbarTip(bar, 4, LangText("Show Data Window", "Afficher la fenêtre de données"));
    ToolbarSetImageSize(bar, 16);
    ToolbarDisplay(bar);
    for (int item = 2; item <= 4; item++)
        ToolbarDimItem(bar, item, 1);
    return bar;
}

/* Steps 4 and 5 of start-up: the interface, the main panel and every
** panel, again as long as the user wants another interface. 0, or -1 when
** the user gives up. */
static int ChooseAndBuildInterface()
{
    for (int repeat = 0;; repeat = 1) {
        ChooseInterface(repeat);
        LoadPanelLocalised(&gMainPanel, "ecranprincipal.uir", MAINPANEL_ID, 0);
        ReadInterfaceFile(gInterfacePath);
        LoadAllPanels();
        if (gInterface.nbOnglets >= 1)
            return 0;
        int again = ConfirmPopup(LangText("Error", "Erreur"),
                                 LangText("No Interface found, look for a new one ?",
                                          "Aucune interface trouvée. Voulez-vous en chercher une autre ?"));
        DiscardStartupPanels();
        if (again != 1)
            return -1;
    }
}

void ShutdownLunvo()
{
    if (gOpenHooks.autoSavePreset)
        gOpenHooks.autoSavePreset();   /* nothing unless sessions are shown */
    WriteOptionsFile();
    const int panels[] = {gSimulationPanel, gChannelsPanel, gFloatMapPanel, gMainPanel};
    for (int p : panels)
        if (p > 0)
            DiscardPanel(p);
    gSimulationPanel = gChannelsPanel = gFloatMapPanel = gMainPanel = 0;
    FreeInterface(&gInterface);
    LogoutGoogleEarth();
}

int StartLunvo()
{
    RegisterShellCallbacks();
    InitPresets();
    GetScreenSize(&gScreenHeight, &gScreenWidth);
    gStatChannels.count = 0;
    gHelpContext = 1;
    if (gProgramDir.empty())
        gProgramDir = ProgramDir();
    gScreenState = 0;
    ReadLanguageOption();
    if (ChooseAndBuildInterface() != 0)
        return -1;
    gCurrentPage = gInterface.onglets[0].get();
    ReadOptionsFile();
    StartKmlServer();
    BuildChannelTablesWindow();
    InitTableMenus();
    InitPilotColours();
    PlaceZoomBar();
    SetPanelAttribute(gMainPanel, ATTR_TITLE, std::string("Lunvo v") + gVersionText);
    DisplayPanel(gMainPanel);
    gLapToolbar = CreateMainToolbar(gMainPanel);
    FitChannelTablesWindow();
    /* The screen's free area first, so that the window fits even where no
    ** window manager honours the maximise; the pages follow its size. */
    FitPanelToScreen(gMainPanel);
    SetPanelMinimumSize(gMainPanel, MAIN_WINDOW_MIN_HEIGHT, MAIN_WINDOW_MIN_WIDTH);
    RelayoutMainWindow();
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_MAXIMIZE);
    FocusPageGraphs();   /* the keys go to the graphs, not to the first list */
    return 0;
}

int LunvoMain()
{
    if (StartLunvo() != 0)
        return -1;
    RunUserInterface();
    ShutdownLunvo();
    return 0;
}
