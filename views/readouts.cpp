/*
** Cursor readouts (see readouts.h): writes the values at the cursor into
** the channel tables, the Data Window, the diagnostic window and the clock,
** sets the page's X slide and abscissa field, and keeps pilot B's PERF_ANA
** channel (the gap against pilot A over the two shown laps).
**
** Owns gClickedTableKind and gClickedChannelIndex, and the scratch array
** the table blocks are written from. User-interface thread only.
**
** Each table block is written with one SetTableCellRangeVals from the
** scratch array, column by column: cell (column 2 + k, row 1 + i) is
** values[k * n + i].
*/
#include "views/readouts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/helpers.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/displayoptions.h"
#include "views/gestiongraphes.h"
#include "views/mapviews.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/tablescanaux.h"

int gClickedTableKind = 0;
int gClickedChannelIndex = 0;

void ResetReadouts()
{
    gClickedTableKind = gClickedChannelIndex = 0;
}

static const double kNoValue = std::numeric_limits<double>::quiet_NaN();
static std::vector<double> sValues;   /* scratch of the table blocks */

/* ---- channel look-ups ------------------------------------------------------ */

static const std::vector<ChannelRecord *> *KindList(const PilotSession *pilot, int kind)
{
    switch (kind) {
    case TABLE_KIND_DATA: return &pilot->analogList;
    case TABLE_KIND_MATH: return &pilot->derivedList;
    case TABLE_KIND_SUSP: return &pilot->suspList;
    default: return &pilot->bitFieldList;
    }
}

ChannelRecord *ChannelOfRow(const PilotSession *pilot, int kind, int index)
{
    const PilotSession *a = gPilots[0];
    if (!pilot || !a || index < 0)
        return nullptr;
    const std::vector<ChannelRecord *> &listA = *KindList(a, kind);
    if ((size_t)index >= listA.size() || !listA[(size_t)index])
        return nullptr;
    if (pilot == a)
        return listA[(size_t)index];
    const char *ident = listA[(size_t)index]->ident;
    const std::vector<ChannelRecord *> &list = *KindList(pilot, kind);
    /* the lists are usually aligned: try the same row first */
    if ((size_t)index < list.size() && list[(size_t)index] && strcmp(list[(size_t)index]->ident, ident) == 0)
        return list[(size_t)index];
    for (ChannelRecord *c : list)
        if (c && strcmp(c->ident, ident) == 0)
            return c;
    return nullptr;
}

ChannelRecord *ChannelOfKindNamed(const PilotSession *session, int kind, const std::string &ident)
{
    if (!session)
        return nullptr;
    for (ChannelRecord *c : *KindList(session, kind))
        if (c && ident == c->ident)
            return c;
    return nullptr;
}

double CursorValue(const ChannelRecord *c, int k, const PageGraphes *page)
{
    if (!c || !page || k < 0 || k > 1 || k >= gNbPilots || !gPilots[k])
        return kNoValue;
    const LapRecord *lap = gPilots[k]->currentLap;
    if (!lap || c->samples.empty() || c->nbSamples < 1 || c->rateIndex < 0 || c->rateIndex >= NB_RATES)
        return kNoValue;
    int index = page->indexCurseur[k][c->rateIndex];
    if (index < 0 || lap->count[c->rateIndex] < 1)
        return kNoValue;
    return GetLapSample(c, lap, index);
}

/* ---- table blocks ------------------------------------------------------------ */

static int TableCtrl(int panel)
{
    return panel > 0 ? GetCtrlByConstant(panel, "TABLE") : -1;
}

std::string ChannelTableValueText(const ChannelRecord *c, int k, double value)
{
    int precision = 2;   /* a numeric table column's own */
    const PilotSession *pilot = k >= 0 && k < 2 ? gPilots[k] : nullptr;
    const struct { int kind, panel; } tables[] = {
        {TABLE_KIND_DATA, gDataPanel}, {TABLE_KIND_SUSP, gSuspPanel}, {TABLE_KIND_MATH, gMathPanel}};
    for (const auto &t : tables) {
        const std::vector<ChannelRecord *> *list = pilot ? KindList(pilot, t.kind) : nullptr;
        if (!list || std::find(list->begin(), list->end(), c) == list->end())
            continue;
        const int table = TableCtrl(t.panel);
        if (table > 0)
            GetTableColumnAttribute(t.panel, table, 2 + k, ATTR_PRECISION, &precision);
        break;
    }
    return FormatDecimals(value, precision);
}

/* Rows 1..n of the panel's table, one value column per session from column 2. */
static void WriteKindTable(int panel, int kind, int n, const PageGraphes *page)
{
    int table = TableCtrl(panel);
    if (table <= 0 || n < 1)
        return;
    const int cols = gNbPilots;
    sValues.assign((size_t)(n * cols), kNoValue);
    for (int k = 0; k < cols; k++)
        for (int i = 0; i < n; i++)
            sValues[(size_t)(k * n + i)] = CursorValue(ChannelOfRow(gPilots[k], kind, i), k, page);
    SetTableCellRangeVals(panel, table, {2, 1}, cols, n, sValues.data());
}

