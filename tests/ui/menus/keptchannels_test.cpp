// A graph keeps the channel the user put on it while the open sessions lack
// it: time, diagnostic, XY and statistics graphs, for pilot A, pilot B or
// both, whichever way the sessions that have the channel come back (File >
// Open Last Files, the Data Manager, a restart, a screen preset).
#include "tests/ui/menus/menusfixture.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/graph.h"
#include "session/helpers.h"
#include "shell/datamanager.h"
#include "shell/presets.h"
#include "uir/testmanager.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/graphexy.h"
#include "views/modeles.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

enum Kind { TIME, DIAG, XY, STAT };
enum Reopen { OPEN_LAST, DATA_MANAGER, RESTART, PRESET };

struct KeptCase {
    Kind kind;
    int column;   // channel-table column dropped from: 1 both sessions, 2 pilot A, 3 pilot B
    Reopen reopen;
};

std::string CaseName(const KeptCase &c)
{
    static const char *kinds[] = {"Time", "Diag", "XY", "Stat"};
    static const char *columns[] = {"", "Both", "PilotA", "PilotB"};
    static const char *reopens[] = {"OpenLast", "DataManager", "Restart", "Preset"};
    return std::string(kinds[c.kind]) + columns[c.column] + reopens[c.reopen];
}

void PrintTo(const KeptCase &c, std::ostream *os) { *os << CaseName(c); }

struct KeptChannelsTest : SessionSetTest, ::testing::WithParamInterface<KeptCase> {
    static Graphe &Graph(int tab, int g) { return gInterface.onglets[(size_t)tab]->graphes[(size_t)g]; }
    static Graphe &Target(Kind kind) { return kind == TIME || kind == DIAG ? Graph(0, 3) : Graph(2, kind == XY ? 0 : 1); }

    // The user's channel put on the case's graph.
    void PutChannel(const KeptCase &c)
    {
        Graphe &g = Target(c.kind);
        const int data = Row(gPilots[0]->analogList, "GEAR");
        if (c.kind == TIME || c.kind == DIAG) {
            PageGraphes *page = gInterface.onglets[0].get();
            MemoPositionsGraphes(page);
            const int row = c.kind == DIAG ? Row(gPilots[0]->bitFieldList, "DIAG") : data;
            ASSERT_EQ(DeposeCanalGraphe(page, c.column, row, c.kind == DIAG ? gDiagPanel : gDataPanel, 0,
                                        g.left + g.width / 2, g.top + g.height / 2), 1);
        } else if (c.kind == XY) {
            int top = 0, left = 0, width = 0, height = 0;
            GetCtrlAttribute(g.panel, g.ctrl, ATTR_TOP, &top);
            GetCtrlAttribute(g.panel, g.ctrl, ATTR_LEFT, &left);
            GetCtrlAttribute(g.panel, g.ctrl, ATTR_WIDTH, &width);
            GetCtrlAttribute(g.panel, g.ctrl, ATTR_HEIGHT, &height);
            DropChannelOnXY(&g, left, top, c.column, data, TABLE_KIND_DATA);   // names Y
            DropChannelOnXY(&g, left + width / 2, top + height, c.column, Row(gPilots[0]->analogList, "SPEED"),
                            TABLE_KIND_DATA);   // names X
        } else {
            AjouteCanalGraphe(&g, c.column, data, TABLE_KIND_DATA, 0);
            TraceCourbesGraphe(&g);
        }
        ASSERT_TRUE(Drawn(c)) << "not drawn at the drop";
    }

    // Both full sessions open, pilot A's DIAG alone on the diagnostic graph.
    void ShowDiagOfA()
    {
        OpenLast(full[0], full[1]);
        EffaceGraphe(&Target(DIAG));
        PutChannel({DIAG, 2, OPEN_LAST});
    }

    static bool Drawn(const KeptCase &c)
    {
        const Graphe &g = Target(c.kind);
        switch (c.kind) {
        case TIME: return g.nbcourbes > 0 && strcmp(g.courbes[0]->canal->ident, "GEAR") == 0;
        case DIAG: return g.nbBits > 0 && g.canalDiag == "DIAG";
        case XY: return g.nbcourbes > 0 && strcmp(g.courbes[0]->canal->ident, "GEAR") == 0;
        case STAT: return g.canal[0] && strcmp(g.canal[0]->ident, "GEAR") == 0;
        }
        return false;
    }

    static bool Visible(const Graphe &g, int ctrl)
    {
        int visible = 0;
        GetCtrlAttribute(g.panel, ctrl, ATTR_VISIBLE, &visible);
        return ctrl > 0 && visible == 1;
    }

