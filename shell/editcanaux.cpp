/*
** Channel table and calibration editors (see editcanaux.h).
**
** Owns gRowsShown (what each row of the table showed when filled, read
** back from its cells). The calibration editor's OK stores its points in
** the channel's record and marks it (calibrationEdited), so that the
** table's OK writes them whenever the table shows them, also after a
** Cancel and a reopen of the table. Changes the records of gCurrentPilot's
** channels. User-interface thread only.
*/
#include "shell/editcanaux.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/datasetup.h"
#include "session/error.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/lapcommands.h"
#include "uir/contextmenus.h"

// Column numbers are 1-based, matching the table's cells. CONV_LINEAR and CONV_BY_PARTS are
// indexes into the conversion ring, so they must follow the order in which FillRow inserts its two
// items.
enum {
    COL_NUM = 1, COL_NAME, COL_UNIT, COL_FREQ, COL_CONV, COL_A, COL_B, COL_EDIT, COL_MIN, COL_MAX,
    COL_FILTER, COL_TYPE,
    CONV_LINEAR = 0, CONV_BY_PARTS = 1,
};
// The calibration graph's x axis spans 0 to RAW_MAX. MAJGraphPoints clamps raw values to it, and
// new cursors start at its middle.
constexpr double RAW_MAX = 5000.0;   /* the raw axis of the calibration editor */

/* One row as it was shown. */
struct RowShown {
    std::string label, unit;
    double gain = 0, offset = 0, min = 0, max = 0;
    int conv = 0, filter = 0;
};
// Entry r-1 holds row r as read back from its cells right after FillRow. Comparing against these
// cell values, not the record, makes an unedited cell compare equal at whatever precision the
// table displays.
static std::vector<RowShown> gRowsShown;

// There is one entry per calibration cursor, indexed by cursor number minus 1.
static const int kPointColours[MAX_CAL_POINTS] = {0x0000FF, 0xFF0000, 0x00FF00, 0x808080, 0xFF00FF, 0x008080};

/* ---- the channel table -------------------------------------------------------- */

static const char *TypeText(int channelClass)
{
    // Unknown classes show an empty type cell.
    switch (channelClass) {
    case CLASS_ANALOG: return LangText("CHANNEL", "CANAL");
    case CLASS_BITFIELD: return "DIAG";
    case CLASS_SUSP: return LangText("SUSP", "SUSPENSION");
    case CLASS_DERIVED: return LangText("MATH", "CALCUL");
    default: return "";
    }
}

// A linear row enables A and B and dims Edit; a by-parts row does the reverse.
// GestionTableChannels only opens the calibration editor from an undimmed Edit cell, so this
// dimming also decides whether the editor can be opened.
static void DimConvCells(int row, int conv)
{
    const int panel = gChanTablePanel;
    SetTableCellAttribute(panel, CHANTABLE_TABLE, UiCell{COL_A, row}, ATTR_CELL_DIMMED, conv != CONV_LINEAR);
    SetTableCellAttribute(panel, CHANTABLE_TABLE, UiCell{COL_B, row}, ATTR_CELL_DIMMED, conv != CONV_LINEAR);
    SetTableCellAttribute(panel, CHANTABLE_TABLE, UiCell{COL_EDIT, row}, ATTR_CELL_DIMMED, conv == CONV_LINEAR);
}

// The conversion and filter rings are read as doubles holding the item index, then cut to int.
static RowShown ReadRow(int row)
{
    const int panel = gChanTablePanel, t = CHANTABLE_TABLE;
    RowShown r;
    double conv = 0, filter = 0;
    GetTableCellVal(panel, t, UiCell{COL_NAME, row}, &r.label);
    GetTableCellVal(panel, t, UiCell{COL_UNIT, row}, &r.unit);
    GetTableCellVal(panel, t, UiCell{COL_A, row}, &r.gain);
    GetTableCellVal(panel, t, UiCell{COL_B, row}, &r.offset);
    GetTableCellVal(panel, t, UiCell{COL_MIN, row}, &r.min);
    GetTableCellVal(panel, t, UiCell{COL_MAX, row}, &r.max);
    GetTableCellVal(panel, t, UiCell{COL_CONV, row}, &conv);
    GetTableCellVal(panel, t, UiCell{COL_FILTER, row}, &filter);
    r.conv = (int)conv;
    r.filter = (int)filter;
    return r;
}

