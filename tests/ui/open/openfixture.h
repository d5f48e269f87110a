#pragma once
/*
** Fixture of the data manager tests: the program started headless as a user
** starts it, session files generated under TRACKS\track\session, and the
** data manager's tree read, clicked, expanded and edited as a user does
** (its menu, OK button, double clicks). Counts the preset saves an open
** makes (gAutoSaves).
*/
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/datamanager.h"
#include "shell/maininterface.h"
#include "tests/fixtures/firststart.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"
#include "tools/zuvgen/zuvgen.h"
#include "uir/testmanager.h"

inline void OpenFailTest(const std::string &message) { ADD_FAILURE() << message; }

inline constexpr int kTree = TEST_TREE_TREE;

inline int gAutoSaves = 0;
inline void CountAutoSave() { gAutoSaves++; }

struct OpenTest : ::testing::Test {
    TempDir drive;
    TempDir program;

    void SetUp() override
    {
        UseFreshProgram(drive, program, OpenFailTest);
        gAutoSaves = 0;
        std::string def = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/STANDARD.DEF");
        ASSERT_TRUE(WriteWholeFile(program.Sub("STANDARD.DEF"), def));
        AnswerFirstStartPopups();
        ASSERT_EQ(StartLunvo(), 0);
        ASSERT_GT(gTestTreePanel, 0);
        gOpenHooks.autoSavePreset = CountAutoSave;
    }

    /* The program shut down as the end of its event loop does, the cursor
    ** updates still scheduled run first. Left running, its screen keeps the
    ** traces of sessions that the reset before the next test frees, and an
    ** update still scheduled runs in that test's start-up on freed memory. */
    void TearDown() override
    {
        for (int i = 0; i < 3; i++)
            ProcessSystemEvents();
        ShutdownLunvo();
    }

    /* A session file under TRACKS\track\session; returns its system path. */
    std::string AddSession(const std::string &track, const std::string &session, ZuvGenOptions opt)
    {
        std::string path = "C:\\ZUV DATA\\TRACKS\\" + track + "\\" + session + "\\" + ZuvGenFileName(opt);
        std::string error;
        EXPECT_TRUE(ZuvGenWrite(opt, HostPath(path), &error)) << error;
        return path;
    }

    static void Patch(const std::string &path, int64_t offset, const std::vector<uint8_t> &bytes)
    {
        BinFile f;
        ASSERT_TRUE(BinOpen(&f, HostPath(path), BIN_UPDATE));
        ASSERT_TRUE(BinWrite(&f, offset, bytes.data(), bytes.size()));
    }

    void OpenDataManager()
    {
        ASSERT_EQ(SimulateMenuItem(GetPanelMenuBar(gMainPanel), 3), 0) << UiLastError();   // File > Data Manager
    }

    static std::vector<int> Children(int item)
    {
        std::vector<int> c;
        GetTreeChildren(gTestTreePanel, kTree, item, &c);
        return c;
    }
    static std::string Label(int item)
    {
        std::string s;
        GetTreeItemAttribute(gTestTreePanel, kTree, item, ATTR_LABEL_TEXT, &s);
        return s;
    }
    static std::string Cell(int item, int column)
    {
        std::string s;
        GetTreeCellText(gTestTreePanel, kTree, item, column, &s);
        return s;
    }
    static int Child(int parent, const std::string &label)
    {
        for (int c : Children(parent))
            if (Label(c) == label)
                return c;
        ADD_FAILURE() << "no item " << label;
        return 0;
    }
    /* The session item, expanded: its files are listed. */
    static int Session(const std::string &track, const std::string &session)
    {
        int root = Children(0).at(0);
        int s = Child(Child(root, track), session);
        EXPECT_EQ(SimulateTreeExpand(gTestTreePanel, kTree, s, true), 0);
        return s;
    }
    static void ChooseByMenu(int fileItem, int menuItem, bool answersMessage = false)
    {
        QueuePopupAnswer(POPUP_CTRL_MENU, menuItem);
        if (answersMessage)
            QueuePopupAnswer(POPUP_MESSAGE, 1);
        ASSERT_EQ(SimulateTreeClick(gTestTreePanel, kTree, fileItem, UI_RIGHT), 0);
    }
    static void PressOk() { ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_TESTS_SELECTION), 0); }
    static std::string LastMessage()
    {
        const auto &shown = ShownPopups();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->kind == POPUP_MESSAGE)
                return it->title + "|" + it->text;
        return "";
    }
    static int MenuDimmed(int item)
    {
        int dimmed = -1;
        GetMenuBarAttribute(GetPanelMenuBar(gMainPanel), item, ATTR_DIMMED, &dimmed);
        return dimmed;
    }
    static int TableRows(int panel)
    {
        int rows = -1;
        GetNumTableRows(panel, 2, &rows);
        return rows;
    }
};

/* Options of a generated session of driver `name`, seconds long. */
inline ZuvGenOptions Driver(const char *name, int index, double seconds)
{
    ZuvGenOptions o;
    o.driver = name;
    o.driverIndex = index;
    o.durationSec = seconds;
    o.minute = 30 + index;
    return o;
}
