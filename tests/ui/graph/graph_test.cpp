/*
** The graph control, offscreen: rendered pixels of decimated traces and
** cursors, the cached traces, axis ranges, cursor drags and their events.
** Tests drive the widget itself (the panel layer's lookup is not needed).
*/
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "platform/ui/events.h"
#include "platform/ui/graph_data.h"
#include "platform/ui/graph_ticks.h"
#include "platform/ui/graphwidget.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitest.h"

namespace {

const int kRed = 0xFF0000;
const int kCursorColour = 0x00A000;

/* A one-hour 200 Hz trace: time accumulated in single precision as the
** page's time base is, flat at 0 with a one-sample spike to 1. */
struct SpikeTrace {
    std::vector<float> x, y;
    size_t spike;
    SpikeTrace(size_t n, size_t at) : x(n), y(n, 0.0f), spike(at)
    {
        for (size_t i = 1; i < n; i++)
            x[i] = x[i - 1] + 0.005f;
        y[at] = 1.0f;
    }
};

struct Graph {
    GraphWidget w;
    std::vector<std::vector<int>> events;     /* {event, data1, data2} */
    std::function<void(int, int)> onEvent;    /* (event, data1) after recording */
    Graph(int width = 600, int height = 300)
    {
        w.resize(width, height);
        w.eventSink = [this](int e, int d1, int d2) {
            events.push_back({e, d1, d2});
            if (onEvent) onEvent(e, d1);
            return 0;
        };
    }
    QImage Image() { return w.RenderImage(1.0); }
    void Mouse(QEvent::Type t, Qt::MouseButton b, QPointF at)
    {
        Qt::MouseButtons held = t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(b);
        if (t == QEvent::MouseMove)
            held = pressed;
        QMouseEvent e(t, at, w.mapToGlobal(at), t == QEvent::MouseMove ? Qt::NoButton : b, held, Qt::NoModifier);
        if (t == QEvent::MouseButtonPress) pressed = b;
        if (t == QEvent::MouseButtonRelease) pressed = Qt::NoButton;
        QApplication::sendEvent(&w, &e);
    }
    int Count(int event) const
    {
        int n = 0;
        for (auto &e : events) n += e[0] == event;
        return n;
    }
    Qt::MouseButton pressed = Qt::NoButton;
};

bool HasColour(const QImage &img, int col, int row, int rgb)
{
    if (col < 0 || row < 0 || col >= img.width() || row >= img.height())
        return false;
    return (img.pixel(col, row) & 0xFFFFFF) == (unsigned)rgb;
}

/* Is some pixel of colour rgb within +-dc columns and +-dr rows? */
bool NearColour(const QImage &img, int col, int row, int dc, int dr, int rgb)
{
    for (int c = col - dc; c <= col + dc; c++)
        for (int r = row - dr; r <= row + dr; r++)
            if (HasColour(img, c, r, rgb)) return true;
    return false;
}

/* Red-ish pixel (antialiased lines blend into the background). */
bool NearRed(const QImage &img, int col, int row, int dc, int dr)
{
    for (int c = col - dc; c <= col + dc; c++)
        for (int r = row - dr; r <= row + dr; r++) {
            if (c < 0 || r < 0 || c >= img.width() || r >= img.height()) continue;
            QColor q = img.pixelColor(c, r);
            if (q.red() > 200 && q.green() < 140 && q.blue() < 140) return true;
        }
    return false;
}

TEST(GraphTicks, OneTwoFiveStepsAndLabels)
{
    struct Case { double lo, hi; int maxTicks; double step; int decimals; size_t count; };
    const Case cases[] = {
        {0, 10, 10, 1, 0, 11},
        {0, 10, 4, 5, 0, 3},
        {0, 3600, 12, 500, 0, 8},
        {-0.3, 0.7, 5, 0.2, 1, 5},           /* -0.2 .. 0.6 */
        {1e-9, 3e-9, 4, 5e-10, 10, 5},
        {3600.0, 3600.000001, 5, 2e-7, 7, 6},
        {10, 0, 10, 1, 0, 11},               /* reversed range */
    };
    for (const Case &c : cases) {
        GraphTicks t;
        ASSERT_TRUE(GraphNiceTicks(c.lo, c.hi, c.maxTicks, &t)) << c.lo << " " << c.hi;
        EXPECT_NEAR(t.step, c.step, c.step * 1e-9) << c.lo << " " << c.hi;
        EXPECT_EQ(t.decimals, c.decimals) << c.lo << " " << c.hi;
        EXPECT_EQ(t.values.size(), c.count) << c.lo << " " << c.hi;
    }
    GraphTicks keep;
    keep.step = 42;
    EXPECT_FALSE(GraphNiceTicks(5, 5, 10, &keep));
    EXPECT_FALSE(GraphNiceTicks(0, NAN, 10, &keep));
    EXPECT_FALSE(GraphNiceTicks(0, INFINITY, 10, &keep));
    EXPECT_FALSE(GraphNiceTicks(-1e308, 1e308, 10, &keep));   /* span overflows */
    EXPECT_EQ(keep.step, 42);

    ASSERT_TRUE(GraphDivisionTicks(0, 1, 4, &keep));
    EXPECT_EQ(keep.values.size(), 5u);
    EXPECT_EQ(GraphTickLabel(keep.values[1], keep.decimals), "0.25");
    EXPECT_EQ(GraphTickLabel(-0.0001, 2), "0.00");
    EXPECT_EQ(GraphTickLabel(-1.5, 1), "-1.5");
    EXPECT_EQ(GraphTickLabel(1e300, 2).size(), 304u);
}

TEST(GraphData, ExtremesKeepTheirOrderAcrossBlocks)
{
    /* 1000 samples of 0 with a dip and a peak; each case asks a range and
    ** expects (first, second) in the order they occur. */
    std::vector<float> x(1000), y(1000, 0.0f);
    for (size_t i = 0; i < x.size(); i++) x[i] = (float)i;
    y[100] = -2; y[700] = 3; y[130] = NAN;
    GraphPlotData d;
    ASSERT_TRUE(GraphPlotDataBuild(&d, x.data(), y.data(), x.size()));
    EXPECT_TRUE(d.monotonic);
    EXPECT_EQ(d.ymin, -2);
    EXPECT_EQ(d.ymax, 3);
    struct Case { size_t i0, i1; float first, second; };
    const Case cases[] = {
        {0, 1000, -2, 3},       /* dip before peak, many whole blocks */
        {650, 1000, 0, 3},      /* peak last: first extreme is the 0 before it */
        {690, 705, 0, 3},       /* inside one block, raw samples */
        {700, 701, 3, 3},       /* one sample */
        {95, 760, -2, 3},
        {101, 699, 0, 0},       /* flat, NaN skipped */
    };
    for (const Case &c : cases) {
        float a = 9, b = 9;
        ASSERT_TRUE(GraphRangeExtremes(d, c.i0, c.i1, &a, &b)) << c.i0;
        EXPECT_EQ(a, c.first) << c.i0 << ".." << c.i1;
        EXPECT_EQ(b, c.second) << c.i0 << ".." << c.i1;
    }
    y.assign(1000, 0.0f);
    y[300] = 5; y[900] = -1;                 /* peak before dip */
    ASSERT_TRUE(GraphPlotDataBuild(&d, x.data(), y.data(), x.size()));
    float a, b;
    ASSERT_TRUE(GraphRangeExtremes(d, 0, 1000, &a, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, -1);
    float keep = 7;
    EXPECT_FALSE(GraphRangeExtremes(d, 10, 10, &keep, &keep));
    EXPECT_EQ(keep, 7);
}

TEST(GraphData, TraceMemoryStaysWithinTenPercentOfItsArrays)
{
    SpikeTrace t(720000, 5);
    GraphPlotData d;
    ASSERT_TRUE(GraphPlotDataBuild(&d, t.x.data(), t.y.data(), t.x.size()));
    double arrays = 2.0 * sizeof(float) * t.x.size();
    EXPECT_LE(GraphPlotDataBytes(d), arrays * 1.10);
    EXPECT_FALSE(GraphPlotDataBuild(&d, t.x.data(), nullptr, 3));
    EXPECT_FALSE(GraphPlotDataBuild(&d, t.x.data(), t.y.data(), 0));
}

TEST(GraphRender, OneSampleSpikeVisibleAtAnyZoom)
{
    SpikeTrace t(720000, 431234);
    Graph g(800, 300);
    ASSERT_GT(g.w.AddPlot(t.x.data(), t.y.data(), (int)t.x.size(), PLOT_THIN_LINE, POINT_SIMPLE_DOT,
                          LINE_SOLID, kRed), 0);
    g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, -0.5, 1.5);
    double xs = t.x[t.spike];
    /* Windows around the spike from the whole hour down to a few samples,
    ** the spike at varying places inside them. */
    struct Zoom { double before, after; };
    const Zoom zooms[] = {{xs, 3600 - xs}, {300, 60}, {5, 30}, {1.0, 1.0}, {0.02, 0.013}, {0.004, 0.012}};
    for (const Zoom &z : zooms) {
        if (z.before != xs)
            g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, xs - z.before, xs + z.after);
        else
            g.w.SetScaling(GRAPH_X_AXIS, GRAPH_AUTOSCALE, 0, 0);
        QImage img = g.Image();
        double px, pyTop, pyBase, pxPrev, pxBase;
        g.w.DataToPlotPixel(xs, 1.0, &px, &pyTop);
        g.w.DataToPlotPixel(xs, 0.0, nullptr, &pyBase);
        g.w.DataToPlotPixel(t.x[t.spike - 1], 0.0, &pxPrev, nullptr);
        g.w.DataToPlotPixel(t.x[t.spike - 2], 0.0, &pxBase, nullptr);
        pxBase = std::min(pxBase, px - 3);            /* flat part left of the rise */
        EXPECT_TRUE(NearRed(img, (int)px, (int)pyTop, 1, 1)) << "top, window -" << z.before;
        int mid = (int)((pyTop + pyBase) / 2), c0 = (int)std::min(pxPrev, px - 1);
        EXPECT_TRUE(NearRed(img, (c0 + (int)px) / 2, mid, ((int)px - c0) / 2 + 1, 0)) << "rise, window -" << z.before;
        if (pxBase >= g.w.PlotArea().left) {
            EXPECT_TRUE(NearRed(img, (int)pxBase, (int)pyBase, 0, 1)) << "base, window -" << z.before;
            EXPECT_FALSE(NearRed(img, (int)pxBase, (int)pyTop, 0, 3)) << "no spike there, window -" << z.before;
        }
    }
}

