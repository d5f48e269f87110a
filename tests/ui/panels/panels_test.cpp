// Every panel resource of the program loads, in English and in French, with
// the ids the program's code relies on and French texts that all apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <filesystem>
#include <map>
#include <set>

#include "platform/ui/ui.h"
#include "platform/ui/uirformat.h"
#include "platform/ui/uitest.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "shell/Initialisation.h"
#include "shell/gestinterface.h"
#include "shell/menus.h"
#include "views/statistic.h"
#include "views/curseurs.h"
#include "views/pangraphes.h"
#include "views/panels.h"
#include "shell/sessioninfo.h"
#include "tests/fixtures/tempdir.h"
#include "uir/SplitReport.h"
#include "uir/contextmenus.h"
#include "uir/diagnostic.h"
#include "uir/ecranprincipal.h"
#include "uir/gestinterface.h"
#include "uir/laptools.h"
#include "uir/mapeditor.h"
#include "uir/mapsetup.h"
#include "uir/options.h"
#include "uir/xy1024.h"

namespace {

// Every panel file of the program; all but presetmanager.uir have French texts.
const char *const kResources[] = {
    "ecranprincipal.uir", "gestinterface.uir", "options.uir", "laptools.uir",
    "mapeditor.uir", "mapsetup.uir", "xy1024.uir", "testmanager.uir",
    "diagnostic.uir", "SplitReport.uir", "contextmenus.uir", "reports.uir", "presetmanager.uir"};

// With an empty name this yields the ui folder path itself, ending in a slash, which is how the
// case-folding test lists that folder.
std::string UiFile(const std::string &name) { return std::string(LUNVO_SOURCE_DIR) + "/ui/" + name; }
// Drops the last three characters of the name and appends "lwl" after a "fr_" prefix, so
// "options.uir" becomes "fr_options.lwl" in the same folder; the name must end in a three-letter
// extension.
std::string FrenchFile(const std::string &uir) { return UiFile("fr_" + uir.substr(0, uir.size() - 3) + "lwl"); }

// A parse failure is only a non-fatal expectation: the file is still returned with whatever was
// read, and callers go on to check it.
UirFile Parsed(const std::string &name)
{
    UirFile file;
    std::string error;
    EXPECT_TRUE(ParseUirText(ReadWholeFile(UiFile(name)), &file, &error)) << name << ": " << error;
    return file;
}

// The fixture keeps no state of its own; the tests work on the program's globals, such as the
// selected message table and the panel handle globals, and put them back when done.
struct PanelsTest : ::testing::Test {
    void SetUp() override
    {
        // As start-up does: every command the resources name.
        RegisterShellCallbacks();
    }
};

// Looks up each parsed control by its constant name on the loaded panel and compares the id found
// with the parsed one, so a load must keep the numbering that the resource text declares.
void ExpectConstants(int panel, const UirPanel &rp, const std::string &where)
{
    for (const UirControl &c : rp.controls)
        EXPECT_EQ(GetCtrlByConstant(panel, c.constant), c.id) << where << " control " << c.constant;
}

TEST_F(PanelsTest, EveryPanelLoadsInEnglishAndFrench)
{
    // Counts every panel across all resources, whether or not it has French lines, for the total
    // checked at the end.
    int panels = 0;
    for (const char *name : kResources) {
        UirFile file = Parsed(name);
        EXPECT_FALSE(ReadWholeFile(FrenchFile(name)).empty()) << name;
        for (const UirPanel &rp : file.panels) {
            std::string where = std::string(name) + " " + rp.constant;
            // The panel is loaded by the id read from the text, so this also checks that the
            // parsed ids and the loader agree; a handle above zero means success.
            int h = LoadPanel(0, name, rp.id);
            ASSERT_GT(h, 0) << where << ": " << UiLastError();
            ExpectConstants(h, rp, where);
            // The English handle is discarded before the French load, so each panel is open only
            // once at a time.
            DiscardPanel(h);
            panels++;
            // Filled in by LoadLocalizedPanel, which returns 0 on success; the French load must
            // give the same control ids as the English one.
            int fr = 0;
            ASSERT_EQ(LoadLocalizedPanel(0, name, rp.id, FrenchFile(name), &fr), 0) << where << ": " << UiLastError();
            ExpectConstants(fr, rp, where + " (French)");
            DiscardPanel(fr);
        }
    }
    // MAINPANEL, the 47 other panels of start-up (three of them loaded but
    // never offered), the four channel-table pages, IMAGE, LANGUE, LANG and INTER.
    EXPECT_EQ(panels, 56);
}

// A French line naming a panel, control, item or column that does not exist
// would be skipped silently at load: every line must hit something.
TEST_F(PanelsTest, EveryFrenchLineNamesSomethingThatExists)
{
    for (const char *name : kResources) {
        std::string text = ReadWholeFile(FrenchFile(name));
        // A resource whose French text reads empty has nothing to check here.
        if (text.empty())
            continue;
        std::vector<LwlEntry> entries;
        std::string error;
        ASSERT_TRUE(ParseLwlText(text, &entries, &error)) << name << ": " << error;
        UirFile file = Parsed(name);
        std::set<std::string> menuItems;
        // The lambda is held in std::function because it calls itself on each node's children;
        // only nodes with a local name are collected.
        std::function<void(const std::vector<UirMenuNode> &)> collect = [&](const std::vector<UirMenuNode> &nodes) {
            for (const UirMenuNode &n : nodes) {
                if (!n.localName.empty())
                    menuItems.insert(n.localName);
                collect(n.children);
            }
        };
        for (const UirMenuBar &mb : file.menuBars)
            collect(mb.menus);
        // Each entry is checked by its kind: a MENU line against the menu item names of any menu
        // bar in the file, a line with no control as the panel's title, and any other line against
        // that panel's control.
        for (const LwlEntry &e : entries) {
            std::string where = std::string(name) + ": " + e.panel + " " + e.control + " " + e.attribute;
            if (e.attribute == "MENU") {
                EXPECT_TRUE(menuItems.count(e.control)) << where;
                continue;
            }
            const UirPanel *panel = nullptr;
            // Without a break, the last panel with that constant is the one kept.
            for (const UirPanel &p : file.panels)
                if (p.constant == e.panel)
                    panel = &p;
            // ASSERT ends the whole test at the first unknown panel, so later resources go
            // unchecked until it is resolved.
            ASSERT_TRUE(panel) << where;
            if (e.control.empty()) {
                EXPECT_EQ(e.attribute, "TITLE") << where;
                continue;
            }
            const UirControl *c = nullptr;
            for (const UirControl &rc : panel->controls)
                if (rc.constant == e.control)
                    c = &rc;
            ASSERT_TRUE(c) << where;
            // rfind(prefix, 0) == 0 tests for a prefix. ITEM numbers count from zero, so they must
            // be below the item count; COLUMN numbers count from one, so a control with 3 columns
            // accepts up to COLUMN3. A suffix that is not a number makes stoul throw.
            if (e.attribute.rfind("ITEM", 0) == 0)
                EXPECT_LT(std::stoul(e.attribute.substr(4)), c->items.size()) << where;
            else if (e.attribute.rfind("COLUMN", 0) == 0)
                EXPECT_LE(std::stoul(e.attribute.substr(6)), c->columns.size()) << where;
            else
                EXPECT_TRUE(e.attribute == "LABEL" || e.attribute == "TEXT") << where;
        }
    }
}

// The ids that the program's code and the menu table use by number.
TEST_F(PanelsTest, IdsTheProgramUsesByNumber)
{
    // Each pair holds the constant from a generated header and the number the code uses for it in
    // place of the constant; any renumbering of the resources shows up here.
    const std::pair<int, int> ids[] = {
        {MAINPANEL, 8}, {ABOUTPANEL, 1}, {EXPORT, 3}, {IMAGE, 4}, {IMPPANEL, 5}, {IMPPROG, 6}, {KEYCUTS, 7},
        {SIMPANEL, 9}, {STATUS, 10}, {ZOOMPANEL, 11}, {SETUP, 1}, {GRAPHPROPS, 1}, {INFO, 2}, {LANGUE, 3},
        {MAPPROP, 4}, {NETOPT, 5}, {OPTIONSAVE, 6}, {USERINT, 7}, {BEACON, 1}, {LAPDISPLAY, 2}, {MERGE, 3},
        {SPLIT, 4}, {MAP_EDITOR, 2}, {FLOAT_MAP, 1}, {MAPSELECT, 3}, {BEACONPOS, 1}, {PRINTPANEL, 2},
        {CHANNELS, 2}, {DATA, 3}, {DATACFG, 4}, {DATAWINDOW, 5}, {DIAG, 6}, {GRAPHPROP, 7}, {MATH, 8},
        {SAVESCREEN, 9}, {SIMULATION, 10}, {SUSP, 11}, {DIAGNOSTIC, 1}, {DIAGW, 2}, {TIMEW, 3},
        {SELECT, 1}, {SPLITMAN, 2}, {SPLITREPOR, 3}, {CHANTABLE, 1}, {CONTEXT, 2}, {CONTEXT_2, 3},
        {LINEAR, 4}, {MINMAX, 5}, {TRACEPROP, 6},
        {MAINPANEL_ABSCISSE, 2}, {MAINPANEL_TIME_DISTANCE, 3}, {MAINPANEL_UNIT, 11}, {IMAGE_PICTURE, 2},
        {KEYCUTS_TEXT, 2}, {ZOOMPANEL_NUMERIC, 2}, {LANGUE_RING, 4}, {CHANNELS_EASYTAB, 2},
        {SETUP_LISTBOX, 2}, {SETUP_RING4, 9}, {SETUP_RING3, 10}, {SETUP_RING2, 11}, {SETUP_RING1, 12},
        {SETUP_LAYOUTS, 13}, {SETUP_PICNAME, 14}, {SETUP_IFNAME, 15}, {SETUP_STARTUPPICTURE, 21},
        {INFO_PILOT, 2}, {INFO_SESSION, 3}, {INFO_TRACK, 4}, {INFO_TIME, 5}, {INFO_DATE, 6}, {INFO_TABLE_LAP, 7},
        {INFO_NAME, 8}, {INFO_DESCRIPTION, 9}, {INFO_BESTLAP, 10}, {INFO_NBLAPS, 11}, {INFO_PERIMETER, 19},
        {INFO_SESSIONTIME, 20}, {INFO_NBDENTS, 21}, {INFO_NUMPILOT, 22}, {INFO_NBSUSPS, 23},
        {INFO_MEMSTATUS, 24}, {INFO_NBDIAGS, 25}, {INFO_NBCHANNELS, 26}, {INFO_IMPERIAL, 28},
        {LAPDISPLAY_PILOT_RING, 3}, {MAP_EDITOR_NUMERIC, 2}, {MAP_EDITOR_GRAPH, 5}, {MAP_EDITOR_NUMERICDIAL, 9},
        {FLOAT_MAP_GRAPH, 2}, {MAPSELECT_TABLE, 2}, {MAPSELECT_MAP, 5}, {BEACONPOS_MAP, 4}, {PRINTPANEL_MAP, 2},
        {SELECT_MAP, 6}, {SPLITMAN_ABSCISSE, 2}, {SPLITMAN_MAP, 3}, {SPLITMAN_GRAPH, 4}, {SPLITMAN_TABLE, 6},
        {CONTEXT_2_DURATION, 7}, {LINEAR_TABLE, 3},
    };
    // The index is reported because the constants' names are not in the message.
    for (size_t k = 0; k < std::size(ids); k++)
        EXPECT_EQ(ids[k].first, ids[k].second) << "entry " << k;
}

TEST_F(PanelsTest, MainMenuItemsHaveTheirNumbersAndDimming)
{
    // Each menu constant comes with whether it must load dimmed; the top menus that need a
    // session, such as Map, Lap and Session, start dimmed.
    struct Item { int id; bool dimmed; };
    const Item items[] = {
        {MENUBAR_FILE, 0}, {MENUBAR_FILE_DATAMANAGER, 0}, {MENUBAR_FILE_OPENLAST, 0}, {MENUBAR_FILE_NETOPTIONS, 0},
        {MENUBAR_FILE_EXPORT, 1}, {MENUBAR_FILE_EXPORT_SUBMENU, 0}, {MENUBAR_FILE_EXPORT_EXCEL, 0},
        {MENUBAR_FILE_EXPORT_KVRN, 0}, {MENUBAR_FILE_IMPORT, 0}, {MENUBAR_FILE_LOADCONFIG, 0}, {MENUBAR_FILE_QUIT, 0},
        {MENUBAR_MAP, 1}, {MENUBAR_MAP_CREATEMAP, 0}, {MENUBAR_MAP_SELECTMAP, 0}, {MENUBAR_MAP_EXPORTGE, 0},
        {MENUBAR_MAP_EDITSPLITSET, 1}, {MENUBAR_MAP_SELECTSPLITSET, 1}, {MENUBAR_LAP, 1},
        {MENUBAR_LAP_SPLIT_PILOTA, 0}, {MENUBAR_LAP_MERGE_PILOTB, 0}, {MENUBAR_LAP_SHIFT_PILOTB, 0},
        {MENUBAR_LAP_DISPLAY, 0}, {MENUBAR_LAP_RESTORE_PILOTB, 0}, {MENUBAR_LAP_ALLSESSION, 0},
        {MENUBAR_INTERFACE, 1}, {MENUBAR_INTERFACE_SAVESCREEN, 0}, {MENUBAR_INTERFACE_EDIT, 0},
        {MENUBAR_OPTIONS, 1}, {MENUBAR_OPTIONS_USERINTERFACE, 0}, {MENUBAR_OPTIONS_MAP, 0}, {MENUBAR_SESSION, 1},
        {MENUBAR_SESSION_CHANNELS_PILOTA, 0}, {MENUBAR_SESSION_SESSION_PILOTB, 0}, {MENUBAR_HELP, 0},
        {MENUBAR_HELP_CONTENTS, 1}, {MENUBAR_HELP_CONTEXTUAL, 1}, {MENUBAR_HELP_KEYCUTS, 0}, {MENUBAR_HELP_ABOUT, 0},
    };
    // Matched to items by position: items[k].id must equal numbers[k]. The static_assert keeps the
    // two arrays the same length when one of them changes.
    const int numbers[] = {2, 3, 4, 5, 7, 8, 9, 12, 13, 15, 17, 18, 19, 20, 22, 24, 25, 26, 29, 34, 37, 38, 42, 43,
                           44, 45, 46, 47, 48, 51, 52, 55, 60, 61, 62, 63, 64, 66};
    static_assert(std::size(items) == std::size(numbers));
    // Loaded in English; the dimming comes from the resource itself, before any code of the
    // program changes it.
    int main = LoadPanel(0, "ecranprincipal.uir", MAINPANEL);
    ASSERT_GT(main, 0) << UiLastError();
    int bar = GetPanelMenuBar(main);
    for (size_t k = 0; k < std::size(items); k++) {
        EXPECT_EQ(items[k].id, numbers[k]);
        int dimmed = -1;
        // dimmed starts at -1, so an attribute that could not be read never passes as "not
        // dimmed".
        EXPECT_EQ(GetMenuBarAttribute(bar, items[k].id, ATTR_DIMMED, &dimmed), 0) << "item " << items[k].id;
        EXPECT_EQ(dimmed, items[k].dimmed ? 1 : 0) << "item " << items[k].id;
    }
    DiscardPanel(main);
}

// No two files of ui/ differ only by letter case (a checkout on a file
// system that ignores case would keep one of them); the map editor's and
// the map set-up's panels each reach their French texts from one file.
TEST_F(PanelsTest, NoResourceFileNamesDifferOnlyByCase)
{
    // Keyed by the lowercased name, holding the first real name seen, which is then reported next
    // to the clashing one.
    std::map<std::string, std::string> seen;
    // Only the folder's direct entries are listed, subfolders included as plain names, and the
    // listing does not recurse into them.
    for (const auto &entry : std::filesystem::directory_iterator(UiFile(""))) {
        const std::string name = entry.path().filename().string();
        std::string folded = name;
        // The cast to unsigned char keeps tolower defined for bytes above 127, such as those of
        // accented file names.
        for (char &ch : folded)
            ch = (char)std::tolower((unsigned char)ch);
        // emplace inserts nothing when the folded name is already there; `it` then points to the
        // earlier name.
        auto [it, fresh] = seen.emplace(folded, name);
        EXPECT_TRUE(fresh) << name << " and " << it->second;
    }
    struct Case { const char *file; int panel; const char *frenchTitle; };
    // FLOAT_MAP and PRINTPANEL share the title "Tracé" but come from different resources, so each
    // title shows that its panel read its own French file.
    const Case cases[] = {
        {"mapeditor.uir", MAP_EDITOR, "Éditeur de tracé"},
        {"mapeditor.uir", FLOAT_MAP, "Tracé"},
        {"mapsetup.uir", BEACONPOS, "Position de la balise"},
        {"mapsetup.uir", PRINTPANEL, "Tracé"},
    };
    for (const Case &c : cases) {
        int h = 0;
        ASSERT_EQ(LoadLocalizedPanel(0, c.file, c.panel, FrenchFile(c.file), &h), 0) << c.file << ": " << UiLastError();
        std::string title;
        GetPanelAttribute(h, ATTR_TITLE, &title);
        EXPECT_EQ(title, c.frenchTitle) << c.file;
        DiscardPanel(h);
    }
}

// The shortcuts' text lives in the program alone: the panel resource and
// its French file hold no copy of it to drift apart.
TEST_F(PanelsTest, KeyboardShortcutsInFrench)
{
    // Loaded in French: the shortcuts control must hold no text from the resource or the French
    // file.
    int h = 0;
    ASSERT_EQ(LoadLocalizedPanel(0, "ecranprincipal.uir", KEYCUTS, FrenchFile("ecranprincipal.uir"), &h), 0);
    std::string title, text;
    GetPanelAttribute(h, ATTR_TITLE, &title);
    GetCtrlVal(h, KEYCUTS_TEXT, &text);
    EXPECT_EQ(title, "Raccourcis clavier");
    EXPECT_EQ(text, "");
    DiscardPanel(h);
    // The global handle is set because SetKeyboardShortcutsText fills the text on that panel; it
    // is set back to 0 after the panel is discarded, so no stale handle remains.
    gKeycutsPanel = LoadPanel(0, "ecranprincipal.uir", KEYCUTS);
    // With each message table selected, the panel must show exactly what KeyboardShortcutsText
    // gives for that language.
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        SetKeyboardShortcutsText();
        GetCtrlVal(gKeycutsPanel, KEYCUTS_TEXT, &text);
        EXPECT_EQ(text, KeyboardShortcutsText(language));
    }
    // The English table is selected again because the selection is global and later tests expect
    // English.
    SelectMessageTable(0);
    DiscardPanel(gKeycutsPanel);
    gKeycutsPanel = 0;
}

