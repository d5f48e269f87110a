// Screen presets: saved and read back across pilots, XY graphs, names the
// XML must escape, the Save Screen popup, and the automatic preset that
// brings the screen back after a restart.
#include "tests/ui/menus/menusfixture.h"

#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "session/helpers.h"
#include "shell/presets.h"
#include "uir/xy1024.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/panels.h"
#include "views/tablescanaux.h"

namespace {

/* Checked: a start on another template has fewer graphs (a failure, not a crash). */
Graphe &Graph(int tab, int g) { return gInterface.onglets.at((size_t)tab)->graphes.at((size_t)g); }

void AddTrace(Graphe *g, int pilot, const char *ident, int colour)
{
    ChannelRecord *c = FindChannelByName(gPilots[pilot], ident);
    ASSERT_NE(c, nullptr) << ident;
    ASSERT_EQ(AjouteCourbe(g, c, gPilots[pilot]->currentLap, colour, 0, 0, 0, g->page->tempsDistance, nullptr, 0), 1);
}

void AddXY(Graphe *g, int pilot, const char *x, const char *y)
{
    const CurveStyle &s = gCurveStyles[4 + pilot];
    ASSERT_EQ(AjouteCourbe(g, FindChannelByName(gPilots[pilot], y), gPilots[pilot]->currentLap, s.couleur, s.typepoints,
                           s.typereliage, s.typecourbe, COURBE_XY, FindChannelByName(gPilots[pilot], x), 0), 1);
}

std::string Ident(const Graphe &g, int k) { return g.courbes[k]->canal->ident; }

TEST_F(MenusTest, FirstOpenShowsTheTemplateAndARestartPutsTheScreenBack)
{
    OpenSessions(2);
    // No automatic preset yet: the traces the interface names.
    ASSERT_EQ(Graph(0, 0).nbcourbes, 2);
    EXPECT_EQ(Ident(Graph(0, 0), 0), "SPEED");
    EXPECT_EQ(Ident(Graph(0, 2), 1), "THROTTLE");

    AddTrace(&Graph(0, 3), 0, "RPM", 0x123456);
    AddTrace(&Graph(0, 3), 1, "RPM", 0x00FF00);
    Restart();   // the shutdown keeps the shown screen as "Auto"
    EXPECT_TRUE(FileExists(PresetPath(0)));

    // Reopened with pilot A alone: pilot B's traces are skipped, pilot A's
    // come back with their stored colours.
    StoreLastFiles(gPilotFilePath[0], "");
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0);
    ASSERT_EQ(gNbPilots, 1);
    const Graphe &g = Graph(0, 3);
    ASSERT_EQ(g.nbcourbes, 1);
    EXPECT_EQ(Ident(g, 0), "RPM");
    EXPECT_EQ(g.courbes[0]->couleur, 0x123456);
    EXPECT_EQ(Graph(0, 0).nbcourbes, 1);
}

// The screen is the user's work: a session without a traced channel shows
// the trace as absent and keeps it in the automatic preset, so that the
// next session that has the channel (after a restart too) shows it again.
TEST_F(MenusTest, ATraceWhoseChannelASessionLacksComesBackWithTheChannel)
{
    OpenSessions(1);
    const std::string full = gPilotFilePath[0];
    AddTrace(&Graph(0, 3), 0, "GEAR", 0x123456);
    ZuvGenOptions o;
    o.fullChannelSet = false;   // no GEAR
    o.seed = 3;
    const std::string small = "C:\\ZUV DATA\\TRACKS\\TEST\\S2\\" + ZuvGenFileName(o);
    std::string error;
    ASSERT_TRUE(ZuvGenWrite(o, HostPath(small), &error)) << error;
    StoreLastFiles(small, "");
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0);
    ASSERT_EQ(gNbPilots, 1);
    const Graphe &g = Graph(0, 3);
    EXPECT_EQ(g.nbcourbes, 0);
    EXPECT_EQ(Text(g.panel, g.ctrlString[0]), "A: GEAR");
    EXPECT_EQ(Text(g.panel, g.ctrlNum[0]), "absent");
    int visible = 0;
    GetCtrlAttribute(g.panel, g.ctrlString[0], ATTR_VISIBLE, &visible);
    EXPECT_EQ(visible, 1);

    Restart();   // the shutdown saves the screen of the session without GEAR
    StoreLastFiles(full, "");
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_FILE_OPENLAST), 0);
    const Graphe &back = Graph(0, 3);
    ASSERT_EQ(back.nbcourbes, 1);
    EXPECT_EQ(Ident(back, 0), "GEAR");
    EXPECT_EQ(back.courbes[0]->couleur, 0x123456);
    EXPECT_TRUE(back.absents.empty());
    EXPECT_EQ(Text(back.panel, back.ctrlString[0]), "A: GEAR");
}

