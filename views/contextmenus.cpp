/*
** Trace context menus (see contextmenus.h): the popups CONTEXT (a trace's
** label), CONTEXT_2 (an interval), MINMAX and TRACEPROP, their callbacks
** and the min / max table.
**
** Owns gContextTrace, gLabelColour, gChannelConfigHooks and the panel of
** the last clicked label.
** The label's control id is kept in CONTEXT's hidden numeric control and
** every action looks its trace up again: a trace deleted meanwhile is
** never touched.
*/
#include "views/contextmenus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ui/graph.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitable.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "uir/contextmenus.h"
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/floatwindows.h"
#include "views/gestiongraphes.h"
#include "views/modeles.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

// Index of the clicked trace in gContextGraph; 0 for an XY graph's axis label; -1 when the last
// look-up found no trace.
int gContextTrace = -1;
// Text colour of the clicked label, read by Menu_MinMax and used as the row colour of the
// single-trace min / max table.
int gLabelColour = 0;

void ResetContextMenus()
{
    gContextTrace = -1;
    gLabelColour = 0;
}
// Either hook may be unset; CanZero and CanSetUp check them, so the matching entries are dimmed
// rather than calling a null hook.
ChannelConfigHooks gChannelConfigHooks;

// Written by ClicDroitLabel, read by Menu_MinMax to fetch the label's text colour; 0 means no
// label panel is known yet.
static int sLabelPanel = 0;   /* panel of the last clicked label */

// The colour of the interval cursors after a shift, and the cursor index that SetIntervalCursors
// recolours on each time graph.
enum { INTERVAL_RED = 0xFF0000, CURSOR_INTERVAL = 6 };

/* ---- look-ups ------------------------------------------------------------------ */

/* An XY graph's labels name its axes, not its traces: name field 0 the y
** channel, name field 1 the x channel, of the first trace's session. */
static ChannelRecord *XYLabelChannel(const Graphe &g, int labelCtrl)
{
    // Both axis labels resolve through the first trace, so an XY graph with no first trace has no
    // label channel.
    if (g.nbcourbes < 1 || !g.courbes[0])
        return nullptr;
    if (g.ctrlString[0] == labelCtrl)
        return g.courbes[0]->canal;
    if (g.ctrlString[1] == labelCtrl)
        return g.courbes[0]->canalX;
    return nullptr;
}

// Walks the current page's graphs; the first graph with a matching label wins. A label id of 0 or
// below never matches.
ChannelRecord *TrouveCourbeLabel(int labelCtrl)
{
    if (gCurrentPage && labelCtrl > 0)
        for (Graphe &g : gCurrentPage->graphes) {
            ChannelRecord *found = nullptr;
            int trace = -1;
            if (g.type == GRAPHE_XY) {
                found = XYLabelChannel(g, labelCtrl);
                trace = 0;
            } else {
                // At most four labels per graph are compared, so a trace beyond the fourth is
                // never found from its label.
                for (int k = 0; k < g.nbcourbes && k < 4 && !found; k++)
                    if (g.ctrlString[k] == labelCtrl && g.courbes[k])
                        found = g.courbes[k]->canal, trace = k;
            }
            if (found) {
                // A look-up that succeeds also makes the graph current; ContextChannel relies on
                // this to refresh gCurrentGraph before every menu action.
                gContextGraph = &g;
                gContextTrace = trace;
                gCurrentGraph = &g;
                return found;
            }
        }
    // On failure only the trace index is reset; gContextGraph and gCurrentGraph keep what an
    // earlier look-up set.
    gContextTrace = -1;
    return nullptr;
}

/* The actions on a trace and on the window's abscissa: none of them has a
** meaning on an XY graph's axis label. */
static bool OnXYGraph()
{
    // Depends on gContextGraph from the latest look-up, so callers run ContextChannel or
    // TrouveCourbeLabel first.
    return gContextGraph && gContextGraph->type == GRAPHE_XY;
}

