/*
** The user-interface layer driven as a person would: the demo resource is
** loaded in English and French, user actions are injected (clicks, keys,
** menus, trees, canvases, tabs, toolbars, drags) and what the callbacks
** received and the controls show is checked.
*/
#include <QGuiApplication>
#include <QScreen>

#include "tests/ui/platform/uifixture.h"

namespace {

// The resource values are read before any user action. A second LoadPanel of the same panel gives
// a new handle with its own values: 50 set on the copy leaves 12.5 on demo.
TEST_F(Ui, LoadsResourceValuesAndKeepsTwoLoadsApart)
{
    // gain starts at 0, so a read that wrote nothing cannot pass for 12.5.
    double gain = 0;
    // lang starts at -1, so an unread value cannot pass for index 0.
    int count = 0, lang = -1;
    std::string name, lap, constant;
    EXPECT_EQ(GetCtrlVal(demo, DEMO_NUMERIC, &gain), 0);
    EXPECT_DOUBLE_EQ(gain, 12.5);
    GetCtrlVal(demo, DEMO_COUNT, &count);
    GetCtrlVal(demo, DEMO_NAME, &name);
    GetCtrlVal(demo, DEMO_LANGUAGE, &lang);
    GetCtrlVal(demo, DEMO_LAPS, &lap);
    // ATTR_CONSTANT_NAME gives back the constant the resource wrote for the control, not its
    // label.
    GetCtrlAttribute(demo, DEMO_TABLE, ATTR_CONSTANT_NAME, &constant);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(name, "Pilot A");
    EXPECT_EQ(lang, 0);
    EXPECT_EQ(lap, "L1");
    EXPECT_EQ(constant, "TABLE");

    // A parent of 0 makes the new panel top-level. The handle must differ from demo's, or the
    // value check below would compare a panel with itself.
    int second = LoadPanel(0, "demo.uir", DEMO);
    ASSERT_GT(second, 0);
    EXPECT_NE(second, demo);
    SetCtrlVal(second, DEMO_NUMERIC, 50.0);
    GetCtrlVal(demo, DEMO_NUMERIC, &gain);
    EXPECT_DOUBLE_EQ(gain, 12.5);
    // Once the panel is discarded its handle is dead, and any later call with it reports
    // UIE_BAD_PANEL.
    EXPECT_EQ(DiscardPanel(second), 0);
    EXPECT_EQ(SetCtrlVal(second, DEMO_NUMERIC, 1.0), UIE_BAD_PANEL);

    // Passing demo as parent loads PAGE1 as a child panel, and ATTR_PANEL_PARENT reads that link
    // back.
    int child = LoadPanel(demo, "demo.uir", PAGE1);
    int parent = -1;
    GetPanelAttribute(child, ATTR_PANEL_PARENT, &parent);
    EXPECT_EQ(parent, demo);
    // gEvents holds what the callbacks received. Every value above came from code, so it must
    // still be empty.
    EXPECT_TRUE(gEvents.empty()) << "values set from code raise no events";
}

// Each malformed resource must fail with its own code, and UiLastError must name the piece at
// fault. The cases cover a callback name that resolves to nothing, on a control or a panel, a
// non-numeric attribute, an unknown control kind, truncated XML, bad integers, and a panel id that
// is absent. 4294967298 is 2^32 + 2, which a 32-bit wrap would read as 2.
TEST_F(Ui, BadResourcesFailLoudly)
{
    TempDir dir;
    struct Case { const char *text; int code; const char *words; } cases[] = {
        {"<uir><panel id='1' constant='P'><control constant='B' kind='command' callback='NoSuchFn'/></panel></uir>",
         UIE_UNKNOWN_CALLBACK, "NoSuchFn"},
        {"<uir><panel id='1' constant='P' callback='Missing'/></uir>", UIE_UNKNOWN_CALLBACK, "Missing"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' min='x'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "min"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='gauge'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "gauge"},
        {"<uir><panel id='1' constant='P'", UIE_RESOURCE_FORMAT, "XML"},
        /* numbers out of the int range or with stray signs are refused, not wrapped */
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' textcolor='0x-1'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "textcolor"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' precision='4294967298'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "precision"},
        {"<uir><panel id='1' constant='P'><control constant='N' kind='numeric' top='--5'/></panel></uir>",
         UIE_RESOURCE_FORMAT, "top"},
        {"<uir><panel id='2' constant='P'/></uir>", UIE_PANEL_NOT_FOUND, "no panel 1"},
    };
    // n numbers the files, so each of the nine cases is written to its own file, bad0.uir to
    // bad8.uir.
    int n = 0;
    for (const Case &c : cases) {
        std::string path = dir.Sub("bad" + std::to_string(n++) + ".uir");
        WriteWholeFile(path, c.text);
        // On failure LoadPanel returns the negative error code in place of a handle. The resource
        // text is streamed so that a failing case can be identified.
        EXPECT_EQ(LoadPanel(0, path, 1), c.code) << c.text;
        // The message check uses a substring search, so only the key word has to appear and the
        // rest of the wording may change.
        EXPECT_NE(UiLastError().find(c.words), std::string::npos) << UiLastError();
    }
    // A path that does not exist gets its own code, distinct from the format errors above.
    EXPECT_EQ(LoadPanel(0, "nosuchfile.uir", 1), UIE_RESOURCE_NOT_FOUND);
}

// A language file swaps the texts of the title, labels, list items, table columns, menus and text
// messages. The values behind list items stay as they are.
TEST_F(Ui, FrenchTextsReplaceEnglishAndKeepValues)
{
    int fr = 0;
    // The language file is looked up next to the program. The localized panel's handle comes back
    // through fr, while the return value is only the status.
    ASSERT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, ProgramDir() + "fr_demo.lwl", &fr), 0) << UiLastError();
    std::string title, ok, item1, column, menu, msg;
    GetPanelAttribute(fr, ATTR_TITLE, &title);
    GetCtrlAttribute(fr, DEMO_OK, ATTR_LABEL_TEXT, &ok);
    // Item 1 of the language ring shows its French label, but GetValueFromIndex still returns its
    // value 1.
    GetLabelFromIndex(fr, DEMO_LANGUAGE, 1, &item1);
    GetTableColumnAttribute(fr, DEMO_TABLE, 1, ATTR_LABEL_TEXT, &column);
    // The localized panel's menu bar is translated as well.
    GetMenuBarAttribute(GetPanelMenuBar(fr), DEMOMENU_FILE_EXPORT_CSV, ATTR_ITEM_NAME, &menu);
    GetCtrlVal(fr, DEMO_MESSAGE, &msg);
    EXPECT_EQ(title, "Démonstration de l'interface");
    EXPECT_EQ(ok, "Valider");
    EXPECT_EQ(item1, "Français");
    EXPECT_EQ(column, "Voie");
    EXPECT_EQ(menu, "Fichier CSV");
    EXPECT_EQ(msg, "Informations de session");
    int value = -1;
    GetValueFromIndex(fr, DEMO_LANGUAGE, 1, &value);
    EXPECT_EQ(value, 1);

    // handle starts at 0 and must stay 0 on failure, since a caller tells failure by that value.
    int handle = 0;
    EXPECT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, ProgramDir() + "fr_missing.lwl", &handle), UIE_LANGUAGE_FILE);
    EXPECT_EQ(handle, 0) << "the caller tests the handle and loads the English panel";
    TempDir dir;
    // A line with too few fields makes the whole file refused with UIE_LANGUAGE_FILE, just like a
    // file that does not exist.
    WriteWholeFile(dir.Sub("fr_bad.lwl"), "DEMO only two fields\n");
    EXPECT_EQ(LoadLocalizedPanel(0, "demo.uir", DEMO, dir.Sub("fr_bad.lwl"), &handle), UIE_LANGUAGE_FILE);
    EXPECT_EQ(handle, 0);
}

