/*
** The session file under the edits: a file replaced or changed since the
** open is never patched (whatever edit came first), a read-only file is
** opened for viewing and every edit refuses it, a write that fails at any
** point leaves the file as it was, and Restore gives the recorded laps
** back their names.
*/
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "editsfixture.h"
#include "platform/binfile.h"
#include "platform/ui/uitable.h"
#include "session/error.h"
#include "session/laptools.h"
#include "session/selectiondestests.h"
#include "shell/channelconfig.h"
#include "shell/lapcommands.h"
#include "shell/sessioninfo.h"
#include "uir/contextmenus.h"
#include "uir/laptools.h"
#include "uir/options.h"
#include "uir/testmanager.h"
#include "uir/xy1024.h"
#include "views/pangraphes.h"

namespace {

using SessionFileTest = EditsTest;

/* The edits that write into pilot p's session file, each as a user makes it. */
struct Edit {
    const char *name;
    std::function<void(EditsTest &)> run;
};

const Edit kEdits[] = {
    /* its dialog only where the file can take the merge */
    {"merge",
     [](EditsTest &t) {
         t.Menu(MENUBAR_LAP_MERGE_PILOTA);
         int shown = 0;
         GetPanelAttribute(gMergePanel, ATTR_VISIBLE, &shown);
         if (shown)
             SimulateClick(gMergePanel, MERGE_APPLY);
     }},
    {"restore", [](EditsTest &t) { t.Menu(MENUBAR_LAP_RESTORE_PILOTA); }},
    {"session information",
     [](EditsTest &t) {
         t.Menu(MENUBAR_SESSION_SESSION_PILOTA);
         SetCtrlVal(gInfoPanel, INFO_NAME, std::string("Somebody"));
         SimulateClick(gInfoPanel, INFO_OK);
         RemovePopup(0);
     }},
    /* told before any question: a Yes would be followed by a refusal */
    {"zero to cursor",
     [](EditsTest &) {
         gCurrentPilot = gPilots[0];
         gCurrentChannel = FindChannelByName(gPilots[0], "FUEL");
         ZeroChannelAtCursor();
     }},
};

/* Lap `lap` of pilot p's file in the data manager's tree (the data manager
** is left open). */
int DataManagerLapItem(const EditsTest &t, int p, int lap)
{
    EXPECT_EQ(t.Menu(MENUBAR_FILE_DATAMANAGER), 0);
    auto child = [](int parent, const std::string &label) {
        std::vector<int> items;
        GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, parent, &items);
        for (int item : items) {
            std::string text;
            GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, item, ATTR_LABEL_TEXT, &text);
            if (text == label || label.empty())
                return item;
        }
        return 0;
    };
    const int session = child(child(child(0, ""), "TEST"), "S1");
    EXPECT_EQ(SimulateTreeExpand(gTestTreePanel, TEST_TREE_TREE, session, true), 0);
    const std::string &host = t.hostPath[p];
    const int file = child(session, DataFileLabel(host.substr(host.rfind('/') + 1)));
    std::vector<int> laps;
    GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, file, &laps);
    return lap < (int)laps.size() ? laps[(size_t)lap] : 0;
}

void ReplaceWithAnotherSession(const std::string &host)
{
    ZuvGenOptions other;
    other.driver = "SOMEONE ELSE";
    other.durationSec = 420.0;
    other.seed = 99;
    std::string error;
    ASSERT_TRUE(ZuvGenWrite(other, host, &error)) << error;
}

