#pragma once
/*
** The data manager: the popup TEST_TREE that lists the data root
** "C:\ZUV DATA\TRACKS\" by track and session, with a summary of every
** session data file read from its header (length, date, comment, laps with
** their times and names); the choice of one file as pilot A, two files (or
** one file twice) as pilot A and B; the rename of a lap, written at once
** into the file (session/selectiondestests reads and writes the files).
**
** Tree levels: 0 "TRACKS", 1 track, 2 session (a placeholder child until
** it is expanded), 3 data file (value: its path; columns Length, Laps,
** Date, Comments), 4 lap (value: its time text; column Length).
**
** Owns the selection state below. User-interface thread only.
*/
#include <string>

/* Selection: -1 nothing chosen, 1 pilot A, 2 pilot A and B. */
extern int gSelectedFileCount;
extern int gSelectedFileItems[2];   /* tree items of the files of pilot A and B; 0 none */
extern int gClickedFileItem;        /* data-file item of the last click; 0 none */

/* Back to the state of a program just started: nothing chosen, no tree
** expanded or active to show again. */
void ResetDataManager();

/* File > Data Manager: rebuilds the tree and shows the popup. */
void datamanager(int menuBar, int menuItem, void *callbackData, int panel);

/* Rebuilds the tree from the disk (the tracks shown), clears the selection,
** lists the session "dl.ini" names. Returns 0. */
int BuildDataTree();

/* Lists the data files of a session folder under its tree item (earlier
** children removed); returns the first data-file item, 0 when none. */
int ListSessionFiles(const std::string &folder, int item);

/* Reads a data file's header through the load's checks, adds its laps
** under `item` and fills the item's Laps and Comments columns. Returns the
** file's 10 Hz sample total; -1 when the file cannot be opened or fails the
** checks: no lap is added and Comments tells why, as an open would. */
int ReadDataFileSummary(const std::string &path, int item);

/* Opens the chosen files through the open-and-refresh sequence. 0 when the
** sequence ran (its own result tells the outcome), -1 when nothing was
** opened (message shown). */
int LoadSelectedSessions();

/* The chosen files in the popup's table: red row for pilot A, blue for B. */
void FillSelectionTable();

/* Callbacks of the popup and of the tree's menu. */
int TreeCallback(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int testsselection(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int canceltests(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
void TreeMenuOpenFile(int panel, int control, int menuItem, void *callbackData);
void TreeMenuSelectCompare(int panel, int control, int menuItem, void *callbackData);
void TreeMenuSelectPilotA(int panel, int control, int menuItem, void *callbackData);
void TreeMenuSelectPilotB(int panel, int control, int menuItem, void *callbackData);

/* Registers the callbacks above under their resource names. */
void RegisterDataManagerCallbacks();

/* Menu ids of the tree menu's four items (Open file, Select for compare,
** Select for Pilot A, Select for Pilot B), in that order, once installed. */
enum { TREE_MENU_OPEN = 1, TREE_MENU_COMPARE, TREE_MENU_PILOT_A, TREE_MENU_PILOT_B };
