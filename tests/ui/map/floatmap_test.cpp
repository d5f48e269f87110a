// The floating map window keeps the map's shape at any size.
#include <algorithm>
#include <regex>
#include <tuple>

#include "platform/ui/graph.h"
#include "session/error.h"
#include "track/mapextraction.h"
#include "platform/ui/uitable.h"
#include "shell/InitialisationDesTables.h"
#include "shell/ecranprincipal.h"
#include "shell/options.h"
#include "tests/fixtures/modulestate.h"
#include "tests/fixtures/tempdir.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/diags.h"
#include "views/floatwindows.h"
#include "views/mapviews.h"
#include "views/readouts.h"
#include "views/tablescanaux.h"

namespace {

struct FloatMapTest : ViewsTest {
    /* Two sessions shown on the first page, the main window over the whole
    ** screen, the data and diagnostic tables filled, every graph with a
    ** trace (the last a diagnostic graph when diagLast); the screen
    ** rectangles of the names, values, units and bit names shown. */
    std::vector<QRect> ShowFilledPage(bool diagLast)
    {
        Load(2);
        SetChannelTableColumns();
        FillDataTable();
        FillDiagTable();
        if (diagLast) {
            EXPECT_EQ(G(3).nbcourbes, 0);
            gCurrentPilot = gPilots[0];
            gCurrentChannel = gPilots[0]->bitFieldList.at(0);
            TraceGrapheDiag(&G(3));
            EXPECT_FALSE(G(3).bitLabels.empty());
        }
        for (int i = 0; i < (diagLast ? 3 : 4); i++)
            if (G(i).nbcourbes == 0) {
                EXPECT_EQ(PlaceChannelTrace(&G(i), 0, "FUEL"), 1) << i;
            }
        gCurrentPage = page;
        int screenW = 0, screenH = 0;
        GetScreenSize(&screenH, &screenW);
        SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
        EXPECT_EQ(SimulatePanelResize(gMainPanel, screenH - 40, screenW), 0);
        RunPending();
        ShowChannelTables();
        std::vector<QRect> readouts;
        for (const Graphe &g : page->graphes) {
            std::vector<int> ctrls = g.bitLabels;
            for (int k = 0; k < g.nbcourbes; k++)
                ctrls.insert(ctrls.end(), {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]});
            for (int ctrl : ctrls)
                if (UiControl *c = FindControl(g.panel, ctrl); c && c->body->isVisible())
                    readouts.push_back(QRect(c->body->mapToGlobal(QPoint(0, 0)), c->body->size()));
        }
        EXPECT_FALSE(readouts.empty());
        return readouts;
    }
};

TEST_F(FloatMapTest, TheMapGraphIsTheLargestCentredSquareOfItsWindow)
{
    const MapView &v = gMainMapView;
    // Shown from the toolbar at its stored size, then resized by the user.
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    ProcessSystemEvents();
    const struct { int height, width; } sizes[] = {{0, 0}, {500, 300}, {420, 420}};
    for (auto s : sizes) {
        if (s.height > 0) {
            ASSERT_EQ(SimulatePanelResize(gFloatMapPanel, s.height, s.width), 0);
        }
        ProcessSystemEvents();
        GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &s.height);
        GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &s.width);
        UiRect r;
        ASSERT_EQ(GetCtrlBoundingRect(v.panel, v.ctrl, &r), 0);
        const int side = std::min(s.height, s.width);
        EXPECT_EQ(r.width, side) << s.width << " x " << s.height;
        EXPECT_EQ(r.height, side) << s.width << " x " << s.height;
        EXPECT_EQ(r.left, (s.width - side) / 2);
        EXPECT_EQ(r.top, (s.height - side) / 2);
    }
}

