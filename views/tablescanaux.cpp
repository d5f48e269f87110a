/*
** The channel tables under the mouse and the Data Window (see
** tablescanaux.h): the right click that makes a cell's session and channel
** current, the drag of a channel onto a graph of the current page, and the
** Data Window's list with its two tables.
**
** Owns gPilotColumnChosen, gClickedRow and ListeDataWindow, and the panel
** under the mouse at the end of the last drag. User-interface thread only.
**
** Columns of a channel table: 1 the channel names (pilot A's), 2 pilot A,
** 3 pilot B (and 4 A - B on the suspension table, which takes no click).
*/
#include "views/tablescanaux.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/graphexy.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"

int gPilotColumnChosen = 0;
int gClickedRow = 0;
DataWindowList ListeDataWindow;

static int sUserWidth = 0, sUserHeight = 0;   /* the Data Window's size set by the user; 0 none */
static int sDropPanelUnder = 0;   /* panel under the release of the current drag; 0 unknown */

static const int kSessionColours[4] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF};

int TypeTableCanaux(int panel)
{
    if (panel > 0) {
        if (panel == gDataPanel) return TABLE_KIND_DATA;
        if (panel == gMathPanel) return TABLE_KIND_MATH;
        if (panel == gDiagPanel) return TABLE_KIND_DIAG;
        if (panel == gSuspPanel) return TABLE_KIND_SUSP;
    }
    return TABLE_KIND_DIAG;
}

/* Session of a table column: pilot A for the name column and column 2,
** column - 2 otherwise; -1 when the column is no session's. */
static int SessionOfColumn(int column)
{
    if (column < 1 || column - 1 > gNbPilots)
        return -1;
    int k = column == 1 ? 0 : column - 2;
    return (k >= 0 && k < gNbPilots && k < 2 && gPilots[k]) ? k : -1;
}

/* The cell under a click; false when the point is on no cell, on a header,
** a row label, beyond the session columns or on a row with no channel. */
static bool ClickedCell(int panel, int control, int x, int y, UiCell *cell, int *session)
{
    UiCell c;
    if (gNbPilots < 1 || GetTableCellFromPoint(panel, control, x, y, &c) != 0)
        return false;
    if (c.column < 1 || c.row < 1)
        return false;
    int k = SessionOfColumn(c.column);
    if (k < 0 || !ChannelOfRow(gPilots[0], TypeTableCanaux(panel), c.row - 1))
        return false;
    *cell = c;
    *session = k;
    return true;
}

static void RightClickCell(int panel, UiCell cell, int session)
{
    const int kind = TypeTableCanaux(panel);
    ChannelRecord *channel = ChannelOfRow(gPilots[session], kind, cell.row - 1);
    if (!channel)
        return;   /* that session lacks the row's channel */
    gCurrentPilot = gPilots[session];
    gPilotColumnChosen = cell.column > 1 ? 1 : 0;
    gClickedTableKind = kind;
    gClickedRow = cell.row;
    gClickedChannelIndex = cell.row - 1;
    gCurrentChannel = channel;
}

static void DragCell(int panel, int control, UiCell cell)
{
    PageGraphes *page = gCurrentPage;
    if (!page || page->panel <= 0)
        return;
    UiDragResult release;
    if (RunModalDrag(page->panel, &release) != 1)
        return;   /* cancelled: nothing dropped */
    sDropPanelUnder = release.panelUnder;
    const int dropped = DeposeCanalGraphe(page, cell.column, cell.row, panel, control, release.x, release.y);
    sDropPanelUnder = 0;
    if (dropped == 1 && gScreenState == 1) {
        /* the new trace shows its cursor and value at once */
        ReplaceMainCursor(page);
    }
    /* after a drop the keys go to the page again */
    if (!page->graphes.empty() && page->graphes[0].ctrl > 0)
        SetActiveCtrl(page->panel, page->graphes[0].ctrl);
}

int fonctionsdelatable(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    if (event != EVENT_LEFT_CLICK && event != EVENT_RIGHT_CLICK)
        return 0;
    UiCell cell;
    int session = -1;
    if (!ClickedCell(panel, control, eventData2, eventData1, &cell, &session))
        return event == EVENT_RIGHT_CLICK ? 1 : 0;   /* outside every channel's cell: no menu */
    if (event == EVENT_RIGHT_CLICK)
        RightClickCell(panel, cell, session);
    else
        DragCell(panel, control, cell);
    return 0;
}

/* ---- the drop ------------------------------------------------------------------ */