TEST_F(MenusTest, XYGraphsComeBackWithOneTracePerPilotAtEveryRoundTrip)
{
    OpenSessions(2);
    Graphe *xy = &Graph(1, 0);
    ASSERT_EQ(xy->type, GRAPHE_XY);
    AddXY(xy, 0, "RPM", "SPEED");
    AddXY(xy, 1, "RPM", "SPEED");
    for (int round = 0; round < 3; round++) {
        ASSERT_EQ(SavePreset(PresetPath(1), "xy"), 0);
        LoadPreset(PresetPath(1));
        ASSERT_EQ(xy->nbcourbes, 2) << "round " << round;
        for (int p = 0; p < 2; p++) {
            EXPECT_EQ(xy->courbes[p]->canal->fileIndex, p);
            EXPECT_EQ(xy->courbes[p]->couleur, gCurveStyles[4 + p].couleur);
            EXPECT_EQ(std::string(xy->courbes[p]->canalX->ident), "RPM");
        }
    }
    EXPECT_EQ(xy->chnameX, "RPM");
    EXPECT_EQ(xy->chnameY, "SPEED");
}

TEST_F(MenusTest, SaveScreenTakesTheNextFreeNumberAndEscapesTheName)
{
    OpenSessions(1);
    for (int n : {1, 2, 4})
        ASSERT_EQ(SavePreset(PresetPath(n), "P" + std::to_string(n)), 0);
    const std::string name = "A&B <\"fast\"> lap";
    OnPopupInstalled("SAVESCREEN", [name](int panel) {
        SimulateUserValue(panel, SAVESCREEN_STRING, name);
        SimulateClick(panel, SAVESCREEN_APPLY);
    });
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_INTERFACE_SAVESCREEN), 0);
    for (int i = 0; i < 3; i++)
        ProcessSystemEvents();
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, PresetPath(3)));
    std::string stored;
    XmlGetAttr(XmlRoot(doc), "nom", &stored);
    EXPECT_EQ(stored, name);
    EXPECT_EQ(XmlChildCount(XmlRoot(doc), "ONGLET"), gInterface.nbOnglets);
    // The main ring lists presets 1 to 4 (no automatic preset yet).
    int count = 0;
    GetNumListItems(gMainPanel, MAINPANEL_SCREENS_RING, &count);
    EXPECT_EQ(count, 4);
}

/* With presets 1 to 15 all there, a new screen replaces the 15th only
** when the user agrees, whether that file is a readable preset or not. */
TEST_F(MenusTest, SaveScreenAsksBeforeReplacingTheLastPreset)
{
    struct Case { const char *what, *asked; bool readable; };
    const Case cases[] = {{"readable", "replace screen 15, \"P15\"", true},
                          {"unreadable", "replace screen 15 (its file cannot be read)", false}};
    OpenSessions(1);
    for (const Case &c : cases) {
        for (int n = 1; n <= 15; n++)
            ASSERT_EQ(SavePreset(PresetPath(n), "P" + std::to_string(n)), 0);
        if (!c.readable) {
            ASSERT_TRUE(WriteWholeFile(HostPath(PresetPath(15)), "not a preset"));
        }
        const std::string kept = ReadWholeFile(HostPath(PresetPath(15)));
        for (int answer : {0, 1}) {
            QueuePopupAnswer(POPUP_CONFIRM, answer);
            OnPopupInstalled("SAVESCREEN", [](int panel) {
                SimulateUserValue(panel, SAVESCREEN_STRING, "Newest");
                SimulateClick(panel, SAVESCREEN_APPLY);
            });
            ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_INTERFACE_SAVESCREEN), 0);
            for (int i = 0; i < 3; i++)
                ProcessSystemEvents();
            EXPECT_EQ(PendingPopupAnswers(), 0) << c.what << ": asked, answer " << answer;
            ASSERT_FALSE(ShownPopups().empty());
            EXPECT_NE(ShownPopups().back().text.find(c.asked), std::string::npos) << ShownPopups().back().text;
            const std::string now = ReadWholeFile(HostPath(PresetPath(15)));
            if (answer == 0) {
                EXPECT_EQ(now, kept) << c.what;
                int visible = 0;
                GetPanelAttribute(gSaveScreenPanel, ATTR_VISIBLE, &visible);
                EXPECT_EQ(visible, 1);
                RemovePopup(0);
            } else {
                EXPECT_NE(now.find("Newest"), std::string::npos) << c.what;
            }
        }
    }
}

