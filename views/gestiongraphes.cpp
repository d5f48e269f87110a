/*
** The graphs of the pages and their traces (see gestiongraphes.h): adding,
** removing, recolouring and emptying traces, rebuilding them after a lap
** or abscissa change, each page's x base and whole window, and the drawing
** and axis scaling of a graph.
**
** Owns no module state: it works on the Graphe and PageGraphes records of
** gInterface (shell/maininterface.h), whose trace slots it fills, and on the
** traces (views/modeles.h) it builds. User-interface thread only.
*/
#include "views/gestiongraphes.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#include "platform/text.h"
#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "session/createcanaux.h"
#include "session/error.h"
#include "session/fichxml.h"
#include "session/helpers.h"
#include "views/curseurs.h"
#include "views/diags.h"
#include "views/graphexy.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"
#include "views/statistic.h"

/* ---- small helpers ------------------------------------------------------ */

static PilotSession *LoadedPilot(int index)
{
    if (index < 0 || index >= 2 || index >= gNbPilots)
        return nullptr;
    return gPilots[index];
}

static const int kAbsentColour = 0x909090;   /* names of absent traces */

static void ShowTraceLabels(const Graphe *graph, int slot, int visible)
{
    const int ctrls[3] = {graph->ctrlNum[slot], graph->ctrlString[slot], graph->ctrlUnit[slot]};
    for (int c : ctrls)
        if (c > 0)
            SetCtrlAttribute(graph->panel, c, ATTR_VISIBLE, visible);
}

/* Hides what a free slot would show: its cursor and its labels. */
static void ClearSlotDisplay(Graphe *graph, int slot)
{
    if (graph->ctrl > 0 && graph->type != GRAPHE_STAT)
        SetCursorAttribute(graph->panel, graph->ctrl, slot + 1, CURSOR_ATTR_COLOUR, GRAPH_TRANSPARENT);
    if (!graph->noLabels)
        ShowTraceLabels(graph, slot, 0);
}

/* The main cursor's marker sits on a trace: an empty graph shows its line only. */
static void ShowMainCursorMarker(const Graphe *graph)
{
    if (graph->ctrl > 0 && graph->type == GRAPHE_TIME && graph->nbBits <= 0)
        SetCursorAttribute(graph->panel, graph->ctrl, 5, CURSOR_ATTR_POINT_STYLE,
                           graph->nbcourbes > 0 ? POINT_EMPTY_SQUARE : POINT_NONE);
}

/* The y range a graph in real units is fixed to: the display ranges of the
** channels it shows whose two bounds are set, in the units the samples are
** shown in, joined; none when no channel has one. Taken from the traces
** the graph holds at each scaling, so a drop, a lap change, a preset and
** a unit change give a graph the same axis. */
static void FixRangeFromTraces(Graphe *graph)
{
    graph->fixedRange = 0;
    for (int t = 0; t < graph->nbcourbes; t++) {
        const ChannelRecord *c = graph->courbes[t]->canal;
        if (c->min == 0.0f || c->max == 0.0f)
            continue;
        const float lo = (float)ShownValue(c, c->min), hi = (float)ShownValue(c, c->max);
        graph->fixedMin = graph->fixedRange ? std::min(graph->fixedMin, (double)lo) : lo;
        graph->fixedMax = graph->fixedRange ? std::max(graph->fixedMax, (double)hi) : hi;
        graph->fixedRange = 1;
    }
}

bool CheckGraphe(const Graphe *graph)
{
    if (!graph || graph->nbcourbes < 0 || graph->nbcourbes > 4)
        return false;
    for (int k = 0; k < 4; k++) {
        if ((k < graph->nbcourbes) != (graph->courbes[k] != nullptr))
            return false;
        if (k < graph->nbcourbes && !CheckCourbe(graph->courbes[k].get()))
            return false;
    }
    return graph->courbeSelect >= -1 && graph->courbeSelect < std::max(graph->nbcourbes, 1);
}

/* Drops the graph's absent traces and their labels: once the user changes
** a graph it holds what the user made. */
static void ForgetAbsentTraces(Graphe *graph)
{
    if (!graph)
        return;
    const int end = std::min(4, graph->nbcourbes + (int)graph->absents.size());
    for (int k = graph->nbcourbes; k < end; k++)
        ClearSlotDisplay(graph, k);
    graph->absents.clear();
    if (graph->nbBits <= 0 && !graph->canalDiag.empty()) {   /* a diagnostic channel not drawn */
        ClearSlotDisplay(graph, std::clamp(graph->pilotDiag, 0, 3));
        graph->canalDiag.clear();
    }
}

/* ---- adding ----------------------------------------------------------------- */