/* The label kept in CONTEXT, looked up again; its session made current. */
static ChannelRecord *ContextChannel()
{
    int label = 0;
    // The label id written by ClicDroitLabel; looking it up again means a trace deleted since the
    // click yields null.
    if (gContextPanel > 0)
        GetCtrlVal(gContextPanel, CONTEXT_NUMERIC, &label);
    ChannelRecord *c = TrouveCourbeLabel(label);
    if (c && c->fileIndex >= 0 && c->fileIndex < 2 && gPilots[c->fileIndex])
        gCurrentPilot = gPilots[c->fileIndex];
    return c;
}

static bool TraceKnown()
{
    return gCurrentGraph && gContextTrace >= 0 && gContextTrace < gCurrentGraph->nbcourbes &&
           gCurrentGraph->courbes[gContextTrace];
}

static PilotSession *SessionOf(const ChannelRecord *c)
{
    // Indices 0 and 1 are the only sessions, and only while that many are loaded.
    return c && c->fileIndex >= 0 && c->fileIndex < gNbPilots && c->fileIndex < 2 ? gPilots[c->fileIndex] : nullptr;
}

/* The trace of gContextGraph that shows channel c (the clicked one first). */
static const Courbe *TraceOf(const ChannelRecord *c)
{
    if (!gContextGraph)
        return nullptr;
    // The clicked trace comes first, so when one channel appears in several traces of the graph,
    // the one that was clicked is used.
    if (gContextTrace >= 0 && gContextTrace < gContextGraph->nbcourbes &&
        gContextGraph->courbes[gContextTrace]->canal == c)
        return gContextGraph->courbes[gContextTrace].get();
    for (int k = 0; k < gContextGraph->nbcourbes; k++)
        if (gContextGraph->courbes[k]->canal == c)
            return gContextGraph->courbes[k].get();
    return nullptr;
}

/* Sample indices of the visible window for trace t of channel c (the
** window limits as they stand, the trace's shift not removed). */
static void WindowIndices(const ChannelRecord *c, const Courbe &t, const LapRecord *lap, int *i1, int *i2)
{
    const PageGraphes *page = gCurrentPage;
    // Zoom level 1 reads the second pair of window limits; any other level reads the first.
    const int l = page->niveauZoom == 1 ? 1 : 0;
    // Capped by both the lap's sample count at the channel's rate and the trace's points, so both
    // indices stay inside each array.
    const int n = std::min(lap->count[c->rateIndex], t.n);
    *i1 = AbscisseVersIndex(page->zoomMin[l], page->tempsDistance, (int)c->rate, n, t.x.data());
    *i2 = AbscisseVersIndex(page->zoomMax[l], page->tempsDistance, (int)c->rate, n, t.x.data());
}

/* Sample index of abscissa x on a trace shifted by its pan: in time the
** shift is taken off x, in distance the shifted x values are searched. */
static int ShiftedIndex(float x, const Courbe &t, int mode)
{
    const int rate = (int)t.canal->rate;
    // In time the search is on the unshifted x: with a pan of 2.0, the abscissa 10.0 looks up 8.0.
    if (mode == 0)
        return AbscisseVersIndex(x - t.pan, mode, rate, t.n, t.x.data());
    return AbscisseVersIndex(x, mode, rate, t.n, t.x.data());
}

MinMaxRow ComputeMinMax(const ChannelRecord *channel, const LapRecord *lap, int first, int last)
{
    MinMaxRow r;
    // Starting from the first sample means an empty range still gives min = max = that sample,
    // with a mean of 0.
    r.min = r.max = GetLapSample(channel, lap, first);
    double sum = 0.0;
    // Half-open range: first = 10, last = 14 covers samples 10 to 13, and the mean divides by 4.
    for (int j = first; j < last; j++) {
        const float v = GetLapSample(channel, lap, j);
        if (v < r.min)
            r.min = v;
        if (v > r.max)
            r.max = v;
        sum += v;
    }
    r.mean = last > first ? (float)(sum / (last - first)) : 0.0f;
    return r;
}

/* ---- go to max / min ----------------------------------------------------------- */

void GotoMinMax(int which)
{
    // which 1 finds the maximum, any other value the minimum.
    ChannelRecord *c = gCurrentChannel;
    PilotSession *pilot = SessionOf(c);
    const Courbe *t = TraceOf(c);
    if (!c || !pilot || !pilot->currentLap || !t || !gCurrentPage || c->rate <= 0.0f)
        return;
    const LapRecord *lap = pilot->currentLap;
    int i1 = 0, i2 = 0;
    WindowIndices(c, *t, lap, &i1, &i2);
    int best = i1;
    float value = GetLapSample(c, lap, i1);
    for (int j = i1; j < i2; j++) {
        const float v = GetLapSample(c, lap, j);
        // Strict comparisons keep the earliest sample when several share the extreme value.
        if (which == 1 ? v > value : v < value) {
            value = v;
            best = j;
        }
    }
    /* The whole page's cursor goes there, so that every graph and readout
    ** shows the same point. */
    const int k = std::clamp(best, 0, t->n - 1);
    const float x = t->x[(size_t)k];
    PageGraphes *page = gCurrentPage;
    page->curseur = x;
    DeplaceCurseurs(page, x, 5, 0.0f);
    ProcessDrawEvents();
    UpdateCursorReadouts(x, page);
    // The sample index is scaled by 200 / rate: sample 50 at 50 Hz gives 200.
    PlaceCurseursIndex(gContextGraph, (int)std::lround((double)best * 200.0 / c->rate));
}

/* ---- min / max table ---------------------------------------------------------- */

struct MinMaxRequest {
    ChannelRecord *channel;
    int first, last, colour;
};

static void AppendMinMaxRow(int table, int row, const MinMaxRequest &q)
{
    PilotSession *pilot = SessionOf(q.channel);
    // A row whose session is gone adds nothing to the table.
    if (!pilot)
        return;
    // Leaves the row's session and channel current as a side effect.
    gCurrentPilot = pilot;
    gCurrentChannel = q.channel;
    const MinMaxRow r = ComputeMinMax(q.channel, pilot->currentLap, q.first, q.last);
    const int p = gMinMaxPanel;
    // Appends one row at the end; rows are numbered from 1 by AfficheMinMax.
    InsertTableRows(p, table, -1, 1);
    SetTableRowAttribute(p, table, row, ATTR_LABEL_TEXT,
                         std::string(pilot->label) + LabelSeparator() + q.channel->label);
    SetTableCellVal(p, table, UiCell{1, row}, (double)r.min);
    SetTableCellVal(p, table, UiCell{2, row}, (double)r.max);
    SetTableCellVal(p, table, UiCell{3, row}, (double)r.mean);
    SetTableCellVal(p, table, UiCell{4, row}, std::string(q.channel->unit));
    SetTableRowAttribute(p, table, row, ATTR_TEXT_COLOR, q.colour);
    SetTableRowAttribute(p, table, row, ATTR_TEXT_BGCOLOR, gDisplayOptions.labelBackground);
}

// Mode 1 lists every trace of gContextGraph over the marked interval; mode 2 lists the current
// channel over the visible window; any other mode leaves an empty table.
void AfficheMinMax(int mode)
{
    if (gMinMaxPanel <= 0 || !gCurrentPage)
        return;
    std::vector<MinMaxRequest> rows;
    if (mode == 1 && gContextGraph) {
        for (int k = 0; k < gContextGraph->nbcourbes; k++) {
            const Courbe &t = *gContextGraph->courbes[k];
            const int m = gCurrentPage->tempsDistance;
            // Converted per trace, because each trace may carry its own pan.
            rows.push_back({t.canal, ShiftedIndex(gIntervalStart, t, m), ShiftedIndex(gIntervalEnd, t, m), t.couleur});
        }
    } else if (mode == 2) {
        ChannelRecord *c = gCurrentChannel;
        PilotSession *pilot = SessionOf(c);
        const Courbe *t = TraceOf(c);
        if (!pilot || !t)
            return;
        int i1 = 0, i2 = 0;
        WindowIndices(c, *t, pilot->currentLap, &i1, &i2);
        rows.push_back({c, i1, i2, gLabelColour});
    }
    const int table = MINMAX_TABLE;
    // Every row from 1 on is removed before refilling.
    DeleteTableRows(gMinMaxPanel, table, 1, -1);
    int row = 0;
    for (const MinMaxRequest &q : rows)
        if (SessionOf(q.channel))
            AppendMinMaxRow(table, ++row, q);
    // The table keeps at least one visible row even when it is empty.
    SetCtrlAttribute(gMinMaxPanel, table, ATTR_NUM_VISIBLE_ROWS, std::max(row, 1));
    SetCtrlAttribute(gMinMaxPanel, table, ATTR_NUM_VISIBLE_COLUMNS, 4);
    int width = 0, height = 0;
    GetCtrlAttribute(gMinMaxPanel, table, ATTR_WIDTH, &width);
    GetCtrlAttribute(gMinMaxPanel, table, ATTR_HEIGHT, &height);
    // Sized to the table plus a margin of 10 on each axis.
    SetPanelSize(gMinMaxPanel, height + 10, width + 10);
    PlacePopupAboutGraph(gMinMaxPanel, gCurrentGraph);   /* kept on the screen at its new size */
    InstallPopup(gMinMaxPanel);
}

