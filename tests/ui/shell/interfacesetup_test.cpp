// The Interface Setup dialog on a started program: edits of the copy, the
// interface file it writes and the screen rebuilt from it, and the edits
// that are refused.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "platform/ui/uitoolbar.h"
#include "shell/Initialisation.h"
#include "shell/gestinterface.h"
#include "shell/maininterface.h"
#include "tests/fixtures/firststart.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"
#include "uir/gestinterface.h"

namespace {

void FailTest(const std::string &message) { ADD_FAILURE() << message; }

struct InterfaceSetupTest : ::testing::Test {
    TempDir drive;
    TempDir program;
    int panel = 0;
    void SetUp() override
    {
        UseFreshProgram(drive, program, FailTest);
        ASSERT_TRUE(WriteWholeFile(program.Sub("STANDARD.DEF"),
                                   ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/STANDARD.DEF")));
        AnswerFirstStartPopups("STANDARD.DEF");
        ASSERT_EQ(StartLunvo(), 0);
        ASSERT_EQ(gInterface.nbOnglets, 4);
        panel = gSetupPanel;
        ASSERT_GT(panel, 0);
        EditCurrentLayout(0, 0, nullptr, 0);
    }
    void TearDown() override
    {
        RemovePopup(1);
        ShutdownLunvo();
        EXPECT_EQ(PendingPopupAnswers(), 0);
    }
    std::vector<std::string> ListedTabs()
    {
        int count = 0;
        GetNumListItems(panel, SETUP_LISTBOX, &count);
        std::vector<std::string> names(count);
        for (int k = 0; k < count; k++)
            GetLabelFromIndex(panel, SETUP_LISTBOX, k, &names[k]);
        return names;
    }
    std::vector<int> Kinds(int tab)
    {
        std::vector<int> kinds;
        for (const Graphe &g : gInterfaceEdit.onglets[tab]->graphes)
            kinds.push_back(g.type);
        return kinds;
    }
    int Attr(int control, int attribute)
    {
        int value = -1;
        GetCtrlAttribute(panel, control, attribute, &value);
        return value;
    }
    std::string WorkingFile() { return ReadWholeFile(HostPath(gInterfacePath)); }
};

TEST_F(InterfaceSetupTest, EditedCopyIsWrittenReadBackAndShown)
{
    ASSERT_EQ(ListedTabs(), (std::vector<std::string>{"Engine", "Analysis", "XY and stats", "Overview"}));
    EXPECT_NE(WorkingFile().find("<COURBE"), std::string::npos);   // the start screen's traces

    // Deleting the second of four tabs leaves the first, third and fourth.
    SimulateUserValue(panel, SETUP_LISTBOX, 1.0);
    SimulateClick(panel, SETUP_DELETETAB);
    EXPECT_EQ(ListedTabs(), (std::vector<std::string>{"Engine", "XY and stats", "Overview"}));

    // Layout 3 on a tab: statistics first in the free rings, a time graph third.
    SimulateUserValue(panel, SETUP_LISTBOX, 0.0);
    SimulateUserValue(panel, SETUP_LAYOUTS, 3.0);
    EXPECT_EQ(Kinds(0), (std::vector<int>{GRAPHE_STAT, GRAPHE_STAT, GRAPHE_TIME}));
    EXPECT_EQ(Attr(SETUP_RING4, ATTR_VISIBLE), 0);
    EXPECT_EQ(Attr(SETUP_RING3, ATTR_DIMMED), 1);
    EXPECT_EQ(Attr(SETUP_RING2, ATTR_DIMMED), 0);
    SimulateUserValue(panel, SETUP_RING2, 1.0);   // "XY Graph"
    EXPECT_EQ(Kinds(0), (std::vector<int>{GRAPHE_STAT, GRAPHE_XY, GRAPHE_TIME}));

    // Layout 5 keeps the count and kinds and hides every ring.
    SimulateUserValue(panel, SETUP_LISTBOX, 1.0);
    std::vector<int> before = Kinds(1);
    SimulateUserValue(panel, SETUP_LAYOUTS, 5.0);
    EXPECT_EQ(Kinds(1), before);
    for (int ring : {SETUP_RING1, SETUP_RING2, SETUP_RING3, SETUP_RING4})
        EXPECT_EQ(Attr(ring, ATTR_VISIBLE), 0);

    // A new tab is proposed as Tab<count>, appended with four time graphs,
    // and moved up one place (it stays selected).
    QueuePopupAnswer(POPUP_PROMPT, 1, "Laps");
    SimulateClick(panel, SETUP_NEWTAB);
    EXPECT_EQ(ShownPopups().back().title, "New Tab");
    EXPECT_EQ(ShownPopups().back().text, "Enter a name for the tab (16 characters at most)");   // before OK
    EXPECT_EQ(ListedTabs().back(), "Laps");
    EXPECT_EQ(Kinds(3), (std::vector<int>(4, GRAPHE_TIME)));
    SimulateClick(panel, SETUP_MOVEUP);
    EXPECT_EQ(ListedTabs(), (std::vector<std::string>{"Engine", "XY and stats", "Laps", "Overview"}));
    int selected = -1;
    GetCtrlIndex(panel, SETUP_LISTBOX, &selected);
    EXPECT_EQ(selected, 2);

    SimulateUserValue(panel, SETUP_IFNAME, "Mine");
    SimulateClick(panel, SETUP_OK);
    EXPECT_EQ(gInterfaceEdit.nbOnglets, 0);

    // The file: the edited tabs in order, modes 0, graph kinds, no traces.
    EXPECT_EQ(WorkingFile().find("<COURBE"), std::string::npos);
    MainInterface back;
    ASSERT_EQ(ReadInterfaceRecords(gInterfacePath, &back), 0);
    EXPECT_EQ(back.name, "Mine");
    ASSERT_EQ(back.nbOnglets, 4);
    const char *names[] = {"Engine", "XY and stats", "Laps", "Overview"};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(back.onglets[k]->name, names[k]);
        EXPECT_EQ(back.onglets[k]->mode, 0);
    }
    EXPECT_EQ(back.onglets[0]->layout, 3);
    ASSERT_EQ(back.onglets[0]->nbGraphes, 3);
    EXPECT_EQ(back.onglets[0]->graphes[1].type, GRAPHE_XY);
    EXPECT_EQ(back.onglets[1]->layout, 5);
    EXPECT_EQ(back.onglets[2]->nbGraphes, 4);

    // The screen was rebuilt from it.
    ASSERT_EQ(gInterface.nbOnglets, 4);
    EXPECT_EQ(gInterface.name, "Mine");
    EXPECT_EQ(gCurrentPage, gInterface.onglets[0].get());
    int pages = 0;
    TabNumPages(gMainPanel, gMainTabStrip, &pages);
    EXPECT_EQ(pages, 4);
    EXPECT_GT(gInterface.onglets[0]->graphes[1].ctrl, 0);
}

TEST_F(InterfaceSetupTest, RefusedEditsLeaveTheFileAndKeepALastTab)
{
    const std::string original = WorkingFile();
    // Move Up on the first tab and Move Down on the last do nothing and are dimmed.
    EXPECT_EQ(Attr(SETUP_MOVEUP, ATTR_DIMMED), 1);
    MoveUp(panel, SETUP_MOVEUP, EVENT_COMMIT, nullptr, 0, 0);
    SimulateUserValue(panel, SETUP_LISTBOX, 3.0);
    EXPECT_EQ(Attr(SETUP_MOVEDOWN, ATTR_DIMMED), 1);
    MoveDown(panel, SETUP_MOVEDOWN, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(ListedTabs(), (std::vector<std::string>{"Engine", "Analysis", "XY and stats", "Overview"}));

    // A cancelled or empty New Tab prompt adds nothing.
    QueuePopupAnswer(POPUP_PROMPT, 0);
    SimulateClick(panel, SETUP_NEWTAB);
    QueuePopupAnswer(POPUP_PROMPT, 1, "");
    SimulateClick(panel, SETUP_NEWTAB);
    EXPECT_EQ(gInterfaceEdit.nbOnglets, 4);

    // Deleting stops at the last tab.
    for (int k = 0; k < 3; k++)
        SimulateClick(panel, SETUP_DELETETAB);
    ASSERT_EQ(ListedTabs().size(), 1u);
    EXPECT_EQ(Attr(SETUP_DELETETAB, ATTR_DIMMED), 1);
    DeleteTab(panel, SETUP_DELETETAB, EVENT_COMMIT, nullptr, 0, 0);
    EXPECT_EQ(gInterfaceEdit.nbOnglets, 1);

    // An empty name is refused with its message; nothing is written.
    SimulateUserValue(panel, SETUP_IFNAME, "  ");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, SETUP_OK);
    EXPECT_EQ(ShownPopups().back().text, "Please give a name to the interface");
    EXPECT_EQ(WorkingFile(), original);

    // A save that fails is reported and keeps both the file and the edits.
    SimulateUserValue(panel, SETUP_IFNAME, "Mine");
    ASSERT_EQ(chmod(HostPath(gInterfacePath).c_str(), 0444), 0);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    SimulateClick(panel, SETUP_OK);
    EXPECT_EQ(ShownPopups().back().title, "Error");
    EXPECT_EQ(WorkingFile(), original);
    EXPECT_EQ(gInterfaceEdit.nbOnglets, 1);
    chmod(HostPath(gInterfacePath).c_str(), 0644);

    // Cancel drops the copy; the file and the screen stay as they were.
    SimulateClick(panel, SETUP_CANCEL);
    EXPECT_EQ(gInterfaceEdit.nbOnglets, 0);
    EXPECT_EQ(WorkingFile(), original);
    EXPECT_EQ(gInterface.nbOnglets, 4);
}

/* The fields hold what the file keeps: 127 characters of name, 351 of
** picture, 16 of a new tab's name, plain or accented (two bytes each): a
** name that was saved reads back whole. */
TEST_F(InterfaceSetupTest, LongNamesAreKeptAsTheFileHoldsThem)
{
    struct Case { const char *what, *letter; };
    const Case cases[] = {{"plain", "n"}, {"accented", "\xc3\xa9"}};
    for (const Case &c : cases) {
        auto repeat = [&](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; i++)
                s += c.letter;
            return s;
        };
        const std::string name = repeat(INTERFACE_NAME_MAX), picture = repeat(INTERFACE_IMAGE_MAX - 4) + ".bmp",
                          tab = repeat(16);
        if (&c != &cases[0])
            EditCurrentLayout(0, 0, nullptr, 0);   /* shown again after the first OK */
        SimulateUserValue(panel, SETUP_IFNAME, name + "cut");
        SimulateUserValue(panel, SETUP_PICNAME, picture);
        QueuePopupAnswer(POPUP_PROMPT, 1, tab);
        SimulateClick(panel, SETUP_NEWTAB);
        SimulateClick(panel, SETUP_OK);
        MainInterface back;
        ASSERT_EQ(ReadInterfaceRecords(gInterfacePath, &back), 0);
        EXPECT_EQ(back.name, name) << c.what;
        EXPECT_EQ(back.imgfond, picture) << c.what;
        ASSERT_GE(back.nbOnglets, 1);
        EXPECT_EQ(back.onglets.back()->name, tab) << c.what;
    }
}

TEST_F(InterfaceSetupTest, PictureIsChosenInTheProgramFolderOnly)
{
    /* A 1 x 1 24-bit BMP. */
    const unsigned char bmp[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0,
                                 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0};
    const std::string bytes(reinterpret_cast<const char *>(bmp), sizeof bmp);
    ASSERT_TRUE(WriteWholeFile(program.Sub("back.bmp"), bytes));
    ASSERT_TRUE(WriteWholeFile(drive.Sub("other.bmp"), bytes));
    std::string name;

    QueuePopupAnswer(POPUP_FILE, 1, drive.Sub("other.bmp"));
    SimulateClick(panel, SETUP_STARTUPPICTURE, -1, -1, UI_LEFT, true);
    GetCtrlVal(panel, SETUP_PICNAME, &name);
    EXPECT_EQ(name, "");

    QueuePopupAnswer(POPUP_FILE, 1, program.Sub("back.bmp"));
    SimulateClick(panel, SETUP_STARTUPPICTURE, -1, -1, UI_LEFT, true);
    EXPECT_EQ(ShownPopups().back().title, "Choose an image file");
    GetCtrlVal(panel, SETUP_PICNAME, &name);
    EXPECT_EQ(name, "back.bmp");
    // Tab edits keep the picture and name chosen in the dialog.
    SimulateUserValue(panel, SETUP_IFNAME, "Pictured");
    QueuePopupAnswer(POPUP_PROMPT, 1, "More");
    SimulateClick(panel, SETUP_NEWTAB);
    SimulateClick(panel, SETUP_MOVEUP);
    SimulateClick(panel, SETUP_DELETETAB);
    SimulateClick(panel, SETUP_OK);
    MainInterface back;
    ASSERT_EQ(ReadInterfaceRecords(gInterfacePath, &back), 0);
    EXPECT_EQ(back.imgfond, "back.bmp");
    EXPECT_EQ(back.name, "Pictured");
}

}  // namespace