/* The thin trace of (x, y) in g's current window, decimated the plain way:
** each pixel column's first sample found by its own binary search, its
** finite extremes by a scan of every sample, joined in sample order and
** drawn on a white plot area. */
QImage PlainEnvelope(Graph &g, const std::vector<float> &x, const std::vector<float> &y, int colour)
{
    GraphPlotArea a = g.w.PlotArea();
    GraphScaling mode;
    double x0, x1;
    g.w.GetScaling(GRAPH_X_AXIS, &mode, &x0, &x1);
    auto below = [](float e, double t) { return (double)e < t; };
    size_t i0 = (size_t)(std::lower_bound(x.begin(), x.end(), x0, below) - x.begin());
    size_t i1 = (size_t)(std::upper_bound(x.begin(), x.end(), x1, [](double t, float e) { return t < (double)e; })
                         - x.begin());
    auto pixel = [&](size_t i) {
        double px, py;
        g.w.DataToPlotPixel(x[i], y[i], &px, &py);
        return QPointF(px, py);
    };
    std::vector<QPointF> pts;
    if (i0 > 0 && std::isfinite(y[i0 - 1]))
        pts.push_back(pixel(i0 - 1));
    for (int c = 0; c < a.width; c++) {
        double from, to;
        g.w.PlotPixelToData(a.left + c, 0, &from, nullptr);
        g.w.PlotPixelToData(a.left + c + 1, 0, &to, nullptr);
        size_t b0 = (size_t)(std::lower_bound(x.begin() + (long)i0, x.begin() + (long)i1, from, below) - x.begin());
        size_t b1 = c + 1 == a.width ? i1
                  : (size_t)(std::lower_bound(x.begin() + (long)i0, x.begin() + (long)i1, to, below) - x.begin());
        size_t pmn = 0, pmx = 0;
        float mn = INFINITY, mx = -INFINITY;
        for (size_t i = b0; i < b1; i++) {
            if (!std::isfinite(y[i])) continue;
            if (y[i] < mn) { mn = y[i]; pmn = i; }
            if (y[i] > mx) { mx = y[i]; pmx = i; }
        }
        if (mn > mx)
            continue;
        double pa, pb;
        g.w.DataToPlotPixel(0, pmn <= pmx ? mn : mx, nullptr, &pa);
        g.w.DataToPlotPixel(0, pmn <= pmx ? mx : mn, nullptr, &pb);
        pts.emplace_back(a.left + c + 0.5, pa);
        if (std::floor(pa) != std::floor(pb))
            pts.emplace_back(a.left + c + 0.5, pb);
    }
    if (i1 < x.size() && std::isfinite(y[i1]))
        pts.push_back(pixel(i1));
    QImage img(g.w.size(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setClipRect(QRect(a.left, a.top, a.width, a.height));
    p.setPen(QPen(QColor((colour >> 16) & 255, (colour >> 8) & 255, colour & 255), 1.0, Qt::SolidLine,
                  Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(pts.data(), (int)pts.size());
    return img;
}

TEST(GraphRender, DecimatedTraceIsThePlainDecimationPixelForPixel)
{
    /* A noisy half-hour at 200 Hz with NaN gaps, infinities, a column of
    ** NaN only and one-sample spikes, seen from the whole run down to a few
    ** samples per pixel column, and across both ends of the data. */
    const size_t n = 360000;
    SpikeTrace t(n, 123457);
    unsigned seed = 7;
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        /* whole numbers, so a column's extremes repeat and the first one met must be kept */
        t.y[i] = (float)std::round(100 * std::sin(i * 0.0004) + 15 * std::sin(i * 0.011) + ((seed >> 8) % 600) / 100.0 - 3);
        if (i % 7919 < 25) t.y[i] = NAN;
        if (i % 30011 == 3) t.y[i] = INFINITY;
        if (i % 30011 == 9) t.y[i] = -INFINITY;
        if (i % 50023 == 11) t.y[i] = (i % 2) ? 140.0f : -140.0f;
    }
    std::fill(t.y.begin() + 180000, t.y.begin() + 181200, NAN);
    Graph g(700, 160);
    g.w.SetAttr(GRAPH_ATTR_MARGIN, 4);
    g.w.SetAttr(GRAPH_ATTR_GRID_COLOUR, GRAPH_TRANSPARENT);
    g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, -150, 150);
    ASSERT_GT(g.w.AddPlot(t.x.data(), t.y.data(), (int)n, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, kRed), 0);
    const double end = t.x.back();
    const double windows[][2] = {{0, end}, {-40, end * 0.6}, {end * 0.3, end * 0.4}, {end * 0.47, end * 0.52},
                                 {end * 0.493, end * 0.503}, {end - 12, end + 1}};
    for (const auto &w : windows) {
        g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, w[0], w[1]);
        QImage got = g.Image(), want = PlainEnvelope(g, t.x, t.y, kRed);
        GraphPlotArea a = g.w.PlotArea();
        int differ = 0, red = 0;
        for (int r = a.top; r < a.top + a.height; r++)
            for (int c = a.left; c < a.left + a.width; c++) {
                differ += (got.pixel(c, r) & 0xFFFFFF) != (want.pixel(c, r) & 0xFFFFFF);
                red += HasColour(want, c, r, kRed);
            }
        EXPECT_EQ(differ, 0) << "window " << w[0] << " .. " << w[1];
        EXPECT_GT(red, a.width / 2) << "window " << w[0] << " .. " << w[1];
    }
}

TEST(GraphRender, CursorLandsOnThePixelColumnOfItsX)
{
    Graph g(500, 200);
    g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, 100);
    g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, 0, 1);
    ASSERT_EQ(g.w.SetAttr(GRAPH_ATTR_NUM_CURSORS, 1), GRAPH_OK);
    g.w.SetCursorAttr(1, CURSOR_ATTR_COLOUR, kCursorColour);
    g.w.SetCursorAttr(1, CURSOR_ATTR_POINT_STYLE, POINT_NONE);
    GraphPlotArea a = g.w.PlotArea();
    for (double x : {0.0, 0.1, 12.5, 33.333, 50.0, 99.9, 100.0}) {
        ASSERT_EQ(g.w.SetCursor(1, x, 0.5), GRAPH_OK);
        QImage img = g.Image();
        double px;
        g.w.DataToPlotPixel(x, 0, &px, nullptr);
        int col = std::min((int)std::floor(px), a.left + a.width - 1);
        int row = a.top + a.height / 3;
        EXPECT_TRUE(HasColour(img, col, row, kCursorColour)) << "x " << x;
        EXPECT_FALSE(HasColour(img, col - 1, row, kCursorColour)) << "x " << x;
        EXPECT_FALSE(HasColour(img, col + 1, row, kCursorColour)) << "x " << x;
    }
    /* A hidden cursor leaves no trace. */
    g.w.SetCursorAttr(1, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    QImage img = g.Image();
    double px;
    g.w.DataToPlotPixel(100, 0, &px, nullptr);
    EXPECT_FALSE(NearColour(img, (int)px, a.top + 50, 2, 2, kCursorColour));
}

