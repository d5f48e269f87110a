#pragma once
/*
** The channel tables under the mouse and the Data Window.
**
** A right click on a channel-table cell makes its session and channel
** current (for the table menus, the channel configuration and the Data
** Window); a left drag carries the row's channel onto a graph of the
** current page: every session from the name column, one session from its
** own value column. The Data Window is a floating list of chosen channels
** with their values at the cursor (written by the readouts).
**
** Owns gPilotColumnChosen, gClickedRow and ListeDataWindow. User-interface
** thread only.
*/
#include <string>
#include <vector>

struct ChannelRecord;
struct PageGraphes;

/* 1 when the last right click or drop came from a session's value column. */
extern int gPilotColumnChosen;
/* Row of the last right-clicked channel-table cell, and the row under the
** mouse at the last mouse event of a Data Window table (0: none). */
extern int gClickedRow;

/*
** The Data Window's rows. Invariant: channels holds nbPilots entries per
** row, entry nbPilots * r + k being session k's channel of row r, null when
** that session lacks it; each row names its channel (identifier and table
** kind), by which every open finds it again in the new sessions
** (RebindDataWindow), so no entry outlives its session.
*/
struct DataWindowList {
    int nbRows = 0;                         /* rows */
    int nbPilots = 0;                       /* sessions the entries belong to */
    std::vector<ChannelRecord *> channels;  /* see the invariant */
    std::vector<std::string> names;         /* each row's channel identifier */
    std::vector<int> kinds;                 /* each row's table kind */
};
extern DataWindowList ListeDataWindow;

/* Table kind of a table panel: data 0, math 1, diagnostic 2, suspension 3,
** any other panel 2. */
int TypeTableCanaux(int panel);

/* Callback of the four channel tables: right click and left drag. */
int fonctionsdelatable(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Drops the channel of table cell (column, row) of (panel, control) at
** point (x, y) of the page's panel: 1 when a graph took it, -1 otherwise
** (a point over the channel tables, outside every graph, a header or a
** row with no channel). */
int DeposeCanalGraphe(PageGraphes *page, int column, int row, int panel, int control, int x, int y);

/* Data Window. */
void AjouteDataWindow();              /* "Add to Data Window": the clicked channel */
int AjouteLigneDataWindow();          /* the row only; 0, -1 when there is no such channel */
void SupprimeDataWindow();            /* "Remove": the row of gClickedRow */
/* Removes the first row whose pilot-A entry is channel: its index, or the
** row count when none matched. */
int SupprimeLigneDataWindow(ChannelRecord *channel);
void MajTablesDataWindow();           /* rebuilds both tables from the list */
void ResetDataWindow();               /* empties it (and the diagnostic window's list) */
/* The user resized the Data Window: rows added and removed never make it
** smaller than that size. */
void DataWindowResizedByUser();
void ForgetDataWindowUserSize();      /* the size is again the rows' alone */
/* After an open: each row takes the channel of its name in the sessions
** now open (empty where a session lacks it), and the tables are rebuilt. */
void RebindDataWindow();
int TableDataWindow(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks of the channel tables, the Data Window and the
** diagnostic and clock windows under their resource names. */
void RegisterTableCallbacks();
