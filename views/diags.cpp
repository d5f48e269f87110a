/*
** The diagnostic views (see diags.h): the tables of the diagnostic window
** DIAGW, their bit cells at the cursor, the clock window TIMEW and the
** diagnostic plot of a bit-field channel on a graph.
**
** Owns gDiagTables. User-interface thread only.
*/
#include "views/diags.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/helpers.h"
#include "views/curseurs.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"

DiagTableList gDiagTables;

enum { DIAG_CURSOR_MAIN = 5 };

/* Cell colours of a bit state (0 off, 1 on first time, 2 off was on, 3 on
** again): column 1 red while on, column 2 grey once it has been on. */
static bool StateColours(int state, int *col1, int *col2)
{
    if (state < 0 || state > 3)
        return false;
    *col1 = (state == 1 || state == 3) ? 0xFF0000 : 0xFFFFFF;
    *col2 = state >= 2 ? 0xA0A0A0 : 0xFFFFFF;
    return true;
}

/* ---- the diagnostic window ------------------------------------------------ */

void DiscardDiagTables()
{
    for (int c : gDiagTables.controls)
        if (c > 0 && gDiagWPanel > 0)
            DiscardCtrl(gDiagWPanel, c);
    gDiagTables.controls.clear();
    gDiagTables.shown.clear();
}

void ResetDiagWindow()
{
    DiscardDiagTables();
    gDiagTables.count = 0;
    gDiagTables.nbPilots = 0;
    gDiagTables.channels.clear();
    gDiagTables.idents.clear();
    gDiagTables.kinds.clear();
    if (gDiagWPanel > 0)
        HidePanel(gDiagWPanel);   /* no table left to show */
}

/* Adds a table for the channel of that kind and identifier when pilot A's
** session has it; false otherwise. */
static bool AddDiagTableOf(int kind, const std::string &ident)
{
    ChannelRecord *a = gNbPilots >= 1 ? ChannelOfKindNamed(gPilots[0], kind, ident) : nullptr;
    if (!a || a->channelClass != CLASS_BITFIELD)
        return false;
    gDiagTables.nbPilots = gNbPilots;
    for (int k = 0; k < gNbPilots; k++)
        gDiagTables.channels.push_back(k == 0 ? a : ChannelOfKindNamed(gPilots[k], kind, ident));
    gDiagTables.idents.push_back(ident);
    gDiagTables.kinds.push_back(kind);
    gDiagTables.count++;
    return true;
}

void RebindDiagWindow()
{
    int visible = 0;
    if (gDiagWPanel > 0)
        GetPanelAttribute(gDiagWPanel, ATTR_VISIBLE, &visible);
    const std::vector<std::string> idents = visible ? gDiagTables.idents : std::vector<std::string>();
    const std::vector<int> kinds = gDiagTables.kinds;
    DiscardDiagTables();
    gDiagTables = DiagTableList();
    for (size_t t = 0; t < idents.size(); t++)
        AddDiagTableOf(kinds[t], idents[t]);
    if (gDiagTables.count == 0) {
        ResetDiagWindow();
        return;
    }
    BuildDiagTables();
    UpdateDiagWindow(gCurrentPage);
}

void AddDiagChannel()
{
    if (gNbPilots < 1 || !gPilots[0])
        return;
    ChannelRecord *a = ChannelOfRow(gPilots[0], gClickedTableKind, gClickedChannelIndex);
    if (!a || a->channelClass != CLASS_BITFIELD)
        return;   /* a click outside the rows, or not a bit-field channel */
    if (gDiagTables.count > 0 && gDiagTables.nbPilots != gNbPilots)
        ResetDiagWindow();
    for (int t = 0; t < gDiagTables.count; t++)
        if (gDiagTables.kinds[(size_t)t] == gClickedTableKind && gDiagTables.idents[(size_t)t] == a->ident)
            return;   /* its table is there already */
    if (AddDiagTableOf(gClickedTableKind, a->ident))
        BuildDiagTables();
}

/* The "label" of each bit of the channel in diag.xml, looked up by the
** logger of the channel's own session; false when the file, the logger or
** the channel is not listed. */
static bool DiagRowLabels(const ChannelRecord *c, std::vector<std::string> *labels)
{
    const PilotSession *pilot = c->fileIndex >= 0 && c->fileIndex < 2 ? gPilots[c->fileIndex] : nullptr;
    std::vector<std::optional<std::string>> read;
    if (!pilot || !ReadDiagXmlLabels(pilot->loggerTag, c->ident, &read))
        return false;
    labels->assign((size_t)c->nbBits, "");
    for (size_t b = 0; b < labels->size() && b < read.size(); b++)
        (*labels)[b] = read[b].value_or("");
    return true;
}