// Texts the program shows, English and French: titles and labels of its
// panels, a menu item, and the texts it writes itself.
TEST_F(PanelsTest, TitlesLabelsAndSuggestionsInBothLanguages)
{
    // `shown` gets the language so that a panel is loaded from the plain resource or through its
    // French file, to match the message table in use.
    struct Case {
        const char *what;
        std::function<std::string(int language)> shown;
        std::string english, french;
    };
    // A panel's title (control 0) or a control's label, as loaded in that language.
    auto panelText = [](const char *file, int panel, int control) {
        return [=](int language) {
            // Language 0 loads the plain resource; any other value loads it with its French file.
            // Control 0 means the panel's title, not a control's label.
            int h = language ? 0 : LoadPanel(0, file, panel);
            if (language)
                LoadLocalizedPanel(0, file, panel, FrenchFile(file), &h);
            std::string text;
            if (control)
                GetCtrlAttribute(h, control, ATTR_LABEL_TEXT, &text);
            else
                GetPanelAttribute(h, ATTR_TITLE, &text);
            DiscardPanel(h);
            return text;
        };
    };
    const Case cases[] = {
        {"New Tab's suggestion after two tabs", [](int) { return SuggestedTabName(2); }, "Tab 3", "Onglet 3"},
        {"calibration editor", panelText("contextmenus.uir", LINEAR, 0), "Channel calibration", "Étalonnage du canal"},
        {"Split's distance", panelText("laptools.uir", SPLIT, SPLIT_NUMERICDIST), "Distance (m)", "Distance (m)"},
        {"shortcuts panel", panelText("ecranprincipal.uir", KEYCUTS, 0), "Keyboard Shortcuts", "Raccourcis clavier"},
        {"shortcuts menu item",
         [](int language) {
             int h = 0;
             if (language)
                 LoadLocalizedPanel(0, "ecranprincipal.uir", MAINPANEL, FrenchFile("ecranprincipal.uir"), &h);
             else
                 h = LoadPanel(0, "ecranprincipal.uir", MAINPANEL);
             std::string text;
             GetMenuBarAttribute(GetPanelMenuBar(h), MENUBAR_HELP_KEYCUTS, ATTR_ITEM_NAME, &text);
             DiscardPanel(h);
             return text;
         },
         "Keyboard Shortcuts", "Raccourcis clavier"},
        {"About's version",
         [](int) {
             // The About callback is run directly with empty arguments; it writes the version into
             // the global panel, and the test then removes the popup, discards the panel and
             // clears the handle.
             gAboutPanel = LoadPanel(0, "ecranprincipal.uir", ABOUTPANEL);
             aboutlunvo(0, 0, nullptr, 0);
             std::string text;
             GetCtrlVal(gAboutPanel, ABOUTPANEL_VERSION, &text);
             RemovePopup(0);
             DiscardPanel(gAboutPanel);
             gAboutPanel = 0;
             return text;
         },
         std::string("rel. ") + gVersionText, std::string("version ") + gVersionText},
        {"language change", panelText("options.uir", LANGUE, LANGUE_TEXTMSG),
         "The program will close;\nthe new language applies at the next start.",
         "Le programme va se fermer ;\nla nouvelle langue s'appliquera au prochain d\xC3\xA9marrage."},
    };
    // Each case runs with the English table and then the French one selected.
    for (const Case &c : cases)
        for (int language : {0, 1}) {
            SelectMessageTable(language);
            EXPECT_EQ(c.shown(language), language ? c.french : c.english) << c.what;
        }
    // Back to English, the selection the other tests expect.
    SelectMessageTable(0);
}

}  // namespace