/* A flat trace at either end of the y axis lies wholly on the plot area's
** first or last pixel row, in its own colour; the frame around the area
** and the axis labels stay where they were. */
TEST(GraphRender, ValuesAtBothEndsOfTheYAxisAreDrawn)
{
    for (int height : {200, 151}) {
        Graph g(500, height);
        g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, 10);
        g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, 2, 6);
        const float x[2] = {0, 10}, low[2] = {2, 2}, high[2] = {6, 6};
        g.w.AddPlot(x, low, 2, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, kRed);
        g.w.AddPlot(x, high, 2, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, 0x0000FF);
        QImage img = g.Image();
        GraphPlotArea a = g.w.PlotArea();
        const int bottom = a.top + a.height - 1;
        for (int col : {a.left + 10, a.left + a.width / 2, a.left + a.width - 10}) {
            EXPECT_TRUE(HasColour(img, col, bottom, kRed)) << height << " column " << col;
            EXPECT_TRUE(HasColour(img, col, a.top, 0x0000FF)) << height << " column " << col;
        }
        /* and a mouse on those rows reads the ends of the axis */
        double y = 0;
        g.w.PlotPixelToData(a.left + 5, bottom + 0.5, nullptr, &y);
        EXPECT_NEAR(y, 2.0, 1e-9);
        g.w.PlotPixelToData(a.left + 5, a.top + 0.5, nullptr, &y);
        EXPECT_NEAR(y, 6.0, 1e-9);
    }
}

