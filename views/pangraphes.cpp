/*
** The window of each page on its abscissa, the zoom bar, the abscissa
** switch and the shift of pilot B's traces (see pangraphes.h), with the
** zoom and shift commands of the main panel.
**
** Owns gTimeDistance (the switch as last applied) and gZoomBar (the bar's
** canvas and geometry). The window lives in PageGraphes.niveauZoom,
** zoomMin and zoomMax (level 0 the whole lap set by InitAbscissePage,
** level 1 the zoomed window), the shift in Courbe.pan, PageGraphes.pan and
** PilotSession.panOffset. User-interface thread only.
**
** Zoom bar drag (ZoomBarre), a modal loop on this thread:
**     idle --left click on the bar at level 1--> dragging
**     dragging --each mouse move inside the bar--> dragging, window moved
**     dragging --release or Esc--> idle, statistics graphs redrawn
*/
#include "views/pangraphes.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/settings.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"
#include "uir/ecranprincipal.h"

int gTimeDistance = 0;
ZoomBar gZoomBar;

void ResetAbscissa()
{
    gTimeDistance = 0;
    gZoomBar = ZoomBar();
}

float MaxFloat(float a, float b)
{
    return a > b ? a : b;
}

float MinFloat(float a, float b)
{
    return b < a ? b : a;
}

void BisectStep(const float *array, int *loHi, double x)
{
    const int mid = (loHi[0] + loHi[1]) / 2;
    if (x <= array[mid])
        loHi[1] = mid;
    else
        loHi[0] = mid;
}

static int Level(const PageGraphes *page)
{
    return page->niveauZoom == 1 ? 1 : 0;
}

void ApplyZoomWindow(PageGraphes *page)
{
    if (!page)
        return;
    const int l = Level(page);
    for (Graphe &g : page->graphes)
        MajEchellesGraphe(&g, page->zoomMin[l], page->zoomMax[l]);
    if (page->slideX > 0 && page->panel > 0) {
        SetCtrlAttribute(page->panel, page->slideX, ATTR_MIN_VALUE, (double)page->zoomMin[l]);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_MAX_VALUE, (double)page->zoomMax[l]);
    }
    if (page == gCurrentPage)
        DrawZoomBar();
}

/* Level 1 becomes the window of width w centred on x, kept within [0, M]. */
static void CentreLevelOne(PageGraphes *page, float x, float w)
{
    const float m = page->zoomMax[0];
    float a = x - w / 2.0f, b = x + w / 2.0f;
    if (a < 0.0f) {
        a = 0.0f;
        b = w;
    } else if (b > m) {
        a = m - w;
        b = m;
    }
    page->zoomMin[1] = a;
    page->zoomMax[1] = b;
}

void FitZoomWindow(PageGraphes *page)
{
    if (!page || page->niveauZoom != 1)
        return;
    const float w = page->zoomMax[1] - page->zoomMin[1];
    if (!(w > 0.0f) || !(w < page->zoomMax[0])) {
        page->niveauZoom = 0;   /* the whole window is narrower: show it all */
        return;
    }
    if (page->zoomMin[1] < 0.0f || page->zoomMax[1] > page->zoomMax[0])
        CentreLevelOne(page, page->zoomMin[1] + w / 2.0f, w);
}

static void StartLevelOne(PageGraphes *page)
{
    if (page->niveauZoom == 0) {
        page->zoomMin[1] = page->zoomMin[0];
        page->zoomMax[1] = page->zoomMax[0];
    }
}

