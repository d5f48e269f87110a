/*
** The main window and the screen: the window fits the screen's free area,
** and when the user resizes it every page is laid out again for the new
** client size while traces, cursor and zoom stay.
*/
#include "viewsfixture.h"

#include <QGuiApplication>
#include <QScreen>

#include "shell/pagelayout.h"

namespace {

/* Every placed graph of every page sits where the formulas put it for W x H. */
void ExpectPagesLaidOutFor(int W, int H)
{
    for (const auto &page : gInterface.onglets) {
        PageLayout layout;
        ComputePageLayout(page.get(), W, H, &layout);
        for (size_t i = 0; i < page->graphes.size(); i++) {
            if (!layout.graphs[i].placed || page->graphes[i].ctrl <= 0)
                continue;
            const GraphPlacement &p = layout.graphs[i];
            GraphPartsGeometry parts;
            ComputeGraphParts(page->graphes[i].type, p.left, p.top, p.height, p.width, &parts);
            UiRect r;
            ASSERT_EQ(GetCtrlBoundingRect(page->graphes[i].panel, page->graphes[i].ctrl, &r), 0);
            EXPECT_EQ(r.width, parts.graph.width) << page->name << " graph " << i << " at " << W << "x" << H;
            EXPECT_EQ(r.height, parts.graph.height) << page->name << " graph " << i << " at " << W << "x" << H;
            EXPECT_EQ(page->widths[i], r.width) << "the remembered positions follow";
        }
    }
}

/* The channel-table window lies inside the main window's client area. */
void ExpectTablesInside(int W, int H)
{
    int top = 0, left = 0, width = 0, height = 0;
    GetPanelAttribute(gChannelsPanel, ATTR_TOP, &top);
    GetPanelAttribute(gChannelsPanel, ATTR_LEFT, &left);
    GetPanelAttribute(gChannelsPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gChannelsPanel, ATTR_HEIGHT, &height);
    EXPECT_LE(left + width, W);
    EXPECT_LE(top + height, H);
}

}  // namespace

TEST_F(ViewsTest, MainWindowFitsTheScreenAndFollowsItsSize)
{
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    int width = 0, height = 0;
    GetPanelAttribute(gMainPanel, ATTR_WIDTH, &width);
    GetPanelAttribute(gMainPanel, ATTR_HEIGHT, &height);
    EXPECT_LE(width, free.width());
    EXPECT_GE(width, free.width() - 20) << "the window frame aside, the window takes the free width";
    EXPECT_LT(height, free.height()) << "the menu bar and the frame are inside the free area";
    EXPECT_GE(height, free.height() - 80);

    Load(1);
    ASSERT_GE(PlaceChannelTrace(&G(0), 0, "RPM"), 0);
    page->curseur = 12.5f;
    page->niveauZoom = 1;
    page->zoomMin[1] = 10.0f;
    page->zoomMax[1] = 20.0f;
    const double cursorBefore = CursorX(G(0), 0);

    /* a maximised window keeps the screen's size: the user restores it first */
    SetPanelAttribute(gMainPanel, ATTR_WINDOW_ZOOM, VAL_NO_ZOOM);
    RunPending();
    for (auto [h, w] : {std::pair{free.height() - 150, free.width() - 120}, std::pair{free.height() - 60, free.width() - 10}}) {
        ASSERT_EQ(SimulatePanelResize(gMainPanel, h, w), 0);
        RunPending();
        EXPECT_EQ(gScreenWidth, w);
        EXPECT_EQ(gScreenHeight, h);
        ExpectPagesLaidOutFor(w, h);
        ExpectTablesInside(w, h);
        EXPECT_EQ(G(0).nbcourbes, 1) << "the traces stay";
        EXPECT_EQ(page->niveauZoom, 1);
        EXPECT_EQ(page->zoomMin[1], 10.0f);
        EXPECT_EQ(page->zoomMax[1], 20.0f);
        EXPECT_EQ(CursorX(G(0), 0), cursorBefore);
    }
}