// Never placed (the options' default position), the map window first shows
// whole on the screen over nothing a user reads: no graph of the page shown
// (plot, slides, trace names, values, units) and no filled row of the
// channel table, whatever the window's size; placed by the user, it shows
// where it was left.
TEST_F(FloatMapTest, FirstShownItHidesNothingBeingRead)
{
    ASSERT_EQ(gOptions.mapTop, (int)MAP_WINDOW_DEFAULT_TOP);
    ASSERT_EQ(gOptions.mapLeft, (int)MAP_WINDOW_DEFAULT_LEFT);
    Load(2);
    SetChannelTableColumns();
    FillDataTable();
    for (int i = 0; i < 4; i++) {
        if (G(i).nbcourbes == 0) {
            ASSERT_EQ(PlaceChannelTrace(&G(i), 0, "FUEL"), 1) << i;
        }
    }
    gCurrentPage = page;
    HidePanel(gFloatMapPanel);   /* as at start-up */
    gMapShown = 0;
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    auto screenRect = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    /* the main window over the whole screen, as the program shows it */
    for (const auto &size : {std::pair{screenH - 40, screenW}}) {
        ASSERT_EQ(SimulatePanelResize(gMainPanel, size.first, size.second), 0);
        RunPending();
        ShowChannelTables();
        SetPanelSize(gFloatMapPanel, 300, 300);
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        RunPending();
        const QRect map = FindPanel(gFloatMapPanel)->window->frameGeometry();
        EXPECT_TRUE(QRect(0, 0, screenW, screenH).contains(map))
            << size.second << ": on the screen " << map.left() << "," << map.top() << " " << map.width() << "x" << map.height();
        std::vector<std::pair<std::string, QRect>> read;
        for (const Graphe &g : page->graphes) {
            for (int ctrl : {g.ctrl, g.ySlide})
                if (UiControl *c = FindControl(g.panel, ctrl); c && c->body->isVisible())
                    read.push_back({"graph", screenRect(c->body.data())});
            for (int k = 0; k < g.nbcourbes; k++)
                for (int ctrl : {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]})
                    if (UiControl *c = FindControl(g.panel, ctrl); c && c->body->isVisible())
                        read.push_back({"label " + Text(g.panel, ctrl), screenRect(c->body.data())});
        }
        UiRect last;
        ASSERT_EQ(GetTableCellRect(gDataPanel, 2, {3, gPilots[0]->nbAnalog}, &last), 0);
        const QPoint data = FindPanel(gDataPanel)->content->mapToGlobal(QPoint(0, 0));
        read.push_back({"channel rows", QRect(data, QPoint(data.x() + last.left + last.width, data.y() + last.top + last.height))});
        /* Where no place is free, the channel tables' lower part: below
        ** their filled rows, at the screen's right edge; a graph's plot and
        ** slide are never covered. */
        const QRect rows = read.back().second;
        const bool overTablesFoot = map.top() >= rows.bottom() && map.right() >= screenW - 10;
        for (const auto &[what, r] : read) {
            if (!overTablesFoot || what == "graph" || what == "channel rows") {
                EXPECT_FALSE(map.intersects(r)) << size.second << " x " << size.first << ": the map covers " << what;
            }
        }
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);   // hidden
        gOptions.mapTop = MAP_WINDOW_DEFAULT_TOP;
        gOptions.mapLeft = MAP_WINDOW_DEFAULT_LEFT;
    }
    SetPanelPos(gFloatMapPanel, 120, 100);
    gOptions.mapTop = 120;
    gOptions.mapLeft = 100;
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    ProcessSystemEvents();
    int left = 0, top = 0;
    GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left);
    GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 120);
}

