// Opening sessions through the data manager, headless: the program is
// started as a user would start it, files are chosen in the real tree and
// opened by its menu, OK button and double clicks.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "platform/ui/uitoolbar.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/selectiondestests.h"
#include "tests/fixtures/importsession.h"
#include "tests/ui/open/openfixture.h"
#include "platform/xmldoc.h"
#include "shell/datamanager.h"
#include "shell/Initialisation.h"
#include "shell/ecranprincipal.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "views/gestiontours.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"
#include "uir/testmanager.h"

namespace {

int PanelVisible(int panel)
{
    int visible = -1;
    GetPanelAttribute(panel, ATTR_VISIBLE, &visible);
    return visible;
}

const int kTable = TEST_TREE_TABLE;

/* Rewrites the working lap table: one entry per 10 Hz start (the last one
** is the session's end), the duration stored at each entry, 0xD0 on the
** disabled ones. */
void WriteLapTable(const std::string &path, const std::vector<uint32_t> &starts,
                   const std::vector<uint32_t> &durations, const std::vector<int> &disabled)
{
    static const double rates[8] = {1, 2, 5, 10, 20, 50, 100, 200};
    BinFile f;
    ASSERT_TRUE(BinOpen(&f, HostPath(path), BIN_UPDATE));
    for (size_t i = 0; i < starts.size(); i++) {
        uint8_t e[32] = {};
        e[0] = std::find(disabled.begin(), disabled.end(), (int)i) != disabled.end() ? 0xD0 : 0;
        PutU24(e + 1, durations[i]);
        for (int k = 0; k < 8; k++)
            PutU24(e + 8 + 3 * k, (uint32_t)(starts[i] * rates[k] / 10));
        ASSERT_TRUE(BinWrite(&f, 0x3320 + 32 * (int64_t)i, e, 32));
    }
    uint8_t n = (uint8_t)starts.size();
    ASSERT_TRUE(BinWrite(&f, 0x254, &n, 1));
}

TEST_F(OpenTest, TreeListsOnlySessionFilesWithHeaderSummaries)
{
    std::string path = AddSession("Magny", "Race 1", Driver("driver1", 0, 700));
    Patch(path, 0x4310 + 5, {0});   // the in-lap made a sector-type lap
    ASSERT_TRUE(WriteWholeFile(HostPath("C:\\ZUV DATA\\TRACKS\\Magny\\Race 1\\notes.txt"), "x"));
    OpenDataManager();
    int session = Session("Magny", "Race 1");
    std::vector<int> files = Children(session);
    ASSERT_EQ(files.size(), 1u);
    int file = files[0];
    EXPECT_EQ(Label(file), "driver1");
    EXPECT_EQ(Cell(file, 4), "Synthetic session");
    std::vector<int> laps = Children(file);
    EXPECT_EQ(Cell(file, 2), CFormat("%02d", (int)laps.size()));
    // Kinds 2, 1, 1, 3, 1, 0: stored names, and the user-named laps advance
    // the sector and lap counts, so the laps after them keep their numbers.
    std::vector<std::string> labels;
    for (int lap : laps)
        labels.push_back(Label(lap));
    EXPECT_EQ(labels, (std::vector<std::string>{"Out lap", "L01", "L02", "Best lap", "L04", "S02"}));

    // The summary's lap times agree with the texts the open writes.
    ChooseByMenu(file, TREE_MENU_OPEN);
    ASSERT_EQ(gNbPilots, 1);
    ASSERT_EQ(gPilots[0]->nbLaps, (int)laps.size());
    for (int i = 0; i < gPilots[0]->nbLaps; i++) {
        std::string t = Cell(laps[i], 1);   // "mm:ss.mmm"
        ASSERT_EQ(t.size(), 9u) << t;
        EXPECT_EQ(std::string(gPilots[0]->laps[i].timeText), t.substr(0, 2) + "'" + t.substr(3, 2) + "''" + t.substr(6))
            << "lap " << i;
    }
}

TEST_F(OpenTest, SessionLengthAndLapCountFromTheHeader)
{
    struct Case { double seconds; uint32_t total; const char *length; };
    const Case cases[] = {{59.5, 595, "59s"}, {60, 600, "01min 00s"}, {3600, 36000, "01h 00min"},
                          {3723, 37230, "01h 02min"}};
    for (const Case &c : cases) {
        ZuvGenOptions o = Driver("driver1", 0, c.seconds);
        o.fullChannelSet = false;
        std::string path = AddSession("T", "S", o);
        ASSERT_EQ(GetU32((const uint8_t *)ReadWholeFile(HostPath(path)).data() + 0x240), c.total);
        Patch(path, 0x254, {12});
        OpenDataManager();
        int file = Children(Session("T", "S")).at(0);
        EXPECT_EQ(Cell(file, 1), c.length) << c.total;
        EXPECT_EQ(Cell(file, 2), "11");
        EXPECT_EQ(Children(file).size(), 11u);
        RemovePopup(0);
        ASSERT_TRUE(DeleteFile(path));
    }
}

TEST_F(OpenTest, TwoPilotsChosenInTheTableOpenWithBestLaps)
{
    std::string a = AddSession("Magny", "Race 1", Driver("alice", 0, 600));
    AddSession("Magny", "Race 1", Driver("bob", 1, 500));
    WriteLapTable(a, {0, 1000, 1150, 1330, 1510, 1670, 2000},
                  {0, 100000, 15000, 3723456, 18000, 16000, 433000}, {4});
    OpenDataManager();
    int session = Session("Magny", "Race 1");
    int alice = Child(session, "alice"), bob = Child(session, "bob");

    ChooseByMenu(bob, TREE_MENU_PILOT_B, true);   // no pilot A yet
    EXPECT_EQ(LastMessage(), "Error|Choose a 'Pilot A' first");

    ChooseByMenu(alice, TREE_MENU_PILOT_A);
    ChooseByMenu(bob, TREE_MENU_PILOT_B);
    int rows = 0, colour = 0;
    GetNumTableRows(gTestTreePanel, kTable, &rows);
    ASSERT_EQ(rows, 2);
    std::string name;
    GetTableCellVal(gTestTreePanel, kTable, UiCell{3, 2}, &name);
    EXPECT_EQ(name, "bob");
    GetTableCellAttribute(gTestTreePanel, kTable, UiCell{1, 1}, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0xFF0000);
    GetTableCellAttribute(gTestTreePanel, kTable, UiCell{1, 2}, ATTR_TEXT_COLOR, &colour);
    EXPECT_EQ(colour, 0x0000FF);
    EXPECT_EQ(MenuDimmed(7), 1);

    PressOk();
    ASSERT_EQ(gNbPilots, 2);
    EXPECT_EQ(gScreenState, 1);
    EXPECT_STREQ(gTrackName, "Magny");
    EXPECT_STREQ(gSessionName, "Race 1");
    // Alice's laps (10 Hz): 1000, 150 (too short), 180, 180, 160 disabled,
    // then the rest: of the two 180s the shorter time (18 s) is best; the
    // other's 1 h 2 min 3.456 s reads without the hours.
    ASSERT_EQ(gPilots[0]->nbLaps, 6);
    EXPECT_EQ(gPilots[0]->bestLap, &gPilots[0]->laps[3]);
    EXPECT_EQ(gPilots[0]->currentLapIndex, 3);
    EXPECT_STREQ(gPilots[0]->laps[2].timeText, "02'03''456");
    EXPECT_STREQ(gPilots[0]->laps[1].timeText, "00'15''000");
    EXPECT_EQ(gPilots[1]->currentLap, gPilots[1]->bestLap);
    EXPECT_EQ(gPilots[1]->currentLapIndex, (int)(gPilots[1]->bestLap - gPilots[1]->laps.data()));
    int columns = 0;
    GetNumTableColumns(gDataPanel, 2, &columns);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(TableRows(gDataPanel), gPilots[0]->nbAnalog);
    EXPECT_EQ(MenuDimmed(7), 0);
    int visible = 1;
    GetPanelAttribute(gTestTreePanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

// The demo race as a user opens it: each driver is shown on its fastest
// flying lap (never the out-lap, nor the in-lap with the parked car), pilot
// B's gap to pilot A is there at once, and a Data Window row made on these
// sessions takes the channel of the sessions opened next.
TEST_F(OpenTest, DemoRaceOpensOnFlyingLapsWithTheLapGap)
{
    std::string error;
    ASSERT_TRUE(ZuvGenDemoRoot(drive.path, &error)) << error;
    OpenDataManager();
    int session = Session("VAUCLAIR", "Race");
    ChooseByMenu(Child(session, "MARCEAU"), TREE_MENU_PILOT_A);
    ChooseByMenu(Child(session, "VIDAL"), TREE_MENU_PILOT_B);
    PressOk();
    ASSERT_EQ(gNbPilots, 2);
    for (int p = 0; p < 2; p++) {
        const PilotSession *pilot = gPilots[p];
        EXPECT_GT(pilot->currentLapIndex, 0) << p;
        EXPECT_LT(pilot->currentLapIndex, pilot->nbLaps - 1) << p;
        EXPECT_EQ(pilot->currentLap, pilot->bestLap) << p;
        // a flying lap by the logger's naming ("L.." or "Best lap"; with
        // equal 10 Hz counts the earlier lap is best)
        const std::string name = pilot->bestLap->name;
        EXPECT_TRUE(name == "Best lap" || (name.size() == 3 && name[0] == 'L')) << p << " " << name;
    }

    const LapRecord *lapB = gPilots[1]->currentLap;
    const ChannelRecord *perf = gPilots[1]->derivedList.at(0);
    ASSERT_EQ(perf->type, TYPE_PERF_ANA);
    const int n = lapB->count[BASE_RATE_INDEX];
    int nonZero = 0;
    for (int i = 0; i < n; i++)
        nonZero += perf->samples.at((size_t)(lapB->start[BASE_RATE_INDEX] + i)) != 0.0f;
    EXPECT_GT(nonZero, n / 2);   // two drivers on their own lines differ almost everywhere

    gClickedTableKind = TABLE_KIND_DATA;
    gClickedChannelIndex = 0;
    ASSERT_EQ(AjouteLigneDataWindow(), 0);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    ASSERT_EQ(ListeDataWindow.nbRows, 1) << "the row follows its channel";
    for (int k = 0; k < 2; k++)
        EXPECT_EQ(ListeDataWindow.channels.at((size_t)k), gPilots[k]->analogList[0]) << "the new session's record";
}

TEST_F(OpenTest, EachLoadErrorIsReportedAndTheSessionsShownStay)
{
    std::string good = AddSession("T", "S", Driver("good", 0, 300));
    /* An imported session: channels of its own, none in common with a logger's. */
    std::string text = "X1;X2;\nu;u;\n";
    for (int i = 0; i < 200; i++)
        text += CFormat("%d;%d;\n", i, 2 * i);
    const std::string importedPath = ImportSession(drive, "T", "S", "imported", text);
    ASSERT_FALSE(importedPath.empty());

    struct Case { const char *driver; int64_t offset; std::vector<uint8_t> bytes; const char *text; };
    const Case cases[] = {
        {"counters", 0x240, {0xFF, 0xFF, 0xFF, 0x0F}, "Error in file parsing : Incoherent counters"},
        {"table", 0x300 + 0x11, {3}, "Error in file parsing : Incoherent data table"},
        {"nochan", 0x300 + 1, {0}, "Error in file parsing : No Channel found"},
        {"gone", -1, {}, "Error in file parsing : Unable to open the file"},
        {"imported", -2, {}, "The two sessions have no channel in common: they cannot be compared."},
    };
    for (const Case &c : cases) {
        std::string bad = c.offset == -2 ? importedPath : AddSession("T", "S", Driver(c.driver, 0, 300));
        if (c.offset >= 0)
            Patch(bad, c.offset, c.bytes);
        OpenDataManager();
        int session = Session("T", "S");
        ChooseByMenu(Child(session, "good"), TREE_MENU_OPEN);
        ASSERT_EQ(gScreenState, 1) << c.driver;
        ASSERT_TRUE(gUtcChannels.present);
        const int rowsBefore = TableRows(gDataPanel);
        const LapRecord *lapBefore = gPilots[0]->currentLap;
        const int savesBefore = gAutoSaves;

        OpenDataManager();
        session = Session("T", "S");
        if (c.offset == -1) {
            ASSERT_TRUE(DeleteFile(bad));
        }
        gForcedLapIndex = 2;   // as after a double click on a lap of the bad file
        if (c.offset == -2) {   // the pair: the good session as pilot A, the imported one as B
            ChooseByMenu(Child(session, "good"), TREE_MENU_PILOT_A);
            ChooseByMenu(Child(session, c.driver), TREE_MENU_PILOT_B);
            QueuePopupAnswer(POPUP_MESSAGE, 1);
            PressOk();
        } else {
            ChooseByMenu(Child(session, c.driver), TREE_MENU_OPEN, true);
        }
        // The message names the file that failed, both of a pair with no channel in common.
        const std::string named = c.offset == -2 ? "\n\nFiles: " + HostPath(good) + "\n" + HostPath(bad)
                                                 : "\n\nFile: " + HostPath(bad);
        EXPECT_EQ(LastMessage(), std::string("Error|") + c.text + named);
        EXPECT_EQ(gForcedLapIndex, -1) << c.driver;   // never carried to the next open
        // The session shown before is still shown, and still the one named.
        EXPECT_EQ(gScreenState, 1) << c.driver;
        EXPECT_EQ(gNbPilots, 1) << c.driver;
        EXPECT_EQ(std::string(gPilotFilePath[0]), good) << c.driver;
        EXPECT_EQ(gPilots[0]->currentLap, lapBefore) << c.driver;
        EXPECT_EQ(TableRows(gDataPanel), rowsBefore) << c.driver;
        EXPECT_EQ(MenuDimmed(7), 0) << c.driver;
        EXPECT_EQ(PanelVisible(gTimeWPanel), 1) << c.driver;
        EXPECT_FALSE(gInterface.onglets[0]->xBase[0].empty()) << c.driver;
        EXPECT_EQ(gAutoSaves, savesBefore) << c.driver;   // nothing replaced, nothing saved
        XmlDocument options;
        ASSERT_TRUE(XmlLoadFile(&options, HostPath("C:\\ZUV DATA\\INIFILES\\LUNVO.XML")));
        EXPECT_NE(XmlSaveString(options).find(SplitPath(good).file), std::string::npos) << "the last files";

        // With nothing on screen a failure leaves nothing displayed.
        if (c.offset >= 0) {
            ShowNothingDisplayed();
            ClosePilotFiles();
            OpenDataManager();
            ChooseByMenu(Child(Session("T", "S"), c.driver), TREE_MENU_OPEN, true);
            EXPECT_EQ(LastMessage(), std::string("Error|") + c.text + "\n\nFile: " + HostPath(bad));
            EXPECT_EQ(gScreenState, 0);
            EXPECT_EQ(gNbPilots, -1);
            EXPECT_EQ(MenuDimmed(7), 1);
            EXPECT_EQ(TableRows(gDataPanel), 0);
            EXPECT_EQ(ToolbarNumItems(gLapToolbar), 4);
            EXPECT_EQ(gPilots[0]->currentLap, nullptr);
            EXPECT_EQ(PanelVisible(gTimeWPanel), 0);
            ASSERT_TRUE(DeleteFile(bad));
        }
    }
    SelectMessageTable(1);
    EXPECT_STREQ(LoadErrorText(LOAD_ERR_NO_COMMON),
                 "Les deux sessions n'ont aucun canal en commun : elles ne peuvent pas être comparées.");
    EXPECT_EQ(LoadErrorMessage(LOAD_ERR_COUNTERS, {"/d/b.ZUV"}),
              std::string(gMessageTableFr[4]) + "\n\nFichier : /d/b.ZUV");
    EXPECT_EQ(LoadErrorMessage(LOAD_ERR_NO_COMMON, {"/d/a.ZUV", "/d/b.ZUV"}),
              "Les deux sessions n'ont aucun canal en commun : elles ne peuvent pas être comparées."
              "\n\nFichiers : /d/a.ZUV\n/d/b.ZUV");
    SelectMessageTable(0);

    // A pair whose pilot B cannot be read: the message names B's file, not A's.
    const std::string badB = AddSession("T", "S", Driver("badb", 1, 300));
    Patch(badB, 0x240, {0xFF, 0xFF, 0xFF, 0x0F});
    OpenDataManager();
    const int session = Session("T", "S");
    ChooseByMenu(Child(session, "good"), TREE_MENU_PILOT_A);
    ChooseByMenu(Child(session, "badb"), TREE_MENU_PILOT_B);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    PressOk();
    EXPECT_EQ(LastMessage(), "Error|Error in file parsing : Incoherent counters\n\nFile: " + HostPath(badB));
}

TEST_F(OpenTest, DoubleClickedLapIsTheLoadedLapAndIsUsedOnce)
{
    std::string path = AddSession("T", "S", Driver("driver1", 0, 600));
    // Entry 2 gets the start of entry 3: an empty lap the load drops.
    std::vector<uint8_t> head;
    {
        BinFile f;
        ASSERT_TRUE(BinOpen(&f, HostPath(path), BIN_READ));
        BinReadVec(&f, 0x3320, 32 * 6, &head);
    }
    Patch(path, 0x3320 + 32 * 2 + 8, std::vector<uint8_t>(head.begin() + 32 * 3 + 8, head.begin() + 32 * 4));
    gOptions.openFileMode = 0;
    OpenDataManager();
    int file = Children(Session("T", "S")).at(0);
    std::vector<int> laps = Children(file);
    ASSERT_GE(laps.size(), 5u);
    std::string wanted = Cell(laps[3], 1);   // the lap after the empty one
    ASSERT_EQ(SimulateTreeClick(gTestTreePanel, kTree, laps[3], UI_LEFT, true), 0);
    ASSERT_EQ(gNbPilots, 1);
    EXPECT_EQ(gPilots[0]->nbLaps, (int)laps.size() - 1);
    EXPECT_EQ(gPilots[0]->currentLapIndex, 2);
    std::string shown = gPilots[0]->currentLap->timeText;
    EXPECT_EQ(shown, wanted.substr(0, 2) + "'" + wanted.substr(3, 2) + "''" + wanted.substr(6));
    EXPECT_EQ(gForcedLapIndex, -1);
    // A later refresh chooses the best lap again.
    SelectBestLaps();
    EXPECT_EQ(gPilots[0]->currentLap, gPilots[0]->bestLap);
}

TEST_F(OpenTest, BestLapHasFewestSamplesThenTheShorterTime)
{
    AddSession("T", "S", Driver("driver1", 0, 600));
    OpenDataManager();
    ASSERT_EQ(SimulateTreeClick(gTestTreePanel, kTree, Children(Session("T", "S")).at(0), UI_LEFT, true), 0);
    ASSERT_EQ(gNbPilots, 1);
    PilotSession *pilot = gPilots[0];
    ASSERT_GE(pilot->nbLaps, 4);
    struct Case {
        int count[4];
        int timeMs[4];
        int best;
    } const cases[] = {
        {{930, 920, 925, 940}, {93000, 92000, 92500, 94000}, 1},   // fewest samples
        {{930, 930, 935, 940}, {92985, 92965, 93500, 94000}, 1},   // same count: the faster one
        {{930, 930, 935, 940}, {92965, 92985, 93500, 94000}, 0},   // ... whichever comes first
        {{930, 929, 935, 940}, {92900, 92990, 93500, 94000}, 1},   // the count rule holds
    };
    for (const Case &c : cases) {
        for (int i = 0; i < pilot->nbLaps; i++) {
            LapRecord &lap = pilot->laps[(size_t)i];
            lap.count[REF_RATE_INDEX] = i < 4 ? c.count[i] : 5000;
            lap.timeMs = i < 4 ? c.timeMs[i] : 500000;
            lap.enabled = 1;
        }
        SelectBestLaps();
        EXPECT_EQ(pilot->bestLap, &pilot->laps[(size_t)c.best]) << c.timeMs[0] << " " << c.timeMs[1];
    }
}

TEST_F(OpenTest, ForcedLapAppliesOnlyToPilotsThatHaveIt)
{
    AddSession("T", "S", Driver("long", 0, 900));
    AddSession("T", "S", Driver("short", 1, 200));
    OpenDataManager();
    int session = Session("T", "S");
    ChooseByMenu(Child(session, "long"), TREE_MENU_PILOT_A);
    ChooseByMenu(Child(session, "short"), TREE_MENU_PILOT_B);
    gForcedLapIndex = 5;
    PressOk();
    ASSERT_EQ(gNbPilots, 2);
    ASSERT_GT(gPilots[0]->nbLaps, 5);
    ASSERT_LE(gPilots[1]->nbLaps, 5);
    EXPECT_EQ(gPilots[0]->currentLapIndex, 5);
    EXPECT_NE(gPilots[1]->currentLap, nullptr);
    EXPECT_NE(gPilots[1]->currentLapIndex, 5);
}

TEST_F(OpenTest, StaleOrNonFileItemsNeverOpen)
{
    AddSession("T", "S", Driver("driver1", 0, 300));
    OpenDataManager();
    int session = Session("T", "S");
    ChooseByMenu(Child(session, "driver1"), TREE_MENU_PILOT_A);
    OpenDataManager();   // the tree is listed again: the chosen item is gone
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    PressOk();
    EXPECT_EQ(LastMessage(), "Error|No file selected");
    EXPECT_EQ(gNbPilots, -1);

    // A click on a folder, then "Open file" or a choice: nothing is chosen,
    // and the user is told that only a session file can be.
    session = Session("T", "S");
    ChooseByMenu(Child(session, "driver1"), TREE_MENU_PILOT_A);
    for (int item : {TREE_MENU_OPEN, TREE_MENU_COMPARE, TREE_MENU_PILOT_A}) {
        for (int folder : {Children(0).at(0), session}) {
            ChooseByMenu(folder, item, true);
            EXPECT_EQ(PendingPopupAnswers(), 0) << item;
            EXPECT_EQ(LastMessage(), "Data Manager|Please choose a session file: only a session file can be opened or selected.");
        }
    }
    EXPECT_EQ(gNbPilots, -1);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    PressOk();
    EXPECT_EQ(LastMessage(), "Error|No file selected");
    EXPECT_EQ(gNbPilots, -1);
}

TEST_F(OpenTest, DownloadIniListsItsSessionAndTheOpenSessionKeepsItsNames)
{
    AddSession("Magny", "Race 1", Driver("driver1", 0, 300));
    AddSession("Magny", "Race 2", Driver("driver1", 0, 300));
    AddSession("Spa", "Practice", Driver("driver2", 0, 300));
    OpenDataManager();
    ChooseByMenu(Children(Session("Spa", "Practice")).at(0), TREE_MENU_OPEN);
    ASSERT_EQ(gNbPilots, 1);
    ASSERT_STREQ(gTrackName, "Spa");

    // Spelled as the logger's download tool may spell them: folder names
    // are matched without regard to case.
    ASSERT_TRUE(WriteWholeFile(HostPath("C:\\ZUV DATA\\INIFILES\\dl.ini"), "[PATH]\nTRACK=MAGNY\nSESSION=race 2\n"));
    OpenDataManager();
    int root = Children(0).at(0);
    int track = Child(root, "Magny");
    EXPECT_EQ(Label(Children(Child(track, "Race 2")).at(0)), "driver1");
    EXPECT_EQ(Label(Children(Child(track, "Race 1")).at(0)), "test");   // still the placeholder
    // Shown only: the open session's track and session stay until OK.
    EXPECT_STREQ(gTrackName, "Spa");
    EXPECT_STREQ(gSessionName, "Practice");
    ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION), 0);
    EXPECT_STREQ(gTrackName, "Spa");

    OpenDataManager();
    ChooseByMenu(Children(Child(Child(Children(0).at(0), "Magny"), "Race 2")).at(0), TREE_MENU_PILOT_A);
    PressOk();
    ASSERT_EQ(gNbPilots, 1);
    EXPECT_STREQ(gTrackName, "Magny");
    EXPECT_STREQ(gSessionName, "Race 2");
}

// A restart forgets how the tree was left: its first listing opens on the
// file last chosen (kept in the options file), expanded down to it, with the
// file active; a file gone since lists the tracks only.
TEST_F(OpenTest, AfterARestartTheDataManagerOpensOnTheLastChosenFile)
{
    AddSession("Magny", "Race 1", Driver("driver1", 0, 300));
    AddSession("Spa", "Practice", Driver("driver1", 0, 300));
    const std::string chosen = AddSession("Spa", "Practice", Driver("driver2", 0, 300));
    const std::string options = HostPath("C:\\ZUV DATA\\INIFILES\\LUNVO.XML");
    std::string text = ReadWholeFile(options);
    const size_t at = text.find("pathA=\"\"");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 8, "pathA=\"" + chosen + "\"");
    ASSERT_TRUE(WriteWholeFile(options, text));

