#pragma once
/*
** Fixture of the command tests: the program started headless on the
** STANDARD interface (as a new user starts it), generated sessions written
** under the data root and opened as a user would, through File > Open Last
** Files with the last files stored in the options file.
*/
#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>

#include "tests/fixtures/firststart.h"
#include "tests/fixtures/freshprogram.h"
#include "tests/fixtures/tempdir.h"
#include "platform/browser.h"
#include "platform/files.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/InitialisationDesTables.h"
#include "shell/maininterface.h"
#include "shell/datamanager.h"
#include "shell/options.h"
#include "tools/zuvgen/zuvgen.h"
#include "uir/ecranprincipal.h"
#include "uir/testmanager.h"

inline void MenusFailTest(const std::string &message) { ADD_FAILURE() << message; }

struct MenusTest : ::testing::Test {
    TempDir drive;
    TempDir program;
    bool shutDown = false;

    void SetUp() override
    {
        UseFreshProgram(drive, program, MenusFailTest);
        BrowserRecord(1);
        gNbPilots = -1;
        for (const char *t : {"STANDARD.DEF", "COMPACT.DEF"}) {
            std::string def = ReadWholeFile(std::string(LUNVO_SOURCE_DIR) + "/ui/" + t);
            ASSERT_FALSE(def.empty());
            ASSERT_TRUE(WriteWholeFile(program.Sub(t), def));
        }
        std::filesystem::copy(std::string(LUNVO_SOURCE_DIR) + "/ui/help", program.Sub("help"),
                              std::filesystem::copy_options::recursive);
        Start();
    }

    void Start()
    {
        AnswerFirstStartPopups("STANDARD.DEF");
        ASSERT_EQ(StartLunvo(), 0);
        shutDown = false;
    }

    void TearDown() override
    {
        for (int i = 0; i < 3; i++)
            ProcessSystemEvents();
        if (!shutDown)
            ShutdownLunvo();
    }

    /* Shuts down as the end of the event loop does, then starts again. */
    void Restart()
    {
        ShutdownLunvo();
        shutDown = true;
        Start();
    }

    /* The program in `language` (0 English, 1 French), started again when
    ** that changes the language. */
    void UseLanguage(int language)
    {
        shutDown = true;
        ASSERT_EQ(StartInLanguage(language, "STANDARD.DEF"), 0);
        shutDown = false;
    }

    static int Bar() { return GetPanelMenuBar(gMainPanel); }
    static int Dimmed(int item)
    {
        int d = -1;
        GetMenuBarAttribute(Bar(), item, ATTR_DIMMED, &d);
        return d;
    }

    /* A generated session of pilot p under TRACKS\TEST\S1; its system path. */
    static std::string WriteSession(int p, double seconds = 300.0)
    {
        ZuvGenOptions o;
        o.driver = p == 0 ? "DRIVER A" : "DRIVER B";
        o.driverIndex = p;
        o.durationSec = seconds;
        o.seed = 7 + (unsigned)p;
        std::string path = "C:\\ZUV DATA\\TRACKS\\TEST\\S1\\" + ZuvGenFileName(o);
        std::string error;
        EXPECT_TRUE(ZuvGenWrite(o, HostPath(path), &error)) << error;
        return path;
    }

    /* A generated session of the small channel set (SPEED, RPM, THROTTLE,
    ** LAT, LONG: no GEAR, no DIAG) under TRACKS\TEST\S2; its system path. */
    static std::string WriteSmallSession()
    {
        ZuvGenOptions o;
        o.fullChannelSet = false;
        o.seed = 3;
        std::string path = "C:\\ZUV DATA\\TRACKS\\TEST\\S2\\" + ZuvGenFileName(o);
        std::string error;
        EXPECT_TRUE(ZuvGenWrite(o, HostPath(path), &error)) << error;
        return path;
    }

