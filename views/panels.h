#pragma once
/*
** Panels: the handles of the program's panels that the views draw into and
** show, the size the pages are laid out for, the screen state and the shown
** flags of the floating windows. Start-up (Initialisation) loads the panels
** and sets these values; the views and the commands read them.
**
** Screen state (gScreenState):
**
**     0 nothing displayed ---LoadPilotsAndDisplay ok---> 1 sessions displayed
**     0 --ChooseInterface shows the template popup--> -1 waiting
**    -1 --OKChoiceInterface--> 0        -1 --CancelChoiceInterface--> -2
**     1 --interface left without any tab (ReadInterfaceFile)--> 0
*/
extern int gScreenWidth;          /* size the pages are laid out for: the main window's */
extern int gScreenHeight;         /* client area (the screen's size until it is shown) */
extern int gScreenState;          /* see the picture above */

/* Panel handles, valid for the whole run once loaded (0 before, and 0
** when a resource could not be loaded). Named after the panel constants. */
extern int gMainPanel;                                   /* MAINPANEL: the main window */
extern int gAboutPanel, gExportPanel, gImpPanel, gImpProgPanel, gKeycutsPanel,
    gSimPanel, gStatusPanel, gZoomPanel;                 /* ecranprincipal.uir */
extern int gSetupPanel;                                  /* gestinterface.uir: SETUP */
extern int gGraphPropsPanel, gInfoPanel, gMapPropPanel, gNetOptPanel, gOptionSavePanel,
    gUserIntPanel;                                       /* options.uir */
extern int gBeaconPanel, gLapDisplayPanel, gMergePanel, gSplitPanel;   /* laptools.uir */
extern int gMapEditorPanel, gFloatMapPanel, gMapSelectPanel;           /* mapeditor.uir */
extern int gBeaconPosPanel, gPrintPanel;                               /* mapsetup.uir */
extern int gSuspXYPanel, gCompXYPanel, gStatTablePanel;   /* xy1024.uir: loaded, never shown */
extern int gChannelsPanel, gDataCfgPanel, gDataWindowPanel, gGraphPropPanel,
    gSaveScreenPanel, gSimulationPanel;                  /* xy1024.uir */
extern int gDataPanel, gMathPanel, gDiagPanel, gSuspPanel;   /* pages of CHANNELS */
extern int gTestTreePanel;                               /* testmanager.uir: TEST_TREE */
extern int gDiagnosticPanel, gDiagWPanel, gTimeWPanel;   /* diagnostic.uir */
extern int gSelectPanel, gSplitManPanel, gSplitReporPanel;   /* SplitReport.uir */
extern int gChanTablePanel, gContextPanel, gContext2Panel, gLinearPanel, gMinMaxPanel,
    gTracePropPanel;                                     /* contextmenus.uir */
extern int gReportsPanel;                                /* reports.uir */
extern int gImagePanel;                                  /* IMAGE: background picture */

extern int gChannelTablesTab;     /* tab strip of the channel-table window */
extern int gLapToolbar;           /* the main toolbar */

/* Shown flags of two floating windows (1 shown). */
extern int gMapShown;
extern int gSimShown;

/* Back to the screen of a program just started: nothing shown (gScreenState
** 0, both floating windows hidden). The panel handles are set by each
** start-up's loading. */
void ResetScreenFlags();
