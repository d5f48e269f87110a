/*
** Lap reports and playback (see reports.h).
**
** A report graph's three traces are built in per-value mode from a working
** lap whose group-0 count is the number of laps and three working channels
** of rate 0 (x = lap number) holding the lap maxima, averages and minima.
** The traces point at those working records, so each report graph keeps its
** own (gReportWork) for as long as its traces live.
**
** Owns gReportChannels, gReportGraphs, their working records and
** gPlaybackPosition; user-interface thread only.
*/
#include "views/reports.h"

#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/xmldoc.h"
#include "session/OpenZuvFile.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "uir/ecranprincipal.h"
#include "uir/reports.h"
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/readouts.h"

#include <cmath>
#include <cstring>
#include <vector>

ChannelRecord *gReportChannels[NB_REPORT_GRAPHS] = {};
Graphe gReportGraphs[NB_REPORT_GRAPHS];
float gPlaybackPosition = 0.0f;

void ResetReports()
{
    for (ChannelRecord *&c : gReportChannels)
        c = nullptr;
    gPlaybackPosition = 0.0f;
}

/* Working records of one report graph: the lap and the max/avg/min channels. */
struct ReportWork {
    LapRecord lap;
    ChannelRecord channels[3];
};
static ReportWork gReportWork[NB_REPORT_GRAPHS];

static const int kReportControls[NB_REPORT_GRAPHS] = {REPORTS_GRAPH_R1, REPORTS_GRAPH_R2, REPORTS_GRAPH_R3,
                                                      REPORTS_GRAPH_R4};

// Builds the record of each report graph, skipping any graph already bound to the current
// gReportsPanel and its report control, so repeated calls keep live traces; otherwise its curves
// are released before the whole record is replaced by defaults.
void InitReportGraphs()
{
    for (int i = 0; i < NB_REPORT_GRAPHS; i++) {
        Graphe &g = gReportGraphs[i];
        // A graph set up while gReportsPanel was still 0 gets ctrl 0, so it is rebuilt on a later
        // call once the panel exists.
        if (g.panel == gReportsPanel && g.ctrl == kReportControls[i])
            continue;
        for (auto &c : g.courbes)
            c.reset();
        g = Graphe{};
        g.panel = gReportsPanel;
        g.ctrl = gReportsPanel > 0 ? kReportControls[i] : 0;
        g.origscale = 1;
        g.nearestCursor = -1;
        g.courbeSelect = -1;
    }
}

/* Slot of a report graph from its control, -1 for any other graph. */
static int ReportSlot(const Graphe *graph)
{
    // Both the control and the panel must match, so a graph elsewhere that reuses a report control
    // id is not taken for a report slot.
    for (int i = 0; i < NB_REPORT_GRAPHS; i++)
        if (graph->ctrl == kReportControls[i] && graph->panel == gReportsPanel)
            return i;
    return -1;
}

/* ---- statistics ------------------------------------------------------------ */

int LapChannelStats(int lap, float *out)
{
    // Outputs are min, average, max; on a -1 return all three stay NaN, which BuildLapStatReport
    // uses to skip the lap when scaling the Y axis.
    out[0] = out[1] = out[2] = NAN;
    const ChannelRecord *c = gCurrentChannel;
    const PilotSession *p = gCurrentPilot;
    if (!c || !p || lap < 0 || lap >= p->nbLaps || (size_t)lap >= p->laps.size())
        return -1;
    const LapRecord &L = p->laps[(size_t)lap];
    // An out-of-range rate index falls back to group 0 rather than indexing past the lap's start
    // and count arrays.
    const int g = c->rateIndex >= 0 && c->rateIndex < NB_RATES ? c->rateIndex : 0;
    const int64_t first = L.start[g], count = L.count[g];
    // The usable sample count is bounded by both nbSamples and the vector's size, so the range
    // check below never reads past the stored samples.
    const int64_t n = std::min<int64_t>(c->nbSamples, (int64_t)c->samples.size());
    /* A lap with no sample of the channel has no statistics (not a division by 0). */
    if (count < 1 || first < 0 || first + count > n)
        return -1;
    const float *s = c->samples.data() + first;
    float lo = s[0], hi = s[0], sum = 0.0f;
    // Example: samples 2, 5, 3 give lo 2, hi 5 and an average of 10 / 3, about 3.33.
    for (int64_t i = 0; i < count; i++) {
        if (s[i] < lo)
            lo = s[i];
        if (s[i] > hi)
            hi = s[i];
        sum += s[i];
    }
    out[0] = lo;
    out[1] = sum / (float)count;
    out[2] = hi;
    return 0;
}