int AjouteCourbe(Graphe *graph, ChannelRecord *channel, LapRecord *lap, int couleur, int typepoints,
                 int typereliage, int typecourbe, int mode, ChannelRecord *xChannel, int oneSession)
{
    if (!graph || graph->nbcourbes >= 4 || !channel || channel->channelClass == CLASS_NONE)
        return -1;
    if (graph->nbcourbes == 0) {
        graph->origscale = 1;
        graph->courbeSelect = -1;
    }
    for (int k = 0; k < graph->nbcourbes; k++) {
        const ChannelRecord *held = graph->courbes[k]->canal;
        if (held->fileIndex != channel->fileIndex && strcmp(held->ident, channel->ident) != 0) {
            EffaceGraphe(graph);
            graph->origscale = 1;
            break;
        }
    }
    if (graph->nbcourbes > 0 && strcmp(graph->courbes[0]->canal->ident, channel->ident) != 0) {
        graph->origscale = 0;
        graph->courbeSelect = 0;
    }
    if (oneSession == 1) {
        graph->origscale = 0;
        graph->courbeSelect = 0;
    }
    std::shared_ptr<Courbe> t = CreeCourbe(lap, xChannel, channel, couleur, typepoints, typereliage, typecourbe, mode);
    if (t)
        graph->courbes[graph->nbcourbes++] = std::move(t);
    assert(CheckGraphe(graph));
    return 1;
}

static void AddWithStyle(Graphe *graph, ChannelRecord *channel, LapRecord *lap, const CurveStyle &s, int mode,
                         int oneSession)
{
    AjouteCourbe(graph, channel, lap, s.couleur, s.typepoints, s.typereliage, s.typecourbe, mode, nullptr,
                 oneSession);
}

void AjouteCanalGraphe(Graphe *graph, int column, int row, int kind, int mode)
{
    if (!graph)
        return;
    ForgetAbsentTraces(graph);   /* the graph is now the one the user makes */
    const int index = row - 1;
    if (graph->type == GRAPHE_STAT) {
        graph->canal[0] = graph->canal[1] = nullptr;
        for (int p = 0; p < 2; p++)
            if (PilotSession *pilot = LoadedPilot(p))
                graph->canal[p] = ChannelOfRow(pilot, kind, index);
        graph->canalStat = graph->canal[0] ? graph->canal[0]->ident : "";
        return;
    }
    graph->fixedRange = 0;
    if (column == 1) {
        EffaceGraphe(graph);
        graph->courbeSelect = -1;
        for (int p = 0; p < 2; p++) {
            PilotSession *pilot = LoadedPilot(p);
            ChannelRecord *channel = pilot ? ChannelOfRow(pilot, kind, index) : nullptr;
            if (!channel)
                continue;
            gCurrentChannel = channel;
            AddWithStyle(graph, channel, pilot->currentLap, gCurveStyles[pilot->fileIndex & 7], mode, 0);
        }
        return;
    }
    PilotSession *pilot = (column == 2 || column == 3) ? LoadedPilot(column - 2) : nullptr;
    if (!pilot)
        return;
    ChannelRecord *channel = ChannelOfRow(pilot, kind, index);
    gCurrentChannel = channel;
    graph->courbeSelect = 0;
    if (!channel)
        return;
    if (graph->nbcourbes < 4)
        AddWithStyle(graph, channel, pilot->currentLap, gCurveStyles[graph->nbcourbes], mode, 1);
}

/* ---- removing --------------------------------------------------------------- */

/* An emptied XY graph goes back to the axes of a new graph (0 .. 10, then
** following the data again), its slides with them: nothing of the traces
** it showed stays on screen. */
static void ResetXYAxes(Graphe *graph)
{
    for (GraphAxis axis : {GRAPH_X_AXIS, GRAPH_Y_AXIS}) {
        SetAxisScalingMode(graph->panel, graph->ctrl, axis, GRAPH_MANUAL, 0.0, 10.0);
        SetAxisScalingMode(graph->panel, graph->ctrl, axis, GRAPH_AUTOSCALE, 0.0, 0.0);
    }
    for (int slide : {graph->ySlide, graph->xSlide})
        if (slide > 0) {
            SetCtrlAttribute(graph->panel, slide, ATTR_MIN_VALUE, 0.0);
            SetCtrlAttribute(graph->panel, slide, ATTR_MAX_VALUE, 10.0);
            SetCtrlVal(graph->panel, slide, 0.0);   /* not the old traces' value at the cursor */
        }
}

static void ShowEmptyTimeAxes(const Graphe *graph, double xmin, double xmax);