/* Mode 2: the selected interval becomes level 1; returns its middle. */
static float ZoomOnInterval(PageGraphes *page)
{
    StartLevelOne(page);
    if (gCurrentPage)
        for (Graphe &g : gCurrentPage->graphes)
            if (g.type == GRAPHE_TIME && g.ctrl > 0)
                SetCursorAttribute(g.panel, g.ctrl, 6, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    page->zoomMin[1] = gIntervalStart;
    page->zoomMax[1] = gIntervalEnd;
    return (gIntervalStart + gIntervalEnd) / 2.0f;
}

void ZoomPage(PageGraphes *page, int mode)
{
    if (!page || !gCurrentPage)
        return;
    float x = gCurrentPage->curseur;
    if (x < 0.0f)
        return;
    int level = page->niveauZoom;
    if (mode == 0) {
        level = 0;
    } else if (mode == 1) {
        StartLevelOne(page);
        CentreLevelOne(page, x, (page->zoomMax[1] - page->zoomMin[1]) / 2.0f);
        level = 1;
    } else if (mode == -1) {
        if (page->niveauZoom != 1)
            return;
        const float w = 2.0f * (page->zoomMax[1] - page->zoomMin[1]);
        if (w <= page->zoomMax[0] - page->zoomMin[0])
            CentreLevelOne(page, x, w);
        else
            level = 0;
    } else if (mode == 2) {
        x = ZoomOnInterval(page);
        level = 1;
    } else {
        return;
    }
    for (auto &p : gInterface.onglets)
        p->niveauZoom = level;
    page->niveauZoom = level;
    ApplyZoomWindow(page);
    DeplaceCurseurs(page, x, 5, 0.0f);
    UpdateCursorReadouts(x, page);
}

void ShiftZoomRight(PageGraphes *page)
{
    if (!page || page->niveauZoom != 1)
        return;
    const float w = page->zoomMax[1] - page->zoomMin[1], s = w / 100.0f, m = page->zoomMax[0];
    if (page->zoomMax[1] + s > m) {
        page->zoomMin[1] = m - w;
        page->zoomMax[1] = m;
    } else {
        page->zoomMin[1] += s;
        page->zoomMax[1] += s;
    }
    ApplyZoomWindow(page);
}

void ShiftZoomLeft(PageGraphes *page)
{
    if (!page || page->niveauZoom != 1)
        return;
    const float w = page->zoomMax[1] - page->zoomMin[1], s = w / 100.0f, m0 = page->zoomMin[0];
    if (page->zoomMin[1] - s < m0) {
        page->zoomMin[1] = m0;
        page->zoomMax[1] = m0 + w;
    } else {
        page->zoomMin[1] -= s;
        page->zoomMax[1] -= s;
    }
    ApplyZoomWindow(page);
}

void DecaleCourbe(Courbe *trace, int direction, float amount)
{
    if (!trace)
        return;
    float step;
    if (direction == 0) {
        step = -trace->pan;
        trace->pan = 0.0f;
    } else {
        step = direction > 0 ? amount : -amount;
        trace->pan += step;
    }
    for (float &v : trace->x)
        v += step;
    const int p = trace->canal ? trace->canal->fileIndex : -1;
    if (p >= 0 && p < 2 && gPilots[p])
        gPilots[p]->panOffset = trace->pan;
}

void DecaleCourbesPilote(int direction, int pilotIndex, float amount)
{
    PageGraphes *page = gCurrentPage;
    if (!page)
        return;
    /* XY traces are drawn against another channel, not the abscissa: they
    ** are never shifted. */
    for (Graphe &g : page->graphes)
        for (int k = 0; k < g.nbcourbes; k++) {
            Courbe *t = g.courbes[k].get();
            if (t->mode != COURBE_XY && t->canal->fileIndex == pilotIndex)
                DecaleCourbe(t, direction, amount);
        }
    page->pan = direction == 0 ? 0.0f : page->pan + (float)direction * amount;
}

void ForgetPilotShift(int pilotIndex)
{
    for (auto &p : gInterface.onglets) {
        for (Graphe &g : p->graphes)
            for (int k = 0; k < g.nbcourbes; k++) {
                Courbe *t = g.courbes[k].get();
                if (t->mode != COURBE_XY && t->canal->fileIndex == pilotIndex)
                    DecaleCourbe(t, 0, 0.0f);
            }
        p->pan = 0.0f;
    }
    if (pilotIndex >= 0 && pilotIndex < 2 && gPilots[pilotIndex])
        gPilots[pilotIndex]->panOffset = 0.0f;
}

void CenterZoomOn(PageGraphes *page, float x)
{
    if (!page)
        return;
    const int l = Level(page);
    const float w = page->zoomMax[l] - page->zoomMin[l], m = page->zoomMax[0];
    float a = x - w / 2.0f, b = x + w / 2.0f;
    if (a < 0.0f) {
        a = 0.0f;
        b = w;
    }
    if (b > m) {
        a = m - w;
        b = m;
    }
    page->zoomMin[l] = a;
    page->zoomMax[l] = b;
    ApplyZoomWindow(page);
}

/* ---- the zoom bar -------------------------------------------------------------- */

enum { ZOOM_BAR_COLOUR = 0x202020 };

/* The window's rectangle [left, left + width) of the bar, full height,
** labelled in white when label is not empty. */
static void DrawBarWindow(int left, int width, const std::string &label)
{
    const int p = gZoomBar.panel, c = gZoomBar.control;
    const UiRect r{0, left, gZoomBar.height, width};
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, (int)ZOOM_BAR_COLOUR);
    SetCtrlAttribute(p, c, ATTR_PEN_FILL_COLOR, (int)ZOOM_BAR_COLOUR);
    gZoomBar.windowLeft = left;
    gZoomBar.windowWidth = width;
    gZoomBar.label = label;
    if (width > 0)
        CanvasDrawRect(p, c, r, VAL_DRAW_FRAME_AND_INTERIOR);
    if (!label.empty()) {
        SetCtrlAttribute(p, c, ATTR_PEN_COLOR, (int)VAL_WHITE);
        UiFont font;
        font.pointSize = 8;
        CanvasDrawText(p, c, label, font, r, VAL_CENTER_ALIGN);
    }
    SetCtrlAttribute(p, c, ATTR_PEN_COLOR, (int)VAL_BLACK);
}