/* ---- the report graph -------------------------------------------------------- */

static void ShowReportLabels(Graphe *graph, const ChannelRecord *c)
{
    static const char *const kSuffix[3] = {"%s:Max", "%s:Avg", "%s:Min"};
    for (int t = 0; t < 3; t++) {
        if (graph->ctrlUnit[t] > 0)
            SetCtrlVal(graph->panel, graph->ctrlUnit[t], c->unit);
        if (graph->ctrlString[t] > 0)
            SetCtrlVal(graph->panel, graph->ctrlString[t], CFormat(kSuffix[t], c->label));
    }
    /* The report panel's graphs have no label fields: the axis names the channel. */
    if (graph->ctrlString[0] <= 0)
        SetGraphAxisName(graph->panel, graph->ctrl, GRAPH_Y_AXIS,
                         c->unit[0] ? CFormat("%s (%s)", c->label, c->unit) : std::string(c->label));
}

int BuildLapStatReport(Graphe *graph)
{
    const ChannelRecord *c = gCurrentChannel;
    const PilotSession *p = gCurrentPilot;
    const int slot = graph ? ReportSlot(graph) : -1;
    if (slot < 0 || !c || !p || p->nbLaps < 1)
        return -1;
    const int n = p->nbLaps;
    // Filled as max, average, min so each trace index matches kSuffix and gReportCurveStyles.
    std::vector<float> stats[3];   /* maxima, averages, minima */
    float lo = NAN, hi = NAN;
    // Every lap pushes a value, NaN included, so trace index k is always lap k + 1; only the axis
    // range skips laps without statistics.
    for (int k = 0; k < n; k++) {
        float s[3];
        LapChannelStats(k, s);
        stats[0].push_back(s[2]);
        stats[1].push_back(s[1]);
        stats[2].push_back(s[0]);
        if (std::isnan(s[0]))
            continue;
        // lo takes the lowest minimum and hi the highest maximum over laps, so all three traces
        // fit the Y range.
        if (std::isnan(lo) || s[0] < lo)
            lo = s[0];
        if (std::isnan(hi) || s[2] > hi)
            hi = s[2];
    }
    // No lap had statistics: the Y axis is pinned to 0..0 instead of NaN bounds.
    if (std::isnan(lo))
        lo = hi = 0.0f;

    ReportWork &w = gReportWork[slot];
    // The graph is cleared before w is overwritten, since its old traces point at these working
    // records.
    EffaceGraphe(graph);
    w.lap = LapRecord{};
    // Group 0 counts the laps, so each trace has one point per lap at x = lap number (rate 0,
    // per-value mode).
    w.lap.count[0] = n;
    for (int t = 0; t < 3; t++) {
        ChannelRecord &wc = w.channels[t];
        wc = ChannelRecord{};
        std::memcpy(wc.label, c->label, sizeof wc.label);
        std::memcpy(wc.unit, c->unit, sizeof wc.unit);
        wc.fileIndex = c->fileIndex;
        wc.rate = 0.0f;
        wc.samples = stats[t];
        wc.nbSamples = n;
        const CurveStyle &st = gReportCurveStyles[t];
        graph->courbes[t] = CreeCourbe(&w.lap, nullptr, &wc, st.couleur, st.typepoints, st.typereliage,
                                       st.typecourbe, COURBE_VALUE);
    }
    graph->nbcourbes = 3;
    // Selects the average trace (index 1).
    graph->courbeSelect = 1;
    graph->origscale = 1;
    graph->noLabels = 1;
    TraceCourbesGraphe(graph);

    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_X_DIVISIONS, n);
    // Half a unit of margin centres lap k on x = k; with 5 laps the axis runs 0.5 to 5.5 with 5
    // divisions.
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, GRAPH_MANUAL, 0.5, n + 0.5);
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, lo, hi);
    int cursors = 0;
    GetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_NUM_CURSORS, &cursors);
    // ReportCursor reads and moves cursor 6, so at least six cursors must exist; cursors 1 to 3
    // are hidden.
    if (cursors < 6)
        SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_NUM_CURSORS, 6);
    for (int k = 1; k <= 3; k++)
        SetCursorAttribute(graph->panel, graph->ctrl, k, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    ShowReportLabels(graph, c);
    if (graph->ySlide > 0) {
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_MIN_VALUE, (double)lo);
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_MAX_VALUE, (double)hi);
    }
    // Each lap number is written at its x, midway up the Y range, as two digits (lap 3 shows as
    // 03).
    for (int k = 0; k < n; k++)
        PlotText(graph->panel, graph->ctrl, k + 1, (lo + hi) / 2.0, CFormat("%.2d", k + 1), "", 0, 0x000000,
                 GRAPH_TRANSPARENT);

    // The slot remembers the channel, and the options file is rewritten at once through the hook.
    gReportChannels[slot] = gCurrentChannel;
    SaveReportConfig();
    return 0;
}

