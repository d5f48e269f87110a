/*
** The graph widget's state and mouse handling: plots, axes, cursors, the
** attributes, the drag state machine and the events it raises. Rendering
** is in graph_render.cpp. Owns nothing outside the widget; touched on the
** user-interface thread only.
*/
#include "platform/ui/graphwidget.h"

#include <QMouseEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/ui/events.h"

// Strong focus lets the control take keyboard focus from both tab and click, and the opaque-paint
// attribute tells Qt that painting covers every pixel, so the background is not erased before each
// paint.
GraphWidget::GraphWidget(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(10, 10);
}

/* ---- plots ---- */

static bool ValidColour(int c) { return c >= 0 && c <= GRAPH_TRANSPARENT; }

int GraphWidget::AddPlot(const float *x, const float *y, int n, int plotStyle, int pointStyle,
                         int lineStyle, int colour)
{
    // Styles are stored without checks; only the pointers, the point count and the colour are
    // validated here.
    if (!x || !y || n < 1 || !ValidColour(colour))
        return GRAPH_ERR_ARGUMENT;
    GraphPlot p;
    if (!GraphPlotDataBuild(&p.data, x, y, (size_t)n))
        return GRAPH_ERR_ARGUMENT;
    // The handle is taken only after the data was built, so a failed call uses up no handle; in
    // this file nextHandle_ only ever grows, so a deleted plot's handle is not given out again.
    p.handle = nextHandle_++;
    p.plotStyle = plotStyle;
    p.pointStyle = pointStyle;
    p.lineStyle = lineStyle;
    p.colour = colour;
    plots_.push_back(std::move(p));
    // Ranges are recomputed before Changed so the repaint it schedules already maps the new data.
    UpdateAutoRanges();
    Changed();
    return plots_.back().handle;
}

int GraphWidget::AddText(double x, double y, const std::string &text, const std::string &font,
                         int pointSize, int textColour, int bgColour)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !ValidColour(textColour) || !ValidColour(bgColour))
        return GRAPH_ERR_ARGUMENT;
    GraphPlot p;
    p.handle = nextHandle_++;
    p.isText = true;
    p.tx = x;
    p.ty = y;
    p.text = text;
    p.font = font;
    // A non-positive size falls back to 9 and larger sizes are capped, so 0 gives 9 and 500 gives
    // 200.
    p.pointSize = pointSize > 0 ? std::min(pointSize, 200) : 9;
    p.colour = textColour;
    p.bgColour = bgColour;
    // Text plots carry no data range, and UpdateAutoRanges skips them, so adding one leaves the
    // axes as they are.
    plots_.push_back(std::move(p));
    Changed();
    return plots_.back().handle;
}

int GraphWidget::DeletePlot(int handle)
{
    // GRAPH_ALL_PLOTS removes every plot; any other handle removes the first plot holding it, or
    // fails with GRAPH_ERR_PLOT if none does.
    if (handle == GRAPH_ALL_PLOTS) {
        plots_.clear();
    } else {
        auto it = std::find_if(plots_.begin(), plots_.end(),
                               [handle](const GraphPlot &p) { return p.handle == handle; });
        if (it == plots_.end())
            return GRAPH_ERR_PLOT;
        plots_.erase(it);
    }
    // When no data plot remains, autoscaled axes keep the range they last had rather than
    // collapsing.
    UpdateAutoRanges();
    Changed();
    return GRAPH_OK;
}

const GraphPlot *GraphWidget::FindPlot(int handle) const
{
    for (const GraphPlot &p : plots_)
        if (p.handle == handle)
            return &p;
    return nullptr;
}

