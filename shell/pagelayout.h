#pragma once
/*
** Geometry of the tab pages: where the graphs of each layout go for a screen
** size, and where the slides and labels of one graph go around it.
**
** Pure functions over the records of maininterface.h: no panels, no
** controls. The page builder (creecontrols) applies what they compute.
** All divisions are integer divisions truncating toward zero.
**
** Layouts (PageGraphes.layout): below 3 the graphs are stacked (1 to 4 of
** them, whatever the number says); 3 two cells over one time graph; 4 four
** cells; 5 the first graph alone in the bottom quarter; above 5 nothing is
** laid out. Only graphs that exist are ever placed.
*/
#include <vector>

struct PageGraphes;

/* Where one graph goes. */
struct GraphPlacement {
    int placed = 0;            /* 0: the layout leaves this graph where it is */
    int left = 0, top = 0;
    int height = 0, width = 0;
    int visible = 0;
};

/* What a layout does to a page. */
struct PageLayout {
    int sized = 0;                       /* 1: the page panel is resized */
    int pageWidth = 0, pageHeight = 0;
    std::vector<GraphPlacement> graphs;  /* one entry per graph of the page */
    int slideMoved = 0;                  /* 1: the X slide is moved */
    int slideTop = 0, slideLeft = 0, slideWidth = 0;
    int slideVisible = 1;                /* meaningful when slideMoved */
};

/* Computes the layout of a page on a screen of W x H pixels. Returns 1
** when the layout number is one of ours (0..5 or negative), 0 for a layout
** above 5 (out then says nothing is moved). */
int ComputePageLayout(const PageGraphes *page, int screenWidth, int screenHeight, PageLayout *out);

/* A control's rectangle; placed 0 means "not used for this kind". */
struct CtrlRect {
    int placed = 0;
    int left = 0, top = 0, height = 0, width = 0;
};

/* Where the parts of one graph go when the graph is placed at
** (left, top, height, width): the graph control itself, its Y slide, the
** X slide of an XY graph, the four name/value/unit labels and the two
** fields of a statistics graph. */
struct GraphPartsGeometry {
    CtrlRect graph;
    CtrlRect ySlide;
    CtrlRect xSlide;
    CtrlRect nameLabel[4];
    CtrlRect valueLabel[4];
    CtrlRect unitLabel[4];
    CtrlRect maxField;
    CtrlRect minField;
};
void ComputeGraphParts(int type, int left, int top, int height, int width, GraphPartsGeometry *out);

/* Top-left of a picture of h x w centred on the screen area (W x H). */
void CenterPictureGeometry(int screenWidth, int screenHeight, int h, int w, int *top, int *left);