/* A disc marker (a map's) on a thick path of its own colour stands out
** from the path along it and from the background across it, on a light
** and a dark background; its centre keeps its colour. */
TEST(GraphRender, DiscMarkersStandOutOnATraceOfTheirColour)
{
    auto far = [](const QColor &q, int rgb) {
        return std::abs(q.red() - ((rgb >> 16) & 255)) + std::abs(q.green() - ((rgb >> 8) & 255)) +
               std::abs(q.blue() - (rgb & 255)) > 200;
    };
    for (int background : {0x000000, 0xFFFFFF})
        for (int colour : {kRed, 0x0000FF}) {
            Graph g(300, 200);
            g.w.SetAttr(GRAPH_ATTR_PLOT_BGCOLOUR, background);
            g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, 10);
            g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, 0, 10);
            const float x[2] = {0, 10}, y[2] = {5, 5};
            g.w.AddPlot(x, y, 2, PLOT_FAT_LINE, POINT_SIMPLE_DOT, LINE_SOLID, colour);
            ASSERT_EQ(g.w.SetAttr(GRAPH_ATTR_NUM_CURSORS, 1), GRAPH_OK);
            g.w.SetCursorAttr(1, CURSOR_ATTR_STYLE, CURSOR_POINT);
            g.w.SetCursorAttr(1, CURSOR_ATTR_POINT_STYLE, POINT_SOLID_CIRCLE);
            g.w.SetCursorAttr(1, CURSOR_ATTR_COLOUR, colour);
            ASSERT_EQ(g.w.SetCursor(1, 5, 5), GRAPH_OK);
            QImage img = g.Image();
            double px = 0, py = 0;
            g.w.DataToPlotPixel(5, 5, &px, &py);
            const int col = (int)std::floor(px), row = (int)std::floor(py);
            const std::string where = "background " + std::to_string(background) + " colour " + std::to_string(colour);
            EXPECT_TRUE(HasColour(img, col, row, colour)) << where;
            int path = 0;   /* the path's half thickness */
            while (path < 20 && HasColour(img, col - 30, row + path + 1, colour))
                path++;
            for (int side : {-1, 1}) {
                int along = 0, across = 0;
                for (int d = 1; d <= 12; d++) {
                    along += far(img.pixelColor(col + side * d, row), colour);                 /* on the path */
                    if (d > path)
                        across += far(img.pixelColor(col, row + side * d), background);       /* off it */
                }
                EXPECT_GE(along, 3) << where << ": the disc's ring on its own path, side " << side;
                EXPECT_GE(across, 2) << where << ": the marker's edge on the background, side " << side;
            }
            EXPECT_TRUE(HasColour(img, col - 20, row, colour)) << where << ": the path itself is not ringed";
        }
}

TEST(GraphRender, CursorMoveDoesNotRenderTracesAgain)
{
    SpikeTrace t(20000, 10);
    Graph g;
    g.w.SetAttr(GRAPH_ATTR_NUM_CURSORS, 6);
    int h = g.w.AddPlot(t.x.data(), t.y.data(), (int)t.x.size(), 0, 10, 0, kRed);
    g.Image();
    long renders = g.w.TraceRenderCount();
    for (int k = 1; k <= 6; k++) {
        g.w.SetCursor(k, k * 10.0, 0.2);
        g.w.SetCursorAttr(k, CURSOR_ATTR_COLOUR, 0x123456 * k % 0xFFFFFF);
        g.Image();
    }
    EXPECT_EQ(g.w.TraceRenderCount(), renders);
    /* What the traces depend on does render them again. */
    int before = (int)g.w.TraceRenderCount();
    g.w.SetPlotAttr(h, PLOT_ATTR_COLOUR, 0x0000FF);     g.Image();
    g.w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 1, 2);   g.Image();
    g.w.SetAttr(GRAPH_ATTR_PLOT_BGCOLOUR, 0x000000);    g.Image();
    g.w.resize(610, 300);                               g.Image();
    g.w.DeletePlot(h);                                  g.Image();
    EXPECT_EQ(g.w.TraceRenderCount(), before + 5);
}