int GraphWidget::SetPlotAttr(int handle, GraphPlotAttr attr, int value)
{
    // The cast is sound because this method is non-const and the pointer comes from plots_ itself.
    GraphPlot *p = const_cast<GraphPlot *>(FindPlot(handle));
    if (!p)
        return GRAPH_ERR_PLOT;
    // Text background can be set on any plot, text or not; only the two colour attributes are
    // range-checked.
    switch (attr) {
    case PLOT_ATTR_COLOUR:
        if (!ValidColour(value)) return GRAPH_ERR_ARGUMENT;
        p->colour = value;
        break;
    case PLOT_ATTR_PLOT_STYLE: p->plotStyle = value; break;
    case PLOT_ATTR_POINT_STYLE: p->pointStyle = value; break;
    case PLOT_ATTR_LINE_STYLE: p->lineStyle = value; break;
    case PLOT_ATTR_TEXT_BGCOLOUR:
        if (!ValidColour(value)) return GRAPH_ERR_ARGUMENT;
        p->bgColour = value;
        break;
    default: return GRAPH_ERR_ARGUMENT;
    }
    Changed();
    return GRAPH_OK;
}

int GraphWidget::GetPlotAttr(int handle, GraphPlotAttr attr, int *value) const
{
    const GraphPlot *p = FindPlot(handle);
    if (!p)
        return GRAPH_ERR_PLOT;
    int v;
    switch (attr) {
    case PLOT_ATTR_COLOUR: v = p->colour; break;
    case PLOT_ATTR_PLOT_STYLE: v = p->plotStyle; break;
    case PLOT_ATTR_POINT_STYLE: v = p->pointStyle; break;
    case PLOT_ATTR_LINE_STYLE: v = p->lineStyle; break;
    case PLOT_ATTR_TEXT_BGCOLOUR: v = p->bgColour; break;
    default: return GRAPH_ERR_ARGUMENT;
    }
    // A null value still checks the handle and the attribute, so the return code alone can test
    // them.
    if (value) *value = v;
    return GRAPH_OK;
}

/* ---- axes ---- */

/* A degenerate data range [v, v] is widened by 10 % of |v| each way, or to
** -0.1 .. 0.1 around zero, so the mapping never divides by zero. */
static void WidenDegenerate(double *lo, double *hi)
{
    if (*hi > *lo)
        return;
    // Worked cases: 5 becomes 4.5 .. 5.5, -5 becomes -5.5 .. -4.5, and 0 becomes -0.1 .. 0.1.
    double v = *lo, d = v == 0 ? 0.1 : 0.1 * std::fabs(v);
    *lo = v - d;
    *hi = v + d;
}

// Axis 0 is x and axis 1 is y; each autoscaled axis gets the union of the ranges of all non-text
// plots that have one, so x ranges [0, 3] and [2, 10] give [0, 10]. Manual axes are left alone.
void GraphWidget::UpdateAutoRanges()
{
    for (int a = 0; a < 2; a++) {
        GraphAxisState &ax = axes_[a];
        if (ax.mode != GRAPH_AUTOSCALE)
            continue;
        bool any = false;
        double lo = 0, hi = 0;
        for (const GraphPlot &p : plots_) {
            if (p.isText || !p.data.hasRange)
                continue;
            double l = a == 0 ? p.data.xmin : p.data.ymin, h = a == 0 ? p.data.xmax : p.data.ymax;
            lo = any ? std::min(lo, l) : l;
            hi = any ? std::max(hi, h) : h;
            any = true;
        }
        if (!any)
            continue;                   /* no data: keep the range in use */
        WidenDegenerate(&lo, &hi);
        ax.min = lo;
        ax.max = hi;
    }
}

int GraphWidget::SetScaling(GraphAxis axis, GraphScaling mode, double min, double max)
{
    if ((axis != GRAPH_X_AXIS && axis != GRAPH_Y_AXIS) || (mode != GRAPH_MANUAL && mode != GRAPH_AUTOSCALE))
        return GRAPH_ERR_ARGUMENT;
    GraphAxisState &ax = axes_[axis];
    if (mode == GRAPH_MANUAL) {
        // The difference check rejects spans that overflow even when both ends are finite, such as
        // -1e308 .. 1e308. The ends are kept in the order given, not swapped.
        if (!std::isfinite(min) || !std::isfinite(max) || !std::isfinite(max - min))
            return GRAPH_ERR_ARGUMENT;
        ax.manualMin = ax.min = min;
        ax.manualMax = ax.max = max;
    }
    // Turning autoscale on keeps the previous min and max until UpdateAutoRanges finds data to
    // replace them.
    ax.mode = mode;
    UpdateAutoRanges();
    Changed();
    return GRAPH_OK;
}

