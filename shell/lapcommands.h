#pragma once
/*
** Lap tools' commands: the Lap menu's Split, Merge, Shift, Lap Display and
** Restore, their popups (SPLIT, MERGE, LAPDISPLAY, BEACON), the boxes of a
** refused write into a session file (shared by every session edit), and
** the screen after a lap edit. The edits, the checked write and the read
** back are session/laptools; each command here checks the file first, calls
** them, reports what they refused and redraws what depends on laps.
**
** Owns the lap display's record of the flags shown when it opened.
** User-interface thread only.
*/
#include "session/OpenZuvFile.h"

/* ---- shared by the session edits ---------------------------------------- */

/* The box of a refused write into the pilot's session file, for a
** ZUV_WRITE_* code: read-only, replaced since the load (with the offer to
** open the sessions again, taken at once), or a failed write. */
void ShowSessionWriteError(const PilotSession *pilot, int code = ZUV_WRITE_FAILED);
/* Checked before an edit of the pilot's file changes anything: true when
** the file may be written; otherwise the box of ShowSessionWriteError and
** false. */
bool SessionFileEditable(const PilotSession *pilot);

/* ---- the screen after a lap edit ---------------------------------------- */

/* ReloadLapTable and RebuildLapChannels, then the screen: new toolbar with
** lap rings and pilot labels, best laps, every pilot's traces, pilot B's
** gap, the current page's abscissa and window. */
void RefreshAfterLapEdit(PilotSession *pilot);
/* ReloadLapsOfFile (every loaded pilot opened from the pilot's file), then
** the screen as RefreshAfterLapEdit. */
void RefreshAfterLapWrite(PilotSession *pilot);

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