// Values set from code raise no events. Injected user actions raise the events a person's action
// would, in the same order.
TEST_F(Ui, UserActionsRaiseTheirEventsAndCodeNone)
{
    // These four setters must leave gEvents empty before any simulation starts.
    SetCtrlVal(demo, DEMO_NUMERIC, 20.0);
    SetCtrlVal(demo, DEMO_NAME, "x");
    SetCtrlVal(demo, DEMO_GRID, 1);
    SetCtrlIndex(demo, DEMO_LANGUAGE, 1);
    ASSERT_TRUE(gEvents.empty());

    // The user types 250 and the control holds it within its range at 100. It raises
    // EVENT_VAL_CHANGED and then EVENT_COMMIT.
    EXPECT_EQ(SimulateUserValue(demo, DEMO_NUMERIC, 250.0), 0);
    double gain = 0;
    GetCtrlVal(demo, DEMO_NUMERIC, &gain);
    EXPECT_DOUBLE_EQ(gain, 100.0) << "held within the range";
    EXPECT_EQ(EventsOf(DEMO_NUMERIC), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));

    SimulateUserValue(demo, DEMO_NAME, std::string("Pilot B"));
    EXPECT_EQ(EventsOf(DEMO_NAME), (std::vector<int>{EVENT_VAL_CHANGED, EVENT_COMMIT}));
    SimulateClick(demo, DEMO_OK);
    EXPECT_EQ(EventsOf(DEMO_OK), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_COMMIT}));
    // A click on the toggle leaves it at 1.
    SimulateClick(demo, DEMO_HOLD);
    int hold = 0;
    GetCtrlVal(demo, DEMO_HOLD, &hold);
    EXPECT_EQ(hold, 1);

    // For these controls the value the user gives comes back unchanged. Each must finish its
    // events with EVENT_COMMIT.
    struct { int ctrl; double userValue; double expect; } numeric[] = {
        {DEMO_LANGUAGE, 0, 0}, {DEMO_STYLE, 1, 1}, {DEMO_YSLIDE, -4, -4}, {DEMO_XSLIDE, 75, 75}, {DEMO_DIAL, 7, 7},
        {DEMO_DISTANCE, 1, 1}};
    for (auto &c : numeric) {
        // gEvents is cleared for each control, so no earlier event is counted for it.
        gEvents.clear();
        EXPECT_EQ(SimulateUserValue(demo, c.ctrl, c.userValue), 0) << c.ctrl;
        // -99 is a sentinel: a read that failed would not match any expected value.
        double v = -99;
        GetCtrlVal(demo, c.ctrl, &v);
        EXPECT_DOUBLE_EQ(v, c.expect) << c.ctrl;
        EXPECT_EQ(EventsOf(c.ctrl).back(), EVENT_COMMIT) << c.ctrl;
    }
    // For DEMO_LAPS the user value is an index, and the control reads back a string. L1 was shown
    // at the start, so index 2 gives "L3".
    SimulateUserValue(demo, DEMO_LAPS, 2.0);
    std::string lap;
    GetCtrlVal(demo, DEMO_LAPS, &lap);
    EXPECT_EQ(lap, "L3");

    gEvents.clear();
    // Checking list item 1 raises a single EVENT_COMMIT, which carries the item index 1 in d1.
    SimulateListCheck(demo, DEMO_CHANNELS, 1, 1);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_COMMIT);
    EXPECT_EQ(gEvents[0].d1, 1);
    int checked = 0;
    IsListItemChecked(demo, DEMO_CHANNELS, 1, &checked);
    EXPECT_EQ(checked, 1);

    gEvents.clear();
    // While the timer is disabled, SimulateTimerTick returns a negative status and records
    // nothing.
    EXPECT_LT(SimulateTimerTick(demo, DEMO_TIMER), 0) << "a disabled timer does not tick";
    SetCtrlAttribute(demo, DEMO_TIMER, ATTR_ENABLED, 1);
    SimulateTimerTick(demo, DEMO_TIMER);
    EXPECT_EQ(EventsOf(DEMO_TIMER), (std::vector<int>{EVENT_TIMER_TICK}));

    gEvents.clear();
    // A dimmed button refuses the click with a negative status, and no callback runs.
    SetCtrlAttribute(demo, DEMO_OK, ATTR_DIMMED, 1);
    EXPECT_LT(SimulateClick(demo, DEMO_OK), 0);
    EXPECT_TRUE(gEvents.empty()) << "a dimmed control raises nothing";
}

