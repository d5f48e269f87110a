/*
** The window of each page on its abscissa and the shift of a session's
** traces (see pangraphes.h). The zoom bar and the switch of abscissa join
** this module with the zoom commands of the main panel.
**
** Owns no state: the window lives in PageGraphes.niveauZoom, zoomMin and
** zoomMax (level 0 the whole lap set by InitAbscissePage, level 1 the
** zoomed window), the shift in Courbe.pan, PageGraphes.pan and
** PilotSession.panOffset. User-interface thread only.
*/
#include "views/pangraphes.h"

#include <algorithm>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/OpenZuvFile.h"
#include "shell/maininterface.h"
#include "views/curseurs.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/readouts.h"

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
