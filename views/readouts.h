#pragma once
/*
** Cursor readouts: once a page's cursor sample indices are known, the values
** of the channels at the cursor go into every readout (the value columns of
** the four channel tables, the Data Window, the diagnostic window's bit
** cells, the clock window, the page's X slide and the main panel's abscissa
** field) and each session's map marker is moved. Also the gap of pilot B
** against pilot A (PERF_ANA, ComputeLapDelta) and the look-up that pairs
** pilot B's channels with pilot A's table rows.
**
** Owns gClickedTableKind and gClickedChannelIndex (written by the channel
** tables, read by the table menus) and pilot B's PERF_ANA samples over its
** shown lap (the only writer). User-interface thread only.
**
** A readout with no value (no sample in that rate group at the cursor, a
** channel without samples, a channel pilot B lacks) is written as NaN,
** which a numeric table cell shows blank.
*/
#include <string>

struct ChannelRecord;
struct LapRecord;
struct PageGraphes;
struct PilotSession;

/* Table kinds (the lists of GetChannelByKind). */
enum { TABLE_KIND_DATA = 0, TABLE_KIND_MATH = 1, TABLE_KIND_DIAG = 2, TABLE_KIND_SUSP = 3 };

extern int gClickedTableKind;      /* kind of the last right-clicked channel-table cell */
extern int gClickedChannelIndex;   /* its row minus 1 */
void ResetReadouts();              /* no cell clicked (test resets) */

/* Refreshes every readout for cursor x (seconds or metres) of the page,
** whose indexCurseur must already be up to date for x (MajIndexCurseurs). */
void UpdateCursorReadouts(float x, PageGraphes *page);
/* The channel tables, Data Window, diagnostic window and clock part. */
void UpdateCursorTables(PageGraphes *page);

/* The channel of `pilot` shown on row index (0-based) of the kind's table,
** whose rows list pilot A's channels: pilot A's own entry, or the other
** pilot's channel with the same identifier in the same kind's list (null
** when it has none). Null when the row does not exist. */
ChannelRecord *ChannelOfRow(const PilotSession *pilot, int kind, int index);
/* The session's channel of that table kind and identifier, wherever the
** session lists it; null when none. */
ChannelRecord *ChannelOfKindNamed(const PilotSession *session, int kind, const std::string &ident);

/* Value of channel c of session k (0 or 1) at the page's cursor; NaN when
** there is none (index -1, no samples, no channel, no shown lap). */
double CursorValue(const ChannelRecord *c, int k, const PageGraphes *page);

/* A value of channel c of session k (0 or 1) as its channel table shows
** it: with the decimals of the session's column of the table that lists
** the channel (2 when none does). */
std::string ChannelTableValueText(const ChannelRecord *c, int k, double value);

/* Recomputes pilot B's PERF_ANA over the two shown laps for the abscissa
** mode of gCurrentPage, then rebuilds the PERF_ANA traces of every page
** (RefreshPerfAnaTraces). Nothing with fewer than two sessions or a lap
** without a 200 Hz sample. Returns 0. */
int ComputeLapDelta(LapRecord *lapA, LapRecord *lapB, PilotSession *pilotB);
/* Rebuilds, redraws and rescales every graph of every page of gInterface
** that holds a PERF_ANA trace, each session from its shown lap. Callers
** that change a lap or the abscissa mode go through ComputeLapDelta. */
void RefreshPerfAnaTraces();

/* Text of the clock window for logger time h:m:s shifted by `shift`
** hours (see UpdateCursorTables); into text (at least 9 bytes). */
void FormatClockText(int hour, int minute, int second, int shift, char *text);
