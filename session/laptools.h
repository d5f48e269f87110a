#pragma once
/*
** Lap tools: split, merge, shift of pilot B, lap display (enable or disable
** laps) and restore of the laps as recorded, each made permanent in the
** working lap table of the session data file.
**
** An edit changes the laps in memory (SplitCurrentLap, MergeCurrentLap,
** ShiftPilotLaps, the lap display's toggles), writes the whole working
** table through the checked writer (WriteLapTable: every byte or none),
** then reads the table back from the file and rebuilds what depends on laps
** (RefreshAfterLapWrite) for every loaded pilot opened from that file, so
** that no pilot keeps a stale table that a later write would put back. A
** refused write is reported and the table is read back as the file still
** holds it: memory and file never differ after a command.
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
** Owns the lap display's record of the flags shown when it opened.
** User-interface thread only.
*/
#include "session/OpenZuvFile.h"

/* ---- shared by the session edits ---------------------------------------- */

/* 1 when both pilots were opened from the same session file. */
bool SameSessionFile(const PilotSession *a, const PilotSession *b);
/* The box of a refused write into the pilot's session file, for a
** ZUV_WRITE_* code: read-only, replaced since the load (with the offer to
** open the sessions again, taken at once), or a failed write. */
void ShowSessionWriteError(const PilotSession *pilot, int code = ZUV_WRITE_FAILED);
/* Checked before an edit of the pilot's file changes anything: true when
** the file may be written; otherwise the box of ShowSessionWriteError and
** false. */
bool SessionFileEditable(const PilotSession *pilot);

/* ---- laps and file ------------------------------------------------------ */

/* Reads the pilot's working lap table again from its file (entry count,
** entries, kinds and names, named by the file's own version and tag) and
** applies the load's count rules. currentLap and bestLap are cleared; the
** distances are not built. 0, or -1 when the file cannot be read (the laps
** then stay as they were). */
int ReloadLapTable(PilotSession *pilot);

/* ReloadLapTable, then each lap's distances into DISTANCE (a lap without
** a 10 Hz sample is disabled, in memory), the lap marks of TOP_LAP, and the
** screen: new toolbar with lap rings and pilot labels, best laps, every
** pilot's traces, pilot B's gap, the current page's abscissa and window. */
void RefreshAfterLapEdit(PilotSession *pilot);
/* RefreshAfterLapEdit of every loaded pilot opened from the pilot's file. */
void RefreshAfterLapWrite(PilotSession *pilot);

/* Writes the pilot's laps as the file's working table: the entry count at
** 0x254, entries 0 .. nbLaps (the end sentinel last, its lap byte kept; lap
** byte 0xD0 for a disabled lap, the duration of the lap that ends at the entry, aux, the
** eight starts) and, for a file with lap names, the kinds and names of
** those entries, through WritePilotPatches. 0, or a ZUV_WRITE_* code with
** the file unchanged (read-only, replaced since the load, more than 99
** entries, a failed write). */
int WriteLapTable(const PilotSession *pilot);

/* The recorded table (0x2300, 0xC80 bytes) and its count (0x048) copied
** over the working ones, then the pilot (and any pilot of the same file)
** refreshed. 0, or a ZUV_WRITE_* code with the file unchanged. */
int RestoreLapTable(PilotSession *pilot);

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
** when the write was refused: the file and the laps stay as they were. */
int ShiftBeacon(PilotSession *pilot, float s);
/* Lap display toggle: a disabled lap becomes enabled with its index as lap
** byte, an enabled one disabled. -1 for an index outside the laps. */
int ToggleLapEnabled(PilotSession *pilot, int index);

/* ---- popups and commands ---------------------------------------------- */

/* Fills a ring with "Pilot A", "Pilot B"... (values first .. gNbPilots - 1)
** and makes pilot A the lap-tools pilot. */
void FillPilotRing(int panel, int ring, int first);
void FillLapDisplayTable();
void FillSplitLapPopup();
/* 0 when the popup was filled, -1 when the shown lap has no lap after it. */
int FillMergeLapPopup();

void SplitLapPilotA(int menuBar, int menuItem, void *callbackData, int panel);
void SplitLapPilotB(int menuBar, int menuItem, void *callbackData, int panel);
void MergeLapPilotA(int menuBar, int menuItem, void *callbackData, int panel);
void MergeLapPilotB(int menuBar, int menuItem, void *callbackData, int panel);
void ShiftLapPilotB(int menuBar, int menuItem, void *callbackData, int panel);
void DisplayLap(int menuBar, int menuItem, void *callbackData, int panel);
void RestoreLapsPilotA(int menuBar, int menuItem, void *callbackData, int panel);
void RestoreLapsPilotB(int menuBar, int menuItem, void *callbackData, int panel);

int ApplTime(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ApplDist(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ApplySplit(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ApplyMerge(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int LapDisplayClick(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ChangePilotLapDisplay(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int OKLapDisplay(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* The lap display's close box and Escape: closed without writing, its
** toggles undone. */
int CloseLapDisplay(int panel, int event, void *callbackData, int eventData1, int eventData2);
/* BEACON popup: Apply moves gCurrentPilot's lap starts by the current
** page's shift (time abscissa only) and writes them; Move Left and Move
** Right do nothing. */
int ApplyBeacon(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MoveLeft(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int MoveRight(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the callbacks above under their resource names. */
void RegisterLapToolCallbacks();
