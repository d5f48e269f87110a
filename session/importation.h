#pragma once
/*
** The import dialog IMPPANEL ("DTA File Import", File > Import): the user
** picks a "*.dat" source, a track and a session of the data root (or makes
** new ones), a pilot name and a comment, and imports the source into a new
** session data file (textimport.h), which the data manager then lists.
**
** The chosen track and session are gTrackName and gSessionName, shared
** with the data manager. The dialog's panel is gImpPanel, its progress
** popup gImpProgPanel, both loaded once at start-up. User-interface thread
** only.
*/
#include <string>

/* Lists the track folders of the data root. The list's current item is
** the chosen track, and its current session the chosen session (nothing
** chosen when a list is empty). Returns 0. */
int FillImportTrackList();
/* Takes the list's current track as the chosen one and lists its session
** folders, the current one chosen. Returns 0. */
int FillImportSessionList();

/* The user text for an import refusal: line is the line at fault (or 0),
** path the file that could not be read or written. */
std::string ImportErrorText(int status, int line, const std::string &path);

/* File > Import. */
void LanceImport(int menuBar, int menuItem, void *callbackData, int panel);

/* Callbacks of the dialog (see the panel resource). */
int BrowseImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ListSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ClickSession(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NewTrackImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NewSessionImport(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int Import(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterImportCallbacks();