void EffaceGraphe(Graphe *graph)
{
    if (!graph)
        return;
    /* An XY graph's labels are not one per trace (axis names in fields 0
    ** and 1, trace 1's values in fields 2 and 3): all of them go. */
    const bool xy = graph->type == GRAPHE_XY;
    int labelled = graph->nbcourbes + (int)graph->absents.size();   /* absent traces name free slots */
    if (!graph->canalDiag.empty())
        labelled = std::max(labelled, std::clamp(graph->pilotDiag, 0, 3) + 1);   /* its session's slot */
    for (int k = 0; k < 4; k++) {
        if (!graph->courbes[k] && !xy && k >= labelled)
            continue;
        graph->courbes[k].reset();
        ClearSlotDisplay(graph, k);
    }
    graph->nbcourbes = 0;
    graph->absents.clear();
    graph->canalDiag.clear();
    graph->canalStat.clear();
    graph->courbeSelect = -1;
    if (xy && graph->ctrl > 0)
        ResetXYAxes(graph);
    if (graph->type == GRAPHE_STAT) {
        if (graph->ctrl > 0)
            CanvasClear(graph->panel, graph->ctrl);
        if (graph->ctrlMini > 0)
            SetCtrlVal(graph->panel, graph->ctrlMini, 0.0);
        if (graph->ctrlMaxi > 0)
            SetCtrlVal(graph->panel, graph->ctrlMaxi, 0.0);
        graph->canal[0] = graph->canal[1] = nullptr;
        return;
    }
    if (graph->ctrl > 0)
        DeleteGraphPlot(graph->panel, graph->ctrl, GRAPH_ALL_PLOTS);
    if (graph->nbBits > 0) {
        for (int c : graph->bitLabels)
            if (c > 0)
                DiscardCtrl(graph->panel, c);
        graph->bitLabels.clear();
        graph->bitPlots.clear();
        /* The main cursor as every time graph has it: a solid line. */
        SetCursorAttribute(graph->panel, graph->ctrl, 5, CURSOR_ATTR_STYLE, CURSOR_VERTICAL_LINE);
        SetCursorAttribute(graph->panel, graph->ctrl, 5, CURSOR_ATTR_LINE_STYLE, LINE_SOLID);
        SetCursorAttribute(graph->panel, graph->ctrl, 5, CURSOR_ATTR_ENABLED, 1);
        graph->nbBits = 0;
        InstallCtrlCallback(graph->panel, graph->ctrl, gestionde3graphes, nullptr);
    }
    if (graph->type == GRAPHE_TIME && graph->ctrl > 0)
        ShowEmptyTimeAxes(graph, 0.0, 0.0);
    ShowMainCursorMarker(graph);
}

void RetireCourbe(Graphe *graph, int t)
{
    if (!graph || t < 0 || t >= graph->nbcourbes)
        return;
    for (int k = t; k < 3; k++)
        graph->courbes[k] = std::move(graph->courbes[k + 1]);
    graph->courbes[3].reset();
    graph->nbcourbes--;
    ClearSlotDisplay(graph, graph->nbcourbes);
    /* The selected-scale trace follows its trace down; when it was the one
    ** removed, the first remaining trace takes over (none left: -1). */
    if (graph->courbeSelect > t)
        graph->courbeSelect--;
    else if (graph->courbeSelect == t)
        graph->courbeSelect = graph->nbcourbes > 0 && graph->origscale == 0 ? 0 : -1;
    if (graph->courbeSelect >= graph->nbcourbes)
        graph->courbeSelect = graph->nbcourbes > 0 ? graph->nbcourbes - 1 : -1;
    assert(CheckGraphe(graph));
}

static void RescaleToShownRange(Graphe *graph)
{
    GraphScaling mode;
    double xmin = 0.0, xmax = 0.0;
    if (GetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, &mode, &xmin, &xmax) == GRAPH_OK)
        MajEchellesGraphe(graph, (float)xmin, (float)xmax);
}

void SupprimeCourbe(Graphe *graph, int t)
{
    if (!graph || t < 0 || t >= graph->nbcourbes)
        return;
    ForgetAbsentTraces(graph);   /* a removal is the user's change of the graph */
    RetireCourbe(graph, t);
    TraceCourbesGraphe(graph);
    RescaleToShownRange(graph);
    /* The traces that moved down a slot, and the main cursor, go to the
    ** page's cursor: no marker stays where the deleted trace was. */
    if (graph->type == GRAPHE_TIME)
        if (const PageGraphes *page = graph->page ? graph->page : gCurrentPage)
            PlaceCurseursGraphe(graph, page->curseur, 5, 0.0f);   /* 5: the main cursor */
}

void CouleurCourbe(Graphe *graph, int t, int couleur)
{
    if (!graph || t < 0 || t >= graph->nbcourbes)
        return;
    graph->courbes[t]->couleur = couleur;
    TraceCourbesGraphe(graph);
}

