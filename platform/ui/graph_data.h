#pragma once
/*
** Sample data of one plot of the graph control, with its min/max table.
**
** A plot keeps its own copy of the caller's x and y floats (the caller may
** free its arrays at once). When it is plotted, the y values are cut into
** blocks of GRAPH_BLOCK samples and each block's minimum and maximum, and
** which of the two comes first, are kept. A redraw then finds the extremes
** of a pixel column from whole blocks plus at most two partial blocks, so a
** 720,000-point trace costs about as much as a few thousand points. The
** table adds 9 bytes per 64 samples (about 1.8 % of the x and y arrays).
**
** Invariants of a built GraphPlotData:
**   (1) x.size() == y.size() == n >= 1, blocks.size() == flags.size()
**       == ceil(n / GRAPH_BLOCK).
**   (2) blocks[k] holds the min and max of the finite y of block k; a block
**       without any finite y has mn > mx (+inf, -inf). flags[k] has
**       GRAPH_BLOCK_ALL_FINITE only when every y of block k is finite.
**   (3) monotonic is true only when every x is finite and x[i] <= x[i + 1];
**       only then may x be binary-searched.
**   (4) hasRange is true when some point has finite x and y; the ranges are
**       over such points only.
** No Qt here.
*/
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int GRAPH_BLOCK = 64;
constexpr uint8_t GRAPH_BLOCK_MIN_FIRST = 1;     /* the block's min comes before its max */
constexpr uint8_t GRAPH_BLOCK_ALL_FINITE = 2;    /* no NaN or infinity among its y */

struct GraphMinMax {
    float mn;                        /* smallest finite y of the block */
    float mx;                        /* largest finite y of the block */
};

struct GraphPlotData {
    std::vector<float> x;            /* abscissas, copied in */
    std::vector<float> y;            /* ordinates, copied in */
    std::vector<GraphMinMax> blocks; /* Invariant (2) */
    std::vector<uint8_t> flags;      /* GRAPH_BLOCK_* of block k; Invariant (2) */
    bool monotonic = false;          /* Invariant (3) */
    bool hasRange = false;           /* Invariant (4) */
    double xmin = 0, xmax = 0;       /* finite data range of x */
    double ymin = 0, ymax = 0;       /* finite data range of y */
};

/* Copies n points and builds the table. False (d untouched) when n < 1 or
** an array is missing. */
bool GraphPlotDataBuild(GraphPlotData *d, const float *x, const float *y, size_t n);

/* Extremes of the finite y over samples [i0, i1), in sample order: *first
** is the extreme that comes first, *second the other (equal when one value).
** False when the range holds no finite y. */
bool GraphRangeExtremes(const GraphPlotData &d, size_t i0, size_t i1, float *first, float *second);

/* Extremes of one pixel column, as GraphRangeExtremes gives them. */
struct GraphExtremes {
    float first;                     /* the extreme that comes first */
    float second;                    /* the other one */
    bool any;                        /* false: no finite y in the column */
};

/* GraphRangeExtremes of every range [bound[c], bound[c + 1]) for c < count
** (bound holds count + 1 rising indexes); out[c] gets column c. */
void GraphColumnExtremes(const GraphPlotData &d, const size_t *bound, size_t count, GraphExtremes *out);

/* Index of the first sample with x >= v (n when none). Needs monotonic. */
size_t GraphLowerBound(const GraphPlotData &d, double v);

/* Bytes the plot holds (arrays and table, by capacity). */
size_t GraphPlotDataBytes(const GraphPlotData &d);

/* Invariants (1) to (3); for assert(). */
bool CheckGraphPlotData(const GraphPlotData &d);
