/*
** The Lap menu's commands through their menus and popups: split at the
** popup's time, merge, the lap display's flags for both pilots, a refused
** write reported with the file left as it was.
*/
#include <sys/stat.h>

#include "editsfixture.h"
#include "platform/binfile.h"
#include "platform/ui/uitable.h"
#include "platform/text.h"
#include "session/error.h"
#include "session/settings.h"
#include "shell/lapcommands.h"
#include "shell/maininterface.h"
#include "views/pangraphes.h"
#include "uir/laptools.h"

namespace {

using LapMenuTest = EditsTest;

TEST_F(LapMenuTest, SplitPopupSplitsAtItsTime)
{
    Open(1);
    PilotSession &a = *gPilots[0];
    ASSERT_GE(a.currentLapIndex, 0);
    const int lap = a.currentLapIndex, laps = a.nbLaps;
    const int32_t start = a.laps[lap].start[7], count = a.laps[lap].count[7];

    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
    std::string total;
    GetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 1}, &total);
    FormatLapTime(5 * count);
    EXPECT_EQ(total, gTimeText);

    ASSERT_EQ(SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 12.345), 0);
    std::string first;
    GetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 2}, &first);
    EXPECT_EQ(first, "00'12''345");
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);

    EXPECT_EQ(a.nbLaps, laps + 1);
    EXPECT_EQ(a.laps[lap].start[7], start);
    EXPECT_EQ(a.laps[lap + 1].start[7], start + 2469);
    EXPECT_EQ(a.laps[lap].count[7], 2469);
    EXPECT_TRUE(CheckPilotSession(&a));
    EXPECT_EQ(File()[0x254], laps + 2);
}

/* The split point's distance is named in the units the distances are
** shown in: metres, or feet with imperial units. */
TEST_F(LapMenuTest, SplitPopupNamesItsDistanceInTheUnitsInUse)
{
    Open(1);
    for (int unit : {1, 0}) {
        gDataSettings.unit = unit;
        ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
        std::string label;
        ASSERT_EQ(GetCtrlAttribute(gSplitPanel, SPLIT_NUMERICDIST, ATTR_LABEL_TEXT, &label), 0);
        EXPECT_EQ(label, unit == 1 ? "Distance (ft)" : "Distance (m)");
        ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_CANCEL), 0);
    }
}

/* A point outside the lap is refused with the dialog kept open: the user
** corrects the point and applies again. */
TEST_F(LapMenuTest, RefusedSplitPointKeepsTheDialogOpen)
{
    Open(1);
    PilotSession &a = *gPilots[0];
    const int laps = a.nbLaps;
    const std::string before = File();
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
    for (double t : {0.0, a.laps[a.currentLapIndex].count[7] / 200.0 + 5.0}) {
        SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, t);
        SetCtrlVal(gSplitPanel, SPLIT_NUMERICTIME, t);   /* past the lap: as typed, not clamped */
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << t;
        EXPECT_EQ(ShownPopups().back().text, EditMessageText(EDIT_MSG_SPLIT_POINT)) << t;
        int visible = 0;
        GetPanelAttribute(gSplitPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 1) << "the dialog closed at " << t;
        EXPECT_EQ(File(), before);
    }
    SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
    EXPECT_EQ(a.nbLaps, laps + 1);
    int visible = 1;
    GetPanelAttribute(gSplitPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);
}