namespace {

// The channel tables sit in a 181-pixel window: a long channel name and a
// five-digit value with decimals (suspension: a travel and a negative
// difference) show whole in their compact 8-point cells, no column cut or
// scrolled out of sight. The row numbers are left out: the channel's name
// is the row's label.
TEST_F(PanelsTest, ChannelTablesShowNamesAndValuesWhole)
{
    // One case per channel table panel of xy1024.uir: the number of rows to insert and the texts
    // for the columns of the first row.
    struct Case { int panel; int rows; std::vector<std::string> cells; };
    const Case cases[] = {   // more rows than the window shows: a vertical scroll bar
        {DATA, 30, {"THROTTLE", "12345.67", "-1234.56"}},
        {MATH, 30, {"PERF_ANA", "12345.67", "-1234.56"}},
        {DIAG, 30, {"DIAG_ENG", "12345.67", "12345.67"}},
        {SUSP, 4, {"SUSP_FL", "123.45", "123.45", "-123.45"}},   // one travel per corner
    };
    for (const Case &c : cases) {
        int panel = LoadPanel(0, "xy1024.uir", c.panel);
        ASSERT_GT(panel, 0) << UiLastError();
        // Each of these panels names its table control "TABLE", so it is found by that constant
        // and not by a per-panel id.
        const int table = GetCtrlByConstant(panel, "TABLE");
        int points = 0;
        GetCtrlAttribute(panel, table, ATTR_TEXT_POINT_SIZE, &points);
        EXPECT_EQ(points, 8) << c.panel;
        // With 30 rows there are more than the window shows, so a vertical scroll bar takes part
        // of the width and the columns must still fit.
        ASSERT_EQ(InsertTableRows(panel, table, -1, c.rows), 0);
        // Columns count from 1; only the first row is filled, with the widest texts expected for
        // that table.
        for (size_t col = 0; col < c.cells.size(); col++)
            ASSERT_EQ(SetTableCellVal(panel, table, UiCell{(int)col + 1, 1}, c.cells[col]), 0);
        // The panel is shown and its drawing done first, so the layout exists before the cells are
        // measured.
        DisplayPanel(panel);
        ProcessDrawEvents();
        for (size_t col = 0; col < c.cells.size(); col++) {
            int whole = 0;
            // whole is set to 1 only when the cell's text is entirely visible.
            ASSERT_EQ(TableCellShownWhole(panel, table, UiCell{(int)col + 1, 1}, &whole), 0);
            EXPECT_EQ(whole, 1) << "panel " << c.panel << " column " << col + 1 << " " << c.cells[col];
        }
        DiscardPanel(panel);
    }
}

}  // namespace