static bool BarReady()
{
    return gZoomBar.panel > 0 && gZoomBar.control > 0 && gZoomBar.width > 0;
}

/* A share of the bar as a whole pixel count; shares outside 0..1 (or not
** numbers) are brought back into it first. */
static int BarPixels(double share)
{
    if (!(share > 0.0))
        return 0;
    return (int)(std::min(share, 1.0) * gZoomBar.width);
}

void InitZoomBar()
{
    gZoomBar = ZoomBar();
    const int canvas = gMainPanel > 0 ? GetCtrlByConstant(gMainPanel, "CANVAS") : -1;
    UiRect r;
    if (canvas <= 0 || GetCtrlBoundingRect(gMainPanel, canvas, &r) != 0)
        return;
    gZoomBar.panel = gMainPanel;
    gZoomBar.control = canvas;
    gZoomBar.width = r.width;
    gZoomBar.height = r.height;
    gZoomBar.top = r.top;
    gZoomBar.left = r.left;
    CanvasClear(gZoomBar.panel, gZoomBar.control);
    DrawBarWindow(0, gZoomBar.width, "");
}

std::string ZoomShareText(double share)
{
    return CFormat(LangText("%d%%", "%d %%"), (int)std::lround(share * 100.0));
}

/* "-" and "Full" act only on a page that shows less than its whole window. */
static void DimZoomOutButtons()
{
    if (gMainPanel <= 0)
        return;
    const PageGraphes *p = gCurrentPage;
    const int whole = !p || p->niveauZoom != 1 || gNbPilots < 1 ||
                      !(p->zoomMax[1] - p->zoomMin[1] < p->zoomMax[0] - p->zoomMin[0]);
    SetCtrlAttribute(gMainPanel, MAINPANEL_ZOOM_MOINS, ATTR_DIMMED, whole);
    SetCtrlAttribute(gMainPanel, MAINPANEL_RESTORE_ZOOM, ATTR_DIMMED, whole);
}

