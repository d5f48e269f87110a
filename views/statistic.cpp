/*
** Statistics graphs and the statistics channel list (see statistic.h).
**
** A statistics graph is a canvas w wide: a title band at the top, then ten
** rows of 24 pixels whose tops are y(k) = 24 (9 - k) + 13 for bin k, so
** bin 9 sits at the top and the rows end at y 253. Each row has a grey
** line at its top, pilot A's red bar (pilot B's blue one under it when two
** sessions are shown) from x 55, and on the right each pilot's share of
** the window and the time spent in the bin. The upper bound of each bin
** is written on the line between it and the bin above.
**
** Owns gStatChannels. Nothing is cached between drawings: the histogram
** is counted straight from the sessions' sample arrays at every drawing.
** User-interface thread only.
*/
#include "views/statistic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/error.h"
#include "session/OpenZuvFile.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "uir/xy1024.h"
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

StatChannelList gStatChannels;

void ResetStatChannels()
{
    gStatChannels = StatChannelList{};
}

enum {
    BAR_LEFT = 55,            /* left of the bars and of the row lines */
    ROW_HEIGHT = 24,          /* a row's height where the canvas has room */
    ROWS_TOP = 13,            /* top of the highest row */
    ROWS_MARGIN = 7,          /* under the lowest row */
    TEXT_WIDTH = 85,          /* the percentage and time texts on the right */
    COLOUR_A = 0xFF0000,
    COLOUR_B = 0x0000FF,
    COLOUR_LINE = 0xC0C0C0,
};

/* The rows' height on a canvas h pixels high: every row on it, even on a
** graph laid out smaller than usual. */
static int RowHeight(int h) { return std::clamp((h - ROWS_TOP - ROWS_MARGIN) / STAT_BINS, 8, (int)ROW_HEIGHT); }
static int RowTop(int k, int rowHeight) { return rowHeight * (STAT_BINS - 1 - k) + ROWS_TOP; }

/* ---- counting ------------------------------------------------------------- */

/* Adds to counts[b] how many of COUNT_BLOCK values v fall in bin b of
** [min, max]. Each value gets its bin number first, 0 to 9, or STAT_BINS
** when it lies outside [min, max] or is NaN (not counted); every value
** converted lies in [0, 10]. Then each bin counts its numbers. Written
** without branches, over fixed counts, so that the compiler works on
** several values at once. */
enum { COUNT_BLOCK = 512 };

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
/* One copy for processors with AVX2 (eight bin numbers a step), one for the rest. */
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
static void CountBlock(const float *__restrict v, double min, double max, double scale, long counts[STAT_BINS])
{
    int32_t k[COUNT_BLOCK];
    for (int j = 0; j < COUNT_BLOCK; j++) {
        const double x = v[j];
        double t = (x - min) * scale;
        t = t > STAT_BINS - 1 ? STAT_BINS - 1 : t;   /* max itself is in the top bin */
        t = x >= min ? t : STAT_BINS;
        t = x <= max ? t : STAT_BINS;
        k[j] = (int32_t)t;
    }
    for (int b = 0; b < STAT_BINS; b++) {
        int32_t c = 0;
        for (int j = 0; j < COUNT_BLOCK; j++)
            c += k[j] == b;
        counts[b] += c;
    }
}

void ComputeStatBins(const float *v, long n, double min, double max, StatBins *out)
{
    StatBins b;
    const double width = (max - min) / STAT_BINS;
    for (int k = 0; k < STAT_BINS; k++)
        b.centres[k] = min + (k + 0.5) * width;
    if (max > min && std::isfinite(max - min)) {
        /* one multiplication per sample: the scale is taken once */
        const double scale = STAT_BINS / (max - min);
        long counts[STAT_BINS] = {};
        float tail[COUNT_BLOCK];
        for (long i = 0; i < n; i += COUNT_BLOCK) {
            const float *block = v + i;
            if (n - i < COUNT_BLOCK) {
                /* the last, short block: NaN after its end counts nowhere */
                std::fill(std::copy(v + i, v + n, tail), tail + COUNT_BLOCK, NAN);
                block = tail;
            }
            CountBlock(block, min, max, scale, counts);
        }
        for (int k = 0; k < STAT_BINS; k++) {
            b.counts[k] = (int)counts[k];
            b.total += counts[k];
        }
        for (int k = 0; k < STAT_BINS; k++)
            b.percent[k] = b.total > 0 ? b.counts[k] * 100.0 / (double)b.total : 0.0;
    }
    *out = b;
}