// Clicks report positions in panel coordinates, with y in eventData1 and x in eventData2. For a
// click at (10, 20) inside a canvas placed at (left, top), d1 is top + 20 and d2 is left + 10.
TEST_F(Ui, ClicksReportPanelPositionsAndSwappedCallbacks)
{
    int top = 0, left = 0;
    GetCtrlAttribute(demo, DEMO_CANVAS, ATTR_TOP, &top);
    GetCtrlAttribute(demo, DEMO_CANVAS, ATTR_LEFT, &left);
    // The last argument asks for a double click. It yields EVENT_LEFT_CLICK first, so gEvents[1]
    // is the EVENT_LEFT_DOUBLE_CLICK.
    SimulateClick(demo, DEMO_CANVAS, 10, 20, UI_LEFT, true);
    ASSERT_EQ(EventsOf(DEMO_CANVAS), (std::vector<int>{EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK}));
    EXPECT_EQ(gEvents[1].d1, top + 20) << "eventData1 = y";
    EXPECT_EQ(gEvents[1].d2, left + 10) << "eventData2 = x";

    gEvents.clear();
    int tag = 7;
    // A newly installed callback replaces the resource's callback. It gets &tag as its callback
    // data, which the recorded event returns as the same pointer.
    InstallCtrlCallback(demo, DEMO_CANVAS, DemoCtrlCb, &tag);
    SimulateClick(demo, DEMO_CANVAS, 5, 5, UI_RIGHT);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gEvents[0].data, &tag);

    gEvents.clear();
    // The point x 600, y 5 hits no control, so the panel callback receives it with control 0: d1
    // is 5 (y) and d2 is 600 (x).
    SimulatePanelClick(demo, 600, 5, UI_RIGHT);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].control, 0);
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK);
    EXPECT_EQ(gEvents[0].d1, 5);
    EXPECT_EQ(gEvents[0].d2, 600);
}

TEST_F(Ui, KeysReachControlThenPanelThenMenuShortcuts)
{
    // The panel must be active, or the key has no focused control to start from.
    DisplayPanel(demo);   /* shown and active: a control keeps the focus between the keys */
    ProcessSystemEvents();
    // A key sent to a control reaches the control first and then the panel, so the last two events
    // are the canvas's and then the panel's EVENT_KEYPRESS with the same code.
    SimulateKey(demo, DEMO_CANVAS, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER);
    ASSERT_GE(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[gEvents.size() - 2].control, DEMO_CANVAS);
    EXPECT_EQ(gEvents.back().control, 0);
    EXPECT_EQ(gEvents.back().event, EVENT_KEYPRESS);
    EXPECT_EQ(gEvents.back().d1, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER);

    gEvents.clear();
    // With gRewriteTo set, the control changes F6 into F7 on its way through. It is reset right
    // away so that later keys pass unchanged.
    gRewriteTo = VAL_F7_VKEY;
    SimulateKey(demo, DEMO_CANVAS, VAL_F6_VKEY);
    gRewriteTo = 0;
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().d1, VAL_F7_VKEY) << "the panel gets the key the control rewrote";

    int bar = GetPanelMenuBar(demo);
    // Of the three shortcuts only this one reaches a menu callback. The other two are blocked by
    // the dimmed state, so gMenus gets exactly one entry.
    SimulateKey(demo, DEMO_CANVAS, VAL_MENUKEY_MODIFIER | 'A');
    SimulateKey(demo, 0, VAL_F1_VKEY + 0x100);                      /* F2: its menu is dimmed */
    SimulateKey(demo, 0, VAL_MENUKEY_MODIFIER | 'E');               /* its item is dimmed */
    ASSERT_EQ(gMenus.size(), 1u);
    EXPECT_EQ(gMenus[0].item, DEMOMENU_VIEW_ALL);
    EXPECT_EQ(gMenus[0].bar, bar);
    EXPECT_EQ(gMenus[0].panel, demo);
    // Once the Help menu is no longer dimmed, the same F2 runs its item.
    SetMenuBarAttribute(bar, DEMOMENU_HELP, ATTR_DIMMED, 0);
    SimulateKey(demo, 0, VAL_F1_VKEY + 0x100);
    ASSERT_EQ(gMenus.size(), 2u);
    EXPECT_EQ(gMenus[1].item, DEMOMENU_HELP_CONTENTS);
}

// A numeric control must show its value with a decimal point, whatever locale was the default when
// it was created.
TEST_F(Ui, NumericControlsShowAPointInAnyLocale)
{
    QLocale before;
    // The French default writes a decimal comma. It is only in force while the control is created,
    // and the locale is set back just after.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));   /* as under LANG=fr_FR */
    int panel = NewPanel(0, "fr", 10, 10, 100, 200);
    int num = NewCtrl(panel, CTRL_NUMERIC, "", 10, 10, "NUMERIC_FR");
    QLocale::setDefault(before);
    // With VAL_DOUBLE and precision 2, 1234.5 is shown as "1234.50", with no group separator.
    SetCtrlAttribute(panel, num, ATTR_DATA_TYPE, VAL_DOUBLE);
    SetCtrlAttribute(panel, num, ATTR_PRECISION, 2);
    SetCtrlVal(panel, num, 1234.5);
    // qobject_cast yields nullptr if the widget is of another class, and the ASSERT stops the test
    // before box is used.
    auto *box = qobject_cast<QDoubleSpinBox *>(UiControlWidget(panel, num));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), "1234.50");
    DiscardPanel(panel);
}

