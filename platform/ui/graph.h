#pragma once
/*
** The graph control: plots, axes, numbered cursors and graph events.
**
** Every function takes the (panel, control) of a control of kind "graph"
** and returns GRAPH_OK (0) or a negative GraphError, leaving its outputs
** untouched on failure. PlotXY and PlotText return a plot handle (> 0).
** Setting anything from code raises no event; only the user's mouse does:
**   EVENT_VAL_CHANGED        a cursor is dragged: eventData1 = cursor number
**                            (raised at each move; the callback may place the
**                            cursor again and its placement stays until the
**                            next mouse move)
**   EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK, EVENT_RIGHT_CLICK,
**   EVENT_RIGHT_DOUBLE_CLICK  eventData1 = y, eventData2 = x (panel pixels)
**   EVENT_MOUSE_MOVE         the mouse moves with a button down (same data);
**                            GetGraphLastDrag tells where the drag is
**   EVENT_DRAG               a button is released after a press on the graph
**                            (same data, release position); GetGraphLastDrag
**                            gives press and release in data and pixels
** Keys and focus go through the panel layer's generic handling; the graph
** never moves a cursor on a key by itself.
**
** Colours are 0xRRGGBB; GRAPH_TRANSPARENT hides (a cursor, a text
** background). Positions in "control pixels" count from the control's
** top-left corner in logical (not device) pixels.
*/
#include <cstdint>
#include <string>
#include <vector>

constexpr int GRAPH_TRANSPARENT = 0x1000000;
constexpr int GRAPH_MAX_CURSORS = 6;
constexpr int GRAPH_ALL_PLOTS = -1;

enum GraphError {
    GRAPH_OK = 0,
    GRAPH_ERR_CONTROL = -1,        /* no such panel or control, or not a graph */
    GRAPH_ERR_ARGUMENT = -2,       /* bad count, array, range or attribute value */
    GRAPH_ERR_PLOT = -3,           /* no plot with that handle */
    GRAPH_ERR_CURSOR = -4,         /* cursor number outside 1 .. cursor count */
};

enum GraphAxis { GRAPH_X_AXIS = 0, GRAPH_Y_AXIS = 1 };   /* y: the left axis */

enum GraphScaling {
    GRAPH_MANUAL = 0,              /* exactly the range given (min == max allowed) */
    GRAPH_AUTOSCALE = 1,           /* the data range of the plots, widened when degenerate */
};

/* Plot styles (the codes the trace styles store). */
enum GraphPlotStyle {
    PLOT_THIN_LINE = 0,
    PLOT_CONNECTED_POINTS = 1,
    PLOT_SCATTER = 2,
    PLOT_VERTICAL_BAR = 3,         /* from y = 0 to each value */
    PLOT_FAT_LINE = 5,             /* three pixels wide */
};

/* Point styles: markers of scatter, connected points and point cursors. */
enum GraphPointStyle {
    POINT_EMPTY_SQUARE = 0,
    POINT_SOLID_SQUARE = 1,
    POINT_ASTERISK = 2,
    POINT_SIMPLE_DOT = 10,         /* one pixel */
    POINT_EMPTY_CIRCLE = 11,
    POINT_SOLID_CIRCLE = 12,
    POINT_EMPTY_DIAMOND = 13,
    POINT_SOLID_DIAMOND = 14,
    POINT_CROSS = 16,              /* large "x" */
    POINT_SMALL_CROSS = 17,        /* small "+" */
    POINT_NONE = 99,               /* no marker */
};

enum GraphLineStyle {
    LINE_SOLID = 0,
    LINE_DASH = 1,
    LINE_DOT = 2,
    LINE_DASH_DOT = 3,
    LINE_DASH_DOT_DOT = 4,
};

enum GraphPlotAttr {
    PLOT_ATTR_COLOUR,
    PLOT_ATTR_PLOT_STYLE,
    PLOT_ATTR_POINT_STYLE,
    PLOT_ATTR_LINE_STYLE,
    PLOT_ATTR_TEXT_BGCOLOUR,       /* text plots */
};

enum GraphCursorStyle {
    CURSOR_VERTICAL_LINE = 0,      /* full-height line, marker at (x, y) */
    CURSOR_FULL_CROSS = 1,         /* vertical and horizontal lines */
    CURSOR_POINT = 2,              /* only the marker at (x, y) */
};

enum GraphSnapMode {
    SNAP_FREE = 0,                 /* anywhere in the plot area */
    SNAP_NEAREST_POINT = 1,        /* the nearest point of any plot */
};

enum GraphCursorAttr {
    CURSOR_ATTR_COLOUR,            /* GRAPH_TRANSPARENT hides */
    CURSOR_ATTR_ENABLED,           /* 1: the user can drag it; 0: program only */
    CURSOR_ATTR_STYLE,             /* GraphCursorStyle */
    CURSOR_ATTR_POINT_STYLE,       /* GraphPointStyle of its marker */
    CURSOR_ATTR_SNAP,              /* GraphSnapMode */
    CURSOR_ATTR_LINE_STYLE,        /* GraphLineStyle of its lines */
};

