#pragma once
/*
** The map editor (Map > Create Map) and the map selection (Map > Select
** Map). The editor turns a lap of pilot A into a new map file: the user
** picks the lap and a rotation, sees the map and saves it under a name in
** the map folder. The selection lists the map files, previews them and makes
** one the map of the current track, recorded in TRACK.INI.
**
** Owns no state of its own (the editor works on gExtractedMap). User-
** interface thread only.
*/
#include <string>

/* Registers the callbacks of the map panels and of the Map menu. */
void RegisterMapCallbacks();

/* Map > Create Map: lap 1 of pilot A extracted and shown in the editor;
** "No GPS data available" when pilot A has no GPS channels. */
void mapfrompilotAdata(int menuBar, int menuItem, void *callbackData, int panel);
/* Map > Select Map: the selection popup, or "No maps available". */
void mapfromgpsdata(int menuBar, int menuItem, void *callbackData, int panel);

/* Fills the selection table with the map files of the map folder (names
** without ".map") and previews the first. Returns the number of files. */
int ListMapFiles();

/* Editor: Lap field (commit), Rotation dial (value changed), Save, Cancel. */
int ChangeLap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Rotation(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int SaveNewMap(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int QuitMapEditor(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Selection: preview of a table row (left click or double-click), OK. */
int MapChoice(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MapSelection(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