/* The suspension table: A alone, or A, B and A - B. */
static void WriteSuspTable(const PageGraphes *page)
{
    const int n = gPilots[0]->nbSusp;
    int table = TableCtrl(gSuspPanel);
    if (table <= 0 || n < 1)
        return;
    const int cols = gNbPilots >= 2 ? 3 : 1;
    sValues.assign((size_t)(n * cols), kNoValue);
    for (int i = 0; i < n; i++) {
        double a = CursorValue(ChannelOfRow(gPilots[0], TABLE_KIND_SUSP, i), 0, page);
        sValues[(size_t)i] = a;
        if (cols == 3) {
            double b = CursorValue(ChannelOfRow(gPilots[1], TABLE_KIND_SUSP, i), 1, page);
            sValues[(size_t)(n + i)] = b;
            sValues[(size_t)(2 * n + i)] = a - b;   /* NaN when either is missing */
        }
    }
    SetTableCellRangeVals(gSuspPanel, table, {2, 1}, cols, n, sValues.data());
}

static void WriteDataWindow(const PageGraphes *page)
{
    const DataWindowList &list = ListeDataWindow;
    if (list.nbRows < 1 || gDataWindowPanel <= 0)
        return;
    int table = TableCtrl(gDataWindowPanel);
    if (table <= 0)
        return;
    const int stride = list.nbPilots;
    const int cols = std::min(stride, gNbPilots);
    const int n = list.nbRows;
    if (cols < 1 || list.channels.size() < (size_t)(n * stride))
        return;
    sValues.assign((size_t)(n * cols), kNoValue);
    for (int k = 0; k < cols; k++)
        for (int r = 0; r < n; r++)
            sValues[(size_t)(k * n + r)] = CursorValue(list.channels[(size_t)(stride * r + k)], k, page);
    /* Written while shown: the cells repaint together at the next paint
    ** anyway, and hiding and showing the table around the write made a
    ** cursor move 2.9 ms slower (bench_readouts). */
    SetTableCellRangeVals(gDataWindowPanel, table, {2, 1}, cols, n, sValues.data());
}

void FormatClockText(int hour, int minute, int second, int shift, char *text)
{
    int h = hour + shift;
    if (h < 0)
        h += 24;
    else if (h > 23)
        h -= 24;
    if (h < 0 || h > 23)
        h = 0;
    if (minute < 0 || minute > 59)
        minute = 0;
    if (second < 0 || second > 59)
        second = 0;
    snprintf(text, 9, "%02d:%02d:%02d", h, minute, second);
}

/* Integer part of a clock channel at pilot A's cursor; 0 when none. */
static int ClockField(const ChannelRecord *c, const PageGraphes *page)
{
    double v = CursorValue(c, 0, page);
    if (!std::isfinite(v) || v < -1e6 || v > 1e6)
        return -1;   /* shown as 0 */
    return (int)std::trunc(v);
}

static void WriteClock(const PageGraphes *page)
{
    if (!gUtcChannels.present || gTimeWPanel <= 0)
        return;
    char text[16];
    FormatClockText(ClockField(gUtcChannels.hour, page), ClockField(gUtcChannels.minute, page),
                    ClockField(gUtcChannels.second, page), gDisplayOptions.timeDecalage, text);
    int ctrl = ClockTextCtrl();
    if (ctrl > 0)
        SetCtrlVal(gTimeWPanel, ctrl, std::string(text));
}

/* Each diagnostic graph's label reads its channel's value at the cursor,
** as its row in the channel tables does. */
static void WriteDiagGraphValues(PageGraphes *page)
{
    for (Graphe &g : page->graphes) {
        const int p = g.pilotDiag;
        if (g.nbBits <= 0 || p < 0 || p > 1 || p >= gNbPilots || !gPilots[p])
            continue;
        const double v = CursorValue(FindChannelByName(gPilots[p], g.canalDiag.c_str()), p, page);
        const int slot = std::clamp(p, 0, 3);
        if (std::isnan(v) && g.ctrlNum[slot] > 0)
            SetCtrlVal(g.panel, g.ctrlNum[slot], std::string());
        else if (!std::isnan(v))
            AfficheValeurCourbe(&g, slot, (float)v);
    }
}

void UpdateCursorTables(PageGraphes *page)
{
    if (!page || gNbPilots < 1 || gNbPilots > 2 || !gPilots[0])
        return;
    const PilotSession *a = gPilots[0];
    WriteKindTable(gDataPanel, TABLE_KIND_DATA, a->nbAnalog, page);
    WriteKindTable(gMathPanel, TABLE_KIND_MATH, a->nbDerived, page);
    if (a->nbBitField > 0)
        WriteKindTable(gDiagPanel, TABLE_KIND_DIAG, a->nbBitField, page);
    if (a->nbSusp > 0)
        WriteSuspTable(page);
    WriteDataWindow(page);
    UpdateDiagWindow(page);
    WriteDiagGraphValues(page);
    WriteClock(page);
}

