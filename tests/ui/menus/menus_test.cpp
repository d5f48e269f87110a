// The menu bar, the main window's keys and the help pages, driven as a
// user drives them: menu items chosen, keys typed, popups answered.
#include "tests/ui/menus/menusfixture.h"

#include "tests/fixtures/opener.h"

#include "platform/text.h"
#include "platform/ui/uitable.h"
#include "session/error.h"
#include "session/helpers.h"
#include "shell/channelconfig.h"
#include "track/mapextraction.h"
#include "uir/mapeditor.h"
#include "uir/testmanager.h"
#include "views/panels.h"
#include <cmath>
#include <functional>
#include "session/selectiondestests.h"
#include "shell/help.h"
#include "shell/menus.h"
#include "uir/options.h"
#include "uir/xy1024.h"
#include "views/gestiontours.h"
#include "views/tablescanaux.h"
#include "shell/presets.h"
#include "views/pangraphes.h"

namespace {

/* Expected dimming of every menu item that changes or must stay. */
struct DimCase { int item; int beforeOpen, onePilot, twoPilots; };
// Each row gives a menu item and its expected ATTR_DIMMED value (1 dimmed, 0 usable) before any
// open, with one pilot, and with two. For example, the pilot B session items are {0, 1, 0}: usable
// before an open, dimmed with pilot A alone, usable again once B is open. The help contents and
// split set items read 1 in all three states.
const DimCase kDimming[] = {
    {MENUBAR_FILE_DATAMANAGER, 0, 0, 0}, {MENUBAR_FILE_OPENLAST, 0, 0, 0},
    {MENUBAR_FILE_EXPORT, 1, 0, 0}, {MENUBAR_FILE_LOADCONFIG, 0, 0, 0},
    {MENUBAR_MAP, 1, 0, 0},
    {MENUBAR_MAP_EDITSPLITSET, 1, 1, 1}, {MENUBAR_MAP_SELECTSPLITSET, 1, 1, 1},
    {MENUBAR_LAP, 1, 0, 0}, {MENUBAR_INTERFACE, 1, 0, 0},
    {MENUBAR_OPTIONS, 1, 0, 0}, {MENUBAR_SESSION, 1, 0, 0},
    {MENUBAR_SESSION_CHANNELS_PILOTB, 0, 1, 0}, {MENUBAR_SESSION_SESSION_PILOTB, 0, 1, 0},
    {MENUBAR_HELP_CONTENTS, 1, 1, 1}, {MENUBAR_HELP_CONTEXTUAL, 1, 1, 1},
    {MENUBAR_HELP_KEYCUTS, 0, 0, 0}, {MENUBAR_HELP_ABOUT, 0, 0, 0},
};

// Three phases on one started program, each checking every row of kDimming. The second
// OpenSessions opens again through Open Last Files, this time with two pilots. So the one-pilot
// and two-pilot states are reached in turn without a restart.
TEST_F(MenusTest, MenusAreDimmedUntilAnOpenAndPilotBItemsFollowThePilotCount)
{
    // Dimmed returns -1 when the attribute cannot be read, so an item the bar lacks fails against
    // both 0 and 1 rather than passing silently.
    for (const DimCase &c : kDimming)
        EXPECT_EQ(Dimmed(c.item), c.beforeOpen) << "item " << c.item << " before an open";
    OpenSessions(1);
    for (const DimCase &c : kDimming)
        EXPECT_EQ(Dimmed(c.item), c.onePilot) << "item " << c.item << " with one pilot";
    OpenSessions(2);
    for (const DimCase &c : kDimming)
        EXPECT_EQ(Dimmed(c.item), c.twoPilots) << "item " << c.item << " with two pilots";
}

TEST_F(MenusTest, OpenLastFilesOpensWhatIsLeftAndNothingWithoutPilotA)
{
    // Both generated files land in the same TRACKS\TEST\S1 folder; WriteSession derives the file
    // name and the seed from the pilot index, so A and B differ.
    std::string a = WriteSession(0), b = WriteSession(1);
    StoreLastFiles(a, b);
    // With B's file deleted, the open below must still succeed on A alone. That gives screen state
    // 1 and exactly one pilot, on A's track and session names.
    ASSERT_TRUE(DeleteFile(b));   // pilot B's file went away since the last run
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0);
    EXPECT_EQ(gScreenState, 1);
    EXPECT_EQ(gNbPilots, 1);
    EXPECT_STREQ(gTrackName, "TEST");
    EXPECT_STREQ(gSessionName, "S1");