static void FillRow(int row, const ChannelRecord &c)
{
    const int panel = gChanTablePanel, t = CHANTABLE_TABLE;
    static const char *const kFilters[4][2] = {{"None", "Aucun"}, {"Low", "Faible"}, {"Medium", "Moyen"},
                                                {"High", "Fort"}};
    SetTableCellVal(panel, t, UiCell{COL_NUM, row}, c.type);
    SetTableCellVal(panel, t, UiCell{COL_NAME, row}, c.label);
    SetTableCellVal(panel, t, UiCell{COL_UNIT, row}, c.unit);
    SetTableCellVal(panel, t, UiCell{COL_FREQ, row}, (int)c.rate);
    // The rows are freshly inserted by RemplitTableCanaux, so each fill gives the ring exactly
    // these two items, at indexes 0 and 1.
    InsertTableCellRingItem(panel, t, UiCell{COL_CONV, row}, -1, LangText("Linear", "Linéaire"));
    InsertTableCellRingItem(panel, t, UiCell{COL_CONV, row}, -1, LangText("By Parts", "Par segments"));
    // Any stored calibration point makes the row by parts; with none it is linear.
    const int conv = c.nbCalPoints > 0 ? CONV_BY_PARTS : CONV_LINEAR;
    SetTableCellVal(panel, t, UiCell{COL_CONV, row}, conv);
    // A and B are filled only for linear rows; a by-parts row leaves them unset.
    if (conv == CONV_LINEAR) {
        SetTableCellVal(panel, t, UiCell{COL_A, row}, (double)c.gain);
        SetTableCellVal(panel, t, UiCell{COL_B, row}, (double)c.offset);
    }
    SetTableCellVal(panel, t, UiCell{COL_EDIT, row}, LangText("Edit", "Éditer"));
    SetTableCellVal(panel, t, UiCell{COL_MIN, row}, (double)c.min);
    SetTableCellVal(panel, t, UiCell{COL_MAX, row}, (double)c.max);
    for (const auto &f : kFilters)
        InsertTableCellRingItem(panel, t, UiCell{COL_FILTER, row}, -1, LangText(f[0], f[1]));
    // The filter is clamped to the four ring items, so a stored 5 shows as index 3 and -1 shows as
    // index 0.
    SetTableCellVal(panel, t, UiCell{COL_FILTER, row}, std::clamp<int>(c.filter, 0, 3));
    SetTableCellVal(panel, t, UiCell{COL_TYPE, row}, TypeText(c.channelClass));
    DimConvCells(row, conv);
}

void RemplitTableCanaux(PilotSession *pilot)
{
    const int panel = gChanTablePanel, t = CHANTABLE_TABLE;
    // A null pilot or an absent panel leaves the table and gCurrentPilot unchanged.
    if (!pilot || panel <= 0)
        return;
    gCurrentPilot = pilot;
    int rows = 0;
    GetNumTableRows(panel, t, &rows);
    // All old rows are deleted first, so a refill for another pilot leaves none of the previous
    // rows.
    if (rows > 0)
        DeleteTableRows(panel, t, 1, -1);
    HideBuiltInCtrlMenuItem(panel, t, 0);
    const int n = (int)pilot->channels.size();
    if (n > 0)
        InsertTableRows(panel, t, -1, n);
    // The snapshot is sized before the loop fills it, one entry per channel.
    gRowsShown.assign((size_t)n, RowShown{});
    /* Whole numbers without decimals; gains and offsets as small as 0.001 readable. */
    const std::pair<int, int> precisions[] = {{COL_NUM, 0}, {COL_FREQ, 0}, {COL_A, 5}, {COL_B, 5}};
    for (const auto &[column, decimals] : precisions)
        SetTableColumnAttribute(panel, t, column, ATTR_PRECISION, decimals);
    for (int r = 1; r <= n; r++) {
        FillRow(r, pilot->channels[(size_t)r - 1]);
        // The snapshot is read from the cells just filled, not copied from the record.
        gRowsShown[(size_t)r - 1] = ReadRow(r);
    }
}

