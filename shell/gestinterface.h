#pragma once
/*
** The Interface Setup dialog (panel SETUP): the user renames the current
** interface, chooses its background picture, adds, deletes and reorders
** tabs, and gives each tab a layout and the graph kind of its free cells.
** The dialog edits gInterfaceEdit, a copy of gInterface holding only tab
** names, layouts and graph kinds; OK writes the copy over the working
** interface file and rebuilds the screen from it (ReloadInterface), Cancel
** drops it.
**
** Dialog state:
**
**     closed --EditCurrentLayout--> open (gInterfaceEdit holds the copy)
**     open --OKInterfaceSetup, named interface saved--> closed, screen rebuilt
**     open --OKInterfaceSetup, empty name or failed save--> open (message)
**     open --CancelInterfaceSetup--> closed, gInterfaceEdit freed
**
** The selected tab is always the current item of the dialog's tab list.
** User-interface thread only.
*/
#include "shell/maininterface.h"

/* Fills *copy (replaced) with the tabs of source: names, layouts and graph
** kinds only (no panels, traces or channels; every mode 0). Returns 0. */
int CopyInterface(const MainInterface &source, MainInterface *copy);

/* Refills the dialog from gInterfaceEdit and selects the given tab (the
** first when out of range). Returns 0. */
int RefreshInterfaceSetup(int tab);

/* Shows, enables and fills the four graph-kind rings for a layout 0..5. */
int ShowLayoutRings(int layout);

/* Empties a ring and fills it with "Time/Distance" (timeOnly 1) or with
** "Statistics" and "XY Graph". Returns 0. */
int FillGraphTypeRing(int panel, int ring, int timeOnly);

/* Sets the tab's graph count and graph kinds from its layout and the
** rings (layout 5 keeps both). */
void ApplyTabLayout(PageGraphes *tab);

/* Re-reads the working interface file, rebuilds the pages and, with reopen
** 1 while sessions are loaded, reopens them on the new pages. Shows "No
** interface found" when the file holds no tab. 0, or -1 when no tab. */
int ReloadInterface(int reopen);

/* Interface > Edit: the dialog on a copy of the current interface. */
void EditCurrentLayout(int menuBar, int menuItem, void *callbackData, int panel);

/* Callbacks of the dialog (see the panel resource). */
/* The name New Tab suggests after nbTabs tabs: "Tab 3", "Onglet 3" after two. */
std::string SuggestedTabName(int nbTabs);
int ChangeTabSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ChangeLayout(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ChangeTypeGraphe(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NewTab(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int DeleteTab(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MoveUp(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MoveDown(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int LoadPictureInterface(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKInterfaceSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CancelInterfaceSetup(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterInterfaceSetupCallbacks();
