// The popups of a trace's label and of a selected interval, driven with
// the mouse: right clicks on labels, buttons of the popups.
#include "tests/ui/menus/menusfixture.h"

#include <QCursor>

#include <cmath>
#include <cstring>

#include <functional>

#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/uitable.h"
#include "session/error.h"
#include "session/exports.h"
#include "session/helpers.h"
#include "shell/channelconfig.h"
#include "shell/menus.h"
#include "shell/presets.h"
#include "uir/contextmenus.h"
#include "uir/xy1024.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pangraphes.h"

namespace {

int gSetups = 0, gZeros = 0;
void CountSetup() { gSetups++; }
void CountZero() { gZeros++; }

struct ContextTest : MenusTest {
    PageGraphes *page = nullptr;
    void SetUp() override
    {
        MenusTest::SetUp();
        gSetups = gZeros = 0;
        gChannelConfigHooks.openChannelConfig = CountSetup;
        gChannelConfigHooks.zeroChannelAtCursor = CountZero;
        OpenSessions(2);
        page = gCurrentPage;
    }
    void TearDown() override
    {
        gChannelConfigHooks = ChannelConfigHooks();
        MenusTest::TearDown();
    }
    Graphe &G(int i) { return page->graphes[(size_t)i]; }
    /* A trace of pilot p's channel alone in graph g (its label is slot 0's). */
    void Only(int g, int p, const char *ident)
    {
        EffaceGraphe(&G(g));
        ChannelRecord *c = FindChannelByName(gPilots[p], ident);
        ASSERT_NE(c, nullptr) << ident;
        const CurveStyle &s = gCurveStyles[p];
        ASSERT_EQ(AjouteCourbe(&G(g), c, gPilots[p]->currentLap, s.couleur, s.typepoints, s.typereliage,
                               s.typecourbe, page->tempsDistance, nullptr, 0), 1);
        TraceCourbesGraphe(&G(g));
    }
    void RightClickLabel(int g, int slot = 0)
    {
        ASSERT_EQ(SimulateClick(page->panel, G(g).ctrlString[slot], -1, -1, UI_RIGHT), 0) << UiLastError();
    }
    static int Visible(int panel)
    {
        int v = 0;
        GetPanelAttribute(panel, ATTR_VISIBLE, &v);
        return v;
    }
    static int DimmedCtrl(int panel, int ctrl)
    {
        int d = 0;
        GetCtrlAttribute(panel, ctrl, ATTR_DIMMED, &d);
        return d;
    }
    void Window(float lo, float hi)
    {
        for (auto &p : gInterface.onglets) {
            p->niveauZoom = 1;
            p->zoomMin[1] = lo;
            p->zoomMax[1] = hi;
        }
        ApplyZoomWindow(page);
    }
};

/* Zero to cursor rewrites the channel's calibration in the session file:
** from the trace's popup and from the channel tables' menu it asks first,
** naming the channel, the pilot and the value, with No as the default, in
** the program's language; No leaves the file as it was. */
TEST_F(ContextTest, ZeroToCursorAsksFirst)
{
    RegisterChannelConfigCallbacks();   /* the program's own command, not the counter */
    const std::string file = HostPath(gPilots[0]->filePath);
    const std::string before = ReadWholeFile(file);
    /* SPEED (gain 0.01): the value is asked about as recorded, "207.27",
    ** not as the float the decoding gives ("207.26999"). */
    ChannelRecord *rpm = FindChannelByName(gPilots[0], "SPEED");
    ASSERT_NE(rpm, nullptr);
    char value[VALUE_TEXT_SIZE], floatText[FLOAT_DECIMAL_SIZE];
    int &at = page->indexCurseur[0][rpm->rateIndex];   /* the cursor on the lap's first such sample */
    for (at = 0; at < gPilots[0]->currentLap->count[rpm->rateIndex]; at++) {
        const float sample = GetLapSample(rpm, gPilots[0]->currentLap, at);
        ValueToText(ChannelValueGrid(rpm), sample, value, sizeof value);
        FloatToDecimal(sample, floatText, sizeof floatText);
        if (strcmp(value, floatText) != 0)
            break;
    }
    ASSERT_STRNE(value, floatText) << "a sample whose float reads otherwise than its recorded value";
    int row = 0, rows = 0;   /* SPEED's row in the table of analog channels */
    GetNumTableRows(gDataPanel, DATA_TABLE, &rows);
    for (int r = 1; r <= rows && !row; r++) {
        std::string label;
        GetTableCellVal(gDataPanel, DATA_TABLE, UiCell{1, r}, &label);
        row = label == rpm->label ? r : 0;
    }
    ASSERT_GT(row, 0);
    /* ... and as the channel table shows it, with its decimals. */
    int precision = -1;
    GetTableColumnAttribute(gDataPanel, DATA_TABLE, 2, ATTR_PRECISION, &precision);
    const std::string shown = FormatDecimals(GetLapSample(rpm, gPilots[0]->currentLap, at), precision),
                      zero = FormatDecimals(0.0, precision);
    ASSERT_EQ(shown, value);
    /* Each asks with the answer given to its question. */
    auto fromTracePopup = [&](int answer) {
        Only(3, 0, "SPEED");
        RightClickLabel(3);
        QueuePopupAnswer(POPUP_CONFIRM, answer);
        ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_ZERO), 0);
    };
    auto fromTableMenu = [&](int answer) {
        int x = 0, y = 0;
        ASSERT_EQ(TableCellPanelPoint(gDataPanel, DATA_TABLE, UiCell{2, row}, &x, &y), 0);   /* pilot A's column */
        QueuePopupAnswer(POPUP_CTRL_MENU, 1);   /* "Zero to cursor" */
        QueuePopupAnswer(POPUP_CONFIRM, answer);
        ASSERT_EQ(SimulatePanelClick(gDataPanel, x, y, UI_RIGHT), 0);
    };
    struct Case { std::function<void(int)> from; int language; } const cases[] = {
        {fromTracePopup, 0}, {fromTracePopup, 1}, {fromTableMenu, 0}, {fromTableMenu, 1}};
    for (const Case &c : cases) {
        SelectMessageTable(c.language);
        c.from(0);
        EXPECT_EQ(PendingPopupAnswers(), 0) << c.language;
        ASSERT_FALSE(ShownPopups().empty());
        const UiShownPopup &q = ShownPopups().back();
        EXPECT_EQ(q.kind, POPUP_CONFIRM);
        EXPECT_TRUE(q.defaultNo);
        EXPECT_EQ(q.text, c.language ? CFormat("Mettre à zéro SPEED du pilote A au curseur (%s devient %s) ? Le fichier "
                                               "de session sera modifié.", value, zero.c_str())
                                     : CFormat("Zero SPEED of pilot A at the cursor (%s becomes %s)? The session file "
                                               "will be changed.", value, zero.c_str()));
        EXPECT_TRUE(ReadWholeFile(file) == before) << "answered No: nothing written";
    }
    SelectMessageTable(0);
    fromTableMenu(1);
    EXPECT_FALSE(ReadWholeFile(file) == before) << "answered Yes: the offset written";
}

TEST_F(ContextTest, TheLabelMenuOffersWhatTheChannelAllows)
{
    struct Case { const char *ident; int setupDimmed, zeroDimmed; } cases[] = {
        {"RPM", 0, 0},          // analog: everything
        {"ACC_LONG", 1, 1},     // derived: no descriptor, no gain
        {"SUSP_FL", 0, 1},      // suspension: set up, but nothing to zero
    };
    for (const Case &c : cases) {
        Only(3, 0, c.ident);
        RightClickLabel(3);
        ASSERT_EQ(Visible(gContextPanel), 1) << c.ident;
        EXPECT_EQ(DimmedCtrl(gContextPanel, CONTEXT_SETUP), c.setupDimmed) << c.ident;
        EXPECT_EQ(DimmedCtrl(gContextPanel, CONTEXT_ZERO), c.zeroDimmed) << c.ident;
        EXPECT_STREQ(gCurrentChannel->ident, c.ident);
        ASSERT_EQ(SimulatePanelClick(gContextPanel, 2, 2, UI_RIGHT), 0);   // a right click closes it
        EXPECT_EQ(Visible(gContextPanel), 0);
    }
    // A double click opens the channel setup.
    Only(3, 0, "RPM");
    ASSERT_EQ(SimulateClick(page->panel, G(3).ctrlString[0], -1, -1, UI_LEFT, true), 0);
    EXPECT_EQ(gSetups, 1);
    // On a computed channel it says that there is no setup.
    Only(3, 0, "ACC_LONG");
    QueuePopupAnswer(POPUP_MESSAGE, 1);
    ASSERT_EQ(SimulateClick(page->panel, G(3).ctrlString[0], -1, -1, UI_LEFT, true), 0);
    EXPECT_EQ(PendingPopupAnswers(), 0);
    ASSERT_FALSE(ShownPopups().empty());
    EXPECT_EQ(ShownPopups().back().text, "This channel is computed by the program: it has no setup.");
    EXPECT_EQ(gSetups, 1);
}