/* The fields of row r the user changed, read into the record. */
static unsigned ReadBackRow(int r, ChannelRecord *c)
{
    // ReadBackRow compares the cells with the snapshot, copies changed fields into the record and
    // returns their CFG_ bits.
    const RowShown now = ReadRow(r), &was = gRowsShown[(size_t)r - 1];
    unsigned fields = 0;
    // An emptied name is ignored, and the record keeps its old label.
    if (now.label != was.label && !now.label.empty()) {
        snprintf(c->label, sizeof c->label, "%s", now.label.c_str());
        fields |= CFG_LABEL;
    }
    if (now.unit != was.unit) {
        snprintf(c->unit, sizeof c->unit, "%s", now.unit.c_str());
        fields |= CFG_UNIT;
    }
    if (now.filter != was.filter) {
        c->filter = (int8_t)now.filter;
        fields |= CFG_FILTER;
    }
    // For a linear row each changed value is written. Switching from by parts to linear also drops
    // the stored points and flags the calibration.
    if (now.conv == CONV_LINEAR) {
        const std::pair<double, double> v[4] = {{now.gain, was.gain}, {now.offset, was.offset},
                                                {now.min, was.min}, {now.max, was.max}};
        float *targets[4] = {&c->gain, &c->offset, &c->min, &c->max};
        const unsigned bits[4] = {CFG_GAIN, CFG_OFFSET, CFG_MIN, CFG_MAX};
        for (int i = 0; i < 4; i++)
            if (v[i].first != v[i].second) {
                *targets[i] = (float)v[i].first;
                fields |= bits[i];
            }
        if (c->nbCalPoints != 0) {
            c->nbCalPoints = 0;
            fields |= CFG_CALIBRATION;
        }
    } else if (c->calibrationEdited) {
        fields |= CFG_CALIBRATION | CFG_MIN | CFG_MAX;
    }
    return fields;
}

// These per-channel CFG_ bits are filled by LitTableCanaux and handed to WriteChannelDescriptors.
static std::vector<unsigned> gRowFields;

void LitTableCanaux(PilotSession *pilot)
{
    // Channels with no snapshot row keep 0 and write nothing.
    gRowFields.assign(pilot ? pilot->channels.size() : 0, 0u);
    for (size_t i = 0; pilot && i < pilot->channels.size() && i < gRowsShown.size(); i++)
        gRowFields[i] = ReadBackRow((int)i + 1, &pilot->channels[i]);
}

static void ShowChannelsTableOf(int p)
{
    // An index past the loaded pilots opens nothing.
    if (p >= LoadedPilots())
        return;
    RemplitTableCanaux(gPilots[p]);
    InstallPopup(gChanTablePanel);
}

void ShowChannelsTable1(int, int, void *, int) { ShowChannelsTableOf(0); }
void ShowChannelsTable2(int, int, void *, int) { ShowChannelsTableOf(1); }

/* The row's channel becomes current; false outside the channel rows. */
static bool ChooseRow(int row)
{
    PilotSession *p = gCurrentPilot;
    // gCurrentChannel is cleared outside the channel rows, so the editor cannot open for a stale
    // row.
    if (!p || row < 1 || row > (int)p->channels.size()) {
        gCurrentChannel = nullptr;
        return false;
    }
    gCurrentChannel = &p->channels[(size_t)row - 1];
    return true;
}