/* Whatever changed the file from outside, and whichever edit comes first
** (a lap renamed in the data manager included), no later edit patches it:
** a rename must not make the changed file the one the edits trust. */
TEST_F(SessionFileTest, FileChangedFromOutsideIsNeverPatchedByAnyLaterEdit)
{
    struct Case {
        const char *what;
        std::function<void(SessionFileTest &)> change;
    };
    const Case cases[] = {
        {"another session copied over it, then a lap renamed in the data manager",
         [](SessionFileTest &t) {
             const int item = DataManagerLapItem(t, 0, 2);
             ASSERT_GT(item, 0);
             ReplaceWithAnotherSession(t.hostPath[0]);
             const std::string replaced = t.File();
             QueuePopupAnswer(POPUP_MESSAGE, 1);
             ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, TEST_TREE_TREE, item, "Mine"), 0);
             EXPECT_EQ(PendingPopupAnswers(), 0) << "the refused rename is told";
             ASSERT_FALSE(ShownPopups().empty());
             EXPECT_NE(ShownPopups().back().text.find("replaced or changed since it was opened"), std::string::npos);
             EXPECT_EQ(t.File(), replaced);
             ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION), 0);
         }},
        {"its logger tag changed, its time put back",
         [](SessionFileTest &t) {
             struct stat st;
             ASSERT_EQ(stat(t.hostPath[0].c_str(), &st), 0);
             BinFile f;
             ASSERT_TRUE(BinOpen(&f, t.hostPath[0], BIN_UPDATE));
             ASSERT_TRUE(BinWrite(&f, ZUV_LOGGER_TAG, "OTHER LOGGER\0\0\0", 16));
             BinClose(&f);
             const struct timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, t.hostPath[0].c_str(), times, 0), 0);
         }},
    };
    for (const Case &c : cases) {
        Open(1);
        c.change(*this);
        const std::string changed = File();
        for (const Edit &edit : kEdits) {
            QueuePopupAnswer(POPUP_CONFIRM, 0);   /* do not reopen */
            edit.run(*this);
            EXPECT_EQ(PendingPopupAnswers(), 0) << c.what << ", " << edit.name << ": nothing asked";
            EXPECT_EQ(File(), changed) << c.what << ", " << edit.name;
        }
    }
}

/* Every edit of a session file as a user makes it: what comes before it
** (`prepare`, not counted), the edit itself, and the popup to close after
** it (0: none). */
struct FileEdit {
    const char *name;
    int pilots;      /* sessions open; the edit writes into the last one's file */
    std::function<void(EditsTest &)> prepare, run;
};

int RowOfChannel(const char *ident)
{
    for (size_t i = 0; i < gPilots[0]->channels.size(); i++)
        if (strcmp(gPilots[0]->channels[i].ident, ident) == 0)
            return (int)i + 1;
    return 0;
}

void ChooseChannel(const char *ident)
{
    gCurrentPilot = gPilots[0];
    gCurrentChannel = FindChannelByName(gPilots[0], ident);
}

const FileEdit kFileEdits[] = {
    {"split", 1, nullptr,
     [](EditsTest &t) {
         t.Menu(MENUBAR_LAP_SPLIT_PILOTA);
         SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
         SimulateClick(gSplitPanel, SPLIT_APPLY);
     }},
    {"merge", 1, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_MERGE_PILOTA); SimulateClick(gMergePanel, MERGE_APPLY); }},
    {"shift of pilot B", 2,
     [](EditsTest &) {
         for (int k = 0; k < 3; k++)
             PanCourbes(-1);   /* pilot B's traces 0.3 s later */
     },
     [](EditsTest &t) { t.Menu(MENUBAR_LAP_SHIFT_PILOTB); }},
    {"lap display", 1, nullptr,
     [](EditsTest &t) {
         t.Menu(MENUBAR_LAP_DISPLAY);
         int x = 0, y = 0;
         TableCellPanelPoint(gLapDisplayPanel, LAPDISPLAY_TABLE, UiCell{1, 3}, &x, &y);
         LapDisplayClick(gLapDisplayPanel, LAPDISPLAY_TABLE, EVENT_LEFT_DOUBLE_CLICK, nullptr, y, x);
         SimulateClick(gLapDisplayPanel, LAPDISPLAY_OK_LAPDISPLAY);
     }},
    {"restore", 1,
     [](EditsTest &t) {   /* a split first, so that Restore has something to put back */
         t.Menu(MENUBAR_LAP_SPLIT_PILOTA);
         SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0);
         SimulateClick(gSplitPanel, SPLIT_APPLY);
     },
     [](EditsTest &t) { t.Menu(MENUBAR_LAP_RESTORE_PILOTA); }},
    {"lap rename", 1, nullptr,
     [](EditsTest &t) {
         SimulateTreeLabelEdit(gTestTreePanel, TEST_TREE_TREE, DataManagerLapItem(t, 0, 2), "Mine");
         SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION);
     }},
    {"session information", 1, nullptr,
     [](EditsTest &t) {
         t.Menu(MENUBAR_SESSION_SESSION_PILOTA);
         SetCtrlVal(gInfoPanel, INFO_NAME, std::string("Somebody"));
         SimulateClick(gInfoPanel, INFO_OK);
         RemovePopup(0);
     }},
    {"data configuration", 1, [](EditsTest &) { ChooseChannel("WATER_T"); },
     [](EditsTest &) {
         OpenChannelConfig();
         SimulateUserValue(gDataCfgPanel, DATACFG_B_VALUE, 2.5);
         SimulateUserValue(gDataCfgPanel, DATACFG_DATA_UNIT, std::string("K"));
         SimulateClick(gDataCfgPanel, DATACFG_APPLY_DATA_CFG);
     }},
    {"channel table", 1, nullptr,
     [](EditsTest &t) {
         t.Menu(MENUBAR_SESSION_CHANNELS_PILOTA);
         const int row = RowOfChannel("FUEL");
         SimulateTableCellEdit(gChanTablePanel, CHANTABLE_TABLE, UiCell{7, row}, "1.5");
         SimulateTableCellEdit(gChanTablePanel, CHANTABLE_TABLE, UiCell{3, row}, "gal");
         SimulateClick(gChanTablePanel, CHANTABLE_OK);
     }},
    {"zero to cursor", 1,
     [](EditsTest &) {
         ChooseChannel("FUEL");
         QueuePopupAnswer(POPUP_CONFIRM, 1);   /* its question, answered Yes */
     },
     [](EditsTest &) { ZeroChannelAtCursor(); }},
};