// The popups about a trace open at the mouse but clear of its graph's
// names and values, which they are about: the label's menu and Trace
// Properties, from each label of a graph of four traces.
TEST_F(ContextTest, PopupsAboutAGraphOpenClearOfItsLabels)
{
    Only(1, 0, "RPM");
    for (const char *ident : {"SPEED", "THROTTLE", "GEAR"}) {
        ChannelRecord *c = FindChannelByName(gPilots[0], ident);
        ASSERT_NE(c, nullptr);
        const CurveStyle &s = gCurveStyles[G(1).nbcourbes];
        ASSERT_EQ(AjouteCourbe(&G(1), c, gPilots[0]->currentLap, s.couleur, s.typepoints, s.typereliage,
                               s.typecourbe, page->tempsDistance, nullptr, 1), 1);
    }
    TraceCourbesGraphe(&G(1));
    ASSERT_EQ(G(1).nbcourbes, 4);
    ProcessSystemEvents();
    std::vector<UiRect> labels;
    int pageTop = 0, pageLeft = 0;
    GetPanelScreenPos(page->panel, &pageTop, &pageLeft);
    for (int k = 0; k < 4; k++)
        for (int ctrl : {G(1).ctrlString[k], G(1).ctrlNum[k], G(1).ctrlUnit[k]}) {
            UiRect r;
            ASSERT_EQ(GetCtrlBoundingRect(page->panel, ctrl, &r), 0);
            r.top += pageTop, r.left += pageLeft;
            labels.push_back(r);
        }
    auto expectClear = [&](int popup, const std::string &what) {
        UiRect w;
        ASSERT_EQ(GetPanelFrameRect(popup, &w), 0);
        for (const UiRect &r : labels)
            EXPECT_FALSE(RectsOverlap(w, r)) << what << " over a label at " << r.left << "," << r.top;
    };
    for (int slot = 0; slot < 4; slot++) {
        const UiRect &name = labels[(size_t)(3 * slot)];
        QCursor::setPos(name.left + name.width / 2, name.top + name.height / 2);
        RightClickLabel(1, slot);
        ASSERT_EQ(Visible(gContextPanel), 1);
        expectClear(gContextPanel, "the menu of label " + std::to_string(slot));
        ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_TRACEPROP), 0);
        ASSERT_EQ(Visible(gTracePropPanel), 1);
        expectClear(gTracePropPanel, "Trace Properties of label " + std::to_string(slot));
        RemovePopup(0);
        if (Visible(gContextPanel))
            RemovePopup(0);
    }
}

