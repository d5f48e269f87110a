/*
** Floating windows' places (see floatwindows.h). Owns the list of windows
** that have a place of their own. User-interface thread only.
**
** The first place is the one rule of every floating window: of the places
** below the toolbars, on a 4-pixel grid, the window takes the one that covers
** the least of, in this order: (1) the other floating windows shown, (2) the
** graphs' names and values, (3) anything else being read (graphs and their
** slides, the filled rows of the channel table shown); among equals the
** lowest, then the rightmost. The places searched lie in the screen's free
** area, where KeepPanelOnScreen keeps windows. Popups placed by it (the
** interval box) follow the same rule.
*/
#include "views/floatwindows.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "views/pages.h"
#include "views/panels.h"

/* A window with a place of its own: shown once in this run, or given a
** stored place (MarkFloatingWindowPlaced). */
struct PlacedWindow {
    int panel;                  /* its panel */
    void (*shrink)(int panel);  /* its shrink step at its first place, or null */
    int width, height;          /* its size when last shown; 0 before */
    bool otherScreen;           /* its stored place is from another screen size: checked at its next show */
};
static std::vector<PlacedWindow> sPlaced;

static PlacedWindow *FindPlaced(int panel)
{
    for (PlacedWindow &w : sPlaced)
        if (w.panel == panel)
            return &w;
    return nullptr;
}

/* What the screen shows that a floating window may cover, in the order of
** the rule above. */
struct ScreenContents {
    std::vector<UiRect> windows;          /* the other floating windows shown, with their frames */
    std::vector<UiRect> readouts;         /* the graphs' names, values and units, the diagnostic bit names */
    std::vector<UiRect> graphsAndTables;  /* the graphs, their slides, the channel table's filled rows */
};

/* A control's rectangle on the screen; false when it is hidden. */
static bool ScreenRectOf(int panel, int ctrl, UiRect *r)
{
    int visible = 0, top = 0, left = 0;
    if (ctrl <= 0 || GetCtrlAttribute(panel, ctrl, ATTR_VISIBLE, &visible) != 0 || !visible ||
        GetCtrlBoundingRect(panel, ctrl, r) != 0 || GetPanelScreenPos(panel, &top, &left) != 0)
        return false;
    r->top += top;
    r->left += left;
    return true;
}

/* A graph's plot and slides, and what is read on it: its names, values,
** units and diagnostic bit names. */
static void AddGraphContents(const Graphe &g, ScreenContents *c)
{
    UiRect r;
    for (int ctrl : {g.ctrl, g.ySlide, g.xSlide})
        if (ScreenRectOf(g.panel, ctrl, &r))
            c->graphsAndTables.push_back(r);
    for (int k = 0; k < 4; k++)
        for (int ctrl : {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]})
            if (ScreenRectOf(g.panel, ctrl, &r))
                c->readouts.push_back(r);
    for (int ctrl : g.bitLabels)
        if (ScreenRectOf(g.panel, ctrl, &r))
            c->readouts.push_back(r);
}

static void AddPageContents(const PageGraphes *page, ScreenContents *c)
{
    if (!page)
        return;
    for (const Graphe &g : page->graphes)
        AddGraphContents(g, c);
}

/* The channel table shown, down to its last row. */
static void AddTableRows(ScreenContents *c)
{
    int table = 0, rows = 0, top = 0, left = 0;
    UiRect r, last;
    if (gChannelTablesTab > 0 && TabGetActivePanel(gChannelsPanel, gChannelTablesTab, &table) == 0 && table > 0 &&
        GetNumTableRows(table, 2, &rows) == 0 && rows > 0 && ScreenRectOf(table, 2, &r) &&
        GetTableCellRect(table, 2, {1, rows}, &last) == 0 && GetPanelScreenPos(table, &top, &left) == 0) {
        r.height = std::min(r.height, top + last.top + last.height - r.top);
        c->graphsAndTables.push_back(r);
    }
}

static void AddFloatingWindows(int panel, ScreenContents *c)
{
    for (int other : {gFloatMapPanel, gDataWindowPanel, gDiagWPanel}) {
        int visible = 0;
        UiRect r;
        if (other > 0 && other != panel && GetPanelAttribute(other, ATTR_VISIBLE, &visible) == 0 && visible &&
            GetPanelFrameRect(other, &r) == 0)
            c->windows.push_back(r);
    }
}

static long long Covered(const UiRect &w, const std::vector<UiRect> &rects)
{
    long long area = 0;
    for (const UiRect &q : rects) {
        const int x = std::min(w.left + w.width, q.left + q.width) - std::max(w.left, q.left);
        const int y = std::min(w.top + w.height, q.top + q.height) - std::max(w.top, q.top);
        if (x > 0 && y > 0)
            area += (long long)x * y;
    }
    return area;
}