// The first place of every floating window follows one rule, whatever the
// order they are shown in: never over another floating window shown, and
// over none of the graphs' names and values nor a diagnostic graph's bit
// names (the four-graph page at 1280 x 1024 leaves no place that covers
// nothing; one that covers no readout there is); each lies whole on the
// screen, below the toolbars and the pages' tabs.
TEST_F(FloatMapTest, FloatingWindowsFirstShowOverNoOtherWindowNorReadout)
{
    const std::vector<QRect> readouts = ShowFilledPage(true);
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    ASSERT_GT(gPilots[0]->nbBitField, 0);

    auto show = [](int panel) {
        if (panel == gFloatMapPanel) {
            ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        } else if (panel == gDataWindowPanel) {
            ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        } else {
            gCurrentPilot = gPilots[0];
            gCurrentChannel = gPilots[0]->bitFieldList[0];
            AfficheDiagnostic();
        }
        RunPending();
    };
    const std::vector<int> orders[] = {{gDataWindowPanel, gDiagWPanel, gFloatMapPanel},
                                       {gFloatMapPanel, gDiagWPanel, gDataWindowPanel}};
    for (const std::vector<int> &order : orders) {
        ResetFloatingWindows();
        for (int panel : order)
            HidePanel(panel);
        gMapShown = 0;
        std::vector<QRect> shown;
        int pageTop = 0, unused = 0;
        GetPanelScreenPos(page->panel, &pageTop, &unused);
        for (int panel : order) {
            show(panel);
            const QRect w = FindPanel(panel)->window->frameGeometry();
            EXPECT_TRUE(QRect(0, 0, screenW, screenH).contains(w)) << panel;
            EXPECT_GE(w.top(), pageTop) << "window " << panel << " over the toolbars or the pages' tabs";
            for (const QRect &other : shown)
                EXPECT_FALSE(w.intersects(other)) << "window " << panel << " over a window shown before it";
            for (const QRect &r : readouts)
                EXPECT_FALSE(w.intersects(r)) << "window " << panel << " covers a name or value at " << r.left() << ","
                                              << r.top();
            shown.push_back(w);
        }
    }
}

// Where every place covers something, the first-place rule counts what a
// window covers in its order: another floating window before the graphs'
// names and values, those before the graphs themselves. A screen of one
// graph, its plot on the left, its names down the right strip closer than
// a window's height; then another window over the whole plot.
TEST_F(FloatMapTest, WhereNoPlaceIsFreeTheRuleCoversTheLeastInItsOrder)
{
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    for (int panel : {gFloatMapPanel, gDataWindowPanel, gDiagWPanel})
        HidePanel(panel);
    const int strip = 400;   /* wider than the window placed, which is 200 x 300 */
    const int screen = NewPanel(0, "", 0, 0, screenH, screenW);
    ASSERT_GT(screen, 0);
    DisplayPanel(screen);
    PageGraphes one;
    one.graphes.resize(1);
    Graphe &g = one.graphes[0];
    g.panel = screen;
    g.ctrl = NewCtrl(screen, CTRL_CANVAS, "", 0, 0);
    SetCtrlGeometry(screen, g.ctrl, 0, 0, screenH, screenW - strip);
    for (int top = 0; top < screenH; top += 100) {
        g.bitLabels.push_back(NewCtrl(screen, CTRL_CANVAS, "", 0, 0));
        SetCtrlGeometry(screen, g.bitLabels.back(), top, screenW - strip, 15, strip);
    }
    gCurrentPage = &one;
    RunPending();
    SetPanelSize(gDataWindowPanel, 200, 300);
    for (bool windowOverPlot : {false, true}) {
        UiRect other;
        if (windowOverPlot) {   /* its frame over every place left of the strip */
            DisplayPanel(gFloatMapPanel);
            SetPanelSize(gFloatMapPanel, screenH - 100, screenW - strip - 100);
            RunPending();
            GetPanelFrameRect(gFloatMapPanel, &other);
            SetPanelPos(gFloatMapPanel, 50 - other.top + 50, 0);
            SetPanelSize(gFloatMapPanel, screenH - 100, screenW - strip - 100 + (screenW - strip - other.width));
            RunPending();
            GetPanelFrameRect(gFloatMapPanel, &other);
            ASSERT_EQ(other.left, 0);
            ASSERT_EQ(other.width, screenW - strip);
        }
        PlaceWhereItCoversLeast(gDataWindowPanel);
        DisplayPanel(gDataWindowPanel);
        RunPending();
        UiRect w;
        GetPanelFrameRect(gDataWindowPanel, &w);
        if (windowOverPlot) {
            EXPECT_FALSE(RectsOverlap(w, other)) << "over the other window rather than over the names";
        } else {
            for (int label : g.bitLabels) {
                UiRect r;
                GetCtrlBoundingRect(screen, label, &r);
                EXPECT_FALSE(RectsOverlap(w, r)) << "over a name at " << r.top << " rather than over the plot";
            }
        }
    }
    HidePanel(gFloatMapPanel);
    HidePanel(gDataWindowPanel);
    gCurrentPage = page;
    DiscardPanel(screen);
}

// A window goes below the toolbars and the pages' tabs, over what is read
// there rather than over them: a page whose top is half-way down the
// screen, its names everywhere on it.
TEST_F(FloatMapTest, AWindowIsPlacedBelowThePagesTabsThoughTheyLeaveRoom)
{
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    for (int panel : {gFloatMapPanel, gDataWindowPanel, gDiagWPanel})
        HidePanel(panel);
    const int screen = NewPanel(0, "", screenH / 2, 0, screenH / 2, screenW);
    ASSERT_GT(screen, 0);
    DisplayPanel(screen);
    PageGraphes low;
    low.panel = screen;
    low.graphes.resize(1);
    Graphe &g = low.graphes[0];
    g.panel = screen;
    for (int top = 0; top < screenH / 2; top += 50) {
        g.bitLabels.push_back(NewCtrl(screen, CTRL_CANVAS, "", 0, 0));
        SetCtrlGeometry(screen, g.bitLabels.back(), top, 0, 15, screenW);
    }
    gCurrentPage = &low;
    RunPending();
    int pageTop = 0, unused = 0;
    GetPanelScreenPos(screen, &pageTop, &unused);
    SetPanelSize(gDataWindowPanel, 200, 300);
    PlaceWhereItCoversLeast(gDataWindowPanel);
    UiRect w;
    GetPanelFrameRect(gDataWindowPanel, &w);
    EXPECT_GE(w.top, pageTop);
    gCurrentPage = page;
    DiscardPanel(screen);
}

// A floating window that grows as rows are added (the Data Window) grows
// where it covers the least, or moves by the first-place rule: never over
// the graphs' names and values, below the toolbars, whole on the screen,
// at every row.
TEST_F(FloatMapTest, AGrowingWindowGrowsWhereItCoversNoReadout)
{
    const std::vector<QRect> readouts = ShowFilledPage(false);
    int screenW = 0, screenH = 0, pagesTop = 0, unused = 0;
    GetScreenSize(&screenH, &screenW);
    GetPanelScreenPos(gChannelsPanel, &pagesTop, &unused);
    ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    RunPending();
    std::vector<std::pair<int, int>> rows;   /* every channel of the data and suspension tables, twice */
    for (int round = 0; round < 2; round++)
        for (int kind : {TABLE_KIND_DATA, TABLE_KIND_SUSP})
            for (int index = 0; ChannelOfRow(gPilots[0], kind, index); index++)
                rows.push_back({kind, index});
    for (size_t r = 0; r < rows.size(); r++) {
        gClickedTableKind = rows[r].first;
        gClickedChannelIndex = rows[r].second;
        AjouteDataWindow();
        RunPending();
        const QRect w = FindPanel(gDataWindowPanel)->window->frameGeometry();
        EXPECT_TRUE(QRect(0, 0, screenW, screenH).contains(w)) << r + 1 << " rows";
        EXPECT_GE(w.top(), pagesTop) << r + 1 << " rows: below the toolbars";
        for (const QRect &q : readouts)
            EXPECT_FALSE(w.intersects(q)) << r + 1 << " rows: over a name or value at " << q.left() << "," << q.top();
    }
}