int GestionTableChannels(int panel, int control, int event, void *, int eventData1, int eventData2)
{
    if (!gCurrentPilot)
        return 0;
    if (event == EVENT_VAL_CHANGED || event == EVENT_COMMIT) {
        // eventData1 carries the row and eventData2 the column.
        const UiCell cell{eventData2, eventData1};
        if (!ChooseRow(cell.row))
            return 0;
        // A change of conversion re-dims the row at once, before any OK.
        if (cell.column == COL_CONV) {
            double conv = 0;
            GetTableCellVal(panel, control, cell, &conv);
            DimConvCells(cell.row, (int)conv);
        } else if (cell.column == COL_EDIT && event == EVENT_COMMIT) {
            int dimmed = 0;
            GetTableCellAttribute(panel, control, cell, ATTR_CELL_DIMMED, &dimmed);
            if (!dimmed)
                OuvreEditeurConversion();
        }
    } else if (event == EVENT_LEFT_CLICK) {
        UiCell cell;
        if (GetTableCellFromPoint(panel, control, eventData2, eventData1, &cell) == 0)
            ChooseRow(cell.row);
    }
    return 0;
}

/* The first linear row whose range the user changed so that its minimum is
** above its maximum (a channel read through it would read the minimum
** everywhere); 0 when there is none. */
static int RowWithRangeUpsideDown()
{
    for (size_t i = 0; i < gRowsShown.size(); i++) {
        const RowShown now = ReadRow((int)i + 1), &was = gRowsShown[i];
        // Only edited ranges are checked, so a record that was already upside down is not refused.
        // Example: min changed from 0 to 120 with max 100 returns that row.
        if (now.conv == CONV_LINEAR && (now.min != was.min || now.max != was.max) && now.min > now.max)
            return (int)i + 1;
    }
    return 0;
}

int OKChanTable(int, int, int event, void *, int, int)
{
    PilotSession *pilot = gCurrentPilot;
    if (event != EVENT_COMMIT || !pilot)
        return 0;
    // All refusals come before LitTableCanaux, so a refused OK leaves every record unchanged.
    if (!SessionFileEditable(pilot))
        return 0;   /* the table stays open with the user's entries */
    /* A name or unit the file cannot keep whole is refused, not cut. */
    for (int row = 1; row <= (int)gRowsShown.size(); row++) {
        const RowShown now = ReadRow(row), &was = gRowsShown[(size_t)row - 1];
        for (const std::string *text : {&now.label, &now.unit}) {
            const bool changed = text == &now.label ? *text != was.label : *text != was.unit;
            // Length is counted after conversion to CP1252. For example, "é" takes two bytes in
            // UTF-8 but one in CP1252.
            if (changed && Utf8ToCp1252(*text).size() > CHANNEL_FILE_TEXT) {
                MessagePopup(MessageText(0),
                             CFormat(EditMessageText(EDIT_MSG_NAME_TOO_LONG), text->c_str(), (int)CHANNEL_FILE_TEXT));
                return 0;   /* the table stays open */
            }
        }
    }
    if (const int row = RowWithRangeUpsideDown()) {
        const RowShown r = ReadRow(row);
        // If the user emptied the name, the message uses the name that was shown.
        const std::string name = r.label.empty() ? gRowsShown[(size_t)row - 1].label : r.label;
        MessagePopup(MessageText(0), CFormat(EditMessageText(EDIT_MSG_CHANNEL_MIN_ABOVE_MAX), name.c_str()));
        return 0;   /* nothing written, nothing changed: the table stays open */
    }
    LitTableCanaux(pilot);
    const int r = WriteChannelDescriptors(pilot, gRowFields);
    // The table closes even when writing fails; the error is shown after it closes.
    RemovePopup(0);
    if (r != 0)
        ShowSessionWriteError(pilot, r);
    // Reloading replaces the in-memory records that LitTableCanaux changed with what the files now
    // hold.
    LoadPilotsAndDisplay();   /* every record again from the files */
    return 0;
}

int CancelChanTable(int, int, int event, void *, int, int)
{
    // Cancel reads nothing back from the table.
    if (event == EVENT_COMMIT)
        RemovePopup(0);
    return 0;
}

/* ---- the calibration editor ---------------------------------------------------------- */

static int PointCount()
{
    int n = 0;
    GetCtrlVal(gLinearPanel, LINEAR_NBCURSEURS, &n);
    // The count is kept between 1 and MAX_CAL_POINTS; for example, 0 gives 1.
    return std::clamp(n, 1, (int)MAX_CAL_POINTS);
}

