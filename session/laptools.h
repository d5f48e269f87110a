#pragma once
/*
** Lap tools' data: split, merge, shift of pilot B, lap display (enable or
** disable laps) and restore of the laps as recorded, each made permanent in
** the working lap table of the session data file.
**
** An edit changes the laps in memory (SplitCurrentLap, MergeCurrentLap,
** ShiftPilotLaps, the lap display's toggles), writes the whole working
** table through the checked writer (WriteLapTable: every byte or none),
** then reads the table back from the file and rebuilds what depends on laps
** (ReloadLapsOfFile) for every loaded pilot opened from that file, so that
** no pilot keeps a stale table that a later write would put back. A
** refused write leaves the file as it was, and the table is read back as
** the file still holds it: memory and file never differ after a command.
** The functions here return codes; the commands that call them
** (shell/lapcommands) report refusals and redraw the screen.
**
** Files whose laps carry kinds and names (ZUV_DIAG_TAG, version 2 or later)
** keep them with their laps: the first part of a split lap keeps the lap's
** kind and name, the second part is an unnamed lap of the same kind; a
** merged lap keeps the kind and name of its first lap; the entries after
** an edit move with their laps. Restore brings back the recorded starts
** with the kinds and names of the laps that began there (the file keeps
** them for the working entries only: each recorded entry takes those of
** the working entry that stands for it).
**
** User-interface thread only.
*/
#include "session/OpenZuvFile.h"

/* 1 when both pilots were opened from the same session file. */
bool SameSessionFile(const PilotSession *a, const PilotSession *b);

/* ---- laps and file ------------------------------------------------------ */

/* Reads the pilot's working lap table again from its file (entry count,
** entries, kinds and names, named by the file's own version and tag) and
** applies the load's count rules. currentLap and bestLap are cleared; the
** distances are not built. 0, or -1 when the file cannot be read (the laps
** then stay as they were). */
int ReloadLapTable(PilotSession *pilot);

/* Each lap's distances into DISTANCE (a lap without a 10 Hz sample is
** disabled, in memory) and the lap marks of TOP_LAP, after the laps were
** read again. */
void RebuildLapChannels(PilotSession *pilot);
/* ReloadLapTable and RebuildLapChannels of every loaded pilot opened from
** the pilot's file. */
void ReloadLapsOfFile(PilotSession *pilot);

/* Writes the pilot's laps as the file's working table: the entry count at
** 0x254, entries 0 .. nbLaps (the end sentinel last, its lap byte kept; lap
** byte 0xD0 for a disabled lap, the duration of the lap that ends at the entry, aux, the
** eight starts) and, for a file with lap names, the kinds and names of
** those entries, through WritePilotPatches. 0, or a ZUV_WRITE_* code with
** the file unchanged (read-only, replaced since the load, more than 99
** entries, a failed write). */
int WriteLapTable(const PilotSession *pilot);

/* RestoreLapTable's codes for a file whose lap tables cannot be read, and
** for a recorded table of fewer than 2 entries (no lap to restore):
** nothing written, nothing read back. Apart from every ZUV_WRITE_* code,
** which the same call also returns. */
enum { RESTORE_UNREADABLE = -10, RESTORE_NO_LAPS = -11 };
/* The recorded table (0x2300, 0xC80 bytes) and its count (0x048) copied
** over the working ones, then the pilot (and any pilot of the same file)
** read back (ReloadLapsOfFile), also after a refused write. 0, or a
** ZUV_WRITE_* code with the file unchanged, or RESTORE_UNREADABLE or
** RESTORE_NO_LAPS. */
int RestoreLapTable(PilotSession *pilot);
/* True when the file's working lap table is its recorded one (the same
** entry count and entries): a restore would change nothing. False also
** when the tables cannot be read. */
bool WorkingLapsAreRecorded(const PilotSession *pilot);

/* Results of the edits in memory. */
enum { LAPEDIT_OK = 0, LAPEDIT_NO_LAP = -1, LAPEDIT_OUTSIDE = -2, LAPEDIT_FULL = -3 };

/* Splits the pilot's shown lap n samples at 200 Hz after its start (the
** other groups' starts of the second part: the sample that holds it): the
** first part takes the lap's place, the second follows it (see the file's
** comment for kinds and names). LAPEDIT_NO_LAP with the whole session
** shown, LAPEDIT_OUTSIDE unless 0 < n < the lap's 200 Hz count,
** LAPEDIT_FULL when the file holds no more entries; nothing changes then. */
int SplitCurrentLap(PilotSession *pilot, int n);
/* Merges the shown lap with the lap right after it. LAPEDIT_NO_LAP with
** the whole session or the last lap shown. */
int MergeCurrentLap(PilotSession *pilot);
/* Moves every lap start (the end entry excepted) s seconds earlier: the
** 200 Hz start by trunc(200 * s), the other groups' starts to the sample
** that holds it; the last lap's time follows. LAPEDIT_OUTSIDE, nothing changed, unless the first lap's 10 Hz
** start stays above 0 and the last lap's below the 10 Hz total. */
int ShiftPilotLaps(PilotSession *pilot, float s);
/* The beacon popup's move: every lap start (the end entry excepted) s
** seconds later, the other way from ShiftPilotLaps, then the table written
** without reading it back: the laps in memory take the new starts, counts
** and last lap time that the file now holds. LAPEDIT_OUTSIDE, nothing
** changed, unless the first lap's 10 Hz start stays above 0, the last
** lap's below the 10 Hz total and the last lap keeps a 200 Hz sample; -1
** when the write was refused: the file and the laps stay as they were
** (ZUV_WRITE_DAMAGED when the file may hold part of it). */
int ShiftBeacon(PilotSession *pilot, float s);
/* Lap display toggle: a disabled lap becomes enabled with its index as lap
** byte, an enabled one disabled. -1 for an index outside the laps. */
int ToggleLapEnabled(PilotSession *pilot, int index);