int GraphWidget::GetScaling(GraphAxis axis, GraphScaling *mode, double *min, double *max) const
{
    if (axis != GRAPH_X_AXIS && axis != GRAPH_Y_AXIS)
        return GRAPH_ERR_ARGUMENT;
    const GraphAxisState &ax = axes_[axis];
    if (mode) *mode = ax.mode;
    // In autoscale mode these are the derived range, not the last manual values.
    if (min) *min = ax.min;
    if (max) *max = ax.max;
    return GRAPH_OK;
}

int GraphWidget::SetAxisName(GraphAxis axis, const std::string &name)
{
    if (axis != GRAPH_X_AXIS && axis != GRAPH_Y_AXIS)
        return GRAPH_ERR_ARGUMENT;
    axes_[axis].name = name;
    Changed();
    return GRAPH_OK;
}

int GraphWidget::SetAttr(GraphAttr attr, int value)
{
    // Any nonzero value counts as true for the boolean attributes.
    bool flag = value != 0;
    switch (attr) {
    case GRAPH_ATTR_NUM_CURSORS:
        if (value < 0 || value > GRAPH_MAX_CURSORS) return GRAPH_ERR_ARGUMENT;
        // Resizing keeps the existing cursors and default-constructs the new ones. The active
        // cursor stays at least 1 even when the count is 0, which is why the press handler checks
        // it against the size.
        cursors_.resize((size_t)value);
        activeCursor_ = std::clamp(activeCursor_, 1, std::max(1, value));
        // Cursors are drawn over the cached traces, so a plain update is enough and the cache is
        // kept.
        update();
        return GRAPH_OK;
    case GRAPH_ATTR_BGCOLOUR:
    case GRAPH_ATTR_PLOT_BGCOLOUR:
    case GRAPH_ATTR_GRID_COLOUR:
        if (!ValidColour(value)) return GRAPH_ERR_ARGUMENT;
        (attr == GRAPH_ATTR_BGCOLOUR ? bgColour_ : attr == GRAPH_ATTR_PLOT_BGCOLOUR ? plotBgColour_ : gridColour_) = value;
        break;
    case GRAPH_ATTR_LABEL_COLOUR:
        // Besides the valid colours, -1 is accepted and stored as it is.
        if (value != -1 && !ValidColour(value)) return GRAPH_ERR_ARGUMENT;
        labelColour_ = value;
        break;
    case GRAPH_ATTR_X_GRID_VISIBLE: axes_[0].grid = flag; break;
    case GRAPH_ATTR_Y_GRID_VISIBLE: axes_[1].grid = flag; break;
    case GRAPH_ATTR_X_DIVISIONS:
    case GRAPH_ATTR_Y_DIVISIONS:
        // Divisions are -1 or from 1 to 100.
        if (value != -1 && (value < 1 || value > 100)) return GRAPH_ERR_ARGUMENT;
        axes_[attr == GRAPH_ATTR_X_DIVISIONS ? 0 : 1].divisions = value;
        break;
    case GRAPH_ATTR_X_PRECISION:
    case GRAPH_ATTR_Y_PRECISION:
        // The upper bound 15 matches the decimals cap of the tick labels.
        if (value < -1 || value > 15) return GRAPH_ERR_ARGUMENT;
        axes_[attr == GRAPH_ATTR_X_PRECISION ? 0 : 1].precision = value;
        break;
    case GRAPH_ATTR_X_LABELS_VISIBLE: axes_[0].labels = flag; break;
    case GRAPH_ATTR_Y_LABELS_VISIBLE: axes_[1].labels = flag; break;
    case GRAPH_ATTR_MARGIN:
        if (value < -1 || value > 1000) return GRAPH_ERR_ARGUMENT;
        margin_ = value;
        break;
    case GRAPH_ATTR_CLICK_MOVES_CURSOR:
        clickMovesCursor_ = flag;
        // This only changes how presses are handled, so there is nothing to repaint.
        return GRAPH_OK;
    default:
        return GRAPH_ERR_ARGUMENT;
    }
    Changed();
    return GRAPH_OK;
}