TEST_F(Ui, KeyCodesAreTheDocumentedNumbers)
{
    /* the graph key handler and the small popups are written against these numbers */
    const int codes[] = {0x0300, 0x0800, 0x0900, 0x1400, 0x1500, 0x0800 | VAL_SHIFT_MODIFIER};
    const int names[] = {VAL_ENTER_VKEY, VAL_LEFT_ARROW_VKEY, VAL_RIGHT_ARROW_VKEY, VAL_F6_VKEY,
                         VAL_F7_VKEY, VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER};
    // Each named constant must equal its listed number. The key is then sent and must come back
    // unchanged in the last EVENT_KEYPRESS's d1.
    for (size_t k = 0; k < std::size(codes); k++) {
        EXPECT_EQ(names[k], codes[k]);
        gEvents.clear();
        SimulateKey(demo, DEMO_CANVAS, codes[k]);
        ASSERT_FALSE(gEvents.empty());
        EXPECT_EQ(gEvents.back().event, EVENT_KEYPRESS);
        EXPECT_EQ(gEvents.back().d1, codes[k]) << "key " << std::hex << codes[k] << " round trip";
    }
}

// Menu ids are given in creation order. Checked and dimmed states from the resource are kept, and
// an item under a dimmed item does not run.
TEST_F(Ui, MenusNumberInCreationOrderAndKeepStates)
{
    int bar = GetPanelMenuBar(demo);
    int checked = 0, dimmed = 0;
    std::string text;
    GetMenuBarAttribute(bar, DEMOMENU_VIEW_GRID, ATTR_CHECKED, &checked);
    GetMenuBarAttribute(bar, DEMOMENU_FILE_EXPORT, ATTR_DIMMED, &dimmed);
    GetMenuBarAttribute(bar, DEMOMENU_FILE_QUIT, ATTR_ITEM_NAME, &text);
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(dimmed, 1);
    EXPECT_EQ(text, "Quit");
    // Ids run in creation order, and an id is taken by every entry, not only by the items that run
    // something.
    EXPECT_EQ(DEMOMENU_FILE_QUIT, 8) << "separator and submenu count";

    // EXPORT_CSV sits under FILE_EXPORT, which the resource dims, so nothing reaches gMenus until
    // that item is undimmed.
    SimulateMenuItem(bar, DEMOMENU_FILE_EXPORT_CSV);
    EXPECT_TRUE(gMenus.empty()) << "an item under a dimmed item does not run";
    SetMenuBarAttribute(bar, DEMOMENU_FILE_EXPORT, ATTR_DIMMED, 0);
    SimulateMenuItem(bar, DEMOMENU_FILE_EXPORT_CSV);
    ASSERT_EQ(gMenus.size(), 1u);

    // A menu added at run time takes the next id after the last one in the resource, and its first
    // item takes the id after that.
    int menu = NewMenu(bar, "Tools");
    EXPECT_EQ(menu, DEMOMENU_HELP_CONTENTS + 1);
    int item = NewMenuItem(bar, menu, "Run", 0, DemoMenuCb, nullptr);
    EXPECT_EQ(item, menu + 1);
    // 999 is no id on this bar, so the setter reports UIE_BAD_MENU.
    EXPECT_EQ(SetMenuBarAttribute(bar, 999, ATTR_DIMMED, 1), UIE_BAD_MENU);
}

TEST_F(Ui, ContextMenuRunsAppendedItemsAfterTheRightClick)
{
    // chosen is static because a lambda with no capture can only reach storage that is not on the
    // stack.
    static int chosen = 0;
    // control * 100 + item packs both numbers into one int. For example, control 12 and item 3
    // give 1203.
    auto fn = [](int, int control, int item, void *) { chosen = control * 100 + item; };
    // After hiding, the control's menu lists only the two items added below, in the order they
    // were added.
    HideBuiltInCtrlMenuItem(demo, DEMO_TABLE, 0);
    int copy = NewCtrlMenuItem(demo, DEMO_TABLE, "Add to Data Window", fn, nullptr);
    NewCtrlMenuItem(demo, DEMO_TABLE, "Remove", fn, nullptr);
    std::vector<std::string> labels;
    GetCtrlMenuItems(demo, DEMO_TABLE, &labels);
    EXPECT_EQ(labels, (std::vector<std::string>{"Add to Data Window", "Remove"}));

    // The queued answer picks copy as soon as the control menu opens, so the right-click returns
    // without anything waiting for a person.
    QueuePopupAnswer(POPUP_CTRL_MENU, copy);
    int x, y;
    // {1, 2} is column 1, row 2. The cell's panel coordinates come back through x and y.
    TableCellPanelPoint(demo, DEMO_TABLE, {1, 2}, &x, &y);
    SimulatePanelClick(demo, x, y, UI_RIGHT);
    EXPECT_EQ(chosen, DEMO_TABLE * 100 + copy);
    ASSERT_FALSE(gEvents.empty());
    // The right-click callback runs before the menu item's function, so EVENT_RIGHT_CLICK is the
    // first event recorded.
    EXPECT_EQ(gEvents[0].event, EVENT_RIGHT_CLICK) << "the callback runs before the menu";
    UiCell cell;
    // The event's x (d2) and y (d1) are mapped back through the table and must land in the same
    // cell, column 1 and row 2.
    GetTableCellFromPoint(demo, DEMO_TABLE, gEvents[0].d2, gEvents[0].d1, &cell);
    EXPECT_EQ(cell.column, 1);
    EXPECT_EQ(cell.row, 2);

    GetCtrlMenuItems(demo, DEMO_TREE, &labels);
    // The tree's built-in entries still show because only the table's were hidden.
    EXPECT_EQ(labels.size(), 6u) << "a tree has six built-in items until hidden";
}