/* The preview says the point is outside the lap exactly when Apply would
** refuse it, whether the time or the distance was entered last. */
TEST_F(LapMenuTest, SplitPreviewSaysWhenThePointIsOutsideTheLap)
{
    Open(1);
    PilotSession &a = *gPilots[0];
    const LapRecord &lap = a.laps[a.currentLapIndex];
    const double seconds = lap.count[7] / 200.0, length = lap.distance[lap.count[7] - 1];
    struct Case {
        const char *what;
        int control;
        double value;
        bool outside;
    } const cases[] = {
        {"a time past the lap", SPLIT_NUMERICTIME, seconds + 27.0, true},
        {"the lap's start", SPLIT_NUMERICTIME, 0.0, true},
        {"a time in the lap", SPLIT_NUMERICTIME, 10.0, false},
        /* 200 samples a second: past 2^31 samples a whole number would wrap
        ** back into the lap */
        {"a time 2^32 samples past 10 s", SPLIT_NUMERICTIME, 21474846.48, true},
        {"a time half a sample off 2^32 + 2000 samples", SPLIT_NUMERICTIME, 21474836.485, true},
        {"a time 2^33 samples past 10 s", SPLIT_NUMERICTIME, 42949682.96, true},
        {"a distance past the lap", SPLIT_NUMERICDIST, length + 500.0, true},
        {"the start's distance", SPLIT_NUMERICDIST, 0.0, true},
        {"a distance in the lap", SPLIT_NUMERICDIST, length / 2, false},
    };
    const std::string before = File();
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        for (const Case &c : cases) {
            ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
            ASSERT_EQ(SimulateUserValue(gSplitPanel, c.control, c.value), 0) << c.what;
            std::string first, second;
            GetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 2}, &first);
            GetTableCellVal(gSplitPanel, SPLIT_TABLE, UiCell{1, 3}, &second);
            const std::string outside = language ? "Hors du tour" : "Outside the lap";
            EXPECT_EQ(first == outside && second == outside, c.outside) << c.what << ": " << first << " / " << second;
            // Apply agrees: a refusal with the dialog kept, or the split.
            if (c.outside)
                QueuePopupAnswer(POPUP_MESSAGE, 1);
            ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
            EXPECT_EQ(PendingPopupAnswers(), 0) << c.what;
            EXPECT_EQ(File() == before, c.outside) << c.what;
            RemovePopup(1);
            if (!c.outside) {   /* back to the laps as recorded */
                ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
                ASSERT_EQ(File(), before) << c.what;
            }
        }
    }
}

/* The texts the program sets follow the message table chosen at start-up,
** the one language of every text. */
TEST_F(LapMenuTest, SplitTextsFollowTheChosenLanguage)
{
    Open(1);
    gLanguage = 0;
    SelectMessageTable(1);
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0) << UiLastError();
    std::string row;
    GetTableRowAttribute(gSplitPanel, SPLIT_TABLE, 1, ATTR_LABEL_TEXT, &row);
    EXPECT_EQ(row, "Tour");
    SelectMessageTable(0);
    RemovePopup(0);
}

TEST_F(LapMenuTest, MergePopupJoinsTheShownLapWithTheNext)
{
    Open(1);
    PilotSession &a = *gPilots[0];
    const int lap = a.currentLapIndex, laps = a.nbLaps;
    ASSERT_LT(lap + 1, laps);
    const int32_t joined = a.laps[lap].count[7] + a.laps[lap + 1].count[7];
    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTA), 0) << UiLastError();
    std::string shown;
    GetTableCellVal(gMergePanel, MERGE_TABLE, UiCell{1, 3}, &shown);
    FormatLapTime(5 * joined);
    EXPECT_EQ(shown, gTimeText);
    ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
    EXPECT_EQ(a.nbLaps, laps - 1);
    EXPECT_EQ(a.laps[lap].count[7], joined);
}

/* Both pilots' toggles are written, also when both pilots are one file
** (writing pilot A must not read pilot B back before B's own toggles are
** written). */
TEST_F(LapMenuTest, LapDisplayWritesEveryPilotWhoseFlagsChanged)
{
    for (bool sameFile : {false, true}) {
        Open(2, sameFile);
        ASSERT_EQ(Menu(MENUBAR_LAP_DISPLAY), 0) << UiLastError();
        int x = 0, y = 0;
        /* Lap 2 of pilot A, then lap 3 of pilot B, then OK with B shown. */
        ASSERT_EQ(TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 3}, &x, &y), 0);
        LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
        int grey = 0;
        GetTableCellAttribute(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 3}, ATTR_TEXT_BGCOLOR, &grey);
        EXPECT_EQ(grey, 0xC0C0C0);
        ASSERT_EQ(SimulateUserValue(gLapDisplayPanel, LAPDISPLAY_PILOT_RING, 1.0), 0);
        EXPECT_EQ(gCurrentPilot, gPilots[1]);
        ASSERT_EQ(TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 4}, &x, &y), 0);
        LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
        ASSERT_EQ(SimulateClick(gLapDisplayPanel, LAPDISPLAY_OK_LAPDISPLAY), 0);

        EXPECT_EQ((uint8_t)File(0)[0x3320 + 32 * 2], 0xD0) << "same file " << sameFile;
        EXPECT_EQ((uint8_t)File(1)[0x3320 + 32 * 3], 0xD0) << "same file " << sameFile;
        if (sameFile) {
            EXPECT_NE((uint8_t)File(0)[0x3320 + 32 * 4], 0xD0);
        }
        for (int p = 0; p < 2; p++) {
            EXPECT_EQ(gPilots[p]->laps[2].enabled, sameFile || p == 0 ? 0 : 1) << "same file " << sameFile;
            EXPECT_EQ(gPilots[p]->laps[3].enabled, sameFile || p == 1 ? 0 : 1) << "same file " << sameFile;
        }
        EXPECT_NE(gPilots[0]->currentLapIndex, 2);
    }
}