// A graph resized back and forth (a drag of the window's corner) renders
// the same tick labels at each size: it measures each text once, and draws
// every pixel as a graph rendered afresh at that size does.
TEST(GraphRender, ResizeMeasuresItsTickLabelsOnce)
{
    SpikeTrace t(20000, 10);
    const QSize sizes[] = {{1500, 170}, {1460, 160}};
    Graph g(sizes[0].width(), sizes[0].height());
    g.w.AddPlot(t.x.data(), t.y.data(), (int)t.x.size(), 0, 10, 0, kRed);
    g.Image();
    g.w.resize(sizes[1]);
    g.Image();
    const long measured = TextsMeasured();
    EXPECT_GT(measured, 0);
    for (int step = 0; step < 3; step++)
        for (const QSize &size : sizes) {
            g.w.resize(size);
            const QImage img = g.Image();
            Graph fresh(size.width(), size.height());
            fresh.w.AddPlot(t.x.data(), t.y.data(), (int)t.x.size(), 0, 10, 0, kRed);
            EXPECT_EQ(img, fresh.Image()) << size.width() << "x" << size.height();
        }
    EXPECT_EQ(TextsMeasured(), measured);
}

/* Records the region of every paint the widget receives. */
struct PaintSpy : QObject {
    QRegion painted;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(e)->region();
        return false;
    }
};

/* What the window really shows: the backing store, not a fresh render. */
QImage Shown(QWidget *window)
{
    QApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QApplication::processEvents();
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(GraphRender, CursorMoveRepaintsOnlyItsStripsWithTheWholeRendersPixels)
{
    SpikeTrace t(20000, 4000);
    QWidget window;
    window.resize(640, 320);
    GraphWidget *w = new GraphWidget(&window);
    w->setGeometry(20, 10, 600, 300);
    w->SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, 100);
    w->AddPlot(t.x.data(), t.y.data(), (int)t.x.size(), PLOT_THIN_LINE, POINT_NONE, LINE_SOLID, kRed);
    ASSERT_EQ(w->SetAttr(GRAPH_ATTR_NUM_CURSORS, 3), GRAPH_OK);
    const int styles[3] = {CURSOR_VERTICAL_LINE, CURSOR_FULL_CROSS, CURSOR_POINT};
    for (int k = 1; k <= 3; k++) {
        w->SetCursorAttr(k, CURSOR_ATTR_STYLE, styles[k - 1]);
        w->SetCursorAttr(k, CURSOR_ATTR_COLOUR, 0x2060C0 * k % 0xFFFFFF);
        w->SetCursorAttr(k, CURSOR_ATTR_POINT_STYLE, k == 2 ? POINT_EMPTY_SQUARE : POINT_EMPTY_CIRCLE);
        w->SetCursor(k, 10.0 * k, 0.1 * k);
    }
    window.show();
    const QImage before = Shown(&window);
    ASSERT_FALSE(before.isNull());
    PaintSpy spy;
    w->installEventFilter(&spy);
    /* Each cursor moves, two of them onto the same column, one off the plot. */
    const double to[3][2] = {{55.0, 0.5}, {55.0, 0.25}, {120.0, 0.9}};
    double from[3];
    for (int k = 1; k <= 3; k++) {
        w->GetCursor(k, &from[k - 1], nullptr);
        w->SetCursor(k, to[k - 1][0], to[k - 1][1]);
    }
    const QImage after = Shown(&window);
    w->removeEventFilter(&spy);
    /* Painted: only the strips about the old and new columns (the full
    ** cross also its rows), never the whole control. */
    QRegion strips;
    const GraphPlotArea a = w->PlotArea();
    for (int k = 1; k <= 3; k++)
        for (double x : {from[k - 1], to[k - 1][0]}) {
            double px, py;
            w->DataToPlotPixel(x, k == 2 ? (x == from[1] ? 0.2 : 0.25) : 0.5, &px, &py);
            strips += QRect((int)px - 6, a.top, 13, a.height);
            strips += QRect(a.left, (int)py - 6, a.width, 13);
        }
    EXPECT_FALSE(spy.painted.isEmpty());
    EXPECT_TRUE((spy.painted - strips).isEmpty()) << "painted outside the strips";
    /* Outside what was painted no pixel changed; inside, the pixels are
    ** those of a whole render with the cursors where they now are. */
    const QImage whole = w->RenderImage(1.0).convertToFormat(QImage::Format_RGB32);
    const QRegion paintedInWindow = spy.painted.translated(w->pos());
    int differ = 0, wrong = 0;
    for (int y = 0; y < after.height(); y++)
        for (int x = 0; x < after.width(); x++) {
            if (!paintedInWindow.contains(QPoint(x, y)))
                differ += after.pixel(x, y) != before.pixel(x, y);
            else
                wrong += after.pixel(x, y) != whole.pixel(x - w->x(), y - w->y());
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(wrong, 0);
    /* And the window as a whole shows what a full render shows. */
    EXPECT_TRUE(after.copy(w->geometry()) == whole);
}

TEST(GraphAxes, RangesReadBackAsSetOrComputed)
{
    Graph g;
    GraphScaling mode;
    double lo, hi;
    /* Manual: exactly what was given, degenerate and tiny ranges too. */
    const double manual[][2] = {{-3, 7}, {5, 5}, {1e-12, 2e-12}, {3600.0, 3600.0000001}, {10, -10}};
    for (auto &m : manual) {
        ASSERT_EQ(g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, m[0], m[1]), GRAPH_OK);
        ASSERT_EQ(g.w.GetScaling(GRAPH_Y_AXIS, &mode, &lo, &hi), GRAPH_OK);
        EXPECT_EQ(mode, GRAPH_MANUAL);
        EXPECT_EQ(lo, m[0]);
        EXPECT_EQ(hi, m[1]);
        g.Image();                                   /* renders without dividing by zero */
    }
    EXPECT_EQ(g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, NAN, 1), GRAPH_ERR_ARGUMENT);
    EXPECT_EQ(g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, -1e308, 1e308), GRAPH_ERR_ARGUMENT);
    g.w.GetScaling(GRAPH_Y_AXIS, nullptr, &lo, &hi);
    EXPECT_EQ(lo, 10);                               /* unchanged by the refusals */

    /* Automatic: the data range of every plot; constant data widened. */
    g.w.SetScaling(GRAPH_X_AXIS, GRAPH_AUTOSCALE, 0, 0);
    g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_AUTOSCALE, 0, 0);
    float xa[] = {2, 3, 4}, ya[] = {-1, NAN, 8};
    float xb[] = {-5, 1}, yb[] = {0.5f, INFINITY};
    g.w.AddPlot(xa, ya, 3, 0, 10, 0, kRed);
    g.w.AddPlot(xb, yb, 2, 2, 17, 0, kRed);
    g.w.GetScaling(GRAPH_X_AXIS, &mode, &lo, &hi);
    EXPECT_EQ(mode, GRAPH_AUTOSCALE);
    EXPECT_EQ(lo, -5);
    EXPECT_EQ(hi, 4);
    g.w.GetScaling(GRAPH_Y_AXIS, nullptr, &lo, &hi);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 8);
    g.Image();
    struct Flat { float v; double lo, hi; };
    for (Flat f : {Flat{0, -0.1, 0.1}, Flat{50, 45, 55}, Flat{-50, -55, -45}}) {
        g.w.DeletePlot(GRAPH_ALL_PLOTS);
        float x1[] = {7}, y1[] = {f.v};
        g.w.AddPlot(x1, y1, 1, 0, 10, 0, kRed);
        g.w.GetScaling(GRAPH_Y_AXIS, nullptr, &lo, &hi);
        EXPECT_NEAR(lo, f.lo, 1e-6);
        EXPECT_NEAR(hi, f.hi, 1e-6);
        g.w.GetScaling(GRAPH_X_AXIS, nullptr, &lo, &hi);
        EXPECT_NEAR(lo, 6.3, 1e-6);
        EXPECT_NEAR(hi, 7.7, 1e-6);
        g.Image();
    }
}