    OpenDataManager();
    const int root = Children(0).at(0);
    const int track = Child(root, "Spa"), session = Child(track, "Practice");
    for (int item : {root, track, session}) {
        int expanded = 0;
        GetTreeItemAttribute(gTestTreePanel, kTree, item, ATTR_TREE_EXPANDED, &expanded);
        EXPECT_EQ(expanded, 1) << Label(item);
    }
    int expanded = 1;
    GetTreeItemAttribute(gTestTreePanel, kTree, Child(root, "Magny"), ATTR_TREE_EXPANDED, &expanded);
    EXPECT_EQ(expanded, 0);
    int active = 0;
    GetActiveTreeItem(gTestTreePanel, kTree, &active);
    EXPECT_EQ(Label(active), "driver2");
    int parent = 0;
    GetTreeItemParent(gTestTreePanel, kTree, active, &parent);
    EXPECT_EQ(parent, session);
}

TEST_F(OpenTest, TracksShowAtOnceAndOnlyLapLabelsCanBeEdited)
{
    AddSession("Magny", "Race 1", Driver("driver1", 0, 300));
    OpenDataManager();
    int root = Children(0).at(0);
    int expanded = -1;
    GetTreeItemAttribute(gTestTreePanel, kTree, root, ATTR_TREE_EXPANDED, &expanded);
    EXPECT_EQ(expanded, 1);
    int track = Child(root, "Magny");
    GetTreeItemAttribute(gTestTreePanel, kTree, track, ATTR_TREE_EXPANDED, &expanded);
    EXPECT_EQ(expanded, 0);
    int session = Session("Magny", "Race 1");
    int file = Children(session).at(0);
    for (int item : {root, track, session, file}) {
        const std::string label = Label(item);
        EXPECT_LT(SimulateTreeLabelEdit(gTestTreePanel, kTree, item, "Renamed"), 0) << label;
        EXPECT_EQ(Label(item), label);
    }
    int lap = Children(file).at(1);
    EXPECT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, lap, "Quali"), 0);
    EXPECT_EQ(Label(lap), "Quali");
}

