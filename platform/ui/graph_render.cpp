/*
** Rendering of the graph widget: the view transform, the cached layers
** (background, grid, traces, text plots, frame, labels) and the cursors
** painted over them.
**
** Traces are drawn in device pixels. A plot whose x rises (time or
** distance) is cut into pixel columns: each column's first sample is found
** by binary search and, when there are more samples than about two per
** column, only the column's min and max are drawn, in the order they occur
** (GraphRangeExtremes over the plot's min/max table), so a one-sample spike
** keeps its shape at any zoom and a 720,000-point trace becomes about
** 2 x width points. Other plots (XY, maps) are drawn point by point with
** repeated pixels dropped; markers and bars are deduplicated per pixel.
*/
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/ui/graph_ticks.h"
#include "platform/ui/uiinternal.h"
#include "platform/ui/graphwidget.h"

static QColor Rgb(int c)
{
    return QColor((c >> 16) & 255, (c >> 8) & 255, c & 255);
}

/* The colour at alpha over an opaque background, blended by the raster
** engine itself so the pixel is the one a translucent pen would have left. */
static QColor BlendOver(QColor colour, int alpha, QColor background)
{
    QImage one(1, 1, QImage::Format_RGB32);
    one.fill(background);
    colour.setAlpha(alpha);
    QPainter p(&one);
    p.fillRect(QRect(0, 0, 1, 1), colour);
    p.end();
    return QColor::fromRgb(one.pixel(0, 0));
}

/* Fills the part of outer that lies outside inner (inner within outer or
** overlapping it), as up to four rectangles. */
static void FillAround(QPainter &p, const QRect &inner, const QRect &outer, const QColor &colour)
{
    const QRect parts[] = {
        QRect(QPoint(outer.left(), outer.top()), QPoint(outer.right(), inner.top() - 1)),
        QRect(QPoint(outer.left(), inner.bottom() + 1), QPoint(outer.right(), outer.bottom())),
        QRect(QPoint(outer.left(), inner.top()), QPoint(inner.left() - 1, inner.bottom())),
        QRect(QPoint(inner.right() + 1, inner.top()), QPoint(outer.right(), inner.bottom())),
    };
    for (const QRect &r : parts) {
        QRect in = r.intersected(outer);
        if (!in.isEmpty())
            p.fillRect(in, colour);
    }
}

static int LabelColour(int bg, int given)
{
    if (given >= 0 && given != GRAPH_TRANSPARENT)
        return given;
    int r = (bg >> 16) & 255, g = (bg >> 8) & 255, b = bg & 255;
    return (r * 299 + g * 587 + b * 114) / 1000 < 128 ? 0xD8D8D8 : 0x404040;
}

/* Logical margins around the plot area: fixed widths (not measured from
** the labels), so stacked graphs of a page keep the same x mapping. */
GraphView GraphWidget::MakeView(double dpr, QSize logical) const
{
    int ml, mt, mr, mb;
    if (margin_ >= 0) {
        ml = mt = mr = mb = margin_;
    } else {
        ml = axes_[1].labels ? 56 : 8;
        if (!axes_[1].name.empty()) ml += 16;
        mb = axes_[0].labels ? 20 : 8;
        if (!axes_[0].name.empty()) mb += 16;
        mt = 8;
        mr = 14;
    }
    GraphView v;
    v.dpr = dpr;
    int w = (int)std::lround(logical.width() * dpr), h = (int)std::lround(logical.height() * dpr);
    v.left = (int)std::lround(ml * dpr);
    v.top = (int)std::lround(mt * dpr);
    v.width = std::max(1, w - v.left - (int)std::lround(mr * dpr));
    v.height = std::max(1, h - v.top - (int)std::lround(mb * dpr));
    v.x0 = axes_[0].min;
    v.x1 = axes_[0].max;
    v.y0 = axes_[1].min;
    v.y1 = axes_[1].max;
    return v;
}

/* ---- traces ---- */

static Qt::PenStyle PenStyleOf(int lineStyle)
{
    switch (lineStyle) {
    case LINE_DASH: return Qt::DashLine;
    case LINE_DOT: return Qt::DotLine;
    case LINE_DASH_DOT: return Qt::DashDotLine;
    case LINE_DASH_DOT_DOT: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

/* Index range [i0, i1) of the samples with x inside the axis range. */
static void VisibleRange(const GraphPlotData &d, const GraphView &v, size_t *i0, size_t *i1)
{
    double lo = std::min(v.x0, v.x1), hi = std::max(v.x0, v.x1);
    *i0 = GraphLowerBound(d, lo);
    auto it = std::upper_bound(d.x.begin() + (ptrdiff_t)*i0, d.x.end(), hi,
                               [](double a, float b) { return a < (double)b; });
    *i1 = (size_t)(it - d.x.begin());
}

static void FlushLine(QPainter &p, std::vector<QPointF> &pts)
{
    if (pts.size() == 1)
        pts.push_back(pts[0]);          /* a lone point still shows */
    if (!pts.empty())
        p.drawPolyline(pts.data(), (int)pts.size());
    pts.clear();
}

/* Points of [a, b) as they are, a non-finite point breaking the line and
** points on the pixel of the previous one dropped. */
static void LineRaw(QPainter &p, const GraphView &v, const GraphPlotData &d, size_t a, size_t b,
                    std::vector<QPointF> &pts)
{
    pts.clear();
    QPoint last(INT32_MIN, INT32_MIN);
    for (size_t i = a; i < b; i++) {
        if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i])) {
            FlushLine(p, pts);
            last = QPoint(INT32_MIN, INT32_MIN);
            continue;
        }
        QPointF q(v.XToPx(d.x[i]), v.YToPx(d.y[i]));
        QPoint r((int)std::floor(q.x()), (int)std::floor(q.y()));
        if (r == last)
            continue;
        last = r;
        pts.push_back(q);
    }
    FlushLine(p, pts);
}

/* First index in [lo, hi) whose x is >= v (hi when none), searched
** outwards from guess: a column holds about as many samples as the one
** before it, so the answer is usually a step or two away, and the search
** stays on memory just read instead of halving the whole trace (the plain
** binary search cost a fifth of a full redraw in cache misses). */
static size_t LowerBoundNear(const float *x, size_t lo, size_t hi, size_t guess, double v)
{
    auto below = [&](size_t i) { return (double)x[i] < v; };
    guess = std::clamp(guess, lo, hi);
    size_t a = lo, b = hi;                /* the answer lies in [a, b] */
    size_t step = 1;
    if (guess < hi && below(guess)) {
        a = guess + 1;                    /* gallop up */
        while (a < hi) {
            size_t probe = a + step - 1 < hi ? a + step - 1 : hi - 1;
            if (!below(probe)) { b = probe; break; }
            a = probe + 1;
            step *= 2;
        }
    } else {
        b = guess;                        /* gallop down */
        while (b > lo) {
            size_t probe = b - lo > step ? b - step : lo;
            if (below(probe)) { a = probe + 1; break; }
            b = probe;
            step *= 2;
        }
    }
    return (size_t)(std::lower_bound(x + a, x + b, v, [](float e, double t) { return (double)e < t; }) - x);
}

/* Working arrays of one render, kept across its plots. */
struct Scratch {
    std::vector<size_t> bound;              /* first sample of each pixel column */
    std::vector<GraphExtremes> ext;         /* extremes of each pixel column */
    std::vector<QPointF> pts;
    std::vector<uint8_t> mask;
};

