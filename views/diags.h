#pragma once
/*
** The diagnostic views: the diagnostic window DIAGW (one table of bit
** cells per chosen bit-field channel, coloured from the bit states at the
** cursor), the clock window TIMEW, and the diagnostic plot that draws a
** bit-field channel's events on a graph (TraceGrapheDiag).
**
** Owns gDiagTables. User-interface thread only.
*/
#include <string>
#include <vector>

struct ChannelRecord;
struct Graphe;
struct PageGraphes;

/*
** The diagnostic window's tables. Invariants:
**  (1) channels holds nbPilots entries per table: entry nbPilots * t + k is
**      session k's channel of table t (pilot A's is never null);
**  (2) controls holds one DIAGW table control per table once built (0 when
**      it could not be made); shown holds nbBits colour states per table.
**  (3) idents and kinds hold each table's channel identifier and channel
**      table kind, which outlive the sessions.
** The list grows by AfficheDiagnostic, one table per channel (closing the
** window only hides it); after every load RebindDiagWindow
** points it into the new sessions (or empties it), so no entry ever
** outlives the sessions it points into. The window is shown only while the
** list has a table.
*/
struct DiagTableList {
    int count = 0;                          /* tables */
    int nbPilots = 0;                       /* sessions loaded when the tables were added */
    std::vector<ChannelRecord *> channels;  /* see (1) */
    std::vector<int> controls;              /* table control of each table on DIAGW */
    std::vector<std::vector<int>> shown;    /* last state shown per table and bit, -1 none */
    std::vector<std::string> idents;        /* see (3) */
    std::vector<int> kinds;                 /* see (3) */
};
extern DiagTableList gDiagTables;

/* Menu item of the diagnostic table: adds the clicked channel
** (gClickedTableKind, gClickedChannelIndex) unless its table is there, and
** shows DIAGW (shown again, a closed window is as it was). With two
** sessions each table's name says it shows pilot A's states ("A: DIAG"). */
void AfficheDiagnostic();
void AddDiagChannel();
void BuildDiagTables();
void DiscardDiagTables();
/* Empties the list and discards its tables. */
void ResetDiagWindow();
/* After a load: the window shown keeps the tables of its channels that pilot
** A's new session has, pointed into the new sessions, and closes when none
** is left; a hidden window forgets its channels. */
void RebindDiagWindow();

/* Step 6 of the readouts: colours the bit cells of every table from pilot
** A's bit states at the page's cursor. */
void UpdateDiagWindow(const PageGraphes *page);
/* The clock text control of TIMEW; -1 when none. */
int ClockTextCtrl();

/* Draws bit-field channel gCurrentChannel of session gCurrentPilot on the
** graph over that session's shown lap (seconds from the lap start); the
** graph keeps the channel's identifier and the session's index. */
void TraceGrapheDiag(Graphe *graph);
/* Draws a diagnostic graph again from what it keeps (after a lap change):
** the channel named canalDiag of session pilotDiag, over its shown lap;
** gCurrentPilot and gCurrentChannel are left alone. When that session or
** channel is no longer loaded the graph keeps the channel (KeepGrapheDiag). */
void RedrawGrapheDiag(Graphe *graph);
/* The graph emptied but keeping bit-field channel `ident` of session
** `pilot` while the open sessions lack it: nothing drawn, its label says
** so, and the screen preset stores it for a session that has it. */
void KeepGrapheDiag(Graphe *graph, const std::string &ident, int pilot);

/* Puts a diagnostic graph's bit labels beside their bits again (after the
** graph moved or changed size). */
void PlaceDiagBitLabels(Graphe *graph);

/* Panel callbacks of DIAGW and TIMEW: the close box hides the panel. */
int QuitDiags(int panel, int event, void *callbackData, int eventData1, int eventData2);
int QuitTime(int panel, int event, void *callbackData, int eventData1, int eventData2);
