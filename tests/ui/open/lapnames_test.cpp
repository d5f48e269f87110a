// Lap names in the data manager's tree: a rename is written into the
// session file and shown at once by the tree, by both pilots of the file and
// by the lap rings; a rename the file cannot take (read-only, a version or
// logger without lap names, a file replaced since the open, a character it
// cannot hold) says why, keeps the name the lap had and writes nothing.
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "session/error.h"
#include "session/selectiondestests.h"
#include "shell/options.h"
#include "tests/ui/open/openfixture.h"
#include "views/gestiontours.h"

namespace {

TEST_F(OpenTest, RenamedLapIsWrittenAndShownByBothPilotsOfTheFile)
{
    std::string path = AddSession("T", "S", Driver("driver1", 0, 400));
    std::string old = AddSession("T", "S", [] { ZuvGenOptions o = Driver("old", 1, 400); o.version = 1; return o; }());
    gOptions.openFileMode = 1;   // a double click opens the file as both pilots
    OpenDataManager();
    int session = Session("T", "S");
    int file = Child(session, "driver1");
    ASSERT_EQ(SimulateTreeClick(gTestTreePanel, kTree, file, UI_LEFT, true), 0);
    ASSERT_EQ(gNbPilots, 2);

    OpenDataManager();
    session = Session("T", "S");
    std::vector<int> laps = Children(Child(session, "driver1"));
    std::string before = ReadWholeFile(HostPath(path));
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, laps[2], "Qualif \xc3\xa9t\xc3\xa9"), 0);
    std::string after = ReadWholeFile(HostPath(path));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ((uint8_t)after[0x4312], (uint8_t)before[0x4312] == 0 ? 2 : (uint8_t)before[0x4312] == 1 ? 3 : (uint8_t)before[0x4312]);
    EXPECT_EQ(after.substr(0x4480, 12), std::string("Qualif \xe9t\xe9\0\0", 12));
    for (int p = 0; p < 2; p++)
        EXPECT_STREQ(gPilots[p]->laps[2].name, "Qualif \xc3\xa9t\xc3\xa9") << p;

    // Refused on a file without lap names: the label stays, the file too.
    std::vector<int> oldLaps = Children(Child(session, "old"));
    std::string oldBytes = ReadWholeFile(HostPath(old));
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, oldLaps[2], "Mine"), 0);
    EXPECT_EQ(Label(oldLaps[2]), "03");
    EXPECT_EQ(ReadWholeFile(HostPath(old)), oldBytes);

    // Indexes outside the name table are refused without a byte written.
    for (int index : {-1, 99, 100}) {
        EXPECT_EQ(WriteLapName(path, "X", index), -1) << index;
        EXPECT_EQ(ReadWholeFile(HostPath(path)), after) << index;
    }
}
// A lap name longer than the file keeps is refused with the reason, never
// cut without a word; one of exactly that length is kept whole.
TEST_F(OpenTest, LapNameLongerThanTheFileKeepsIsRefused)
{
    const std::string named = AddSession("T", "S", Driver("driver1", 0, 400));
    OpenDataManager();
    const int lap = Children(Child(Session("T", "S"), "driver1")).at(2);
    const std::string bytes = ReadWholeFile(HostPath(named)), before = Label(lap);
    const std::string longName = "Qualifying run " + std::string(50, 'x');   // 65 characters
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, lap, longName), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    EXPECT_NE(LastMessage().find("longer than the 64 characters"), std::string::npos) << LastMessage();
    EXPECT_EQ(Label(lap), before);
    EXPECT_EQ(ReadWholeFile(HostPath(named)), bytes);
    const std::string whole = longName.substr(0, 64);
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, lap, whole), 0);
    EXPECT_EQ(Label(lap), whole);
}