    // Pilot A missing, or no last files at all (a fresh start): nothing
    // opens, and the user is told why, in both languages.
    ShutdownLunvo();
    // Done by hand as Restart does. The flag is set before Start so that, if Start's assertion
    // fails, TearDown does not shut down a program that never started. Start clears the flag on
    // success.
    shutDown = true;
    Start();
    // Each case pairs a message table, the path stored for pilot A (empty for a fresh start), and
    // the sentence the popup must end with.
    struct Case {
        const char *const *table;
        std::string a, said;
    } const cases[] = {
        {gMessageTableEn, "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\GONE.ZUV", "GONE.ZUV, is no longer there."},
        {gMessageTableFr, "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\GONE.ZUV", "GONE.ZUV, n'existe plus."},
        {gMessageTableEn, "", "No session was opened yet: open one from File > Data Manager."},
        {gMessageTableFr, "", "Aucune session n'a encore été ouverte : ouvrez-en une par Fichier > Gestionnaire de données."},
    };
    for (const Case &c : cases) {
        gMessages = c.table;
        // With an A path, B keeps the earlier path, whose file was deleted above. With no A path,
        // B is emptied too, so the entry looks like one never written.
        StoreLastFiles(c.a, c.a.empty() ? std::string() : b);
        // Exactly one answer is queued. Once the open returns, none may be left: that shows a
        // message popup came up and was answered, instead of the open failing without a word.
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0);
        EXPECT_EQ(gScreenState, 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.said;
        ASSERT_FALSE(ShownPopups().empty());
        const std::string text = ShownPopups().back().text;
        // Only the tail is compared, so whatever the popup puts before the sentence does not
        // matter. A text shorter than the sentence is compared whole, so the failure prints it.
        EXPECT_EQ(text.size() >= c.said.size() ? text.substr(text.size() - c.said.size()) : text, c.said);
    }
    // gMessages is a global the loop switched to French; it is put back so that whatever runs
    // afterwards reads English.
    gMessages = gMessageTableEn;
}

TEST_F(MenusTest, NetworkOptionsOkBeforeAnyOpenKeepsTheLastFiles)
{
    const std::string a = WriteSession(0), b = WriteSession(1);
    StoreLastFiles(a, b);
    // UiLastError is streamed only to explain a failure; the menu item must open the network
    // options panel.
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_NETOPTIONS), 0) << UiLastError();
    // The folder browser says what it chooses.
    QueuePopupAnswer(POPUP_DIR, 0);
    ASSERT_EQ(SimulateClick(gNetOptPanel, GetCtrlByConstant(gNetOptPanel, "BROWSE")), 0) << UiLastError();
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().kind, POPUP_DIR);
    EXPECT_EQ(ShownPopups().back().title, "Network Data Folder");
    // After OK, the Open Last Files below must still find both stored paths. This shows that OK
    // before any open left the LAST entry of the options file as StoreLastFiles wrote it.
    ASSERT_EQ(SimulateClick(gNetOptPanel, GetCtrlByConstant(gNetOptPanel, "OK")), 0) << UiLastError();
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0) << UiLastError();
    EXPECT_EQ(gScreenState, 1);
    EXPECT_EQ(gNbPilots, 2);
    // Pilot B's stored path comes back exactly as written, not just some second session.
    EXPECT_EQ(std::string(gPilotFilePath[1]), b);
}

TEST_F(MenusTest, CtrlAShowsTheWholeSessionOnlyOnceTheLapMenuIsUndimmed)
{
    // The menu key modifier ORed with the letter, the form SimulateKey takes for a menu shortcut.
    const int ctrlA = VAL_MENUKEY_MODIFIER | 'A';
    ASSERT_EQ(SimulateKey(gMainPanel, 0, ctrlA), 0);   // Lap dimmed: nothing, no crash
    EXPECT_EQ(gScreenState, 0);

    OpenSessions(2);
    // The open must leave a lap selected (index 0 or more), so the -1 checked below can only come
    // from Ctrl+A.
    ASSERT_GE(gPilots[0]->currentLapIndex, 0);
    ASSERT_EQ(SimulateKey(gMainPanel, 0, ctrlA), 0);
    for (int p = 0; p < 2; p++) {
        // After Ctrl+A each pilot's index is -1, its current lap is its session lap object, and
        // its lap ring on the toolbar reads -1.
        EXPECT_EQ(gPilots[p]->currentLapIndex, -1) << p;
        EXPECT_EQ(gPilots[p]->currentLap, gPilots[p]->sessionLap.get()) << p;
        int value = 0;
        GetCtrlVal(gToolbarPanel, gLapRingCtrls[p], &value);
        EXPECT_EQ(value, -1) << p;
    }
}