TEST(GraphRender, EveryStyleSurvivesAwkwardData)
{
    /* A point alone, NaN holes, values far outside the axes, x going back
    ** and forth, and a very small y window over large values. */
    std::vector<std::vector<float>> xs = {{1}, {0, 1, NAN, 3, 4}, {0, 1e30f, -1e30f, 2}, {3, 1, 2, 0},
                                          {3600.0f, 3600.001f, 3600.002f}};
    std::vector<std::vector<float>> ys = {{1}, {0, NAN, 2, INFINITY, 1}, {1e30f, 0, -1e30f, 5}, {0, 1, 0, 1},
                                          {1.0f, 1.0000001f, 1.0f}};
    const int styles[] = {PLOT_THIN_LINE, PLOT_CONNECTED_POINTS, PLOT_SCATTER, PLOT_VERTICAL_BAR, PLOT_FAT_LINE, 4};
    const int points[] = {POINT_SIMPLE_DOT, POINT_SOLID_CIRCLE, POINT_SMALL_CROSS, POINT_EMPTY_DIAMOND, 42};
    Graph g(300, 150);
    for (size_t i = 0; i < xs.size(); i++)
        for (int s : styles) {
            g.w.DeletePlot(GRAPH_ALL_PLOTS);
            ASSERT_GT(g.w.AddPlot(xs[i].data(), ys[i].data(), (int)xs[i].size(), s,
                                  points[(i + (size_t)s) % 5], LINE_DASH, kRed), 0);
            g.w.AddText(xs[i][0], ys[i][0], "Split 1", "", 9, 0x0000FF, 0xFFFFFF);
            g.Image();
            g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, 1.0, 1.0000001);
            g.Image();
            g.w.SetScaling(GRAPH_Y_AXIS, GRAPH_AUTOSCALE, 0, 0);
        }
    g.w.resize(1, 1);
    g.Image();
    float one = 1;
    EXPECT_EQ(g.w.AddPlot(&one, &one, 0, 0, 0, 0, kRed), GRAPH_ERR_ARGUMENT);
    EXPECT_EQ(g.w.AddPlot(&one, nullptr, 1, 0, 0, 0, kRed), GRAPH_ERR_ARGUMENT);
}

/* A graph with cursors 1 (disabled, program only) and 2 (draggable). */
struct CursorGraph : Graph {
    CursorGraph()
    {
        w.SetScaling(GRAPH_X_AXIS, GRAPH_MANUAL, 0, 100);
        w.SetScaling(GRAPH_Y_AXIS, GRAPH_MANUAL, 0, 10);
        w.SetAttr(GRAPH_ATTR_NUM_CURSORS, 2);
        w.SetCursorAttr(1, CURSOR_ATTR_ENABLED, 0);
        w.SetCursorAttr(1, CURSOR_ATTR_COLOUR, 0x0000FF);
        w.SetCursorAttr(2, CURSOR_ATTR_COLOUR, kCursorColour);
        w.SetCursor(1, 20, 5);
        w.SetCursor(2, 50, 5);
        w.SetActiveCursor(2);
    }
    QPointF At(double x, double y)
    {
        double px, py;
        w.DataToPlotPixel(x, y, &px, &py);
        return QPointF(px, py);
    }
};