/* A write that fails at any of an edit's patches, its flush, its sync to the
** disk or its close (the disk full, a failing drive) leaves the file byte for
** byte as it was, and the user is told. */
TEST_F(SessionFileTest, AWriteFailingAtAnyPointLeavesTheFileAsItWasAndIsTold)
{
    for (const FileEdit &edit : kFileEdits) {
        /* The edit as it succeeds: how many writes and flushes it makes. */
        Open(edit.pilots);
        if (edit.prepare)
            edit.prepare(*this);
        const std::string before = File(edit.pilots - 1);
        gBinWriteFailAfter = 1000;
        edit.run(*this);
        const int steps = 1000 - gBinWriteFailAfter;
        gBinWriteFailAfter = -1;
        ASSERT_TRUE(File(edit.pilots - 1) != before) << edit.name << " writes";
        ASSERT_GE(steps, 4) << edit.name << ": a patch, the flush, the sync to the disk and the close";
        for (int fail = 0; fail < steps; fail++) {
            Open(edit.pilots);
            if (edit.prepare)
                edit.prepare(*this);
            const std::string kept = File(edit.pilots - 1);
            const size_t shown = ShownPopups().size();
            QueuePopupAnswer(POPUP_MESSAGE, 1);
            gBinWriteFailAfter = fail;
            edit.run(*this);
            EXPECT_EQ(gBinWriteFailAfter, -1) << edit.name << ", failure " << fail << " reached";
            gBinWriteFailAfter = -1;
            EXPECT_TRUE(File(edit.pilots - 1) == kept) << edit.name << ", failure " << fail;
            EXPECT_EQ(PendingPopupAnswers(), 0) << edit.name << ", failure " << fail << ": told";
            ASSERT_GT(ShownPopups().size(), shown);
            EXPECT_NE(ShownPopups().back().text.find("could not be written"), std::string::npos)
                << edit.name << ", failure " << fail << ": " << ShownPopups().back().text;
        }
    }
}

/* A write that fails, and whose old bytes cannot be put back either, is
** told as one that may have damaged the file, naming it, in the program's
** language; never as a file left as it was. */
TEST_F(SessionFileTest, AFailedPutBackIsToldAsPossibleDamage)
{
    for (int language : {0, 1})
        for (const FileEdit &edit : kFileEdits) {
            Open(edit.pilots);
            SelectMessageTable(language);
            if (edit.prepare)
                edit.prepare(*this);
            const std::string path = HostPath(gPilots[edit.pilots - 1]->filePath);
            const size_t shown = ShownPopups().size();
            QueuePopupAnswer(POPUP_MESSAGE, 1);
            gBinWriteFailAfter = 0;
            gBinWriteFailCount = 2;   /* the edit's first write, and the write putting it back */
            edit.run(*this);
            BinSeamOff();
            ASSERT_GT(ShownPopups().size(), shown) << edit.name;
            const std::string text = ShownPopups().back().text;
            EXPECT_NE(text.find(language ? "est peut-être endommagé" : "may be damaged"), std::string::npos)
                << edit.name << ": " << text;
            EXPECT_NE(text.find(path), std::string::npos) << edit.name << ": " << text;
            SelectMessageTable(0);
        }
}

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

/* Another program's lock on a file, for as long as the value lives. */
struct ForeignLock {
    int fd;
    explicit ForeignLock(const std::string &host) : fd(open(host.c_str(), O_RDWR))
    {
        EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }
    ~ForeignLock() { close(fd); }
};

bool PanelShown(int panel)
{
    int visible = 0;
    GetPanelAttribute(panel, ATTR_VISIBLE, &visible);
    return visible != 0;
}