/* Narrow columns (a few samples each, as when zoomed in): one walk over
** x finds every column's first sample and one over y its extremes, in
** sample order, the first of equal values kept, as GraphRangeExtremes
** gives them. At 5 samples a column this took about a twentieth off the
** redraw of a page zoomed to 1 %, against a search and a table look-up
** per column. */
static void WalkColumns(const GraphPlotData &d, const GraphView &v, size_t i0, size_t i1, Scratch &s)
{
    const float *x = d.x.data(), *y = d.y.data();
    size_t i = i0;
    for (int c = 0; c < v.width; c++) {
        const double xs = v.PxToX(v.left + c);
        while (i < i1 && (double)x[i] < xs)
            i++;
        s.bound[(size_t)c] = i;
    }
    s.bound[(size_t)v.width] = i1;
    for (int c = 0; c < v.width; c++) {
        float mn = INFINITY, mx = -INFINITY;
        size_t pmn = 0, pmx = 0;
        for (size_t k = s.bound[(size_t)c]; k < s.bound[(size_t)c + 1]; k++) {
            const float e = y[k];
            if (!std::isfinite(e)) continue;
            if (e < mn) { mn = e; pmn = k; }
            if (e > mx) { mx = e; pmx = k; }
        }
        GraphExtremes &o = s.ext[(size_t)c];
        o.any = mn <= mx;
        o.first = pmn <= pmx ? mn : mx;
        o.second = pmn <= pmx ? mx : mn;
    }
}

/* The extremes of every pixel column of [i0, i1) into s.ext. Column c
** starts at sample s.bound[c], and s.bound[width] = i1. */
static void ColumnExtremes(const GraphPlotData &d, const GraphView &v, size_t i0, size_t i1, Scratch &s)
{
    std::vector<size_t> &bound = s.bound;
    bound.resize((size_t)v.width + 1);
    s.ext.resize((size_t)v.width);
    if (i1 - i0 <= (size_t)v.width * 16) {
        WalkColumns(d, v, i0, i1, s);
        return;
    }
    size_t from = i0, last = 0;
    const float *x = d.x.data();
    const bool wide = i1 - i0 > (size_t)v.width * GRAPH_BLOCK;
    for (int c = 0; c < v.width; c++) {
        /* The x a few columns on, asked for ahead (see GraphColumnExtremes). */
        if (wide)
            __builtin_prefetch(x + std::min(i1 - 1, from + 4 * last));
        size_t at = LowerBoundNear(x, from, i1, from + last, v.PxToX(v.left + c));
        last = at - from;
        from = at;
        bound[(size_t)c] = from;
    }
    bound[(size_t)v.width] = i1;
    GraphColumnExtremes(d, bound.data(), (size_t)v.width, s.ext.data());
}

/* std::floor of a clamped pixel coordinate (|v| <= 1e6): the baseline
** x86-64 set has no rounding instruction, and the floors were a visible
** part of the envelope loop in the profile. */
static inline long PixelOf(double v)
{
    long i = (long)v;
    return i - (v < (double)i);
}

/* Min/max envelope: per column its two extremes in sample order, joined
** to the samples just outside the view so the line runs to the edges. */
static void LineEnvelope(QPainter &p, const GraphView &view, const GraphPlotData &d, size_t i0, size_t i1,
                         Scratch &s)
{
    ColumnExtremes(d, view, i0, i1, s);
    const GraphView v = view;               /* a local copy stays in registers */
    std::vector<QPointF> &pts = s.pts;
    pts.resize(2 * (size_t)v.width + 2);
    size_t n = 0;
    if (i0 > 0 && std::isfinite(d.y[i0 - 1]))
        pts[n++] = QPointF(v.XToPx(d.x[i0 - 1]), v.YToPx(d.y[i0 - 1]));
    for (int c = 0; c < v.width; c++) {
        const GraphExtremes &e = s.ext[(size_t)c];
        if (!e.any)
            continue;
        double px = v.left + c + 0.5, a = v.YToPx(e.first), b = v.YToPx(e.second);
        pts[n++] = QPointF(px, a);
        if (PixelOf(a) != PixelOf(b))
            pts[n++] = QPointF(px, b);
    }
    if (i1 < d.x.size() && std::isfinite(d.y[i1]))
        pts[n++] = QPointF(v.XToPx(d.x[i1]), v.YToPx(d.y[i1]));
    pts.resize(n);
    FlushLine(p, pts);
}

