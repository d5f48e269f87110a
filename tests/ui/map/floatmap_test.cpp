// The floating map window keeps the map's shape at any size.
#include <algorithm>

#include "shell/ecranprincipal.h"
#include "shell/options.h"
#include "tests/ui/views/viewsfixture.h"
#include "views/mapviews.h"

namespace {

struct FloatMapTest : ViewsTest {};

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
// in the screen's bottom-right corner, over the channel tables' empty part
// and below the labels of the first graphs; placed by the user, it shows
// where it was left.
TEST_F(FloatMapTest, FirstShownItHidesNoLabelOfTheFirstGraphs)
{
    ASSERT_EQ(gOptions.mapTop, (int)MAP_WINDOW_DEFAULT_TOP);
    ASSERT_EQ(gOptions.mapLeft, (int)MAP_WINDOW_DEFAULT_LEFT);
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    ProcessSystemEvents();
    int left = 0, top = 0, width = 0, height = 0, screenW = 0, screenH = 0;
    GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left);
    GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top);
    GetPanelAttribute(gFloatMapPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gFloatMapPanel, ATTR_HEIGHT, &height);
    GetScreenSize(&screenH, &screenW);
    EXPECT_LE(left + width, screenW);
    EXPECT_GE(left + width, screenW - 10) << "at the right edge, over the channel tables";
    EXPECT_LE(top + height, screenH);
    EXPECT_GE(top + height, screenH - 40) << "at the bottom, below the first graphs' labels";
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);   // hidden: its place is kept
    SetPanelPos(gFloatMapPanel, 120, 100);
    gOptions.mapTop = 120;
    gOptions.mapLeft = 100;
    ShowMap(gMainPanel, 0, EVENT_COMMIT, nullptr, 0, 0);
    ProcessSystemEvents();
    GetPanelAttribute(gFloatMapPanel, ATTR_LEFT, &left);
    GetPanelAttribute(gFloatMapPanel, ATTR_TOP, &top);
    EXPECT_EQ(left, 100);
    EXPECT_EQ(top, 120);
}

}  // namespace
