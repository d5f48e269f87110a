#pragma once
/*
** The graph control's widget (internal to platform/ui; the system uses
** graph.h). It owns the plots, axes and cursors of one graph, renders the
** traces into a cached image and paints the cursors over it.
**
** Layers, in paint order: background, plot area and grid, traces and text
** plots, frame and labels (all in the cached image, rebuilt only when a
** plot, an axis, the size, the device pixel ratio or a colour changes);
** then the cursors, painted over the cached image at every paint, so a
** cursor move never re-renders the traces.
**
** Mouse drag, a small state machine (mousePressEvent -> mouseMoveEvent ->
** mouseReleaseEvent):
**     IDLE --press--> PRESSED (cursor grabbed or not) --move--> DRAGGING
**     PRESSED/DRAGGING --release--> IDLE (EVENT_DRAG raised)
**     PRESSED/DRAGGING --press or move without that button--> IDLE
**                        (the release went elsewhere: DropLostDrag)
** While a cursor is grabbed each move places it and raises
** EVENT_VAL_CHANGED; the callback may place it again and that placement
** stays until the next move.
**
** Events go out through `eventSink` (the panel layer's dispatch for a graph
** made by CreateGraphWidget; tests put their own). A callback may delete the
** widget: the handlers stop when it is gone.
*/
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/graph.h"
#include "platform/ui/graph_data.h"

/* Made by the panel layer for the control kind "graph". */
QWidget *CreateGraphWidget(QWidget *parent);

struct GraphAxisState {
    GraphScaling mode = GRAPH_AUTOSCALE;
    double manualMin = 0, manualMax = 10;   /* range given for manual scaling */
    double min = 0, max = 10;               /* range in use */
    std::string name;                       /* axis name under / beside the labels */
    int divisions = -1;                     /* -1 automatic, else the count */
    int precision = -1;                     /* -1 automatic, else decimals */
    bool grid = true;
    bool labels = true;
};

struct GraphPlot {
    int handle = 0;                         /* > 0, unique in the graph */
    bool isText = false;
    GraphPlotData data;                     /* xy plots */
    int plotStyle = PLOT_THIN_LINE;
    int pointStyle = POINT_SIMPLE_DOT;
    int lineStyle = LINE_SOLID;
    int colour = 0xFF0000;
    double tx = 0, ty = 0;                  /* text plots: position */
    std::string text, font;
    int pointSize = 9;
    int bgColour = GRAPH_TRANSPARENT;
};

struct GraphCursor {
    double x = 0, y = 0;                    /* data coordinates */
    int colour = 0xFFD700;
    bool enabled = true;
    int style = CURSOR_VERTICAL_LINE;
    int pointStyle = POINT_EMPTY_SQUARE;
    int snap = SNAP_FREE;
    int lineStyle = LINE_SOLID;
};

/* The view transform that painting and mouse mapping share: the plot area
** in device pixels and the axis ranges. */
struct GraphView {
    double dpr = 1;                         /* device pixels per logical pixel */
    int left = 0, top = 0, width = 1, height = 1;   /* plot area, device pixels */
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;          /* axis ranges in use */
    double XToPx(double x) const;           /* device pixel, plot left edge = left */
    double YToPx(double y) const;
    double PxToX(double px) const;
    double PxToY(double py) const;
};

/* Pixel coordinates far outside the image are clamped: the raster engine
** works in fixed point and overflows past about 2^25. Defined here so the
** per-column loops of a render inline them. */
/* How far a cursor's marker reaches about its centre, in pixels: a map's
** disc with its two rings, else a marker of the usual half-size. The paint
** and the repaint after a move use this one reach, so a move leaves no trail. */
inline int CursorMarkerReach(int pointStyle, double dpr)
{
    const double lw = std::max(1.0, std::floor(dpr));
    if (pointStyle == POINT_SOLID_CIRCLE)
        return (int)std::ceil(std::round(4 * dpr) + 4 * lw + 1);
    return std::max(6, (int)std::ceil(std::round(3 * dpr) + lw + 1));
}

inline double GraphClampPx(double v)
{
    const double far = 1e6;
    if (std::isnan(v)) return -far;
    return std::clamp(v, -far, far);
}

inline double GraphView::XToPx(double x) const
{
    if (x1 == x0) return left + width * 0.5;
    return GraphClampPx(left + (x - x0) / (x1 - x0) * width);
}

/* The y range spans the centres of the plot area's first and last pixel
** rows, so a value at either end of the axis lies on a row of the area
** and is drawn whole (the bottom edge used to fall just below the area). */
inline double GraphView::YToPx(double y) const
{
    if (y1 == y0) return top + height * 0.5;
    return GraphClampPx(top + 0.5 + (y1 - y) / (y1 - y0) * (height - 1));
}

