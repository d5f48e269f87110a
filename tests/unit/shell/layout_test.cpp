// Page geometry of the six layouts and the parts around one graph.
#include <gtest/gtest.h>

#include "shell/maininterface.h"
#include "shell/pagelayout.h"

namespace {

// Builds a page with the given layout and one graph per type, each linked back to the page, and
// keeps nbGraphes equal to the vector's size.
void MakePage(PageGraphes *page, int layout, std::initializer_list<int> types)
{
    page->layout = layout;
    page->graphes.clear();
    for (int t : types) {
        Graphe g;
        g.type = t;
        g.page = page;
        page->graphes.push_back(g);
    }
    page->nbGraphes = (int)page->graphes.size();
}

// The field order is left, top, height, width, the order that the brace lists passed to ExpectAt
// follow.
struct Box { int left, top, height, width; };

// Passes only if the graph was both placed and shown at exactly the box. The what text tells the
// failing case apart.
void ExpectAt(const GraphPlacement &p, Box b, const char *what)
{
    EXPECT_EQ(p.placed, 1) << what;
    EXPECT_EQ(p.visible, 1) << what;
    EXPECT_EQ(p.left, b.left) << what;
    EXPECT_EQ(p.top, b.top) << what;
    EXPECT_EQ(p.height, b.height) << what;
    EXPECT_EQ(p.width, b.width) << what;
}

// At 1280x1024 two stacked graphs share 864 pixels with a gap of 10: 2*427+10 = 864, so the second
// starts at 5+427+10 = 442. The slide takes the graphs' left and width.
TEST(PageLayout, StackedGraphsAt1280x1024)
{
    PageGraphes page;
    PageLayout out;
    MakePage(&page, 0, {0, 0});
    ASSERT_EQ(ComputePageLayout(&page, 1280, 1024, &out), 1);
    EXPECT_EQ(out.pageWidth, 1085);
    EXPECT_EQ(out.pageHeight, 899);
    ExpectAt(out.graphs[0], {50, 5, 427, 945}, "graph 0 of 2");
    ExpectAt(out.graphs[1], {50, 442, 427, 945}, "graph 1 of 2");
    EXPECT_TRUE(out.slideMoved && out.slideVisible);
    EXPECT_EQ(out.slideTop, 867);
    EXPECT_EQ(out.slideLeft, 50);
    EXPECT_EQ(out.slideWidth, 945);

    // The graph count decides, whatever the layout number (even negative).
    const struct { int layout, n, h; } cases[] = {{2, 1, 864}, {0, 3, 281}, {1, 4, 208}, {-3, 2, 427}};
    for (const auto &c : cases) {
        MakePage(&page, c.layout, {0, 0, 0, 0});
        // resize leaves nbGraphes at 4, yet the heights follow the c.n graphs actually held. They
        // fit (864 - 10*(n-1))/n rounded down: three graphs give 844/3 = 281, four give 834/4 =
        // 208.
        page.graphes.resize(c.n);
        ComputePageLayout(&page, 1280, 1024, &out);
        for (int i = 0; i < c.n; i++)
            ExpectAt(out.graphs[i], {50, 5 + i * (c.h + 10), c.h, 945}, "stacked");
    }
}

// Five graphs exceed what the stacked layout places, so every one is hidden and the slide is not
// moved.
TEST(PageLayout, FiveStackedGraphsShowNoneAndKeepTheSlide)
{
    PageGraphes page;
    PageLayout out;
    MakePage(&page, 1, {0, 0, 0, 0, 0});
    ComputePageLayout(&page, 1280, 1024, &out);
    for (const GraphPlacement &p : out.graphs)
        EXPECT_EQ(p.visible, 0);
    EXPECT_EQ(out.slideMoved, 0);
}

// In layout 4 the XY cells sit on the right, at left 592, 442 wide and 337 high. The statistics
// cell keeps a fixed 420x260. The slide is moved to 867 but hidden.
TEST(PageLayout, GridCellsAt1280x1024)
{
    PageGraphes page;
    PageLayout out;
    MakePage(&page, 4, {0, 1, 3, 1});
    ComputePageLayout(&page, 1280, 1024, &out);
    EXPECT_EQ(out.graphs[0].placed, 0);   // a time graph in a cell stays where it was made
    ExpectAt(out.graphs[1], {592, 35, 337, 442}, "XY in cell 1");
    ExpectAt(out.graphs[2], {30, 454, 260, 420}, "statistics in cell 2");
    ExpectAt(out.graphs[3], {592, 484, 337, 442}, "XY in cell 3");
    EXPECT_TRUE(out.slideMoved);
    EXPECT_EQ(out.slideVisible, 0);
    EXPECT_EQ(out.slideTop, 867);

    // Layout 3 puts its cells on the left, at 50. The time graph below them gets the same box as
    // the second of two stacked graphs.
    MakePage(&page, 3, {1, 3, 0});
    ComputePageLayout(&page, 1280, 1024, &out);
    ExpectAt(out.graphs[0], {50, 35, 337, 442}, "XY in cell 0");
    ExpectAt(out.graphs[1], {572, 5, 260, 420}, "statistics in cell 1");
    ExpectAt(out.graphs[2], {50, 442, 427, 945}, "time graph under the cells");

    // Statistics cells keep their size on another screen.
    MakePage(&page, 4, {3});
    ComputePageLayout(&page, 1920, 1080, &out);
    ExpectAt(out.graphs[0], {30, 5, 260, 420}, "statistics at 1920x1080");
}

// The output has one placement per graph held, even none, and a known layout still returns 1 when
// its cells outnumber its graphs.
TEST(PageLayout, LayoutsPlaceOnlyGraphsThatExist)
{
    PageGraphes page;
    PageLayout out;
    const struct { int layout; std::initializer_list<int> types; } cases[] = {
        {4, {1, 3}}, {3, {1}}, {3, {}}, {5, {}}, {4, {}},
    };
    for (const auto &c : cases) {
        MakePage(&page, c.layout, c.types);
        EXPECT_EQ(ComputePageLayout(&page, 1280, 1024, &out), 1);
        EXPECT_EQ(out.graphs.size(), c.types.size());
    }
}

// Layout 5 places only its first graph, in one slot 209 high starting at 3*209+35 = 662, with a
// page 904 high and the slide at 872, hidden. Layout 6 is unknown: it returns 0 and neither sizes
// the page nor places any graph.
TEST(PageLayout, BottomLayoutAndUnknownLayout)
{
    PageGraphes page;
    PageLayout out;
    MakePage(&page, 5, {0, 0});
    ComputePageLayout(&page, 1280, 1024, &out);
    EXPECT_EQ(out.pageHeight, 904);
    ExpectAt(out.graphs[0], {50, 3 * 209 + 35, 209, 945}, "bottom graph");
    EXPECT_EQ(out.graphs[1].placed, 0);
    EXPECT_EQ(out.slideTop, 872);
    EXPECT_EQ(out.slideVisible, 0);

    MakePage(&page, 6, {0});
    EXPECT_EQ(ComputePageLayout(&page, 1280, 1024, &out), 0);
    EXPECT_EQ(out.sized, 0);
    EXPECT_EQ(out.graphs[0].placed, 0);
}

// For the XY box at 592, 442 wide, the plot keeps 382, which leaves 60 pixels. The name labels sit
// at 974 = 592+442-60, and the x slide starts at 372 = 35+337, the bottom of the box. For the time
// graph the y slide sits 8 pixels left of the box at 42, and the fourth name label sits at 1001 =
// 50+945+6.
TEST(PageLayout, PartsAroundTimeXYAndStatisticsGraphs)
{
    GraphPartsGeometry g;
    ComputeGraphParts(GRAPHE_XY, 592, 35, 337, 442, &g);
    EXPECT_EQ(g.graph.width, 382);
    EXPECT_EQ(g.xSlide.top, 372);
    EXPECT_EQ(g.xSlide.width, 382);
    EXPECT_EQ(g.nameLabel[1].left, 974);
    EXPECT_EQ(g.nameLabel[1].top, 312);
    EXPECT_EQ(g.valueLabel[2].left, 733);
    EXPECT_EQ(g.unitLabel[0].top, 20);

    ComputeGraphParts(GRAPHE_TIME, 50, 442, 427, 945, &g);
    EXPECT_EQ(g.ySlide.left, 42);
    EXPECT_EQ(g.nameLabel[3].top, 442 + 108);
    EXPECT_EQ(g.nameLabel[3].left, 1001);
    EXPECT_EQ(g.unitLabel[3].left, 1053);
    for (int k = 0; k < 4; k++) {   // value and unit apart, within the name's column
        EXPECT_LT(g.valueLabel[k].left + g.valueLabel[k].width, g.unitLabel[k].left) << k;
        EXPECT_EQ(g.unitLabel[k].left + g.unitLabel[k].width, g.nameLabel[k].left + g.nameLabel[k].width) << k;
    }
    EXPECT_EQ(g.xSlide.placed, 0);

    // The statistics box has no name labels. Its max field sits 2 below the box top at 456, and
    // its min field 240 below it at 694.
    ComputeGraphParts(GRAPHE_STAT, 30, 454, 260, 420, &g);
    EXPECT_EQ(g.maxField.top, 456);
    EXPECT_EQ(g.minField.top, 694);
    EXPECT_EQ(g.nameLabel[0].placed, 0);
}

}  // namespace