/* ---- the report channels in the options file ------------------------------- */

/* True when c is a channel of a loaded pilot. The loaded records are rebuilt
** at every open, so a slot whose channel is gone is cleared, never read. */
static bool LiveChannel(const ChannelRecord *c)
{
    // Compares addresses against every record the loaded pilots own (base channels, derived block
    // and extra derived), so a stale pointer is only compared, never dereferenced.
    for (int p = 0; p < 2 && p < gNbPilots; p++) {
        const PilotSession *s = gPilots[p];
        for (const ChannelRecord &r : s->channels)
            if (&r == c)
                return true;
        for (const ChannelRecord &r : s->derivedBlock)
            if (&r == c)
                return true;
        for (const auto &r : s->extraDerived)
            if (r.get() == c)
                return true;
    }
    return false;
}

std::string FormatReportConfig()
{
    std::string text;
    // Example with four slots, only slot 0 set to a live channel of type 12: the text is
    // 12:-1:-1:-1. Stale slots are cleared as a side effect.
    for (int i = 0; i < NB_REPORT_GRAPHS; i++) {
        if (gReportChannels[i] && !LiveChannel(gReportChannels[i]))
            gReportChannels[i] = nullptr;
        if (i > 0)
            text += ':';
        text += gReportChannels[i] ? CFormat("%d", (int)gReportChannels[i]->type) : std::string("-1");
    }
    return text;
}