static void DrawLine(QPainter &p, const GraphView &v, const GraphPlot &pl, Scratch &s)
{
    const GraphPlotData &d = pl.data;
    double w = pl.plotStyle == PLOT_FAT_LINE ? 3 * v.dpr : std::max(1.0, std::floor(v.dpr));
    QPen pen(Rgb(pl.colour), w, PenStyleOf(pl.lineStyle), Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    /* Thin traces are aliased: crisp one-pixel lines, and measured here
    ** about 3x cheaper than antialiased ones on dense envelopes. */
    p.setRenderHint(QPainter::Antialiasing, pl.plotStyle == PLOT_FAT_LINE);
    p.setBrush(Qt::NoBrush);
    if (!d.monotonic || v.x1 <= v.x0) {
        LineRaw(p, v, d, 0, d.x.size(), s.pts);
        return;
    }
    size_t i0, i1;
    VisibleRange(d, v, &i0, &i1);
    if (i1 - i0 > 2 * (size_t)v.width)
        LineEnvelope(p, v, d, i0, i1, s);
    else
        LineRaw(p, v, d, i0 > 0 ? i0 - 1 : 0, std::min(d.x.size(), i1 + 1), s.pts);
}

/* Marker shapes around pixel centres; half-size s in device pixels. */
static void DrawMarkers(QPainter &p, const std::vector<QPointF> &at, int style, int colour, double dpr)
{
    if (at.empty() || style == POINT_NONE)
        return;
    QColor col = Rgb(colour);
    double s = std::round(3 * dpr), lw = std::max(1.0, std::floor(dpr));
    p.setPen(QPen(col, lw, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    std::vector<QLineF> lines;
    switch (style) {
    case POINT_SIMPLE_DOT:
        p.setPen(QPen(col, lw, Qt::SolidLine, Qt::SquareCap));
        p.drawPoints(at.data(), (int)at.size());
        return;
    case POINT_SMALL_CROSS:
    case POINT_CROSS:
    case POINT_ASTERISK: {
        double c = style == POINT_SMALL_CROSS ? std::round(2 * dpr) : s;
        for (const QPointF &q : at) {
            if (style != POINT_CROSS) {
                lines.emplace_back(q.x() - c, q.y(), q.x() + c, q.y());
                lines.emplace_back(q.x(), q.y() - c, q.x(), q.y() + c);
            }
            if (style != POINT_SMALL_CROSS) {
                lines.emplace_back(q.x() - c, q.y() - c, q.x() + c, q.y() + c);
                lines.emplace_back(q.x() - c, q.y() + c, q.x() + c, q.y() - c);
            }
        }
        p.drawLines(lines.data(), (int)lines.size());
        return;
    }
    default:
        break;
    }
    bool solid = style == POINT_SOLID_SQUARE || style == POINT_SOLID_CIRCLE || style == POINT_SOLID_DIAMOND;
    if (solid)
        p.setBrush(col);
    for (const QPointF &q : at) {
        QRectF r(q.x() - s, q.y() - s, 2 * s, 2 * s);
        if (style == POINT_EMPTY_CIRCLE || style == POINT_SOLID_CIRCLE) {
            p.drawEllipse(r);
        } else if (style == POINT_EMPTY_DIAMOND || style == POINT_SOLID_DIAMOND) {
            QPointF poly[4] = {{q.x(), q.y() - s}, {q.x() + s, q.y()}, {q.x(), q.y() + s}, {q.x() - s, q.y()}};
            p.drawPolygon(poly, 4);
        } else {
            p.drawRect(r);
        }
    }
}

/* Visible points, one per device pixel (the first one met). */
static void UniquePoints(const GraphView &v, const GraphPlotData &d, std::vector<uint8_t> &mask,
                         std::vector<QPointF> &out)
{
    size_t i0 = 0, i1 = d.x.size();
    if (d.monotonic && v.x1 > v.x0)
        VisibleRange(d, v, &i0, &i1);
    mask.assign((size_t)v.width * (size_t)v.height, 0);
    out.clear();
    for (size_t i = i0; i < i1; i++) {
        if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i]))
            continue;
        double px = v.XToPx(d.x[i]), py = v.YToPx(d.y[i]);
        long c = (long)std::floor(px) - v.left, r = (long)std::floor(py) - v.top;
        c = std::min<long>(c, v.width - 1);              /* x == x1 lands in the last column */
        r = std::min<long>(r, v.height - 1);
        if (px < v.left || py < v.top || c < 0 || r < 0)
            continue;
        uint8_t &m = mask[(size_t)r * (size_t)v.width + (size_t)c];
        if (m)
            continue;
        m = 1;
        out.emplace_back(v.left + c + 0.5, v.top + r + 0.5);
    }
}