// Commands that rebuild or restyle traces leave the values beside the
// graphs shown: a preset chosen in the main ring, a colour chosen in Trace
// Properties, pilot B shifted by the interval popup.
TEST_F(ContextTest, ValuesBesideTheGraphsStayAfterAPresetAColourAndAShift)
{
    Graphe &g = G(0);
    ASSERT_EQ(g.nbcourbes, 2);   // SPEED of both pilots, from the interface
    auto shown = [&](const char *after) {
        for (int i = 0; i < 3; i++)
            ProcessSystemEvents();
        for (int k = 0; k < g.nbcourbes; k++) {
            std::string text;
            GetCtrlVal(g.panel, g.ctrlNum[k], &text);
            EXPECT_FALSE(text.empty()) << "trace " << k << " after " << after;
        }
    };
    DeplaceCurseurs(page, 12.0f, 5, 0.0f);
    shown("a cursor move");

    ASSERT_EQ(SavePreset(PresetPath(1), "P1"), 0);
    FillPresetRing();
    int count = 0;
    GetNumListItems(gMainPanel, MAINPANEL_SCREENS_RING, &count);
    ASSERT_GE(count, 1);
    ASSERT_EQ(SimulateUserValue(gMainPanel, MAINPANEL_SCREENS_RING, (double)(count - 1)), 0);
    ASSERT_EQ(g.nbcourbes, 2);
    shown("a preset");

    RightClickLabel(0);
    ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_TRACEPROP), 0);
    ASSERT_EQ(Visible(gTracePropPanel), 1);
    ASSERT_EQ(SimulateUserValue(gTracePropPanel, TRACEPROP_COLOR, 2.0), 0);
    shown("a colour");
    RemovePopup(1);

    gContextGraph = &g;
    gIntervalStart = 10.0f;
    gIntervalEnd = 10.5f;
    gIntervalDirection = 1;
    ASSERT_EQ(SimulateClick(gContext2Panel, CONTEXT_2_SHIFT), 0);
    shown("a shift");
}

TEST_F(ContextTest, DeleteRemovesTheClickedTrace)
{
    ASSERT_EQ(G(0).nbcourbes, 2);   // SPEED of both pilots, from the interface
    RightClickLabel(0, 1);
    ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_DELETE), 0);
    ASSERT_EQ(G(0).nbcourbes, 1);
    EXPECT_EQ(G(0).courbes[0]->canal->fileIndex, 0);
    EXPECT_EQ(Visible(gContextPanel), 0);
    EXPECT_EQ(gContextTrace, -1);
}

TEST_F(ContextTest, AnXYGraphsAxisLabelActsOnTheChannelItNames)
{
    PageGraphes *engine = page;
    page = gCurrentPage = gInterface.onglets[2].get();   // "XY and stats": graph 0 is an XY graph
    Graphe &xy = G(0);
    ASSERT_EQ(xy.type, GRAPHE_XY);
    for (int p = 0; p < 2; p++) {
        const CurveStyle &s = gCurveStyles[4 + p];
        ASSERT_EQ(AjouteCourbe(&xy, FindChannelByName(gPilots[p], "THROTTLE"), gPilots[p]->currentLap, s.couleur,
                               s.typepoints, s.typereliage, s.typecourbe, COURBE_XY,
                               FindChannelByName(gPilots[p], "RPM"), 0),
                  1);
    }
    TraceCourbesGraphe(&xy);
    ASSERT_EQ(xy.nbcourbes, 2);
    ASSERT_EQ(Text(xy.panel, xy.ctrlString[1]), "X: RPM");
    const float cursor = page->curseur;

    struct Case { int slot; const char *ident; } cases[] = {{0, "THROTTLE"}, {1, "RPM"}};
    for (const Case &c : cases) {
        RightClickLabel(0, c.slot);
        ASSERT_EQ(Visible(gContextPanel), 1) << c.ident;
        EXPECT_STREQ(gCurrentChannel->ident, c.ident);
        EXPECT_EQ(gCurrentChannel->fileIndex, 0) << "the named channel, not pilot B's trace";
        for (int b : {CONTEXT_TRACEPROP, CONTEXT_GOTOMAX, CONTEXT_GOTOMIN, CONTEXT_MINMAX})
            EXPECT_EQ(DimmedCtrl(gContextPanel, b), 1) << c.ident << " button " << b;
        EXPECT_EQ(DimmedCtrl(gContextPanel, CONTEXT_SETUP), 0);
        EXPECT_EQ(DimmedCtrl(gContextPanel, CONTEXT_DELETE), 0) << "Delete Traces is offered";
        SimulateClick(gContextPanel, CONTEXT_GOTOMAX);
        EXPECT_EQ(xy.nbcourbes, 2) << c.ident;
        EXPECT_EQ(page->curseur, cursor) << c.ident;
        ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_SETUP), 0);
        EXPECT_STREQ(gCurrentChannel->ident, c.ident);
        EXPECT_EQ(Visible(gContextPanel), 0);
    }
    EXPECT_EQ(gSetups, 2);

    // Delete on an axis label empties the XY graph: both sessions' traces go.
    RightClickLabel(0, 0);
    ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_DELETE), 0);
    EXPECT_EQ(xy.nbcourbes, 0);
    int plots = -1;
    GetGraphPlotCount(xy.panel, xy.ctrl, &plots);
    EXPECT_EQ(plots, 0);
    EXPECT_EQ(Visible(gContextPanel), 0);

    // A time graph's label offers every action again.
    page = gCurrentPage = engine;
    RightClickLabel(0, 1);
    for (int b : {CONTEXT_DELETE, CONTEXT_TRACEPROP, CONTEXT_GOTOMAX, CONTEXT_GOTOMIN, CONTEXT_MINMAX})
        EXPECT_EQ(DimmedCtrl(gContextPanel, b), 0) << b;
}