// The map window and the Data Window are tool windows kept above the main
// window, and the main window's menu shortcuts work while they have the focus.
TEST_F(MenusTest, FloatingWindowsStayAboveTheMainWindowAndTakeItsShortcuts)
{
    const int ctrlA = VAL_MENUKEY_MODIFIER | 'A';
    // The same check is run once from the map window and once from the Data Window.
    for (int panel : {gFloatMapPanel, gDataWindowPanel}) {
        int over = 0;
        // ATTR_FLOAT_OVER must name the main panel, which keeps the tool window above it.
        GetPanelAttribute(panel, ATTR_FLOAT_OVER, &over);
        EXPECT_EQ(over, gMainPanel);
        // Opened again on each round, which puts pilot A back on a real lap. The second panel's
        // Ctrl+A then has something to change.
        OpenSessions(2);
        ASSERT_GE(gPilots[0]->currentLapIndex, 0);
        DisplayPanel(panel);
        // The key goes to the floating panel, not the main one; the main window's shortcut must
        // still act.
        ASSERT_EQ(SimulateKey(panel, 0, ctrlA), 0);
        EXPECT_EQ(gPilots[0]->currentLapIndex, -1) << "Ctrl+A from panel " << panel;
        HidePanel(panel);
    }
}

TEST_F(MenusTest, F1OpensTheHelpPageAndShowsTheShortcuts)
{
    // No HELP.INI: the folder's index page.
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_F1_VKEY), 0);
    // SetUp's BrowserRecord(1) lets the test read, through BrowserRecordedUrls, the addresses
    // handed to the browser; F1 must hand over exactly one.
    ASSERT_EQ(BrowserRecordedUrls().size(), 1u);
    // SetUp copied the help folder under program.path, and this test writes no HELP.INI, so the
    // address is the folder's index page.
    EXPECT_EQ(BrowserRecordedUrls()[0], LocalFileUrl(program.path + "/help/indexhelp.htm"));
    int visible = 0;
    GetPanelAttribute(gKeycutsPanel, ATTR_VISIBLE, &visible);
    // F1 also shows the shortcuts panel next to the help page.
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(Text(gKeycutsPanel, KEYCUTS_TEXT).substr(0, 19), "Right & Left arrows");
    // A right click on the panel's own surface, away from its controls, must hide it.
    ASSERT_EQ(SimulatePanelClick(gKeycutsPanel, 10, 10, UI_RIGHT), 0);   // a right click closes it
    GetPanelAttribute(gKeycutsPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
    // ... on its text too, which covers most of the panel.
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_F1_VKEY), 0);
    // The same right click, delivered to the text control instead of the panel, must hide it too.
    ASSERT_EQ(SimulateClick(gKeycutsPanel, KEYCUTS_TEXT, -1, -1, UI_RIGHT), 0);
    GetPanelAttribute(gKeycutsPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(MenusTest, F1WithoutABrowserSaysWhereTheHelpPageIs)
{
    // In mode 2 no browser takes the page, so F1 must instead show a message that gives the page's
    // location.
    BrowserRecord(2);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_F1_VKEY), 0);
    ASSERT_EQ(ShownPopups().size(), 1u);
    // The message names the plain file path under the help folder, not a file: URL, so a user can
    // find it by hand.
    EXPECT_NE(ShownPopups()[0].text.find(program.path + "/help/indexhelp.htm"), std::string::npos)
        << ShownPopups()[0].text;
    EXPECT_EQ(ShownPopups()[0].text.find("file:"), std::string::npos);
    RemovePopup(1);
}

// The browser's opener may start and fail long after (no browser: 7 s
// here): F1 waits for nothing, and the failure is told when it comes.
TEST_F(MenusTest, F1TellsABrowserThatFailsLate)
{
    TempDir bin;
    // The script put in bin as xdg-open sleeps 7 s and then exits with status 4, a failure that
    // comes long after F1.
    FakeOpener(bin, "xdg-open", "sleep 7; exit 4");
    const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
    // bin goes first on PATH, so this opener is found before any on the system.
    setenv("PATH", (bin.path + ":" + oldPath).c_str(), 1);
    // Mode 0 makes F1 start an opener process found through PATH instead of recording the address.
    BrowserRecord(0);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateKey(gMainPanel, 0, VAL_F1_VKEY), 0);
    // PATH is put back as soon as F1 returns, so the fake opener must already have been looked up
    // while the key was handled.
    setenv("PATH", oldPath.c_str(), 1);
    // The queued answer is still pending right after F1: no message yet, which shows the key did
    // not wait for the opener.
    EXPECT_EQ(PendingPopupAnswers(), 1) << "nothing told while the browser's opener runs";
    // Events are served for up to 30 s, well over the 7 s sleep, until the failure message takes
    // the answer.
    ASSERT_TRUE(ServeEventsUntil([] { return PendingPopupAnswers() == 0; }, 30.0));
    EXPECT_NE(ShownPopups().back().text.find("No program could show the help page"), std::string::npos)
        << ShownPopups().back().text;
    EXPECT_NE(ShownPopups().back().text.find(program.path + "/help/indexhelp.htm"), std::string::npos);
}

