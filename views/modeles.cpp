/*
** Traces and trace style templates (see modeles.h): builds a trace's three
** arrays from a channel's samples over one lap, in time, distance, XY or
** per-value mode, normalises it, and keeps the style templates.
**
** Owns gCurveStyles and gReportCurveStyles. Everything here runs on the
** user-interface thread.
*/
#include "views/modeles.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/ui/graph.h"
#include "session/OpenZuvFile.h"
#include "session/createcanaux.h"
#include "views/curseurs.h"
#include "views/pages.h"

/* The lines set until the display options install theirs. */
CurveStyle gCurveStyles[8] = {
    {0xFF0000, POINT_SIMPLE_DOT, LINE_SOLID, PLOT_THIN_LINE},
    {0x0000FF, POINT_SIMPLE_DOT, LINE_SOLID, PLOT_THIN_LINE},
    {0x008000, POINT_SIMPLE_DOT, LINE_SOLID, PLOT_THIN_LINE},
    {0xFF00FF, POINT_SIMPLE_DOT, LINE_SOLID, PLOT_THIN_LINE},
    {0xFF0000, POINT_SMALL_CROSS, LINE_SOLID, PLOT_SCATTER},
    {0x0000FF, POINT_SMALL_CROSS, LINE_SOLID, PLOT_SCATTER},
    {0x008000, POINT_SMALL_CROSS, LINE_SOLID, PLOT_SCATTER},
    {0xFF00FF, POINT_SMALL_CROSS, LINE_SOLID, PLOT_SCATTER},
};
CurveStyle gReportCurveStyles[3] = {
    {0xFF0000, POINT_SOLID_CIRCLE, LINE_DOT, PLOT_CONNECTED_POINTS},
    {0x0000FF, POINT_SOLID_CIRCLE, LINE_DOT, PLOT_CONNECTED_POINTS},
    {0x008000, POINT_SOLID_CIRCLE, LINE_DOT, PLOT_CONNECTED_POINTS},
};

static const int kTemplateColours[4] = {0xFF0000, 0x0000FF, 0x008000, 0xFF00FF};

/* ---- styles ---------------------------------------------------------- */

void SetCurveStyle(CurveStyle *style, int couleur, int typepoints, int typecourbe, int typereliage)
{
    style->couleur = couleur;
    style->typepoints = typepoints;
    style->typecourbe = typecourbe;
    style->typereliage = typereliage;
}

void SetCurveStylesLines()
{
    for (int i = 0; i < 8; i++) {
        if (i < 4)
            SetCurveStyle(&gCurveStyles[i], kTemplateColours[i], POINT_SIMPLE_DOT, PLOT_THIN_LINE, LINE_SOLID);
        else
            SetCurveStyle(&gCurveStyles[i], kTemplateColours[i - 4], POINT_SMALL_CROSS, PLOT_SCATTER, LINE_SOLID);
    }
    for (int i = 0; i < 3; i++)
        SetCurveStyle(&gReportCurveStyles[i], kTemplateColours[i], POINT_SOLID_CIRCLE, PLOT_CONNECTED_POINTS,
                      LINE_DOT);
}

void SetCurveStylesPoints()
{
    for (int i = 0; i < 8; i++)
        SetCurveStyle(&gCurveStyles[i], kTemplateColours[i % 4], POINT_SMALL_CROSS, PLOT_SCATTER, LINE_SOLID);
    for (int i = 0; i < 3; i++)
        SetCurveStyle(&gReportCurveStyles[i], kTemplateColours[i], POINT_SIMPLE_DOT, PLOT_VERTICAL_BAR,
                      LINE_SOLID);
}

/* ---- helpers ------------------------------------------------------------ */

float ArrayMax(const float *a, int n)
{
    if (!a || n < 1)
        return 0.0f;
    float m = a[0];
    for (int i = 1; i < n; i++)
        if (a[i] > m)
            m = a[i];
    return m;
}

float ArrayMin(const float *a, int n)
{
    if (!a || n < 1)
        return 0.0f;
    float m = a[0];
    for (int i = 1; i < n; i++)
        if (a[i] < m)
            m = a[i];
    return m;
}

float GetLapSample(const ChannelRecord *channel, const LapRecord *lap, int index)
{
    if (!channel || channel->samples.empty())
        return 0.0f;
    const int k = std::clamp(channel->rateIndex, 0, NB_RATES - 1);
    int64_t p = (int64_t)(lap ? lap->start[k] : 0) + std::max(index, 0);
    const int64_t last = (int64_t)channel->samples.size() - 1;
    if (p > last || p >= channel->nbSamples)
        p = std::min<int64_t>(last, std::max(channel->nbSamples - 1, 0));
    return channel->samples[(size_t)p];
}

