/*
** Geometry of the tab pages (see pagelayout.h). W and H are the screen
** width and height; the page is W - 195 wide (PW) and H - 125 high (PH),
** H - 120 for layout 5. Graphs start 50 pixels from the left (the Y slide
** and the axis labels sit in that margin), 5 from the top, 10 apart; a full
** graph is PW - 140 = W - 335 wide, leaving room for the trace labels on
** its right. This module owns no state.
*/
#include "shell/pagelayout.h"

#include "shell/maininterface.h"

#include <algorithm>
#include <utility>

enum { LEFT_MARGIN = 50, TOP_MARGIN = 5, GRAPH_GAP = 10 };

static void Place(GraphPlacement *g, int left, int top, int height, int width, int visible)
{
    g->placed = 1;
    g->left = left;
    g->top = top;
    g->height = height;
    g->width = width;
    g->visible = visible;
}

static void PlaceSlide(PageLayout *out, int top, int screenWidth, int visible)
{
    out->slideMoved = 1;
    out->slideTop = top;
    out->slideLeft = LEFT_MARGIN;
    out->slideWidth = screenWidth - 335;
    out->slideVisible = visible;
}

/* Layouts below 3: every graph hidden first, then 1 to 4 graphs stacked. */
static void LayoutStacked(int n, int W, int H, PageLayout *out)
{
    const int PW = W - 195, PH = H - 125;
    out->sized = 1;
    out->pageWidth = PW;
    out->pageHeight = PH;
    for (GraphPlacement &g : out->graphs)
        Place(&g, LEFT_MARGIN, TOP_MARGIN, 10, PW, 0);
    if (n < 1 || n > 4)
        return;   /* nothing shown; the X slide keeps its top */
    const int h = (PH - 35 - GRAPH_GAP * (n - 1)) / n;
    for (int i = 0; i < n; i++)
        Place(&out->graphs[i], LEFT_MARGIN, TOP_MARGIN + i * (h + GRAPH_GAP), h, W - 335, 1);
    PlaceSlide(out, PH - 32, W, 1);
}

/* One cell of layouts 3 and 4: statistics and XY graphs only. A statistics
** graph is 420 x 260 where its cell has room, else as wide as leaves a gap
** before the next cell and as high as the time graph of layout 3 (so never
** over it nor over the cell below). */
static void PlaceCell(const Graphe &g, int x0, int y0, int PW, int PH, GraphPlacement *p)
{
    if (g.type == GRAPHE_STAT)
        Place(p, x0 + 30, y0 + 5, std::min(260, (PH - 45) / 2), std::min(420, PW / 2 - 30 - GRAPH_GAP), 1);
    else if (g.type == GRAPHE_XY)
        Place(p, x0 + 50, y0 + 35, (PH - 45) / 2 - 90, (PW - 140) / 2 - 30, 1);
}

static void LayoutGrid(const PageGraphes *page, int n, int W, int H, PageLayout *out)
{
    const int PW = W - 195, PH = H - 125;
    out->sized = 1;
    out->pageWidth = PW;
    out->pageHeight = PH;
    const int x0[4] = {0, PW / 2, 0, PW / 2};
    const int y0[4] = {0, 0, PH / 2, PH / 2};
    const int cells = page->layout == 4 ? 4 : 2;
    for (int i = 0; i < cells && i < n; i++)
        PlaceCell(page->graphes[i], x0[i], y0[i], PW, PH, &out->graphs[i]);
    if (page->layout == 3 && n > 2) {
        const int h = (PH - 45) / 2;
        Place(&out->graphs[2], LEFT_MARGIN, h + 15, h, W - 335, 1);
    }
    PlaceSlide(out, H - 157, W, 0);
}

static void LayoutBottom(int n, int W, int H, PageLayout *out)
{
    out->sized = 1;
    out->pageWidth = W - 195;
    out->pageHeight = H - 120;
    const int h = (H - 185) / 4;
    if (n > 0)
        Place(&out->graphs[0], LEFT_MARGIN, 3 * h + 35, h, W - 335, 1);
    PlaceSlide(out, H - 152, W, 0);
}

int ComputePageLayout(const PageGraphes *page, int screenWidth, int screenHeight, PageLayout *out)
{
    PageLayout result;
    const int n = (int)page->graphes.size();
    result.graphs.resize(n);
    int known = 1;
    if (page->layout < 3)
        LayoutStacked(n, screenWidth, screenHeight, &result);
    else if (page->layout <= 4)
        LayoutGrid(page, n, screenWidth, screenHeight, &result);
    else if (page->layout == 5)
        LayoutBottom(n, screenWidth, screenHeight, &result);
    else
        known = 0;
    *out = std::move(result);
    return known;
}

static void SetRect(CtrlRect *r, int left, int top, int height, int width)
{
    r->placed = 1;
    r->left = left;
    r->top = top;
    r->height = height;
    r->width = width;
}

void ComputeGraphParts(int type, int left, int top, int height, int width, GraphPartsGeometry *out)
{
    GraphPartsGeometry g;
    SetRect(&g.graph, left, top, height, width);
    SetRect(&g.ySlide, left - 8, top, height, 0);   /* width 0: the slide keeps its own */
    if (type == GRAPHE_TIME) {
        /* 36 pixels from one name to the next, less on a graph too low for
        ** four of them (down to a name and its value, 30): the last value
        ** ends before the graph below begins */
        const int pitch = std::clamp((height + GRAPH_GAP - 30) / 3, 30, 36);
        for (int k = 0; k < 4; k++) {
            /* value and unit side by side under the name, never over each
            ** other: "6360.0" takes most of its 51 pixels, the unit follows */
            SetRect(&g.nameLabel[k], left + width + 6, top + pitch * k, 15, 83);
            SetRect(&g.valueLabel[k], left + width + 6, top + pitch * k + 15, 15, 51);
            SetRect(&g.unitLabel[k], left + width + 58, top + pitch * k + 15, 15, 31);
        }
    } else if (type == GRAPHE_XY) {
        const int r = left + width - 60;
        g.graph.width = width - 60;
        SetRect(&g.xSlide, left, top + height, 0, width - 60);   /* height 0: its own */
        SetRect(&g.nameLabel[0], left, top - 15, 15, 83);         /* Y channel */
        SetRect(&g.valueLabel[0], left + 83, top - 15, 15, 58);   /* Y of trace 0 */
        SetRect(&g.valueLabel[2], left + 141, top - 15, 15, 58);  /* Y of trace 1 */
        SetRect(&g.unitLabel[0], left + 199, top - 15, 15, 33);
        SetRect(&g.nameLabel[1], r, top + height - 60, 15, 83);   /* X channel */
        SetRect(&g.valueLabel[1], r, top + height - 45, 15, 58);  /* X of trace 0 */
        SetRect(&g.valueLabel[3], r, top + height - 30, 15, 58);  /* X of trace 1 */
        SetRect(&g.unitLabel[1], r, top + height - 15, 15, 33);
    } else if (type == GRAPHE_STAT) {
        SetRect(&g.maxField, left, top + 2, 0, 55);
        SetRect(&g.minField, left, top + height - 20, 0, 55);
    }
    *out = g;
}

void CenterPictureGeometry(int screenWidth, int screenHeight, int h, int w, int *top, int *left)
{
    *top = (screenHeight - 55) / 2 - h / 2;
    *left = screenWidth / 2 - w / 2;
}