/* Truncated, random and empty-table files: the summary applies the load's
** header checks; a file that fails them lists no length and no lap, says
** why, and opening it gives the same message. */
TEST_F(OpenTest, UnreadableFilesAreListedAsSuchAndLapCountsFollowTheTable)
{
    std::string good = AddSession("T", "S", Driver("good", 0, 300));
    const std::string bytes = ReadWholeFile(HostPath(good));
    const std::string dir = "C:\\ZUV DATA\\TRACKS\\T\\S\\";
    std::string random(40000, '\0');
    uint32_t x = 12345;
    for (char &c : random) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 16);
    }
    ASSERT_TRUE(WriteWholeFile(HostPath(dir + "cut_2020-01-01_10-00.ZUV"), bytes.substr(0, bytes.size() / 2)));
    ASSERT_TRUE(WriteWholeFile(HostPath(dir + "noise_2020-01-01_10-00.ZUV"), random));
    std::string none = bytes, one = bytes;
    none[0x254] = 0;
    one[0x254] = 1;
    ASSERT_TRUE(WriteWholeFile(HostPath(dir + "none_2020-01-01_10-00.ZUV"), none));
    ASSERT_TRUE(WriteWholeFile(HostPath(dir + "one_2020-01-01_10-00.ZUV"), one));

    OpenDataManager();
    int session = Session("T", "S");
    struct Case { const char *label; const char *length; const char *laps; size_t lapItems; const char *comment; };
    const Case cases[] = {
        {"cut", "", "", 0, "Error in file parsing : Incoherent counters"},
        {"noise", "", "", 0, nullptr},
        {"none", "05min 00s", "0", 0, "Synthetic session"},
        {"one", "05min 00s", "00", 0, "Synthetic session"},
        {"good", "05min 00s", nullptr, 2, "Synthetic session"},
    };
    for (const Case &c : cases) {
        int file = Child(session, c.label);
        EXPECT_EQ(Cell(file, 1), c.length) << c.label;
        if (c.laps) {
            EXPECT_EQ(Cell(file, 2), c.laps) << c.label;
        }
        EXPECT_GE(Children(file).size(), c.lapItems) << c.label;
        if (c.lapItems == 0) {
            EXPECT_TRUE(Children(file).empty()) << c.label;
        }
        if (c.comment) {
            EXPECT_EQ(Cell(file, 4), c.comment) << c.label;
        } else {
            EXPECT_EQ(Cell(file, 4).rfind("Error in file parsing : ", 0), 0u) << c.label << ": " << Cell(file, 4);
        }
    }

    // Opening the cut file reports what its listing said.
    int cut = Child(session, "cut");
    const std::string said = Cell(cut, 4);
    ChooseByMenu(cut, TREE_MENU_OPEN, true);
    EXPECT_EQ(gNbPilots, -1);
    EXPECT_EQ(LastMessage(), "Error|" + said + "\n\nFile: " + HostPath(dir + "cut_2020-01-01_10-00.ZUV"));
}