// The French program opens the French page; a page that is not there is
// told in the program's language instead of handing the browser nothing.
TEST_F(MenusTest, HelpSpeaksTheProgramsLanguageAndTellsAPageItCannotShow)
{
    // For each language: the page its F1 must open and a phrase its "not found" message must
    // contain.
    struct Case { int language; const char *page; const char *missing; } cases[] = {
        {0, "/help/indexhelp.htm", "cannot be found"},
        {1, "/help/fr/indexhelp.htm", "est introuvable"},
    };
    for (const Case &c : cases) {
        gLanguage = c.language;
        // The message table is switched along with gLanguage so that both follow the language, as
        // in a started program.
        SelectMessageTable(c.language);
        // Called on every round; the size check of 1 below relies on this starting a fresh record.
        BrowserRecord(1);
        OpenHelpPage(gHelpContext);
        ASSERT_EQ(BrowserRecordedUrls().size(), 1u) << c.language;
        EXPECT_EQ(BrowserRecordedUrls()[0], LocalFileUrl(program.path + c.page));
    }
    // The French index page is removed while French is still active from the last round. The
    // English index page must then be opened instead.
    ASSERT_TRUE(DeleteFile(program.Sub("help/fr/indexhelp.htm")));   // no French page: the English one
    OpenHelpPage(gHelpContext);
    EXPECT_EQ(BrowserRecordedUrls().back(), LocalFileUrl(program.path + "/help/indexhelp.htm"));
    // With the English page gone too, no index page is left in either language.
    ASSERT_TRUE(DeleteFile(program.Sub("help/indexhelp.htm")));
    for (const Case &c : cases) {
        gLanguage = c.language;
        SelectMessageTable(c.language);
        BrowserRecord(1);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        OpenHelpPage(gHelpContext);
        // No address reaches the browser. A popup in the current language says the page cannot be
        // found and still names the English index path.
        EXPECT_TRUE(BrowserRecordedUrls().empty());
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_NE(ShownPopups().back().text.find(c.missing), std::string::npos) << ShownPopups().back().text;
        EXPECT_NE(ShownPopups().back().text.find(program.path + "/help/indexhelp.htm"), std::string::npos);
    }
}

TEST_F(MenusTest, HelpPagesComeFromSection001AndStayInTheHelpFolder)
{
    // Each case gives a HELP.INI text and the help file expected from it. The adresse of section
    // [001] is used, with spaces kept and backslashes turned into slashes. Another section or an
    // empty value falls back to indexhelp.htm, as do addresses that leave the help folder,
    // absolute paths and web addresses.
    struct Case { const char *ini; const char *page; } cases[] = {
        {"[001]\nadresse=cursor page.htm\n", "cursor page.htm"},
        {"[001]\nadresse=sub\\keys.htm\n", "sub/keys.htm"},
        {"[002]\nadresse=other.htm\n", "indexhelp.htm"},
        {"[001]\nadresse=\n", "indexhelp.htm"},
        {"[001]\nadresse=../../etc/passwd\n", "indexhelp.htm"},
        {"[001]\nadresse=/etc/passwd\n", "indexhelp.htm"},
        {"[001]\nadresse=http://example.com/x\n", "indexhelp.htm"},
    };
    // HELP.INI is read from the data root's INIFILES folder, which a fresh program does not have.
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    for (const Case &c : cases) {
        // HostPath maps the program's drive-letter path onto the temporary drive.
        ASSERT_TRUE(WriteWholeFile(HostPath("C:\\ZUV DATA\\INIFILES\\HELP.INI"), c.ini));
        // HelpPageAddress gives the address F1 would open without starting a browser, so each case
        // is checked directly.
        EXPECT_EQ(HelpPageAddress(gHelpContext), LocalFileUrl(program.path + "/help/" + c.page)) << c.ini;
    }
}

TEST_F(MenusTest, AboutShowsTheReleaseAndClosesOnItsCloseBox)
{
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_HELP_ABOUT), 0);
    // The About panel's version control shows the release text.
    EXPECT_EQ(Text(gAboutPanel, ABOUTPANEL_VERSION), "rel. 3.1.6");
    int visible = 0;
    GetPanelAttribute(gAboutPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);
    // SimulateClose acts as the panel's close box; the panel must then be hidden.
    ASSERT_EQ(SimulateClose(gAboutPanel), 0);
    GetPanelAttribute(gAboutPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

TEST_F(MenusTest, LanguageOkSavesTheChoiceAndEndsTheSessionEvenWithoutAChange)
{
    OpenSessions(1);
    // Two rounds choosing French: the first changes the language, the second keeps it. Both must
    // save and end the session.
    for (int language : {1, 1}) {
        // The hook runs when the LANGUE panel is installed: it sets the ring as a user would and
        // clicks OK, while the menu item waits on the dialog.
        OnPopupInstalled("LANGUE", [language](int panel) {
            SimulateUserValue(panel, LANGUE_RING, (double)language);
            SimulateClick(panel, LANGUE_OK);
        });
        ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_OPTIONS_LANGUAGE), 0);
        // OK ends the event loop, so RunUserInterface returns at once with 0.
        EXPECT_EQ(RunUserInterface(), 0);   // the OK ended the event loop
        EXPECT_EQ(gLanguage, 1);
        int stored = -1;
        // The stored value must also be French, so the choice survives a restart.
        EXPECT_EQ(ReadStoredLanguage(&stored), 1);
        EXPECT_EQ(stored, 1);
    }
}