int GraphWidget::GetAttr(GraphAttr attr, int *value) const
{
    int v;
    switch (attr) {
    case GRAPH_ATTR_NUM_CURSORS: v = (int)cursors_.size(); break;
    case GRAPH_ATTR_BGCOLOUR: v = bgColour_; break;
    case GRAPH_ATTR_PLOT_BGCOLOUR: v = plotBgColour_; break;
    case GRAPH_ATTR_GRID_COLOUR: v = gridColour_; break;
    case GRAPH_ATTR_LABEL_COLOUR: v = labelColour_; break;
    // Boolean attributes come back as 0 or 1.
    case GRAPH_ATTR_X_GRID_VISIBLE: v = axes_[0].grid; break;
    case GRAPH_ATTR_Y_GRID_VISIBLE: v = axes_[1].grid; break;
    case GRAPH_ATTR_X_DIVISIONS: v = axes_[0].divisions; break;
    case GRAPH_ATTR_Y_DIVISIONS: v = axes_[1].divisions; break;
    case GRAPH_ATTR_X_PRECISION: v = axes_[0].precision; break;
    case GRAPH_ATTR_Y_PRECISION: v = axes_[1].precision; break;
    case GRAPH_ATTR_X_LABELS_VISIBLE: v = axes_[0].labels; break;
    case GRAPH_ATTR_Y_LABELS_VISIBLE: v = axes_[1].labels; break;
    case GRAPH_ATTR_MARGIN: v = margin_; break;
    case GRAPH_ATTR_CLICK_MOVES_CURSOR: v = clickMovesCursor_; break;
    default: return GRAPH_ERR_ARGUMENT;
    }
    if (value) *value = v;
    return GRAPH_OK;
}

/* ---- cursors ---- */

int GraphWidget::SetCursor(int cursor, double x, double y)
{
    // Cursors are numbered from 1, so cursor k lives at index k - 1.
    if (cursor < 1 || cursor > (int)cursors_.size())
        return GRAPH_ERR_CURSOR;
    if (!std::isfinite(x) || !std::isfinite(y))
        return GRAPH_ERR_ARGUMENT;
    // The old area must be repainted before the move, or the previous drawing would stay on
    // screen.
    UpdateCursorArea(cursor);            /* where it was */
    cursors_[cursor - 1].x = x;
    cursors_[cursor - 1].y = y;
    UpdateCursorArea(cursor);            /* cursors only: the cached traces stay */
    return GRAPH_OK;
}

int GraphWidget::GetCursor(int cursor, double *x, double *y) const
{
    if (cursor < 1 || cursor > (int)cursors_.size())
        return GRAPH_ERR_CURSOR;
    if (x) *x = cursors_[cursor - 1].x;
    if (y) *y = cursors_[cursor - 1].y;
    return GRAPH_OK;
}

