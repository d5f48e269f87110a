/*
** The main window's own callbacks (see ecranprincipal.h) and the
** registration of the shell's callbacks by resource name. Owns no state;
** ShowMap keeps gMapShown and the stored map position in step.
*/
#include "shell/ecranprincipal.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "shell/Initialisation.h"
#include "shell/clavier.h"
#include "shell/creecontrols.h"
#include "shell/gestinterface.h"
#include "shell/maininterface.h"
#include "shell/mapeditor.h"
#include "shell/menus.h"
#include "shell/presets.h"
#include "shell/sessioninfo.h"
#include "shell/options.h"
#include "track/googleearth.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/gestiontours.h"
#include "views/pangraphes.h"
#include "views/reports.h"
#include "views/statistic.h"
#include "views/suspxy.h"
#include "views/tablescanaux.h"
#include "shell/exportdialog.h"
#include "shell/importdialog.h"
#include "shell/channelconfig.h"
#include "shell/editcanaux.h"
#include "shell/lapcommands.h"
#include "shell/datamanager.h"
#include "views/mapviews.h"

int MainPanelClose(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    if (event == EVENT_CLOSE)
        QuitUserInterface(0);
    if (event == EVENT_KEYPRESS)
        return MainWindowKey(panel, eventData1);
    if (event == EVENT_PANEL_SIZE)
        RelayoutMainWindow();
    return 0;
}

void quit(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    QuitUserInterface(0);
}

/* ---- the map window's first place ------------------------------------------ */

static bool Overlap(const UiRect &a, const UiRect &b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

/* A control's rectangle on the screen; false when it is hidden. */
static bool ScreenRectOf(int panel, int ctrl, UiRect *r)
{
    int visible = 0, top = 0, left = 0;
    if (ctrl <= 0 || GetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, &visible) != 0 || !visible ||
        GetCtrlBoundingRect(panel, ctrl, r) != 0 || GetPanelScreenPos(panel, &top, &left) != 0)
        return false;
    r->top += top;
    r->left += left;
    return true;
}

/* What a user reads on the screen: every shown graph of the page with its
** slide, labels and values, and the filled rows of the channel table shown. */
static std::vector<UiRect> ReadRects(const PageGraphes *page)
{
    std::vector<UiRect> rects;
    UiRect r;
    for (const Graphe &g : page ? page->graphes : std::vector<Graphe>()) {
        for (int ctrl : {g.ctrl, g.ySlide, g.xSlide})
            if (ScreenRectOf(g.panel, ctrl, &r))
                rects.push_back(r);
        for (int k = 0; k < 4; k++)
            for (int ctrl : {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]})
                if (ScreenRectOf(g.panel, ctrl, &r))
                    rects.push_back(r);
    }
    int table = 0, rows = 0, top = 0, left = 0;
    UiRect last;
    if (gChannelTablesTab > 0 && TabGetActivePanel(gChannelsPanel, gChannelTablesTab, &table) == 0 && table > 0 &&
        GetNumTableRows(table, 2, &rows) == 0 && rows > 0 && ScreenRectOf(table, 2, &r) &&
        GetTableCellRect(table, 2, {1, rows}, &last) == 0 && GetPanelScreenPos(table, &top, &left) == 0) {
        r.height = std::min(r.height, top + last.top + last.height - r.top);   /* down to the last row */
        rects.push_back(r);
    }
    return rects;
}

/* The lowest, then rightmost, place of the map window below the toolbars
** where it covers nothing read; false when the screen leaves none. */
static bool PlaceWhereNothingIsRead(const std::vector<UiRect> &read)
{
    UiRect map;
    int screenH = 0, screenW = 0, pagesTop = 0, unused = 0;
    if (GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &map.width) != 0 ||
        GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &map.height) != 0 || GetScreenSize(&screenH, &screenW) != 0)
        return false;
    if (gChannelsPanel > 0)
        GetPanelScreenPos(gChannelsPanel, &pagesTop, &unused);
    for (map.top = screenH - map.height; map.top >= pagesTop; map.top -= 4)
        for (map.left = screenW - map.width; map.left >= 0; map.left -= 4)
            if (std::none_of(read.begin(), read.end(), [&](const UiRect &q) { return Overlap(map, q); })) {
                SetPanelPos(gFloatMapPanel, map.top, map.left);
                return true;
            }
    return false;
}