TEST_F(MenusTest, RenameWithoutANameAsksForOneAndKeepsThePopup)
{
    OpenSessions(1);
    ASSERT_EQ(SavePreset(PresetPath(1), "first"), 0);
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    OnPopupInstalled("SAVESCREEN", [](int panel) {
        SimulateClick(panel, SAVESCREEN_RADIOBUTTON_2);
        SimulateClick(panel, SAVESCREEN_RENAME);   // ticks "Rename it"
        SimulateClick(panel, SAVESCREEN_APPLY);
    });
    ASSERT_EQ(SimulateMenuItem(Bar(), MENUBAR_INTERFACE_SAVESCREEN), 0);
    for (int i = 0; i < 3; i++)
        ProcessSystemEvents();
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "Please give a name to the screen");
    int visible = 0, ticked = 0;
    GetPanelAttribute(gSaveScreenPanel, ATTR_VISIBLE, &visible);
    GetCtrlVal(gSaveScreenPanel, SAVESCREEN_CHECKBOX, &ticked);
    EXPECT_EQ(visible, 1);
    EXPECT_EQ(ticked, 1);
    RemovePopup(0);
}

TEST_F(MenusTest, AFailedSaveLeavesTheOldPresetWhole)
{
    OpenSessions(1);
    ASSERT_EQ(SavePreset(PresetPath(5), "old"), 0);
    const std::string before = ReadWholeFile(HostPath(PresetPath(5)));
    ASSERT_EQ(chmod(HostPath(PresetPath(5)).c_str(), 0444), 0);
    AddTrace(&Graph(0, 3), 0, "RPM", 0x123456);
    EXPECT_EQ(SavePreset(PresetPath(5), "new"), -1);
    EXPECT_EQ(ReadWholeFile(HostPath(PresetPath(5))), before);
}

TEST_F(MenusTest, APresetGraphWithoutTracesEmptiesThatGraph)
{
    OpenSessions(1);
    ASSERT_GT(Graph(0, 0).nbcourbes, 0);
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    ASSERT_TRUE(WriteWholeFile(HostPath(PresetPath(7)),
                               "<PRESET nom=\"empty\"><ONGLET><GRAPHE nbcourbes=\"0\" origscale=\"1\"/></ONGLET></PRESET>"));
    const int before = Graph(0, 1).nbcourbes;
    LoadPreset(PresetPath(7));
    EXPECT_EQ(Graph(0, 0).nbcourbes, 0);
    EXPECT_EQ(Graph(0, 1).nbcourbes, before);   // graphs the preset lacks stay as they are
}

// A graph's absent traces are those of the preset last read into it that
// the open sessions lack; once the user changes the graph it holds what the
// user made. Each sequence ends with a restart; then the automatic preset
// and the graph reopened on the last sessions are checked.
struct AbsentCase {
    const char *name;
    void (*steps)(struct AbsentTracesTest *t);
    const char *fileTraces;    // graph 3's COURBE list in the automatic preset, "A:SPEED B:GEAR"
    const char *reopenA;       // sessions opened after the restart: "full", "small" or ""
    const char *reopenB;
    const char *shown;         // graph 3's traces then
    const char *labels;        // the names and values of its absent traces, "A: GEAR=absent"
};

void PrintTo(const AbsentCase &c, std::ostream *os) { *os << c.name; }

struct AbsentTracesTest : SessionSetTest, ::testing::WithParamInterface<AbsentCase> {
    std::string File(const std::string &which, int p) const
    {
        return which == "full" ? full[p] : which == "small" ? small : "";
    }
    void Open(const std::string &a, const std::string &b) { OpenLast(File(a, 0), File(b, 1)); }
    // A channel dragged from the data table onto graph 3: column 1 both
    // sessions, 2 pilot A, 3 pilot B.
    void Drop(int column, const char *ident)
    {
        PageGraphes *page = gInterface.onglets[0].get();
        MemoPositionsGraphes(page);
        const Graphe &g = Graph(0, 3);
        int row = -1;
        for (size_t i = 0; i < gPilots[0]->analogList.size(); i++)
            if (strcmp(gPilots[0]->analogList[i]->ident, ident) == 0)
                row = (int)i + 1;
        ASSERT_EQ(DeposeCanalGraphe(page, column, row, gDataPanel, 0, g.left + g.width / 2, g.top + g.height / 2), 1)
            << ident;
    }
    void WritePreset(const char *graph3)
    {
        std::string xml = "<PRESET nom=\"Auto\"><ONGLET><GRAPHE/><GRAPHE/><GRAPHE/><GRAPHE nbcourbes=\"5\" origscale=\"1\">";
        std::istringstream in(graph3);
        for (std::string t; in >> t;)
            xml += "<COURBE chname=\"" + t.substr(2) + "\" pilot=\"" + (t[0] == 'A' ? "0" : "1") +
                   "\" couleur=\"255\" typepoints=\"0\" typereliage=\"0\" typecourbe=\"0\"/>";
        ASSERT_TRUE(WriteWholeFile(HostPath(PresetPath(0)), xml + "</GRAPHE></ONGLET></PRESET>"));
    }
    static std::string Shown(const Graphe &g)
    {
        std::string s;
        for (int k = 0; k < g.nbcourbes; k++)
            s += std::string(s.empty() ? "" : " ") + gPilots[g.courbes[k]->canal->fileIndex]->label + ":" +
                 g.courbes[k]->canal->ident;
        return s;
    }
    static std::string Labels(const Graphe &g)
    {
        std::string s;
        for (int k = g.nbcourbes; k < 4; k++) {
            int visible = 0;
            GetCtrlAttribute(g.panel, g.ctrlString[k], ATTR_VISIBLE, &visible);
            if (visible)
                s += std::string(s.empty() ? "" : " ") + Text(g.panel, g.ctrlString[k]) + "=" + Text(g.panel, g.ctrlNum[k]);
        }
        return s;
    }
    static std::string FileTraces()
    {
        XmlDocument doc;
        if (!XmlLoadFile(&doc, PresetPath(0)))
            return "no file";
        std::string s;
        XmlElement graph = XmlChildByIndex(XmlChildByIndex(XmlRoot(doc), 0), 3);
        for (XmlElement c = XmlFirstChild(graph); c; c = XmlNextSibling(c)) {
            std::string name, pilot;
            XmlGetAttr(c, "chname", &name);
            XmlGetAttr(c, "pilot", &pilot);
            s += std::string(s.empty() ? "" : " ") + (pilot == "0" ? "A:" : "B:") + name;
        }
        return s;
    }
};