    // The names and values of the graph's labels that are shown, "A: GEAR=absent".
    static std::string Labels(const Graphe &g)
    {
        std::string s;
        for (int k = 0; k < 4; k++)
            if (Visible(g, g.ctrlString[k]))
                s += std::string(s.empty() ? "" : " ") + Text(g.panel, g.ctrlString[k]) + "=" +
                     Text(g.panel, g.ctrlNum[k]);
        return s;
    }

    // What a kept channel's labels say with pilot A's full session beside a
    // session without the channel.
    static std::string AbsentLabels(const KeptCase &c)
    {
        const std::string notInBoth = "not in B", absent = "absent";
        switch (c.kind) {
        case TIME:
            return c.column == 1 ? "A: GEAR=" + notInBoth + " B: GEAR=" + absent
                                 : (c.column == 2 ? "A: GEAR=" + notInBoth : "B: GEAR=" + absent);
        case DIAG: return c.column == 3 ? "B: DIAG=" + absent : "A: DIAG=" + notInBoth;
        case XY: return "Y: GEAR=" + notInBoth + " X: SPEED=";
        case STAT: return "";   // a canvas: its title says it
        }
        return "";
    }
};

TEST_P(KeptChannelsTest, TheGraphShowsItsChannelAgainWhenASessionHasIt)
{
    const KeptCase c = GetParam();
    OpenLast(full[0], full[1]);
    PutChannel(c);
    if (HasFatalFailure())
        return;

    // A pair whose second session lacks the channel: the pair shows neither.
    OpenLast(full[0], small);
    Graphe &g = Target(c.kind);
    EXPECT_FALSE(Drawn(c));
    EXPECT_TRUE(HasKeptChannels(&g));
    EXPECT_EQ(g.nbcourbes, 0);
    EXPECT_EQ(g.nbBits, 0);
    EXPECT_EQ(Labels(g), AbsentLabels(c));
    if (c.kind == STAT) {
        EXPECT_EQ(g.canalStat, "GEAR");
    }
    if (c.reopen == PRESET) {
        ASSERT_EQ(SavePreset(PresetPath(1), "kept"), 0);
    }

    switch (c.reopen) {
    case OPEN_LAST: OpenLast(full[0], full[1]); break;
    case DATA_MANAGER: OpenByDataManager(); break;
    case RESTART:
        Restart();
        OpenLast(full[0], full[1]);
        break;
    case PRESET:
        OpenLast(full[0], full[1]);
        EffaceGraphe(&Target(c.kind));   // what comes back now is the preset's
        LoadPreset(PresetPath(1));
        ReplaceMainCursor(gCurrentPage);
        break;
    }
    if (HasFatalFailure())
        return;
    for (int i = 0; i < 3; i++)
        ProcessSystemEvents();   // the cursor's scheduled updates
    Graphe &back = Target(c.kind);
    EXPECT_TRUE(Drawn(c));
    EXPECT_FALSE(HasKeptChannels(&back));
    if (c.kind == TIME || c.kind == DIAG) {
        // Its label reads the value at the cursor.
        const int slot = c.kind == DIAG && c.column == 3 ? 1 : 0;
        EXPECT_TRUE(Visible(back, back.ctrlNum[slot]));
        const std::string value = Text(back.panel, back.ctrlNum[slot]);
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(value.find_first_not_of("-0123456789."), std::string::npos) << value;
    }
}

// Every graph label, the reasons of the kept channels among them, shows its
// whole text at both screen sizes and at the window's smallest, in English
// and French.
TEST_F(KeptChannelsTest, EveryGraphLabelIsShownWholeWithItsReason)
{
    for (int language : {0, 1}) {
        SCOPED_TRACE(language ? "French" : "English");
        UseLanguage(language);
        OpenLast(full[0], full[1]);
        PutChannel({TIME, 1, OPEN_LAST});
        PutChannel({XY, 2, OPEN_LAST});
        if (HasFatalFailure())
            return;
        const std::string reason = language ? "sans B" : "not in B", sep = language ? " : " : ": ";
        const std::string noB = language ? "pas de B" : "no B";
        for (const std::string &b : {small, std::string()}) {
            OpenLast(full[0], b);
            if (b.empty()) {   // pilot A alone: pilot B's channel says there is no B
                EXPECT_NE(Labels(Target(TIME)).find(" B" + sep + "GEAR=" + noB), std::string::npos) << Labels(Target(TIME));
            } else {
                EXPECT_EQ(Labels(Target(TIME)), "A" + sep + "GEAR=" + reason + " B" + sep + "GEAR=absent");
                EXPECT_EQ(Labels(Target(XY)), "Y" + sep + "GEAR=" + reason + " X" + sep + "SPEED=");
            }
            SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
            for (const auto &[height, width] : {std::pair{1080, 1920}, std::pair{1024, 1280}, std::pair{480, 640}}) {
                ASSERT_EQ(SimulatePanelResize(gMainPanel, height, width), 0);
                for (int i = 0; i < 3; i++)
                    ProcessSystemEvents();
                for (size_t tab = 0; tab < gInterface.onglets.size(); tab++)
                    for (const Graphe &g : gInterface.onglets[tab]->graphes)
                        for (int k = 0; k < 4; k++)
                            for (int ctrl : {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]}) {
                                if (!Visible(g, ctrl))
                                    continue;
                                int whole = 0;
                                ASSERT_EQ(CtrlTextShownWhole(g.panel, ctrl, &whole), 0);
                                EXPECT_EQ(whole, 1) << "\"" << Text(g.panel, ctrl) << "\" cut at " << width
                                                    << " on page " << tab;
                            }
            }
        }
    }
}

