// The shell's side of the graph views: option popups that must not lose a
// stored value, display options reaching the drawn traces, traces cleared
// from the graph controls, and interface files keeping their traces.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "shell/Initialisation.h"
#include "shell/creecontrols.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "views/modeles.h"
#include "tests/fixtures/tempdir.h"

namespace {

// Handed to UiScriptPopups in SetUp; each message it receives becomes a non-fatal gtest failure,
// so the rest of the test still runs and reports.
void FailTest(const std::string &message) { ADD_FAILURE() << message; }

/* One page with one time graph holding traces of two channels. */
struct ShellViewsTest : ::testing::Test {
    TempDir drive;
    // Channel records the traces point at; they must outlive every Courbe built in a test, which
    // is why they live in the fixture.
    ChannelRecord rpm, speed;
    int panel = 0;
    // Builds one page, "Engine", on a fresh panel with two graphs: graph 0 a time graph with a
    // real graph control, graph 1 an XY graph with no control. nbOnglets is kept equal to the size
    // of onglets by hand.
    void SetUp() override
    {
        drive.UseAsDriveC();
        UiScriptPopups(FailTest);
        SetDefaultOptions();
        snprintf(rpm.ident, sizeof rpm.ident, "RPM");
        snprintf(rpm.label, sizeof rpm.label, "RPM");
        snprintf(speed.ident, sizeof speed.ident, "SPEED");
        snprintf(speed.label, sizeof speed.label, "SPEED");
        // SPEED belongs to the second session; the interface file writes this as pilot="1".
        speed.fileIndex = 1;
        auto page = std::make_unique<PageGraphes>();
        page->graphes.resize(2);
        page->nbGraphes = 2;
        page->name = "Engine";
        panel = NewPanel(0, "Engine", 0, 0, 400, 600);
        page->panel = panel;
        // The back pointers are set before the page is moved into gInterface; moving the
        // unique_ptr keeps the PageGraphes object at the same address, so page.get() stays valid.
        for (Graphe &g : page->graphes) {
            g.page = page.get();
            g.panel = panel;
        }
        page->graphes[0].ctrl = NewGraphCtrl(panel, GRAPHE_TIME);
        // Only the type is set here, so this graph has no control and is never drawn; just the
        // file test fills it.
        page->graphes[1].type = GRAPHE_XY;
        gInterface.onglets.push_back(std::move(page));
        gInterface.nbOnglets = 1;
    }
    void TearDown() override
    {
        // gInterface is global state shared by every test, so each test frees its pages and clears
        // the name to start the next one empty.
        FreeInterface(&gInterface);
        gInterface.name.clear();
    }
    Graphe &TimeGraph() { return gInterface.onglets[0]->graphes[0]; }
    Graphe &XYGraph() { return gInterface.onglets[0]->graphes[1]; }
    // A three-point trace whose styles (simple dot, dash, thin line) differ from what the trace
    // option sets, so a test can tell which fields ApplyDisplayOptions changed. mode is COURBE_XY
    // exactly when an X channel is given.
    static std::shared_ptr<Courbe> Trace(ChannelRecord *y, ChannelRecord *x, int couleur)
    {
        auto c = std::make_shared<Courbe>();
        c->canal = y;
        c->canalX = x;
        c->x = {0.0f, 1.0f, 2.0f};
        c->y = c->yNorm = {0.0f, 0.5f, 1.0f};
        c->n = 3;
        c->mode = x ? COURBE_XY : COURBE_TIME;
        c->couleur = couleur;
        c->typepoints = POINT_SIMPLE_DOT;
        c->typereliage = LINE_DASH;
        c->typecourbe = PLOT_THIN_LINE;
        return c;
    }
    void AddTimeTraces()
    {
        TimeGraph().courbes[0] = Trace(&rpm, nullptr, 0xFF0000);
        TimeGraph().courbes[1] = Trace(&speed, nullptr, 0x0000FF);
        TimeGraph().nbcourbes = 2;
        // Only the RPM trace is plotted on the control, with a solid line, while two traces are
        // recorded; tests then check plot counts after a redraw or a clear.
        PlotXY(panel, TimeGraph().ctrl, TimeGraph().courbes[0]->x.data(), TimeGraph().courbes[0]->y.data(), 3,
               PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 0xFF0000);
    }
};

/* Opens a popup through its menu callback, lets `user` act on it, presses OK. */
template <typename Open>
void RunPopup(int panel, Open open, const std::function<void(int)> &user)
{
    // The callback is called with panel, control, data and event all zero; `user` then acts on the
    // popup's panel before OK, found by its constant name, is clicked.
    open(0, 0, nullptr, 0);
    user(panel);
    SimulateClick(panel, GetCtrlByConstant(panel, "OK"));
}

TEST_F(ShellViewsTest, OptionPopupsKeepStoredValuesTheyCannotShow)
{
    RegisterShellCallbacks();
    gGraphPropsPanel = LoadPanel(0, "options.uir", 1);
    gUserIntPanel = LoadPanel(0, "options.uir", 7);
    ASSERT_GT(gGraphPropsPanel, 0);
    ASSERT_GT(gUserIntPanel, 0);
    // Not a palette colour, so the ring must show it as its own "Custom" entry instead of snapping
    // it to a palette one.
    gOptions.gridColour = 0x123456;     // not in the palette
    gOptions.graphBackground = 0xFFFFFF;
    gDisplayOptions.startLap = 5;              // any value but 1 means the best lap
    gDisplayOptions.labelBackground = 0xABCDEF;

    // OK without touching anything: every stored value survives, and the
    // odd colour shows as an entry of its own.
    RunPopup(gGraphPropsPanel, OptionsGraphe, [](int p) {
        const int ring = GetCtrlByConstant(p, "GRIDCOLOR");
        int index = -1;
        std::string label;
        GetCtrlIndex(p, ring, &index);
        GetLabelFromIndex(p, ring, index, &label);
        EXPECT_EQ(label, "Custom (#123456)");
    });
    RunPopup(gUserIntPanel, options, [](int) {});
    EXPECT_EQ(gOptions.gridColour, 0x123456);
    EXPECT_EQ(gOptions.graphBackground, 0xFFFFFF);
    EXPECT_EQ(gDisplayOptions.startLap, 5);
    EXPECT_EQ(gDisplayOptions.labelBackground, 0xABCDEF);
    std::string text = ReadWholeFile(HostPath(kOptionsFilePath));
    // 0x123456 written in decimal is 1193046 (1*16^5 + 2*16^4 + 3*16^3 + 4*16^2 + 5*16 + 6), so
    // the file proves the odd colour was saved unchanged.
    EXPECT_NE(text.find("grid=\"1193046\""), std::string::npos) << text;

    // Opened again: one custom entry, not two; a field the user changes
    // takes the new value, the others keep theirs.
    RunPopup(gGraphPropsPanel, OptionsGraphe, [](int p) {
        const int ring = GetCtrlByConstant(p, "GRIDCOLOR");
        int count = 0, red = -1;
        GetNumListItems(p, ring, &count);
        // 17 is the count with a single custom entry; reopening must not add a second one, which
        // would give 18.
        EXPECT_EQ(count, 17);
        // Red is located by value, not by position, then chosen as a user would choose it.
        GetIndexFromValue(p, ring, &red, 0xFF0000);
        SimulateUserValue(p, ring, (double)red);
    });
    RunPopup(gUserIntPanel, options, [](int p) { SimulateUserValue(p, GetCtrlByConstant(p, "STARTLAP"), 1.0); });
    EXPECT_EQ(gOptions.gridColour, 0xFF0000);
    EXPECT_EQ(gDisplayOptions.startLap, 1);
    // Untouched in both popups, so it must survive the second OK as well.
    EXPECT_EQ(gDisplayOptions.labelBackground, 0xABCDEF);
    DiscardPanel(gGraphPropsPanel);
    DiscardPanel(gUserIntPanel);
    // These panel handles are globals; zeroing them stops later code from using discarded panels.
    gGraphPropsPanel = gUserIntPanel = 0;
}

TEST_F(ShellViewsTest, NetworkOptionsCancelAndCloseBoxChangeNothing)
{
    RegisterShellCallbacks();
    gNetOptPanel = LoadPanel(0, "options.uir", 5);
    ASSERT_GT(gNetOptPanel, 0);
    gOptions.netPath = "c:\\export";
    const std::string optionsFile = HostPath(kOptionsFilePath);
    // Both ways of leaving the panel are tried in turn, each after typing a new path, and each
    // must hide the panel without saving.
    for (bool closeBox : {false, true}) {
        ShowNetOptions(0, 0, nullptr, 0);
        int visible = 0;
        GetPanelAttribute(gNetOptPanel, ATTR_VISIBLE, &visible);
        ASSERT_EQ(visible, 1);
        SimulateUserValue(gNetOptPanel, GetCtrlByConstant(gNetOptPanel, "NETPATH"), "d:\\other");
        if (closeBox)
            SimulateClose(gNetOptPanel);
        else
            SimulateClick(gNetOptPanel, GetCtrlByConstant(gNetOptPanel, "CANCEL"));
        GetPanelAttribute(gNetOptPanel, ATTR_VISIBLE, &visible);
        EXPECT_EQ(visible, 0) << (closeBox ? "close box" : "Cancel");
        EXPECT_EQ(gOptions.netPath, "c:\\export");
        // Each test has its own drive folder, so no options file exists unless one of these closes
        // wrote it.
        EXPECT_FALSE(FileExists(optionsFile)) << "nothing written";
    }
    DiscardPanel(gNetOptPanel);
    gNetOptPanel = 0;
}

TEST_F(ShellViewsTest, TraceOptionRestylesDrawnTracesAndTemplates)
{
    AddTimeTraces();
    gOptions.trace = 1;
    // With trace=1 the points become small crosses and the plots scatter, but each trace keeps its
    // own line style and colour; the style template gCurveStyles[0] changes too.
    ApplyDisplayOptions(0);
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(TimeGraph().courbes[k]->typepoints, POINT_SMALL_CROSS);
        EXPECT_EQ(TimeGraph().courbes[k]->typecourbe, PLOT_SCATTER);
        EXPECT_EQ(TimeGraph().courbes[k]->typereliage, LINE_DASH);   // the trace's own
    }
    EXPECT_EQ(TimeGraph().courbes[1]->couleur, 0x0000FF);
    EXPECT_EQ(gCurveStyles[0].typecourbe, PLOT_SCATTER);
    // Redrawn: the graph holds one scatter plot per trace.
    int count = 0;
    GetGraphPlotCount(panel, TimeGraph().ctrl, &count);
    // Two plots although only one was drawn before, so the redraw plots every recorded trace.
    EXPECT_EQ(count, 2);