enum { DIAG_MARGIN = 20, DIAG_GAP = 16 };

/* A channel's table at `left`: one row per bit, labelled with the bit's
** name, and its two state columns; sized to show all of them whole, with
** no scroll bar. */
static int NewDiagTable(int left, const ChannelRecord *c)
{
    /* the states are pilot A's: with two sessions the table says so */
    const std::string name = gDiagTables.nbPilots > 1 && gPilots[0]
                                 ? std::string(gPilots[0]->label) + LabelSeparator() + c->label
                                 : std::string(c->label);
    int table = NewCtrl(gDiagWPanel, CTRL_TABLE, name, DIAG_MARGIN + 5, left);
    if (table <= 0)
        return 0;
    const int bits = std::clamp(c->nbBits, 0, (int)MAX_BITS);
    InsertTableColumns(gDiagWPanel, table, -1, 2, VAL_CELL_STRING);
    /* the bit on at the cursor; the bit on before it */
    const char *heads[2] = {LangText("On", "Actif"), LangText("Before", "Avant")};
    for (int col = 1; col <= 2; col++) {
        SetTableColumnAttribute(gDiagWPanel, table, col, ATTR_LABEL_TEXT, heads[col - 1]);
        SetTableColumnAttribute(gDiagWPanel, table, col, ATTR_COLUMN_WIDTH, 48);
    }
    if (bits > 0)
        InsertTableRows(gDiagWPanel, table, -1, bits);
    SetCtrlAttribute(gDiagWPanel, table, ATTR_TABLE_EDITABLE, 0);
    std::vector<std::string> labels;
    if (DiagRowLabels(c, &labels))
        for (int b = 0; b < bits; b++)
            SetTableRowAttribute(gDiagWPanel, table, b + 1, ATTR_LABEL_TEXT, labels[(size_t)b]);
    /* sized once the row labels are there: they take the table's left part */
    SetCtrlAttribute(gDiagWPanel, table, ATTR_NUM_VISIBLE_ROWS, std::max(bits, 1));
    SetCtrlAttribute(gDiagWPanel, table, ATTR_NUM_VISIBLE_COLUMNS, 2);
    return table;
}

void BuildDiagTables()
{
    DiscardDiagTables();
    if (gDiagWPanel <= 0)
        return;
    /* The tables side by side, the window around them. */
    int left = DIAG_MARGIN, right = 0, bottom = 0;
    for (int t = 0; t < gDiagTables.count; t++) {
        const ChannelRecord *c = gDiagTables.channels[(size_t)(gDiagTables.nbPilots * t)];
        const int table = c ? NewDiagTable(left, c) : 0;
        gDiagTables.controls.push_back(table);
        gDiagTables.shown.emplace_back((size_t)(c ? std::clamp(c->nbBits, 0, (int)MAX_BITS) : 0), -1);
        UiRect r;
        if (table > 0 && GetCtrlBoundingRect(gDiagWPanel, table, &r) == 0) {
            right = std::max(right, r.left + r.width);
            bottom = std::max(bottom, r.top + r.height);
            left = r.left + r.width + DIAG_GAP;
        }
    }
    if (right > 0)
        SetPanelSize(gDiagWPanel, bottom + DIAG_MARGIN, right + DIAG_MARGIN);
}

void AfficheDiagnostic()
{
    AddDiagChannel();
    if (gDiagTables.count == 0)
        return;   /* nothing to show: a click outside the rows */
    UpdateDiagWindow(gCurrentPage);   /* the states at the cursor now, not at its next move */
    ShowFloatingWindow(gDiagWPanel);
}

void UpdateDiagWindow(const PageGraphes *page)
{
    const PilotSession *a = gNbPilots >= 1 ? gPilots[0] : nullptr;
    if (!page || !a || !a->currentLap || gDiagWPanel <= 0)
        return;
    for (int t = 0; t < gDiagTables.count && t < (int)gDiagTables.controls.size(); t++) {
        const ChannelRecord *c = gDiagTables.channels[(size_t)(gDiagTables.nbPilots * t)];
        const int table = gDiagTables.controls[(size_t)t];
        if (!c || table <= 0 || c->rateIndex < 0 || c->rateIndex >= NB_RATES)
            continue;
        const int index = page->indexCurseur[0][c->rateIndex];
        if (index < 0)
            continue;   /* no sample at the cursor: the cells keep their colours */
        const int64_t p = (int64_t)a->currentLap->start[c->rateIndex] + index;
        std::vector<int> &shown = gDiagTables.shown[(size_t)t];
        for (int b = 0; b < (int)shown.size() && b < (int)c->bitStates.size(); b++) {
            const std::vector<uint8_t> &states = c->bitStates[(size_t)b];
            if (states.empty())
                continue;
            const int state = states[(size_t)std::min<int64_t>(p, (int64_t)states.size() - 1)];
            int col1, col2;
            if (state == shown[(size_t)b] || !StateColours(state, &col1, &col2))
                continue;
            SetTableCellAttribute(gDiagWPanel, table, {1, b + 1}, ATTR_TEXT_BGCOLOR, col1);
            SetTableCellAttribute(gDiagWPanel, table, {2, b + 1}, ATTR_TEXT_BGCOLOR, col2);
            shown[(size_t)b] = state;
        }
    }
}