TEST_F(MenusTest, ShortcutsTextFollowsTheStartLanguage)
{
    // Only the message table is switched, with no restart; SetKeyboardShortcutsText then rebuilds
    // the panel's title and text from that table.
    SelectMessageTable(1);
    SetKeyboardShortcutsText();
    std::string title;
    GetPanelAttribute(gKeycutsPanel, ATTR_TITLE, &title);
    EXPECT_EQ(title, "Raccourcis clavier");
    // substr counts bytes, and the accented letter takes two of the eight.
    EXPECT_EQ(Text(gKeycutsPanel, KEYCUTS_TEXT).substr(0, 8), "Fl\xC3\xA8" "ches");
}

TEST_F(MenusTest, TableMenusFillTheDataWindowAndOpenTheDiagnosticWindow)
{
    OpenSessions(2);
    std::vector<std::string> items;
    // GetCtrlMenuItems lists the items the program added to the table's right-click menu, in
    // order.
    ASSERT_EQ(GetCtrlMenuItems(gDataPanel, DATA_TABLE, &items), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"Zero to cursor", "Channel setup", "Add to Data Window"}));
    ASSERT_EQ(GetCtrlMenuItems(gMathPanel, MATH_TABLE, &items), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"Add to Data Window"}));
    ASSERT_EQ(GetCtrlMenuItems(gSuspPanel, SUSP_TABLE, &items), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"Channel setup", "Add to Data Window"}));

    // Right click on the first channel's name, "Add to Data Window".
    int x = 0, y = 0;
    // The panel coordinates of the table's first cell, the first channel's name, where the right
    // click is made.
    ASSERT_EQ(TableCellPanelPoint(gDataPanel, DATA_TABLE, UiCell{1, 1}, &x, &y), 0);
    // Answer 3 picks the third item of the list checked above, "Add to Data Window".
    QueuePopupAnswer(POPUP_CTRL_MENU, 3);
    ASSERT_EQ(SimulatePanelClick(gDataPanel, x, y, UI_RIGHT), 0);
    // The channel is added to the Data Window's list and to its table, one row in each.
    EXPECT_EQ(ListeDataWindow.nbRows, 1);
    int rows = 0;
    GetNumTableRows(gDataWindowPanel, DATAWINDOW_TABLE, &rows);
    EXPECT_EQ(rows, 1);

    // Its "Remove" takes it out again.
    ProcessSystemEvents();
    ASSERT_EQ(TableCellPanelPoint(gDataWindowPanel, DATAWINDOW_TABLE, UiCell{1, 1}, &x, &y), 0);
    // Answer 1 picks the Data Window table's single item, which removes the row.
    QueuePopupAnswer(POPUP_CTRL_MENU, 1);
    ASSERT_EQ(SimulateClick(gDataWindowPanel, DATAWINDOW_TABLE, x, y, UI_RIGHT), 0);   // the table lies at 0, 0
    EXPECT_EQ(ListeDataWindow.nbRows, 0);

    // The diagnostic table's item shows the diagnostic window.
    if (gPilots[0]->nbBitField > 0) {
        // Only run when pilot A has bit fields; answer 1 picks the diagnostic table's single item.
        ASSERT_EQ(TableCellPanelPoint(gDiagPanel, DIAG_TABLE, UiCell{1, 1}, &x, &y), 0);
        QueuePopupAnswer(POPUP_CTRL_MENU, 1);
        ASSERT_EQ(SimulatePanelClick(gDiagPanel, x, y, UI_RIGHT), 0);
        int visible = 0;
        GetPanelAttribute(gDiagWPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1);
    }
}