/* ---- rebuilding ---------------------------------------------------------------- */

/* Rebuilds the slots for which `rebuild` gives a new trace; a slot whose
** rebuild gives none is removed and the trace moving into it is examined
** next. With keepShift (same abscissa, another lap) a new trace takes the
** old one's shift, so a session's offset still matches its traces;
** otherwise a session whose shifted trace is replaced loses its pan
** offset, so the cursor indices keep matching the unshifted traces. */
template <typename Rebuild>
static void RebuildSlots(Graphe *graph, bool keepShift, Rebuild rebuild)
{
    int t = 0;
    while (t < graph->nbcourbes) {
        const Courbe &old = *graph->courbes[t];
        bool touched = false;
        std::shared_ptr<Courbe> fresh = rebuild(old, &touched);
        if (!touched) {
            t++;
            continue;
        }
        if (fresh && keepShift && old.pan != 0.0f) {
            DecaleCourbe(fresh.get(), 1, old.pan);
        } else if (old.pan != 0.0f) {
            if (PilotSession *pilot = LoadedPilot(old.canal->fileIndex))
                pilot->panOffset = 0.0f;
        }
        if (!fresh) {
            RetireCourbe(graph, t);
            continue;
        }
        graph->courbes[t] = std::move(fresh);
        t++;
    }
    assert(CheckGraphe(graph));
}

void MajCourbesGraphe(Graphe *graph, LapRecord *lap, int fileIndex)
{
    if (!graph)
        return;
    RebuildSlots(graph, true, [&](const Courbe &old, bool *touched) -> std::shared_ptr<Courbe> {
        if (old.canal->fileIndex != fileIndex)
            return nullptr;
        *touched = true;
        return CreeCourbe(lap, old.canalX, old.canal, old.couleur, old.typepoints, old.typereliage,
                          old.typecourbe, old.mode);
    });
    if (graph->nbBits > 0 && graph->pilotDiag == fileIndex)
        RedrawGrapheDiag(graph);
}

void RefaitCourbesGraphe(Graphe *graph, int mode)
{
    if (!graph)
        return;
    RebuildSlots(graph, false, [&](const Courbe &old, bool *touched) -> std::shared_ptr<Courbe> {
        if (old.mode == COURBE_XY)
            return nullptr;
        *touched = true;
        return CreeCourbe(old.tour, nullptr, old.canal, old.couleur, old.typepoints, old.typereliage,
                          old.typecourbe, mode);
    });
}

/* The screen built again once for the shown laps: of session fileIndex
** (lap), or of every loaded session when fileIndex is -1. */
static void BuildForShownLaps(LapRecord *lap, int fileIndex)
{
    for (auto &p : gInterface.onglets)
        InitAbscissePage(p.get());
    if (gBuildScreenHook) {
        gBuildScreenHook();   /* as an open builds it */
    } else {
        for (auto &p : gInterface.onglets)
            for (Graphe &g : p->graphes) {
                for (int s = 0; s < 2; s++)
                    if (fileIndex == s || (fileIndex < 0 && LoadedPilot(s)))
                        MajCourbesGraphe(&g, fileIndex == s ? lap : LoadedPilot(s)->currentLap, s);
                TraceCourbesGraphe(&g);
            }
    }
    for (auto &p : gInterface.onglets)
        ApplyZoomWindow(p.get());
}

void MajCourbesPilote(PageGraphes *page, LapRecord *lap, int fileIndex)
{
    (void)page;
    BuildForShownLaps(lap, fileIndex);
}

void MajCourbesPilotes() { BuildForShownLaps(nullptr, -1); }

void ChangeAbscisseGraphes(PageGraphes *page, int mode)
{
    (void)page;
    if (gNoDistanceChannel == 1)
        mode = 0;   /* no distances to draw against: the pages stay in time */
    for (auto &p : gInterface.onglets) {
        InitAbscissePage(p.get());
        for (Graphe &g : p->graphes) {
            RefaitCourbesGraphe(&g, mode);
            TraceCourbesGraphe(&g);
        }
        ApplyZoomWindow(p.get());
    }
}

/* ---- x base ------------------------------------------------------------------ */

/* The page's pan value returns to 0 with a new x base; the traces' own
** shifts and the sessions' offsets live with the traces (restore-pan or a
** change of abscissa mode takes them off). */
static void ResetPagePan(PageGraphes *page) { page->pan = 0.0f; }

