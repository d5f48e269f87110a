#pragma once
/*
** The open-and-refresh sequence: every command that opens sessions or needs
** the whole screen rebuilt ends in LoadPilotsAndDisplay, which reads the
** chosen files, then saves the shown screen and rebuilds what depends on them
** (toolbar, channel tables, best laps and lap texts, the track's map file,
** every page's abscissa and zoom window, the start preset, the map view,
** menus, lap rings, the lap gap and the channel-table window). Also the
** helpers of that refresh.
**
** Screen state (gScreenState, owned by Initialisation):
**
**     0 nothing displayed --LoadPilotsAndDisplay ok--> 1 sessions displayed
**     0 --LoadPilotsAndDisplay fails--> 0 (ShowNothingDisplayed)
**     1 --LoadPilotsAndDisplay fails--> 1, the sessions shown and named as before
**
** Owns gOpenHooks. User-interface thread only.
*/
#include <string>
#include <vector>

#include "session/OpenZuvFile.h"

struct PageGraphes;

/*
** Calls into parts of the program that come later (screen presets).
** Each is null until the module that owns the
** function sets it at start-up; a null hook is skipped.
*/
struct OpenSequenceHooks {
    void (*autoSavePreset)() = nullptr;                        /* the shown screen as preset "Auto" */
    void (*loadStartPreset)() = nullptr;                       /* start preset; gScreenState = 1 when loaded */
    void (*fillPresetRing)() = nullptr;
};
extern OpenSequenceHooks gOpenHooks;

/* The sequence. Inputs: gNbPilots (1 or 2), gPilotFilePath, gTrackName,
** gForcedLapIndex. 0 on success; -1 after a failed load, with the error
** message shown: the sessions shown before stay shown (their files, track
** and session named again), or with none the screen is "nothing displayed". */
int LoadPilotsAndDisplay();

/* Tables, best laps, lap texts, map file and zoom bar after a load. */
int RefreshAfterOpen();

/* The four channel tables get gNbPilots + 1 columns (the suspension table
** keeps its A-B column with two pilots). */
void SetChannelTableColumns();
void ClearChannelTables();
/* The name column of the four channel tables written again from pilot A's
** channel labels (after a channel was renamed), rows kept. */
void RefreshChannelTableNames();
/* One row per channel of pilot A's analog, derived, bit-field and
** suspension list, the channel's label in column 1. */
void FillDataTable();
void FillMathTable();
void FillDiagTable();
void FillSuspTable();
/* Sizes the channel tables' columns to their names and to the values their
** channels can show, as the channels' records keep their bounds (the
** window widens when a table needs it, and narrows back to its resource's
** width when they allow). */
void FitChannelTableColumns();
/* Top of the channel-table window: the top of the main tab strip. */
enum { CHANNEL_TABLES_TOP = 81 };
/* Takes the channel-table window's width as its resource gives it: the
** narrowest FitChannelTableColumns makes it. Called once the window is built. */
void NoteChannelTablesWindow();
/* The channel-table window at `top`, 185 pixels from the screen's right
** edge, or more when it is wider: always wholly on the screen. */
void PlaceChannelTablesWindow(int top);
/* The labels of the first `count` channels of a list. */
std::vector<std::string> CopyNameList(const std::vector<ChannelRecord *> &list, int count);

/* LapRecord.timeText of every lap of every loaded pilot. */
void FormatAllLapTimes();
/* gCurrentMapPath from TRACK.INI for gTrackName ("" when the track has no
** map), the track's split set loaded, then the map views redrawn. */
void FindTrackMapFile();
/* After the track's map was drawn: a map file refused as damaged is told,
** once for that file (until a map loads again); nothing for a missing file
** or in GPS map mode. */
void ReportDamagedTrackMap();
/* Menus and toolbar buttons that need open sessions. Returns 0. */
int EnableMenusAfterOpen();
/* Places and shows the channel-table window. */
void ShowChannelTables();
/* Moves the clock window down below the zoom buttons and bar when it
** covers any of them (its place comes from the options). */
void KeepClockClearOfZoom();

/* The screen with no session: traces and tables emptied, menus dimmed, lap
** rings gone, pages reset, gScreenState 0. Used after a failed load. */
void ShowNothingDisplayed();

/* Menu ids of the main menu bar switched by EnableMenusAfterOpen. */
extern const int kSessionMenuItems[];
extern const int kNbSessionMenuItems;
enum { MENU_PILOT_B_CHANNELS = 56, MENU_PILOT_B_SESSION = 60 };
