#pragma once
/*
** The import dialog IMPPANEL ("DTA File Import", File > Import): the user
** picks a "*.dat" source, a track and a session of the data root (or makes
** new ones), a pilot name and a comment, and imports the source into a new
** session data file (textimport.h), which the data manager then lists.
**
** The dialog keeps its own choice of track and session: opening it
** empties the choice, and gTrackName and gSessionName keep naming the open
** sessions (an import opens nothing). The dialog's panel is gImpPanel, its
** progress popup gImpProgPanel, both loaded once at start-up.
** User-interface thread only.
*/
#include <string>
#include <string_view>
#include <vector>

struct ImportFault;
struct ImportOutlier;
struct ImportText;

/* Lists the track folders of the data root with none chosen (no current
** item), and empties the session list and the choice. Returns 0. */
int FillImportTrackList();
/* Takes the track list's current item as the chosen track and lists its
** session folders, none chosen. Returns 0. */
int FillImportSessionList();
/* The dialog's chosen track and session ("" none). */
const std::string &ImportChosenTrack();
const std::string &ImportChosenSession();

/* The user text for an import refusal: fault the line and columns at
** fault, path the file that could not be read or written. */
std::string ImportErrorText(int status, const ImportFault &fault, const std::string &path);
/* The question asked before an import that a few far values would spoil:
** every such value named, as source (the user's file) writes it. */
std::string ImportOutlierText(const ImportText &text, const std::vector<ImportOutlier> &outliers,
                              std::string_view source);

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
