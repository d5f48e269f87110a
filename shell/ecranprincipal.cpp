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
#include "views/floatwindows.h"

// The close box ends the event loop with QuitUserInterface(0). A key press goes to MainWindowKey,
// and its return value becomes this callback's result. A size change lays the main window out
// again. Every other event returns 0.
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

// This is a menu callback, so it takes (menuBar, menuItem, callbackData, panel) rather than the
// panel-callback arguments. It has the same effect as the close box.
void quit(int menuBar, int menuItem, void *callbackData, int panel)
{
    (void)menuBar, (void)menuItem, (void)callbackData, (void)panel;
    QuitUserInterface(0);
}

/* ---- the map window ------------------------------------------------------------- */

/* The map window's shrink step at its first place: as narrow as the channel
** tables, never under its smallest side. */
static void ShrinkMapWindow(int panel)
{
    int tablesWidth = 0, width = 0, height = 0;
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &tablesWidth);
    GetPanelAttribute(panel, ATTR_WIDTH, &width);
    GetPanelAttribute(panel, ATTR_HEIGHT, &height);
    // The side is the tables' width, limited below by MAP_WINDOW_SMALLEST_SIDE (S) and above by
    // the window's shorter side. For example, with tables 300 wide, a 500x400 window and S 200,
    // clamp(300, 200, 400) gives a 300x300 square. If the shorter side is under S, the upper bound
    // becomes S, so the side is S.
    const int side = std::clamp(tablesWidth, (int)MAP_WINDOW_SMALLEST_SIDE,
                                std::max((int)MAP_WINDOW_SMALLEST_SIDE, std::min(width, height)));
    SetPanelSize(panel, side, side);
    // The graph is refitted after the resize so that it fills the new square.
    FitMainMapGraph();
}

int ShowMap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // Only a commit does anything, and only once the floating map panel exists (its handle is
    // above 0).
    if (event != EVENT_COMMIT || gFloatMapPanel <= 0)
        return 0;
    // Only the exact value 1 counts as shown; any other value takes the show branch and sets it to
    // 1.
    if (gMapShown == 1) {
        // TakeMapWindowPlace runs before HidePanel on this branch and after ShowFloatingWindow on
        // the other, so both times it runs while the window is up.
        TakeMapWindowPlace();
        HidePanel(gFloatMapPanel);
        gMapShown = 0;
    } else {
        // The graph is fitted before the window appears. ShrinkMapWindow is handed to
        // ShowFloatingWindow as the step it applies to the window.
        FitMainMapGraph();
        ShowFloatingWindow(gFloatMapPanel, ShrinkMapWindow);
        gMapShown = 1;
        TakeMapWindowPlace();
    }
    // This runs after either branch, so it sees gMapShown already updated.
    ConnectGoogleEarth();
    return 0;
}

int ShowData(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    if (event != EVENT_COMMIT || gDataWindowPanel <= 0)
        return 0;
    // The toggle follows the panel's real ATTR_VISIBLE rather than a flag. A Data Window hidden
    // some other way therefore reappears on the next click.
    int visible = 0;
    GetPanelAttribute(gDataWindowPanel, ATTR_VISIBLE, &visible);
    if (visible)
        HidePanel(gDataWindowPanel);
    else
        ShowFloatingWindow(gDataWindowPanel);
    return 0;
}

int CancelPopup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)callbackData, (void)eventData1, (void)eventData2;
    // Only a commit removes the topmost popup; other events from the button are ignored.
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

int ClosePopupBox(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    // Only EVENT_CLOSE removes the popup, so resizing or moving the popup leaves it in place.
    if (event == EVENT_CLOSE)
        RemovePopup(0);
    return 0;
}

// Each string must equal the callback name given in the panel and menu resources. A name with no
// registration leaves that control without a callback.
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
    // The options module writes through gOptionsFileHooks. After this runs, those writes go to
    // WriteOptionsFile and WriteReportChannels.
    gOptionsFileHooks.writeOptions = WriteOptionsFile;
    gOptionsFileHooks.writeReportChannels = WriteReportChannels;
    // Each module then registers its own callbacks by resource name, in the same way as the list
    // above.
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
