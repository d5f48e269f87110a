/*
** uidemo [--fr]: the demo panel of ui/demo.uir filled with sample content
** (table, tree, canvas, tab pages, toolbar), in English or in French. Runs
** until File > Quit or the close box. The pictures of the resource are
** found relative to the repository's ui/ folder.
*/
#include <QApplication>
#include <cstring>
#include <unistd.h>

#include "platform/files.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "uir/demo.h"

// Loads the demo panel, in French when the first argument is --fr and that load succeeds, and
// otherwise plain. It then fills its table, tree, canvas, notes, tab pages and toolbar with fixed
// sample content, and runs the event loop. The loop ends when the panel's close event or the File
// > Quit menu item calls QuitUserInterface. main changes into the ui folder before any load, so
// the relative resource and icon paths resolve. It registers the callbacks by name before loading,
// and Fill runs on the loaded panel before it is shown.
static int DemoCtrlCb(int, int, int, void *, int, int) { return 0; }
static int DemoPageCb(int, int, void *, int, int) { return 0; }
static int DemoPanelCb(int, int event, void *, int, int)
{
    if (event == EVENT_CLOSE) QuitUserInterface(0);
    return 0;
}
static void DemoMenuCb(int, int item, void *, int)
{
    if (item == DEMOMENU_FILE_QUIT) QuitUserInterface(0);
}
static int DemoChooseOk(int, int, int, void *, int, int) { return 0; }