TEST_F(Ui, TreeHandlesStayStableAndEventsCarryThem)
{
    // A parent of 0 inserts at the top. Each call returns a handle that later calls and events
    // use.
    int track = InsertTreeItem(demo, DEMO_TREE, 0, "Magny", "t");
    int s1 = InsertTreeItem(demo, DEMO_TREE, track, "Session 1", "s1");
    int s2 = InsertTreeItem(demo, DEMO_TREE, track, "Session 2", "s2");
    int file = InsertTreeItem(demo, DEMO_TREE, s2, "run.zuv", "C:\\ZUV DATA\\run.zuv");
    // After s1 is deleted, the handles of s2 and of the file still name the same items.
    DeleteTreeItem(demo, DEMO_TREE, s1);
    std::string path, value;
    int level = -1;
    EXPECT_EQ(GetTreeItemPath(demo, DEMO_TREE, file, &path), 0);
    // The path joins the labels from the top item down with backslashes. The level counts from 0
    // at the top, so the file is at 2.
    EXPECT_EQ(path, "Magny\\Session 2\\run.zuv");
    GetTreeItemAttribute(demo, DEMO_TREE, file, ATTR_TREE_ITEM_VALUE, &value);
    EXPECT_EQ(value, "C:\\ZUV DATA\\run.zuv");
    GetTreeItemLevel(demo, DEMO_TREE, file, &level);
    EXPECT_EQ(level, 2);
    // A handle that was deleted is refused with UIE_BAD_INDEX.
    EXPECT_EQ(GetTreeItemPath(demo, DEMO_TREE, s1, &path), UIE_BAD_INDEX);
    SetTreeCellText(demo, DEMO_TREE, file, 3, "12 laps");
    GetTreeCellText(demo, DEMO_TREE, file, 3, &value);
    EXPECT_EQ(value, "12 laps");

    // User expansion and label edits carry the item's handle in d2: track for the expansion, s2
    // for the new label "Race".
    SimulateTreeExpand(demo, DEMO_TREE, track, true);
    SimulateTreeLabelEdit(demo, DEMO_TREE, s2, "Race");
    ASSERT_EQ(gEvents.size(), 2u);
    EXPECT_EQ(gEvents[0].event, EVENT_EXPAND);
    EXPECT_EQ(gEvents[0].d2, track);
    EXPECT_EQ(gEvents[1].event, EVENT_LABEL_CHANGED);
    EXPECT_EQ(gEvents[1].d2, s2);
    SetTreeItemAttribute(demo, DEMO_TREE, s2, ATTR_TREE_EXPANDED, 1);
    EXPECT_EQ(gEvents.size(), 2u) << "expanding from code raises nothing";

    gEvents.clear();
    SimulateTreeClick(demo, DEMO_TREE, s2, UI_LEFT);
    ASSERT_FALSE(gEvents.empty());
    int item = 0, area = 0;
    // The click's x (d2) and y (d1) map back to s2's label area. The point (0, 0) hits no item and
    // gives 0.
    GetTreeItemFromPoint(demo, DEMO_TREE, gEvents[0].d2, gEvents[0].d1, &item, &area);
    EXPECT_EQ(item, s2);
    EXPECT_EQ(area, VAL_TREE_LABEL_AREA);
    GetTreeItemFromPoint(demo, DEMO_TREE, 0, 0, &item, &area);
    EXPECT_EQ(item, 0);
}

TEST_F(Ui, CanvasDrawsAndPictureHidesOnMissingFile)
{
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_FILL_COLOR, VAL_BLUE);
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_COLOR, VAL_RED);
    SetCtrlAttribute(demo, DEMO_CANVAS, ATTR_PEN_WIDTH, 3);
    CanvasClear(demo, DEMO_CANVAS);
    // Going by the pixel checks, with x first, the rectangle covers x 10 to 49 and y 10 to 29. So
    // (30, 20) is filled blue, (11, 20) lies on the 3-pixel red frame, and (5, 5) stays white.
    CanvasDrawRect(demo, DEMO_CANVAS, UiRect{10, 10, 20, 40}, VAL_DRAW_FRAME_AND_INTERIOR);
    int inside = 0, frame = 0, outside = 0;
    CanvasGetPixel(demo, DEMO_CANVAS, 30, 20, &inside);
    CanvasGetPixel(demo, DEMO_CANVAS, 11, 20, &frame);
    CanvasGetPixel(demo, DEMO_CANVAS, 5, 5, &outside);
    EXPECT_EQ(inside, VAL_BLUE);
    EXPECT_EQ(frame, VAL_RED);
    EXPECT_EQ(outside, VAL_WHITE);
    // The line runs across y 50, so (100, 50) on it is drawn in the pen colour.
    CanvasDrawLine(demo, DEMO_CANVAS, 0, 50, 179, 50);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 50, &frame);
    EXPECT_EQ(frame, VAL_RED);

    // The same in one batch, which starts by clearing what was drawn.
    ASSERT_EQ(CanvasStartBatchDraw(demo, DEMO_CANVAS), 0);
    // Pixel reads already see the batch's clear before the batch ends: (100, 50) is white again.
    CanvasClear(demo, DEMO_CANVAS);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 50, &frame);
    EXPECT_EQ(frame, VAL_WHITE);
    CanvasDrawRect(demo, DEMO_CANVAS, UiRect{10, 60, 20, 40}, VAL_DRAW_FRAME_AND_INTERIOR);
    CanvasDrawLine(demo, DEMO_CANVAS, 0, 5, 179, 5);
    // After the batch ends, the second rectangle (x 60 to 99) and the line at y 5 are in place.
    ASSERT_EQ(CanvasEndBatchDraw(demo, DEMO_CANVAS), 0);
    CanvasGetPixel(demo, DEMO_CANVAS, 80, 20, &inside);
    CanvasGetPixel(demo, DEMO_CANVAS, 61, 20, &frame);
    CanvasGetPixel(demo, DEMO_CANVAS, 100, 5, &outside);
    EXPECT_EQ(inside, VAL_BLUE);
    EXPECT_EQ(frame, VAL_RED);
    EXPECT_EQ(outside, VAL_RED);
    CanvasGetPixel(demo, DEMO_CANVAS, 30, 20, &inside);   // the first rectangle was cleared
    EXPECT_EQ(inside, VAL_WHITE);

    TempDir dir;
    // A file that does not exist gives UIE_FILE and hides the picture control. Loading a real
    // image shows it again.
    EXPECT_EQ(DisplayImageFile(demo, DEMO_PICTURE, dir.Sub("none.png")), UIE_FILE);
    int visible = 1;
    GetCtrlAttribute(demo, DEMO_PICTURE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    EXPECT_EQ(DisplayImageFile(demo, DEMO_PICTURE, std::string(LUNVO_SOURCE_DIR) + "/ui/icones/map.png"), 0);
    GetCtrlAttribute(demo, DEMO_PICTURE, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
}

TEST_F(Ui, TabStripRaisesTabChangeOnTheNewPage)
{
    // The canvas becomes a tab control that keeps the same control id.
    int tab = TabConvertFromCanvas(demo, DEMO_TABS);
    ASSERT_EQ(tab, DEMO_TABS);
    std::vector<int> pages;
    // PAGE1 and PAGE2 are loaded as pages. Their handles come back in pages in the same order, and
    // the first one starts active.
    ASSERT_EQ(TabLoadPanels(demo, tab, 1, "demo.uir", {PAGE1, PAGE2}, &pages), 0);
    ASSERT_EQ(pages.size(), 2u);
    int active = 0;
    TabGetActivePanel(demo, tab, &active);
    EXPECT_EQ(active, pages[0]);
    // A click on a tab raises one EVENT_ACTIVE_TAB_CHANGE, received by the new page's panel.
    SimulateTabClick(demo, tab, pages[1]);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].panel, pages[1]);
    EXPECT_EQ(gEvents[0].event, EVENT_ACTIVE_TAB_CHANGE);
    TabSetActivePanel(demo, tab, pages[0]);
    EXPECT_EQ(gEvents.size(), 1u) << "a change from code raises nothing";
    // Displaying the inactive page does not show it, because only the active page is visible.
    DisplayPanel(demo);
    DisplayPanel(pages[1]);
    int shown = 1;
    GetPanelAttribute(pages[1], ATTR_VISIBLE, &shown);
    EXPECT_EQ(shown, 0) << "only the active page shows";

    TabSetTabAttribute(demo, tab, pages[1], ATTR_VISIBLE, 0);
    // Clicking a hidden tab is refused with a negative status.
    EXPECT_LT(SimulateTabClick(demo, tab, pages[1]), 0);
    TabSetTabAttribute(demo, tab, pages[0], ATTR_TEXT_BGCOLOR, 0xD0E0F0);
    int colour = 0;
    TabGetTabAttribute(demo, tab, pages[0], ATTR_TEXT_BGCOLOR, &colour);
    EXPECT_EQ(colour, 0xD0E0F0);

    int created = TabCreate(demo, 300, 870);
    int page = NewPanel(demo, "Extra", 0, 0, 50, 100);
    // A page must be a child of the tab's panel. This child of demo is accepted, while a top-level
    // panel loaded with parent 0 gives UIE_BAD_PANEL.
    EXPECT_EQ(TabAddPanels(demo, created, 1, {page}), 0);
    EXPECT_EQ(TabAddPanels(demo, created, 1, {LoadPanel(0, "demo.uir", PAGE2)}), UIE_BAD_PANEL);
}