TEST_F(MenusTest, LoadDisplayConfigurationCancelledChangesNothing)
{
    OpenSessions(1);
    // The interface in use, kept to check that Cancel leaves it and that the dialog opens on it.
    const std::string path = gInterfacePath;
    // It opens on the interface in use, whichever it is.
    static std::string shown;
    shown.clear();
    OnPopupInstalled("INTER", [](int panel) {
        GetCtrlVal(panel, INTER_LISTBOX, &shown);
        SimulateClick(panel, INTER_CANCEL);
    });
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_LOADCONFIG), 0);
    // Cancel leaves the session open and the interface path unchanged.
    EXPECT_EQ(gScreenState, 1);
    EXPECT_EQ(gInterfacePath, path);

    // Another template: new pages, the sessions opened again on them.
    OnPopupInstalled("INTER", [](int panel) {
        int index = -1;
        // The list's index of COMPACT.DEF, which SetUp copied into the program folder; it is
        // chosen as a user would.
        GetIndexFromValue(panel, INTER_LISTBOX, &index, std::string("COMPACT.DEF"));
        SimulateUserValue(panel, INTER_LISTBOX, (double)index);
        SimulateClick(panel, INTER_OK);
    });
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_LOADCONFIG), 0);
    EXPECT_EQ(gScreenState, 1);
    EXPECT_NE(gInterfacePath, path);
    // The new template's first page is the current page, so the sessions were opened again on it.
    EXPECT_EQ(gInterface.onglets[0].get(), gCurrentPage);
    // The name read on the first Cancel maps back to the path in use then: the dialog opened on
    // STANDARD.DEF.
    EXPECT_EQ(WorkingInterfacePath(shown), path);
    OnPopupInstalled("INTER", [](int panel) {
        GetCtrlVal(panel, INTER_LISTBOX, &shown);
        SimulateClick(panel, INTER_CANCEL);
    });
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_LOADCONFIG), 0);
    // Opened again, the dialog now starts on COMPACT.DEF, the interface just loaded.
    EXPECT_EQ(shown, "COMPACT.DEF");
}

} // namespace

// Escape does what each dialog's Cancel does and Enter what its OK does,
// whatever control holds the focus: the Data Manager, Session Information,
// Data Configuration and Select Map among them.
TEST_F(MenusTest, EscapeCancelsTheDialogsAndEnterTakesTheirOk)
{
    OpenSessions(1);
    MakeDirs("C:\\ZUV DATA\\MAP\\");
    // The map file starts with its point count, 41, then one "x;y;z" line per point. The points
    // lie on a 2000 by 1000 ellipse, and i % 40 makes point 40 repeat point 0, closing the loop.
    // For example, i = 10 gives an angle of π/2, so about 0;1000;1000.
    std::string map = "41\n";
    for (int i = 0; i <= 40; i++) {
        const double a = 2 * 3.14159265358979 * (i % 40) / 40;
        map += CFormat("%.8f;%.8f;%.8f\n", 2000 * std::cos(a), 1000 * std::sin(a), 100.0 * i);
    }
    ASSERT_TRUE(WriteWholeFile(HostPath("C:\\ZUV DATA\\MAP\\Spa.map"), map));
    // Set so that the Data Configuration entry, opened by OpenChannelConfig rather than a menu
    // item, has a pilot and a channel to show.
    gCurrentPilot = gPilots[0];
    gCurrentChannel = FindChannelByName(gPilots[0], "WATER_T");
    // The panel is held by address and read only after the dialog opens, so a handle set at
    // opening is the one checked. focus is the control that receives the key; 0 sends it to the
    // panel.
    struct Dialog {
        const char *name;
        int item;   /* its menu item; 0: the channel table's Configuration */
        int *panel, focus;
    } dialogs[] = {
        {"Data Manager", MENUBAR_FILE_DATAMANAGER, &gTestTreePanel, 0},
        {"Session Information", MENUBAR_SESSION_SESSION_PILOTA, &gInfoPanel, INFO_NAME},
        {"Data Configuration", 0, &gDataCfgPanel, DATACFG_B_VALUE},
        {"Select Map", MENUBAR_MAP_SELECTMAP, &gMapSelectPanel, MAPSELECT_TABLE},
        // every other window of the menus
        {"Keyboard Shortcuts", MENUBAR_HELP_KEYCUTS, &gKeycutsPanel, 0},
        {"About", MENUBAR_HELP_ABOUT, &gAboutPanel, 0},
        {"Network Options", MENUBAR_FILE_NETOPTIONS, &gNetOptPanel, 0},
        {"Import", MENUBAR_FILE_IMPORT, &gImpPanel, 0},
        {"Split", MENUBAR_LAP_SPLIT_PILOTA, &gSplitPanel, 0},
        {"Merge", MENUBAR_LAP_MERGE_PILOTA, &gMergePanel, 0},
        {"Lap Display", MENUBAR_LAP_DISPLAY, &gLapDisplayPanel, 0},
        {"Save Screen", MENUBAR_INTERFACE_SAVESCREEN, &gSaveScreenPanel, 0},
        {"User Interface", MENUBAR_OPTIONS_USERINTERFACE, &gUserIntPanel, 0},
        {"Graph Options", MENUBAR_OPTIONS_GRAPHS, &gGraphPropsPanel, 0},
        {"Map Options", MENUBAR_OPTIONS_MAP, &gMapPropPanel, 0},
        {"Channels", MENUBAR_SESSION_CHANNELS_PILOTA, &gChanTablePanel, 0},
    };
    // The session file's bytes before any Escape; the check after the loop proves no Cancel wrote
    // to it.
    const std::string before = ReadWholeFile(HostPath(gPilots[0]->filePath));
    for (const Dialog &d : dialogs) {
        if (d.item)
            SimulateMenuItem(Bar(), d.item);
        else
            OpenChannelConfig();
        int visible = 0;
        GetPanelAttribute(*d.panel, ATTR_VISIBLE, &visible);
        ASSERT_EQ(visible, 1) << d.name;
        SimulateKey(*d.panel, d.focus, VAL_ESC_VKEY);
        ProcessSystemEvents();
        GetPanelAttribute(*d.panel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0) << d.name << ": Escape";
    }
    EXPECT_EQ(ReadWholeFile(HostPath(gPilots[0]->filePath)), before) << "Escape wrote nothing";

    // Cleared so that only Enter taking the dialog's OK can set it again.
    gCurrentMapPath[0] = 0;
    SimulateMenuItem(Bar(), MENUBAR_MAP_SELECTMAP);
    SimulateKey(gMapSelectPanel, MAPSELECT_TABLE, VAL_ENTER_VKEY);
    ProcessSystemEvents();
    int visible = 1;
    GetPanelAttribute(gMapSelectPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0) << "Enter: OK";
    // Spa.map is the one map written, so Enter's OK on the table selects it.
    EXPECT_EQ(std::string(gCurrentMapPath), "C:\\ZUV DATA\\MAP\\Spa.map");
}