/* Vertical bars from y = 0 (held inside the plot) to each value, merged
** per pixel column. */
static void DrawBars(QPainter &p, const GraphView &v, const GraphPlot &pl, Scratch &s)
{
    const GraphPlotData &d = pl.data;
    double base = std::clamp(v.YToPx(0.0), (double)v.top, (double)(v.top + v.height));
    std::vector<double> lo((size_t)v.width, 1e300), hi((size_t)v.width, -1e300);
    auto add = [&](int c, double py) {
        if (c < 0 || c >= v.width) return;
        lo[(size_t)c] = std::min(lo[(size_t)c], py);
        hi[(size_t)c] = std::max(hi[(size_t)c], py);
    };
    size_t i0 = 0, i1 = d.x.size();
    bool mono = d.monotonic && v.x1 > v.x0;
    if (mono)
        VisibleRange(d, v, &i0, &i1);
    if (mono && i1 - i0 > 2 * (size_t)v.width) {
        ColumnExtremes(d, v, i0, i1, s);
        for (int c = 0; c < v.width; c++) {
            const GraphExtremes &e = s.ext[(size_t)c];
            if (e.any) {
                add(c, v.YToPx(e.first));
                add(c, v.YToPx(e.second));
            }
        }
    } else {
        for (size_t i = i0; i < i1; i++) {
            if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i]))
                continue;
            double px = v.XToPx(d.x[i]);
            int c = std::min((int)std::floor(px) - v.left, v.width - 1);
            if (px >= v.left)
                add(c, v.YToPx(d.y[i]));
        }
    }
    std::vector<QLineF> lines;
    for (int c = 0; c < v.width; c++) {
        if (lo[(size_t)c] > hi[(size_t)c])
            continue;
        double x = v.left + c + 0.5;
        lines.emplace_back(x, std::min(base, lo[(size_t)c]), x, std::max(base, hi[(size_t)c]));
    }
    p.setPen(QPen(Rgb(pl.colour), 1.0, PenStyleOf(pl.lineStyle), Qt::FlatCap));
    p.drawLines(lines.data(), (int)lines.size());
}

/* The font of a text plot, from the graph's own. */
static QFont TextPlotFont(QFont f, const std::string &font, int pointSize, double dpr)
{
    if (!font.empty())
        f.setFamily(QString::fromStdString(font));
    f.setPixelSize(std::max(1, (int)std::lround(pointSize * 96.0 / 72.0 * dpr)));
    return f;
}

int GraphTextPlotSize(const std::string &text, const std::string &font, int pointSize, int *height, int *width)
{
    const QFontMetricsF fm(TextPlotFont(QApplication::font(), font, pointSize, 1.0));
    *width = (int)std::ceil(fm.horizontalAdvance(QString::fromStdString(text))) + 4;   /* its pad of 2 each side */
    *height = (int)std::ceil(fm.height()) + 4;
    return 0;
}

static void DrawText(QPainter &p, const GraphView &v, const GraphPlot &pl)
{
    QFont f = TextPlotFont(p.font(), pl.font, pl.pointSize, v.dpr);
    p.setFont(f);
    QString s = QString::fromStdString(pl.text);
    QFontMetricsF fm(f);
    double pad = std::round(2 * v.dpr);
    double x = v.XToPx(pl.tx), y = v.YToPx(pl.ty);
    QRectF box(x, y - fm.height() / 2 - pad, fm.horizontalAdvance(s) + 2 * pad, fm.height() + 2 * pad);
    /* A text near the right or bottom edge moves in rather than being cut. */
    box.moveLeft(std::max((double)v.left, std::min(box.left(), v.left + v.width - box.width())));
    box.moveTop(std::max((double)v.top, std::min(box.top(), v.top + v.height - box.height())));
    if (pl.bgColour != GRAPH_TRANSPARENT)
        p.fillRect(box, Rgb(pl.bgColour));
    if (pl.colour != GRAPH_TRANSPARENT) {
        p.setPen(Rgb(pl.colour));
        p.drawText(box, Qt::AlignCenter, s);
    }
}

/* ---- grid and labels ---- */

static bool AxisTicks(const GraphAxisState &ax, int lengthPx, double spacingPx, GraphTicks *t)
{
    if (ax.divisions >= 1)
        return GraphDivisionTicks(ax.min, ax.max, ax.divisions, t);
    int n = std::max(2, (int)(lengthPx / spacingPx));
    return GraphNiceTicks(ax.min, ax.max, n, t);
}

/* Pixel column (or row) of a value, inside the plot area. */
static int ColumnOf(const GraphView &v, double x)
{
    return std::clamp((int)std::floor(v.XToPx(x)), v.left, v.left + v.width - 1);
}

static int RowOf(const GraphView &v, double y)
{
    return std::clamp((int)std::floor(v.YToPx(y)), v.top, v.top + v.height - 1);
}

void GraphWidget::RenderCache(double dpr, QSize logical)
{
    GraphView v = MakeView(dpr, logical);
    QSize dev((int)std::lround(logical.width() * dpr), (int)std::lround(logical.height() * dpr));
    if (cache_.size() != dev || cache_.format() != QImage::Format_RGB32)
        cache_ = QImage(dev.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QColor bg = Rgb(bgColour_ == GRAPH_TRANSPARENT ? 0xF0F0F0 : bgColour_);
    QPainter p(&cache_);
    QRect plot(v.left, v.top, v.width, v.height);
    if (plotBgColour_ != GRAPH_TRANSPARENT) {
        FillAround(p, plot, cache_.rect(), bg);     /* each pixel filled once */
        p.fillRect(plot, Rgb(plotBgColour_));
    } else {
        cache_.fill(bg);
    }

    GraphTicks tx, ty;
    bool hasX = AxisTicks(axes_[0], v.width, 90 * dpr, &tx);
    bool hasY = AxisTicks(axes_[1], v.height, 34 * dpr, &ty);

    /* Grid: one-device-pixel lines on whole pixels, filled as rectangles:
    ** drawn as lines, every pixel row of them was a span of its own. */
    if (gridColour_ != GRAPH_TRANSPARENT) {
        QColor grid = Rgb(gridColour_);
        if (hasX && axes_[0].grid)
            for (double t : tx.values)
                p.fillRect(QRect(ColumnOf(v, t), v.top, 1, v.height), grid);
        if (hasY && axes_[1].grid)
            for (double t : ty.values)
                p.fillRect(QRect(v.left, RowOf(v, t), v.width, 1), grid);
    }

    /* Traces and texts, clipped to the plot area, in plotting order. */
    p.save();
    p.setClipRect(plot);
    p.setRenderHint(QPainter::Antialiasing, true);
    Scratch s;
    for (const GraphPlot &pl : plots_) {
        if (pl.isText) {
            DrawText(p, v, pl);
            continue;
        }
        if (pl.colour == GRAPH_TRANSPARENT)
            continue;
        switch (pl.plotStyle) {
        case PLOT_SCATTER:
            UniquePoints(v, pl.data, s.mask, s.pts);
            DrawMarkers(p, s.pts, pl.pointStyle, pl.colour, dpr);
            break;
        case PLOT_CONNECTED_POINTS:
            DrawLine(p, v, pl, s);
            UniquePoints(v, pl.data, s.mask, s.pts);
            DrawMarkers(p, s.pts, pl.pointStyle, pl.colour, dpr);
            break;
        case PLOT_VERTICAL_BAR:
            p.setRenderHint(QPainter::Antialiasing, false);
            DrawBars(p, v, pl, s);
            p.setRenderHint(QPainter::Antialiasing, true);
            break;
        default:
            DrawLine(p, v, pl, s);
            break;
        }
    }
    p.restore();

    int labelRgb = LabelColour(bgColour_ == GRAPH_TRANSPARENT ? 0xF0F0F0 : bgColour_, labelColour_);
    if (margin_ != 0) {
        /* Frame just outside the plot area, halfway between grid and labels.
        ** It lies on the background only, so it is drawn opaque in the
        ** blended colour: a translucent outline goes through the toolkit's
        ** threaded span blending, which cost more than all the traces of a
        ** zoomed graph. */
        QColor frame = BlendOver(Rgb(labelRgb), 110, bg);
        FillAround(p, QRect(v.left, v.top, v.width, v.height), plot.adjusted(-1, -1, 1, 1), frame);
    }

    QFont f = font();
    f.setPixelSize(std::max(1, (int)std::lround(11 * dpr)));
    p.setFont(f);
    p.setPen(Rgb(labelRgb));
    QFontMetrics fm(f);
    if (f != labelFont_ || labelFontKey_.isEmpty()) {
        labelFont_ = f;
        labelFontKey_ = f.key();
    }
    int gap = (int)std::lround(4 * dpr);
    if (hasX && axes_[0].labels) {
        int dec = axes_[0].precision >= 0 ? axes_[0].precision : tx.decimals;
        int lastRight = INT32_MIN;
        for (double t : tx.values) {
            QString s = QString::fromStdString(GraphTickLabel(t, dec));
            int w = qRound(UiTextAdvance(f, labelFontKey_, s)), c = ColumnOf(v, t);
            int x = std::clamp(c - w / 2, 0, std::max(0, dev.width() - w));
            if (x < lastRight + gap)
                continue;                   /* would touch the previous label */
            p.drawText(x, v.top + v.height + gap + fm.ascent(), s);
            lastRight = x + w;
        }
    }
    if (hasY && axes_[1].labels) {
        int dec = axes_[1].precision >= 0 ? axes_[1].precision : ty.decimals;
        for (double t : ty.values) {
            QString s = QString::fromStdString(GraphTickLabel(t, dec));
            int r = RowOf(v, t);
            int y = std::clamp(r - fm.height() / 2, 0, std::max(0, dev.height() - fm.height()));
            QRect box(0, y, v.left - gap - 1, fm.height());
            p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, s);
        }
    }
    if (!axes_[0].name.empty()) {
        QRect box(v.left, dev.height() - fm.height() - 1, v.width, fm.height());
        p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, QString::fromStdString(axes_[0].name));
    }
    if (!axes_[1].name.empty()) {
        p.save();
        p.translate(1, v.top + v.height / 2);
        p.rotate(-90);
        p.drawText(QRect(-v.height / 2, 0, v.height, fm.height()), Qt::AlignCenter,
                   QString::fromStdString(axes_[1].name));
        p.restore();
    }
    p.end();
    cacheValid_ = true;
    cacheDpr_ = dpr;
    traceRenders_++;
}