/* True when the release was over the page itself (or a panel inside it),
** or the panel under it is not known: a floating window over a graph (the
** channel tables, the Data Window, the map) takes no drop for that graph. */
static bool ReleasedOnPage(const PageGraphes *page)
{
    for (int panel = sDropPanelUnder, depth = 0; panel > 0 && depth < 8; depth++) {
        if (panel == page->panel)
            return true;
        int parent = 0;
        if (GetPanelAttribute(panel, ATTR_PANEL_PARENT, &parent) != 0)
            return false;
        panel = parent;
    }
    return sDropPanelUnder == 0;
}

/* The page's graph whose rectangle strictly contains (x, y); null when none. */
static Graphe *GraphAt(PageGraphes *page, int x, int y)
{
    for (size_t i = 0; i < page->graphes.size(); i++) {
        Graphe &g = page->graphes[i];
        const bool placed = i < page->lefts.size() && i < page->tops.size() && i < page->widths.size() &&
                            i < page->heights.size();
        const int left = placed ? page->lefts[i] : g.left, top = placed ? page->tops[i] : g.top;
        const int width = placed ? page->widths[i] : g.width, height = placed ? page->heights[i] : g.height;
        if (x > left && x < left + width && y > top && y < top + height)
            return &g;
    }
    return nullptr;
}

static void ScaleToPageWindow(Graphe *graph, const PageGraphes *page)
{
    const int level = std::clamp(page->niveauZoom, 0, 15);
    MajEchellesGraphe(graph, page->zoomMin[level], page->zoomMax[level]);
}

int DeposeCanalGraphe(PageGraphes *page, int column, int row, int panel, int control, int x, int y)
{
    (void)control;
    if (!page || !ReleasedOnPage(page))
        return -1;   /* released over a window above the page */
    Graphe *graph = GraphAt(page, x, y);
    const int session = SessionOfColumn(column);
    const int kind = TypeTableCanaux(panel);
    if (!graph || session < 0 || row < 1 || !ChannelOfRow(gPilots[0], kind, row - 1))
        return -1;
    ChannelRecord *channel = ChannelOfRow(gPilots[session], kind, row - 1);
    if (kind == TABLE_KIND_DIAG) {
        if (!channel || graph->type != GRAPHE_TIME)
            return -1;
        gCurrentPilot = gPilots[session];
        gPilotColumnChosen = column > 1 ? 1 : 0;
        gCurrentChannel = channel;
        TraceGrapheDiag(graph);
        ScaleToPageWindow(graph, page);
        UpdateCursorTables(page);   /* its label reads the value at the cursor at once */
        return 1;
    }
    if (graph->type == GRAPHE_XY) {
        DropChannelOnXY(graph, x, y, column, row, kind);
        return 1;
    }
    if (column > 1 && !channel)
        return -1;   /* that session lacks the row's channel */
    gCurrentPilot = gPilots[session];
    gPilotColumnChosen = column > 1 ? 1 : 0;
    AjouteCanalGraphe(graph, column, row, kind, page->tempsDistance);
    TraceCourbesGraphe(graph);
    ScaleToPageWindow(graph, page);
    return 1;
}

/* ---- the Data Window ---------------------------------------------------------- */

int AjouteLigneDataWindow()
{
    if (gNbPilots < 1 || !gPilots[0])
        return -1;
    if (!ChannelOfRow(gPilots[0], gClickedTableKind, gClickedChannelIndex))
        return -1;
    DataWindowList &list = ListeDataWindow;
    if (list.nbRows > 0 && list.nbPilots != gNbPilots)
        ResetDataWindow();
    list.nbPilots = gNbPilots;
    for (int k = 0; k < gNbPilots; k++)
        list.channels.push_back(ChannelOfRow(gPilots[k], gClickedTableKind, gClickedChannelIndex));
    list.names.push_back(ChannelOfRow(gPilots[0], gClickedTableKind, gClickedChannelIndex)->ident);
    list.kinds.push_back(gClickedTableKind);
    list.nbRows++;
    return 0;
}

void RebindDataWindow()
{
    DataWindowList &list = ListeDataWindow;
    const int sessions = std::clamp(gNbPilots, 0, 2);
    list.channels.assign((size_t)(list.nbRows * sessions), nullptr);
    list.nbPilots = sessions;
    for (int r = 0; r < list.nbRows; r++)
        for (int k = 0; k < sessions; k++)
            list.channels[(size_t)(sessions * r + k)] = ChannelOfKindNamed(gPilots[k], list.kinds[(size_t)r], list.names[(size_t)r]);
    MajTablesDataWindow();
}