static void ForceTimeWithoutDistance(PageGraphes *page)
{
    if (gNoDistanceChannel == 1) {
        page->tempsDistance = 0;
        if (page->ctrlTempsDistance > 0 && gMainPanel > 0) {
            SetCtrlAttribute(gMainPanel, page->ctrlTempsDistance, ATTR_DIMMED, 1);
            SetCtrlVal(gMainPanel, page->ctrlTempsDistance, 0);
        }
        UpdateAbscissaUnit();
    } else if (page->ctrlTempsDistance > 0 && gMainPanel > 0) {
        SetCtrlAttribute(gMainPanel, page->ctrlTempsDistance, ATTR_DIMMED, 0);
    }
}

static const LapRecord *ShownLap(int p)
{
    const PilotSession *pilot = LoadedPilot(p);
    return pilot ? pilot->currentLap : nullptr;
}

static void BuildXBase(PageGraphes *page)
{
    float whole = 0.0f;
    bool first = true;
    for (int p = 0; p < 2; p++) {
        page->xBase[p].clear();
        const LapRecord *lap = ShownLap(p);
        if (!lap || lap->count[BASE_RATE_INDEX] < 1)
            continue;
        const int n = lap->count[BASE_RATE_INDEX];
        float end;
        if (page->tempsDistance == 0) {
            std::vector<float> &b = page->xBase[p];
            b.assign((size_t)n, 0.0f);
            for (int j = 1; j < n; j++)
                b[j] = b[j - 1] + 0.005f;
            end = (float)n / 200.0f;
        } else {
            page->xBase[p] = lap->distance;
            end = lap->distance.empty() ? 0.0f : lap->distance.back();
        }
        whole = first ? end : MaxFloat(whole, end);
        first = false;
    }
    page->zoomMax[0] = whole;
}

int InitAbscissePage(PageGraphes *page)
{
    if (!page)
        return -1;
    ResetPagePan(page);
    page->zoomMin[0] = 0.0f;
    const LapRecord *lapA = ShownLap(0);
    if (!lapA || lapA->count[BASE_RATE_INDEX] < 1)
        return -1;
    ForceTimeWithoutDistance(page);
    BuildXBase(page);
    FitZoomWindow(page);
    if (page->slideX > 0 && page->panel > 0) {
        /* The slide takes the whole window; it stays hidden on the pages
        ** whose layout hides it (XY and statistics grids, bottom graph). */
        int visible = 1;
        GetCtrlAttribute(page->panel, page->slideX, ATTR_VISIBLE, &visible);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_VISIBLE, 0);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_MIN_VALUE, (double)page->zoomMin[0]);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_MAX_VALUE, (double)page->zoomMax[0]);
        SetCtrlAttribute(page->panel, page->slideX, ATTR_VISIBLE, visible);
    }
    return 1;
}

void MemoPositionsGraphes(PageGraphes *page)
{
    if (!page)
        return;
    const size_t n = page->graphes.size();
    page->tops.assign(n, 0);
    page->lefts.assign(n, 0);
    page->heights.assign(n, 0);
    page->widths.assign(n, 0);
    for (size_t i = 0; i < n; i++) {
        Graphe &g = page->graphes[i];
        UiRect r;
        if (g.ctrl > 0 && GetCtrlBoundingRect(g.panel, g.ctrl, &r) == 0) {
            g.top = page->tops[i] = r.top;
            g.left = page->lefts[i] = r.left;
            g.height = page->heights[i] = r.height;
            g.width = page->widths[i] = r.width;
        }
    }
}

Graphe *TrouveGraphe(int panel, int control)
{
    for (auto &p : gInterface.onglets)
        for (Graphe &g : p->graphes)
            if (g.panel == panel && g.ctrl == control)
                return &g;
    return nullptr;
}

/* ---- drawing ------------------------------------------------------------------ */

static void WriteLabel(const Graphe *graph, int ctrl, const std::string &text, int colour, int bold)
{
    if (ctrl <= 0)
        return;
    SetCtrlVal(graph->panel, ctrl, text);
    SetCtrlAttribute(graph->panel, ctrl, ATTR_TEXT_COLOR, colour);
    SetCtrlAttribute(graph->panel, ctrl, ATTR_TEXT_BOLD, bold);
    SetCtrlAttribute(graph->panel, ctrl, ATTR_VISIBLE, 1);
}

/* The letter that names session p (0 A, 1 B) on the screen, open or not. */
static std::string SessionLetter(int p)
{
    if (const PilotSession *pilot = LoadedPilot(p))
        return pilot->label;
    return std::string(1, (char)('A' + std::clamp(p, 0, 3)));
}

static std::string PilotLabel(const ChannelRecord *c)
{
    const PilotSession *pilot = (c->fileIndex >= 0 && c->fileIndex < 4) ? gPilots[c->fileIndex] : nullptr;
    return pilot ? pilot->label : "";
}

