/*
** Tab pages and graph layout (see creecontrols.h): builds, from the records
** of gInterface, one page panel per tab with its graph controls, Y slides,
** trace labels and X slide, places them with the formulas of pagelayout,
** and puts the pages into the tab strip of the main panel.
**
** Owns no record: it fills the control handles of the PageGraphes and
** Graphe records of maininterface and sets gCurrentPage, gBuildingPages and
** gMainTabStrip. The traces drawn on the graphs belong to the graph engine.
** User-interface thread only.
*/
#include "shell/creecontrols.h"

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitoolbar.h"
#include "shell/Initialisation.h"
#include "shell/clavier.h"
#include "shell/ecranprincipal.h"
#include "shell/maininterface.h"
#include "shell/options.h"
#include "shell/pagelayout.h"
#include "views/contextmenus.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/gestiongraphes.h"
#include "views/mapviews.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "views/statistic.h"

enum { MAIN_ABSCISSE = 2, MAIN_TIME_DISTANCE = 3, MAIN_UNIT = 11 };
enum { TAB_STRIP_TOP = 81, TAB_STRIP_LEFT = 5, SLIDE_WIDTH = 8 };

/* ---- factories -------------------------------------------------------- */

int NewGraphCtrl(int panel, int type)
{
    int ctrl = NewCtrl(panel, CTRL_GRAPH, "", 100, 100, "GRAPH");
    if (ctrl < 0)
        return ctrl;
    SetCtrlAttribute(panel, ctrl, ATTR_HEIGHT, 175);
    SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, 225);
    SetupGraphCtrl(panel, ctrl, type);
    return ctrl;
}

void SetupGraphCtrl(int panel, int ctrl, int type)
{
    SetGraphAttribute(panel, ctrl, GRAPH_ATTR_GRID_COLOUR, 0xB3B3B3);
    SetGraphAttribute(panel, ctrl, GRAPH_ATTR_PLOT_BGCOLOUR, 0x000000);
    SetGraphAxisName(panel, ctrl, GRAPH_X_AXIS, "");
    SetGraphAxisName(panel, ctrl, GRAPH_Y_AXIS, "");
    SetAxisScalingMode(panel, ctrl, GRAPH_X_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
    SetAxisScalingMode(panel, ctrl, GRAPH_Y_AXIS, GRAPH_AUTOSCALE, 0.0, 0.0);
    if (type == GRAPHE_XY) {
        SetGraphAttribute(panel, ctrl, GRAPH_ATTR_NUM_CURSORS, 2);
        for (int c = 1; c <= 2; c++) {
            SetCursorAttribute(panel, ctrl, c, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
            SetCursorAttribute(panel, ctrl, c, CURSOR_ATTR_ENABLED, 1);
        }
    } else {
        SetGraphAttribute(panel, ctrl, GRAPH_ATTR_NUM_CURSORS, 6);
        for (int c = 1; c <= 6; c++) {
            SetCursorAttribute(panel, ctrl, c, CURSOR_ATTR_COLOUR, c == 5 ? 0x808080 : GRAPH_TRANSPARENT);
            SetCursorAttribute(panel, ctrl, c, CURSOR_ATTR_ENABLED, c == 5 ? 1 : 0);
        }
        /* The main cursor's marker sits on a trace: none on an empty graph. */
        SetCursorAttribute(panel, ctrl, 5, CURSOR_ATTR_POINT_STYLE, POINT_NONE);
    }
}

static int NewStatField(int panel, double value)
{
    int ctrl = NewCtrl(panel, CTRL_NUMERIC, "", 0, 0, "");
    if (ctrl < 0)
        return ctrl;
    SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, 55);
    SetCtrlAttribute(panel, ctrl, ATTR_TEXT_FONT, "Tahoma");
    SetCtrlAttribute(panel, ctrl, ATTR_TEXT_BGCOLOR, VAL_WHITE);
    SetCtrlAttribute(panel, ctrl, ATTR_PRECISION, 1);
    SetCtrlAttribute(panel, ctrl, ATTR_INCR_VALUE, 1.0);
    SetCtrlAttribute(panel, ctrl, ATTR_CHECK_RANGE, 0);
    SetCtrlAttribute(panel, ctrl, ATTR_SHOW_INCDEC_ARROWS, 0);   /* the whole value shows in 55 pixels */
    SetCtrlVal(panel, ctrl, value);
    return ctrl;
}

void NewStatMinMaxCtrls(int panel, int *minCtrl, int *maxCtrl)
{
    *maxCtrl = NewStatField(panel, 0.0);   /* no range until a histogram is drawn, as an emptied graph */
    *minCtrl = NewStatField(panel, 0.0);
    if (*maxCtrl > 0)
        InstallCtrlCallback(panel, *maxCtrl, NewMaxi, nullptr);
    if (*minCtrl > 0)
        InstallCtrlCallback(panel, *minCtrl, NewMini, nullptr);
}

/* Label sizes are given as the height of the letters in pixels (11 fits
** the 15-pixel labels beside the graphs); the toolkit's fonts are sized in
** points of 1/72 inch on a 96-dpi screen: 11 pixels is an 8-point font. */
static int LabelPointSize(int pixels)
{
    return pixels * 3 / 4 > 6 ? pixels * 3 / 4 : 6;
}

int NewTextCtrl(int panel, int top, int left, int height, int width, const std::string &constantName,
                int visible, int withLabelMenu, int pointSize)
{
    int ctrl = NewCtrl(panel, CTRL_TEXT_MSG, "", top, left, constantName);
    if (ctrl < 0)
        return ctrl;
    if (withLabelMenu)
        InstallCtrlCallback(panel, ctrl, ClicDroitLabel, nullptr);   /* the trace's popup */
    SetCtrlVal(panel, ctrl, "");
    SetCtrlAttribute(panel, ctrl, ATTR_HEIGHT, height);
    SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, width);
    SetCtrlAttribute(panel, ctrl, ATTR_TEXT_FONT, "Tahoma");
    SetCtrlAttribute(panel, ctrl, ATTR_TEXT_POINT_SIZE, LabelPointSize(pointSize > 0 ? pointSize : 11));
    SetCtrlAttribute(panel, ctrl, ATTR_TEXT_BGCOLOR, gDisplayOptions.labelBackground);
    SetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, visible);
    return ctrl;
}