void GraphWidget::EnsureCache(double dpr, QSize logical)
{
    QSize dev((int)std::lround(logical.width() * dpr), (int)std::lround(logical.height() * dpr));
    if (!cacheValid_ || cacheDpr_ != dpr || cache_.size() != dev.expandedTo(QSize(1, 1)))
        RenderCache(dpr, logical);
}

/* ---- cursors ---- */

void GraphWidget::PaintCursors(QPainter &p, const GraphView &v, const QRect &area) const
{
    const QRect clip = area.intersected(QRect(v.left, v.top, v.width, v.height));
    if (clip.isEmpty())
        return;
    p.save();
    p.setClipRect(clip);
    p.setRenderHint(QPainter::Antialiasing, false);
    double lw = std::max(1.0, std::floor(v.dpr));
    for (const GraphCursor &c : cursors_) {
        if (c.colour == GRAPH_TRANSPARENT)
            continue;
        double px = v.XToPx(c.x), py = v.YToPx(c.y);
        bool xIn = px >= v.left && px <= v.left + v.width;
        bool yIn = py >= v.top && py <= v.top + v.height;
        int col = std::min((int)std::floor(px), v.left + v.width - 1);
        int row = std::min((int)std::floor(py), v.top + v.height - 1);
        /* A cursor wholly outside the area is not drawn at all: a paint of
        ** a few strips would otherwise stroke every marker once per strip. */
        const int reach = CursorMarkerReach(c.pointStyle, v.dpr);
        const bool lineIn = c.style != CURSOR_POINT && xIn && col + reach >= clip.left() && col - reach <= clip.right();
        const bool rowIn = c.style == CURSOR_FULL_CROSS && yIn && row + reach >= clip.top() && row - reach <= clip.bottom();
        const bool markerIn = xIn && yIn && c.pointStyle != POINT_NONE
            && QRect(col - reach, row - reach, 2 * reach + 1, 2 * reach + 1).intersects(clip);
        if (!lineIn && !rowIn && !markerIn)
            continue;
        p.setPen(QPen(Rgb(c.colour), lw, PenStyleOf(c.lineStyle), Qt::FlatCap));
        if (lineIn)
            p.drawLine(QLineF(col + 0.5, v.top, col + 0.5, v.top + v.height));
        if (rowIn)
            p.drawLine(QLineF(v.left, row + 0.5, v.left + v.width, row + 0.5));
        if (markerIn) {
            std::vector<QPointF> at{QPointF(col + 0.5, row + 0.5)};
            p.setRenderHint(QPainter::Antialiasing, true);
            if (c.pointStyle == POINT_SOLID_CIRCLE) {
                /* A map's marker: a disc wider than a path, in a ring of a
                ** tone opposite to its colour, edged with the other tone, so
                ** it stands out on a path of its own colour and on a light or
                ** dark background alike. */
                const int rgb = c.colour, luma = (((rgb >> 16) & 255) * 299 + ((rgb >> 8) & 255) * 587 + (rgb & 255) * 114) / 1000;
                const QColor ring = luma < 160 ? QColor(255, 255, 255) : QColor(0, 0, 0);
                const QColor edge = luma < 160 ? QColor(0, 0, 0) : QColor(255, 255, 255);
                const double disc = std::round(4 * v.dpr), outer = disc + 4 * lw;   /* within CursorMarkerReach */
                p.setPen(Qt::NoPen);
                p.setBrush(edge);
                p.drawEllipse(at[0], outer, outer);
                p.setBrush(ring);
                p.drawEllipse(at[0], outer - lw, outer - lw);
                p.setBrush(Rgb(c.colour));
                p.drawEllipse(at[0], disc, disc);
            } else {
                DrawMarkers(p, at, c.pointStyle, c.colour, v.dpr);
            }
            p.setRenderHint(QPainter::Antialiasing, false);
        }
    }
    p.restore();
}

