#pragma once
/*
** Traces and trace style templates: the Courbe record (one channel of one
** session's shown lap, ready for a graph), its builder CreeCourbe, the
** sample look-up it reads through (GetLapSample), the float array helpers
** ArrayMax / ArrayMin, and the style templates gCurveStyles and
** gReportCurveStyles that a trace copies when it is built.
**
** Owns gCurveStyles and gReportCurveStyles (user-interface thread only;
** changed by SetCurveStylesLines / SetCurveStylesPoints when the display
** options are applied). A trace is owned by the graph slot that holds it
** (Graphe.courbes, a shared_ptr): releasing the slot releases the trace.
*/
#include <memory>
#include <vector>

struct ChannelRecord;
struct LapRecord;

/* Trace modes (Courbe.mode). */
enum { COURBE_TIME = 0, COURBE_DISTANCE = 1, COURBE_XY = 2, COURBE_VALUE = 3 };

/*
** One trace. Invariants once built (CheckCourbe):
**  (1) n >= 1 and x, y, yNorm each hold exactly n values;
**  (2) canal is set; canalX is set exactly for an XY trace;
**  (3) yNorm[i] = (y[i] - min) / (max - min) when max > min, else 0;
**  (4) the x values are those of the build plus pan (the accumulated shift).
*/
struct Courbe {
    ChannelRecord *canal = nullptr;   /* the y channel */
    ChannelRecord *canalX = nullptr;  /* the x channel of an XY trace; null otherwise */
    LapRecord *tour = nullptr;        /* the lap the trace was built from */
    std::vector<float> x;             /* s or m (ft) from the lap start; XY: the x channel; per value: rate + number */
    std::vector<float> y;             /* y in the channel's physical unit */
    std::vector<float> yNorm;         /* y normalised with min and max */
    int n = 0;                        /* number of points, at least 1 */
    int mode = COURBE_TIME;           /* COURBE_* */
    int couleur = 0;                  /* colour, 0xRRGGBB */
    int typepoints = 0;               /* point style (graph.h GraphPointStyle) */
    int typereliage = 0;              /* line style (GraphLineStyle) */
    int typecourbe = 0;               /* plot style (GraphPlotStyle) */
    float max = 0.0f;                 /* normalisation maximum */
    float min = 0.0f;                 /* normalisation minimum */
    float pan = 0.0f;                 /* accumulated x shift (pangraphes) */
};

/* A trace style template: the four values a trace copies at its build. */
struct CurveStyle {
    int couleur = 0;       /* 0xRRGGBB */
    int typepoints = 0;    /* point style */
    int typereliage = 0;   /* line style */
    int typecourbe = 0;    /* plot style */
};

/* Templates 0..3: red, blue, green, magenta (time and distance traces);
** 4..7: the same colours for XY and GPS map traces. */
extern CurveStyle gCurveStyles[8];
/* Templates of the lap report graphs: maximum, average, minimum. */
extern CurveStyle gReportCurveStyles[3];

/* Fills a template; note the argument order: colour, point style, plot
** style, line style. */
void SetCurveStyle(CurveStyle *style, int couleur, int typepoints, int typecourbe, int typereliage);
/* The two template sets of the TRACE option: lines (0) and points (1). */
void SetCurveStylesLines();
void SetCurveStylesPoints();

/* Builds a trace of yChannel over lap in mode (COURBE_*); xChannel is used
** by COURBE_XY only. Null when the trace would have no point, or when a
** channel or the lap is missing. */
std::shared_ptr<Courbe> CreeCourbe(LapRecord *lap, ChannelRecord *xChannel, ChannelRecord *yChannel,
                                   int couleur, int typepoints, int typereliage, int typecourbe, int mode);
/* An XY trace of the whole lap in a style, whatever the page's zoom (the
** GPS map always shows the whole lap). */
std::shared_ptr<Courbe> CreeCourbeXYLap(LapRecord *lap, ChannelRecord *xChannel, ChannelRecord *yChannel,
                                        const CurveStyle &style);

/* Largest / smallest of a[0..n-1]: a later value replaces only when strictly
** larger (smaller), so a NaN never replaces. 0 when n < 1. */
float ArrayMax(const float *a, int n);
float ArrayMin(const float *a, int n);

/* The channel's sample at lap-relative index (index below 0 reads as 0):
** the lap's start in the channel's rate group plus index, held at the
** channel's last sample; 0 for a channel without samples. */
float GetLapSample(const ChannelRecord *channel, const LapRecord *lap, int index);

/* Invariants (1)-(3) of a trace; for assert(). */
bool CheckCourbe(const Courbe *trace);