static int NewSlide(int panel, UiCtrlKind kind, int top, int left, const std::string &constantName)
{
    int ctrl = NewCtrl(panel, kind, "", top, left, constantName);
    if (ctrl < 0)
        return ctrl;
    SetCtrlAttribute(panel, ctrl, ATTR_MIN_VALUE, -10.0);
    SetCtrlAttribute(panel, ctrl, ATTR_MAX_VALUE, 10.0);
    SetCtrlAttribute(panel, ctrl, ATTR_INCR_VALUE, 1.0);
    SetCtrlVal(panel, ctrl, 0.0);
    return ctrl;
}

int NewVerticalSlide(int panel, int top, int left, int height, int width,
                     const std::string &constantName, int visible)
{
    (void)height, (void)width, (void)visible;   /* sized when placed, hidden until used */
    int ctrl = NewSlide(panel, CTRL_NUMERIC_VSLIDE, top, left, constantName);
    if (ctrl < 0)
        return ctrl;
    SetCtrlAttribute(panel, ctrl, ATTR_HEIGHT, 100);
    SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, SLIDE_WIDTH);
    SetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, 0);
    return ctrl;
}

int NewHorizontalSlide(int panel, int top, int left, int height, int width,
                       const std::string &constantName, int visible)
{
    (void)height;
    int ctrl = NewSlide(panel, CTRL_NUMERIC_HSLIDE, top, left, constantName);
    if (ctrl < 0)
        return ctrl;
    SetCtrlAttribute(panel, ctrl, ATTR_WIDTH, width);
    SetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, visible);
    return ctrl;
}

/* ---- placing ----------------------------------------------------------- */

static void PlaceCtrl(int panel, int ctrl, const CtrlRect &r)
{
    if (ctrl <= 0 || !r.placed)
        return;
    SetCtrlGeometry(panel, ctrl, r.top, r.left, r.height, r.width);
}

int SetGraphGeometry(Graphe *graph, int left, int top, int height, int width, int visible)
{
    const int panel = graph->panel;
    SetCtrlAttribute(panel, graph->ctrl, ATTR_VISIBLE, visible);
    if (graph->ySlide > 0)   /* a diagnostic graph has no scale: its bit names stand there */
        SetCtrlAttribute(panel, graph->ySlide, ATTR_VISIBLE, visible && graph->nbBits <= 0);
    for (int k = 0; k < graph->nbcourbes && k < 4; k++) {
        SetCtrlAttribute(panel, graph->ctrlNum[k], ATTR_VISIBLE, visible);
        SetCtrlAttribute(panel, graph->ctrlString[k], ATTR_VISIBLE, visible);
        SetCtrlAttribute(panel, graph->ctrlUnit[k], ATTR_VISIBLE, visible);
    }
    GraphPartsGeometry g;
    ComputeGraphParts(graph->type, left, top, height, width, &g);
    PlaceCtrl(panel, graph->ctrl, g.graph);
    PlaceCtrl(panel, graph->ySlide, g.ySlide);
    PlaceCtrl(panel, graph->xSlide, g.xSlide);
    for (int k = 0; k < 4; k++) {
        PlaceCtrl(panel, graph->ctrlString[k], g.nameLabel[k]);
        PlaceCtrl(panel, graph->ctrlNum[k], g.valueLabel[k]);
        PlaceCtrl(panel, graph->ctrlUnit[k], g.unitLabel[k]);
    }
    PlaceCtrl(panel, graph->ctrlMaxi, g.maxField);
    PlaceCtrl(panel, graph->ctrlMini, g.minField);
    return 1;
}