static void Range(double *min, double *max)
{
    GetCtrlVal(gLinearPanel, LINEAR_MIN, min);
    GetCtrlVal(gLinearPanel, LINEAR_MAX, max);
}

/* The y axis over [MIN, MAX], a little wider when they are equal. */
static void ScaleYAxis()
{
    double min = 0, max = 0;
    Range(&min, &max);
    // For example, MIN = MAX = 5 scales the axis over 5 to 6. A MAX below MIN is handled the same
    // way.
    if (max <= min)
        max = min + 1.0;
    SetAxisScalingMode(gLinearPanel, LINEAR_GRAPH, GRAPH_Y_AXIS, GRAPH_MANUAL, min, max);
}

// The first n cursors are joined in cursor order, not sorted by x. All plots are deleted first, so
// only one line remains.
static void TracePolyligne()
{
    const int n = PointCount();
    std::vector<float> x, y;
    for (int k = 1; k <= n; k++) {
        double cx = 0, cy = 0;
        GetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, &cx, &cy);
        x.push_back((float)cx);
        y.push_back((float)cy);
    }
    DeleteGraphPlot(gLinearPanel, LINEAR_GRAPH, GRAPH_ALL_PLOTS);
    PlotXY(gLinearPanel, LINEAR_GRAPH, x.data(), y.data(), n, PLOT_THIN_LINE, POINT_NONE, LINE_SOLID, 0xFF0000);
}

// The points table is rebuilt from the cursors, with one row per active cursor.
static void RemplitTablePoints()
{
    const int n = PointCount();
    int rows = 0;
    GetNumTableRows(gLinearPanel, LINEAR_TABLE, &rows);
    if (rows > 0)
        DeleteTableRows(gLinearPanel, LINEAR_TABLE, 1, -1);
    InsertTableRows(gLinearPanel, LINEAR_TABLE, -1, n);
    for (int k = 1; k <= n; k++) {
        double x = 0, y = 0;
        GetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, &x, &y);
        SetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{1, k}, x);
        SetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{2, k}, y);
    }
}

// This copies table values onto the cursors and redraws, the reverse of RemplitTablePoints.
static void PlaceCurseursDepuisTable()
{
    for (int k = 1; k <= PointCount(); k++) {
        double x = 0, y = 0;
        GetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{1, k}, &x);
        GetTableCellVal(gLinearPanel, LINEAR_TABLE, UiCell{2, k}, &y);
        SetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, x, y);
    }
    TracePolyligne();
}

static void AppliqueNbCurseurs()
{
    const int n = PointCount();
    int p = 0;
    // LINEAR_NBCURSEURS_2 holds the count already applied; -1 means none has been applied yet.
    GetCtrlVal(gLinearPanel, LINEAR_NBCURSEURS_2, &p);
    double min = 0, max = 0;
    Range(&min, &max);
    // With no previous count, every cursor is reset: the first n are coloured and enabled, the
    // rest are made transparent and disabled, and all go to (0, 0).
    if (p == -1) {
        for (int k = 1; k <= MAX_CAL_POINTS; k++) {
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_COLOUR,
                               k <= n ? kPointColours[k - 1] : GRAPH_TRANSPARENT);
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_ENABLED, k <= n);
            SetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, 0.0, 0.0);
        }
    } else if (n > p) {
        for (int k = p + 1; k <= n; k++) {
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_COLOUR, kPointColours[k - 1]);
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_ENABLED, 1);
            SetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, RAW_MAX / 2.0, (min + max) / 2.0);
        }
    } else {
        // Surplus cursors are hidden, disabled and parked at (0, 0).
        for (int k = n + 1; k <= p; k++) {
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
            SetCursorAttribute(gLinearPanel, LINEAR_GRAPH, k, CURSOR_ATTR_ENABLED, 0);
            SetGraphCursor(gLinearPanel, LINEAR_GRAPH, k, 0.0, 0.0);
        }
    }
    RemplitTablePoints();
    // The applied count is stored so the next change knows which cursors to add or remove.
    SetCtrlVal(gLinearPanel, LINEAR_NBCURSEURS_2, n);
}