/* A file another program holds locked is told before any question or
** dialog input (nothing asked that could not be written), and nothing is
** written. */
TEST_F(SessionFileTest, FileLockedByAnotherProgramIsToldBeforeAnyQuestionOrDialog)
{
    struct Case {
        const char *name;
        int pilots;
        std::function<void(EditsTest &)> prepare, run;
        int dialog;   /* the dialog the command would open, 0 none */
    };
    const Case cases[] = {
        {"split of pilot A", 1, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_SPLIT_PILOTA); }, gSplitPanel},
        {"split of pilot B", 2, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_SPLIT_PILOTB); }, gSplitPanel},
        {"merge of pilot A", 1, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_MERGE_PILOTA); }, gMergePanel},
        {"merge of pilot B", 2, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_MERGE_PILOTB); }, gMergePanel},
        {"shift of pilot B", 2, [](EditsTest &) { for (int k = 0; k < 3; k++) PanCourbes(-1); },
         [](EditsTest &t) { t.Menu(MENUBAR_LAP_SHIFT_PILOTB); }, 0},
        {"restore", 1, nullptr, [](EditsTest &t) { t.Menu(MENUBAR_LAP_RESTORE_PILOTA); }, 0},
        {"zero to cursor", 1, [](EditsTest &) { ChooseChannel("FUEL"); }, [](EditsTest &) { ZeroChannelAtCursor(); }, 0},
        {"lap rename", 1, nullptr,
         [](EditsTest &t) {
             SimulateTreeLabelEdit(gTestTreePanel, TEST_TREE_TREE, DataManagerLapItem(t, 0, 2), "Mine");
             SimulateClick(gTestTreePanel, TEST_TREE_CANCEL_SELECTION);
         },
         0},
    };
    for (int language : {0, 1})
        for (const Case &c : cases) {
            Open(c.pilots);
            SelectMessageTable(language);
            if (c.prepare)
                c.prepare(*this);
            const std::string before = File(c.pilots - 1);
            ForeignLock lock(hostPath[c.pilots - 1]);
            ResetPopupScript();
            QueuePopupAnswer(POPUP_MESSAGE, 1);
            c.run(*this);
            EXPECT_EQ(PendingPopupAnswers(), 0) << c.name << ": told";
            ASSERT_EQ(ShownPopups().size(), 1u) << c.name << ": nothing asked";
            EXPECT_NE(ShownPopups().back().text.find(language ? "utilisé par un autre programme"
                                                              : "in use by another program"),
                      std::string::npos)
                << c.name << ": " << ShownPopups().back().text;
            if (c.dialog) {
                EXPECT_FALSE(PanelShown(c.dialog)) << c.name << ": its dialog opened";
            }
            EXPECT_EQ(File(c.pilots - 1), before) << c.name;
            SelectMessageTable(0);
        }
}

/* A file locked while a lap dialog is open: Apply is refused with the
** dialog kept as typed, and applies once the lock is gone. */
TEST_F(SessionFileTest, ApplyRefusedForALockedFileKeepsTheDialogAsTyped)
{
    Open(1);
    const int laps = gPilots[0]->nbLaps;
    ASSERT_EQ(Menu(MENUBAR_LAP_SPLIT_PILOTA), 0);
    ASSERT_EQ(SimulateUserValue(gSplitPanel, SPLIT_NUMERICTIME, 10.0), 0);
    const std::string before = File();
    {
        ForeignLock lock(hostPath[0]);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0);
        EXPECT_TRUE(PanelShown(gSplitPanel));
        double typed = 0;
        GetCtrlVal(gSplitPanel, SPLIT_NUMERICTIME, &typed);
        EXPECT_EQ(typed, 10.0);
        EXPECT_EQ(File(), before);
    }
    ASSERT_EQ(SimulateClick(gSplitPanel, SPLIT_APPLY), 0);
    EXPECT_FALSE(PanelShown(gSplitPanel));
    EXPECT_EQ(gPilots[0]->nbLaps, laps + 1);

    ASSERT_EQ(Menu(MENUBAR_LAP_MERGE_PILOTA), 0);
    {
        ForeignLock lock(hostPath[0]);
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
        EXPECT_TRUE(PanelShown(gMergePanel));
        EXPECT_EQ(gPilots[0]->nbLaps, laps + 1);
    }
    ASSERT_EQ(SimulateClick(gMergePanel, MERGE_APPLY), 0);
    EXPECT_EQ(gPilots[0]->nbLaps, laps);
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