TEST(GraphCursors, DragRaisesValueChangedAndCallbackPlacementWins)
{
    CursorGraph g;
    int placements = 0;
    g.onEvent = [&](int e, int d1) {
        if (e == EVENT_VAL_CHANGED && d1 == 2 && placements++ == 0)
            g.w.SetCursor(2, 42, 1);                 /* the program moves it elsewhere */
    };
    g.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, g.At(50, 8));   /* on cursor 2's line */
    EXPECT_EQ(g.Count(EVENT_LEFT_CLICK), 1);
    EXPECT_EQ(g.Count(EVENT_VAL_CHANGED), 0);        /* grabbing alone moves nothing */
    g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(60, 3));
    double x, y;
    g.w.GetCursor(2, &x, &y);
    EXPECT_EQ(x, 42);                                /* the callback's placement stays */
    EXPECT_EQ(y, 1);
    g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(70, 4));
    g.w.GetCursor(2, &x, &y);
    EXPECT_NEAR(x, 70, 0.2);                         /* the next move follows the mouse */
    EXPECT_NEAR(y, 4, 0.1);
    g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(250, -20));      /* outside: held at the edge */
    g.w.GetCursor(2, &x, &y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 0);
    g.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, g.At(250, -20));
    EXPECT_EQ(g.Count(EVENT_VAL_CHANGED), 3);
    for (auto &e : g.events) {
        if (e[0] == EVENT_VAL_CHANGED) {
            EXPECT_EQ(e[1], 2);
        }
    }
    ASSERT_EQ(g.Count(EVENT_DRAG), 1);
    const GraphDragInfo &d = g.w.LastDrag();
    EXPECT_EQ(d.cursor, 2);
    EXPECT_FALSE(d.inProgress);
    EXPECT_NEAR(d.pressX, 50, 0.2);
    EXPECT_NEAR(d.pressY, 8, 0.1);
    QPointF release = g.At(250, -20);
    EXPECT_EQ(d.releasePixelX, (int)std::lround(release.x()));
    EXPECT_EQ(d.releasePixelY, (int)std::lround(release.y()));
    g.w.GetCursor(1, &x, &y);
    EXPECT_EQ(x, 20);                                /* the other cursor never moved */

    /* Program placement raises nothing. */
    size_t n = g.events.size();
    g.w.SetCursor(2, 10, 1);
    g.w.SetCursorAttr(2, CURSOR_ATTR_COLOUR, 0x00FF00);
    EXPECT_EQ(g.events.size(), n);
}

TEST(GraphCursors, DisabledOrHiddenCursorsAreNotDragged)
{
    CursorGraph g;
    g.w.SetAttr(GRAPH_ATTR_CLICK_MOVES_CURSOR, 0);
    g.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, g.At(20, 5));   /* on disabled cursor 1 */
    g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(30, 5));
    g.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, g.At(30, 5));
    g.w.SetCursorAttr(2, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    g.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, g.At(50, 5));   /* on hidden cursor 2 */
    g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(60, 5));
    g.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, g.At(60, 5));
    double x1, x2;
    g.w.GetCursor(1, &x1, nullptr);
    g.w.GetCursor(2, &x2, nullptr);
    EXPECT_EQ(x1, 20);
    EXPECT_EQ(x2, 50);
    EXPECT_EQ(g.Count(EVENT_VAL_CHANGED), 0);
    EXPECT_EQ(g.Count(EVENT_MOUSE_MOVE), 2);
    EXPECT_EQ(g.Count(EVENT_DRAG), 2);
    EXPECT_EQ(g.w.LastDrag().cursor, 0);
}

TEST(GraphCursors, ClickAwayMovesTheActiveCursorAndSnaps)
{
    CursorGraph g;
    float x[] = {10, 30, 70}, y[] = {2, 9, 4};
    g.w.AddPlot(x, y, 3, PLOT_SCATTER, POINT_SMALL_CROSS, 0, kRed);
    g.w.SetCursorAttr(2, CURSOR_ATTR_SNAP, SNAP_NEAREST_POINT);
    g.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, g.At(33, 7));
    g.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, g.At(33, 7));
    double cx, cy;
    g.w.GetCursor(2, &cx, &cy);
    EXPECT_EQ(cx, 30);
    EXPECT_EQ(cy, 9);
    ASSERT_EQ(g.Count(EVENT_VAL_CHANGED), 1);
    EXPECT_EQ(g.w.ActiveCursor(), 2);
}

TEST(GraphCursors, RightDragReportsPressAndReleaseInDataAndPixels)
{
    CursorGraph g;
    g.Mouse(QEvent::MouseButtonPress, Qt::RightButton, g.At(30, 2));
    g.Mouse(QEvent::MouseMove, Qt::RightButton, g.At(40, 2));
    EXPECT_TRUE(g.w.LastDrag().inProgress);
    EXPECT_NEAR(g.w.LastDrag().releaseX, 40, 0.2);
    g.Mouse(QEvent::MouseButtonRelease, Qt::RightButton, g.At(80, 6));
    ASSERT_EQ(g.Count(EVENT_RIGHT_CLICK), 1);
    ASSERT_EQ(g.Count(EVENT_DRAG), 1);
    const GraphDragInfo &d = g.w.LastDrag();
    EXPECT_EQ(d.button, 1);
    EXPECT_TRUE(d.moved);
    EXPECT_NEAR(d.pressX, 30, 0.2);
    EXPECT_NEAR(d.releaseX, 80, 0.2);
    EXPECT_NEAR(d.releaseY, 6, 0.1);
    QPointF p = g.At(30, 2);
    EXPECT_EQ(g.events[0][1], (int)std::lround(p.y()));   /* eventData1 = y, eventData2 = x */
    EXPECT_EQ(g.events[0][2], (int)std::lround(p.x()));
    double cx;
    g.w.GetCursor(2, &cx, nullptr);
    EXPECT_EQ(cx, 50);                               /* right drags never move cursors */

    QMouseEvent dbl(QEvent::MouseButtonDblClick, p, g.w.mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                    Qt::NoModifier);
    QApplication::sendEvent(&g.w, &dbl);
    EXPECT_EQ(g.Count(EVENT_RIGHT_DOUBLE_CLICK), 1);
}

/* A right click whose callback installs a modal popup never sees its
** release: the next press must still be taken (a cursor grab, a new drag). */
TEST(GraphCursors, PressAfterALostReleaseStartsAFreshDrag)
{
    for (Qt::MouseButton lost : {Qt::RightButton, Qt::LeftButton}) {
        CursorGraph g;
        g.w.SetAttr(GRAPH_ATTR_CLICK_MOVES_CURSOR, 0);
        g.Mouse(QEvent::MouseButtonPress, lost, g.At(80, 5));        /* its release goes elsewhere */
        g.pressed = Qt::NoButton;
        g.Mouse(QEvent::MouseButtonPress, Qt::LeftButton, g.At(50, 5));   /* on cursor 2 */
        g.Mouse(QEvent::MouseMove, Qt::LeftButton, g.At(60, 5));
        g.Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, g.At(60, 5));
        double x;
        g.w.GetCursor(2, &x, nullptr);
        EXPECT_NEAR(x, 60, 0.2) << lost;
        EXPECT_EQ(g.Count(EVENT_VAL_CHANGED), 1) << lost;
        EXPECT_EQ(g.Count(EVENT_DRAG), 1) << lost;
        EXPECT_EQ(g.Count(EVENT_LEFT_CLICK), 1 + (lost == Qt::LeftButton)) << lost;
    }
}