int OuvreEditeurConversion()
{
    const ChannelRecord *c = gCurrentChannel;
    const int panel = gLinearPanel;
    if (!c || panel <= 0)
        return -1;
    // All MAX_CAL_POINTS cursors exist; the point count only enables and colours some of them.
    SetGraphAttribute(panel, LINEAR_GRAPH, GRAPH_ATTR_NUM_CURSORS, MAX_CAL_POINTS);
    for (int k = 1; k <= MAX_CAL_POINTS; k++) {
        SetCursorAttribute(panel, LINEAR_GRAPH, k, CURSOR_ATTR_STYLE, CURSOR_FULL_CROSS);
        SetCursorAttribute(panel, LINEAR_GRAPH, k, CURSOR_ATTR_SNAP, SNAP_FREE);
    }
    SetAxisScalingMode(panel, LINEAR_GRAPH, GRAPH_X_AXIS, GRAPH_MANUAL, 0.0, RAW_MAX);
    // Setting -1 makes AppliqueNbCurseurs reset every cursor on opening.
    SetCtrlVal(panel, LINEAR_NBCURSEURS_2, -1);
    if (c->nbCalPoints > 0) {
        // A stored count above the editor's maximum is cut to it.
        const int n = std::min<int>(c->nbCalPoints, MAX_CAL_POINTS);
        SetCtrlVal(panel, LINEAR_MIN, (double)c->min);
        SetCtrlVal(panel, LINEAR_MAX, (double)c->max);
        SetCtrlVal(panel, LINEAR_NBCURSEURS, n);
        AppliqueNbCurseurs();
        for (int k = 0; k < n; k++) {
            // The stored points go into the table. PlaceCurseursDepuisTable below then moves the
            // cursors, which start at (0, 0), onto them.
            SetTableCellVal(panel, LINEAR_TABLE, UiCell{1, k + 1}, (double)c->calX[k]);
            SetTableCellVal(panel, LINEAR_TABLE, UiCell{2, k + 1}, (double)c->calY[k]);
        }
    } else {
        SetCtrlVal(panel, LINEAR_MIN, 0.0);
        SetCtrlVal(panel, LINEAR_MAX, 10.0);
        SetCtrlVal(panel, LINEAR_NBCURSEURS, 2);
        AppliqueNbCurseurs();
        // A channel with no points starts from two points on the range 0 to 10.
        SetGraphCursor(panel, LINEAR_GRAPH, 1, 1000.0, 1.0);
        SetGraphCursor(panel, LINEAR_GRAPH, 2, 4000.0, 4.0);
        RemplitTablePoints();
    }
    ScaleYAxis();
    PlaceCurseursDepuisTable();
    InstallPopup(panel);
    return 0;
}

int NbCurseurs(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT || event == EVENT_VAL_CHANGED)
        AppliqueNbCurseurs();
    return 0;
}

/* Keeps the moved cursor between its neighbours in x. */
static void OrdonneCurseur(int i)
{
    const int n = PointCount();
    double x = 0, y = 0, nx = 0, ny = 0;
    GetGraphCursor(gLinearPanel, LINEAR_GRAPH, i, &x, &y);
    if (i > 1 && GetGraphCursor(gLinearPanel, LINEAR_GRAPH, i - 1, &nx, &ny) == 0 && nx > x)
        x = nx;
    if (i < n && GetGraphCursor(gLinearPanel, LINEAR_GRAPH, i + 1, &nx, &ny) == 0 && nx < x)
        x = nx;
    SetGraphCursor(gLinearPanel, LINEAR_GRAPH, i, x, y);
}

int MAJTablePoints(int, int, int event, void *, int eventData1, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    // eventData1 is the moved cursor's number; other values skip the ordering.
    if (eventData1 >= 1 && eventData1 <= PointCount())
        OrdonneCurseur(eventData1);
    RemplitTablePoints();
    TracePolyligne();
    return 0;
}

