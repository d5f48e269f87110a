/*
** The split report (see splitreport.h).
**
** Owns gSplitReport and gSplitReportDelta. User-interface thread only.
*/
#include "views/splitreport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/helpers.h"
#include "session/settings.h"
#include "track/splitsets.h"
#include "uir/SplitReport.h"
#include "views/curseurs.h"
#include "views/gestiontours.h"
#include "views/panels.h"

// Index 0 is pilot A and index 1 is pilot B; ComputeSplitReport fills them and the table fillers
// read them.
SplitReportPilot gSplitReport[2];
int gSplitReportDelta = 0;

void ResetSplitReport()
{
    gSplitReport[0] = gSplitReport[1] = SplitReportPilot{};
    gSplitReportDelta = 0;
}

// Grey marks the best lap's row and green marks each column's fastest sector; TIME_DECIMALS is the
// precision of the sector columns.
enum { BEST_BACKGROUND = 0xE0E0E0, FASTEST_BACKGROUND = 0x00FF00, PLAIN_BACKGROUND = 0xFFFFFF, TIME_DECIMALS = 3 };
static const double kShortestSector = 0.1;   /* seconds: anything shorter is not a real sector */

struct ReportTables { int table, best, rows; };
// The controls of each pilot's lap table, best table and row-count field, indexed like
// gSplitReport.
static const ReportTables kTables[2] = {{SPLITREPOR_TABLE_A, SPLITREPOR_BEST_A, SPLITREPOR_NBROWS_A},
                                        {SPLITREPOR_TABLE_B, SPLITREPOR_BEST_B, SPLITREPOR_NBROWS_B}};

/* ---- computing ------------------------------------------------------------------ */

double SplitTimeAtDistance(const LapRecord *lap, float distance)
{
    // The search is bounded by the shorter of the 200 Hz sample count and the distance array. The
    // index it returns is at 200 Hz, so index 2400 gives 12 s; a lap without samples gives 0.
    const int n = std::min(lap->count[BASE_RATE_INDEX], (int32_t)lap->distance.size());
    if (n < 1)
        return 0.0;
    return AbscisseVersIndex(distance, 1, 200, n, lap->distance.data()) / 200.0;
}

/* Sector times of one lap: each split's time less the previous one, less
** the lap's share of the sample-duration difference; the finish sector
** takes what is left of the recorded lap time. */
static std::vector<double> LapSectors(const LapRecord *lap, const SplitSet &set)
{
    const size_t n = set.splits.size();
    const double lapTime = lap->timeMs / 1000.0;
    const double samples = lap->count[RateIndexFromFrequency(10.0)] / 10.0;
    // Two splits, a 60.0 s lap and 603 samples at 10 Hz give samples 60.3 and c 0.1. Splits
    // reached at 20.2 s and 40.4 s then give sectors 20.1 and 20.1, and a finish of 60.0 - 40.2 =
    // 19.8.
    const double c = (samples - lapTime) / (double)(n + 1);
    std::vector<double> sectors;
    double previous = 0.0, sum = 0.0;
    for (size_t k = 0; k < n; k++) {
        const double t = SplitTimeAtDistance(lap, set.splits[k].distDebut);
        sectors.push_back(t - previous - c);
        sum += sectors.back();
        previous = t;
    }
    // The finish sector is whatever the other sectors leave, so the row sums exactly to the
    // recorded lap time.
    sectors.push_back(lapTime - sum);
    return sectors;
}

void ComputeSplitReport(const PilotSession *pilot, const SplitSet &set, SplitReportPilot *out)
{
    *out = SplitReportPilot();
    const size_t columns = set.splits.size() + 1;
    // best is sized before the pilot check, so a missing pilot still yields one column per split
    // plus the finish.
    out->best.assign(columns, 0.0);
    if (!pilot)
        return;
    for (int i = 0; i < pilot->nbLaps; i++) {
        if (!IsLapValid(pilot, i))
            continue;
        const LapRecord *lap = &pilot->laps[(size_t)i];
        // The best lap is matched by pointer, so bestRow stays -1 when that lap is skipped as
        // invalid.
        if (lap == pilot->bestLap)
            out->bestRow = (int)out->laps.size();
        out->laps.push_back(i);
        out->abs.push_back(LapSectors(lap, set));
    }
    // A column keeps 0 when no sector exceeds 0.1 s, and its deltas then equal the times.
    for (size_t k = 0; k < columns; k++)
        for (const std::vector<double> &row : out->abs)
            if (row[k] > kShortestSector && (out->best[k] == 0.0 || row[k] < out->best[k]))
                out->best[k] = row[k];
    for (const std::vector<double> &row : out->abs) {
        std::vector<double> d(columns);
        for (size_t k = 0; k < columns; k++)
            d[k] = row[k] - out->best[k];
        out->delta.push_back(d);
    }
    for (double b : out->best)
        out->ideal += b;
}