bool CheckCourbe(const Courbe *t)
{
    if (!t || t->n < 1 || !t->canal)
        return false;
    const size_t n = (size_t)t->n;
    if (t->x.size() != n || t->y.size() != n || t->yNorm.size() != n)
        return false;
    return (t->mode == COURBE_XY) == (t->canalX != nullptr);
}

/* ---- building ------------------------------------------------------------ */

static int RateGroup(const ChannelRecord *c)
{
    return std::clamp(c->rateIndex, 0, NB_RATES - 1);
}

static void BuildTimeOrDistance(Courbe *t, const LapRecord *lap, int mode)
{
    const ChannelRecord *c = t->canal;
    const float r = c->rate > 0.0f ? c->rate : 1.0f;
    const int n = lap->count[RateGroup(c)];
    t->x.assign((size_t)std::max(n, 0), 0.0f);
    t->y.assign(t->x.size(), 0.0f);
    const float q = 200.0f / r;
    const std::vector<float> &d = lap->distance;
    for (int i = 0; i < n; i++) {
        if (mode == COURBE_TIME) {
            t->x[i] = (float)i / r;
        } else if (i > 0 && !d.empty()) {
            /* A lap's 200 Hz count may fall a little short of its count in a
            ** slower group times the rate ratio: hold the last distance. */
            size_t j = (size_t)std::trunc((float)i * q);
            t->x[i] = d[std::min(j, d.size() - 1)];
        }
        t->y[i] = GetLapSample(c, lap, i);
    }
}

/* The four sample indices of an XY trace for the window of `page`; the
** whole lap when page is null. */
static void XYWindow(const ChannelRecord *c, const ChannelRecord *cx, int n, const PageGraphes *page, int idx[4])
{
    int startX = 0, endX = n - 1, startY = 0, endY = n - 1;
    const float r = c->rate, rx = cx->rate;
    if (page && page->niveauZoom != 0) {
        float a = page->zoomMin[1], b = page->zoomMax[1];
        if (page->tempsDistance != 0) {
            const int s = std::clamp(c->fileIndex, 0, 1);
            const std::vector<float> &base = page->xBase[s];
            a = (float)AbscisseVersIndex(a, 1, 200, (int)base.size(), base.data()) / 200.0f;
            b = (float)AbscisseVersIndex(b, 1, 200, (int)base.size(), base.data()) / 200.0f;
        }
        startX = (int)std::trunc(a * rx);
        endX = (int)std::trunc(b * rx);
        startY = (int)std::trunc(a * r);
        endY = (int)std::trunc(b * r);
    }
    int v[4] = {startX, endX, startY, endY};
    for (int i = 0; i < 4; i++)
        idx[i] = v[i] > n ? n - 1 : v[i];
}

/* GetLapSample over one lap with the bounds taken once: index i (held at 0
** below, at the last sample above) of channel c in the lap. */
struct LapReader {
    const float *s = nullptr;
    int64_t base = 0, last = 0;
    float at(int i) const { return s ? s[std::min<int64_t>(base + std::max(i, 0), last)] : 0.0f; }
    /* out = at(from + j) for j < n: the run inside the lap copied whole;
    ** before it and after it at() holds one value */
    void read(int from, int n, std::vector<float> *out) const
    {
        out->clear();
        out->reserve((size_t)n);
        int j = std::clamp(-from, 0, n);
        out->insert(out->end(), (size_t)j, at(from));
        if (s && j < n) {
            const int64_t p = base + from + j;
            const int run = (int)std::clamp<int64_t>(last - p + 1, 0, n - j);
            out->insert(out->end(), s + p, s + p + run);
            j += run;
        }
        out->insert(out->end(), (size_t)(n - j), at(from + j));
    }
};

static LapReader ReadLap(const ChannelRecord *c, const LapRecord *lap)
{
    LapReader r;
    if (c->samples.empty())
        return r;
    r.s = c->samples.data();
    r.base = lap ? lap->start[RateGroup(c)] : 0;
    const int64_t last = (int64_t)c->samples.size() - 1;
    r.last = c->nbSamples >= 1 ? std::min<int64_t>(last, c->nbSamples - 1) : 0;
    return r;
}

