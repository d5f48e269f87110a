/*
** Sample data of one plot and its min/max table (see graph_data.h).
*/
#include "platform/ui/graph_data.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

static const float kInf = std::numeric_limits<float>::infinity();

static void BuildBlocks(GraphPlotData *d)
{
    size_t n = d->y.size();
    size_t nb = (n + GRAPH_BLOCK - 1) / GRAPH_BLOCK;
    d->blocks.assign(nb, GraphMinMax{kInf, -kInf});
    d->minFirst.assign(nb, 1);
    const float *y = d->y.data();
    for (size_t k = 0; k < nb; k++) {
        size_t i0 = k * GRAPH_BLOCK, i1 = std::min(n, i0 + GRAPH_BLOCK);
        float mn = kInf, mx = -kInf;
        size_t imn = i0, imx = i0;
        for (size_t i = i0; i < i1; i++) {
            float v = y[i];
            if (v < mn) { mn = v; imn = i; }     /* NaN compares false: skipped */
            if (v > mx) { mx = v; imx = i; }
        }
        if (mn == -kInf || mx == kInf) {         /* infinities count as no data */
            mn = kInf; mx = -kInf;
            for (size_t i = i0; i < i1; i++) {
                float v = y[i];
                if (!std::isfinite(v)) continue;
                if (v < mn) { mn = v; imn = i; }
                if (v > mx) { mx = v; imx = i; }
            }
        }
        d->blocks[k] = GraphMinMax{mn, mx};
        d->minFirst[k] = imn <= imx;
    }
}

static void FindRanges(GraphPlotData *d)
{
    size_t n = d->x.size();
    bool mono = true, any = false;
    double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    for (size_t i = 0; i < n; i++) {
        float xv = d->x[i], yv = d->y[i];
        if (!std::isfinite(xv) || (i > 0 && !(d->x[i - 1] <= xv)))
            mono = false;
        if (!std::isfinite(xv) || !std::isfinite(yv))
            continue;
        if (!any) { x0 = x1 = xv; y0 = y1 = yv; any = true; continue; }
        x0 = std::min<double>(x0, xv); x1 = std::max<double>(x1, xv);
        y0 = std::min<double>(y0, yv); y1 = std::max<double>(y1, yv);
    }
    d->monotonic = mono;
    d->hasRange = any;
    d->xmin = x0; d->xmax = x1; d->ymin = y0; d->ymax = y1;
}

bool GraphPlotDataBuild(GraphPlotData *d, const float *x, const float *y, size_t n)
{
    if (!d || !x || !y || n < 1)
        return false;
    GraphPlotData t;
    t.x.assign(x, x + n);
    t.y.assign(y, y + n);
    BuildBlocks(&t);
    FindRanges(&t);
    *d = std::move(t);
    assert(CheckGraphPlotData(*d));
    return true;
}

/* Running extremes with sample positions, so their order is known. */
struct Extremes {
    float mn = kInf, mx = -kInf;
    size_t pmn = 0, pmx = 0;
};

static void ScanRaw(const float *y, size_t i0, size_t i1, Extremes *e)
{
    for (size_t i = i0; i < i1; i++) {
        float v = y[i];
        if (!std::isfinite(v)) continue;
        if (v < e->mn) { e->mn = v; e->pmn = i; }
        if (v > e->mx) { e->mx = v; e->pmx = i; }
    }
}

bool GraphRangeExtremes(const GraphPlotData &d, size_t i0, size_t i1, float *first, float *second)
{
    i1 = std::min(i1, d.y.size());
    if (i0 >= i1)
        return false;
    Extremes e;
    size_t fb = (i0 + GRAPH_BLOCK - 1) / GRAPH_BLOCK, lb = i1 / GRAPH_BLOCK;
    if (fb >= lb) {
        ScanRaw(d.y.data(), i0, i1, &e);
    } else {
        ScanRaw(d.y.data(), i0, fb * GRAPH_BLOCK, &e);
        for (size_t k = fb; k < lb; k++) {
            const GraphMinMax &b = d.blocks[k];
            /* Positions inside the block only need to keep min/max order. */
            size_t base = k * GRAPH_BLOCK, a = d.minFirst[k] ? 0 : 1;
            if (b.mn < e.mn) { e.mn = b.mn; e.pmn = base + a; }
            if (b.mx > e.mx) { e.mx = b.mx; e.pmx = base + 1 - a; }
        }
        ScanRaw(d.y.data(), lb * GRAPH_BLOCK, i1, &e);
    }
    if (e.mn > e.mx)
        return false;
    bool minFirst = e.pmn <= e.pmx;
    *first = minFirst ? e.mn : e.mx;
    *second = minFirst ? e.mx : e.mn;
    return true;
}

size_t GraphLowerBound(const GraphPlotData &d, double v)
{
    /* Compare in double: a float cast of v could round past a sample. */
    auto it = std::lower_bound(d.x.begin(), d.x.end(), v,
                               [](float a, double b) { return (double)a < b; });
    return (size_t)(it - d.x.begin());
}

size_t GraphPlotDataBytes(const GraphPlotData &d)
{
    return d.x.capacity() * sizeof(float) + d.y.capacity() * sizeof(float)
         + d.blocks.capacity() * sizeof(GraphMinMax) + d.minFirst.capacity();
}

bool CheckGraphPlotData(const GraphPlotData &d)
{
    size_t n = d.x.size(), nb = (n + GRAPH_BLOCK - 1) / GRAPH_BLOCK;
    if (n < 1 || d.y.size() != n || d.blocks.size() != nb || d.minFirst.size() != nb)
        return false;
    if (d.monotonic)
        for (size_t i = 1; i < n; i++)
            if (!(d.x[i - 1] <= d.x[i]))
                return false;
    return true;
}

