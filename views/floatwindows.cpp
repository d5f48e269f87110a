/*
** Floating windows' places (see floatwindows.h). Owns the list of windows
** already placed in this run. User-interface thread only.
*/
#include "views/floatwindows.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "platform/ui/uitoolbar.h"
#include "views/pages.h"
#include "views/panels.h"

static std::vector<int> sPlaced;   /* panels shown at least once in this run */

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

/* What a user reads on the screen: every shown graph of the page with its
** slides, labels and values, and the filled rows of the channel table shown. */
static std::vector<UiRect> ReadRects(const PageGraphes *page)
{
    std::vector<UiRect> rects;
    UiRect r;
    if (page)
        for (const Graphe &g : page->graphes) {
            for (int ctrl : {g.ctrl, g.ySlide, g.xSlide})
                if (ScreenRectOf(g.panel, ctrl, &r))
                    rects.push_back(r);
            for (int k = 0; k < 4; k++)
                for (int ctrl : {g.ctrlString[k], g.ctrlNum[k], g.ctrlUnit[k]})
                    if (ScreenRectOf(g.panel, ctrl, &r))
                        rects.push_back(r);
        }
    int table = 0, rows = 0, top = 0, left = 0;
    UiRect last;
    if (gChannelTablesTab > 0 && TabGetActivePanel(gChannelsPanel, gChannelTablesTab, &table) == 0 && table > 0 &&
        GetNumTableRows(table, 2, &rows) == 0 && rows > 0 && ScreenRectOf(table, 2, &r) &&
        GetTableCellRect(table, 2, {1, rows}, &last) == 0 && GetPanelScreenPos(table, &top, &left) == 0) {
        r.height = std::min(r.height, top + last.top + last.height - r.top);   /* down to the last row */
        rects.push_back(r);
    }
    return rects;
}

/* The other floating windows shown, with their frames: read too. */
static void AddFloatingWindows(int panel, std::vector<UiRect> *rects)
{
    for (int other : {gFloatMapPanel, gDataWindowPanel, gDiagWPanel}) {
        int visible = 0, ft = 0, fl = 0, fb = 0, fr = 0;
        UiRect r;
        if (other <= 0 || other == panel || GetPanelAttribute(other, ATTR_VISIBLE, &visible) != 0 || !visible ||
            GetPanelScreenPos(other, &r.top, &r.left) != 0 || GetPanelAttribute(other, ATTR_WIDTH, &r.width) != 0 ||
            GetPanelAttribute(other, ATTR_HEIGHT, &r.height) != 0 || GetPanelFrameMargins(other, &ft, &fl, &fb, &fr) != 0)
            continue;
        rects->push_back({r.top - ft, r.left - fl, r.height + ft + fb, r.width + fl + fr});
    }
}

bool PlaceWhereNothingIsRead(int panel)
{
    std::vector<UiRect> read = ReadRects(gCurrentPage);
    AddFloatingWindows(panel, &read);
    UiRect w;   /* the window with its frame */
    int screenH = 0, screenW = 0, pagesTop = 0, unused = 0, ft = 0, fl = 0, fb = 0, fr = 0;
    if (GetPanelAttribute(panel, ATTR_WIDTH, &w.width) != 0 || GetPanelAttribute(panel, ATTR_HEIGHT, &w.height) != 0 ||
        GetScreenSize(&screenH, &screenW) != 0 || GetPanelFrameMargins(panel, &ft, &fl, &fb, &fr) != 0)
        return false;
    w.width += fl + fr;
    w.height += ft + fb;
    if (gChannelsPanel > 0)
        GetPanelScreenPos(gChannelsPanel, &pagesTop, &unused);
    for (w.top = screenH - w.height; w.top >= pagesTop; w.top -= 4)
        for (w.left = screenW - w.width; w.left >= 0; w.left -= 4)
            if (std::none_of(read.begin(), read.end(), [&](const UiRect &q) { return RectsOverlap(w, q); })) {
                SetPanelInsidePos(panel, w.top + ft, w.left + fl);
                return true;
            }
    return false;
}

/* The first place: where nothing is read, else the screen's bottom right,
** over the channel tables' foot. */
static void PlaceFirst(int panel)
{
    int screenH = 0, screenW = 0, width = 0, height = 0;
    if (!PlaceWhereNothingIsRead(panel) && GetScreenSize(&screenH, &screenW) == 0 &&
        GetPanelAttribute(panel, ATTR_WIDTH, &width) == 0 && GetPanelAttribute(panel, ATTR_HEIGHT, &height) == 0)
        SetPanelInsidePos(panel, screenH - height, screenW - width);
    KeepPanelOnScreen(panel);
}

void ShowFloatingWindow(int panel)
{
    if (panel <= 0)
        return;
    const bool first = std::find(sPlaced.begin(), sPlaced.end(), panel) == sPlaced.end();
    if (first) {
        sPlaced.push_back(panel);
        PlaceFirst(panel);
    }
    DisplayPanel(panel);
    KeepPanelOnScreen(panel);
    if (first)
        WhenPanelFramed(panel, PlaceFirst);   /* placed again with its real frame */
}