static void BuildXY(Courbe *t, const LapRecord *lap, const PageGraphes *window)
{
    const ChannelRecord *c = t->canal, *cx = t->canalX;
    const int n0 = lap->count[std::max(RateGroup(c), RateGroup(cx))];
    int w[4];
    XYWindow(c, cx, n0, window, w);
    const int startX = w[0], endX = w[1], startY = w[2], endY = w[3];
    const float r = c->rate, rx = cx->rate;
    if (!(r > 0.0f && rx > 0.0f))
        return;
    const int n = r > rx ? endY - startY : endX - startX;
    if (n <= 0)
        return;
    const LapReader sx = ReadLap(cx, lap), sy = ReadLap(c, lap);
    if (r == rx) {
        sx.read(startX, n, &t->x);
        sy.read(startX, n, &t->y);
        return;
    }
    t->x.resize((size_t)n);
    t->y.resize((size_t)n);
    float *x = t->x.data(), *y = t->y.data();
    if (r > rx) {
        const float q = r / rx;   /* y samples per x sample */
        for (int i = 0; i < n; i++) {
            x[i] = sx.at(startX + (int)std::trunc((float)i / q));
            y[i] = sy.at(startY + i);
        }
    } else {
        const float q = rx / r;
        for (int i = 0; i < n; i++) {
            x[i] = sx.at(startX + i);
            y[i] = sy.at(startY + (int)std::trunc((float)i / q));
        }
    }
}

static void BuildPerValue(Courbe *t, const LapRecord *lap)
{
    const ChannelRecord *c = t->canal;
    const int n = std::min<int>(lap->count[0], (int)c->samples.size());
    if (n <= 0)
        return;
    t->x.resize((size_t)n);
    t->y.assign(c->samples.begin(), c->samples.begin() + n);
    for (int i = 0; i < n; i++)
        t->x[i] = c->rate + (float)(i + 1);
}

/* v[i] = (v[i] - lo) / span; whole blocks of a fixed size, which the
** compiler works on several values at a time, then the rest. */
static void ScaleToUnit(float *v, int n, float lo, float span)
{
    enum { BLOCK = 256 };
    int i = 0;
    for (; i + BLOCK <= n; i += BLOCK)
        for (int j = 0; j < BLOCK; j++)
            v[i + j] = (v[i + j] - lo) / span;
    for (; i < n; i++)
        v[i] = (v[i] - lo) / span;
}

static void Normalise(Courbe *t)
{
    const ChannelRecord *c = t->canal;
    if (c->max > c->min) {   /* the display range, in the units the samples are shown in */
        t->min = (float)ShownValue(c, c->min);
        t->max = (float)ShownValue(c, c->max);
    } else {
        t->min = ArrayMin(t->y.data(), t->n);
        t->max = ArrayMax(t->y.data(), t->n);
    }
    if (t->max > t->min) {
        t->yNorm.assign(t->y.begin(), t->y.end());   /* then scaled where it lies */
        ScaleToUnit(t->yNorm.data(), t->n, t->min, t->max - t->min);
    } else {
        t->yNorm.assign((size_t)t->n, 0.0f);
    }
}

/* The trace of CreeCourbe; an XY trace covers the window of `window`, or
** the whole lap when it is null. */
static std::shared_ptr<Courbe> BuildCourbe(LapRecord *lap, ChannelRecord *xChannel, ChannelRecord *yChannel,
                                           int couleur, int typepoints, int typereliage, int typecourbe, int mode,
                                           const PageGraphes *window)
{
    if (!lap || !yChannel || (mode == COURBE_XY && !xChannel))
        return nullptr;
    auto t = std::make_shared<Courbe>();
    t->canal = yChannel;
    t->canalX = mode == COURBE_XY ? xChannel : nullptr;
    t->tour = lap;
    t->mode = mode;
    t->couleur = couleur;
    t->typepoints = typepoints;
    t->typereliage = typereliage;
    t->typecourbe = typecourbe;
    switch (mode) {
    case COURBE_TIME:
    case COURBE_DISTANCE: BuildTimeOrDistance(t.get(), lap, mode); break;
    case COURBE_XY: BuildXY(t.get(), lap, window); break;
    case COURBE_VALUE: BuildPerValue(t.get(), lap); break;
    default: return nullptr;
    }
    t->n = (int)t->y.size();
    if (t->n < 1)
        return nullptr;
    Normalise(t.get());
    assert(CheckCourbe(t.get()));
    return t;
}

std::shared_ptr<Courbe> CreeCourbe(LapRecord *lap, ChannelRecord *xChannel, ChannelRecord *yChannel,
                                   int couleur, int typepoints, int typereliage, int typecourbe, int mode)
{
    return BuildCourbe(lap, xChannel, yChannel, couleur, typepoints, typereliage, typecourbe, mode, gCurrentPage);
}

std::shared_ptr<Courbe> CreeCourbeXYLap(LapRecord *lap, ChannelRecord *xChannel, ChannelRecord *yChannel,
                                        const CurveStyle &style)
{
    return BuildCourbe(lap, xChannel, yChannel, style.couleur, style.typepoints, style.typereliage,
                       style.typecourbe, COURBE_XY, nullptr);
}