/* Four floats worked on together. */
typedef float Lanes __attribute__((vector_size(16)));

void StatMinMax(const float *v, long n, float *min, float *max)
{
    if (n <= 0)
        return;
    /* four running minima and maxima side by side, folded at the end;
    ** NaN samples are passed over (a NaN first sample stays) */
    Lanes lo = {v[0], v[0], v[0], v[0]}, hi = lo, x;
    long i = 0;
    for (; i + 4 <= n; i += 4) {
        memcpy(&x, v + i, sizeof x);
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    float a = lo[0], b = hi[0];
    for (int l = 1; l < 4; l++) {
        a = lo[l] < a ? lo[l] : a;
        b = hi[l] > b ? hi[l] : b;
    }
    for (; i < n; i++) {
        a = v[i] < a ? v[i] : a;
        b = v[i] > b ? v[i] : b;
    }
    *min = a, *max = b;
}

static const PageGraphes *PageOfGraph(const Graphe *graph)
{
    return graph && graph->page ? graph->page : gCurrentPage;
}

long StatWindowSamples(const Graphe *graph, int p, const ChannelRecord *c, const float **first)
{
    const PageGraphes *page = PageOfGraph(graph);
    if (!page || !c || p < 0 || p > 1 || p >= gNbPilots || !gPilots[p] || !gPilots[p]->currentLap)
        return 0;
    const LapRecord *lap = gPilots[p]->currentLap;
    const int g = std::clamp(c->rateIndex, 0, NB_RATES - 1);
    const std::vector<float> &base = page->xBase[p];
    const int n200 = std::min<int>(lap->count[BASE_RATE_INDEX], (int)base.size());
    if (n200 < 1)
        return 0;
    const int level = page->niveauZoom == 1 ? 1 : 0;
    const int rate = (int)c->rate;
    int start = AbscisseVersIndexCanal(page->zoomMin[level], page->tempsDistance, rate, n200, base.data());
    int end = AbscisseVersIndexCanal(page->zoomMax[level], page->tempsDistance, rate, n200, base.data());
    /* The window's indices are counted at the channel's rate but bounded by
    ** the 200 Hz lap length: at a lower rate they would run into the next
    ** lap, so they stop at the lap's own sample count at that rate. */
    const int lapCount = lap->count[g];
    start = std::clamp(start, 0, lapCount);
    end = std::clamp(end, start, lapCount);
    const long from = (long)lap->start[g] + start;
    const long avail = std::max<long>(0, (long)std::min<size_t>(c->samples.size(), (size_t)c->nbSamples) - from);
    const long n = std::min<long>(end - start, avail);
    if (n <= 0)
        return 0;
    *first = c->samples.data() + from;
    return n;
}

/* ---- drawing -------------------------------------------------------------- */

struct PilotWindow {
    const ChannelRecord *channel = nullptr;
    const float *v = nullptr;
    long n = 0;
    StatBins bins;
};

static void SetPen(const Graphe *graph, int colour, int fill, int width)
{
    SetCtrlAttribute(graph->panel, graph->ctrl, ATTR_PEN_COLOR, colour);
    SetCtrlAttribute(graph->panel, graph->ctrl, ATTR_PEN_FILL_COLOR, fill);
    SetCtrlAttribute(graph->panel, graph->ctrl, ATTR_PEN_WIDTH, width);
}

static UiFont CanvasFont()
{
    UiFont f;   /* the platform's menu face */
    f.pointSize = 7;
    return f;
}

static void DrawText(const Graphe *graph, const std::string &text, int colour, int top, int left, int height,
                     int width, UiAlign align)
{
    SetCtrlAttribute(graph->panel, graph->ctrl, ATTR_PEN_COLOR, colour);
    UiRect box;
    box.top = top, box.left = left, box.height = height, box.width = width;
    CanvasDrawText(graph->panel, graph->ctrl, text, CanvasFont(), box, align);
}

static void DrawBar(const Graphe *graph, int colour, int top, int height, int length)
{
    if (length <= 0)
        return;
    SetPen(graph, colour, colour, 1);   /* framed in its own colour: a bar of a pixel or two is not grey */
    UiRect r;
    r.top = top, r.left = BAR_LEFT, r.height = height, r.width = length;
    CanvasDrawRect(graph->panel, graph->ctrl, r, VAL_DRAW_FRAME_AND_INTERIOR);
}

static void DrawRowLine(const Graphe *graph, int y, int w)
{
    SetPen(graph, COLOUR_LINE, COLOUR_LINE, 1);
    CanvasDrawLine(graph->panel, graph->ctrl, BAR_LEFT, y, w - 5, y);
}

static void CanvasSize(const Graphe *graph, int *w, int *h)
{
    *w = 0, *h = 0;
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_WIDTH, w);
    GetCtrlAttribute(graph->panel, graph->ctrl, ATTR_HEIGHT, h);
}