TEST_F(ContextTest, MaxAndMinMoveTheCursorToTheWindowsExtremes)
{
    Only(3, 0, "RPM");
    Window(20.0f, 40.0f);
    const Courbe &t = *G(3).courbes[0];
    struct Case { int button; bool max; } cases[] = {{CONTEXT_GOTOMAX, true}, {CONTEXT_GOTOMIN, false}};
    for (const Case &c : cases) {
        RightClickLabel(3);
        ASSERT_EQ(SimulateClick(gContextPanel, c.button), 0);
        // The value at the cursor is the extreme of every sample in the window.
        size_t at = 0;
        for (size_t j = 0; j < t.x.size(); j++)
            if (t.x[j] == page->curseur)
                at = j;
        ASSERT_GE(page->curseur, 20.0f);
        ASSERT_LE(page->curseur, 40.0f);
        for (size_t j = 0; j < t.x.size(); j++)
            if (t.x[j] >= 20.05f && t.x[j] <= 39.95f) {
                if (c.max)
                    EXPECT_LE(t.y[j], t.y[at]) << j;
                else
                    EXPECT_GE(t.y[j], t.y[at]) << j;
            }
    }
}

TEST_F(ContextTest, MinMaxTableShowsTheChannelOverTheWindow)
{
    Only(3, 1, "RPM");
    Window(10.0f, 30.0f);
    RightClickLabel(3);
    ASSERT_EQ(SimulateClick(gContextPanel, CONTEXT_MINMAX), 0);
    ASSERT_EQ(Visible(gMinMaxPanel), 1);
    const Courbe &t = *G(3).courbes[0];
    double lo = 1e30, hi = -1e30, sum = 0;
    int n = 0;
    for (size_t j = 0; j < t.x.size(); j++)
        if (t.x[j] >= 10.0f - 1e-4f && t.x[j] < 30.0f - 1e-4f) {
            lo = std::min(lo, (double)t.y[j]);
            hi = std::max(hi, (double)t.y[j]);
            sum += t.y[j];
            n++;
        }
    ASSERT_GT(n, 0);
    double v[3] = {};
    for (int col = 1; col <= 3; col++)
        GetTableCellVal(gMinMaxPanel, MINMAX_TABLE, UiCell{col, 1}, &v[col - 1]);
    EXPECT_NEAR(v[0], lo, 1e-3);
    EXPECT_NEAR(v[1], hi, 1e-3);
    EXPECT_NEAR(v[2], sum / n, std::fabs(hi - lo) / n + 1e-3);
    std::string label, unit;
    GetTableRowAttribute(gMinMaxPanel, MINMAX_TABLE, 1, ATTR_LABEL_TEXT, &label);
    GetTableCellVal(gMinMaxPanel, MINMAX_TABLE, UiCell{4, 1}, &unit);
    EXPECT_EQ(label, "B: RPM");
    EXPECT_EQ(unit, std::string(t.canal->unit));
    ASSERT_EQ(SimulateClose(gMinMaxPanel), 0);
    EXPECT_EQ(Visible(gMinMaxPanel), 0);
}