/* ---- trace properties --------------------------------------------------------- */

void AfficheTraceProp()
{
    if (gTracePropPanel <= 0 || !TraceKnown())
        return;
    const Graphe *g = gCurrentGraph;
    SetCtrlVal(gTracePropPanel, TRACEPROP_COLOR, g->courbes[gContextTrace]->couleur);
    // With origscale 1 the scale box is dimmed; otherwise it is ticked only when this trace is the
    // graph's selected scale.
    SetCtrlAttribute(gTracePropPanel, TRACEPROP_SCALE, ATTR_DIMMED, g->origscale == 1 ? 1 : 0);
    SetCtrlVal(gTracePropPanel, TRACEPROP_SCALE, g->origscale != 1 && g->courbeSelect == gContextTrace ? 1 : 0);
    PlacePopupAboutGraph(gTracePropPanel, gCurrentGraph);
    InstallPopup(gTracePropPanel);
}

static int ChangeColor(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT || !TraceKnown())
        return 0;
    int colour = 0;
    GetCtrlVal(panel, control, &colour);
    CouleurCourbe(gCurrentGraph, gContextTrace, colour);
    ReplaceMainCursor(gCurrentPage);   /* the redraw emptied the values beside the graph */
    return 0;
}

static void RescaleToWindow(Graphe *g)
{
    const PageGraphes *page = g->page ? g->page : gCurrentPage;
    // The graph's own page is preferred; the window limits follow the same zoom-level rule as
    // WindowIndices.
    const int l = page && page->niveauZoom == 1 ? 1 : 0;
    if (page)
        MajEchellesGraphe(g, page->zoomMin[l], page->zoomMax[l]);
}

static int ShowScale(int panel, int control, int event, void *, int, int)
{
    if (event != EVENT_COMMIT || !TraceKnown())
        return 0;
    int on = 0;
    GetCtrlVal(panel, control, &on);
    // Unticking selects trace 0, not "none".
    gCurrentGraph->courbeSelect = on ? gContextTrace : 0;
    RescaleToWindow(gCurrentGraph);
    return 0;
}

/* ---- the trace popup ------------------------------------------------------------- */

/* Zero at the cursor: the channels it can zero, analog channels read
** through a gain and an offset (not through calibration points); it is not
** offered on any other. */
static bool CanZero(const ChannelRecord *c)
{
    // CanZero is null-safe on c, so a failed look-up just does nothing.
    return c && c->channelClass == CLASS_ANALOG && c->nbCalPoints < 2 && gChannelConfigHooks.zeroChannelAtCursor;
}

static bool CanSetUp(const ChannelRecord *c)
{
    // Any channel class except derived may be set up, provided the hook is set.
    return c && c->channelClass != CLASS_DERIVED && gChannelConfigHooks.openChannelConfig;
}