static void PlotTrace(Graphe *graph, int t, const std::vector<float> &y)
{
    const Courbe &c = *graph->courbes[t];
    PlotXY(graph->panel, graph->ctrl, c.x.data(), y.data(), c.n, c.typecourbe, c.typepoints, c.typereliage,
           c.couleur);
    SetCursorAttribute(graph->panel, graph->ctrl, t + 1, CURSOR_ATTR_STYLE, CURSOR_POINT);
    SetCursorAttribute(graph->panel, graph->ctrl, t + 1, CURSOR_ATTR_POINT_STYLE, POINT_EMPTY_CIRCLE);
    SetCursorAttribute(graph->panel, graph->ctrl, t + 1, CURSOR_ATTR_COLOUR, c.couleur);
}

/* Whether the pilot's file holds the channel, shown or not: a pair shows
** only the channels both files have. */
static bool FileHasChannel(const PilotSession *pilot, const std::string &ident)
{
    for (const ChannelRecord &c : pilot->channels)
        if (ident == c.ident)
            return true;
    return false;
}

std::string AbsentChannelText(int pilot, const std::string &ident)
{
    const PilotSession *session = LoadedPilot(pilot);
    const PilotSession *other = LoadedPilot(1 - pilot);
    if (!session && other)
        return std::string(LangText("no ", "pas de ")) + SessionLetter(pilot);   /* short: it fits a value label */
    if (session && other && FileHasChannel(session, ident))
        return std::string(LangText("not in ", "sans ")) + other->label;   /* short: it fits a value label */
    return LangText("absent", "absent");
}

bool HasKeptChannels(const Graphe *graph)
{
    if (!graph)
        return false;
    if (graph->type == GRAPHE_XY)
        return graph->nbcourbes == 0 && !graph->chnameX.empty() && !graph->chnameY.empty();
    if (graph->type == GRAPHE_STAT)
        return !graph->canal[0] && !graph->canalStat.empty();
    return !graph->absents.empty() || (graph->nbBits <= 0 && !graph->canalDiag.empty());
}

/* A kept channel's label slot: its name greyed, the reason in place of a value. */
static void WriteAbsentSlot(const Graphe *graph, int slot, const std::string &name, const std::string &why)
{
    WriteLabel(graph, graph->ctrlString[slot], name, kAbsentColour, 0);
    WriteLabel(graph, graph->ctrlUnit[slot], "", kAbsentColour, 0);
    WriteLabel(graph, graph->ctrlNum[slot], why, kAbsentColour, 0);
}

/* The free label slots name the graph's absent traces, greyed, with no
** value (AbsentChannelText); a diagnostic channel the sessions lack is
** named in its session's slot, as it is when drawn. Those of a pilot not
** open say so: "B: GEAR" and "no B". */
static void ShowAbsentTraces(Graphe *graph)
{
    if (graph->noLabels || graph->type != GRAPHE_TIME || !LoadedPilot(0))
        return;
    int slot = graph->nbcourbes;
    for (size_t i = 0; i < graph->absents.size() && slot < 4; i++, slot++) {
        const PresetTrace &a = graph->absents[i];
        WriteAbsentSlot(graph, slot, SessionLetter(a.pilot) + LabelSeparator() + a.chname, AbsentChannelText(a.pilot, a.chname));
    }
    if (graph->nbBits <= 0 && !graph->canalDiag.empty())
        WriteAbsentSlot(graph, std::clamp(graph->pilotDiag, 0, 3), SessionLetter(graph->pilotDiag) + LabelSeparator() + graph->canalDiag,
                        AbsentChannelText(graph->pilotDiag, graph->canalDiag));
}

/* An XY graph whose pair no open session has names its axes greyed, each
** channel with the reason in its value field. */
static void ShowAbsentXYPair(Graphe *graph)
{
    if (graph->noLabels || !HasKeptChannels(graph) || !LoadedPilot(0))
        return;
    const std::string names[2] = {graph->chnameY, graph->chnameX};
    for (int axis = 0; axis < 2; axis++) {
        const bool has = FindChannelByName(LoadedPilot(0), names[axis].c_str()) != nullptr;
        WriteLabel(graph, graph->ctrlString[axis], std::string(axis == 0 ? "Y" : "X") + LabelSeparator() + names[axis],
                   kAbsentColour, 0);
        WriteLabel(graph, graph->ctrlUnit[axis], "", kAbsentColour, 0);
        WriteLabel(graph, graph->ctrlNum[axis], has ? "" : AbsentChannelText(0, names[axis]), kAbsentColour, 0);
    }
}