// The French of the program's own tables, in one sweep: every text of the
// message tables and of every panel resource (titles, labels, items,
// columns, menus) has its French, which is not the English one nor holds
// English words, except the words French writes alike. Catches a text
// added in English only, a French line gone stale and franglais ("Shift",
// "All Session" where the menus say "Maj", "Toute la session").
TEST_F(PanelsTest, EveryTextOfTheProgramsTablesHasItsFrench)
{
    // Texts French writes as English does (names, units, abbreviations).
    static const std::set<std::string> kAlike = {
        "OK", "A", "B", "A-B", "Y", "m", "mm", "Info", "Distance", "Session", "Sessions", "Min", "Max", "Min Max",
        "Min / Max", "Min/Max", "Min =", "Max =", "A =", "B =", "Y = A * X + B", "A Min", "A Max", "B Min", "B Max",
        "Zoom", "Distance (m)", "Orange", "Magenta", "Points", "Transparent", "Date", "Position", "Suspension", "Diag", "Diagnostic",
        "Math", "Susp", "Interface", "Options", "Simulation", "Pause", "Gain", "Type", "Num", "Conv.", "Abs.",
        "Delta", "Importation", "Français", "Rotation (°)", "KVRN", "Lunvo", "rel. 3.1.6"};
    // English words that must not stand in a French text.
    static const std::set<std::string> kEnglishWords = {
        "Shift", "All", "Remove", "Tab", "Tabs", "tabs", "Window", "Lap", "Laps", "Pilot", "Channel", "Channels",
        "Open", "Cancel", "Delete", "Save", "Load", "Show", "File", "Select", "Apply", "Close", "Print", "New",
        "Help", "Settings", "Track", "the", "and", "of", "to", "with", "in", "progress"};
    // `found` records whether a French text exists at all, so a missing text can be told apart
    // from one that is present but empty.
    struct Text { std::string where, english, french; bool found; };
    std::vector<Text> texts;
    // The English table ends at a null entry; a null French entry at the same index is recorded as
    // not found.
    for (int i = 0; gMessageTableEn[i]; i++)
        texts.push_back({"message " + std::to_string(i), gMessageTableEn[i],
                         gMessageTableFr[i] ? gMessageTableFr[i] : "", gMessageTableFr[i] != nullptr});
    // Each edit message is read twice, switching the global table between the calls, once in
    // English and once in French.
    for (int i = 0; i < EDIT_MSG_COUNT; i++) {
        SelectMessageTable(0);
        std::string en = EditMessageText((EditMessage)i);
        SelectMessageTable(1);
        texts.push_back({"edit message " + std::to_string(i), en, EditMessageText((EditMessage)i), true});
    }
    SelectMessageTable(0);
    texts.push_back({"keyboard shortcuts", KeyboardShortcutsText(0), KeyboardShortcutsText(1), true});
    for (const char *name : kResources) {
        std::vector<LwlEntry> entries;
        std::string error;
        // Every resource's French file must parse, even the ones the earlier test skips as empty.
        ASSERT_TRUE(ParseLwlText(ReadWholeFile(FrenchFile(name)), &entries, &error)) << name << ": " << error;
        auto add = [&](const std::string &panel, const std::string &control, const std::string &attribute,
                       const std::string &english) {
            // Texts with no letter, such as "0" or "-", and frequencies ending in " Hz", such as
            // "50 Hz", need no French and are not collected.
            if (english.empty() || std::none_of(english.begin(), english.end(), [](unsigned char c) { return std::isalpha(c); }))
                return;
            if (english.size() > 3 && english.compare(english.size() - 3, 3, " Hz") == 0)
                return;
            // The French is looked up by the same panel, control and attribute triple the French
            // file uses; if it appears more than once, the last match wins.
            Text t{std::string(name) + " " + panel + " " + control + " " + attribute, english, "", false};
            for (const LwlEntry &e : entries)
                if (e.panel == panel && e.control == control && e.attribute == attribute) {
                    t.french = e.text;
                    t.found = true;
                }
            texts.push_back(t);
        };
        UirFile file = Parsed(name);
        std::function<void(const std::string &, const std::vector<UirMenuNode> &)> menus =
            [&](const std::string &bar, const std::vector<UirMenuNode> &nodes) {
                for (const UirMenuNode &n : nodes) {
                    // Separators and submenu headers carry no text of their own, but their
                    // children are still walked.
                    if (!n.localName.empty() && n.kind != UirMenuNode::SEPARATOR && n.kind != UirMenuNode::SUBMENU)
                        add(bar, n.localName, "MENU", n.text);
                    menus(bar, n.children);
                }
            };
        for (const UirMenuBar &mb : file.menuBars)
            menus(mb.constant, mb.menus);
        for (const UirPanel &p : file.panels) {
            if (p.constant == "LANG")
                continue;   // the first-start language popup speaks to both before a language is chosen
            // A title is keyed with an empty control, as the French files write it.
            add(p.constant, "", "TITLE", p.title);
            for (const UirControl &c : p.controls) {
                add(p.constant, c.constant, "LABEL", c.label);
                for (size_t k = 0; k < c.items.size(); k++)
                    add(p.constant, c.constant, "ITEM" + std::to_string(k), c.items[k].label);
                for (size_t k = 0; k < c.columns.size(); k++)
                    add(p.constant, c.constant, "COLUMN" + std::to_string(k + 1), c.columns[k].label);
            }
        }
    }
    // A floor on the count, so that a parse returning almost nothing cannot let the checks below
    // pass with nothing to check.
    ASSERT_GT(texts.size(), 400u);
    // Texts the program writes with numbers, in French.
    SelectMessageTable(1);
    // The argument counts in 1/200 s: 200 × 725 is 145000, that is 725 s, shown as "00 h 12 min 05
    // s".
    std::vector<std::string> written = {SessionLengthText(200 * 725)};
    // Each duration must format, returning 1; 21.25 gives "21.250 s", with three decimals.
    for (double d : {0.5, 21.25, 75.5, 3725.0}) {
        std::string text;
        ASSERT_EQ(FormatIntervalDuration(d, &text), 1);
        written.push_back(text);
    }
    StatBins bins;
    // The comma operator sets both fields. 88 counts at 20 per second is 4.4 s, so the row reads
    // "4.7 % - 4.4 s".
    bins.counts[0] = 88, bins.percent[0] = 4.7;
    written.push_back(StatRowText(bins, 0, 20.0f));
    EXPECT_EQ(written.back(), "4.7 % - 4.4 s");
    written.push_back(ZoomShareText(0.25));
    EXPECT_EQ(written.back(), "25 %");
    // 3900 s is 65 minutes, written "01 h 05 min".
    written.push_back(HoursMinutesText(3900));
    EXPECT_EQ(written.back(), "01 h 05 min");
    SelectMessageTable(0);
    // These texts were formatted while French was selected, so switching back to English first
    // does not change them.
    EXPECT_EQ(written[0], "00 h 12 min 05 s");
    EXPECT_EQ(written[2], "21.250 s");
    for (const std::string &w : written)
        texts.push_back({"written number", "", w, true});
    // Common nouns take no capital inside a sentence (only at its start).
    static const std::set<std::string> kCommonNouns = {
        "Pilote", "Pilotes", "Circuit", "Session", "Sessions", "Tour", "Tours", "Canal", "Canaux", "Fichier",
        "Clavier", "Compteurs", "Table", "Erreur", "Aucun", "Aucune", "Impossible", "Courbe", "Graphe", "Dossier"};
    for (const Text &t : texts) {
        if (!t.found)
            continue;
        const std::string &f = t.french;
        // French typography: the ellipsis is one sign, a number stands apart from its unit.
        EXPECT_EQ(f.find("..."), std::string::npos) << t.where << ": \"...\" in \"" << f << "\"";
        // For each digit, the letters right after it are read as a unit. "5s", "2ms" and "4%"
        // fail; "5 s" passes because a space follows the digit, and "5sec" passes because "sec" is
        // not one of the listed units.
        for (size_t i = 0; i + 1 < f.size(); i++) {
            if (!std::isdigit((unsigned char)f[i]))
                continue;
            size_t j = i + 1;
            while (j < f.size() && std::isalpha((unsigned char)f[j]))
                j++;
            const std::string unit = f.substr(i + 1, j - i - 1);
            const bool isUnit = unit == "s" || unit == "ms" || unit == "min" || unit == "h" ||
                                (unit.empty() && f[i + 1] == '%');
            EXPECT_FALSE(isUnit && (j == f.size() || !std::isalnum((unsigned char)f[j])))
                << t.where << ": no space between a number and its unit in \"" << f << "\"";
        }
        // A word is a run of letters or bytes from 0x80 up, so an accented UTF-8 word stays whole.
        // It may take a capital only at the start of the text or after ., ?, !, a newline or "(".
        // For example "Aucun Pilote" fails on "Pilote".
        std::string word;
        bool start = true;
        for (size_t i = 0; i <= f.size(); i++) {
            // One step past the end gives a space, which closes the last word.
            const unsigned char c = i < f.size() ? (unsigned char)f[i] : ' ';
            if (std::isalpha(c) || c >= 0x80) {
                word += (char)c;
                continue;
            }
            if (!word.empty()) {
                EXPECT_FALSE(!start && kCommonNouns.count(word)) << t.where << ": capital on \"" << word << "\" in \"" << f << "\"";
                start = false;
            }
            word.clear();
            if (c == '.' || c == '?' || c == '!' || c == '\n' || c == '(')
                start = true;
        }
    }
    // Sentences of the message tables end as French sentences do.
    for (int i = 1; gMessageTableFr[i]; i++) {
        // Index 0 is never checked, since the loop starts at 1.
        if (i == 16 || i >= 20)
            continue;   // a title and the menu items
        const std::string f = gMessageTableFr[i];
        // Every other French message must end with a full stop or a question mark.
        EXPECT_TRUE(f.back() == '.' || f.back() == '?') << "message " << i << ": \"" << f << "\"";
    }
    SelectMessageTable(1);
    for (int i = 0; i < EDIT_MSG_COUNT; i++) {
        const std::string f = EditMessageText((EditMessage)i);
        EXPECT_TRUE(f.back() == '.' || f.back() == '?') << "edit message " << i << ": \"" << f << "\"";
    }
    SelectMessageTable(0);
    // The keys as the menus write them, with French names in French.
    for (int language : {0, 1}) {
        // Both languages must write keys with "+" and without the hyphen forms; the French one
        // must also name the page keys "Pg préc./Pg suiv.".
        const std::string keys = KeyboardShortcutsText(language);
        EXPECT_NE(keys.find("Ctrl+A"), std::string::npos) << keys;
        for (const char *other : {"Ctrl-", "Pg-Up", "Pg-Down", "PgUp"})
            EXPECT_EQ(keys.find(other), std::string::npos) << other << " in " << keys;
    }
    EXPECT_NE(std::string(KeyboardShortcutsText(1)).find("Pg préc./Pg suiv."), std::string::npos);
    // Every help page has its French, in the French help folder.
    const std::string help = std::string(LUNVO_SOURCE_DIR) + "/ui/help/";
    int pages = 0;
    // Every .htm page in ui/help must have a page of the same name in help/fr that declares
    // lang="fr"; pages must be above zero so the loop is not empty.
    for (const auto &entry : std::filesystem::directory_iterator(help)) {
        if (entry.path().extension() != ".htm")
            continue;
        pages++;
        const std::string french = ReadWholeFile(help + "fr/" + entry.path().filename().string());
        EXPECT_NE(french.find("<html lang=\"fr\">"), std::string::npos) << entry.path() << " has no French page";
    }
    EXPECT_GT(pages, 0);
    for (const Text &t : texts) {
        // A text from kAlike passes when its French is missing or the same as the English; a
        // different French for it still goes through every check below.
        if (kAlike.count(t.english) && (!t.found || t.french == t.english))
            continue;
        EXPECT_TRUE(t.found && !t.french.empty()) << t.where << ": no French for \"" << t.english << "\"";
        if (!t.found)
            continue;
        // The French must differ from the English; for the written numbers, whose English is
        // empty, this only rules out an empty French.
        EXPECT_NE(t.french, t.english) << t.where << ": the French is the English";
        std::string word;
        // Only whole words are matched, so "Tableau" does not trip on "Tab"; the match is
        // case-sensitive, so "tab" passes where "Tab" fails.
        for (size_t i = 0; i <= t.french.size(); i++) {
            const unsigned char c = i < t.french.size() ? (unsigned char)t.french[i] : ' ';
            if (std::isalpha(c) || c >= 0x80) {
                word += (char)c;
                continue;
            }
            EXPECT_FALSE(kEnglishWords.count(word)) << t.where << ": English word \"" << word << "\" in \"" << t.french << "\"";
            word.clear();
        }
    }
}
