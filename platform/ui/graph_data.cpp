/*
** Sample data of one plot and its min/max table (see graph_data.h).
*/
#include "platform/ui/graph_data.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

static const float kInf = std::numeric_limits<float>::infinity();

static void BuildBlocks(GraphPlotData *d)
{
    size_t n = d->y.size();
    size_t nb = (n + GRAPH_BLOCK - 1) / GRAPH_BLOCK;
    d->blocks.assign(nb, GraphMinMax{kInf, -kInf});
    d->flags.assign(nb, 0);
    const float *y = d->y.data();
    for (size_t k = 0; k < nb; k++) {
        size_t i0 = k * GRAPH_BLOCK, i1 = std::min(n, i0 + GRAPH_BLOCK);
        float mn = kInf, mx = -kInf;
        size_t imn = i0, imx = i0;
        bool finite = true;
        for (size_t i = i0; i < i1; i++) {
            float v = y[i];
            if (v < mn) { mn = v; imn = i; }     /* NaN compares false: skipped */
            if (v > mx) { mx = v; imx = i; }
            finite &= v - v == 0.0f;             /* false for NaN and infinities */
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
        d->flags[k] = (uint8_t)((imn <= imx ? GRAPH_BLOCK_MIN_FIRST : 0) | (finite ? GRAPH_BLOCK_ALL_FINITE : 0));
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

/* ---- the same table and ranges over finite data, eight lanes at a time ----
** BuildBlocks and FindRanges give the same result on data whose every value
** is finite; these passes carry eight running minima and maxima side by side
** so that the compiler works on several values at once. They return false,
** leaving the work to those two, as soon as they meet a value that is not
** finite. Where a minimum or maximum is a zero, the one kept is the first
** met, as the one-value-at-a-time passes keep it (0.0 and -0.0 compare
** equal). */

static size_t FirstEqual(const float *v, size_t n, float value)
{
    size_t i = 0;
    while (i + 1 < n && !(v[i] == value))
        i++;
    return i;
}

/* Four floats, and four 32-bit integers, worked on together. */
typedef float Lanes __attribute__((vector_size(16)));
typedef int32_t LaneInts __attribute__((vector_size(16)));

/* Minimum and maximum of v[0..n-1] (n a multiple of 4, at least 4), and
** whether v never decreases; false when a value is not finite. */
static bool LaneExtremes(const float *v, size_t n, float *mn, float *mx, bool *rising)
{
    Lanes lo, hi, z, a, before;
    memcpy(&lo, v, sizeof lo);   /* (unaligned loads) */
    hi = lo;
    z = lo * 0.0f;   /* NaN once a value is infinite or NaN */
    LaneInts down = {};
    for (size_t j = 4; j < n; j += 4) {
        memcpy(&a, v + j, sizeof a);
        memcpy(&before, v + j - 1, sizeof before);
        lo = a < lo ? a : lo;
        hi = a > hi ? a : hi;
        z += a * 0.0f;
        down |= a < before;
    }
    float m0 = lo[0], m1 = hi[0], s = z[0];
    int32_t d = down[0];
    for (int l = 1; l < 4; l++) {
        m0 = lo[l] < m0 ? lo[l] : m0;
        m1 = hi[l] > m1 ? hi[l] : m1;
        s += z[l];
        d |= down[l] | (v[l] < v[l - 1]);   /* with the steps inside the first four */
    }
    if (!(s == 0.0f))
        return false;
    *rising = d == 0;
    *mn = m0 == 0.0f ? v[FirstEqual(v, n, m0)] : m0;
    *mx = m1 == 0.0f ? v[FirstEqual(v, n, m1)] : m1;
    return true;
}

/* Index of the first of v[0..n-1] equal to a or b (n - 1 when none), four
** values at a time. */
static size_t FirstOfEither(const float *v, size_t n, float a, float b)
{
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        Lanes x;
        memcpy(&x, v + i, sizeof x);
        const LaneInts hit = (x == a) | (x == b);
        if (hit[0] | hit[1] | hit[2] | hit[3])
            break;
    }
    while (i + 1 < n && !(v[i] == a || v[i] == b))
        i++;
    return i;
}

/* One value at a time over v[i0..n-1], carrying on from mn, mx and rising;
** false when a value is not finite. */
static bool ScalarExtremes(const float *v, size_t i0, size_t n, float *mn, float *mx, bool *rising)
{
    for (size_t i = i0; i < n; i++) {
        const float a = v[i];
        if (!std::isfinite(a))
            return false;
        if (rising && i > 0 && a < v[i - 1])
            *rising = false;
        if (a < *mn) *mn = a;
        if (a > *mx) *mx = a;
    }
    return true;
}

static bool BuildFinite(GraphPlotData *d)
{
    const size_t n = d->y.size(), nb = (n + GRAPH_BLOCK - 1) / GRAPH_BLOCK;
    const float *y = d->y.data(), *x = d->x.data();
    if (n < GRAPH_BLOCK)
        return false;
    /* x: its range and whether it rises */
    const size_t n8 = n / 4 * 4;
    float x0 = 0, x1 = 0;
    bool rising = true;
    if (!LaneExtremes(x, n8, &x0, &x1, &rising) || !ScalarExtremes(x, n8, n, &x0, &x1, &rising))
        return false;
    /* y: the table, then its range from the table */
    d->blocks.resize(nb);
    d->flags.resize(nb);
    for (size_t k = 0; k < nb; k++) {
        const size_t i0 = k * GRAPH_BLOCK, m = std::min<size_t>(GRAPH_BLOCK, n - i0);
        float mn = y[i0], mx = y[i0];
        bool unused = true;
        if (m == GRAPH_BLOCK ? !LaneExtremes(y + i0, m, &mn, &mx, &unused)
                             : !ScalarExtremes(y + i0, 0, m, &mn, &mx, nullptr))
            return false;
        d->blocks[k] = GraphMinMax{mn, mx};
        /* the extreme met first decides the order (both at once: one value) */
        const bool minFirst = y[i0 + FirstOfEither(y + i0, m, mn, mx)] == mn;
        d->flags[k] = (uint8_t)((minFirst ? GRAPH_BLOCK_MIN_FIRST : 0) | GRAPH_BLOCK_ALL_FINITE);
    }
    float y0 = d->blocks[0].mn, y1 = d->blocks[0].mx;
    for (size_t k = 1; k < nb; k++) {
        if (d->blocks[k].mn < y0) y0 = d->blocks[k].mn;
        if (d->blocks[k].mx > y1) y1 = d->blocks[k].mx;
    }
    d->monotonic = rising;
    d->hasRange = true;
    d->xmin = x0; d->xmax = x1; d->ymin = y0; d->ymax = y1;
    return true;
}

bool GraphPlotDataBuild(GraphPlotData *d, const float *x, const float *y, size_t n)
{
    if (!d || !x || !y || n < 1)
        return false;
    GraphPlotData t;
    t.x.assign(x, x + n);
    t.y.assign(y, y + n);
    if (!BuildFinite(&t)) {
        BuildBlocks(&t);
        FindRanges(&t);
    }
    *d = std::move(t);
    assert(CheckGraphPlotData(*d));
    return true;
}

/* Running extremes with sample positions, so their order is known. */
struct Extremes {
    float mn = kInf, mx = -kInf;
    size_t pmn = 0, pmx = 0;
};

/* Samples [i0, i1) one by one. The blocks they lie in are looked up
** first: when none holds a NaN or an infinity, which is nearly always,
** the finiteness test per sample is skipped (a quarter of the scan). */
static void ScanRaw(const GraphPlotData &d, size_t i0, size_t i1, Extremes *e)
{
    if (i0 >= i1)
        return;
    bool finite = true;
    for (size_t k = i0 / GRAPH_BLOCK; k <= (i1 - 1) / GRAPH_BLOCK; k++)
        finite = finite && (d.flags[k] & GRAPH_BLOCK_ALL_FINITE);
    const float *y = d.y.data();
    float mn = e->mn, mx = e->mx;
    size_t pmn = e->pmn, pmx = e->pmx;
    if (finite) {
        for (size_t i = i0; i < i1; i++) {
            float v = y[i];
            if (v < mn) { mn = v; pmn = i; }
            if (v > mx) { mx = v; pmx = i; }
        }
    } else {
        for (size_t i = i0; i < i1; i++) {
            float v = y[i];
            if (!std::isfinite(v)) continue;
            if (v < mn) { mn = v; pmn = i; }
            if (v > mx) { mx = v; pmx = i; }
        }
    }
    *e = Extremes{mn, mx, pmn, pmx};
}

bool GraphRangeExtremes(const GraphPlotData &d, size_t i0, size_t i1, float *first, float *second)
{
    i1 = std::min(i1, d.y.size());
    if (i0 >= i1)
        return false;
    Extremes e;
    size_t fb = (i0 + GRAPH_BLOCK - 1) / GRAPH_BLOCK, lb = i1 / GRAPH_BLOCK;
    if (fb >= lb) {
        ScanRaw(d, i0, i1, &e);
    } else {
        ScanRaw(d, i0, fb * GRAPH_BLOCK, &e);
        for (size_t k = fb; k < lb; k++) {
            const GraphMinMax &b = d.blocks[k];
            /* Positions inside the block only need to keep min/max order. */
            size_t base = k * GRAPH_BLOCK, a = (d.flags[k] & GRAPH_BLOCK_MIN_FIRST) ? 0 : 1;
            if (b.mn < e.mn) { e.mn = b.mn; e.pmn = base + a; }
            if (b.mx > e.mx) { e.mx = b.mx; e.pmx = base + 1 - a; }
        }
        ScanRaw(d, lb * GRAPH_BLOCK, i1, &e);
    }
    if (e.mn > e.mx)
        return false;
    bool minFirst = e.pmn <= e.pmx;
    *first = minFirst ? e.mn : e.mx;
    *second = minFirst ? e.mx : e.mn;
    return true;
}

void GraphColumnExtremes(const GraphPlotData &d, const size_t *bound, size_t count, GraphExtremes *out)
{
    const float *y = d.y.data();
    const size_t last = d.y.size() - 1;
    /* A column reads a few samples at each of its edges, and each read
    ** missed the cache: the hardware does not foresee the jumps, and half
    ** the time of a whole-hour redraw went to waiting for them. So the
    ** block at the edge a few columns on (at most five cache lines) is
    ** asked for ahead. This stays inline: a helper doing only this is
    ** taken by the compiler for one without effect and dropped. Columns
    ** narrower than a block read on from where the last one stopped, and
    ** the hardware foresees that by itself. */
    const size_t ahead = 4;
    const bool wide = count > 0 && bound[count] - bound[0] > count * GRAPH_BLOCK;
    for (size_t c = 0; c < count; c++) {
        if (wide && c + ahead <= count) {
            size_t at = bound[c + ahead] / GRAPH_BLOCK * GRAPH_BLOCK;
            for (size_t j = 0; j <= GRAPH_BLOCK; j += 16)
                __builtin_prefetch(y + std::min(last, at + j));
        }
        GraphExtremes &o = out[c];
        o.any = GraphRangeExtremes(d, bound[c], bound[c + 1], &o.first, &o.second);
    }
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
         + d.blocks.capacity() * sizeof(GraphMinMax) + d.flags.capacity();
}

bool CheckGraphPlotData(const GraphPlotData &d)
{
    size_t n = d.x.size(), nb = (n + GRAPH_BLOCK - 1) / GRAPH_BLOCK;
    if (n < 1 || d.y.size() != n || d.blocks.size() != nb || d.flags.size() != nb)
        return false;
    if (d.monotonic)
        for (size_t i = 1; i < n; i++)
            if (!(d.x[i - 1] <= d.x[i]))
                return false;
    return true;
}