static void DrawTimeGraph(Graphe *graph)
{
    if (graph->nbBits == 0) {
        DeleteGraphPlot(graph->panel, graph->ctrl, GRAPH_ALL_PLOTS);
        SetActiveGraphCursor(graph->panel, graph->ctrl, 5);   /* a click moves the main cursor */
        ShowMainCursorMarker(graph);
    }
    for (int t = 0; t < graph->nbcourbes; t++) {
        const Courbe &c = *graph->courbes[t];
        PlotTrace(graph, t, graph->origscale == 0 ? c.yNorm : c.y);
        if (graph->noLabels)
            continue;
        graph->nbdecim[t] = LitNbDecim(c.canal->label);
        const int bold = c.canal->filter >= 1;
        WriteLabel(graph, graph->ctrlString[t], PilotLabel(c.canal) + LabelSeparator() + c.canal->label, c.couleur, bold);
        WriteLabel(graph, graph->ctrlUnit[t], c.canal->unit, c.couleur, bold);
        WriteLabel(graph, graph->ctrlNum[t], "", c.couleur, bold);
    }
    ShowAbsentTraces(graph);
}

static void DrawXYGraph(Graphe *graph)
{
    DeleteGraphPlot(graph->panel, graph->ctrl, GRAPH_ALL_PLOTS);
    while (graph->nbcourbes > 2)
        RetireCourbe(graph, graph->nbcourbes - 1);
    for (int t = 0; t < graph->nbcourbes; t++) {
        const Courbe &c = *graph->courbes[t];
        PlotTrace(graph, t, c.y);
        if (graph->noLabels)
            continue;
        const int bold = c.canal->filter >= 1;
        graph->nbdecim[2 * t] = LitNbDecim(c.canal->label);
        WriteLabel(graph, graph->ctrlNum[2 * t], "", c.couleur, bold);
        if (c.canalX) {
            graph->nbdecim[2 * t + 1] = LitNbDecim(c.canalX->label);
            WriteLabel(graph, graph->ctrlNum[2 * t + 1], "", c.couleur, bold);
        }
        /* The axes are named after the first trace's channels, pilot A's
        ** as the channel tables name them (the label menu acts on them). */
        if (t > 0)
            continue;
        WriteLabel(graph, graph->ctrlString[0], std::string("Y") + LabelSeparator() + c.canal->label, 0x000000, bold);
        WriteLabel(graph, graph->ctrlUnit[0], c.canal->unit, 0x000000, bold);
        if (c.canalX) {
            WriteLabel(graph, graph->ctrlString[1], std::string("X") + LabelSeparator() + c.canalX->label, 0x000000, bold);
            WriteLabel(graph, graph->ctrlUnit[1], c.canalX->unit, 0x000000, bold);
        }
    }
    ShowAbsentXYPair(graph);
}

void TraceCourbesGraphe(Graphe *graph)
{
    if (!graph || graph->ctrl <= 0)
        return;
    if (graph->type == GRAPHE_TIME)
        DrawTimeGraph(graph);
    else if (graph->type == GRAPHE_XY)
        DrawXYGraph(graph);
    else if (graph->type == GRAPHE_STAT)
        DrawStatHistogram(graph, 1);
}

void AfficheValeurCourbe(Graphe *graph, int slot, float value)
{
    if (!graph || slot < 0 || slot > 3 || graph->ctrlNum[slot] <= 0)
        return;
    const int decimals = std::clamp(graph->nbdecim[slot], 0, 9);
    SetCtrlVal(graph->panel, graph->ctrlNum[slot], FormatDecimals((double)value, decimals));
}

/* ---- axes ------------------------------------------------------------------------ */

static void SetSlideRange(const Graphe *graph, int slide, double min, double max)
{
    if (slide <= 0)
        return;
    SetCtrlAttribute(graph->panel, slide, ATTR_MIN_VALUE, min);
    SetCtrlAttribute(graph->panel, slide, ATTR_MAX_VALUE, max);
}

static void SetAxes(const Graphe *graph, double xmin, double xmax, double ymin, double ymax)
{
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, GRAPH_MANUAL, xmin, xmax);
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, ymin, ymax);
    SetSlideRange(graph, graph->ySlide, ymin, ymax);
}

/* A time graph with no trace shows one y axis however it was emptied
** (cleared, its traces gone absent at an open, a restart): 0-10, its slide
** too; its x axis still shows the page's window, like its neighbours. */
static void ShowEmptyTimeAxes(const Graphe *graph, double xmin, double xmax)
{
    /* Not the rows of a diagnostic graph it may have been: automatic
    ** divisions and the scale slide shown. */
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_Y_DIVISIONS, -1);
    if (graph->ySlide > 0)
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_VISIBLE, 1);
    if (xmax > xmin)
        SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, GRAPH_MANUAL, xmin, xmax);
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, 0.0, 10.0);
    SetSlideRange(graph, graph->ySlide, 0.0, 10.0);
}

