/*
** The session file under the edits: a file replaced since the open is
** never patched, a read-only file is opened for viewing and every edit
** refuses it, and Restore gives the recorded laps back their names.
*/
#include <sys/stat.h>

#include <functional>

#include "editsfixture.h"
#include "platform/binfile.h"
#include "session/laptools.h"
#include "shell/sessioninfo.h"
#include "uir/laptools.h"
#include "uir/options.h"
#include "views/pangraphes.h"

namespace {

using SessionFileTest = EditsTest;

/* The edits that write into pilot p's session file, each as a user makes it. */
struct Edit {
    const char *name;
    std::function<void(EditsTest &)> run;
};

const Edit kEdits[] = {
    {"merge", [](EditsTest &t) { t.Menu(MENUBAR_LAP_MERGE_PILOTA); SimulateClick(gMergePanel, MERGE_APPLY); }},
    {"restore", [](EditsTest &t) { t.Menu(MENUBAR_LAP_RESTORE_PILOTA); }},
    {"session information",
     [](EditsTest &t) {
         t.Menu(MENUBAR_SESSION_SESSION_PILOTA);
         SetCtrlVal(gInfoPanel, INFO_NAME, std::string("Somebody"));
         SimulateClick(gInfoPanel, INFO_OK);
         RemovePopup(0);
     }},
};

TEST_F(SessionFileTest, FileReplacedSinceTheOpenIsNeverPatched)
{
    for (const Edit &edit : kEdits) {
        Open(1);
        /* Another session copied over the file after the open. */
        ZuvGenOptions other;
        other.driver = "SOMEONE ELSE";
        other.durationSec = 420.0;
        other.seed = 99;
        std::string error;
        ASSERT_TRUE(ZuvGenWrite(other, hostPath[0], &error)) << error;
        const std::string replaced = File();
        QueuePopupAnswer(POPUP_CONFIRM, 0);   /* do not reopen */
        edit.run(*this);
        EXPECT_EQ(PendingPopupAnswers(), 0) << edit.name << ": nothing asked";
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_NE(ShownPopups().back().text.find("replaced or changed since it was opened"), std::string::npos)
            << edit.name;
        EXPECT_EQ(File(), replaced) << edit.name;
        EXPECT_STRNE(gPilots[0]->name, "SOMEONE ELSE") << edit.name;
    }
    /* Yes opens the sessions again: the new file is shown and then edited. */
    QueuePopupAnswer(POPUP_CONFIRM, 1);
    kEdits[0].run(*this);
    EXPECT_STREQ(gPilots[0]->name, "SOMEONE ELSE");
    const int laps = gPilots[0]->nbLaps;
    kEdits[0].run(*this);
    EXPECT_EQ(gPilots[0]->nbLaps, laps - 1);
    EXPECT_EQ(File()[0x254], laps);
}

TEST_F(SessionFileTest, ReadOnlyFileOpensForViewingAndEveryEditRefusesIt)
{
    Open(1);
    ASSERT_EQ(chmod(hostPath[0].c_str(), 0444), 0);
    ASSERT_EQ(LoadPilotsAndDisplay(), 0) << "a read-only file opens";
    EXPECT_GT(gPilots[0]->nbLaps, 1);
    const std::string before = File();
    const int laps = gPilots[0]->nbLaps;
    for (const Edit &edit : kEdits) {
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        edit.run(*this);
        EXPECT_EQ(PendingPopupAnswers(), 0) << edit.name << ": nothing said";
        ASSERT_FALSE(ShownPopups().empty());
        EXPECT_NE(ShownPopups().back().text.find("is read-only"), std::string::npos) << edit.name;
        EXPECT_EQ(gPilots[0]->nbLaps, laps) << edit.name;
    }
    EXPECT_STRNE(gPilots[0]->name, "Somebody");
    chmod(hostPath[0].c_str(), 0644);
    EXPECT_EQ(File(), before);
}

/* Kinds and names of the working entries as the file holds them. */
std::vector<std::string> StoredNames(const std::string &file, int entries)
{
    std::vector<std::string> out;
    for (int e = 0; e < entries; e++) {
        const char *name = file.data() + 0x4400 + 64 * e;
        out.push_back(std::to_string((uint8_t)file[0x4310 + e]) + ":" + std::string(name, strnlen(name, 64)));
    }
    return out;
}

TEST_F(SessionFileTest, RestorePutsBackTheNamesOfTheRecordedLaps)
{
    Open(1);
    /* Every entry named: kind 3 (a named lap) and "Lap <e>". */
    std::string bytes = File();
    const int entries = (uint8_t)bytes[0x254];
    ASSERT_GE(entries, 5);
    for (int e = 0; e < entries; e++) {
        bytes[0x4310 + e] = 3;
        snprintf(&bytes[0x4400 + 64 * e], 64, "Lap %d", e);
    }
    ASSERT_TRUE(WriteWholeFile(hostPath[0], bytes));
    ASSERT_EQ(LoadPilotsAndDisplay(), 0);
    const std::vector<std::string> recorded = StoredNames(File(), entries);
    const int lap = gPilots[0]->currentLapIndex;
    ASSERT_GE(lap, 0);

    /* Split, then Restore: every entry has its own name again. */
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0);
    SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
    SimulateClick(gSplitPanel, SPLIT_APPLY);
    ASSERT_EQ((uint8_t)File()[0x254], entries + 1);
    ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
    EXPECT_EQ(StoredNames(File(), entries), recorded);

    /* A shift of every lap, then Restore: the same. */
    const int shown = gPilots[0]->currentLapIndex;
    ASSERT_EQ(ShiftPilotLaps(gPilots[0], -0.5f), LAPEDIT_OK);
    ASSERT_EQ(WriteLapTable(gPilots[0]), 0);
    ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
    EXPECT_EQ(StoredNames(File(), entries), recorded);

    /* Merge, then Restore: the entry merged away comes back as an unnamed
    ** lap (the file no longer holds its name), the others keep theirs. */
    ASSERT_EQ(gPilots[0]->currentLapIndex, shown);
    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTA), 0);
    SimulateClick(gMergePanel, MERGE_APPLY);
    ASSERT_EQ(Menu(MENUBAR_LAP_RESTORE_PILOTA), 0);
    std::vector<std::string> expected = recorded;
    expected[(size_t)shown + 1] = "1:";
    EXPECT_EQ(StoredNames(File(), entries), expected);
}

}  // namespace