TEST_F(Ui, ToolbarItemsNumberFromOneAndRunMenuItems)
{
    // The toolbar is tied to demo's menu bar, so a button that carries a menu item id runs that
    // item.
    int tb = ToolbarNew(demo, GetPanelMenuBar(demo), 0, 0);
    std::string icons = std::string(LUNVO_SOURCE_DIR) + "/ui/icones/";
    // Indices count from 1 in insertion order, and the separator takes an index too, which is why
    // "Show Map" is 3.
    EXPECT_EQ(ToolbarInsertButton(tb, 0, "Data Manager", icons + "open.png", DEMOMENU_FILE_OPEN, nullptr, nullptr), 1);
    EXPECT_EQ(ToolbarInsertSeparator(tb, 0), 2);
    EXPECT_EQ(ToolbarInsertButton(tb, 0, "Show Map", icons + "map.png", 0, DemoCtrlCb, nullptr), 3);
    EXPECT_EQ(ToolbarInsertRing(tb, 0, "Lap A", 140, DemoCtrlCb, nullptr), 4);
    EXPECT_EQ(ToolbarInsertText(tb, 0, "Pilot A", "Pilot A", 60), 5);
    ToolbarDisplay(tb);
    // A lookup by description returns the index, or UIE_BAD_INDEX when no item has that
    // description.
    EXPECT_EQ(ToolbarGetIndexByDescription(tb, "Show Map"), 3);
    EXPECT_EQ(ToolbarGetIndexByDescription(tb, "nothing"), UIE_BAD_INDEX);

    // Button 1 has no callback of its own, so it runs DEMOMENU_FILE_OPEN through the menu
    // callback.
    SimulateToolbarButton(tb, 1);
    ASSERT_EQ(gMenus.size(), 1u);
    EXPECT_EQ(gMenus[0].item, DEMOMENU_FILE_OPEN);
    ToolbarDimItem(tb, 3, 1);
    // While the button is dimmed it refuses the press. Once undimmed, its callback receives an
    // EVENT_COMMIT.
    EXPECT_LT(SimulateToolbarButton(tb, 3), 0);
    ToolbarDimItem(tb, 3, 0);
    gEvents.clear();
    SimulateToolbarButton(tb, 3);
    ASSERT_FALSE(gEvents.empty());
    EXPECT_EQ(gEvents.back().event, EVENT_COMMIT);

    // The ring lives on the toolbar's own panel, so it is read and set through that panel's
    // handle.
    int panel = ToolbarGetPanel(tb), ring = ToolbarGetCtrl(tb, 4);
    // The items hold values -1 and 0. The ring is set to 0 ("Lap 1"), then the user picks index 0,
    // so its value becomes -1 ("All Session").
    InsertListItem(panel, ring, -1, "All Session", -1);
    InsertListItem(panel, ring, -1, "Lap 1", 0);
    SetCtrlVal(panel, ring, 0);
    gEvents.clear();
    SimulateUserValue(panel, ring, 0.0);
    int v = 99;
    GetCtrlVal(panel, ring, &v);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(EventsOf(ring).back(), EVENT_COMMIT);
    EXPECT_EQ(ToolbarDiscard(tb), 0);
    // After the discard the toolbar's handle is dead, so counting its items fails.
    EXPECT_LT(ToolbarNumItems(tb), 0);
}