static int ScaleDiagGraph(Graphe *graph, float xmin, float xmax)
{
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_X_AXIS, GRAPH_MANUAL, xmin, xmax);
    SetAxisScalingMode(graph->panel, graph->ctrl, GRAPH_Y_AXIS, GRAPH_MANUAL, -1.0, (double)graph->nbBits);
    if (graph->ySlide > 0)
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_VISIBLE, 0);
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_Y_DIVISIONS, graph->nbBits + 1);
    return -1;
}

/* The graph's own autoscaled axes become the ranges of its slides. */
static int ReadBackAutoScale(Graphe *graph)
{
    majLimitesAxesXY(graph);
    return -1;
}

/* Smallest and largest y of every trace over [xmin, xmax]. */
static void DataRange(const Graphe *graph, float xmin, float xmax, float *lo, float *hi)
{
    const PageGraphes *page = graph->page ? graph->page : gCurrentPage;
    const int mode = page ? page->tempsDistance : 0;
    bool first = true;
    for (int t = 0; t < graph->nbcourbes; t++) {
        const Courbe &c = *graph->courbes[t];
        /* In time mode the index comes from x itself, so the shift is taken
        ** off; the distance search runs over the shifted x values. */
        const float shift = mode == 0 ? c.pan : 0.0f;
        const int rate = (int)c.canal->rate;
        int i1 = AbscisseVersIndex(xmin - shift, mode, rate, c.n, c.x.data());
        int i2 = AbscisseVersIndex(xmax - shift, mode, rate, c.n, c.x.data());
        i1 = std::clamp(i1, 0, c.n - 1);
        i2 = std::clamp(i2, 0, c.n - 1);
        if (first) {
            *lo = *hi = c.y[i1];
            first = false;
        }
        for (int i = i1; i <= i2; i++) {
            *lo = std::min(*lo, c.y[i]);
            *hi = std::max(*hi, c.y[i]);
        }
    }
}

static void WidenDegenerate(float *lo, float *hi)
{
    if (!std::isfinite(*lo) || !std::isfinite(*hi)) {
        *lo = -0.1f;
        *hi = 0.1f;
    } else if (*lo == *hi) {
        if (*lo == 0.0f) {
            *lo = -0.1f;
            *hi = 0.1f;
        } else {
            const float a = std::fabs(*lo), b = std::fabs(*hi);
            *lo -= 0.1f * a;
            *hi += 0.1f * b;
        }
    }
}

int MajEchellesGraphe(Graphe *graph, float xmin, float xmax)
{
    if (!graph || graph->ctrl <= 0)
        return -1;
    if (graph->type == GRAPHE_STAT) {
        DrawStatHistogram(graph, 1);   /* the histogram follows the window */
        return -1;
    }
    if (graph->ySlide > 0)
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_VISIBLE, 1);
    if (graph->nbBits > 0)
        return ScaleDiagGraph(graph, xmin, xmax);
    SetGraphAttribute(graph->panel, graph->ctrl, GRAPH_ATTR_Y_DIVISIONS, -1);
    if (graph->type == GRAPHE_XY) {
        for (int p = 0; p < 2; p++)
            if (PilotSession *pilot = LoadedPilot(p))
                MajCourbesGraphe(graph, pilot->currentLap, p);
        TraceCourbesGraphe(graph);
    }
    if (graph->type == GRAPHE_TIME && graph->nbcourbes == 0) {
        ShowEmptyTimeAxes(graph, xmin, xmax);   /* before any scale rule: nothing to scale */
        return -1;
    }
    if (graph->autoScale == 1)
        return ReadBackAutoScale(graph);
    if (graph->ySlide > 0)
        SetCtrlAttribute(graph->panel, graph->ySlide, ATTR_TEXT_BGCOLOR,
                         graph->origscale == 1 ? 0xC0C0C0 : 0xFFFFFF);
    if (graph->courbeSelect < 0 && graph->nbcourbes > 0)
        graph->courbeSelect = 0;
    if (graph->origscale == 0 && graph->nbcourbes > 0) {
        const Courbe &sel = *graph->courbes[std::min(graph->courbeSelect, graph->nbcourbes - 1)];
        SetAxes(graph, xmin, xmax, 0.0, 1.0);
        SetSlideRange(graph, graph->ySlide, sel.min, sel.max);
        return -1;
    }
    FixRangeFromTraces(graph);
    if (graph->fixedRange == 1) {
        SetAxes(graph, xmin, xmax, graph->fixedMin, graph->fixedMax);
        return -1;
    }
    if (graph->nbcourbes == 0)
        return -1;
    float lo = 0.0f, hi = 0.0f;
    DataRange(graph, xmin, xmax, &lo, &hi);
    WidenDegenerate(&lo, &hi);
    SetAxes(graph, xmin, xmax, lo, hi);
    return 0;
}