static void Fill(int panel)
{
    const char *names[] = {"Speed", "RPM", "Throttle", "Brake"};
    // Cells are addressed {column, row} with rows 1 to 4. Column 2 gets 100/r and column 3 gets
    // 90/r, so row 1 holds 100 and 90, row 2 holds 50 and 45, and row 4 holds 25 and 22.5.
    for (int r = 1; r <= 4; r++) {
        SetTableCellVal(panel, DEMO_TABLE, {1, r}, names[r - 1]);
        SetTableCellVal(panel, DEMO_TABLE, {2, r}, 100.0 / r);
        SetTableCellVal(panel, DEMO_TABLE, {3, r}, 90.0 / r);
        InsertTableCellRingItem(panel, DEMO_TABLE, {4, r}, -1, "Line");
        InsertTableCellRingItem(panel, DEMO_TABLE, {4, r}, -1, "Dots");
        SetTableCellVal(panel, DEMO_TABLE, {5, r}, "Go");
    }
    SetTableColumnAttribute(panel, DEMO_TABLE, 2, ATTR_TEXT_COLOR, VAL_RED);
    SetTableColumnAttribute(panel, DEMO_TABLE, 2, ATTR_TEXT_BOLD, 1);
    SetTableColumnAttribute(panel, DEMO_TABLE, 3, ATTR_TEXT_COLOR, VAL_BLUE);
    SetTableColumnAttribute(panel, DEMO_TABLE, 3, ATTR_TEXT_BOLD, 1);
    // Column 1, row 2 is the "RPM" name cell written by the loop above.
    SetTableCellAttribute(panel, DEMO_TABLE, {1, 2}, ATTR_TEXT_BGCOLOR, 0xFFF2B0);

    // Parent 0 puts the track at the top level. "Session 1" holds the two run files, and "Session
    // 2" is a childless sibling under the track.
    int track = InsertTreeItem(panel, DEMO_TREE, 0, "Magny-Cours");
    int s = InsertTreeItem(panel, DEMO_TREE, track, "Session 1");
    InsertTreeItem(panel, DEMO_TREE, s, "run_01.zuv");
    InsertTreeItem(panel, DEMO_TREE, s, "run_02.zuv");
    InsertTreeItem(panel, DEMO_TREE, track, "Session 2");
    SetTreeItemAttribute(panel, DEMO_TREE, track, ATTR_COLLAPSED_IMAGE, "icones/open.png");
    SetTreeItemAttribute(panel, DEMO_TREE, track, ATTR_TREE_EXPANDED, 1);
    SetTreeItemAttribute(panel, DEMO_TREE, s, ATTR_TREE_EXPANDED, 1);

    CanvasClear(panel, DEMO_CANVAS);
    SetCtrlAttribute(panel, DEMO_CANVAS, ATTR_PEN_FILL_COLOR, 0xD8E4F0);
    SetCtrlAttribute(panel, DEMO_CANVAS, ATTR_PEN_COLOR, 0x3070C0);
    SetCtrlAttribute(panel, DEMO_CANVAS, ATTR_PEN_WIDTH, 2);
    CanvasDrawRect(panel, DEMO_CANVAS, UiRect{10, 20, 40, 100}, VAL_DRAW_FRAME_AND_INTERIOR);
    CanvasDrawLine(panel, DEMO_CANVAS, 0, 55, 179, 55);
    // The text uses the same rectangle as the frame drawn above, so "zoom" is centred inside that
    // box.
    CanvasDrawText(panel, DEMO_CANVAS, "zoom", UiFont{"", 9}, UiRect{10, 20, 40, 100}, VAL_CENTER_ALIGN);
    SetCtrlVal(panel, DEMO_NOTES, "Dry track, 21 °C.");

    int tab = TabConvertFromCanvas(panel, DEMO_TABS);
    std::vector<int> pages;
    // The pages loaded into the tab come back in pages, and each one is shown.
    TabLoadPanels(panel, tab, 1, "demo.uir", {PAGE1, PAGE2}, &pages);
    for (int page : pages) DisplayPanel(page);

    int tb = ToolbarNew(panel, GetPanelMenuBar(panel), 0, 0);
    // This button passes the Open menu item and no callback, while the buttons and ring below use
    // DemoCtrlCb with id 0.
    ToolbarInsertButton(tb, 0, "Data Manager", "icones/open.png", DEMOMENU_FILE_OPEN, nullptr, nullptr);
    ToolbarInsertSeparator(tb, 0);
    ToolbarInsertButton(tb, 0, "Show Map", "icones/map.png", 0, DemoCtrlCb, nullptr);
    ToolbarInsertButton(tb, 0, "Show Data Window", "icones/laps.png", 0, DemoCtrlCb, nullptr);
    int ring = ToolbarInsertRing(tb, 0, "Lap A", 140, DemoCtrlCb, nullptr);
    InsertListItem(ToolbarGetPanel(tb), ToolbarGetCtrl(tb, ring), -1, "All Session", -1);
    InsertListItem(ToolbarGetPanel(tb), ToolbarGetCtrl(tb, ring), -1, "Lap 1 - 01'42''315", 0);
    ToolbarInsertText(tb, 0, "Pilot A", "Pilot A", 60);
    // The indexes 6 here and 4 below follow the insertion order above, so reordering the inserts
    // changes which item is coloured or dimmed.
    SetCtrlAttribute(ToolbarGetPanel(tb), ToolbarGetCtrl(tb, 6), ATTR_TEXT_COLOR, VAL_RED);
    ToolbarDisplay(tb);
    ToolbarDimItem(tb, 4, 1);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Without this directory change, "demo.uir" and the "icones/" paths would not be found; the
    // tool exits with status 1.
    if (chdir(LUNVO_SOURCE_DIR "/ui") != 0) return 1;
    RegisterCallback("DemoCtrlCb", DemoCtrlCb);
    RegisterCallback("DemoPanelCb", DemoPanelCb);
    RegisterCallback("DemoPageCb", DemoPageCb);
    RegisterCallback("DemoMenuCb", DemoMenuCb);
    RegisterCallback("DemoChooseOk", DemoChooseOk);
    int panel = 0;
    if (argc > 1 && strcmp(argv[1], "--fr") == 0)
        LoadLocalizedPanel(0, "demo.uir", DEMO, ProgramDir() + "fr_demo.lwl", &panel);
    // If the localized load fails or is not asked for, panel stays at or below 0 and the plain
    // resource is loaded instead.
    if (panel <= 0) panel = LoadPanel(0, "demo.uir", DEMO);
    if (panel < 0) {
        fprintf(stderr, "uidemo: %s\n", UiLastError().c_str());
        return 1;
    }
    Fill(panel);
    SetPanelPos(panel, 20, 20);
    DisplayPanel(panel);
    // The process exit status is whatever RunUserInterface returns.
    return RunUserInterface();
}