void AjouteDataWindow()
{
    if (AjouteLigneDataWindow() != 0)
        return;
    MajTablesDataWindow();
    UpdateCursorTables(gCurrentPage);   /* the new row reads the values at the cursor at once */
    ShowFloatingWindow(gDataWindowPanel);
}

static void EraseDataWindowRow(int r)
{
    DataWindowList &list = ListeDataWindow;
    const size_t stride = (size_t)std::max(list.nbPilots, 1);
    list.channels.erase(list.channels.begin() + (ptrdiff_t)(stride * (size_t)r),
                        list.channels.begin() + (ptrdiff_t)(stride * (size_t)(r + 1)));
    list.names.erase(list.names.begin() + r);
    list.kinds.erase(list.kinds.begin() + r);
    list.nbRows--;
}

int SupprimeLigneDataWindow(ChannelRecord *channel)
{
    DataWindowList &list = ListeDataWindow;
    const size_t stride = (size_t)std::max(list.nbPilots, 1);
    for (int r = 0; r < list.nbRows; r++) {
        if (list.channels[stride * (size_t)r] != channel)
            continue;
        EraseDataWindowRow(r);
        return r;
    }
    return list.nbRows;
}

void SupprimeDataWindow()
{
    DataWindowList &list = ListeDataWindow;
    if (gClickedRow < 1 || gClickedRow > list.nbRows)
        return;   /* no row under the last event */
    /* the first row of the clicked row's channel (by name: a session may lack it) */
    const size_t clicked = (size_t)gClickedRow - 1;
    for (int r = 0; r < list.nbRows; r++)
        if (list.names[(size_t)r] == list.names[clicked] && list.kinds[(size_t)r] == list.kinds[clicked]) {
            EraseDataWindowRow(r);
            break;
        }
    MajTablesDataWindow();
    UpdateCursorTables(gCurrentPage);
    ShowFloatingWindow(gDataWindowPanel);
}

static void EmptyTable(int panel, int table)
{
    InsertTableRows(panel, table, -1, 1);
    DeleteTableRows(panel, table, 1, -1);
    InsertTableColumns(panel, table, -1, 1);
    DeleteTableColumns(panel, table, 1, -1);
}

static void DataWindowColumns(int panel, int table, int unitTable, int sessions)
{
    InsertTableColumns(panel, table, -1, 1, VAL_CELL_STRING);
    SetTableColumnAttribute(panel, table, 1, ATTR_LABEL_TEXT, LangText("Channel", "Canal"));
    SetTableColumnAttribute(panel, table, 1, ATTR_COLUMN_WIDTH, 80);
    for (int k = 0; k < sessions; k++) {
        const int col = k + 2;
        const int colour = gPilots[k] && gPilots[k]->colour ? gPilots[k]->colour : kSessionColours[k & 3];
        InsertTableColumns(panel, table, -1, 1, VAL_CELL_NUMERIC);
        SetTableColumnAttribute(panel, table, col, ATTR_LABEL_TEXT, std::string(gPilots[k] ? gPilots[k]->label : ""));
        SetTableColumnAttribute(panel, table, col, ATTR_COLUMN_WIDTH, 56);
        SetTableColumnAttribute(panel, table, col, ATTR_TEXT_BOLD, 1);
        SetTableColumnAttribute(panel, table, col, ATTR_TEXT_COLOR, colour);
    }
    InsertTableColumns(panel, unitTable, -1, 1, VAL_CELL_STRING);
    SetTableColumnAttribute(panel, unitTable, 1, ATTR_LABEL_TEXT, LangText("Unit", "Unité"));
    SetTableColumnAttribute(panel, unitTable, 1, ATTR_COLUMN_WIDTH, 48);
}

/* Each pilot's value column as wide as the widest value its rows' channels
** can show: the smallest and largest sample of each. */
static void FitDataWindowValues(int panel, int table, int sessions)
{
    const DataWindowList &list = ListeDataWindow;
    for (int k = 0; k < sessions && k < list.nbPilots; k++) {
        std::vector<double> bounds;
        for (int r = 0; r < list.nbRows; r++) {
            const ChannelRecord *c = list.channels[(size_t)(list.nbPilots * r + k)];
            if (!c || c->samples.empty())
                continue;
            const int n = (int)c->samples.size();
            bounds.push_back(ArrayMin(c->samples.data(), n));
            bounds.push_back(ArrayMax(c->samples.data(), n));
        }
        FitTableColumnToNumbers(panel, table, k + 2, bounds.data(), (int)bounds.size());
    }
}