TEST_F(Ui, PanelGeometryCloseBoxAndEventLoop)
{
    SetPanelAttribute(demo, ATTR_TOP, 40);
    SetPanelAttribute(demo, ATTR_LEFT, 60);
    // The arguments are height and then width, as the reads of 500 and 700 confirm.
    SetPanelSize(demo, 500, 700);
    int top, left, height, width;
    GetPanelAttribute(demo, ATTR_TOP, &top);
    GetPanelAttribute(demo, ATTR_LEFT, &left);
    GetPanelAttribute(demo, ATTR_HEIGHT, &height);
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    EXPECT_EQ(top, 40);
    EXPECT_EQ(left, 60);
    EXPECT_EQ(height, 500);
    EXPECT_EQ(width, 700);

    int screenH = 0, screenW = 0;
    ASSERT_EQ(GetScreenSize(&screenH, &screenW), 0);
    // The panel is placed 300 above the screen's top and 200 past its right edge.
    // KeepPanelOnScreen must bring it back so that 0 <= left and left + 700 <= the screen's width.
    SetPanelPos(demo, -300, screenW + 200);
    ASSERT_EQ(KeepPanelOnScreen(demo), 0);
    GetPanelAttribute(demo, ATTR_TOP, &top);
    GetPanelAttribute(demo, ATTR_LEFT, &left);
    EXPECT_GE(top, 0);
    EXPECT_GE(left, 0);
    EXPECT_LE(left + 700, screenW) << "pulled back onto the screen";
    SetPanelPos(demo, 40, 60);

    DisplayPanel(demo);
    // A close from the user raises only EVENT_CLOSE, and the panel stays visible.
    SimulateClose(demo);
    ASSERT_EQ(gEvents.size(), 1u);
    EXPECT_EQ(gEvents[0].event, EVENT_CLOSE);
    int visible = 0;
    GetPanelAttribute(demo, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1) << "the callback decides; the window does not close itself";

    // runs is static so the lambdas, which have no capture, can change it.
    static int runs = 0;
    int key = 0;
    // The three requests on &key with key 5 merge into one run, which adds 1. The key 6 request
    // adds 10 and quits with 4, so the total is 11.
    for (int i = 0; i < 3; i++) ScheduleUiFunction(&key, 5, [] { runs++; });
    ScheduleUiFunction(&key, 6, [] { runs += 10; QuitUserInterface(4); });
    EXPECT_EQ(RunUserInterface(), 4);
    EXPECT_EQ(runs, 11) << "requests for one target and key coalesce";

    // A control made at run time keeps the constant name it was given, and GetCtrlByConstant finds
    // it by that name.
    int ctrl = NewCtrl(demo, CTRL_NUMERIC_VSLIDE, "", 10, 10, "YSLIDE_1");
    std::string constant;
    GetCtrlAttribute(demo, ctrl, ATTR_CONSTANT_NAME, &constant);
    EXPECT_EQ(constant, "YSLIDE_1");
    EXPECT_EQ(GetCtrlByConstant(demo, "YSLIDE_1"), ctrl);
    int graph = NewCtrl(demo, CTRL_GRAPH, "", 10, 100, "GRAPH");
    EXPECT_EQ(DiscardCtrl(demo, graph), 0);

    TempDir dir;
    // The panel is printed to a file, which must start with the PDF signature.
    ASSERT_EQ(PrintPanel(demo, dir.Sub("panel.pdf")), 0);
    EXPECT_EQ(ReadWholeFile(dir.Sub("panel.pdf")).substr(0, 4), "%PDF");
}

// A window's minimum size is cut to the screen's free area (a screen smaller
// than the minimum: the window would reach past its edges); a minimum that
// fits is kept as asked.
TEST_F(Ui, MinimumSizeIsCutToTheScreensFreeArea)
{
    // The panel is displayed first so that it has a window whose minimum can be read.
    DisplayPanel(demo);
    QWidget *window = FindPanel(demo)->window;
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // The requested minimum is 500 larger than the free area on each side. The resulting minimum
    // must stay above 0 and within the free area.
    ASSERT_EQ(SetPanelMinimumSize(demo, free.height() + 500, free.width() + 500), 0);
    EXPECT_GT(window->minimumWidth(), 0);
    EXPECT_LE(window->minimumWidth(), free.width());
    EXPECT_LE(window->minimumHeight(), free.height());
    ASSERT_EQ(SetPanelMinimumSize(demo, 300, 400), 0);
    EXPECT_EQ(window->minimumWidth(), 400);
    // Only a lower bound is checked on the height.
    EXPECT_GE(window->minimumHeight(), 300);
}

// A window the user can resize is never narrower than its title, and a
// minimum above the window's size grows each side that is under it.
TEST_F(Ui, MinimumSizeTakesTheTitleAndGrowsEachSideUnderIt)
{
    DisplayPanel(demo);
    const std::string title = "A TITLE MUCH LONGER THAN THE WINDOW IS WIDE, IN CAPITALS";
    SetPanelAttribute(demo, ATTR_TITLE, title);
    // Even a 10 x 10 minimum is raised to the title's width, and the panel itself widens to at
    // least that width.
    ASSERT_EQ(SetPanelMinimumSize(demo, 10, 10), 0);
    const int titleWidth = UiTitleWidth(QString::fromStdString(title));
    EXPECT_GE(FindPanel(demo)->window->minimumWidth(), titleWidth);
    int width = 0, height = 0;
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    EXPECT_GE(width, titleWidth);

    SetPanelAttribute(demo, ATTR_TITLE, "Demo");
    ASSERT_EQ(SetPanelMinimumSize(demo, 0, 0), 0);
    SetPanelSize(demo, 100, 800);
    // Events from the resize to 100 x 800 are served here and then cleared, so only the events of
    // the next step are checked.
    ProcessSystemEvents();
    gEvents.clear();
    ASSERT_EQ(SetPanelMinimumSize(demo, 300, 400), 0);
    ProcessSystemEvents();
    GetPanelAttribute(demo, ATTR_HEIGHT, &height);
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    EXPECT_EQ(height, 300) << "the height under the minimum grows";
    EXPECT_EQ(width, 800) << "the width over it stays";
    for (const Ev &e : gEvents)
        EXPECT_NE(e.event, EVENT_PANEL_SIZE) << "a size set by the program is no resize by the user";
}