// Like SetCursor, this repaints without invalidating the cached traces.
int GraphWidget::SetCursorAttr(int cursor, GraphCursorAttr attr, int value)
{
    if (cursor < 1 || cursor > (int)cursors_.size())
        return GRAPH_ERR_CURSOR;
    GraphCursor &c = cursors_[cursor - 1];
    switch (attr) {
    case CURSOR_ATTR_COLOUR:
        if (!ValidColour(value)) return GRAPH_ERR_ARGUMENT;
        c.colour = value;
        break;
    case CURSOR_ATTR_ENABLED: c.enabled = value != 0; break;
    case CURSOR_ATTR_STYLE:
        // Accepted styles are the values from CURSOR_VERTICAL_LINE to CURSOR_POINT inclusive.
        if (value < CURSOR_VERTICAL_LINE || value > CURSOR_POINT) return GRAPH_ERR_ARGUMENT;
        c.style = value;
        break;
    case CURSOR_ATTR_POINT_STYLE: c.pointStyle = value; break;
    case CURSOR_ATTR_SNAP:
        if (value != SNAP_FREE && value != SNAP_NEAREST_POINT) return GRAPH_ERR_ARGUMENT;
        c.snap = value;
        break;
    case CURSOR_ATTR_LINE_STYLE: c.lineStyle = value; break;
    default: return GRAPH_ERR_ARGUMENT;
    }
    update();
    return GRAPH_OK;
}

int GraphWidget::GetCursorAttr(int cursor, GraphCursorAttr attr, int *value) const
{
    if (cursor < 1 || cursor > (int)cursors_.size())
        return GRAPH_ERR_CURSOR;
    const GraphCursor &c = cursors_[cursor - 1];
    int v;
    switch (attr) {
    case CURSOR_ATTR_COLOUR: v = c.colour; break;
    case CURSOR_ATTR_ENABLED: v = c.enabled; break;
    case CURSOR_ATTR_STYLE: v = c.style; break;
    case CURSOR_ATTR_POINT_STYLE: v = c.pointStyle; break;
    case CURSOR_ATTR_SNAP: v = c.snap; break;
    case CURSOR_ATTR_LINE_STYLE: v = c.lineStyle; break;
    default: return GRAPH_ERR_ARGUMENT;
    }
    if (value) *value = v;
    return GRAPH_OK;
}

int GraphWidget::SetActiveCursor(int cursor)
{
    if (cursor < 1 || cursor > (int)cursors_.size())
        return GRAPH_ERR_CURSOR;
    // Only the number is stored; nothing is repainted.
    activeCursor_ = cursor;
    return GRAPH_OK;
}

/* ---- mapping ---- */

GraphPlotArea GraphWidget::PlotArea() const
{
    // Gives the plot rectangle of the current view in control pixels.
    GraphView v = CurrentView();
    GraphPlotArea a;
    a.left = v.left;
    a.top = v.top;
    a.width = v.width;
    a.height = v.height;
    return a;
}

void GraphWidget::PlotPixelToData(double px, double py, double *x, double *y) const
{
    GraphView v = CurrentView();
    if (x) *x = v.PxToX(px);
    if (y) *y = v.PxToY(py);
}

void GraphWidget::DataToPlotPixel(double x, double y, double *px, double *py) const
{
    GraphView v = CurrentView();
    if (px) *px = v.XToPx(x);
    if (py) *py = v.YToPx(y);
}

// Unlike PlotPixelToData this maps the whole control, not the plot area, with y flipped: for width
// 200 and x range 0 .. 10, px 50 gives 2.5, and py 0 gives the y maximum. The floor of 1 avoids a
// division by zero on a zero-sized control.
void GraphWidget::ControlPixelToData(double px, double py, double *x, double *y) const
{
    const GraphAxisState &ax = axes_[0], &ay = axes_[1];
    double w = std::max(1, width()), h = std::max(1, height());
    if (x) *x = ax.min + (ax.max - ax.min) * (px / w);
    if (y) *y = ay.min + (ay.max - ay.min) * ((h - py) / h);
}

/* ---- mouse ---- */

int GraphWidget::Raise(int event, QPointF pos)
{
    // The position is rounded to whole pixels and given in the parent's coordinates when there is
    // a parent. The sink receives y before x, and 0 is returned when no sink is set.
    QPoint p = pos.toPoint();
    if (parentWidget())
        p = mapToParent(p);
    return eventSink ? eventSink(event, p.y(), p.x()) : 0;
}