int UpdateSplitReport()
{
    if (!gSplitSet) {
        MessagePopup("Error", "No Split Set defined, use Map\\Edit SplitSet");
        return -1;
    }
    for (int p = 0; p < 2; p++)
        ComputeSplitReport(p < gNbPilots ? gPilots[p] : nullptr, *gSplitSet, &gSplitReport[p]);
    FillSplitReportTables();
    return 0;
}

/* ---- the tables ------------------------------------------------------------------ */

/* Column 1 "Lap Time", then a numeric column per split and "Finish Line". */
static void SetReportColumns(int panel, int table, const SplitSet &set)
{
    // Column 1 is kept and every later column deleted, so the columns always match the current
    // set.
    int columns = 0;
    GetNumTableColumns(panel, table, &columns);
    if (columns > 1)
        DeleteTableColumns(panel, table, 2, columns - 1);
    const int n = (int)set.splits.size();
    InsertTableColumns(panel, table, -1, n + 1, VAL_CELL_NUMERIC);
    for (int k = 0; k <= n; k++) {
        const int column = k + 2;
        SetTableColumnAttribute(panel, table, column, ATTR_LABEL_TEXT,
                                k < n ? std::string(set.splits[(size_t)k].nom) : std::string("Finish Line"));
        SetTableColumnAttribute(panel, table, column, ATTR_PRECISION, TIME_DECIMALS);
    }
}

static void LapTimeCell(int panel, int table, int row, int32_t ms)
{
    // FormatLapTime writes into gTimeText, which is read right after.
    FormatLapTime(ms);
    SetTableCellVal(panel, table, {1, row}, std::string(gTimeText));
}

static void FillPilotTables(int p, const SplitSet &set)
{
    const int panel = gSplitReporPanel;
    const ReportTables &t = kTables[p];
    const SplitReportPilot &r = gSplitReport[p];
    const PilotSession *pilot = p < gNbPilots ? gPilots[p] : nullptr;
    for (int table : {t.table, t.best}) {
        DeleteTableRows(panel, table, 1, -1);
        SetReportColumns(panel, table, set);
    }
    // A report computed without a pilot has no rows, and in that case the loop below does not
    // touch pilot.
    const int rows = (int)r.laps.size(), columns = (int)r.best.size();
    InsertTableRows(panel, t.table, -1, rows);
    // The sector cells are left empty here; ShowSplitReportValues fills them.
    for (int i = 0; i < rows; i++) {
        const LapRecord &lap = pilot->laps[(size_t)r.laps[(size_t)i]];
        SetTableRowAttribute(panel, t.table, i + 1, ATTR_LABEL_TEXT, CFormat("Lap %d", r.laps[(size_t)i] + 1));
        SetTableRowAttribute(panel, t.table, i + 1, ATTR_TEXT_BGCOLOR,
                             i == r.bestRow ? BEST_BACKGROUND : PLAIN_BACKGROUND);
        LapTimeCell(panel, t.table, i + 1, lap.timeMs);
    }
    InsertTableRows(panel, t.best, -1, 2);
    SetTableRowAttribute(panel, t.best, 1, ATTR_LABEL_TEXT, LangText("Best Lap", "Meilleur tour"));
    SetTableRowAttribute(panel, t.best, 2, ATTR_LABEL_TEXT, LangText("Ideal Lap", "Tour idéal"));
    if (r.bestRow >= 0) {
        LapTimeCell(panel, t.best, 1, pilot->laps[(size_t)r.laps[(size_t)r.bestRow]].timeMs);
        for (int k = 0; k < columns; k++)
            SetTableCellVal(panel, t.best, {k + 2, 1}, r.abs[(size_t)r.bestRow][(size_t)k]);
    }
    // The ideal lap is rounded to whole milliseconds for the lap-time cell: 59.8764 s becomes
    // 59876 ms.
    LapTimeCell(panel, t.best, 2, (int32_t)std::lround(r.ideal * 1000.0));
    for (int k = 0; k < columns; k++) {
        SetTableCellVal(panel, t.best, {k + 2, 2}, r.best[(size_t)k]);
        // Exact equality works because best holds copies of these very values; the best > 0 test
        // stops columns without a best from colouring zero cells.
        for (int i = 0; i < rows; i++)
            if (r.best[(size_t)k] > 0.0 && r.abs[(size_t)i][(size_t)k] == r.best[(size_t)k])
                SetTableCellAttribute(panel, t.table, {k + 2, i + 1}, ATTR_TEXT_BGCOLOR, FASTEST_BACKGROUND);
    }
    SetCtrlVal(panel, t.rows, rows);
}