int MAJGraphPoints(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT && event != EVENT_VAL_CHANGED)
        return 0;
    double min = 0, max = 0;
    Range(&min, &max);
    for (int k = 1; k <= PointCount(); k++) {
        double x = 0, y = 0;
        GetTableCellVal(panel, control, UiCell{1, k}, &x);
        GetTableCellVal(panel, control, UiCell{2, k}, &y);
        x = std::clamp(x, 0.0, RAW_MAX);
        // y is pulled into [MIN, MAX], and x is pulled into [0, RAW_MAX] above it.
        y = std::min(std::max(y, min), max);
        SetTableCellVal(panel, control, UiCell{1, k}, x);
        SetTableCellVal(panel, control, UiCell{2, k}, y);
    }
    PlaceCurseursDepuisTable();
    return 0;
}

int MinGraph(int, int, int event, void *, int, int)
{
    if (event == EVENT_COMMIT || event == EVENT_VAL_CHANGED)
        ScaleYAxis();
    return 0;
}

// MAX shares MIN's handling: both rescale the y axis.
int MaxGraph(int panel, int control, int event, void *data, int d1, int d2)
{
    return MinGraph(panel, control, event, data, d1, d2);
}

int OKChangeAetB(int panel, int, int event, void *, int, int)
{
    ChannelRecord *c = gCurrentChannel;
    PilotSession *pilot = gCurrentPilot;
    if (event != EVENT_COMMIT || !c || !pilot)
        return 0;
    const int n = PointCount();
    // The points are read from the table, not from the cursors.
    std::vector<std::pair<double, double>> points((size_t)n);
    for (int k = 1; k <= n; k++) {
        GetTableCellVal(panel, LINEAR_TABLE, UiCell{1, k}, &points[(size_t)k - 1].first);
        GetTableCellVal(panel, LINEAR_TABLE, UiCell{2, k}, &points[(size_t)k - 1].second);
    }
    double min = 0, max = 0;
    Range(&min, &max);
    // When MIN is above MAX, the editor stays open and nothing is stored.
    if (min > max) {
        MessagePopup(gMessages ? gMessages[0] : gMessageTableEn[0], EditMessageText(EDIT_MSG_MIN_ABOVE_MAX));
        return 0;
    }
    /* Decoding divides by the difference of neighbouring raw values. */
    std::sort(points.begin(), points.end());
    // The comparison is done in float because the record keeps floats. For example, 1000.00001 and
    // 1000.00002 both become 1000.0 and are refused.
    for (int k = 1; k < n; k++)
        if (!((float)points[(size_t)k].first > (float)points[(size_t)k - 1].first)) {
            MessagePopup(gMessages ? gMessages[0] : gMessageTableEn[0], EditMessageText(EDIT_MSG_CAL_POINTS));
            return 0;
        }
    // This changes only the record in memory; calibrationEdited makes the table's OK write it.
    c->nbCalPoints = (int8_t)n;
    for (int k = 0; k < n; k++) {
        c->calX[k] = (float)points[(size_t)k].first;
        c->calY[k] = (float)points[(size_t)k].second;
    }
    c->min = (float)min;
    c->max = (float)max;
    c->calibrationEdited = 1;
    RemovePopup(0);
    // The refill rebuilds every row and the snapshot from the records, so this row now shows By
    // Parts.
    RemplitTableCanaux(pilot);
    return 0;
}

void RegisterChannelTableCallbacks()
{
    RegisterCallback("ShowChannelsTable1", ShowChannelsTable1);
    RegisterCallback("ShowChannelsTable2", ShowChannelsTable2);
    RegisterCallback("GestionTableChannels", GestionTableChannels);
    RegisterCallback("OKChanTable", OKChanTable);
    RegisterCallback("CancelChanTable", CancelChanTable);
    RegisterCallback("NbCurseurs", NbCurseurs);
    RegisterCallback("MAJTablePoints", MAJTablePoints);
    RegisterCallback("MAJGraphPoints", MAJGraphPoints);
    RegisterCallback("MinGraph", MinGraph);
    RegisterCallback("MaxGraph", MaxGraph);
    RegisterCallback("OKChangeAetB", OKChangeAetB);
}