/* The close box and Escape close the lap display without writing, and the
** toggles made in it are undone. */
TEST_F(LapMenuTest, LapDisplayClosedByItsBoxOrEscapeWritesNothing)
{
    Open(1);
    const std::string before = File();
    for (int way = 0; way < 2; way++) {
        ASSERT_EQ(Menu(MENUBAR_LAP_DISPLAY), 0);
        int x = 0, y = 0;
        ASSERT_EQ(TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 3}, &x, &y), 0);
        LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
        ASSERT_EQ(gPilots[0]->laps[2].enabled, 0);
        if (way == 0)
            ASSERT_EQ(SimulateClose(gLapDisplayPanel), 0);
        else
            ASSERT_EQ(SimulateKey(gLapDisplayPanel, LAPDISPLAY_TABLE, VAL_ESC_VKEY), 0);
        int visible = 1;
        GetPanelAttribute(gLapDisplayPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0) << (way == 0 ? "close box" : "Escape");
        EXPECT_EQ(File(), before);
        EXPECT_EQ(gPilots[0]->laps[2].enabled, 1);
    }
}

/* Restore with the laps already as recorded says so and writes nothing;
** after an edit it puts the recorded laps back without a word. */
TEST_F(LapMenuTest, RestoreSaysWhenThereIsNothingToRestore)
{
    Open(1);
    const std::string before = File();
    for (const char *const *table : {gMessageTableEn, gMessageTableFr}) {
        gMessages = table;
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0);
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text,
                  CFormat(table == gMessageTableEn
                              ? "The laps of the session file %s are already the laps as recorded: there is nothing to restore."
                              : "Les tours du fichier de session %s sont déjà ceux enregistrés : il n'y a rien à restaurer.",
                          hostPath[0].c_str()));
        EXPECT_EQ(File(), before);
    }
    gMessages = gMessageTableEn;
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0);
    SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
    ASSERT_NE(File(), before);
    const size_t shown = ShownPopups().size();
    ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
    EXPECT_EQ(ShownPopups().size(), shown);
    EXPECT_EQ(File().substr(0x3300, 0xC80), before.substr(0x3300, 0xC80));
}

/* With one session the lap tools and the export of pilot B are dimmed; with two they are not. */
TEST_F(LapMenuTest, PilotBLapToolsAreDimmedWithOneSession)
{
    const int items[] = {MENUBAR_FILE_EXPORT_PILOTB, MENUBAR_LAP_SPLIT_PILOTB, MENUBAR_LAP_MERGE_PILOTB, MENUBAR_LAP_SHIFT_PILOTB,
                         MENUBAR_LAP_RESTORE_PILOTB};
    for (int sessions : {1, 2}) {
        Open(sessions);
        for (int item : items) {
            int dimmed = -1;
            GetMenuBarAttribute(MenuBar(), item, ATTR_DIMMED, &dimmed);
            EXPECT_EQ(dimmed, sessions == 1 ? 1 : 0) << "item " << item << ", " << sessions << " session(s)";
        }
        int dimmed = -1;
        GetMenuBarAttribute(MenuBar(), MENUBAR_LAP_SPLIT_PILOTA, ATTR_DIMMED, &dimmed);
        EXPECT_EQ(dimmed, 0);
    }
}

TEST_F(LapMenuTest, RefusedWriteIsReportedAndTheFileKeptAsItWas)
{
    Open(1);
    PilotSession &a = *gPilots[0];
    const int laps = a.nbLaps;
    const std::string before = File();
    for (int attempt = 0; attempt < 2; attempt++) {
        if (attempt == 0)
            chmod(hostPath[0].c_str(), 0444);
        else
            gBinWriteFailAfter = 1;
        /* a read-only file is told before the dialog opens */
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0);
        int shown = 0;
        GetPanelAttribute(gSplitPanel, ATTR_VISIBLE, &shown);
        EXPECT_EQ(shown, attempt) << attempt;
        if (shown) {
            SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
            ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
        }
        chmod(hostPath[0].c_str(), 0644);
        gBinWriteFailAfter = -1;
        EXPECT_EQ(PendingPopupAnswers(), 0) << "no error shown, attempt " << attempt;
        EXPECT_EQ(File(), before) << attempt;
        EXPECT_EQ(a.nbLaps, laps) << "memory follows the file, attempt " << attempt;
    }
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_NE(ShownPopups().back().text.find("could not be written"), std::string::npos);
}