static void ApplyPageLayout(PageGraphes *page)
{
    PageLayout layout;
    if (!ComputePageLayout(page, gScreenWidth, gScreenHeight, &layout))
        return;
    if (layout.sized)
        SetPanelSize(page->panel, layout.pageHeight, layout.pageWidth);
    for (size_t i = 0; i < layout.graphs.size(); i++) {
        const GraphPlacement &p = layout.graphs[i];
        if (p.placed && page->graphes[i].ctrl > 0)
            SetGraphGeometry(&page->graphes[i], p.left, p.top, p.height, p.width, p.visible);
    }
    if (layout.slideMoved && page->slideX > 0) {
        SetCtrlAttribute(page->panel, page->slideX, ATTR_TOP, layout.slideTop);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_LEFT, layout.slideLeft);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_WIDTH, layout.slideWidth);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_VISIBLE, layout.slideVisible);
    }
}

void LayoutStackedGraphs(PageGraphes *page) { ApplyPageLayout(page); }
void LayoutGridGraphs(PageGraphes *page) { ApplyPageLayout(page); }
void LayoutBottomGraph(PageGraphes *page) { ApplyPageLayout(page); }

void RelayoutPages()
{
    for (auto &page : gInterface.onglets) {
        if (page->panel <= 0)
            continue;
        ApplyPageLayout(page.get());
        MemoPositionsGraphes(page.get());
        for (Graphe &graph : page->graphes) {
            PlaceDiagBitLabels(&graph);
            if (graph.type == GRAPHE_STAT)
                DrawStatHistogram(&graph, 0);   /* its rows fit its new size, over the range shown */
        }
    }
}

/* ---- building ---------------------------------------------------------- */

static void BuildTimeOrXYGraph(int panel, Graphe *g)
{
    g->ctrl = NewGraphCtrl(panel, g->type);
    g->nbcourbes = 0;
    g->courbeSelect = -1;
    g->ySlide = NewVerticalSlide(panel, 0, 0, 0, 0, "YSLIDE_1", 0);
    InstallCtrlCallback(panel, g->ySlide, ChangeScale, g);
    for (int k = 0; k < 4; k++) {
        const std::string n = std::to_string(k);
        g->ctrlString[k] = NewTextCtrl(panel, 0, 0, 15, 83, "STRING_1_" + n, 0, 1, 0);
        g->ctrlNum[k] = NewTextCtrl(panel, 0, 0, 15, 50, "NUM_1_" + n, 0, 0, 0);
        g->ctrlUnit[k] = NewTextCtrl(panel, 0, 0, 15, 33, "UNIT_1_" + n, 0, 0, 0);
    }
    if (g->type == GRAPHE_TIME)
        InstallCtrlCallback(panel, g->ctrl, gestionde3graphes, nullptr);
    if (g->type == GRAPHE_XY) {
        g->autoScale = 1;
        g->xSlide = NewHorizontalSlide(panel, 0, 0, 1, 100, "NUMERICSLIDE_X", 1);
        g->nearestCursor = -1;
    }
}

static void BuildGraph(int panel, PageGraphes *page, Graphe *g)
{
    if (g->type == GRAPHE_TIME || g->type == GRAPHE_XY) {
        BuildTimeOrXYGraph(panel, g);
    } else if (g->type == GRAPHE_STAT) {
        g->ctrl = NewCtrl(panel, CTRL_CANVAS, "", 10, 10, "");
        NewStatMinMaxCtrls(panel, &g->ctrlMini, &g->ctrlMaxi);
        g->canal[0] = g->canal[1] = nullptr;
    }
    g->panel = panel;
    g->page = page;
}

