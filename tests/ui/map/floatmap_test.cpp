// The floating map window keeps the map's shape at any size.
#include <algorithm>

#include "shell/ecranprincipal.h"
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

}  // namespace