void DrawZoomBar()
{
    DimZoomOutButtons();
    if (!BarReady())
        return;
    const PageGraphes *page = gCurrentPage;
    CanvasClear(gZoomBar.panel, gZoomBar.control);
    const float w = page ? page->zoomMax[0] : 0.0f;
    /* Level 0, and a whole window without length (a lap of no distance),
    ** whose share cannot be computed: the bar is the window. */
    if (!page || page->niveauZoom != 1 || !(w > 0.0f) || !std::isfinite(w)) {
        DrawBarWindow(0, gZoomBar.width, ZoomShareText(1.0));
        return;
    }
    const double a = page->zoomMin[1] / (double)w, b = page->zoomMax[1] / (double)w;
    DrawBarWindow(BarPixels(a), BarPixels(b - a), ZoomShareText(b - a));
}

void FitZoomBar()
{
    /* Not BarReady: a bar that had no width (a narrow window) takes its
    ** width back here when the window widens again. */
    if (gZoomBar.panel <= 0 || gZoomBar.control <= 0)
        return;
    UiRect r;
    if (GetCtrlBoundingRect(gZoomBar.panel, gZoomBar.control, &r) != 0)
        return;
    gZoomBar.width = r.width;
    gZoomBar.height = r.height;
    gZoomBar.top = r.top;
    gZoomBar.left = r.left;
    DrawZoomBar();
}

int DragZoomBar(int mouseX, float window[2])
{
    const PageGraphes *page = gCurrentPage;
    if (!BarReady() || !page || !window)
        return -1;
    const double w = page->zoomMax[0];
    if (!(w > 0.0) || !std::isfinite(w))
        return -1;
    /* The window keeps its width: only its start follows the mouse, so the
    ** whole pixels of the bar never make it grow or shrink from one poll
    ** to the next. */
    const double width = std::clamp((double)page->zoomMax[1] - page->zoomMin[1], 0.0, w);
    const double r = width / w, bw = gZoomBar.width;
    const int left = std::max((int)(mouseX - r * bw / 2.0), 0);
    double start = w * left / bw;
    if (start + width > w)
        start = w - width;
    CanvasClear(gZoomBar.panel, gZoomBar.control);
    DrawBarWindow(BarPixels(start / w), BarPixels(r), ZoomShareText(r));
    window[0] = (float)start;
    window[1] = (float)(start + width);
    return 0;
}

/* One poll of the drag at panel point (x, y): inside the bar, the window
** follows the mouse and the cursor its middle. */
static void ZoomBarPoll(int x, int y, void *data)
{
    (void)data;
    PageGraphes *page = gCurrentPage;
    const ZoomBar &z = gZoomBar;
    if (!page || x <= z.left || x >= z.left + z.width || y <= z.top || y >= z.top + z.height)
        return;
    float window[2];
    if (DragZoomBar(x - z.left, window) != 0)
        return;
    page->zoomMin[1] = window[0];
    page->zoomMax[1] = window[1];
    ApplyZoomWindow(page);
    const float middle = (window[0] + window[1]) / 2.0f;
    DeplaceCurseurs(page, middle, 5, 0.0f);
    UpdateCursorReadouts(middle, page);
    ProcessDrawEvents();
}

int ZoomBarre(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)control, (void)callbackData;
    if (event != EVENT_LEFT_CLICK || !gCurrentPage || gCurrentPage->niveauZoom != 1 || !BarReady() ||
        panel != gZoomBar.panel)
        return 0;
    ZoomBarPoll(eventData2, eventData1, nullptr);   /* the press is the first poll */
    UiDragResult release;
    if (RunModalDrag(gZoomBar.panel, &release, ZoomBarPoll, nullptr) == 1)
        ZoomBarPoll(release.x, release.y, nullptr);
    SetMouseCursor(VAL_DEFAULT_CURSOR);
    if (gCurrentPage)
        for (Graphe &g : gCurrentPage->graphes)
            if (g.type == GRAPHE_STAT)
                TraceCourbesGraphe(&g);
    return 0;
}

/* ---- abscissa mode ----------------------------------------------------------- */

static const char *const kShiftCtrls[] = {"PAN_PLUS", "PAN_MOINS", "RESTORE_PAN", "TEXTMSG_12"};