// A time graph left with no trace shows the same y axis (and slide range)
// whichever way it was emptied: cleared, its traces gone absent at an open,
// after a restart.
TEST_F(KeptChannelsTest, AnEmptiedGraphShowsOneAxisWhicheverWayItWasEmptied)
{
    enum Way { CLEARED, GONE_ABSENT, RESTARTED };
    for (Way way : {CLEARED, GONE_ABSENT, RESTARTED}) {
        SCOPED_TRACE(way);
        OpenLast(full[0], full[1]);
        EffaceGraphe(&Target(TIME));
        PutChannel({TIME, 2, OPEN_LAST});
        if (HasFatalFailure())
            return;
        switch (way) {
        case CLEARED:
            EffaceGraphe(&Target(TIME));
            break;
        case GONE_ABSENT: OpenLast(small, ""); break;
        case RESTARTED:
            Restart();
            OpenLast(small, "");
            break;
        }
        for (int i = 0; i < 3; i++)
            ProcessSystemEvents();
        const Graphe &g = Target(TIME);
        ASSERT_EQ(g.nbcourbes, 0);
        GraphScaling mode;
        double lo = -1, hi = -1, slideLo = -1, slideHi = -1;
        ASSERT_EQ(GetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi), 0);
        EXPECT_EQ(lo, 0.0);
        EXPECT_EQ(hi, 10.0);
        GetCtrlAttribute(g.panel, g.ySlide, ATTR_MIN_VALUE, &slideLo);
        GetCtrlAttribute(g.panel, g.ySlide, ATTR_MAX_VALUE, &slideHi);
        EXPECT_EQ(slideLo, 0.0);
        EXPECT_EQ(slideHi, 10.0);
    }
}

// A graph of pilot B's channel with pilot A open alone names the channel,
// greyed, with the reason, and draws it again when a pilot B is open.
TEST_F(KeptChannelsTest, PilotBsChannelSaysSoWhenNoPilotBIsOpen)
{
    for (Kind kind : {TIME, DIAG}) {
        SCOPED_TRACE(kind == TIME ? "time" : "diagnostic");
        OpenLast(full[0], full[1]);
        EffaceGraphe(&Target(kind));
        PutChannel({kind, 3, OPEN_LAST});
        if (HasFatalFailure())
            return;
        OpenLast(full[0], "");
        const Graphe &g = Target(kind);
        EXPECT_FALSE(Drawn({kind, 3, OPEN_LAST}));
        EXPECT_EQ(Labels(g), kind == TIME ? "B: GEAR=no B" : "B: DIAG=no B");
        for (int k = 0; k < 4; k++)
            if (Visible(g, g.ctrlString[k])) {
                int colour = 0;
                GetCtrlAttribute(g.panel, g.ctrlString[k], ATTR_TEXT_COLOR, &colour);
                EXPECT_EQ(colour, 0x909090) << "greyed";
            }
        OpenLast(full[0], full[1]);
        EXPECT_TRUE(Drawn({kind, 3, OPEN_LAST}));
    }
}