enum GraphAttr {
    GRAPH_ATTR_NUM_CURSORS,        /* 0 .. GRAPH_MAX_CURSORS */
    GRAPH_ATTR_BGCOLOUR,           /* around the plot area */
    GRAPH_ATTR_PLOT_BGCOLOUR,
    GRAPH_ATTR_GRID_COLOUR,
    GRAPH_ATTR_LABEL_COLOUR,       /* tick labels and axis names; -1: from the background */
    GRAPH_ATTR_X_GRID_VISIBLE,     /* 0 / 1 */
    GRAPH_ATTR_Y_GRID_VISIBLE,
    GRAPH_ATTR_X_DIVISIONS,        /* -1: automatic 1-2-5 ticks; n >= 1: n equal divisions */
    GRAPH_ATTR_Y_DIVISIONS,
    GRAPH_ATTR_X_PRECISION,        /* decimals of the labels; -1: from the tick step */
    GRAPH_ATTR_Y_PRECISION,
    GRAPH_ATTR_X_LABELS_VISIBLE,   /* 0 / 1 */
    GRAPH_ATTR_Y_LABELS_VISIBLE,
    GRAPH_ATTR_MARGIN,             /* -1: room for the labels; n >= 0: n pixels on every side */
    GRAPH_ATTR_CLICK_MOVES_CURSOR, /* 1: a press away from every cursor moves the active one there */
};

/* Plots. n >= 1; the arrays are copied, the caller keeps ownership. */
int PlotXY(int panel, int control, const float *x, const float *y, int n,
           int plotStyle, int pointStyle, int lineStyle, int colour);
int PlotXY(int panel, int control, const double *x, const double *y, int n,
           int plotStyle, int pointStyle, int lineStyle, int colour);
/* Text at data (x, y): the text's left edge at x, centred on y. An empty
** font name takes the interface font; pointSize <= 0 takes 9 points. */
int PlotText(int panel, int control, double x, double y, const std::string &text,
             const std::string &font, int pointSize, int textColour, int bgColour);
/* The box (height and width in pixels) that PlotText draws that text in. */
int GraphTextPlotSize(const std::string &text, const std::string &font, int pointSize, int *height, int *width);
/* One plot, or every plot with GRAPH_ALL_PLOTS. Cursors stay. */
int DeleteGraphPlot(int panel, int control, int plotHandle);
int SetPlotAttribute(int panel, int control, int plotHandle, GraphPlotAttr attr, int value);
int GetPlotAttribute(int panel, int control, int plotHandle, GraphPlotAttr attr, int *value);
int GetGraphPlotCount(int panel, int control, int *count);

/* Axes. GetAxisScalingMode gives the range in use (autoscaled or manual). */
int SetAxisScalingMode(int panel, int control, GraphAxis axis, GraphScaling mode,
                       double min, double max);
int GetAxisScalingMode(int panel, int control, GraphAxis axis, GraphScaling *mode,
                       double *min, double *max);
int SetGraphAxisName(int panel, int control, GraphAxis axis, const std::string &name);
int SetGraphAttribute(int panel, int control, GraphAttr attr, int value);
int GetGraphAttribute(int panel, int control, GraphAttr attr, int *value);

/* Cursors, numbered from 1. Set and get raise no event. */
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double *x, double *y);
int SetCursorAttribute(int panel, int control, int cursor, GraphCursorAttr attr, int value);
int GetCursorAttribute(int panel, int control, int cursor, GraphCursorAttr attr, int *value);
int SetActiveGraphCursor(int panel, int control, int cursor);
int GetActiveGraphCursor(int panel, int control, int *cursor);

/* Pixel <-> data. "Plot" maps over the plot area, "Control" over the whole
** control (equal when the margin is 0). Pixels are control pixels. */
struct GraphPlotArea {
    int left = 0, top = 0;         /* control pixels */
    int width = 0, height = 0;
};
int GetGraphPlotArea(int panel, int control, GraphPlotArea *area);
int GraphPlotPixelToData(int panel, int control, double px, double py, double *x, double *y);
int GraphDataToPlotPixel(int panel, int control, double x, double y, double *px, double *py);
int GraphControlPixelToData(int panel, int control, double px, double py, double *x, double *y);

/* The last mouse drag on the graph (also while it goes on). */
struct GraphDragInfo {
    int button = 0;                /* 0 left, 1 right */
    bool inProgress = false;       /* button still down: release* is the current position */
    bool moved = false;            /* the mouse moved between press and release */
    int cursor = 0;                /* cursor dragged by it, 0 when none */
    double pressX = 0, pressY = 0;         /* data, plot-area mapping */
    double releaseX = 0, releaseY = 0;
    int pressPixelX = 0, pressPixelY = 0;  /* control pixels */
    int releasePixelX = 0, releasePixelY = 0;
};
int GetGraphLastDrag(int panel, int control, GraphDragInfo *info);

/* The control as an image: 0xAARRGGBB pixels, rows top to bottom, at the
** control's size in logical pixels (traces, cursors, labels). */
struct GraphImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};
int RenderGraphImage(int panel, int control, GraphImage *image);
/* The same as a PNG file (host path). */
int SaveGraphImage(int panel, int control, const std::string &hostPath);