void DimShiftControls(int dimmed)
{
    if (gMainPanel <= 0)
        return;
    for (const char *name : kShiftCtrls) {
        const int c = GetCtrlByConstant(gMainPanel, name);
        if (c > 0)
            SetCtrlAttribute(gMainPanel, c, ATTR_DIMMED, dimmed);
    }
}

static bool SessionsShown()
{
    return gNbPilots >= 1 && gPilots[0] && gPilots[0]->currentLap;
}

/* Pilot A's 200 Hz sample at a page's cursor, -1 when the page has none. */
static int CursorSample(const PageGraphes *page)
{
    const std::vector<float> &base = page->xBase[0];
    if (!SessionsShown() || base.empty())
        return -1;
    return AbscisseVersIndex(page->curseur - gPilots[0]->panOffset, page->tempsDistance, 200, (int)base.size(), base.data());
}

/* Where the cursor stands on session p's sample i, in the page's unit. A
** distance is read as the last sample before it (DichotomieAbscisse): the
** cursor goes just past the sample's own distance. */
static float SampleAbscissa(const PageGraphes *page, int p, int i)
{
    const std::vector<float> &base = page->xBase[p];
    const size_t k = (size_t)std::clamp(i, 0, (int)base.size() - 1);
    float x = base[k];
    if (page->tempsDistance == 1 && k + 1 < base.size() && base[k + 1] > x)
        x = std::nextafter(x, base[k + 1]);
    return x + (gPilots[p] ? gPilots[p]->panOffset : 0.0f);
}

/* The cursor of a page on pilot A's sample i. */
static void PutCursorOnSample(PageGraphes *page, int i)
{
    if (i < 0 || page->xBase[0].empty())
        return;
    page->curseur = SampleAbscissa(page, 0, i);
}

float CursorInsideWindow(const PageGraphes *page, float x)
{
    if (!page || !SessionsShown())
        return x;
    const int l = Level(page);
    const float lo = page->zoomMin[l], hi = std::max(page->zoomMax[l], lo);
    x = std::clamp(x, lo, hi);
    /* Pilot A's sample where A's lap reaches x (the cursor's indices are
    ** counted on its samples), else the other session's. */
    int p = 0;
    if (page->xBase[0].empty() || (x > SampleAbscissa(page, 0, (int)page->xBase[0].size() - 1) && gNbPilots > 1 &&
                                   !page->xBase[1].empty()))
        p = 1;
    const std::vector<float> &base = page->xBase[p];
    if (base.empty() || !gPilots[p])
        return x;
    const int n = (int)base.size();
    int i = AbscisseVersIndex(x - gPilots[p]->panOffset, page->tempsDistance, 200, n, base.data());
    if (SampleAbscissa(page, p, i) < lo && i + 1 < n)
        i++;   /* the sample before x lies left of the window */
    if (SampleAbscissa(page, p, i) > hi && i > 0)
        i--;
    const float s = SampleAbscissa(page, p, i);
    return s >= lo && s <= hi ? s : x;
}

void ChangeTimeDistance(PageGraphes *page, int recompute, int panel, int control)
{
    /* The cursor stays on the sample it was on, not on the number: 30.5 s
    ** becomes the distance covered at 30.5 s. */
    std::vector<int> samples;
    for (auto &p : gInterface.onglets)
        samples.push_back(CursorSample(p.get()));
    int wanted = gTimeDistance;
    if (panel > 0 && control > 0)
        GetCtrlVal(panel, control, &wanted);
    gTimeDistance = (gNoDistanceChannel == 1 || wanted != 1) ? 0 : 1;
    if (gTimeDistance == 0 && wanted == 1 && panel > 0 && control > 0)
        SetCtrlVal(panel, control, 0);   /* no distance to draw against */
    /* The level is shared by every tab: a window kept on another page
    ** would be read in the other unit. */
    for (auto &p : gInterface.onglets) {
        p->tempsDistance = gTimeDistance;
        p->niveauZoom = 0;
    }
    UpdateAbscissaUnit();
    if (recompute == 1 && gNbPilots == 2 && gPilots[0] && gPilots[1])
        ComputeLapDelta(gPilots[0]->currentLap, gPilots[1]->currentLap, gPilots[1]);
    ChangeAbscisseGraphes(page, gTimeDistance);
    for (size_t i = 0; i < samples.size() && i < gInterface.onglets.size(); i++)
        PutCursorOnSample(gInterface.onglets[i].get(), samples[i]);
    DimShiftControls(gTimeDistance == 1 || gNbPilots != 2);
    ReplaceMainCursor(gCurrentPage);
}