int ClockTextCtrl()
{
    static int ctrl = 0, panel = 0;
    if (panel != gTimeWPanel) {
        panel = gTimeWPanel;
        ctrl = panel > 0 ? GetCtrlByConstant(panel, "TEXT") : -1;
    }
    return ctrl;
}

/* ---- the diagnostic plot ---------------------------------------------------- */

static void DiagLabelsOfSlot(Graphe *graph, const PilotSession *s, const ChannelRecord *c)
{
    const int slot = std::clamp(s->fileIndex, 0, 3);
    graph->nbdecim[slot] = 0;
    const int ctrls[3] = {graph->ctrlNum[slot], graph->ctrlString[slot], graph->ctrlUnit[slot]};
    for (int ctrl : ctrls)
        if (ctrl > 0) {
            SetCtrlAttribute(graph->panel, ctrl, ATTR_VISIBLE, 1);
            SetCtrlAttribute(graph->panel, ctrl, ATTR_TEXT_COLOR, s->colour);
        }
    if (graph->ctrlString[slot] > 0)
        SetCtrlVal(graph->panel, graph->ctrlString[slot], std::string(s->label) + LabelSeparator() + c->ident);
    if (graph->ctrlUnit[slot] > 0)
        SetCtrlVal(graph->panel, graph->ctrlUnit[slot], std::string());
}

/* Where the bit labels of a diagnostic graph go: each label whole (its
** control takes the width of its text), its right edge just left of the
** plot area and its middle level with its bit on the y axis (-1 .. bit
** count). The labels stand over the axis numbers, which on this graph only
** count the bits; when the rows are too close for 8-point text the font
** shrinks to fit them. */
void PlaceDiagBitLabels(Graphe *graph)
{
    if (!graph || graph->nbBits <= 0 || graph->ctrl <= 0)
        return;
    GraphPlotArea area;
    if (GetGraphPlotArea(graph->panel, graph->ctrl, &area) != GRAPH_OK)
        return;
    int visible = 0, background = VAL_PANEL_GRAY;
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_VISIBLE, &visible);
    GetPanelAttribute(graph->panel, ATTR_BACKCOLOR, &background);
    const double pitch = (double)area.height / (graph->nbBits + 1);
    const int points = std::clamp((int)(pitch * 0.7), 6, 8);
    const int right = graph->left + area.left - 3;
    for (int b = 0; b < (int)graph->bitLabels.size(); b++) {
        const int label = graph->bitLabels[(size_t)b];
        double px = 0, py = 0;
        if (label <= 0 || GraphDataToPlotPixel(graph->panel, graph->ctrl, 0.0, (double)b, &px, &py) != GRAPH_OK)
            continue;
        SetCtrlAttribute(graph->panel, label, ATTR_TEXT_POINT_SIZE, points);
        SetCtrlAttribute(graph->panel, label, ATTR_TEXT_BGCOLOR, background);
        int width = 0, height = 0;
        GetCtrlAttribute(graph->panel, label, ATTR_WIDTH, &width);
        GetCtrlAttribute(graph->panel, label, ATTR_HEIGHT, &height);
        SetCtrlAttribute(graph->panel, label, ATTR_LEFT, std::max(right - width, 0));
        SetCtrlAttribute(graph->panel, label, ATTR_TOP, graph->top + (int)std::lround(py) - height / 2);
        SetCtrlAttribute(graph->panel, label, ATTR_VISIBLE, visible);
    }
}

static int NewDiagBitLabel(Graphe *graph, const ChannelRecord *c, int b)
{
    int label = NewCtrl(graph->panel, CTRL_TEXT_MSG, c->bitLabels[b], graph->top, graph->left);
    if (label > 0)
        SetCtrlAttribute(graph->panel, label, ATTR_TEXT_FONT, "Tahoma");
    return label > 0 ? label : 0;
}