// In French the items the program adds to the tables' menus are French,
// in a French engineer's words.
TEST_F(MenusTest, TableMenusSpeakFrenchInTheFrenchProgram)
{
    // UseLanguage starts the program again in French, so the table menus are built in French.
    UseLanguage(1);
    ASSERT_EQ(gLanguage, 1);
    std::vector<std::string> items;
    ASSERT_EQ(GetCtrlMenuItems(gDataWindowPanel, DATAWINDOW_TABLE, &items), 0);
    EXPECT_EQ(items, std::vector<std::string>{"Retirer"});
    ASSERT_EQ(GetCtrlMenuItems(gDiagPanel, DIAG_TABLE, &items), 0);
    EXPECT_EQ(items, std::vector<std::string>{"Afficher dans la fen\xC3\xAAtre de diagnostic"});
    ASSERT_EQ(GetCtrlMenuItems(gDataPanel, DATA_TABLE, &items), 0);
    EXPECT_EQ(items, (std::vector<std::string>{"Z\xC3\xA9ro au curseur", "Configuration du canal",
                                               "Ajouter \xC3\xA0 la fen\xC3\xAAtre de donn\xC3\xA9" "es"}));
}

// Options > Language opens on the language in use: OK without a choice
// keeps it, in either program.
TEST_F(MenusTest, LanguageDialogStartsOnTheLanguageInUse)
{
    // French, then back to English, each round on a freshly started program with a session open.
    for (int language : {1, 0}) {
        UseLanguage(language);
        ASSERT_EQ(gLanguage, language);
        OpenSessions(1);
        int shown = -1;
        // shown is captured by reference here, unlike the static used with the interface dialog;
        // the hook reads the ring before clicking OK.
        OnPopupInstalled("LANGUE", [&shown](int panel) {
            GetCtrlVal(panel, LANGUE_RING, &shown);
            SimulateClick(panel, LANGUE_OK);
        });
        ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_OPTIONS_LANGUAGE), 0);
        EXPECT_EQ(RunUserInterface(), 0);
        EXPECT_EQ(shown, language);
        // OK without touching the ring keeps the language the dialog started on.
        EXPECT_EQ(gLanguage, language) << "OK kept the language";
    }
}

