#pragma once
/*
** Lap rings and lap stepping: which laps of a session can be shown (valid
** laps), one ring per session on the main toolbar offering them with the
** best lap starred, the sessions' names and best times beside the rings,
** making a chosen lap the session's current lap (every page redrawn, pilot
** B's gap recomputed) and stepping the last used ring to the next or
** previous valid lap from the keyboard.
**
** Owns gToolbarPanel, gLapRingCtrls, gPilotLabelCtrls and gLastLapRing,
** rebuilt with the toolbar after every opening of sessions and every lap
** table reload. A session's current lap changes here only through
** SelectPilotLap. User-interface thread only.
*/
struct PilotSession;

extern int gToolbarPanel;          /* panel holding the toolbar's rings and labels; 0 before */
extern int gLapRingCtrls[4];       /* lap ring of each session, by session index; 0 none */
extern int gPilotLabelCtrls[4];    /* name-and-best-lap text of each session; 0 none */
extern int gLastLapRing;           /* ring the keys step: the last used, else the last built */

/* 1 when lap index of the session can be shown: 0 <= index < nbLaps, the
** lap enabled, with at least one sample at 10 Hz and at 200 Hz; else 0. */
int IsLapValid(const PilotSession *pilot, int index);
/* The nearest valid lap after `from` (direction 1) or before it (any
** direction below 1). When there is none, returns `from` and stores in
** *status (when given) -1 for direction exactly 1, -2 for exactly -1. */
int NextValidLap(const PilotSession *pilot, int from, int direction, int *status);

/* Best lap and shown lap of every loaded pilot: the enabled lap of more than
** 15 s at 10 Hz with the fewest samples (of as many, the shorter time);
** shown is that lap, or the whole session when there is none or the options
** start on the session; gForcedLapIndex applies to each pilot that has that
** lap. Returns 0. */
int SelectBestLaps();
/* After an opening of sessions or a lap table reload: the best laps chosen
** (SelectBestLaps), then a ring per loaded session appended to gLapToolbar
** ("Laps Pilot A"...), each lap item "name: time", the best lap's ending in
** "*", "All Session" (value -1) last. */
void BuildLapToolbar();
/* The sessions' labels ("Pilot A"...): name (first 20 characters), " : ",
** best lap time. Right after BuildLapToolbar. */
void BuildPilotToolbar();
/* After the lap display table was confirmed: the best laps chosen again
** (SelectBestLaps), the rings refilled (RefillLapRingsKeepingLaps), and a
** session whose shown lap changed with the new choice redrawn on it. */
void ReselectBestLapsAndRefillRings();
/* Refills the rings' items and the sessions' labels from the laps as they
** are (after a lap was renamed), as BuildLapToolbar fills them: the best
** and shown laps stay, nothing is redrawn. */
void RefillLapRingsKeepingLaps();

/* Makes lap index (valid) or, index < 0, the whole session current for the
** session: the gap recomputed with two sessions, every page back to the
** whole window and the session's traces rebuilt once per page. 1 for a
** lap, 0 for the whole session, -1 when the lap is not valid (nothing
** changes). */
int SelectPilotLap(PilotSession *pilot, int index);
/* Next (1) or previous (-1) valid lap for the session of gLastLapRing, its
** ring showing it: 0 moved, -1 no other valid lap that way, -2 no ring. */
int StepFocusedLap(int direction);

/* The rings' callback: a chosen item becomes its session's lap; Page Up
** and Page Down typed on a ring step it. */
int LapToolBarCallBack(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