static void BuildPage(PageGraphes *page)
{
    int panel = NewPanel(gMainPanel, page->name, 0, 0, 15, 15);
    if (panel < 0)
        return;
    page->panel = panel;
    InstallPanelCallback(panel, ChangeTab, page);
    page->slideX = NewHorizontalSlide(panel, 0, 50, 1, gScreenWidth - 335, "NUMERICSLIDE_X", 1);
    page->mapView = &gMainMapView;
    for (Graphe &g : page->graphes)
        BuildGraph(panel, page, &g);
    if (page->layout < 3)
        LayoutStackedGraphs(page);
    else if (page->layout <= 4)
        LayoutGridGraphs(page);
    else if (page->layout == 5)
        LayoutBottomGraph(page);
    page->ctrlAbscisse = MAIN_ABSCISSE;
    page->ctrlTempsDistance = MAIN_TIME_DISTANCE;
    page->ctrlUnit = MAIN_UNIT;
    MemoPositionsGraphes(page);
    ApplyGraphOptionsToScreen(page);
}

int BuildInterfacePages()
{
    gBuildingPages = 1;
    for (auto &page : gInterface.onglets)
        BuildPage(page.get());
    if (gMainTabStrip > 0)
        DiscardCtrl(gMainPanel, gMainTabStrip);
    gMainTabStrip = 0;
    gCurrentPage = gInterface.nbOnglets > 0 ? gInterface.onglets[0].get() : nullptr;
    if (gMainPanel <= 0 || gInterface.nbOnglets == 0)
        return 0;
    int strip = TabCreate(gMainPanel, TAB_STRIP_TOP, TAB_STRIP_LEFT);
    if (strip < 0)
        return 0;
    gMainTabStrip = strip;
    int background = VAL_PANEL_GRAY;
    GetPanelAttribute(gMainPanel, ATTR_BACKCOLOR, &background);
    std::vector<int> pages;
    for (auto &page : gInterface.onglets)
        if (page->panel > 0)
            pages.push_back(page->panel);
    TabAddPanels(gMainPanel, strip, 1, pages);
    for (int p : pages) {
        SetPanelAttribute(p, ATTR_BACKCOLOR, background);
        TabSetTabAttribute(gMainPanel, strip, p, ATTR_TEXT_BGCOLOR, background);
    }
    UiFont font;
    font.family = "Tahoma";
    font.pointSize = 9;   /* an 11-pixel face, rounded up to the menus' size */
    TabSetFont(gMainPanel, strip, font);
    return 0;
}

/* ---- tab change and Y scale -------------------------------------------- */

void CarryPageView(const PageGraphes *from, PageGraphes *to)
{
    to->niveauZoom = from->niveauZoom;
    to->zoomMin[1] = from->zoomMin[1];
    to->zoomMax[1] = from->zoomMax[1];
    to->curseur = from->curseur;
}

int ChangeTab(int panel, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData;
    /* A page is part of the main window: the keys typed on its graphs and
    ** slides (Page Up / Page Down...) are the main window's keys. */
    (void)eventData2;
    if (event == EVENT_KEYPRESS && gMainPanel > 0 && panel != gMainPanel)
        return MainWindowKey(panel, eventData1);
    if (event != EVENT_ACTIVE_TAB_CHANGE)
        return 0;
    PageGraphes *page = nullptr;
    for (auto &p : gInterface.onglets)
        if (p->panel == panel)
            page = p.get();
    if (!page || page == gCurrentPage)
        return 0;
    /* The page shown is always the current page, also before the first
    ** open (cursor, zoom, keys and drops then act on what the user sees);
    ** only carrying the view waits until the pages are in use. */
    PageGraphes *old = gCurrentPage;
    gCurrentPage = page;
    if (gBuildingPages || gScreenState != 1 || !old)
        return 0;
    /* The zoomed window and the cursor follow the user to the new tab; the
    ** full window, the abscissa mode and pilot B's shift stay the page's. */
    CarryPageView(old, page);
    const float x = page->curseur;
    ApplyZoomWindow(page);
    DeplaceCurseurs(page, x, 5, 0.0f);
    UpdateCursorReadouts(x, page);
    if (page->nbGraphes > 0 && page->graphes[0].ctrl > 0)
        SetActiveCtrl(panel, page->graphes[0].ctrl);
    return 0;
}

int ChangeScale(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)control, (void)eventData1, (void)eventData2;
    if (event != EVENT_LEFT_CLICK || !callbackData)
        return 0;
    Graphe *graph = static_cast<Graphe *>(callbackData);
    graph->origscale = graph->origscale ? 0 : 1;
    TraceCourbesGraphe(graph);
    GraphScaling mode = GRAPH_AUTOSCALE;
    double xmin = 0.0, xmax = 0.0;
    if (graph->ctrl > 0 && GetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, &mode, &xmin, &xmax) == 0)
        MajEchellesGraphe(graph, (float)xmin, (float)xmax);
    if (graph->page == gCurrentPage)
        ReplaceMainCursor(gCurrentPage);   /* the redraw emptied the values beside the graph */
    return 0;
}