void GraphWidget::FillDragPosition(QPointF pos, bool press)
{
    double x, y;
    PlotPixelToData(pos.x(), pos.y(), &x, &y);
    int px = (int)std::lround(pos.x()), py = (int)std::lround(pos.y());
    // A press sets the press and release positions alike; later calls move only the release
    // position, so a press without a move reports the same point twice.
    if (press) {
        drag_.pressX = x; drag_.pressY = y;
        drag_.pressPixelX = px; drag_.pressPixelY = py;
    }
    drag_.releaseX = x; drag_.releaseY = y;
    drag_.releasePixelX = px; drag_.releasePixelY = py;
}

/* The visible, enabled cursor whose line or marker is nearest to pos within
** a few pixels; 0 when none. */
int GraphWidget::CursorAt(QPointF pos) const
{
    GraphView v = CurrentView();
    const double reach = 5;
    int best = 0;
    double bestDist = reach + 1;
    // Cursors are scanned from the last number down, and since only a strictly smaller distance
    // replaces the best, a tie goes to the higher-numbered cursor.
    for (int k = (int)cursors_.size(); k >= 1; k--) {
        const GraphCursor &c = cursors_[k - 1];
        if (!c.enabled || c.colour == GRAPH_TRANSPARENT)
            continue;
        double cx = v.XToPx(c.x), cy = v.YToPx(c.y);
        // A cursor drawn at pixel (100, 50) with a vertical line, probed at (103, 200), has a
        // marker distance near 149 but a line distance of 3, so it is hit.
        double d = std::hypot(pos.x() - cx, pos.y() - cy) - 1;     /* the marker */
        if (c.style != CURSOR_POINT)
            d = std::min(d, std::fabs(pos.x() - cx));
        if (c.style == CURSOR_FULL_CROSS)
            d = std::min(d, std::fabs(pos.y() - cy));
        if (d <= reach && d < bestDist) {
            best = k;
            bestDist = d;
        }
    }
    return best;
}

bool GraphWidget::SnapToNearestPoint(const GraphView &v, double px, double py, double *x, double *y) const
{
    const double window = 24;            /* pixels each side searched in x order */
    // The comparison uses squared pixel distances, so both axes' scales are taken into account.
    double best = -1;
    for (const GraphPlot &p : plots_) {
        if (p.isText)
            continue;
        const GraphPlotData &d = p.data;
        size_t i0 = 0, i1 = d.x.size();
        // For monotonic x data only indices between the lower bounds of the x values 24 pixels
        // either side are searched, widened by one each way; min and max keep this right when the
        // axis runs backwards.
        if (d.monotonic && v.x1 != v.x0) {
            double a = v.PxToX(px - window), b = v.PxToX(px + window);
            i0 = GraphLowerBound(d, std::min(a, b));
            i1 = GraphLowerBound(d, std::max(a, b));
            i0 = i0 > 0 ? i0 - 1 : 0;
            i1 = std::min(i1 + 1, d.x.size());
        }
        for (size_t i = i0; i < i1; i++) {
            // Non-finite points are skipped, and when no finite point is found the function
            // returns false and leaves x and y as they were.
            if (!std::isfinite(d.x[i]) || !std::isfinite(d.y[i]))
                continue;
            double dx = v.XToPx(d.x[i]) - px, dy = v.YToPx(d.y[i]) - py;
            double dist = dx * dx + dy * dy;
            if (best < 0 || dist < best) {
                best = dist;
                *x = d.x[i];
                *y = d.y[i];
            }
        }
    }
    return best >= 0;
}