void MajTablesDataWindow()
{
    const int panel = gDataWindowPanel;
    const int table = panel > 0 ? GetCtrlByConstant(panel, "TABLE") : -1;
    const int unitTable = panel > 0 ? GetCtrlByConstant(panel, "TABLE_UNIT") : -1;
    if (table <= 0 || unitTable <= 0)
        return;
    const DataWindowList &list = ListeDataWindow;
    const int sessions = std::clamp(list.nbRows > 0 ? list.nbPilots : gNbPilots, 0, 2);
    EmptyTable(panel, table);
    EmptyTable(panel, unitTable);
    DataWindowColumns(panel, table, unitTable, sessions);
    for (int r = 0; r < list.nbRows; r++) {
        /* the row's channel in the first session that has it; its name alone when none has */
        const ChannelRecord *a = nullptr;
        for (int k = 0; k < list.nbPilots && !a; k++)
            a = list.channels[(size_t)(list.nbPilots * r + k)];
        InsertTableRows(panel, table, -1, 1);
        InsertTableRows(panel, unitTable, -1, 1);
        SetTableCellVal(panel, table, {1, r + 1}, a ? std::string(a->label) : list.names[(size_t)r]);
        SetTableCellVal(panel, unitTable, {1, r + 1}, std::string(a ? a->unit : ""));
    }
    FitDataWindowValues(panel, table, sessions);
    const int rows = std::max(list.nbRows, 1);
    SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_ROWS, rows);
    SetCtrlAttribute(panel, unitTable, ATTR_NUM_VISIBLE_ROWS, rows);
    SetCtrlAttribute(panel, table, ATTR_NUM_VISIBLE_COLUMNS, sessions + 1);
    SetCtrlAttribute(panel, unitTable, ATTR_NUM_VISIBLE_COLUMNS, 1);
    int width = 0, height = 0, unitWidth = 0;
    GetCtrlAttribute(panel, table, ATTR_WIDTH, &width);
    GetCtrlAttribute(panel, table, ATTR_HEIGHT, &height);
    GetCtrlAttribute(panel, unitTable, ATTR_WIDTH, &unitWidth);
    SetCtrlAttribute(panel, unitTable, ATTR_LEFT, width + 4);
    /* as large as its rows ask, never smaller than the user made it */
    SetPanelAttribute(panel, ATTR_WIDTH, std::max(width + unitWidth + 5, sUserWidth));
    SetPanelAttribute(panel, ATTR_HEIGHT, std::max(height + 5, sUserHeight));
}

void DataWindowResizedByUser()
{
    if (gDataWindowPanel <= 0)
        return;
    GetPanelAttribute(gDataWindowPanel, ATTR_WIDTH, &sUserWidth);
    GetPanelAttribute(gDataWindowPanel, ATTR_HEIGHT, &sUserHeight);
}

void ForgetDataWindowUserSize()
{
    sUserWidth = sUserHeight = 0;
}

void ResetDataWindow()
{
    gPilotColumnChosen = 0;
    gClickedRow = 0;
    ListeDataWindow.nbRows = 0;
    ListeDataWindow.nbPilots = 0;
    ListeDataWindow.channels.clear();
    ListeDataWindow.channels.shrink_to_fit();
    ListeDataWindow.names.clear();
    ListeDataWindow.kinds.clear();
    MajTablesDataWindow();
    ResetDiagWindow();
}

int TableDataWindow(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    switch (event) {
    case EVENT_LEFT_CLICK: case EVENT_LEFT_DOUBLE_CLICK:
    case EVENT_RIGHT_CLICK: case EVENT_RIGHT_DOUBLE_CLICK: {
        UiCell cell;
        int rows = 0;
        GetNumTableRows(panel, control, &rows);
        if (GetTableCellFromPoint(panel, control, eventData2, eventData1, &cell) != 0 || cell.row < 1 ||
            cell.row > rows)
            return event == EVENT_RIGHT_CLICK ? 1 : 0;   /* outside every row: no menu, nothing chosen */
        gClickedRow = cell.row;
        break;
    }
    default:
        break;
    }
    return 0;
}

void RegisterTableCallbacks()
{
    RegisterCallback("fonctionsdelatable", fonctionsdelatable);
    RegisterCallback("TableDataWindow", TableDataWindow);
    RegisterCallback("QuitDiags", QuitDiags);
    RegisterCallback("QuitTime", QuitTime);
}