/* ---- pan ------------------------------------------------------------------------ */

void PanCourbes(int step)
{
    PageGraphes *page = gCurrentPage;
    if (!page || gNbPilots != 2 || step < -1 || step > 1)
        return;
    DecaleCourbesPilote(step, 1, step == 0 ? 0.0f : 0.1f);
    for (Graphe &g : page->graphes)
        TraceCourbesGraphe(&g);
    ReplaceMainCursor(page);
}

/* ---- callbacks ------------------------------------------------------------------ */

/* The zoom and shift buttons act on a commit while sessions are shown. */
static bool Acts(int event)
{
    return event == EVENT_COMMIT && gCurrentPage && SessionsShown();
}

int zoomplus(int, int, int event, void *, int, int)
{
    if (Acts(event))
        ZoomPage(gCurrentPage, 1);
    return 0;
}

int zoommoins(int, int, int event, void *, int, int)
{
    if (Acts(event))
        ZoomPage(gCurrentPage, -1);
    return 0;
}

int restorezoom(int, int, int event, void *, int, int)
{
    if (Acts(event))
        ZoomPage(gCurrentPage, 0);
    return 0;
}

void FocusPageGraphs()
{
    if (!gCurrentPage)
        return;
    for (const Graphe &g : gCurrentPage->graphes)
        if (g.ctrl > 0 && g.panel > 0) {
            SetActiveCtrl(g.panel, g.ctrl);
            return;
        }
}

int tempsdistance(int panel, int control, int event, void *, int, int)
{
    if (event == EVENT_COMMIT && gCurrentPage) {
        ChangeTimeDistance(gCurrentPage, 1, panel, control);
        FocusPageGraphs();
    }
    return 0;
}

int panplus(int, int, int event, void *, int, int)
{
    if (Acts(event))
        PanCourbes(1);
    return 0;
}

int panmoins(int, int, int event, void *, int, int)
{
    if (Acts(event))
        PanCourbes(-1);
    return 0;
}

int restorepan(int, int, int event, void *, int, int)
{
    if (Acts(event))
        PanCourbes(0);
    return 0;
}

void RegisterZoomCallbacks()
{
    RegisterCallback("zoomplus", zoomplus);
    RegisterCallback("zoommoins", zoommoins);
    RegisterCallback("restorezoom", restorezoom);
    RegisterCallback("tempsdistance", tempsdistance);
    RegisterCallback("panplus", panplus);
    RegisterCallback("panmoins", panmoins);
    RegisterCallback("restorepan", restorepan);
    RegisterCallback("ZoomBarre", ZoomBarre);
}

void UpdateAbscissaUnit()
{
    int distance = 0;
    if (gCurrentPage) {
        distance = gCurrentPage->tempsDistance;
        if (gCurrentPage->ctrlTempsDistance > 0)
            GetCtrlVal(gMainPanel, gCurrentPage->ctrlTempsDistance, &distance);
    }
    const bool imperial = gDataSettings.unit == 1;
    const char *unit = distance ? (imperial ? "ft" : "m") : "s";
    const char *gapUnit = distance ? "S" : (imperial ? "FT" : "M");
    if (gCurrentPage && gCurrentPage->ctrlUnit > 0)
        SetCtrlVal(gMainPanel, gCurrentPage->ctrlUnit, unit);
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        std::vector<ChannelRecord *> &derived = gPilots[p]->derivedList;
        if (!derived.empty() && derived[0] && derived[0]->type == TYPE_PERF_ANA)
            snprintf(derived[0]->unit, sizeof derived[0]->unit, "%s", gapUnit);
    }
}
