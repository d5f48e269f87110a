#pragma once
/*
** The split manager: a split set edited over a distance graph of both
** pilots' speed, with its table of splits and its map (gSplitManMapView);
** and the split-set selection, a list of the current map's set files with
** a preview of their sectors. The Map menu does not offer them (its items
** "Edit SplitSet" and "Select SplitSet" stay dimmed), but the manager's
** page is set up at start-up and its table follows every map change.
**
** Owns gSplitManPage and gSavedCurrentPage. User-interface thread only.
*/
struct PageGraphes;
struct SplitSet;

extern PageGraphes gSplitManPage;        /* the split manager's page: one distance graph */
extern PageGraphes *gSavedCurrentPage;   /* page current before the split manager opened */
void ResetSplitManager();   /* no page kept (test resets) */

/* Once at start-up, after the panels are loaded: the page's graph, labels,
** slides and map view. */
void InitSplitManager();
/* Places the slide and the graph of the page at their fixed positions. */
void LayoutSplitManager(PageGraphes *page);
/* The error of a choice of the track's map or split set that TRACK.INI
** could not record (nothing was changed). */
void ShowTrackIniWriteError();
/* Registers the callbacks of the manager, the selection and the report. */
void RegisterSplitCallbacks();

/* Map > Edit SplitSet: the video tab closed, then the manager, or "Please
** select a map first" when its map view holds no map. */
void ShowSplitMan(int menuBar, int menuItem, void *callbackData, int panel);
/* The manager made the current page (distance), both pilots' speed drawn,
** a new set started when there is none or it is empty, table and title. */
void OpenSplitManager();
/* A new empty set "Splitset 1" with the next free file path of the map. */
void StartNewSplitSet();
/* Map > Select SplitSet: the selection popup when the map has set files. */
void SelectSplitSet(int menuBar, int menuItem, void *callbackData, int panel);
/* Fills the selection: the map previewed, one entry per set file of the
** map (its set name; the full paths in the hidden list), the first set's
** sectors previewed. Returns the number of entries; with none, says so. */
int FillSplitSetList();

/* Manager: graph (cursor moves, right click), New Split, Delete Split, the
** split table (name edits), New, Open..., Save, Close and the close box. */
int gestiongraphesplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int AppendSplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int DeleteSplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int TableSplitClick(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int NewSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OpenSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int SaveSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CloseSplitMan(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int CloseSplitMan(int panel, int event, void *callbackData, int eventData1, int eventData2);
/* Selection: a list entry previewed; OK makes it the track's set. */
int SelectSplitSetListe(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ConfirmSplitSet(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