// A diagnostic graph emptied (Graph Properties > Delete Traces) is an empty
// time graph like any other: the axis 0-10 in automatic divisions with its
// scale slide, a solid main cursor, then and once a channel is dropped on it;
// and an empty graph's rescale alone gives it that axis.
TEST_F(KeptChannelsTest, AnEmptiedDiagnosticGraphIsAnEmptyTimeGraph)
{
    Graphe &g = Target(DIAG);
    ShowDiagOfA();
    if (HasFatalFailure())
        return;
    gCurrentGraph = &g;
    ASSERT_EQ(DeleteAll(0, 0, EVENT_COMMIT, nullptr, 0, 0), 0);
    auto expectPlainTimeGraph = [&g](const char *when) {
        int divisions = 0, lineStyle = -1, slideVisible = 0;
        GetGraphAttribute(g.panel, g.ctrl, GRAPH_ATTR_Y_DIVISIONS, &divisions);
        GetCursorAttribute(g.panel, g.ctrl, 5, CURSOR_ATTR_LINE_STYLE, &lineStyle);
        GetCtrlAttribute(g.panel, g.ySlide, ATTR_VISIBLE, &slideVisible);
        EXPECT_EQ(divisions, -1) << when;
        EXPECT_EQ(lineStyle, LINE_SOLID) << when;
        EXPECT_EQ(slideVisible, 1) << when;
    };
    expectPlainTimeGraph("emptied");
    GraphScaling mode;
    double lo = -1, hi = -1;
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 10.0);

    SetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, 5.0, 50.0);
    const PageGraphes &page = *g.page;
    MajEchellesGraphe(&g, page.zoomMin[0], page.zoomMax[0]);
    GetAxisScalingMode(g.panel, g.ctrl, GRAPH_Y_AXIS, &mode, &lo, &hi);
    EXPECT_EQ(lo, 0.0) << "an empty graph rescaled";
    EXPECT_EQ(hi, 10.0) << "an empty graph rescaled";

    PutChannel({TIME, 2, OPEN_LAST});
    expectPlainTimeGraph("with a channel dropped");
}

// A statistics graph whose channel the sessions lack says so on its canvas:
// the channel and the reason in grey where the histogram's title was, and
// nothing of the histogram it drew before.
TEST_F(KeptChannelsTest, AKeptStatisticsChannelIsNamedOnTheCanvas)
{
    OpenLast(full[0], full[1]);
    PutChannel({STAT, 1, OPEN_LAST});
    if (HasFatalFailure())
        return;
    OpenLast(full[0], small);
    const Graphe &g = Target(STAT);
    ASSERT_TRUE(HasKeptChannels(&g));
    int width = 0, grey = 0, dark = 0;
    GetCtrlAttribute(g.panel, g.ctrl, ATTR_WIDTH, &width);
    for (int y = 0; y < 14; y++)
        for (int x = 0; x < width; x++) {
            int colour = 0;
            CanvasGetPixel(g.panel, g.ctrl, x, y, &colour);
            const int r = (colour >> 16) & 0xFF, gr = (colour >> 8) & 0xFF, b = colour & 0xFF;
            dark += std::max({r, gr, b}) < 0x50;
            grey += std::abs(r - gr) < 16 && std::abs(gr - b) < 16 && r >= 0x70 && r <= 0xC0;
        }
    EXPECT_GT(grey, 0) << "the kept channel written in grey";
    EXPECT_EQ(dark, 0) << "nothing of the histogram drawn before";
}

// A diagnostic graph drawn on a graph that was empty has its cross's level
// line below its rows, at -1, not across the row at the empty axis's middle;
// a cursor move from another graph leaves it there.
TEST_F(KeptChannelsTest, ADiagnosticGraphsLevelLineStartsBelowItsRows)
{
    Graphe &g = Target(DIAG);
    ShowDiagOfA();
    if (HasFatalFailure())
        return;
    DeplaceCurseurs(g.page, 12.0f, 5, 0.0f);
    for (int i = 0; i < 3; i++)
        ProcessSystemEvents();
    double x = 0, y = 0;
    GetGraphCursor(g.panel, g.ctrl, 5, &x, &y);
    EXPECT_EQ(y, -1.0);
}

// A diagnostic graph rebuilt for a lap of a session that lacks its channel
// keeps the channel, named absent, for a session that has it.
TEST_F(KeptChannelsTest, ADiagnosticGraphRebuiltWithoutItsChannelKeepsIt)
{
    Graphe &g = Target(DIAG);
    ShowDiagOfA();
    if (HasFatalFailure())
        return;
    ChannelRecord *diag = FindChannelByName(gPilots[0], "DIAG");
    ASSERT_NE(diag, nullptr);
    snprintf(diag->ident, sizeof diag->ident, "%s", "DIAG_GONE");   // the session no longer has it
    MajCourbesGraphe(&g, gPilots[0]->currentLap, 0);
    EXPECT_EQ(g.nbBits, 0);
    EXPECT_EQ(g.canalDiag, "DIAG");
    EXPECT_TRUE(HasKeptChannels(&g));
    EXPECT_EQ(Labels(g), "A: DIAG=absent");
    snprintf(diag->ident, sizeof diag->ident, "%s", "DIAG");
}

std::vector<KeptCase> AllCases()
{
    std::vector<KeptCase> cases;
    for (Kind kind : {TIME, DIAG, XY, STAT})
        for (int column : {1, 2, 3})
            for (Reopen reopen : {OPEN_LAST, DATA_MANAGER, RESTART, PRESET})
                if (!(kind == STAT && column != 1))   // a statistics graph takes every session's channel
                    cases.push_back({kind, column, reopen});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Graphs, KeptChannelsTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<KeptCase> &i) { return CaseName(i.param); });

} // namespace
