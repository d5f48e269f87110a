#pragma once
/*
** Start-up and shutdown of the program, and the program-wide values that
** start-up sets once: the program folder, the screen size, the language,
** the pilot colours, the screen state and the panel handles.
**
** Screen state (gScreenState):
**
**     0 nothing displayed ---LoadPilotsAndDisplay ok---> 1 sessions displayed
**     0 --ChooseInterface shows the template popup--> -1 waiting
**    -1 --OKChoiceInterface--> 0        -1 --CancelChoiceInterface--> -2
**     1 --interface left without any tab (ReadInterfaceFile)--> 0
*/
#include <cstdint>
#include <string>

#include "session/settings.h"   /* gPilotColours */

extern std::string gProgramDir;   /* the program's folder, with its trailing separator */
extern int gScreenWidth;          /* size the pages are laid out for: the main window's */
extern int gScreenHeight;         /* client area (the screen's size until it is shown) */
extern int gLanguage;             /* 0 English, 1 French; -1 while the first-start popup waits */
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

/* The program's version text shown after "Lunvo v". */
extern const char gVersionText[];

/* The program: start-up, event loop, shutdown. Returns 0 after a normal
** run, -1 when the user gives up at the interface check (nothing saved). */
int LunvoMain();

/* Its two halves: start-up up to the shown, maximised main window (0, or
** -1 when the user gives up at the interface check, nothing saved), and
** the shutdown after the event loop (options written, main panels
** discarded). gProgramDir is taken from the executable's folder unless it
** was set before (tests point it at a folder of their own). */
int StartLunvo();
void ShutdownLunvo();

/* Registers the callbacks of the shell's panels by their resource names;
** done by LunvoMain before any panel is loaded. */
void RegisterShellCallbacks();

/* Settles gLanguage (asking at first start) and selects the message table. */
void ReadLanguageOption();
int OKChoiceLanguage(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Loads panel panelId of uirFile into *handle, with French texts from
** "<program folder>fr_<name>.lwl" when gLanguage is 1 (English when that
** file is missing). 0 (or the localisation status) on success, -1 when the
** panel cannot be loaded (*handle then 0). parent 0: top-level window. */
int LoadPanelLocalised(int *handle, const std::string &uirFile, int panelId, int parent);

/* Builds the tab pages and loads every start-up panel. Returns 0. */
int LoadAllPanels();
void InitPilotColours();
void PlaceZoomBar();
/* Lays the main window's contents out again for its client size (pages,
** zoom bar, channel tables); nothing happens when the size is unchanged. */
void RelayoutMainWindow();
int CreateMainToolbar(int panel);
int CenterPicture(int panel, int control);