/* What a window at `w` covers, the rule's three counts; smaller is better. */
struct Cover {
    long long windows = 0, readouts = 0, graphsAndTables = 0;
    bool operator<(const Cover &o) const
    {
        return windows != o.windows     ? windows < o.windows
               : readouts != o.readouts ? readouts < o.readouts
                                        : graphsAndTables < o.graphsAndTables;
    }
    bool none() const { return windows == 0 && readouts == 0 && graphsAndTables == 0; }
};

static Cover CoverAt(const UiRect &w, const ScreenContents &shown)
{
    return {Covered(w, shown.windows), Covered(w, shown.readouts), Covered(w, shown.graphsAndTables)};
}

/* What the screen shows around the window (the window itself aside). */
static ScreenContents ContentsAround(int panel)
{
    ScreenContents shown;
    AddPageContents(gCurrentPage, &shown);
    AddTableRows(&shown);
    AddFloatingWindows(panel, &shown);
    return shown;
}

/* Moves the window so that its frame lies at `frame`. */
static void MoveFrameTo(int panel, const UiRect &frame)
{
    UiRect now;
    int top = 0, left = 0;
    if (GetPanelFrameRect(panel, &now) == 0 && GetPanelAttribute(panel, ATTR_TOP, &top) == 0 &&
        GetPanelAttribute(panel, ATTR_LEFT, &left) == 0)
        SetPanelPos(panel, frame.top + top - now.top, frame.left + left - now.left);
}

/* Where a window frame `height` high may go: the screen's free area below
** the toolbars and the pages' tab strip (from the top of the page shown and
** of the channel tables down), or from higher up when it is too tall for
** that. */
static bool PlacingArea(int height, UiRect *area)
{
    int pagesTop = 0, top = 0, unused = 0;
    if (GetScreenFreeArea(area) != 0)
        return false;
    if (gChannelsPanel > 0 && GetPanelScreenPos(gChannelsPanel, &top, &unused) == 0)
        pagesTop = top;
    if (gCurrentPage && gCurrentPage->panel > 0 && GetPanelScreenPos(gCurrentPage->panel, &top, &unused) == 0)
        pagesTop = std::max(pagesTop, top);
    const int bottom = area->top + area->height;
    area->top = std::max(area->top, std::min(pagesTop, bottom - height));
    area->height = bottom - area->top;
    return true;
}

static bool Inside(const UiRect &w, const UiRect &area)
{
    return w.top >= area.top && w.left >= area.left && w.top + w.height <= area.top + area.height &&
           w.left + w.width <= area.left + area.width;
}

/* The window's best frame at its present size, inside its placing area,
** and what it covers there; false when the window cannot be measured. */
static bool BestPlace(int panel, const ScreenContents &shown, UiRect *best, Cover *least)
{
    UiRect w, area;
    if (GetPanelFrameRect(panel, &w) != 0 || !PlacingArea(w.height, &area))
        return false;
    const int lowest = area.top + area.height - w.height, rightmost = area.left + area.width - w.width;
    const int highest = area.top;
    bool found = false;
    for (w.top = lowest; w.top >= highest && !(found && least->none()); w.top -= 4)
        for (w.left = rightmost; w.left >= area.left && !(found && least->none()); w.left -= 4) {
            const Cover c = CoverAt(w, shown);
            if (!found || c < *least) {   /* the first of equals: the lowest, then rightmost */
                *least = c;
                *best = w;
                found = true;
            }
        }
    return found;
}

/* Moves the window to its best place at its present size; returns what it
** covers there. */
static Cover PlaceBest(int panel)
{
    UiRect best;
    Cover least;
    if (!BestPlace(panel, ContentsAround(panel), &best, &least))
        return {};
    MoveFrameTo(panel, best);
    return least;
}

/* A window grown by (dw, dh) since it was last shown: of the four ways it
** can have grown (from each corner) the one inside the free area that
** covers the least; where that still covers what is read, the first-place
** rule's place when it covers less. */
static void GrowWhereItCoversLeast(int panel, int dw, int dh)
{
    const ScreenContents shown = ContentsAround(panel);
    UiRect grown, area, best;
    if (GetPanelFrameRect(panel, &grown) != 0 || !PlacingArea(grown.height, &area))
        return;
    Cover least;
    bool found = false;
    for (int up : {0, dh})
        for (int leftward : {0, dw}) {
            UiRect w = grown;
            w.top -= up;
            w.left -= leftward;
            const Cover c = CoverAt(w, shown);
            if (Inside(w, area) && (!found || c < least)) {
                least = c;
                best = w;
                found = true;
            }
        }
    UiRect moved;
    Cover there;
    if ((!found || !least.none()) && BestPlace(panel, shown, &moved, &there) && (!found || there < least))
        best = moved, found = true;
    if (found)
        MoveFrameTo(panel, best);
}