inline double GraphView::PxToX(double px) const
{
    if (x1 == x0) return x0;
    return x0 + (px - left) / width * (x1 - x0);
}

inline double GraphView::PxToY(double py) const
{
    if (y1 == y0 || height < 2) return y0;
    return y1 - (py - top - 0.5) / (height - 1) * (y1 - y0);
}

class GraphWidget : public QWidget {
    Q_OBJECT
public:
    explicit GraphWidget(QWidget *parent = nullptr);

    std::function<int(int event, int data1, int data2)> eventSink;

    int AddPlot(const float *x, const float *y, int n, int plotStyle, int pointStyle,
                int lineStyle, int colour);
    int AddText(double x, double y, const std::string &text, const std::string &font,
                int pointSize, int textColour, int bgColour);
    int DeletePlot(int handle);
    int SetPlotAttr(int handle, GraphPlotAttr attr, int value);
    int GetPlotAttr(int handle, GraphPlotAttr attr, int *value) const;
    int PlotCount() const { return (int)plots_.size(); }
    const GraphPlot *FindPlot(int handle) const;

    int SetScaling(GraphAxis axis, GraphScaling mode, double min, double max);
    int GetScaling(GraphAxis axis, GraphScaling *mode, double *min, double *max) const;
    int SetAxisName(GraphAxis axis, const std::string &name);
    int SetAttr(GraphAttr attr, int value);
    int GetAttr(GraphAttr attr, int *value) const;

    int SetCursor(int cursor, double x, double y);
    int GetCursor(int cursor, double *x, double *y) const;
    int SetCursorAttr(int cursor, GraphCursorAttr attr, int value);
    int GetCursorAttr(int cursor, GraphCursorAttr attr, int *value) const;
    int SetActiveCursor(int cursor);
    int ActiveCursor() const { return activeCursor_; }

    GraphPlotArea PlotArea() const;                 /* control pixels */
    void PlotPixelToData(double px, double py, double *x, double *y) const;
    void DataToPlotPixel(double x, double y, double *px, double *py) const;
    void ControlPixelToData(double px, double py, double *x, double *y) const;
    const GraphDragInfo &LastDrag() const { return drag_; }

    /* The whole control (cached traces and cursors) at device pixel ratio dpr. */
    QImage RenderImage(double dpr = 1.0);
    /* Times the traces were rendered into the cache (tests, benchmarks). */
    long TraceRenderCount() const { return traceRenders_; }
    /* Drops the cached traces as a plot change would (benchmarks). */
    void InvalidateTraces();

    QSize sizeHint() const override { return QSize(400, 200); }

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseMoveEvent(QMouseEvent *) override;
    void mouseReleaseEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;

private:
    GraphView MakeView(double dpr, QSize logicalSize) const;
    GraphView CurrentView() const { return MakeView(1.0, size()); }
    void UpdateAutoRanges();
    void Changed();                                 /* traces must be rendered again */
    void RenderCache(double dpr, QSize logicalSize);
    void PaintCursors(class QPainter &p, const GraphView &v, const QRect &area) const;
    void UpdateCursorArea(int cursor);
    void EnsureCache(double dpr, QSize logicalSize);
    int CursorAt(QPointF pos) const;
    void MoveGrabbedCursor(QPointF pos);
    bool SnapToNearestPoint(const GraphView &v, double px, double py, double *x, double *y) const;
    int Raise(int event, QPointF pos);
    bool DropLostDrag(const QMouseEvent *e);
    void FillDragPosition(QPointF pos, bool press);

    std::vector<GraphPlot> plots_;
    int nextHandle_ = 1;
    GraphAxisState axes_[2];
    std::vector<GraphCursor> cursors_;              /* cursor k is cursors_[k - 1] */
    int activeCursor_ = 1;
    int bgColour_ = 0xF0F0F0;
    int plotBgColour_ = 0xFFFFFF;
    int gridColour_ = 0xDCDCDC;
    int labelColour_ = -1;
    int margin_ = -1;
    bool clickMovesCursor_ = true;

    QImage cache_;                                  /* traces, device pixels */
    bool cacheValid_ = false;
    double cacheDpr_ = 0;
    long traceRenders_ = 0;
    /* The tick labels' font and its key, made once per font: the labels'
    ** widths are kept by the layer's text widths (a resize renders the
    ** same labels again, and measuring them was a tenth of the render). */
    QFont labelFont_;
    QString labelFontKey_;

    enum DragState { DRAG_IDLE, DRAG_PRESSED, DRAG_MOVING };
    DragState dragState_ = DRAG_IDLE;
    Qt::MouseButton dragButton_ = Qt::NoButton;
    int grabbed_ = 0;                               /* cursor being dragged, 0 none */
    GraphDragInfo drag_;
};