/* The first place of the map window: where it covers nothing read; where
** the screen leaves no such place at its size, made as narrow as the
** channel tables and put over their lower part. */
static void PlaceMapWindowFirst()
{
    const std::vector<UiRect> read = ReadRects(gCurrentPage);
    if (PlaceWhereNothingIsRead(read))
        return;
    int tablesWidth = 0, width = 0, height = 0, screenH = 0, screenW = 0;
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &tablesWidth);
    GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &height);
    const int side = std::clamp(tablesWidth, 100, std::max(100, std::min(width, height)));
    SetPanelSize(gFloatMapPanel, side, side);
    FitMainMapGraph();
    if (PlaceWhereNothingIsRead(read))
        return;
    GetScreenSize(&screenH, &screenW);
    GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &width);   /* as wide as its title at least */
    SetPanelPos(gFloatMapPanel, screenH - side, screenW - width);
}

int ShowMap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT || gFloatMapPanel <= 0)
        return 0;
    if (gMapShown == 1) {
        GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &gOptions.mapLeft);
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &gOptions.mapTop);
        HidePanel(gFloatMapPanel);
        gMapShown = 0;
    } else {
        FitMainMapGraph();
        /* Never placed: where it hides nothing read (the default place
        ** covered graphs' labels). Kept on the screen below. */
        if (gOptions.mapTop == MAP_WINDOW_DEFAULT_TOP && gOptions.mapLeft == MAP_WINDOW_DEFAULT_LEFT)
            PlaceMapWindowFirst();
        DisplayPanel(gFloatMapPanel);
        gMapShown = 1;
        KeepFloatingPanelOnScreen(gFloatMapPanel);
        GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &gOptions.mapLeft);
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &gOptions.mapTop);
    }
    ConnectGoogleEarth();
    return 0;
}

int ShowData(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT || gDataWindowPanel <= 0)
        return 0;
    int visible = 0;
    GetPanelAttribute(gDataWindowPanel, ATTR_VISIBLE, &visible);
    if (visible)
        HidePanel(gDataWindowPanel);
    else
        DisplayPanel(gDataWindowPanel);
    KeepFloatingPanelOnScreen(gDataWindowPanel);
    return 0;
}

int CancelPopup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

int ClosePopupBox(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE)
        RemovePopup(0);
    return 0;
}

void RegisterShellCallbacks()
{
    RegisterCallback("CancelPopup", CancelPopup);
    RegisterCallback("close", MainPanelClose);
    RegisterCallback("quit", quit);
    RegisterCallback("OKChoiceLanguage", OKChoiceLanguage);
    RegisterCallback("OKChoiceInterface", OKChoiceInterface);
    RegisterCallback("CancelChoiceInterface", CancelChoiceInterface);
    RegisterCallback("ChangeTab", ChangeTab);
    RegisterCallback("ChangeScale", ChangeScale);
    RegisterCallback("ShowMap", ShowMap);
    RegisterCallback("ShowData", ShowData);
    RegisterCallback("options", options);
    RegisterCallback("OptionsGraphe", OptionsGraphe);
    RegisterCallback("OptionsMap", OptionsMap);
    RegisterCallback("ShowNetOptions", ShowNetOptions);
    RegisterCallback("OKUserint", OKUserint);
    RegisterCallback("quituserint", quituserint);
    RegisterCallback("OKGraphProp", OKGraphProp);
    RegisterCallback("quitgraphprop", quitgraphprop);
    RegisterCallback("OKMapProp", OKMapProp);
    RegisterCallback("quitmapprop", quitmapprop);
    RegisterCallback("OKNetOptions", OKNetOptions);
    RegisterCallback("BrowseNetwork", BrowseNetwork);
    gOptionsFileHooks.writeOptions = WriteOptionsFile;
    gOptionsFileHooks.writeReportChannels = WriteReportChannels;
    RegisterMenuCallbacks();
    RegisterPresetCallbacks();
    RegisterGraphCallbacks();
    RegisterLapToolCallbacks();
    RegisterChannelConfigCallbacks();
    RegisterChannelTableCallbacks();
    RegisterContextMenuCallbacks();
    RegisterZoomCallbacks();
    RegisterTableCallbacks();
    RegisterStatCallbacks();
    RegisterSuspXYCallbacks();
    RegisterSessionInfoCallbacks();
    RegisterDataManagerCallbacks();
    RegisterExportCallbacks();
    RegisterInterfaceSetupCallbacks();
    RegisterImportCallbacks();
    RegisterGoogleEarthCallbacks();
    RegisterReportCallbacks();
    RegisterMapCallbacks();
}