/* The data manager opens again as it was left: the folders that were open
** are open, the item that was active is active; the Track and Session
** fields of pilots A and B name the chosen files' folders. */
TEST_F(OpenTest, DataManagerKeepsItsTreeAndFillsThePilotFields)
{
    AddSession("Magny", "Race 1", Driver("alice", 0, 300));
    AddSession("Spa", "Practice", Driver("bob", 1, 300));
    OpenDataManager();
    int alice = Child(Session("Magny", "Race 1"), "alice");
    int bob = Child(Session("Spa", "Practice"), "bob");
    ChooseByMenu(alice, TREE_MENU_PILOT_A);
    ChooseByMenu(bob, TREE_MENU_PILOT_B);
    auto field = [](int ctrl) {
        std::string s;
        GetCtrlVal(gTestTreePanel, ctrl, &s);
        return s;
    };
    EXPECT_EQ(field(TEST_TREE_TRACK_PILOT_A), "Magny");
    EXPECT_EQ(field(TEST_TREE_SESSION_PILOT_A), "Race 1");
    EXPECT_EQ(field(TEST_TREE_TRACK_PILOT_B), "Spa");
    EXPECT_EQ(field(TEST_TREE_SESSION_PILOT_B), "Practice");
    ASSERT_EQ(SimulateTreeClick(gTestTreePanel, kTree, bob, UI_LEFT), 0);
    ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION), 0);

    OpenDataManager();
    int root = Children(0).at(0);
    auto expanded = [](int item) {
        int e = -1;
        GetTreeItemAttribute(gTestTreePanel, kTree, item, ATTR_TREE_EXPANDED, &e);
        return e;
    };
    for (const char *track : {"Magny", "Spa"})
        EXPECT_EQ(expanded(Child(root, track)), 1) << track;
    int race = Child(Child(root, "Magny"), "Race 1"), practice = Child(Child(root, "Spa"), "Practice");
    EXPECT_EQ(expanded(race), 1);
    EXPECT_EQ(expanded(practice), 1);
    ASSERT_EQ(Children(practice).size(), 1u);
    EXPECT_EQ(Label(Children(practice)[0]), "bob") << "the session's files listed again";
    int active = 0;
    GetActiveTreeItem(gTestTreePanel, kTree, &active);
    EXPECT_EQ(active, Children(practice)[0]);
    /* A new listing starts a new choice: the fields say so. */
    EXPECT_EQ(field(TEST_TREE_TRACK_PILOT_A), "");
    EXPECT_EQ(field(TEST_TREE_SESSION_PILOT_B), "");
    /* Collapsed folders stay collapsed. */
    ASSERT_EQ(SimulateTreeExpand(gTestTreePanel, kTree, Child(root, "Spa"), false), 0);
    ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION), 0);
    OpenDataManager();
    root = Children(0).at(0);
    EXPECT_EQ(expanded(Child(root, "Spa")), 0);
    EXPECT_EQ(expanded(Child(root, "Magny")), 1);
}

}  // namespace