namespace {

// The keys of the shortcuts panel act wherever the focus is in the main
// window: at start, after a choice in each of its lists (the keyboard then
// goes back to the graphs), and typed on a list itself, which never takes
// them as a change of its choice.
TEST_F(MenusTest, ShortcutKeysActAfterAChoiceInEveryListAndOnTheListItself)
{
    // The first page and its first graph, whose control must hold the keyboard at start and after
    // each choice.
    PageGraphes *page = gInterface.onglets[0].get();
    const Graphe &first = page->graphes[0];
    int focus = 0;
    ASSERT_EQ(GetActiveCtrl(first.panel, &focus), 0);
    EXPECT_EQ(focus, first.ctrl) << "at start";
    OpenSessions(2);
    // A preset is saved and the ring refilled before the lists are exercised.
    ASSERT_EQ(SavePreset(PresetPath(1), "one"), 0);
    FillPresetRing();

    // A snapshot of what the keys change: cursor, pan, the start of zoom axis 1, both pilots' lap
    // indexes, and the count of recorded help addresses.
    struct State {
        float curseur, pan, zoomMin;
        int lap[2];
        size_t urls;
    };
    auto now = [page] {
        return State{page->curseur, page->pan, page->zoomMin[1], {gPilots[0]->currentLapIndex, gPilots[1]->currentLapIndex},
                     BrowserRecordedUrls().size()};
    };
    // pilot is -1 for lists that are not lap rings, and 0 or 1 for the ring of that pilot.
    struct List { const char *name; int panel, ctrl, choice, pilot; };
    const List lists[] = {
        {"Time/Distance", gMainPanel, MAINPANEL_TIME_DISTANCE, 0, -1},
        {"screens", gMainPanel, MAINPANEL_SCREENS_RING, 0, -1},
        {"laps of A", gToolbarPanel, gLapRingCtrls[0], 0, 0},
        {"laps of B", gToolbarPanel, gLapRingCtrls[1], 0, 1},
    };
    for (const List &list : lists)
        for (bool onTheList : {false, true}) {
            SCOPED_TRACE(std::string(list.name) + (onTheList ? ", typed on the list" : ", after a choice"));
            // The focus is put on the list first, as a click on it would.
            ASSERT_EQ(SetActiveCtrl(list.panel, list.ctrl), 0);   // clicked
            ASSERT_EQ(SimulateUserValue(list.panel, list.ctrl, (double)list.choice), 0) << UiLastError();
            ProcessSystemEvents();
            ASSERT_EQ(GetActiveCtrl(first.panel, &focus), 0);
            // After the choice the keyboard must be back on the first graph before any key is
            // typed.
            ASSERT_EQ(focus, first.ctrl) << "the keyboard is back on the graphs";
            const int panel = onTheList ? list.panel : first.panel, ctrl = onTheList ? list.ctrl : first.ctrl;
            // The cursor is put at half of zoomMax[0], for example 150 when it is 300, so both
            // left and right moves have room.
            page->curseur = page->zoomMax[0] / 2.0f;
            ZoomPage(page, 1);
            int chosen = -1;
            // The list's choice before the keys; a key must leave it unchanged unless it is a lap
            // key on a lap ring.
            GetCtrlIndex(list.panel, list.ctrl, &chosen);
            const bool lapRing = list.pilot >= 0;
            struct Key { int code; std::function<bool(const State &, const State &)> acted; };
            const Key keys[] = {
                {VAL_RIGHT_ARROW_VKEY, [](const State &a, const State &b) { return b.curseur > a.curseur; }},
                {VAL_LEFT_ARROW_VKEY, [](const State &a, const State &b) { return b.curseur < a.curseur; }},
                {VAL_F7_VKEY, [](const State &a, const State &b) { return b.curseur > a.curseur; }},
                {VAL_F6_VKEY, [](const State &a, const State &b) { return b.curseur < a.curseur; }},
                {VAL_UP_ARROW_VKEY, [](const State &a, const State &b) { return b.pan > a.pan; }},
                {VAL_DOWN_ARROW_VKEY, [](const State &a, const State &b) { return b.pan < a.pan; }},
                {VAL_RIGHT_ARROW_VKEY | VAL_SHIFT_MODIFIER, [](const State &a, const State &b) { return b.zoomMin > a.zoomMin; }},
                {VAL_LEFT_ARROW_VKEY | VAL_SHIFT_MODIFIER, [](const State &a, const State &b) { return b.zoomMin < a.zoomMin; }},
                {VAL_PAGE_UP_VKEY, [&list](const State &a, const State &b) { return list.pilot < 0 || b.lap[list.pilot] > a.lap[list.pilot]; }},
                {VAL_PAGE_DOWN_VKEY, [&list](const State &a, const State &b) { return list.pilot < 0 || b.lap[list.pilot] < a.lap[list.pilot]; }},
                {VAL_F1_VKEY, [](const State &a, const State &b) { return b.urls == a.urls + 1; }},
            };
            for (const Key &k : keys) {
                const State before = now();
                ASSERT_EQ(SimulateKey(panel, ctrl, k.code), 0);
                ProcessSystemEvents();
                EXPECT_TRUE(k.acted(before, now())) << "key " << std::hex << k.code;
                int index = -1;
                GetCtrlIndex(list.panel, list.ctrl, &index);
                // On a lap ring, Page Up and Page Down are meant to step the ring, so its index is
                // not compared.
                const bool steps = lapRing && (k.code == VAL_PAGE_UP_VKEY || k.code == VAL_PAGE_DOWN_VKEY);
                if (!steps) {
                    EXPECT_EQ(index, chosen) << "the list took key " << std::hex << k.code;
                }
            }
            // Time/Distance stays on choice 0 through all the keys.
            EXPECT_EQ(page->tempsDistance, 0);
            // F1 showed the shortcuts panel; it is hidden so the next round starts without it.
            HidePanel(gKeycutsPanel);
        }
}

} // namespace