// Rows removed from the Data Window give back the size the user had set,
// never a smaller one; rows added still make it as large as they need. The
// sizes the program sets are not the user's.
TEST_F(FloatMapTest, RemovingDataWindowRowsGivesBackTheSizeTheUserSet)
{
    Load(2);
    ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    RunPending();
    auto size = [] {
        std::pair<int, int> s;
        GetPanelAttribute(gDataWindowPanel, ATTR_WIDTH, &s.first);
        GetPanelAttribute(gDataWindowPanel, ATTR_HEIGHT, &s.second);
        return s;
    };
    auto addRow = [](int index) {
        gClickedTableKind = TABLE_KIND_DATA;
        gClickedChannelIndex = index;
        AjouteDataWindow();
        RunPending();
    };
    addRow(0);
    addRow(1);
    const std::pair<int, int> rows2 = size();
    const std::pair<int, int> user = {rows2.first + 150, rows2.second + 60};
    ASSERT_EQ(SimulatePanelResize(gDataWindowPanel, user.second, user.first), 0);
    RunPending();
    int added = 0;
    for (int index = 2; ChannelOfRow(gPilots[0], TABLE_KIND_DATA, index) && added < 8; index++, added++)
        addRow(index);
    ASSERT_EQ(added, 8);
    EXPECT_GT(size().second, user.second) << "ten rows ask for more than the user's height";
    while (ListeDataWindow.nbRows > 1) {
        gClickedRow = 1;
        SupprimeDataWindow();
        RunPending();
        EXPECT_GE(size().first, user.first) << ListeDataWindow.nbRows << " rows";
        EXPECT_GE(size().second, user.second) << ListeDataWindow.nbRows << " rows";
    }
    EXPECT_EQ(size(), user);
}

// Before every test each window shows as at its first show (the shared
// reset forgets where the last test left it).
TEST_F(FloatMapTest, TheResetBeforeATestForgetsTheWindowsPlaces)
{
    auto place = [] {
        ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        RunPending();
        UiRect r;
        GetPanelAttribute(gDataWindowPanel, ATTR_TOP, &r.top);
        GetPanelAttribute(gDataWindowPanel, ATTR_LEFT, &r.left);
        ShowData(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);   /* hidden */
        return std::pair{r.top, r.left};
    };
    place();   /* framed once: the places below are chosen with its frame known */
    ResetModuleState();
    const std::pair first = place();
    SetPanelPos(gDataWindowPanel, first.first - 100, first.second - 100);   /* moved by the user */
    ResetModuleState();
    EXPECT_EQ(place(), first);
}

// A map window place stored on another screen size is kept where it covers
// nothing being read; stored over the graphs' names and values, the
// first-place rule places the window at its show. A place stored on this
// screen size, or in a file that does not say its screen (written before
// the size was kept), is kept as it was. A place beyond this screen's right
// edge is judged where the window comes onto the screen.
TEST_F(FloatMapTest, APlaceStoredOnAnotherScreenSizeIsMovedOffWhatIsRead)
{
    const std::vector<QRect> readouts = ShowFilledPage(false);
    int screenW = 0, screenH = 0;
    GetScreenSize(&screenH, &screenW);
    const QRect name = readouts.front();
    const struct { int width, height, left; bool moves; } stored[] = {
        {screenW, screenH, name.left(), false},
        {1920, 1080, name.left(), true},
        {1920, 1080, screenW + 20, true},   // right of this screen: comes onto it over the names
        {0, 0, name.left(), false},   // not in the file
    };
    for (const auto &s : stored) {
        HidePanel(gFloatMapPanel);
        gMapShown = 0;
        SetPanelSize(gFloatMapPanel, 181, 219);
        gOptions.mapTop = name.top();   /* over a graph's name */
        gOptions.mapLeft = s.left;
        gOptions.mapScreenWidth = s.width;
        gOptions.mapScreenHeight = s.height;
        ASSERT_EQ(WriteOptionsFile(), 0);
        const std::string path = HostPath(kOptionsFilePath);
        std::string text = ReadWholeFile(path);
        if (s.width == 0) {
            text = std::regex_replace(text, std::regex(" screen(width|height)=\"[^\"]*\""), "");
            ASSERT_TRUE(WriteWholeFile(path, text));
        }
        EXPECT_EQ(text.find("screenwidth") != std::string::npos, s.width != 0);
        /* the next start */
        ResetFloatingWindows();
        ASSERT_EQ(ReadOptionsFile(), 0);
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        RunPending();
        const QRect w = FindPanel(gFloatMapPanel)->window->frameGeometry();
        int top = 0, left = 0;
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top);
        GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left);
        if (s.moves) {
            for (const QRect &q : readouts)
                EXPECT_FALSE(w.intersects(q)) << s.left << ": over a name or value at " << q.left() << "," << q.top();
        } else {
            EXPECT_EQ(std::pair(top, left), std::pair(name.top(), name.left())) << s.width << " x " << s.height;
        }
    }
}