int ClicDroitLabel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData1, (void)eventData2;
    // Only a right-click or a left double-click acts, and only once the CONTEXT panel exists.
    if ((event != EVENT_RIGHT_CLICK && event != EVENT_LEFT_DOUBLE_CLICK) || gContextPanel <= 0)
        return 0;
    // Stored before the look-up so that each later menu action resolves the label again.
    SetCtrlVal(gContextPanel, CONTEXT_NUMERIC, control);
    sLabelPanel = panel;
    ChannelRecord *c = TrouveCourbeLabel(control);
    if (!c)
        return 0;   /* not a trace's label (a diagnostic graph's) */
    gCurrentChannel = c;
    if (PilotSession *pilot = SessionOf(c))
        gCurrentPilot = pilot;
    // A double-click opens the setup straight away without the popup; a derived channel gets a
    // message instead, and any other case does nothing.
    if (event == EVENT_LEFT_DOUBLE_CLICK) {
        if (CanSetUp(c))
            gChannelConfigHooks.openChannelConfig();
        else if (c->channelClass == CLASS_DERIVED)
            MessagePopup(MessageText(16), LangText("This channel is computed by the program: it has no setup.",
                                                   "Ce canal est calculé par le programme : il n'a pas de réglages."));
        return 0;
    }
    // Redone on every click, since each label may belong to a different channel or graph type.
    SetCtrlAttribute(gContextPanel, CONTEXT_SETUP, ATTR_DIMMED, CanSetUp(c) ? 0 : 1);
    SetCtrlAttribute(gContextPanel, CONTEXT_ZERO, ATTR_DIMMED, CanZero(c) ? 0 : 1);
    /* An XY graph's labels name its axes: Delete empties the graph. */
    SetCtrlAttribute(gContextPanel, CONTEXT_DELETE, ATTR_DIMMED, 0);
    for (int button : {CONTEXT_TRACEPROP, CONTEXT_GOTOMAX, CONTEXT_GOTOMIN, CONTEXT_MINMAX})
        SetCtrlAttribute(gContextPanel, button, ATTR_DIMMED, OnXYGraph() ? 1 : 0);
    PlacePopupAboutGraph(gContextPanel, gCurrentGraph);
    InstallPopup(gContextPanel);
    return 0;
}

static int Delete(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The XY branch runs only when the current graph is the one the label was found on.
    if (OnXYGraph() && gCurrentGraph == gContextGraph) {
        EffaceGraphe(gCurrentGraph);   /* Delete Traces: both sessions' traces go, */
        gCurrentGraph->chnameX.clear();   /* and the pair with them */
        gCurrentGraph->chnameY.clear();
    }
    else if (TraceKnown())
        SupprimeCourbe(gCurrentGraph, gContextTrace);
    // Both are cleared, so the next action needs a fresh look-up.
    gCurrentGraph = nullptr;
    gContextTrace = -1;
    RemovePopup(0);
    return 0;
}

static int Menu_Trace(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The look-up refreshes gCurrentGraph and gContextTrace; when it fails, TraceKnown is false
    // and AfficheTraceProp shows nothing.
    ContextChannel();
    if (OnXYGraph())
        return 0;
    RemovePopup(0);
    AfficheTraceProp();
    return 0;
}

static int GotoCommon(int event, int which)
{
    if (event != EVENT_COMMIT)
        return 0;
    ChannelRecord *c = ContextChannel();
    if (!c || OnXYGraph())
        return 0;   /* the popup stays */
    gCurrentChannel = c;
    RemovePopup(0);
    GotoMinMax(which);
    return 0;
}

// 1 goes to the maximum, 0 to the minimum.
static int Menu_Gotomax(int, int, int event, void *, int, int) { return GotoCommon(event, 1); }
static int Menu_Gotomin(int, int, int event, void *, int, int) { return GotoCommon(event, 0); }

static int Menu_MinMax(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    int label = 0;
    // The colour is read from the label itself before the look-up; without a known label panel,
    // the previous colour stays.
    GetCtrlVal(gContextPanel, CONTEXT_NUMERIC, &label);
    if (sLabelPanel > 0)
        GetCtrlAttribute(sLabelPanel, label, ATTR_TEXT_COLOR, &gLabelColour);
    ChannelRecord *c = ContextChannel();
    if (!c || OnXYGraph())
        return 0;
    gCurrentChannel = c;
    RemovePopup(0);
    AfficheMinMax(2);
    return 0;
}

static int Menu_Zero2Cursor(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    ChannelRecord *c = ContextChannel();
    if (!CanZero(c))
        return 0;
    gCurrentChannel = c;
    RemovePopup(0);
    gChannelConfigHooks.zeroChannelAtCursor();
    return 0;
}