void ParseReportConfig(const std::string &text)
{
    size_t at = 0;
    for (int i = 0; i < NB_REPORT_GRAPHS; i++) {
        // Every slot starts null, so slots beyond the last token stay empty.
        gReportChannels[i] = nullptr;
        if (at > text.size())
            continue;
        size_t end = text.find(':', at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // After the last token, at goes one past the end, and the check above then skips the
        // remaining slots; with four slots, 7:3 fills slots 0 and 1 only.
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        // Types are resolved against pilot A alone, and only when a session is loaded.
        if (gNbPilots >= 1)
            gReportChannels[i] = FindChannelByType(gPilots[0], (int)CAtoi(token));
    }
    gCurrentPilot = gPilots[0];
    // The last slot's channel becomes the current one, with pilot A as current pilot.
    gCurrentChannel = gReportChannels[NB_REPORT_GRAPHS - 1];
}

int SaveReportConfig()
{
    // Returns -1 when no writer hook is installed.
    return gOptionsFileHooks.writeReportChannels ? gOptionsFileHooks.writeReportChannels() : -1;
}

/* ---- report cursor ------------------------------------------------------------ */

int ReportCursor(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_VAL_CHANGED)
        return 0;
    double x = 0, y = 0;
    GetGraphCursor(panel, control, 6, &x, &y);
    // The cursor's x is rounded to a lap number; example x = 3.4 gives lap 3, read at index 2.
    long k = std::lround(x);
    if (k < 1)
        k = 1;   /* left of lap 1 shows lap 1 */
    for (Graphe &g : gReportGraphs) {
        if (g.ctrl <= 0 || g.nbcourbes < 3 || !g.courbes[0])
            continue;
        const int n = g.courbes[0]->n;
        // Past the last lap the cursor is held on it: with n = 2 and lap 3, index 1 is read and
        // the cursor placed at x = 2.
        const int i = k - 1 < n ? (int)(k - 1) : n - 1;
        const double at = k - 1 < n ? (double)k : (double)n;
        const float values[3] = {g.courbes[0]->y[(size_t)i], g.courbes[1]->y[(size_t)i], g.courbes[2]->y[(size_t)i]};
        // Every report graph's cursor 6 moves to the same lap, at the height of its average trace,
        // and the Y slide follows it.
        SetGraphCursor(g.panel, g.ctrl, 6, at, values[1]);
        if (g.ySlide > 0)
            SetCtrlVal(g.panel, g.ySlide, (double)values[1]);
        for (int t = 0; t < 3; t++)
            AfficheValeurCourbe(&g, t, values[t]);
    }
    // Repaints now so the moved cursors and values show while the cursor is still being dragged.
    ProcessDrawEvents();
    return 0;
}

/* ---- playback ------------------------------------------------------------------ */

static void SetPlaying(int panel, int playing)
{
    // Running enables the timer and dims Play; pausing does the opposite, so only one of the two
    // buttons is active at a time.
    SetCtrlAttribute(panel, SIMPANEL_TIMERSIM, ATTR_ENABLED, playing);
    SetCtrlAttribute(panel, SIMPANEL_PLAY, ATTR_DIMMED, playing);
    SetCtrlAttribute(panel, SIMPANEL_PAUSE, ATTR_DIMMED, playing ? 0 : 1);
}

int PlaySim(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    double position = 0.0;
    // Playback starts from the main panel's abscissa field; if reading it fails, the previous
    // position is kept.
    const int field = gCurrentPage && gCurrentPage->ctrlAbscisse > 0 ? gCurrentPage->ctrlAbscisse : 2;
    if (gMainPanel > 0 && GetCtrlVal(gMainPanel, field, &position) == 0)
        gPlaybackPosition = (float)position;
    SetPlaying(panel, 1);
    return 0;
}

int PauseSim(int panel, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    SetPlaying(panel, 0);
    return 0;
}

int TimerSimCallback(int, int, int event, void *, int, int)
{
    if (event != EVENT_TIMER_TICK)
        return 0;
    // Each tick adds 0.1 in the page's abscissa unit (seconds or metres), even with no current
    // page.
    gPlaybackPosition += 0.1f;
    if (!gCurrentPage)
        return 0;
    /* The readouts move the loaded sessions' map markers with the values. */
    DeplaceCurseurs(gCurrentPage, gPlaybackPosition, 5, 0.0f);
    UpdateCursorReadouts(gPlaybackPosition, gCurrentPage);
    return 0;
}

int QuitSim(int panel, int event, void *, int, int)
{
    // Closing only hides the panel; the timer's state is left as it was.
    if (event == EVENT_CLOSE)
        HidePanel(panel);
    return 0;
}

void RegisterReportCallbacks()
{
    // Each handler is registered under its own function name.
    RegisterCallback("ReportCursor", ReportCursor);
    RegisterCallback("PlaySim", PlaySim);
    RegisterCallback("PauseSim", PauseSim);
    RegisterCallback("TimerSimCallback", TimerSimCallback);
    RegisterCallback("QuitSim", QuitSim);
}