    gOptions.trace = 0;
    gNbPilots = -1;
    ApplyDisplayOptions(1);   // a unit change with nothing open reopens nothing (no message)
    // Setting trace back to 0 restores thin lines on the traces and on the template.
    EXPECT_EQ(TimeGraph().courbes[0]->typecourbe, PLOT_THIN_LINE);
    EXPECT_EQ(gCurveStyles[0].typecourbe, PLOT_THIN_LINE);
    EXPECT_TRUE(ShownPopups().empty());
}

TEST_F(ShellViewsTest, ClearInterfaceCurvesTakesThePlotsOffTheGraphs)
{
    AddTimeTraces();
    // The weak_ptr shows that the graph released its owning reference, not just that the count
    // dropped.
    std::weak_ptr<Courbe> held = TimeGraph().courbes[0];
    ClearInterfaceCurves(&gInterface);
    int count = -1;
    GetGraphPlotCount(panel, TimeGraph().ctrl, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(TimeGraph().nbcourbes, 0);
    EXPECT_TRUE(held.expired());
}

TEST_F(ShellViewsTest, InterfaceFileKeepsTracesAndStatisticsChannel)
{
    AddTimeTraces();
    // speedB is a copy of speed, so it also carries fileIndex 1.
    ChannelRecord gpsX, gpsY, speedB = speed;
    snprintf(gpsX.ident, sizeof gpsX.ident, "ACC_LAT");
    snprintf(gpsY.ident, sizeof gpsY.ident, "ACC_LON");
    // The same pair drawn for both sessions is one COURBE: reading it back
    // gives one trace per session again.
    XYGraph().courbes[0] = Trace(&gpsY, &gpsX, 0xFF0000);
    // Same channel pair in a second colour: the file holds one COURBE for both.
    XYGraph().courbes[1] = Trace(&gpsY, &gpsX, 0x0000FF);
    XYGraph().nbcourbes = 2;
    auto stat = std::make_unique<PageGraphes>();
    stat->graphes.resize(1);
    stat->nbGraphes = 1;
    stat->graphes[0].page = stat.get();
    stat->graphes[0].type = GRAPHE_STAT;
    // Only slot 1 is filled; the file still names the channel, SPEED, and writes no child
    // elements.
    stat->graphes[0].canal[1] = &speedB;   // only pilot B has it
    gInterface.onglets.push_back(std::move(stat));
    gInterface.nbOnglets = 2;

    // A C: path, so it lands inside the test's drive folder; its directory is made first.
    const std::string path = "C:\\ZUV DATA\\INIFILES\\T.DEF.USE";
    MakeDirs("C:\\ZUV DATA\\INIFILES");
    ASSERT_EQ(WriteInterfaceFile(gInterface, path), 0);
    XmlDocument doc;
    ASSERT_TRUE(XmlLoadFile(&doc, path));
    XmlElement tab = XmlFirstChild(XmlRoot(doc));
    XmlElement time = XmlFirstChild(tab);
    // One element per time trace; the second is the SPEED trace.
    ASSERT_EQ(XmlChildCount(time), 2);
    XmlElement second = XmlNextSibling(XmlFirstChild(time));
    std::string v;
    const std::pair<const char *, const char *> expected[] = {
        {"chname", "SPEED"}, {"pilot", "1"}, {"couleur", "255"}, {"typepoints", "10"},
        {"typereliage", "1"}, {"typecourbe", "0"}};
    for (const auto &[name, value] : expected) {
        ASSERT_TRUE(XmlGetAttr(second, name, &v)) << name;
        EXPECT_EQ(v, value) << name;
    }
    XmlElement xy = XmlNextSibling(time);
    // The two XY traces on the same pair are written as this one element.
    ASSERT_EQ(XmlChildCount(xy), 1);
    ASSERT_TRUE(XmlGetAttr(XmlFirstChild(xy), "chnameX", &v));
    EXPECT_EQ(v, "ACC_LAT");
    ASSERT_TRUE(XmlGetAttr(XmlFirstChild(xy), "chnameY", &v));
    EXPECT_EQ(v, "ACC_LON");
    // The statistics graph is the first graph of the second tab.
    XmlElement statGraph = XmlFirstChild(XmlNextSibling(tab));
    ASSERT_TRUE(XmlGetAttr(statGraph, "canal", &v));
    EXPECT_EQ(v, "SPEED");
    EXPECT_EQ(XmlChildCount(statGraph), 0);
}

}  // namespace