static void DrawFrame(const Graphe *graph, int w, int h)
{
    SetPen(graph, VAL_BLACK, VAL_WHITE, 2);
    UiRect r;
    r.height = h, r.width = w;
    CanvasDrawRect(graph->panel, graph->ctrl, r, VAL_DRAW_FRAME_AND_INTERIOR);
}

std::string StatTitle(const ChannelRecord *c)
{
    return c->unit[0] ? CFormat("%s (%s)", c->label, c->unit) : std::string(c->label);
}

std::string StatRowText(const StatBins &bins, int k, float rate)
{
    const double seconds = rate > 0.0f ? bins.counts[k] / (double)rate : 0.0;
    return CFormat(LangText("%.1f%% - %.1fs", "%.1f %% - %.1f s"), bins.percent[k], seconds);
}

/* Rows of both pilots (nbShown 1 or 2; the second only when it has samples). */
static void DrawRows(const Graphe *graph, const PilotWindow pw[2], int nbShown, int decimals, int w, int h)
{
    double top = 0.0;
    for (int i = 0; i < nbShown; i++)
        for (int k = 0; k < STAT_BINS; k++)
            top = std::max(top, pw[i].bins.percent[k]);
    const double scale = top + 5.0;   /* a bar of `scale` percent would fill the bar area */
    const double half = std::fabs(pw[0].bins.centres[1] - pw[0].bins.centres[0]) / 2.0;
    const bool two = nbShown == 2;
    const int barArea = std::max(w - 175, 0);
    const int rh = RowHeight(h), bar = two ? (rh - 4) / 2 : rh - 4;   /* 10 or 20 in a row of 24 */
    for (int k = STAT_BINS - 1; k >= 0; k--) {
        const int y = RowTop(k, rh);
        if (k < STAT_BINS - 1)
            DrawText(graph, FormatDecimals(pw[0].bins.centres[k] + half, decimals), VAL_BLACK, y - 10, 3, 20, 47,
                     VAL_RIGHT_ALIGN);
        DrawRowLine(graph, y, w);
        for (int i = 0; i < nbShown; i++) {
            const StatBins &b = pw[i].bins;
            const int colour = i == 0 ? COLOUR_A : COLOUR_B;
            const int length = (int)std::trunc(barArea * b.percent[k] / scale);
            DrawBar(graph, colour, i == 0 ? y + 2 : y + 3 + bar, bar, length);
            DrawText(graph, StatRowText(b, k, pw[i].channel->rate), colour, i == 0 ? y : y + rh / 2 - 1, w - 90,
                     two ? 12 : bar, TEXT_WIDTH, VAL_LEFT_ALIGN);
        }
    }
    DrawRowLine(graph, RowTop(0, rh) + rh, w);
}

static void SetRangeFields(const Graphe *graph, int decimals, double min, double max)
{
    for (int ctrl : {graph->ctrlMini, graph->ctrlMaxi})
        if (ctrl > 0)
            SetCtrlAttribute(graph->panel, ctrl, ATTR_PRECISION, decimals);
    if (graph->ctrlMaxi > 0)
        SetCtrlVal(graph->panel, graph->ctrlMaxi, max);
    if (graph->ctrlMini > 0)
        SetCtrlVal(graph->panel, graph->ctrlMini, min);
}

/* The range typed in the fields; a minimum above the maximum is taken as
** the same range typed the other way round, and the fields say so. */
static bool TypedRange(const Graphe *graph, double *min, double *max)
{
    double lo = 0.0, hi = 0.0;
    if (graph->ctrlMini <= 0 || graph->ctrlMaxi <= 0 || GetCtrlVal(graph->panel, graph->ctrlMini, &lo) != 0 ||
        GetCtrlVal(graph->panel, graph->ctrlMaxi, &hi) != 0)
        return false;
    if (lo > hi) {
        std::swap(lo, hi);
        SetCtrlVal(graph->panel, graph->ctrlMaxi, hi);
        SetCtrlVal(graph->panel, graph->ctrlMini, lo);
    }
    *min = lo, *max = hi;
    return true;
}