// A size asked under a long title's minimum is given back when a shorter
// title allows it (a window's stored size, applied at the next start before
// its title is its own again).
TEST_F(Ui, AWidthWidenedForALongTitleComesBackWithAShortOne)
{
    DisplayPanel(demo);
    const std::string longTitle = "A TITLE MUCH LONGER THAN THE WINDOW IS WIDE, IN CAPITALS", shortTitle = "Map";
    // asked is the short title's width plus 20, which the ASSERT below requires to be under the
    // long title's width.
    const int asked = UiTitleWidth(QString::fromStdString(shortTitle)) + 20;
    ASSERT_LT(asked, UiTitleWidth(QString::fromStdString(longTitle)));
    SetPanelAttribute(demo, ATTR_TITLE, longTitle);
    SetPanelSize(demo, 181, asked);
    int width = 0;
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    // While the long title is set, the requested width is raised to fit it.
    EXPECT_GE(width, UiTitleWidth(QString::fromStdString(longTitle))) << "widened for the long title";
    SetPanelAttribute(demo, ATTR_TITLE, shortTitle);
    GetPanelAttribute(demo, ATTR_WIDTH, &width);
    // Once the title is short again, the width comes back to exactly the asked value, so the
    // request was kept.
    EXPECT_EQ(width, asked) << "the width asked, given back";
}

// A place read and set back moves nothing: on a shown window (framed),
// setting the top alone keeps the left as it reads, and the left alone the top.
TEST_F(Ui, SettingOneSideOfAWindowsPlaceKeepsTheOther)
{
    DisplayPanel(demo);
    // Events are served so that the window is framed before its position is read.
    ProcessSystemEvents();
    SetPanelPos(demo, 100, 200);
    // Each row sets one side and gives the top and left that must be read back. Setting 100 as the
    // top where it already is must move nothing.
    const struct { int attribute, value, top, left; } steps[] = {
        {ATTR_TOP, 100, 100, 200}, {ATTR_LEFT, 200, 100, 200}, {ATTR_TOP, 150, 150, 200}, {ATTR_LEFT, 250, 150, 250}};
    for (const auto &s : steps) {
        ASSERT_EQ(SetPanelAttribute(demo, s.attribute, s.value), 0);
        int top = 0, left = 0;
        GetPanelAttribute(demo, ATTR_TOP, &top);
        GetPanelAttribute(demo, ATTR_LEFT, &left);
        EXPECT_EQ(top, s.top) << (s.attribute == ATTR_TOP ? "top " : "left ") << s.value;
        EXPECT_EQ(left, s.left) << (s.attribute == ATTR_TOP ? "top " : "left ") << s.value;
    }
}

TEST_F(Ui, ModalDragReportsTheReleaseRelativeToAPanel)
{
    // The page is a child of demo placed at top 100 and left 200.
    int page = LoadPanel(demo, "demo.uir", PAGE1);
    SetPanelPos(page, 100, 200);
    DisplayPanel(demo);
    DisplayPanel(page);
    // The release at x 250, y 130 on demo lies on the page. Relative to the page it is x 250 - 200
    // = 50 and y 130 - 100 = 30.
    QueueDragRelease(demo, 250, 130);
    UiDragResult r;
    // RunModalDrag returns 1 on a release, and r also names the panel under the point.
    EXPECT_EQ(RunModalDrag(page, &r), 1);
    EXPECT_EQ(r.x, 50);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.panelUnder, page);
    EXPECT_EQ(GetMouseCursor(), VAL_DEFAULT_CURSOR) << "the drag cursor goes away";
}

}  // namespace

// The desktop's opener may start and then fail (no program for that kind of
// file), at once or late: its failure is told whenever it ends, an opener
// that ends well is told as such, and one still running is showing the file:
// nothing is told, with no deadline. Nobody waits: the openers run side by
// side while the interface thread serves events.
TEST(DesktopOpener, TheOpenersEndIsToldHoweverLateAndARunningOneIsShowing)
{
    TempDir bin;
    // A told value of 0 means a failure was reported, 1 means the file was shown, and -1 means
    // nothing is reported.
    struct Case { const char *body; int told; } const cases[] = {
        {"exit 3", 0},              // no program for it
        {"exit 0", 1},              // shown
        {"sleep 7; exit 4", 0},     // failed after 7 s
        {"sleep 20", -1},           // a program in the opener's foreground
    };
    // -1 marks an opener whose end has not been reported yet.
    int told[4] = {-1, -1, -1, -1};
    for (int k = 0; k < 4; k++) {
        // Each case gets its own fake opener whose body is the shell text, and its path is passed
        // as the opener.
        const std::string opener = FakeOpener(bin, "opener" + std::to_string(k), cases[k].body);
        // The callback stores shown, as 0 or 1, in the int that data points to.
        ASSERT_EQ(DesktopOpen(bin.Sub("page.htm"), [](const std::string &, bool shown, void *data) { *(int *)data = shown; },
                              &told[k], opener), 0);
    }
    // The four calls have returned while the 7-second opener is still running, so its failure has
    // not been reported yet.
    EXPECT_EQ(told[2], -1) << "the late failure is not waited for";
    // Events are served until case 2 reports, with 30.0 as the limit. That happens about 7 s in,
    // so the 20-second opener is still running and stays at -1.
    ServeEventsUntil([&] { return told[2] >= 0; }, 30.0);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(told[k], cases[k].told) << cases[k].body;
    // An empty opener path is refused at once with -1.
    EXPECT_EQ(DesktopOpen(bin.Sub("page.htm"), nullptr, nullptr, ""), -1);
}