TEST_F(ContextTest, ShiftMovesPilotBByTheIntervalInBothAbscissaModes)
{
    for (int mode : {0, 1}) {
        SetCtrlVal(gMainPanel, MAINPANEL_TIME_DISTANCE, mode);
        ChangeTimeDistance(page, 1, gMainPanel, MAINPANEL_TIME_DISTANCE);
        ASSERT_EQ(page->tempsDistance, mode);
        Graphe &g = G(0);
        ASSERT_EQ(g.nbcourbes, 2);
        const float a0 = g.courbes[0]->x[0], b0 = g.courbes[1]->x[0];
        const float width = mode == 0 ? 0.5f : 30.0f;
        for (int direction : {1, -1}) {
            gContextGraph = &g;
            gIntervalStart = 10.0f;
            gIntervalEnd = 10.0f + width;
            gIntervalDirection = direction;
            ASSERT_EQ(SimulateClick(gContext2Panel, CONTEXT_2_SHIFT), 0);
            EXPECT_FLOAT_EQ(g.courbes[0]->x[0], a0) << "mode " << mode;
            EXPECT_NEAR(g.courbes[1]->x[0], b0 + (direction == 1 ? width : 0.0f), 1e-3) << "mode " << mode;
            EXPECT_NEAR(g.courbes[1]->pan, direction == 1 ? width : 0.0f, 1e-3);
            int colour = 0;
            GetCursorAttribute(g.panel, g.ctrl, 6, CURSOR_ATTR_COLOUR, &colour);
            EXPECT_EQ(colour, 0xFF0000);
        }
        // With pilot B shifted, its min / max row covers its samples under
        // the interval as drawn: the shifted trace is searched once.
        gIntervalDirection = 1;
        ASSERT_EQ(SimulateClick(gContext2Panel, CONTEXT_2_SHIFT), 0);
        gIntervalStart = g.courbes[1]->x[100];
        gIntervalEnd = g.courbes[1]->x[300];
        ASSERT_EQ(SimulateClick(gContext2Panel, CONTEXT_2_MINMAX), 0);
        const Courbe &b = *g.courbes[1];
        auto range = [&](int from, int to, double *lo, double *hi) {
            *lo = 1e30, *hi = -1e30;
            for (int j = from; j < to; j++) {
                *lo = std::min(*lo, (double)b.y[(size_t)j]);
                *hi = std::max(*hi, (double)b.y[(size_t)j]);
            }
        };
        double innerLo, innerHi, outerLo, outerHi;   // samples 100..299, give or take two
        range(102, 298, &innerLo, &innerHi);
        range(98, 302, &outerLo, &outerHi);
        double shownLo = 0, shownHi = 0;
        GetTableCellVal(gMinMaxPanel, MINMAX_TABLE, UiCell{1, 2}, &shownLo);
        GetTableCellVal(gMinMaxPanel, MINMAX_TABLE, UiCell{2, 2}, &shownHi);
        EXPECT_LE(shownLo, innerLo + 1e-3) << "mode " << mode;
        EXPECT_GE(shownLo, outerLo - 1e-3) << "mode " << mode;
        EXPECT_GE(shownHi, innerHi - 1e-3) << "mode " << mode;
        EXPECT_LE(shownHi, outerHi + 1e-3) << "mode " << mode;
        RemovePopup(1);
        DecaleCourbesPilote(0, 1, 0.0f);
    }
}

} // namespace
