#pragma once
/*
** The split report: the sector times of every valid lap of pilot A and
** pilot B for the current split set. One row per lap ("Lap N", its lap
** time), one column per split and a "Finish Line" column; the best lap's
** row greyed and copied into the best table, each column's fastest sector
** green, the fastest sectors and their sum (the ideal lap) in the best
** table's second row. The "Abs." / "Delta" switch shows the sector times or
** their differences to the fastest sectors. The report panel is not offered
** on the screen; its tables follow the set all the same.
**
** Sector k of a lap is the time at which the lap reaches split k's distance
** less the time at split k - 1; the finish sector ends at the recorded lap
** time. The difference between the lap's sample duration (its 10 Hz
** samples) and its recorded time is spread evenly over the sectors, so a
** row always adds up to the lap time.
**
** Owns gSplitReport and gSplitReportDelta. User-interface thread only.
*/
#include <vector>

struct LapRecord;
struct PilotSession;
struct SplitSet;

/* One pilot's report. */
struct SplitReportPilot {
    std::vector<int> laps;                     /* lap index of each row */
    std::vector<std::vector<double>> abs;      /* per row: sector times (s), the splits then the finish */
    std::vector<std::vector<double>> delta;    /* per row: abs less the column's best */
    std::vector<double> best;                  /* per column: fastest sector above 0.1 s; 0 when none */
    double ideal = 0.0;                        /* sum of best (s) */
    int bestRow = -1;                          /* row of the pilot's best lap; -1 when not listed */
};

extern SplitReportPilot gSplitReport[2];   /* pilot A, pilot B */
extern int gSplitReportDelta;              /* 1: the tables show the deltas */
void ResetSplitReport();   /* empty tables, times shown (test resets) */

/* Seconds from the lap start at which the lap reaches distance (its 200 Hz
** distance array searched as the cursor does). */
double SplitTimeAtDistance(const LapRecord *lap, float distance);
/* The report of one pilot's valid laps for a set. */
void ComputeSplitReport(const PilotSession *pilot, const SplitSet &set, SplitReportPilot *out);
/* The report of both pilots for the current set, into the tables; without a
** set says so and returns -1. */
int UpdateSplitReport();
/* Columns, rows, colours and the best tables from gSplitReport. */
void FillSplitReportTables();
/* Sector cells of both tables: the times (delta 0) or the deltas (1). */
void ShowSplitReportValues(int delta);
/* The "Abs." / "Delta" ring. */
int ChangeAbsDelta(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* "Copy" of the report's tables: the selected cells to the clipboard, a
** tab between columns and a line per row. */
void CopyTableSelection(int panel, int control, int menuItem, void *callbackData);
/* The "Copy" item on the four tables, with range selection (start-up). */
void InitSplitReportMenus();
void RegisterSplitReportCallbacks();