/* The bit's events strictly inside (start, end), as seconds from start. */
static int DiagBitPlot(Graphe *graph, const ChannelRecord *c, int b, int64_t start, int64_t end, int colour)
{
    if ((size_t)b >= c->bitEvents.size())
        return 0;
    const BitEventList &events = c->bitEvents[(size_t)b];
    const float rate = c->rate > 0.0f ? c->rate : 1.0f;
    std::vector<float> x, y;
    for (int32_t e : events.sampleIndex) {
        if (e >= end)
            break;
        if (e > start) {
            x.push_back((float)(e - start) / rate);
            y.push_back((float)b);
        }
    }
    if (x.empty())
        return 0;
    int plot = PlotXY(graph->panel, graph->ctrl, x.data(), y.data(), (int)x.size(), PLOT_SCATTER,
                      POINT_SMALL_CROSS, LINE_DASH, colour);
    return plot > 0 ? plot : 0;
}

/* Draws bit-field channel c of session s on the graph over s's shown lap;
** the graph stays empty when either is missing. */
static void DrawGrapheDiag(Graphe *graph, const PilotSession *s, const ChannelRecord *c)
{
    if (!graph || graph->ctrl <= 0)
        return;
    EffaceGraphe(graph);
    if (!s || !c || !s->currentLap || c->channelClass != CLASS_BITFIELD || c->rateIndex < 0 ||
        c->rateIndex >= NB_RATES)
        return;
    const int64_t start = s->currentLap->start[c->rateIndex];
    const int64_t end = start + s->currentLap->count[c->rateIndex];
    const int bits = std::clamp(c->nbBits, 0, (int)MAX_BITS);
    graph->nbBits = bits;
    graph->canalDiag = c->ident;
    graph->pilotDiag = s->fileIndex;
    graph->bitPlots.assign((size_t)bits, 0);
    graph->bitLabels.assign((size_t)bits, 0);
    SetCursorAttribute(graph->panel, graph->ctrl, DIAG_CURSOR_MAIN, CURSOR_ATTR_STYLE, CURSOR_FULL_CROSS);
    SetCursorAttribute(graph->panel, graph->ctrl, DIAG_CURSOR_MAIN, CURSOR_ATTR_POINT_STYLE, POINT_NONE);
    SetCursorAttribute(graph->panel, graph->ctrl, DIAG_CURSOR_MAIN, CURSOR_ATTR_LINE_STYLE, LINE_DOT);
    /* The cross's level line marks the row the user drags on: until then
    ** it lies below the rows, not at a height the graph had before. */
    double x = 0.0, y = 0.0;
    GetGraphCursor(graph->panel, graph->ctrl, DIAG_CURSOR_MAIN, &x, &y);
    SetGraphCursor(graph->panel, graph->ctrl, DIAG_CURSOR_MAIN, x, -1.0);
    InstallCtrlCallback(graph->panel, graph->ctrl, gestiongraphediag, nullptr);
    DiagLabelsOfSlot(graph, s, c);
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, -1.0, (double)bits);
    for (int b = 0; b < bits; b++) {
        graph->bitLabels[(size_t)b] = NewDiagBitLabel(graph, c, b);
        graph->bitPlots[(size_t)b] = DiagBitPlot(graph, c, b, start, end, s->colour);
    }
    PlaceDiagBitLabels(graph);
    ProcessDrawEvents();
}

void TraceGrapheDiag(Graphe *graph)
{
    DrawGrapheDiag(graph, gCurrentPilot, gCurrentChannel);
}

void RedrawGrapheDiag(Graphe *graph)
{
    if (!graph || graph->nbBits <= 0)
        return;
    const int p = graph->pilotDiag;
    const std::string ident = graph->canalDiag;
    const PilotSession *s = p >= 0 && p < gNbPilots && p < 2 ? gPilots[p] : nullptr;
    const ChannelRecord *c = s ? FindChannelByName(s, ident.c_str()) : nullptr;
    if (c) {
        DrawGrapheDiag(graph, s, c);
        return;
    }
    KeepGrapheDiag(graph, ident, p);
}

void KeepGrapheDiag(Graphe *graph, const std::string &ident, int pilot)
{
    if (!graph || graph->ctrl <= 0)
        return;
    EffaceGraphe(graph);
    graph->canalDiag = ident;
    graph->pilotDiag = std::clamp(pilot, 0, 1);
    TraceCourbesGraphe(graph);   /* names it absent */
}

/* ---- panels ------------------------------------------------------------------- */

int QuitDiags(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}

int QuitTime(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}