void GraphWidget::paintEvent(QPaintEvent *e)
{
    double dpr = devicePixelRatioF();
    EnsureCache(dpr, size());
    QPainter p(this);
    p.scale(1.0 / dpr, 1.0 / dpr);       /* device pixels from here on */
    const GraphView v = MakeView(dpr, size());
    /* Only what needs it (a cursor move is two strips), one rectangle at a
    ** time: clipped to one rectangle the raster engine copies the cached
    ** image line by line, while under the clip of a region of several it
    ** blends span by span and hands the spans to its thread pool, waking
    ** and waiting on threads at every paint. Each rectangle starts again
    ** from the cached image, so a pixel two rectangles share ends the same. */
    for (const QRect &r : e->region()) {
        QRect dev = QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
        dev = dev.intersected(cache_.rect());
        if (dev.isEmpty())
            continue;
        p.setClipRect(dev);
        p.drawImage(dev.topLeft(), cache_, dev);
        PaintCursors(p, v, dev);
    }
}

QImage GraphWidget::RenderImage(double dpr)
{
    if (!(dpr > 0) || dpr > 8)
        dpr = 1.0;
    EnsureCache(dpr, size());
    QImage img = cache_.copy();
    {
        QPainter p(&img);
        PaintCursors(p, MakeView(dpr, size()), img.rect());
    }
    img.setDevicePixelRatio(dpr);
    return img;
}