/* No menu shows the beacon popup; its buttons work once it is shown. */
TEST_F(LapMenuTest, BeaconPopupMovesTheLapsByThePageShiftAndItsArrowsDoNothing)
{
    Open(2);
    PilotSession &b = *gPilots[1];
    const int32_t first = b.laps[0].start[7];
    const std::string before = File(1);
    gCurrentPilot = &b;
    gCurrentPage->pan = 0.5f;
    ASSERT_EQ(InstallPopup(gBeaconPanel), 0);
    ASSERT_EQ(SimulateClick(gBeaconPanel, BEACON_MLEFT), 0);
    ASSERT_EQ(SimulateClick(gBeaconPanel, BEACON_MRIGHT), 0);
    EXPECT_EQ(File(1), before);
    ASSERT_EQ(SimulateClick(gBeaconPanel, BEACON_APPLY), 0);
    EXPECT_EQ(b.laps[0].start[7], first + 100);
    EXPECT_EQ(GetU24((const uint8_t *)File(1).data() + 0x3320 + 8 + 3 * 7), (uint32_t)(first + 100));
    EXPECT_TRUE(CheckPilotSession(&b));
    int visible = 1;
    GetPanelAttribute(gBeaconPanel, ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 0);

    /* In distance mode the shift is metres: nothing moves. */
    const std::string moved = File(1);
    gCurrentPage->tempsDistance = 1;
    gCurrentPage->pan = 0.5f;
    ASSERT_EQ(InstallPopup(gBeaconPanel), 0);
    ASSERT_EQ(SimulateClick(gBeaconPanel, BEACON_APPLY), 0);
    EXPECT_EQ(File(1), moved);
}

/* The Up and Down steps add up in float (-0.3 s arrives as -0.29999998 s):
** the laps move by the 60 samples the user sees, every rate group agreeing,
** and the traces lose the shift that the new lap starts now carry. */
TEST_F(LapMenuTest, ShiftOfPilotBMovesTheLapsOnceAndTakesTheShiftOff)
{
    Open(2);
    PilotSession &b = *gPilots[1];
    std::vector<int32_t> starts;
    for (int i = 0; i < b.nbLaps; i++)
        starts.push_back(b.laps[i].start[7]);
    for (int k = 0; k < 3; k++)
        PanCourbes(1);
    for (int k = 0; k < 6; k++)
        PanCourbes(-1);
    ASSERT_NEAR(gCurrentPage->pan, -0.3f, 1e-5f);
    ASSERT_EQ(Menu(MENUBAR_LAP_SHIFT_PILOTB), 0) << UiLastError();

    ASSERT_EQ(b.nbLaps, (int)starts.size());
    for (int i = 0; i < b.nbLaps; i++) {
        EXPECT_EQ(b.laps[i].start[7], starts[i] + 60) << "lap " << i;
        EXPECT_EQ(b.laps[i].start[3], b.laps[i].start[7] / 20) << "lap " << i;
    }
    EXPECT_EQ(gCurrentPage->pan, 0.0f);
    EXPECT_EQ(b.panOffset, 0.0f);
    int traces = 0;
    for (auto &tab : gInterface.onglets)
        for (const Graphe &g : tab->graphes)
            for (int k = 0; k < g.nbcourbes; k++)
                if (g.courbes[k]->canal->fileIndex == 1) {
                    EXPECT_EQ(g.courbes[k]->pan, 0.0f) << "a trace of pilot B still shifted";
                    traces++;
                }
    EXPECT_GT(traces, 0);
    /* Nothing is left to shift: a second Shift writes nothing and says so;
    ** so does a Shift while the graphs show distance. */
    const std::string once = File(1);
    for (int distance : {0, 1}) {
        gCurrentPage->tempsDistance = distance;
        gCurrentPage->pan = distance ? 0.5f : 0.0f;
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(Menu(MENUBAR_LAP_SHIFT_PILOTB), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << "nothing said, distance " << distance;
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text, EditMessageText(distance ? EDIT_MSG_SHIFT_TIME_ONLY : EDIT_MSG_NO_SHIFT));
        EXPECT_EQ(File(1), once);
    }
}

