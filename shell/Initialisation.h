#pragma once
/*
** Start-up and shutdown of the program, and the program-wide values that
** start-up sets once: the program folder and the version text. It also sets
** the values of panels.h (screen size and state, panel handles) and of
** settings.h (language, pilot colours).
*/
#include <cstdint>
#include <string>

#include "session/settings.h"   /* gLanguage, gPilotColours */
#include "views/panels.h"

extern std::string gProgramDir;   /* the program's folder, with its trailing separator */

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
/* The main window's smallest content size, menu bar aside: the toolbar,
** the zoom row with a bar wide enough to drag, the clock clear of the
** channel tables and a page of four graphs whose labels stay apart. */
enum { MAIN_WINDOW_MIN_WIDTH = 960, MAIN_WINDOW_MIN_HEIGHT = 660 };
/* Lays the main window's contents out again for its client size (pages,
** zoom bar, channel tables); nothing happens when the size is unchanged. */
void RelayoutMainWindow();
int CreateMainToolbar(int panel);
int CenterPicture(int panel, int control);