void GraphWidget::MoveGrabbedCursor(QPointF pos)
{
    if (grabbed_ < 1 || grabbed_ > (int)cursors_.size())
        return;
    GraphView v = CurrentView();
    // The position is clamped to the plot area, so dragging outside pins the cursor to the edge
    // rather than leaving the axes.
    double px = std::clamp(pos.x(), (double)v.left, (double)(v.left + v.width));
    /* the y axis runs between the centres of the first and last pixel rows */
    double py = std::clamp(pos.y(), v.top + 0.5, v.top + v.height - 0.5);
    GraphCursor &c = cursors_[grabbed_ - 1];
    double x = v.PxToX(px), y = v.PxToY(py);
    // Snapping overrides the clamped position with the nearest data point, if any.
    if (c.snap == SNAP_NEAREST_POINT)
        SnapToNearestPoint(v, px, py, &x, &y);
    UpdateCursorArea(grabbed_);
    c.x = x;
    c.y = y;
    UpdateCursorArea(grabbed_);
    // The event goes to the sink directly, not through Raise, with the cursor number and 0 as its
    // two data values instead of a position.
    if (eventSink)
        eventSink(EVENT_VAL_CHANGED, grabbed_, 0);
}

static bool Inside(const GraphView &v, QPointF pos)
{
    // Edges count as inside.
    return pos.x() >= v.left && pos.x() <= v.left + v.width && pos.y() >= v.top
        && pos.y() <= v.top + v.height;
}

/* A drag whose button is no longer held, or is pressed again, lost its
** release: a popup made modal by the press callback (the graph properties
** of a right click) takes the release away from this window. The drag ends
** quietly, so the next press starts afresh instead of being refused as a
** second button. */
bool GraphWidget::DropLostDrag(const QMouseEvent *e)
{
    if (dragState_ == DRAG_IDLE)
        return false;
    // Returns true only when it ended a drag; a move or press with the drag button still held
    // leaves the drag running.
    bool pressedAgain = e->type() == QEvent::MouseButtonPress && e->button() == dragButton_;
    if (!pressedAgain && (e->buttons() & dragButton_))
        return false;
    dragState_ = DRAG_IDLE;
    dragButton_ = Qt::NoButton;
    grabbed_ = 0;
    drag_.inProgress = false;
    return true;
}

void GraphWidget::mousePressEvent(QMouseEvent *e)
{
    Qt::MouseButton b = e->button();
    // A drag that lost its release is dropped first, so this press is not refused as a second
    // button.
    DropLostDrag(e);
    // Only left and right buttons start a drag, and a second button during a drag is ignored.
    if ((b != Qt::LeftButton && b != Qt::RightButton) || dragState_ != DRAG_IDLE) {
        e->ignore();
        return;
    }
    QPointF pos = e->position();
    dragState_ = DRAG_PRESSED;
    dragButton_ = b;
    grabbed_ = 0;
    drag_ = GraphDragInfo();
    drag_.button = b == Qt::LeftButton ? 0 : 1;
    drag_.inProgress = true;
    FillDragPosition(pos, true);
    // The callback may destroy the widget or end the drag, so after it nothing is touched unless
    // the widget still exists and the drag is still in the pressed state. The right button only
    // raises its click and never grabs a cursor.
    QPointer<GraphWidget> self(this);
    Raise(b == Qt::LeftButton ? EVENT_LEFT_CLICK : EVENT_RIGHT_CLICK, pos);
    if (!self || b != Qt::LeftButton || dragState_ != DRAG_PRESSED)
        return;
    int k = CursorAt(pos);
    bool jump = false;
    // A press off every cursor moves the active cursor to the press, but only if that option is
    // on, the press is inside the plot area and the active cursor exists, is enabled and is not
    // transparent.
    if (k == 0 && clickMovesCursor_ && activeCursor_ <= (int)cursors_.size()
        && Inside(CurrentView(), pos)) {
        const GraphCursor &c = cursors_[activeCursor_ - 1];
        if (c.enabled && c.colour != GRAPH_TRANSPARENT) {
            k = activeCursor_;
            jump = true;
        }
    }
    if (k == 0)
        return;
    grabbed_ = k;
    activeCursor_ = k;
    drag_.cursor = k;
    // A cursor that was hit directly stays where it is until the first move; a jump moves it at
    // once.
    if (jump)
        MoveGrabbedCursor(pos);
}