/* Whether the window where it is covers anything of the rule's three. */
static bool CoversWhatIsRead(int panel)
{
    UiRect w;
    return GetPanelFrameRect(panel, &w) == 0 && !CoverAt(w, ContentsAround(panel)).none();
}

static void PlaceFirst(int panel)
{
    const PlacedWindow *placed = FindPlaced(panel);
    if (!PlaceBest(panel).none() && placed && placed->shrink) {
        placed->shrink(panel);
        PlaceBest(panel);
    }
    KeepPanelOnScreen(panel);
}

void ShowFloatingWindow(int panel, void (*shrink)(int panel))
{
    if (panel <= 0)
        return;
    const bool first = !FindPlaced(panel);
    int width = 0, height = 0;
    if (first) {
        sPlaced.push_back({panel, shrink, 0, 0, false});
        PlaceFirst(panel);
    }
    PlacedWindow *placed = FindPlaced(panel);
    if (placed->otherScreen)
        KeepPanelOnScreen(panel);   /* judged where it will show: a place off this screen is brought onto it */
    const bool replace = placed->otherScreen && CoversWhatIsRead(panel);
    placed->otherScreen = false;
    if (replace) {
        PlaceFirst(panel);
    }
    GetPanelAttribute(panel, ATTR_WIDTH, &width);
    GetPanelAttribute(panel, ATTR_HEIGHT, &height);
    if (!first && placed->width > 0 && (width > placed->width || height > placed->height))
        GrowWhereItCoversLeast(panel, std::max(width - placed->width, 0), std::max(height - placed->height, 0));
    placed->width = width;
    placed->height = height;
    DisplayPanel(panel);
    KeepPanelOnScreen(panel);
    if (first || replace)
        WhenPanelFramed(panel, PlaceFirst);   /* placed again with its real frame */
}

void PlaceWhereItCoversLeast(int panel)
{
    if (panel <= 0)
        return;
    PlaceBest(panel);
    KeepPanelOnScreen(panel);
}

void PlacePopupAboutGraph(int panel, const Graphe *graph)
{
    if (panel <= 0)
        return;
    MovePanelToMouse(panel);
    ScreenContents labels;   /* the graph's own names, values, units and bit names */
    if (graph)
        AddGraphContents(*graph, &labels);
    UiRect w, free;
    if (labels.readouts.empty() || GetPanelFrameRect(panel, &w) != 0 || GetScreenFreeArea(&free) != 0 ||
        Covered(w, labels.readouts) == 0)
        return;
    UiRect column = labels.readouts[0];   /* the labels' column */
    for (const UiRect &r : labels.readouts) {
        const int right = std::max(column.left + column.width, r.left + r.width);
        const int bottom = std::max(column.top + column.height, r.top + r.height);
        column.left = std::min(column.left, r.left), column.top = std::min(column.top, r.top);
        column.width = right - column.left, column.height = bottom - column.top;
    }
    /* beside the column, else above or below it: the nearest place on the free area that covers none */
    const UiRect beside[4] = {{w.top, column.left - w.width - 1, w.height, w.width},
                              {w.top, column.left + column.width + 1, w.height, w.width},
                              {column.top - w.height - 1, w.left, w.height, w.width},
                              {column.top + column.height + 1, w.left, w.height, w.width}};
    const UiRect *best = nullptr;
    long long nearest = 0;
    for (const UiRect &b : beside) {
        const bool inside = Inside(b, free);
        const long long distance = std::llabs((long long)b.top - w.top) + std::llabs((long long)b.left - w.left);
        if (inside && Covered(b, labels.readouts) == 0 && (!best || distance < nearest))
            best = &b, nearest = distance;
    }
    if (best)
        MoveFrameTo(panel, *best);
}

void MarkFloatingWindowPlaced(int panel, bool otherScreen)
{
    if (panel <= 0)
        return;
    if (PlacedWindow *placed = FindPlaced(panel))
        placed->otherScreen = otherScreen;
    else
        sPlaced.push_back({panel, nullptr, 0, 0, otherScreen});
}

void ResetFloatingWindows()
{
    sPlaced.clear();
}