    /* Stores the last opened files in the options file. */
    static void StoreLastFiles(const std::string &a, const std::string &b)
    {
        XmlDocument doc;
        ASSERT_TRUE(XmlLoadFile(&doc, kOptionsFilePath));
        XmlElement last = XmlFirstChild(XmlFirstChild(XmlRoot(doc), "FILES"), "LAST");
        ASSERT_TRUE(last);
        XmlSetAttr(last, "pathA", a);
        XmlSetAttr(last, "pathB", b);
        ASSERT_TRUE(XmlSaveFile(doc, kOptionsFilePath));
    }

    /* nbPilots sessions written and opened by File > Open Last Files. */
    void OpenSessions(int nbPilots)
    {
        std::string a = WriteSession(0);
        std::string b = nbPilots == 2 ? WriteSession(1) : "";
        StoreLastFiles(a, b);
        ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0) << UiLastError();
        ASSERT_EQ(gScreenState, 1);
        ASSERT_EQ(gNbPilots, nbPilots);
    }

    static std::string Text(int panel, int ctrl)
    {
        std::string s;
        GetCtrlVal(panel, ctrl, &s);
        return s;
    }
};

/* Two full sessions (pilot A and B) and one of the small channel set,
** written before each test; opened through File > Open Last Files. */
struct SessionSetTest : MenusTest {
    std::string full[2], small;

    void SetUp() override
    {
        MenusTest::SetUp();
        full[0] = WriteSession(0);
        full[1] = WriteSession(1);
        small = WriteSmallSession();
    }

    void OpenLast(const std::string &a, const std::string &b)
    {
        StoreLastFiles(a, b);
        ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0) << UiLastError();
        ASSERT_EQ(gNbPilots, b.empty() ? 1 : 2);
    }

    // The 1-based row of channel `ident` in a channel list.
    static int Row(const std::vector<ChannelRecord *> &list, const char *ident)
    {
        for (size_t i = 0; i < list.size(); i++)
            if (strcmp(list[i]->ident, ident) == 0)
                return (int)i + 1;
        ADD_FAILURE() << "no channel " << ident;
        return -1;
    }

    // The full sessions chosen in the Data Manager's tree: both, as pilot A
    // and B, or the first alone as pilot A; or the first alone opened by a
    // double click on its lap `lap` (0-based).
    void OpenByDataManager(int pilots = 2, int lap = -1)
    {
        ASSERT_EQ(SimulateMenuItem(Bar(), 3), 0) << UiLastError();   // File > Data Manager
        std::vector<int> c;
        GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, 0, &c);
        ASSERT_FALSE(c.empty());
        auto child = [](int parent, const std::string &label) {
            std::vector<int> items;
            GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, parent, &items);
            for (int i : items) {
                std::string s;
                GetTreeItemAttribute(gTestTreePanel, TEST_TREE_TREE, i, ATTR_LABEL_TEXT, &s);
                if (s == label)
                    return i;
            }
            ADD_FAILURE() << "no item " << label;
            return 0;
        };
        const int session = child(child(c[0], "TEST"), "S1");
        ASSERT_EQ(SimulateTreeExpand(gTestTreePanel, TEST_TREE_TREE, session, true), 0);
        std::vector<int> files;
        GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, session, &files);
        ASSERT_EQ(files.size(), 2u);
        if (lap >= 0) {
            gOptions.openFileMode = 0;
            std::vector<int> laps;
            GetTreeChildren(gTestTreePanel, TEST_TREE_TREE, files[0], &laps);
            ASSERT_GT(laps.size(), (size_t)lap);
            ASSERT_EQ(SimulateTreeClick(gTestTreePanel, TEST_TREE_TREE, laps[(size_t)lap], UI_LEFT, true), 0);
            ASSERT_EQ(gNbPilots, 1);
            return;
        }
        for (int p = 0; p < pilots; p++) {
            QueuePopupAnswer(POPUP_CTRL_MENU, p == 0 ? TREE_MENU_PILOT_A : TREE_MENU_PILOT_B);
            ASSERT_EQ(SimulateTreeClick(gTestTreePanel, TEST_TREE_TREE, files[(size_t)p], UI_RIGHT), 0);
        }
        ASSERT_EQ(SimulateClick(gTestTreePanel, TEST_TREE_TESTS_SELECTION), 0);
        ASSERT_EQ(gNbPilots, pilots);
    }
};