const AbsentCase kAbsentCases[] = {
    {"ADropAfterAnAbsentTraceKeepsTheDropOnly",
     [](AbsentTracesTest *t) {
         t->Open("full", "full");
         t->Drop(1, "GEAR");
         t->Open("small", "");
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "A: GEAR=absent B: GEAR=no B");
         t->Drop(2, "SPEED");
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "");
     },
     "A:SPEED", "full", "full", "A:SPEED", ""},
    {"ARemovalForgetsTheAbsentTraces",
     [](AbsentTracesTest *t) {
         t->Open("full", "");
         t->Drop(2, "RPM");
         t->Drop(2, "GEAR");
         t->Open("small", "");
         ASSERT_EQ(Graph(0, 3).nbcourbes, 1);
         SupprimeCourbe(&Graph(0, 3), 0);
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "");
     },
     "", "full", "", "", ""},
    {"ATraceAFullGraphRefusesIsNeverKept",
     [](AbsentTracesTest *t) {
         t->WritePreset("A:GEAR A:SPEED A:RPM A:THROTTLE A:LAT");   // as an older version wrote it
         t->Open("small", "");
         EXPECT_EQ(AbsentTracesTest::Shown(Graph(0, 3)), "A:SPEED A:RPM A:THROTTLE");
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "A: GEAR=absent");
     },
     "A:SPEED A:RPM A:THROTTLE A:GEAR", "full", "", "A:SPEED A:RPM A:THROTTLE A:GEAR", ""},
    {"APresetTraceThatEmptiesTheGraphForgetsTheAbsentOnesBeforeIt",
     [](AbsentTracesTest *t) {
         // B's SPEED beside A's RPM: a trace of another session and channel
         // empties the graph, and A's absent trace read before it goes too.
         t->WritePreset("A:RPM A:NOPE B:SPEED");
         t->Open("full", "full");
         EXPECT_EQ(AbsentTracesTest::Shown(Graph(0, 3)), "B:SPEED");
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "");
     },
     "B:SPEED", "full", "full", "B:SPEED", ""},
    {"AChannelOnlyThePairsOtherSessionLacksIsNotInBoth",
     [](AbsentTracesTest *t) {
         t->Open("full", "");
         t->Drop(2, "GEAR");
         t->Open("full", "small");
         EXPECT_EQ(AbsentTracesTest::Labels(Graph(0, 3)), "A: GEAR=not in B");
     },
     "A:GEAR", "small", "", "", "A: GEAR=absent"},
};

TEST_P(AbsentTracesTest, TheGraphKeepsWhatTheUserMade)
{
    GetParam().steps(this);
    Restart();
    EXPECT_EQ(FileTraces(), GetParam().fileTraces);
    Open(GetParam().reopenA, GetParam().reopenB);
    const Graphe &g = Graph(0, 3);
    EXPECT_EQ(Shown(g), GetParam().shown);
    EXPECT_EQ(Labels(g), GetParam().labels);
    EXPECT_LE(g.nbcourbes + (int)g.absents.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Sequences, AbsentTracesTest, ::testing::ValuesIn(kAbsentCases),
                         [](const ::testing::TestParamInfo<AbsentCase> &i) { return std::string(i.param.name); });

} // namespace