void UpdateCursorReadouts(float x, PageGraphes *page)
{
    if (!page)
        return;
    UpdateCursorTables(page);
    if (page->panel > 0 && page->slideX > 0)
        SetCtrlVal(page->panel, page->slideX, (double)x);
    const int abscissePanel = page->panelAbscisse > 0 ? page->panelAbscisse : gMainPanel;
    if (abscissePanel > 0 && page->ctrlAbscisse > 0)
        SetCtrlVal(abscissePanel, page->ctrlAbscisse, (double)x);
    if (page->mapView && page->mapView->loaded == 1)
        for (int k = 0; k < gNbPilots && k < 2; k++)
            UpdateMapMarker(gPilots[k]);
}

/* ---- PERF_ANA ---------------------------------------------------------------- */

static bool IsPerfAna(const ChannelRecord *c)
{
    return c && c->type == TYPE_PERF_ANA && c->channelClass == CLASS_DERIVED;
}

/* Writes P[0 .. count-1] of PERF_ANA (the lap's 200 Hz samples from base). */
static void DeltaTime(const LapRecord *lapA, const LapRecord *lapB, int n, float *p)
{
    for (int i = 0; i < n; i++)
        p[i] = lapB->distance[(size_t)i] - lapA->distance[(size_t)i];
}

/* A's time at distance d, interpolated between the two 200 Hz samples
** around it (j the last one strictly below d, as AbscisseVersIndex finds
** it): equal laps then read a gap of 0, not one sample. */
static float TimeAtDistance(const LapRecord *lapA, int a, float d)
{
    int j = std::clamp(AbscisseVersIndex(d, 1, 200, a, lapA->distance.data()), 0, a - 1);
    const int j1 = std::min(j + 1, a - 1);
    const float d0 = lapA->distance[(size_t)j], d1 = lapA->distance[(size_t)j1];
    if (j1 == j || d1 <= d0 || d <= d0)
        return lapA->time[(size_t)(d <= d0 ? j : j1)];
    const float f = std::min((d - d0) / (d1 - d0), 1.0f);
    return lapA->time[(size_t)j] + f * (lapA->time[(size_t)j1] - lapA->time[(size_t)j]);
}

static void DeltaDistance(const LapRecord *lapA, const LapRecord *lapB, int a, int b, float *p)
{
    const float lastA = lapA->distance[(size_t)(a - 1)];
    for (int i = 0; i < b; i++) {
        const float dB = lapB->distance[(size_t)i];
        if (dB <= lastA)
            p[i] = lapB->time[(size_t)i] - TimeAtDistance(lapA, a, dB);
        else
            p[i] = i > 0 ? p[i - 1] : 0.0f;
    }
}

int ComputeLapDelta(LapRecord *lapA, LapRecord *lapB, PilotSession *pilotB)
{
    if (gNbPilots < 2 || !lapA || !lapB || !pilotB || pilotB->derivedList.empty())
        return 0;
    ChannelRecord *perf = pilotB->derivedList[0];
    if (!IsPerfAna(perf))
        return 0;
    /* each lap's 200 Hz count, bounded by its distance and time arrays */
    const int a = std::min({lapA->count[BASE_RATE_INDEX], (int)lapA->distance.size(), (int)lapA->time.size()});
    const int b = std::min({lapB->count[BASE_RATE_INDEX], (int)lapB->distance.size(), (int)lapB->time.size()});
    const int64_t base = lapB->start[BASE_RATE_INDEX];
    if (a < 1 || b < 1 || base < 0 || base + b > (int64_t)perf->samples.size())
        return 0;
    const int n = std::min(a, b), N = std::max(a, b);
    float *p = perf->samples.data() + base;
    const int mode = gCurrentPage ? gCurrentPage->tempsDistance : 0;
    if (mode == 1)
        DeltaDistance(lapA, lapB, a, b, p);
    else
        DeltaTime(lapA, lapB, n, p);
    if (b == N)
        for (int i = n; i < N; i++)
            p[i] = p[i - 1];
    /* The channel's bounds take in the new gap (the rest of its samples
    ** are as they were): the tables' columns fit it without a scan. */
    for (int i = 0; i < b; i++) {
        perf->lowest = std::min(perf->lowest, p[i]);
        perf->highest = std::max(perf->highest, p[i]);
    }
    RefreshPerfAnaTraces();
    return 0;
}

static bool HoldsPerfAna(const Graphe &g)
{
    for (int t = 0; t < g.nbcourbes && t < 4; t++)
        if (g.courbes[t] && IsPerfAna(g.courbes[t]->canal))
            return true;
    return false;
}

void RefreshPerfAnaTraces()
{
    for (const auto &page : gInterface.onglets) {
        if (!page)
            continue;
        const int level = std::clamp(page->niveauZoom, 0, 15);
        for (Graphe &g : page->graphes) {
            if (g.type != GRAPHE_TIME || !HoldsPerfAna(g))
                continue;
            for (int k = 0; k < gNbPilots && k < 2; k++)
                if (gPilots[k] && gPilots[k]->currentLap)
                    MajCourbesGraphe(&g, gPilots[k]->currentLap, k);
            TraceCourbesGraphe(&g);
            MajEchellesGraphe(&g, page->zoomMin[level], page->zoomMax[level]);
        }
    }
}