/* A file whose recorded table holds no lap (0 or 1 entry): Restore would
** leave the session without laps; it is refused with a message. */
TEST_F(LapMenuTest, RestoreWithoutRecordedLapsIsRefusedAndWritesNothing)
{
    for (uint8_t recorded : {0, 1}) {
        Open(1);
        std::string bytes = File();
        bytes[0x048] = (char)recorded;
        ASSERT_TRUE(WriteWholeFile(hostPath[0], bytes));
        ASSERT_EQ(LoadPilotsAndDisplay(), 0);
        const std::string before = File();
        const int laps = gPilots[0]->nbLaps;
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << "told, " << (int)recorded;
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text, "The session file " + hostPath[0] +
                                                 " holds no recorded laps: nothing was restored.");
        EXPECT_EQ(File(), before) << (int)recorded;
        EXPECT_EQ(gPilots[0]->nbLaps, laps) << (int)recorded;
    }
}

TEST_F(LapMenuTest, SameFileAsBothPilotsStaysInStep)
{
    Open(2, true);
    const int laps = gPilots[1]->nbLaps;
    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTA), 0);
    ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
    EXPECT_EQ(gPilots[0]->nbLaps, laps - 1);
    EXPECT_EQ(gPilots[1]->nbLaps, laps - 1);
    /* A later edit from pilot B does not bring the merged entry back. */
    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTB), 0);
    ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
    EXPECT_EQ(File()[0x254], laps - 1);
    EXPECT_EQ(gPilots[0]->nbLaps, laps - 2);
}

}  // namespace

namespace {

TEST_F(LapMenuTest, CancelLeavesTheLapsAsTheyAre)
{
    Open(1);
    const std::string before = File();
    const int laps = gPilots[0]->nbLaps;
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0);
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_CANCEL), 0);
    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTA), 0);
    ASSERT_EQ(SimulateClick(gMergePanel, MERGE_CANCEL), 0);
    EXPECT_EQ(gPilots[0]->nbLaps, laps);
    EXPECT_EQ(File(), before);
}

/* A shift of pilot B that its laps cannot take (the first lap already at
** the file's first sample) changes nothing and says why, in the program's
** language. */
TEST_F(LapMenuTest, ShiftOfPilotBThatCannotMoveSaysWhy)
{
    Open(2);
    PilotSession &b = *gPilots[1];
    b.laps[0].start[3] = 0;   /* the first lap from the file's first sample, as after an import */
    for (int k = 0; k < 7; k++)
        b.laps[0].start[k] = 0;
    const std::string before = File(1);
    PanCourbes(1);
    ASSERT_GT(gCurrentPage->pan, 0.0f);
    struct Case { int language; const char *start; } cases[] = {
        {0, "Pilot B's laps cannot be shifted: the first lap already starts"},
        {1, "Les tours du pilote B ne peuvent pas \xC3\xAAtre d\xC3\xA9" "cal\xC3\xA9s : le premier tour"},
    };
    for (const Case &c : cases) {
        SelectMessageTable(c.language);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(Menu(MENUBAR_LAP_SHIFT_PILOTB), 0);
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_EQ(ShownPopups().back().text.rfind(c.start, 0), 0u) << ShownPopups().back().text;
        EXPECT_EQ(File(1), before);
    }
}

}  // namespace

/* The split's preview puts the cursor at the split point; once the popup
** is gone, by Cancel or by Apply, the cursor is where the user left it,
** not held at the window's edge nearest the point. */
TEST_F(LapMenuTest, SplitLeavesACursorInsideTheWindowWhereItWas)
{
    Open(2);
    PageGraphes *page = gCurrentPage;
    ASSERT_NE(page, nullptr);
    ASSERT_GT(gPilots[1]->currentLap->count[7], 200 * 41);
    for (auto &p : gInterface.onglets) {
        p->niveauZoom = 1;
        p->zoomMin[1] = 0.0f;
        p->zoomMax[1] = 23.6f;
    }
    ApplyZoomWindow(page);
    DeplaceCurseurs(page, 14.165f, 5, 0.0f);
    for (int button : {SPLIT_CANCEL, SPLIT_APPLY}) {
        ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTB), 0) << UiLastError();
        ASSERT_EQ(SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 40.0), 0);
        ASSERT_EQ(SimulateClick(gSplitPanel, button), 0);
        EXPECT_NEAR(page->curseur, 14.165f, 0.003f) << (button == SPLIT_APPLY ? "Apply" : "Cancel");
    }
}