// A rename the file cannot take says why, and the lap keeps the name it
// had (not "Lap NN"); the file keeps its bytes.
TEST_F(OpenTest, RefusedLapRenameSaysWhyAndKeepsTheName)
{
    const std::string named = AddSession("T", "S", Driver("driver1", 0, 400));
    const std::string old = AddSession("T", "S", [] { ZuvGenOptions o = Driver("old", 1, 400); o.version = 1; return o; }());
    const std::string other = AddSession("T", "S", Driver("other", 0, 400));
    Patch(other, 0x4300, std::vector<uint8_t>(16, 'X'));
    OpenDataManager();
    ChooseByMenu(Child(Session("T", "S"), "driver1"), TREE_MENU_OPEN);
    ASSERT_EQ(gNbPilots, 1);
    OpenDataManager();
    const int session = Session("T", "S");
    const int lap = Children(Child(session, "driver1")).at(2);
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, lap, "Qualif"), 0);
    ASSERT_EQ(Label(lap), "Qualif");

    struct Case {
        const char *what, *file;
        std::string path;
        std::function<void()> change, undo;
        const char *why, *kept;
    };
    const std::string host = HostPath(named);
    const Case cases[] = {
        {"read-only", "driver1", named, [&] { chmod(host.c_str(), 0444); }, [&] { chmod(host.c_str(), 0644); },
         " is read-only: the lap name was not changed.", "Qualif"},
        {"version 1", "old", old, [] {}, [] {}, " is of a version that keeps no lap names: the name was not changed.",
         "03"},
        {"another logger", "other", other, [] {}, [] {},
         " comes from a logger that keeps no lap names: the name was not changed.", "03"},
        {"replaced since the open", "driver1", named,
         [&] {
             std::string error;
             ASSERT_TRUE(ZuvGenWrite(Driver("someone", 1, 300), host, &error)) << error;
         },
         [] {}, " was replaced or changed since it was opened: the lap name was not written.", "Qualif"},
    };
    for (const Case &c : cases) {
        const int item = Children(Child(session, c.file)).at(2);
        c.change();
        const std::string bytes = ReadWholeFile(HostPath(c.path));
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, item, "Mine"), 0);
        c.undo();
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.what;
        EXPECT_EQ(LastMessage().find("Error|The session file " + HostPath(c.path) + c.why), 0u)
            << c.what << ": " << LastMessage();
        EXPECT_EQ(Label(item), c.kept) << c.what;
        EXPECT_EQ(ReadWholeFile(HostPath(c.path)), bytes) << c.what;
    }
    EXPECT_STREQ(gPilots[0]->laps[2].name, "Qualif");
}

/* A lap has one name: the tree and the open session's rings give the same
** one, also after a lap the user named mid-session (its number goes on, so
** the laps after it keep theirs), and a rename shows in the rings at once.
** A name with a character the file cannot keep is refused, in both
** languages, with nothing written. */
TEST_F(OpenTest, ALapShowsOneNameInTheTreeAndTheRingsAndARenameAtOnce)
{
    const std::string path = AddSession("T", "S", Driver("driver1", 0, 600));
    Patch(path, 0x4310 + 1, {3});
    Patch(path, 0x4400 + 64 * 1, {'W', 'a', 'r', 'm', 0});
    OpenDataManager();
    ChooseByMenu(Child(Session("T", "S"), "driver1"), TREE_MENU_OPEN);
    ASSERT_EQ(gNbPilots, 1);
    const PilotSession *a = gPilots[0];
    auto ringTexts = [] {
        std::vector<std::string> texts;
        int n = 0;
        GetNumListItems(gToolbarPanel, gLapRingCtrls[0], &n);
        for (int i = 0; i < n; i++) {
            std::string t;
            GetLabelFromIndex(gToolbarPanel, gLapRingCtrls[0], i, &t);
            texts.push_back(t);
        }
        return texts;
    };
    OpenDataManager();
    std::vector<int> laps = Children(Child(Session("T", "S"), "driver1"));
    ASSERT_GE(laps.size(), 4u);
    ASSERT_GE(a->nbLaps, 4);
    EXPECT_EQ(Label(laps[1]), "Warm");
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Label(laps[(size_t)i]), a->laps[i].name) << i;

    const std::vector<std::string> before = ringTexts();
    ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, laps[2], "Qualif"), 0);
    EXPECT_EQ(Label(laps[2]), "Qualif");
    const std::vector<std::string> after = ringTexts();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); i++)
        if (after[i].rfind("Qualif: ", 0) != 0) {
            EXPECT_EQ(after[i], before[i]) << i;   // the other laps keep their names
        }
    EXPECT_EQ(std::count_if(after.begin(), after.end(), [](const std::string &t) { return t.rfind("Qualif: ", 0) == 0; }), 1);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(Label(laps[(size_t)i]), a->laps[i].name) << i;

    const std::string bytes = ReadWholeFile(HostPath(path));
    for (const char *const *table : {gMessageTableEn, gMessageTableFr}) {
        gMessages = table;
        QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateTreeLabelEdit(gTestTreePanel, kTree, laps[3], "Tour \xce\xa9"), 0);
        EXPECT_EQ(PendingPopupAnswers(), 0);
        EXPECT_NE(LastMessage().find(table == gMessageTableEn ? "cannot hold the character \"\xce\xa9\""
                                                               : "contenir le caractère « \xce\xa9 »"),
                  std::string::npos)
            << LastMessage();
        EXPECT_EQ(Label(laps[3]), a->laps[3].name);
        EXPECT_EQ(ReadWholeFile(HostPath(path)), bytes);
    }
    gMessages = gMessageTableEn;
}

}  // namespace