void FillSplitReportTables()
{
    if (gSplitReporPanel <= 0 || !gSplitSet)
        return;
    for (int p = 0; p < 2; p++)
        FillPilotTables(p, *gSplitSet);
    // The current Abs./Delta choice is reapplied so that the refilled tables keep their mode.
    ShowSplitReportValues(gSplitReportDelta);
}

void ShowSplitReportValues(int delta)
{
    // The choice is stored as 0 or 1 even when the panel is not loaded, so a later fill still uses
    // it.
    gSplitReportDelta = delta ? 1 : 0;
    if (gSplitReporPanel <= 0)
        return;
    for (int p = 0; p < 2; p++) {
        const SplitReportPilot &r = gSplitReport[p];
        // Sector k goes to column k + 2, after the Lap Time column, and row i goes to row i + 1.
        const std::vector<std::vector<double>> &values = delta ? r.delta : r.abs;
        for (size_t i = 0; i < values.size(); i++)
            for (size_t k = 0; k < values[i].size(); k++)
                SetTableCellVal(gSplitReporPanel, kTables[p].table, {(int)k + 2, (int)i + 1}, values[i][k]);
    }
}

int ChangeAbsDelta(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    // The ring reacts to both a commit and a value change; other events pass through.
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    int delta = 0;
    GetCtrlVal(panel, control, &delta);
    ShowSplitReportValues(delta);
    return 0;
}

/* ---- copy ------------------------------------------------------------------------- */

void CopyTableSelection(int panel, int control, int menuItem, void *callbackData)
{
    (void)menuItem, (void)callbackData;
    UiCell first, last;
    // Nothing is copied when the table reports no selection or the selection does not start on a
    // data row.
    if (GetTableSelection(panel, control, &first, &last) != 0 || first.row < 1)
        return;
    std::string text;
    for (int row = first.row; row <= last.row; row++) {
        for (int column = first.column; column <= last.column; column++) {
            std::string cell;
            GetTableCellVal(panel, control, {column, row}, &cell);
            text += cell;
            // A 2 by 2 selection gives "a\tb\nc\td\n", so every row, the last one included, ends
            // with a newline.
            text += column < last.column ? "\t" : "\n";
        }
    }
    ClipboardPutText(text);
}

void InitSplitReportMenus()
{
    const int panel = gSplitReporPanel;
    if (panel <= 0)
        return;
    for (int table : {SPLITREPOR_TABLE_A, SPLITREPOR_BEST_A, SPLITREPOR_TABLE_B, SPLITREPOR_BEST_B}) {
        // The first built-in menu item is hidden and Copy is added; range selection lets Copy take
        // several cells at once.
        HideBuiltInCtrlMenuItem(panel, table, 0);
        NewCtrlMenuItem(panel, table, "Copy", CopyTableSelection, nullptr);
        EnableTableRangeSelection(panel, table);
    }
}

void RegisterSplitReportCallbacks()
{
    // Only the ring is registered by name; the Copy item is attached directly in
    // InitSplitReportMenus.
    RegisterCallback("ChangeAbsDelta", ChangeAbsDelta);
}
