/*
** The graph control's public functions (graph.h): each finds the widget of
** (panel, control) through the panel layer and hands the call to it. Also
** makes the widget for the panel layer (CreateGraphWidget) with the event
** dispatch of that layer as its event sink. No state of its own.
*/
#include "platform/ui/graph.h"

#include <QPointer>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "platform/ui/graphwidget.h"
#include "platform/ui/uiinternal.h"

QWidget *CreateGraphWidget(QWidget *parent)
{
    GraphWidget *w = new GraphWidget(parent);     /* owned by its Qt parent */
    QPointer<GraphWidget> guard(w);
    // The sink captures a QPointer instead of the raw widget pointer: if the widget has been
    // destroyed while the sink is still held somewhere, the guard reads null and the sink returns
    // 0 rather than dispatching the event for a freed widget.
    w->eventSink = [guard](int event, int d1, int d2) {
        return guard ? UiDispatchControlEvent(guard.data(), event, d1, d2) : 0;
    };
    // The widget is returned to the panel layer, which reaches it again through UiControlWidget;
    // its Qt parent deletes it.
    return w;
}

static GraphWidget *Graph(int panel, int control)
{
    // qobject_cast gives null both when the panel layer finds no widget for (panel, control) and
    // when that widget is not a GraphWidget, so every public function below maps either case to
    // GRAPH_ERR_CONTROL.
    return qobject_cast<GraphWidget *>(UiControlWidget(panel, control));
}

int PlotXY(int panel, int control, const float *x, const float *y, int n,
           int plotStyle, int pointStyle, int lineStyle, int colour)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // The arrays and styles go to AddPlot as they are; its return value (a plot handle or an
    // error) is passed back unchanged.
    return g->AddPlot(x, y, n, plotStyle, pointStyle, lineStyle, colour);
}

/* A double beyond the float range becomes an infinity (a point without
** data for the graph) instead of an undefined conversion. */
static float ToFloat(double v)
{
    // A plain cast of a double outside the float range is undefined, so values past FLT_MAX are
    // clamped to an infinity: 1e39 gives +inf and -1e39 gives -inf. A NaN fails both comparisons
    // and is cast to a float NaN.
    if (v > (double)FLT_MAX) return std::numeric_limits<float>::infinity();
    if (v < -(double)FLT_MAX) return -std::numeric_limits<float>::infinity();
    return (float)v;
}

int PlotXY(int panel, int control, const double *x, const double *y, int n,
           int plotStyle, int pointStyle, int lineStyle, int colour)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // The control is checked first, so a missing control reports GRAPH_ERR_CONTROL even when the
    // arguments are also bad. The arguments must be checked before the vectors are sized from n: a
    // negative n cast to size_t would request an enormous allocation.
    if (!x || !y || n < 1) return GRAPH_ERR_ARGUMENT;
    std::vector<float> fx((size_t)n), fy((size_t)n);
    std::transform(x, x + n, fx.begin(), ToFloat);
    std::transform(y, y + n, fy.begin(), ToFloat);
    // The float copies live only for this call, so AddPlot has to take its own copy of the points
    // it keeps.
    return g->AddPlot(fx.data(), fy.data(), n, plotStyle, pointStyle, lineStyle, colour);
}

int PlotText(int panel, int control, double x, double y, const std::string &text,
             const std::string &font, int pointSize, int textColour, int bgColour)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    return g->AddText(x, y, text, font, pointSize, textColour, bgColour);
}

int DeleteGraphPlot(int panel, int control, int plotHandle)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->DeletePlot(plotHandle) : GRAPH_ERR_CONTROL;
}

int SetPlotAttribute(int panel, int control, int plotHandle, GraphPlotAttr attr, int value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetPlotAttr(plotHandle, attr, value) : GRAPH_ERR_CONTROL;
}

int GetPlotAttribute(int panel, int control, int plotHandle, GraphPlotAttr attr, int *value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->GetPlotAttr(plotHandle, attr, value) : GRAPH_ERR_CONTROL;
}

int GetGraphPlotCount(int panel, int control, int *count)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // A null count still returns GRAPH_OK once the control exists; nothing is written.
    if (count) *count = g->PlotCount();
    return GRAPH_OK;
}

int SetAxisScalingMode(int panel, int control, GraphAxis axis, GraphScaling mode, double min, double max)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetScaling(axis, mode, min, max) : GRAPH_ERR_CONTROL;
}

