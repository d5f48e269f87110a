/*
** Panels (see panels.h): the panel handles and screen values.
*/
#include "views/panels.h"

#include "views/pages.h"

int gScreenWidth = 0;
int gScreenHeight = 0;
int gScreenState = 0;

// Each handle stays 0 until its panel is loaded, and 0 also marks a resource that failed to load,
// so code such as the zoom bar tests a handle for > 0 before using it.
int gMainPanel = 0;
int gAboutPanel = 0, gExportPanel = 0, gImpPanel = 0, gImpProgPanel = 0, gKeycutsPanel = 0,
    gSimPanel = 0, gStatusPanel = 0, gZoomPanel = 0;
int gSetupPanel = 0;
int gGraphPropsPanel = 0, gInfoPanel = 0, gMapPropPanel = 0, gNetOptPanel = 0, gOptionSavePanel = 0,
    gUserIntPanel = 0;
int gBeaconPanel = 0, gLapDisplayPanel = 0, gMergePanel = 0, gSplitPanel = 0;
int gMapEditorPanel = 0, gFloatMapPanel = 0, gMapSelectPanel = 0;
int gBeaconPosPanel = 0, gPrintPanel = 0;
int gSuspXYPanel = 0, gCompXYPanel = 0, gStatTablePanel = 0;
int gChannelsPanel = 0, gDataCfgPanel = 0, gDataWindowPanel = 0, gGraphPropPanel = 0,
    gSaveScreenPanel = 0, gSimulationPanel = 0;
int gDataPanel = 0, gMathPanel = 0, gDiagPanel = 0, gSuspPanel = 0;
int gTestTreePanel = 0;
int gDiagnosticPanel = 0, gDiagWPanel = 0, gTimeWPanel = 0;
int gSelectPanel = 0, gSplitManPanel = 0, gSplitReporPanel = 0;
int gChanTablePanel = 0, gContextPanel = 0, gContext2Panel = 0, gLinearPanel = 0, gMinMaxPanel = 0,
    gTracePropPanel = 0;
int gReportsPanel = 0;
int gImagePanel = 0;

int gChannelTablesTab = 0;
int gLapToolbar = 0;
int gMapShown = 0;
int gSimShown = 0;

// Resets only the screen state, the two shown flags and the build hook; the panel handles and the
// screen size keep their values.
void ResetScreenFlags()
{
    gScreenState = 0;
    gMapShown = 0;
    gSimShown = 0;
    // The hook comes from pages.h; clearing it means no hook set by an earlier screen is left in
    // place after the reset.
    gBuildScreenHook = nullptr;
}