// A floating window comes back after a restart (the options written at the
// end, read at the next start) with exactly the size and place it had, its
// frame counted once; the user cannot make it narrower than its title, so
// that width is the one stored.
TEST_F(FloatMapTest, AfterARestartTheMapWindowHasTheSizeAndPlaceItHad)
{
    HidePanel(gFloatMapPanel);   /* as at start-up */
    gMapShown = 0;
    SetPanelAttribute(gFloatMapPanel, ATTR_TITLE, "CIRCUIT DE NEVERS MAGNY-COURS");
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    RunPending();
    const struct { int height, width, top, left; } cases[] = {
        {181, 207, 640, 700},   // narrower than its title asks
        {260, 420, 300, 150},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(SimulatePanelResize(gFloatMapPanel, c.height, c.width), 0);
        SetPanelPos(gFloatMapPanel, c.top, c.left);
        RunPending();
        int height = 0, width = 0, top = 0, left = 0;
        GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &height);
        GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &width);
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top);
        GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left);
        EXPECT_GE(width, c.width);
        ASSERT_EQ(WriteOptionsFile(), 0);
        /* the next start: the window made anew at the resource's size and place */
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        SetPanelSize(gFloatMapPanel, 135, 300);
        SetPanelPos(gFloatMapPanel, 88, 789);
        ResetFloatingWindows();
        ASSERT_EQ(ReadOptionsFile(), 0);
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        RunPending();
        const int expected[] = {height, width, top, left};
        int got[4] = {};
        GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &got[0]);
        GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &got[1]);
        GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &got[2]);
        GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &got[3]);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(got[k], expected[k]) << "height, width, top, left: " << k << " for " << c.width << " x " << c.height;
    }
}

// With no map for the track, the window's five lines of guidance stay whole
// and apart in either language, however small the user drags the window:
// the window is never smaller than they need.
TEST_F(FloatMapTest, WithNoMapTheGuidanceStaysWholeAtAnySize)
{
    const std::vector<std::string> lines[2] = {
        {"No map to show for this track.", "To make one:", "Map > Create Map;", "to choose it:", "Map > Select Map."},
        {"Aucun trac\xC3\xA9 pour ce circuit.", "Pour en faire un :", "Trac\xC3\xA9 > Cr\xC3\xA9" "er un trac\xC3\xA9 ;",
         "pour le choisir :", "Trac\xC3\xA9 > Choisir un trac\xC3\xA9."}};
    HidePanel(gFloatMapPanel);   /* as at start-up */
    gMapShown = 0;
    for (int language : {0, 1}) {
        SelectMessageTable(language);
        gCurrentMapPath[0] = 0;
        DrawMapView(&gMainMapView);
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
        RunPending();
        int plots = 0;
        GetGraphPlotCount(gMainMapView.panel, gMainMapView.ctrl, &plots);
        ASSERT_EQ(plots, 5);
        for (const auto &[height, width, byUser] :
             {std::tuple{135, 149, true}, {40, 40, true}, {600, 180, true}, {100, 100, false}}) {
            if (byUser) {
                ASSERT_EQ(SimulatePanelResize(gFloatMapPanel, height, width), 0);
            } else {   /* as the first place's shrink does */
                ASSERT_EQ(SetPanelSize(gFloatMapPanel, height, width), 0);
                FitMainMapGraph();
            }
            RunPending();
            UiRect graph;
            ASSERT_EQ(GetCtrlBoundingRect(gMainMapView.panel, gMainMapView.ctrl, &graph), 0);
            for (const std::string &line : lines[language]) {
                int h = 0, w = 0;
                ASSERT_EQ(GraphTextPlotSize(line, "", 8, &h, &w), 0);
                EXPECT_LE(w, graph.width) << line << " at " << width << " x " << height;
                EXPECT_LE(6 * h, graph.height) << "lines apart at " << width << " x " << height;
            }
        }
        ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);   /* hidden */
    }
    SelectMessageTable(0);
}

}  // namespace