static void DataRange(const PilotWindow pw[2], double *min, double *max)
{
    bool first = true;
    for (int i = 0; i < 2; i++) {
        if (pw[i].n <= 0)
            continue;
        float lo = 0.0f, hi = 0.0f;
        StatMinMax(pw[i].v, pw[i].n, &lo, &hi);
        *min = first ? lo : std::min<double>(*min, lo);
        *max = first ? hi : std::max<double>(*max, hi);
        first = false;
    }
}

/* A channel the open sessions lack: its name and why, greyed, in place of
** the histogram's title. */
static void DrawKeptChannel(Graphe *graph)
{
    if (!HasKeptChannels(graph))
        return;
    int w = 0, h = 0;
    CanvasSize(graph, &w, &h);
    CanvasClear(graph->panel, graph->ctrl);
    DrawText(graph, graph->canalStat + LabelSeparator() + AbsentChannelText(0, graph->canalStat), 0x909090, 1, 0, 12, w,
             VAL_CENTER_ALIGN);
}

void DrawStatHistogram(Graphe *graph, int autoRange)
{
    if (!graph || graph->type != GRAPHE_STAT || graph->ctrl <= 0)
        return;
    if (!graph->canal[0]) {
        DrawKeptChannel(graph);
        return;
    }
    PilotWindow pw[2];
    for (int i = 0; i < 2 && i < gNbPilots; i++) {
        pw[i].channel = graph->canal[i];
        if (pw[i].channel)
            pw[i].n = StatWindowSamples(graph, i, pw[i].channel, &pw[i].v);
    }
    double min = 0.0, max = 0.0;
    if (autoRange == 0) {
        if (!TypedRange(graph, &min, &max))
            return;
    } else {
        DataRange(pw, &min, &max);
    }
    CanvasClear(graph->panel, graph->ctrl);
    if (pw[0].n <= 0 || !(max > min) || !std::isfinite(max - min))
        return;   /* nothing to count: the cleared canvas, the fields as they were */
    for (int i = 0; i < 2; i++)
        if (pw[i].n > 0)
            ComputeStatBins(pw[i].v, pw[i].n, min, max, &pw[i].bins);
    int w = 0, h = 0;
    CanvasSize(graph, &w, &h);
    CanvasStartBatchDraw(graph->panel, graph->ctrl);
    DrawFrame(graph, w, h);
    const int decimals = LitNbDecim(pw[0].channel->label);
    SetRangeFields(graph, decimals, min, max);
    DrawText(graph, StatTitle(pw[0].channel), VAL_BLACK, 1, 0, 12, w, VAL_CENTER_ALIGN);
    DrawRows(graph, pw, pw[1].n > 0 ? 2 : 1, decimals, w, h);
    CanvasEndBatchDraw(graph->panel, graph->ctrl);
}

/* ---- the two fields --------------------------------------------------------- */

Graphe *FindStatGraph(int control)
{
    if (!gCurrentPage || control <= 0)
        return nullptr;
    for (Graphe &g : gCurrentPage->graphes)
        if (g.type == GRAPHE_STAT && (g.ctrlMini == control || g.ctrlMaxi == control))
            return &g;
    return nullptr;
}

static int TypedField(int control, int event)
{
    if (event == EVENT_VAL_CHANGED)
        if (Graphe *graph = FindStatGraph(control))
            DrawStatHistogram(graph, 0);
    return 0;
}

int NewMini(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    return TypedField(control, event);
}

int NewMaxi(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)panel, (void)callbackData, (void)eventData1, (void)eventData2;
    return TypedField(control, event);
}

/* ---- the statistics channel list ------------------------------------------- */

void BuildStatChannelString()
{
    if (gStatChannels.count <= 0)
        return;
    std::string text;
    for (int i = 0; i < gStatChannels.count && i < (int)gStatChannels.codes.size(); i++) {
        const std::string code = CFormat(i == 0 ? "%d" : ":%d", gStatChannels.codes[(size_t)i]);
        if (text.size() + code.size() > STAT_TEXT_MAX)
            break;   /* the stored text has room for so many codes only */
        text += code;
    }
    gStatChannels.text = text;
}