static int Menu_ChannelSetup(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    // The popup closes first, so it goes even when the channel has no setup.
    RemovePopup(0);
    ChannelRecord *c = ContextChannel();
    if (CanSetUp(c)) {
        gCurrentChannel = c;
        gChannelConfigHooks.openChannelConfig();
    }
    return 0;
}

/* ---- the interval popup ------------------------------------------------------------ */

static void SetIntervalCursors(int colour)
{
    if (!gCurrentPage)
        return;
    // Only time graphs that have a control carry the interval cursor.
    for (Graphe &g : gCurrentPage->graphes)
        if (g.type == GRAPHE_TIME && g.ctrl > 0)
            SetCursorAttribute(g.panel, g.ctrl, CURSOR_INTERVAL, CURSOR_ATTR_COLOUR, colour);
}

static int ContextZoom(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    if (gCurrentPage)
        ZoomPage(gCurrentPage, 2);
    RemovePopup(0);
    return 0;
}

static int MinMaxPasZoom(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    AfficheMinMax(1);
    return 0;
}

static int ShiftIntervalle(int, int, int event, void *, int, int)
{
    if (event != EVENT_COMMIT)
        return 0;
    RemovePopup(0);
    // A shift between sessions needs two of them; with one, the popup just closes.
    if (!gCurrentPage || gNbPilots < 2)
        return 0;
    // Shifts by the interval's length in the marked direction: an interval from 12.0 to 9.5 gives
    // 2.5.
    DecaleCourbesPilote(gIntervalDirection, 1, std::fabs(gIntervalStart - gIntervalEnd));
    // Each time graph is traced again and rescaled to the window; then the main cursor is replaced
    // and the interval cursors turn red.
    for (Graphe &g : gCurrentPage->graphes) {
        if (g.type != GRAPHE_TIME)
            continue;
        TraceCourbesGraphe(&g);
        RescaleToWindow(&g);
    }
    ReplaceMainCursor(gCurrentPage);
    SetIntervalCursors(INTERVAL_RED);
    return 0;
}

/* ---- closing ----------------------------------------------------------------------- */

static bool CloseKey(int key)
{
    const int vkey = GetKeyPressEventVirtualKey(key);
    // Enter or Esc closes; any other key leaves the popup open.
    return vkey == VAL_ENTER_VKEY || vkey == VAL_ESC_VKEY;
}

static int ContextMenuClose(int, int event, void *, int eventData1, int)
{
    // A right-click on the popup also hides the interval cursors; a closing key leaves their
    // colour as it was.
    if (event == EVENT_RIGHT_CLICK) {
        RemovePopup(0);
        SetIntervalCursors(VAL_TRANSPARENT);
    } else if (event == EVENT_KEYPRESS && CloseKey(eventData1)) {
        RemovePopup(0);
    }
    return 0;
}

static int CancelMinMax(int, int event, void *, int eventData1, int)
{
    // Closing the min / max panel hides the interval cursors too; Enter or Esc only removes the
    // popup.
    if (event == EVENT_CLOSE) {
        RemovePopup(0);
        SetIntervalCursors(VAL_TRANSPARENT);
    } else if (event == EVENT_KEYPRESS && CloseKey(eventData1)) {
        RemovePopup(0);
    }
    return 0;
}

void RegisterContextMenuCallbacks()
{
    // Binds each of the fourteen names to the function of the same name.
    RegisterCallback("Delete", Delete);
    RegisterCallback("Menu_Trace", Menu_Trace);
    RegisterCallback("Menu_Gotomax", Menu_Gotomax);
    RegisterCallback("Menu_Gotomin", Menu_Gotomin);
    RegisterCallback("Menu_MinMax", Menu_MinMax);
    RegisterCallback("Menu_Zero2Cursor", Menu_Zero2Cursor);
    RegisterCallback("Menu_ChannelSetup", Menu_ChannelSetup);
    RegisterCallback("ContextZoom", ContextZoom);
    RegisterCallback("MinMaxPasZoom", MinMaxPasZoom);
    RegisterCallback("ShiftIntervalle", ShiftIntervalle);
    RegisterCallback("ChangeColor", ChangeColor);
    RegisterCallback("ShowScale", ShowScale);
    RegisterCallback("ContextMenuClose", ContextMenuClose);
    RegisterCallback("CancelMinMax", CancelMinMax);
}