int GetAxisScalingMode(int panel, int control, GraphAxis axis, GraphScaling *mode, double *min, double *max)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->GetScaling(axis, mode, min, max) : GRAPH_ERR_CONTROL;
}

int SetGraphAxisName(int panel, int control, GraphAxis axis, const std::string &name)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetAxisName(axis, name) : GRAPH_ERR_CONTROL;
}

int SetGraphAttribute(int panel, int control, GraphAttr attr, int value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetAttr(attr, value) : GRAPH_ERR_CONTROL;
}

int GetGraphAttribute(int panel, int control, GraphAttr attr, int *value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->GetAttr(attr, value) : GRAPH_ERR_CONTROL;
}

int SetGraphCursor(int panel, int control, int cursor, double x, double y)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetCursor(cursor, x, y) : GRAPH_ERR_CONTROL;
}

int GetGraphCursor(int panel, int control, int cursor, double *x, double *y)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->GetCursor(cursor, x, y) : GRAPH_ERR_CONTROL;
}

int SetCursorAttribute(int panel, int control, int cursor, GraphCursorAttr attr, int value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetCursorAttr(cursor, attr, value) : GRAPH_ERR_CONTROL;
}

int GetCursorAttribute(int panel, int control, int cursor, GraphCursorAttr attr, int *value)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->GetCursorAttr(cursor, attr, value) : GRAPH_ERR_CONTROL;
}

int SetActiveGraphCursor(int panel, int control, int cursor)
{
    GraphWidget *g = Graph(panel, control);
    return g ? g->SetActiveCursor(cursor) : GRAPH_ERR_CONTROL;
}

int GetActiveGraphCursor(int panel, int control, int *cursor)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // As with the plot count, a null out-pointer is accepted and left unwritten.
    if (cursor) *cursor = g->ActiveCursor();
    return GRAPH_OK;
}

int GetGraphPlotArea(int panel, int control, GraphPlotArea *area)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    if (area) *area = g->PlotArea();
    return GRAPH_OK;
}

int GraphPlotPixelToData(int panel, int control, double px, double py, double *x, double *y)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // The conversion's own outcome is not checked here: GRAPH_OK only reports that the control was
    // found.
    g->PlotPixelToData(px, py, x, y);
    return GRAPH_OK;
}

int GraphDataToPlotPixel(int panel, int control, double x, double y, double *px, double *py)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    g->DataToPlotPixel(x, y, px, py);
    return GRAPH_OK;
}

int GraphControlPixelToData(int panel, int control, double px, double py, double *x, double *y)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    g->ControlPixelToData(px, py, x, y);
    return GRAPH_OK;
}

int GetGraphLastDrag(int panel, int control, GraphDragInfo *info)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // The info of the last drag finished on this graph, as read after an EVENT_DRAG; a null info
    // is ignored.
    if (info) *info = g->LastDrag();
    return GRAPH_OK;
}

int RenderGraphImage(int panel, int control, GraphImage *image)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    if (!image) return GRAPH_ERR_ARGUMENT;
    // Rendered at scale 1.0 and converted to ARGB32, so each pixel is one 32-bit word that can be
    // read as uint32_t regardless of the format RenderImage produced.
    QImage img = g->RenderImage(1.0).convertToFormat(QImage::Format_ARGB32);
    GraphImage out;
    out.width = img.width();
    out.height = img.height();
    out.pixels.resize((size_t)out.width * (size_t)out.height);
    // Rows are copied one at a time through constScanLine, so the packed vector does not depend on
    // the image's bytes per line. For example, in a 200 x 100 image, row r starts at pixels[r *
    // 200], and there are 20000 pixels in all.
    for (int r = 0; r < out.height; r++) {
        const uint32_t *line = reinterpret_cast<const uint32_t *>(img.constScanLine(r));
        std::copy(line, line + out.width, out.pixels.begin() + (ptrdiff_t)r * out.width);
    }
    *image = std::move(out);
    return GRAPH_OK;
}

int SaveGraphImage(int panel, int control, const std::string &hostPath)
{
    GraphWidget *g = Graph(panel, control);
    if (!g) return GRAPH_ERR_CONTROL;
    // The PNG format is forced whatever the file's extension; any failure of QImage::save (a bad
    // path, no write access) is reported as GRAPH_ERR_ARGUMENT.
    return g->RenderImage(1.0).save(QString::fromStdString(hostPath), "PNG") ? GRAPH_OK : GRAPH_ERR_ARGUMENT;
}