void GraphWidget::mouseMoveEvent(QMouseEvent *e)
{
    // Moves count only during a drag, and a drag whose button was released elsewhere ends here.
    if (dragState_ == DRAG_IDLE || DropLostDrag(e)) {
        e->ignore();
        return;
    }
    QPointF pos = e->position();
    dragState_ = DRAG_MOVING;
    drag_.moved = true;
    FillDragPosition(pos, false);
    // While a cursor is held, moves raise value-changed events instead of mouse-move events.
    if (grabbed_)
        MoveGrabbedCursor(pos);
    else
        Raise(EVENT_MOUSE_MOVE, pos);
}

void GraphWidget::mouseReleaseEvent(QMouseEvent *e)
{
    // Only the button that started the drag ends it.
    if (dragState_ == DRAG_IDLE || e->button() != dragButton_) {
        e->ignore();
        return;
    }
    QPointF pos = e->position();
    FillDragPosition(pos, false);
    drag_.inProgress = false;
    // The state is reset before the event is raised, so its callback sees an idle control and may
    // start a new drag. The event is raised even when the mouse never moved; drag_.moved tells the
    // two cases apart.
    dragState_ = DRAG_IDLE;
    dragButton_ = Qt::NoButton;
    grabbed_ = 0;
    Raise(EVENT_DRAG, pos);
}

void GraphWidget::mouseDoubleClickEvent(QMouseEvent *e)
{
    Qt::MouseButton b = e->button();
    // The drag state is left untouched here.
    if (b != Qt::LeftButton && b != Qt::RightButton) {
        e->ignore();
        return;
    }
    /* Qt sends press, release, double click, release: the double click
    ** stands for the second press, and its release ends nothing. */
    Raise(b == Qt::LeftButton ? EVENT_LEFT_DOUBLE_CLICK : EVENT_RIGHT_DOUBLE_CLICK, e->position());
}

/* Repaints only the strips a cursor covers: a move repaints two thin
** strips of the cached image, not the whole control. */
void GraphWidget::UpdateCursorArea(int cursor)
{
    // The cursor number must be from 1 to the count; this function does not check it, so every
    // caller does. A transparent cursor is never drawn, so there is nothing to repaint.
    const GraphCursor &c = cursors_[(size_t)cursor - 1];
    if (c.colour == GRAPH_TRANSPARENT)
        return;
    GraphView v = CurrentView();
    double px = v.XToPx(c.x), py = v.YToPx(c.y);
    const int reach = CursorMarkerReach(c.pointStyle, v.dpr);
    QRect plot(v.left, v.top, v.width, v.height);
    // A point cursor repaints a square around its marker and any other style a full-height strip;
    // with a reach of 3 these are 7 pixels wide.
    QRect strip = c.style == CURSOR_POINT ? QRect((int)px - reach, (int)py - reach, 2 * reach + 1, 2 * reach + 1)
                                          : QRect((int)px - reach, v.top, 2 * reach + 1, v.height);
    update(strip.intersected(plot));
    // Line and cross cursors also repaint the marker square, and a full cross adds a full-width
    // horizontal strip; every rectangle is clipped to the plot area.
    if (c.style == CURSOR_FULL_CROSS || c.style == CURSOR_VERTICAL_LINE)
        update(QRect((int)px - reach, (int)py - reach, 2 * reach + 1, 2 * reach + 1).intersected(plot));
    if (c.style == CURSOR_FULL_CROSS)
        update(QRect(v.left, (int)py - reach, v.width, 2 * reach + 1).intersected(plot));
}

void GraphWidget::resizeEvent(QResizeEvent *)
{
    // Only the cache is dropped here; no repaint is scheduled.
    cacheValid_ = false;
}

void GraphWidget::Changed()
{
    // Used for every change that affects the drawn traces or axes; changes that touch only cursors
    // call update without dropping the cache.
    cacheValid_ = false;
    update();
}

void GraphWidget::InvalidateTraces()
{
    Changed();
}