TEST(GraphCursors, DeletingAllPlotsKeepsTheCursors)
{
    CursorGraph g;
    SpikeTrace t(1000, 3);
    int h1 = g.w.AddPlot(t.x.data(), t.y.data(), 1000, 0, 10, 0, kRed);
    g.w.AddText(1, 1, "A", "", 9, 0, GRAPH_TRANSPARENT);
    EXPECT_EQ(g.w.DeletePlot(h1 + 100), GRAPH_ERR_PLOT);
    EXPECT_EQ(g.w.DeletePlot(GRAPH_ALL_PLOTS), GRAPH_OK);
    EXPECT_EQ(g.w.PlotCount(), 0);
    int n;
    g.w.GetAttr(GRAPH_ATTR_NUM_CURSORS, &n);
    EXPECT_EQ(n, 2);
    double x;
    g.w.GetCursor(2, &x, nullptr);
    EXPECT_EQ(x, 50);
    QImage img = g.Image();
    QPointF p = g.At(50, 9);
    EXPECT_TRUE(HasColour(img, (int)p.x(), (int)p.y(), kCursorColour));
    EXPECT_EQ(g.w.SetCursor(3, 1, 1), GRAPH_ERR_CURSOR);
    EXPECT_EQ(g.w.SetCursor(0, 1, 1), GRAPH_ERR_CURSOR);
}

/* Through the panel layer: doubles beyond the float range are points
** without data (never an undefined conversion), and a control that is not
** a graph is refused. */
TEST(GraphPanel, DoublePlotsKeepOnlyTheirFloatRangePoints)
{
    int panel = NewPanel(0, "g", 0, 0, 300, 500);
    ASSERT_GT(panel, 0);
    int graph = NewCtrl(panel, CTRL_GRAPH, "", 10, 10, "GRAPH");
    int text = NewCtrl(panel, CTRL_STRING, "", 10, 10, "TEXT");
    const double x[] = {0, 1e300, 2, 4, -1e40};
    const double y[] = {1, 5, -1e300, 3, 2};
    ASSERT_GT(PlotXY(panel, graph, x, y, 5, PLOT_THIN_LINE, POINT_SIMPLE_DOT, LINE_SOLID, kRed), 0);
    double lo, hi;
    ASSERT_EQ(GetAxisScalingMode(panel, graph, GRAPH_X_AXIS, nullptr, &lo, &hi), GRAPH_OK);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 4);
    GetAxisScalingMode(panel, graph, GRAPH_Y_AXIS, nullptr, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 3);
    GraphImage img;
    EXPECT_EQ(RenderGraphImage(panel, graph, &img), GRAPH_OK);
    EXPECT_EQ(PlotXY(panel, text, x, y, 5, 0, 0, 0, kRed), GRAPH_ERR_CONTROL);
    EXPECT_EQ(PlotXY(panel, graph, x, y, 0, 0, 0, 0, kRed), GRAPH_ERR_ARGUMENT);
    DiscardPanel(panel);
}

} // namespace

TEST(GraphData, FiniteDataGivesTheTableOfOneValueAtATime)
{
    /* Zeros of both signs, repeated extremes, a short last block; x rising,
    ** then falling in one place: the table, the order of each block's
    ** extremes and the ranges as one value at a time gives them. */
    const size_t n = 64 * 17 + 37;
    std::vector<float> x(n), y(n);
    for (size_t i = 0; i < n; i++) {
        x[i] = (float)i * 0.5f;
        const int v = (int)((i * 7919) % 23) - 11;
        y[i] = v == 0 ? (i % 2 ? -0.0f : 0.0f) : (float)(v % 5);
    }
    /* Blocks whose minimum (then maximum) is a zero met first as 0.0 in one
    ** lane and as -0.0 later in a lane before it. */
    for (size_t i = 128; i < 256; i++) y[i] = i < 192 ? 1.0f : -1.0f;
    y[129] = 0.0f, y[136] = -0.0f, y[193] = -0.0f, y[200] = 0.0f;
    for (int falling = 0; falling < 2; falling++) {
        if (falling) x[500] = -3.0f;
        GraphPlotData d;
        ASSERT_TRUE(GraphPlotDataBuild(&d, x.data(), y.data(), n));
        EXPECT_EQ(d.monotonic, !falling);
        ASSERT_EQ(d.blocks.size(), (n + 63) / 64);
        auto same = [](float a, float b) { return a == b && std::signbit(a) == std::signbit(b); };
        float ymin = y[0], ymax = y[0];
        for (size_t k = 0; k < d.blocks.size(); k++) {
            size_t i0 = k * 64, i1 = std::min(n, i0 + 64), imn = i0, imx = i0;
            for (size_t i = i0; i < i1; i++) {
                if (y[i] < y[imn]) imn = i;
                if (y[i] > y[imx]) imx = i;
            }
            EXPECT_TRUE(same(d.blocks[k].mn, y[imn])) << "block " << k;
            EXPECT_TRUE(same(d.blocks[k].mx, y[imx])) << "block " << k;
            EXPECT_EQ(d.flags[k], (imn <= imx ? GRAPH_BLOCK_MIN_FIRST : 0) | GRAPH_BLOCK_ALL_FINITE) << "block " << k;
            if (y[imn] < ymin) ymin = y[imn];
            if (y[imx] > ymax) ymax = y[imx];
        }
        EXPECT_TRUE(same((float)d.ymin, ymin) && same((float)d.ymax, ymax));
        EXPECT_EQ(d.xmin, falling ? -3.0 : 0.0);
        EXPECT_EQ(d.xmax, (double)x[n - 1]);
    }
}