void InitStatChannels()
{
    StatChannelList &l = gStatChannels;
    const int wanted = std::max(l.count, 0);
    l.pairs.clear();
    l.codes.clear();
    const PilotSession *a = gNbPilots >= 1 ? gPilots[0] : nullptr;
    const PilotSession *b = gNbPilots >= 2 ? gPilots[1] : nullptr;
    size_t pos = 0;
    while ((int)l.codes.size() < wanted && pos <= l.text.size()) {
        size_t end = l.text.find(':', pos);
        if (end == std::string::npos)
            end = l.text.size();
        const std::string token = l.text.substr(pos, end - pos);
        pos = end + 1;
        long code = 0;
        if (!ParseInt(TrimBlanks(token), &code) || code < INT32_MIN || code > INT32_MAX)
            continue;
        ChannelRecord *ca = FindChannelByType(a, (int)code);
        if (!ca)
            continue;   /* pilot A has no channel of that type: dropped */
        l.pairs.push_back({ca, FindChannelByType(b, (int)code)});
        l.codes.push_back((int)code);
    }
    l.count = (int)l.codes.size();
    BuildStatChannelString();
}

int DeposeCanalStatistiques(int kind, int row)
{
    if (gNbPilots < 1 || row < 1)
        return 0;
    ChannelRecord *a = ChannelOfRow(gPilots[0], kind, row - 1);
    if (!a)
        return 0;
    gCurrentChannel = a;
    ChannelRecord *b = gNbPilots >= 2 ? ChannelOfRow(gPilots[1], kind, row - 1) : nullptr;
    gStatChannels.pairs.push_back({a, b});
    gStatChannels.codes.push_back(a->type);
    gStatChannels.count = (int)gStatChannels.codes.size();
    BuildStatChannelString();
    if (gOptionsFileHooks.writeOptions)
        gOptionsFileHooks.writeOptions();
    return 1;
}

/* ---- the statistics table -----------------------------------------------------
** Its panel is loaded with the others but nothing opens it: what it shows is
** one row per entry of the statistics channel list, with the minimum,
** maximum and mean of the channel over each pilot's shown lap. */

void FillStatTableRows()
{
    const int panel = gStatTablePanel, t = STATTABLE_TABLE;
    if (panel <= 0)
        return;
    DeleteTableRows(panel, t, 1, -1);
    const int rows = (int)gStatChannels.pairs.size();
    if (rows > 0)
        InsertTableRows(panel, t, -1, rows);
    for (int i = 0; i < rows; i++)
        SetTableCellVal(panel, t, UiCell{1, i + 1}, std::string(gStatChannels.pairs[(size_t)i].a->label));
}

/* Minimum, maximum and mean of a channel over its pilot's shown lap, into
** three cells from `column`; nothing when the lap has no sample of it. */
static void FillStatCells(int row, int column, const ChannelRecord *c, const PilotSession *pilot)
{
    const LapRecord *lap = pilot ? pilot->currentLap : nullptr;
    if (!c || !lap)
        return;
    const int n = lap->count[std::clamp(c->rateIndex, 0, NB_RATES - 1)];
    if (n <= 0)
        return;
    float lo = GetLapSample(c, lap, 0), hi = lo;
    double sum = 0.0;
    for (int i = 0; i < n; i++) {
        const float v = GetLapSample(c, lap, i);
        lo = MinFloat(lo, v);
        hi = MaxFloat(hi, v);
        sum += v;
    }
    const int panel = gStatTablePanel, t = STATTABLE_TABLE;
    SetTableCellVal(panel, t, UiCell{column, row}, (double)lo);
    SetTableCellVal(panel, t, UiCell{column + 1, row}, (double)hi);
    SetTableCellVal(panel, t, UiCell{column + 2, row}, sum / n);
}

/* Mode 0, the only one there is: the pilots' shown laps. */
void FillStatTable(int mode)
{
    (void)mode;
    const int panel = gStatTablePanel, t = STATTABLE_TABLE;
    if (panel <= 0 || gNbPilots < 1)
        return;
    SetCtrlAttribute(panel, t, ATTR_VISIBLE, 0);
    FillStatTableRows();
    for (size_t i = 0; i < gStatChannels.pairs.size(); i++) {
        const StatChannelPair &pair = gStatChannels.pairs[i];
        FillStatCells((int)i + 1, 2, pair.a, gPilots[0]);
        if (gNbPilots >= 2)
            FillStatCells((int)i + 1, 5, pair.b, gPilots[1]);
    }
    SetCtrlAttribute(panel, t, ATTR_VISIBLE, 1);
}

void RefreshStatTable()
{
    FillStatTable(0);
}

void RegisterStatCallbacks()
{
    RegisterCallback("NewMini", NewMini);
    RegisterCallback("NewMaxi", NewMaxi);
}
