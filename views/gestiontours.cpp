/*
** Lap rings and lap stepping (see gestiontours.h): valid laps, the rings and
** session labels of the main toolbar, the choice of a session's shown lap
** and the keyboard's lap steps.
**
** Owns gToolbarPanel, gLapRingCtrls, gPilotLabelCtrls and gLastLapRing. The
** rings and labels are controls of the toolbar's own panel; they go away
** with the toolbar (gLapToolbar), so every use first checks that the
** toolbar that holds them is still the current one. User-interface thread
** only.
*/
#include "views/gestiontours.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text.h"
#include "platform/ui/ui.h"
#include "platform/ui/uitoolbar.h"
#include "session/OpenZuvFile.h"
#include "session/error.h"
#include "session/selectiondestests.h"   /* gForcedLapIndex */
#include "views/curseurs.h"
#include "views/displayoptions.h"
#include "views/gestiongraphes.h"
#include "views/gpsmap.h"
#include "views/pages.h"
#include "views/panels.h"
#include "views/pangraphes.h"
#include "views/readouts.h"

int gToolbarPanel = 0;
int gLapRingCtrls[4] = {};
int gPilotLabelCtrls[4] = {};
int gLastLapRing = 0;

enum {
    RATE_10HZ = 3, RATE_200HZ = 7,   /* rate groups a valid lap needs a sample in */
    RING_CHAR_WIDTH = 6,             /* ring width per character of its longest lap text */
    PILOT_LABEL_WIDTH = 180,
    PILOT_NAME_CHARS = 20,
    MAP_MODE_GPS = 1,
    BEST_LAP_MIN_COUNT = 150,        /* a best lap lasts more than 15 s at 10 Hz */
    BEST_LAP_START = 99000,          /* and less than 2 h 45 min */
};

int SelectBestLaps()
{
    for (int p = 0; p < gNbPilots && p < 2; p++) {
        PilotSession *pilot = gPilots[p];
        if (pilot->laps.empty())
            continue;
        int best = BEST_LAP_START, bestIndex = -1;
        pilot->bestLap = &pilot->laps[0];
        for (int i = 0; i < pilot->nbLaps; i++) {
            const LapRecord &lap = pilot->laps[i];
            /* the fewest samples; of laps with as many, the shorter time */
            const bool fewer = lap.count[REF_RATE_INDEX] < best ||
                               (bestIndex >= 0 && lap.count[REF_RATE_INDEX] == best &&
                                lap.timeMs < pilot->laps[bestIndex].timeMs);
            if (fewer && lap.count[REF_RATE_INDEX] > BEST_LAP_MIN_COUNT && lap.enabled == 1) {
                best = lap.count[REF_RATE_INDEX];
                bestIndex = i;
                pilot->bestLap = &pilot->laps[i];
            }
        }
        if (bestIndex >= 0 && gDisplayOptions.startLap != 1) {
            pilot->currentLap = pilot->bestLap;
            pilot->currentLapIndex = bestIndex;
        } else {
            pilot->currentLap = pilot->sessionLap.get();
            pilot->currentLapIndex = -1;
        }
        /* A forced lap applies to each pilot that has it; the others keep
        ** the lap chosen above. */
        if (gForcedLapIndex >= 0 && gForcedLapIndex < pilot->nbLaps) {
            pilot->currentLap = &pilot->laps[gForcedLapIndex];
            pilot->currentLapIndex = gForcedLapIndex;
        }
    }
    return 0;
}

static int SessionColour(int k)
{
    static const int colours[4] = {0xFF0000, 0x0000FF, 0x800080, 0x008000};
    return k >= 0 && k < 4 ? colours[k] : 0xFF0000;
}

/* Characters of a UTF-8 text (continuation bytes not counted). */
static int CharCount(const std::string &s)
{
    int n = 0;
    for (unsigned char ch : s)
        n += (ch & 0xC0) != 0x80;
    return n;
}

/* The first `chars` characters of a UTF-8 text. */
static std::string FirstChars(const char *s, int chars)
{
    size_t i = 0;
    for (int n = 0; s[i]; i++)
        if (((unsigned char)s[i] & 0xC0) != 0x80 && n++ == chars)
            break;
    return std::string(s, i);
}

/* The toolbar that holds the rings and labels is still the shown one. */
static bool RingsAlive()
{
    return gLapToolbar > 0 && gToolbarPanel > 0 && ToolbarGetPanel(gLapToolbar) == gToolbarPanel;
}

int IsLapValid(const PilotSession *pilot, int index)
{
    if (!pilot || index < 0 || index >= pilot->nbLaps || index >= (int)pilot->laps.size())
        return 0;
    const LapRecord &lap = pilot->laps[(size_t)index];
    return lap.enabled != 0 && lap.count[RATE_10HZ] >= 1 && lap.count[RATE_200HZ] >= 1;
}

int NextValidLap(const PilotSession *pilot, int from, int direction, int *status)
{
    const int step = direction >= 1 ? 1 : -1;
    if (pilot)
        for (int i = from + step; i >= 0 && i < pilot->nbLaps; i += step)
            if (IsLapValid(pilot, i))
                return i;
    if (status && direction == 1)
        *status = -1;
    else if (status && direction == -1)
        *status = -2;
    return from;
}

/* ---- ring items ---------------------------------------------------------------- */

struct RingItem {
    std::string text;   /* the item's text */
    int lap;            /* its value: the lap index, -1 for the whole session */
};

/* The valid laps of a session as ring items, then "All Session": "name:
** time"; the best lap ends in '*'. */
static std::vector<RingItem> RingItems(const PilotSession *pilot)
{
    std::vector<RingItem> items;
    for (int from = -1, i; (i = NextValidLap(pilot, from, 1, nullptr)) != from; from = i) {
        const LapRecord &lap = pilot->laps[(size_t)i];
        std::string t = std::string(lap.name) + LabelSeparator() + lap.timeText;
        if (pilot->bestLap == &lap)
            t += "*";
        items.push_back({t, i});
    }
    items.push_back({LangText("All Session", "Toute la session"), -1});
    return items;
}

static void FillRing(int panel, int ring, const PilotSession *pilot, const std::vector<RingItem> &items)
{
    ClearListCtrl(panel, ring);
    for (const RingItem &it : items)
        InsertListItem(panel, ring, -1, it.text, it.lap);
    SetCtrlVal(panel, ring, (int)pilot->currentLapIndex);
}

static std::string RingDescription(const PilotSession *pilot)
{
    return std::string("Laps Pilot ") + pilot->label;
}

/* ---- toolbar ----------------------------------------------------------------------- */

void BuildLapToolbar()
{
    gToolbarPanel = gLastLapRing = 0;
    std::fill(std::begin(gLapRingCtrls), std::end(gLapRingCtrls), 0);
    std::fill(std::begin(gPilotLabelCtrls), std::end(gPilotLabelCtrls), 0);
    if (gLapToolbar <= 0 || LoadedPilots() < 1)
        return;
    SelectBestLaps();
    ToolbarInsertSeparator(gLapToolbar, 0);
    int longest = 0;   /* longest lap text of this ring and the rings before it */
    for (int k = 0; k < LoadedPilots(); k++) {
        const PilotSession *pilot = gPilots[k];
        const std::vector<RingItem> items = RingItems(pilot);
        for (size_t i = 0; i + 1 < items.size(); i++)
            longest = std::max(longest, CharCount(items[i].text));
        const std::string description = RingDescription(pilot);
        ToolbarInsertRing(gLapToolbar, 0, description, RING_CHAR_WIDTH * longest, LapToolBarCallBack, nullptr);
        const int item = ToolbarGetIndexByDescription(gLapToolbar, description);
        const int ring = item > 0 ? ToolbarGetCtrl(gLapToolbar, item) : -1;
        if (ring <= 0)
            continue;
        gToolbarPanel = ToolbarGetPanel(gLapToolbar);
        gLapRingCtrls[k] = gLastLapRing = ring;
        SetCtrlAttribute(gToolbarPanel, ring, ATTR_TOOLTIP_TEXT, LangText("Laps Pilot ", "Tours du pilote ") + std::string(pilot->label));
        SetCtrlAttribute(gToolbarPanel, ring, ATTR_TEXT_COLOR, SessionColour(k));
        FillRing(gToolbarPanel, ring, pilot, items);
    }
}

/* A session's label: its name cut to 20 characters and its best lap's time. */
static std::string PilotLabelText(const PilotSession *pilot)
{
    return FirstChars(pilot->name, PILOT_NAME_CHARS) + LabelSeparator() + (pilot->bestLap ? pilot->bestLap->timeText : "");
}

void BuildPilotToolbar()
{
    if (gLapToolbar <= 0 || LoadedPilots() < 1)
        return;
    ToolbarInsertSeparator(gLapToolbar, 0);
    for (int k = 0; k < LoadedPilots(); k++) {
        const PilotSession *pilot = gPilots[k];
        const std::string description = std::string("Pilot ") + pilot->label;
        ToolbarInsertText(gLapToolbar, 0, description, PilotLabelText(pilot), PILOT_LABEL_WIDTH);
        const int item = ToolbarGetIndexByDescription(gLapToolbar, description);
        const int label = item > 0 ? ToolbarGetCtrl(gLapToolbar, item) : -1;
        if (label <= 0)
            continue;
        gToolbarPanel = ToolbarGetPanel(gLapToolbar);
        gPilotLabelCtrls[k] = label;
        SetCtrlAttribute(gToolbarPanel, label, ATTR_TOOLTIP_TEXT, LangText("Pilot ", "Pilote ") + std::string(pilot->label));
        SetCtrlAttribute(gToolbarPanel, label, ATTR_TEXT_COLOR, SessionColour(k));
    }
}

/* ---- choosing a lap ------------------------------------------------------------------ */

/* The session's current lap shown everywhere: the gap of pilot B, every
** page at its whole window with the session's traces rebuilt (one pass
** over the pages), the GPS map, the cursor's readouts. */
static void ShowCurrentLap(PilotSession *pilot)
{
    if (gNbPilots == 2 && gPilots[0] && gPilots[1])
        ComputeLapDelta(gPilots[0]->currentLap, gPilots[1]->currentLap, gPilots[1]);
    for (auto &p : gInterface.onglets)
        p->niveauZoom = 0;
    MajCourbesPilote(gCurrentPage, pilot->currentLap, pilot->fileIndex);
    if (gDisplayOptions.mapMode == MAP_MODE_GPS && gCurrentPage && gCurrentPage->mapView)
        DrawGpsTraceMap(gCurrentPage->mapView);
    /* The cursor's indices and values belonged to the lap shown before. */
    ReplaceMainCursor(gCurrentPage);
}

int SelectPilotLap(PilotSession *pilot, int index)
{
    if (!pilot || !pilot->sessionLap)
        return -1;
    if (index < 0) {
        pilot->currentLapIndex = -1;
        pilot->currentLap = pilot->sessionLap.get();
    } else {
        if (!IsLapValid(pilot, index))
            return -1;
        pilot->currentLapIndex = index;
        pilot->currentLap = &pilot->laps[(size_t)index];
    }
    ShowCurrentLap(pilot);
    return index < 0 ? 0 : 1;
}

void RefillLapRingsKeepingLaps()
{
    if (LoadedPilots() < 1 || !RingsAlive())
        return;
    int longest = 0;   /* as BuildLapToolbar sizes them */
    for (int k = 0; k < LoadedPilots(); k++) {
        const PilotSession *pilot = gPilots[k];
        const int item = ToolbarGetIndexByDescription(gLapToolbar, RingDescription(pilot));
        const int ring = item > 0 ? ToolbarGetCtrl(gLapToolbar, item) : -1;
        if (ring <= 0)
            continue;
        const std::vector<RingItem> items = RingItems(pilot);
        for (size_t i = 0; i + 1 < items.size(); i++)
            longest = std::max(longest, CharCount(items[i].text));
        FillRing(gToolbarPanel, ring, pilot, items);
        ToolbarSetItemWidth(gLapToolbar, item, RING_CHAR_WIDTH * longest);
        if (gPilotLabelCtrls[k] > 0)
            SetCtrlVal(gToolbarPanel, gPilotLabelCtrls[k], PilotLabelText(pilot));
    }
}

void ReselectBestLapsAndRefillRings()
{
    if (LoadedPilots() < 1)
        return;
    LapRecord *before[2] = {};
    for (int k = 0; k < LoadedPilots(); k++)
        before[k] = gPilots[k]->currentLap;
    SelectBestLaps();   /* the best lap may have changed with the laps shown */
    RefillLapRingsKeepingLaps();
    /* The best-lap choice may have moved a session to another lap: its
    ** traces follow, or they would show a lap the readouts do not. */
    for (int k = 0; k < LoadedPilots(); k++)
        if (gPilots[k]->currentLap != before[k])
            ShowCurrentLap(gPilots[k]);
}

int StepFocusedLap(int direction)
{
    if (gLastLapRing <= 0 || !RingsAlive())
        return -2;
    int k = 0;
    while (k < LoadedPilots() && gLapRingCtrls[k] != gLastLapRing)
        k++;
    if (k == LoadedPilots())
        return -2;
    PilotSession *pilot = gPilots[k];
    const int target = NextValidLap(pilot, pilot->currentLapIndex, direction, nullptr);
    if (target == pilot->currentLapIndex || SelectPilotLap(pilot, target) < 0)
        return -1;
    SetCtrlVal(gToolbarPanel, gLastLapRing, target);
    return 0;
}

int LapToolBarCallBack(int panel, int control, int event, void *callbackData, int eventData1, int eventData2)
{
    (void)callbackData, (void)eventData2;
    if (panel != gToolbarPanel || !RingsAlive())
        return 0;
    if (event == EVENT_KEYPRESS) {
        const int key = GetKeyPressEventVirtualKey(eventData1);
        if (key != VAL_PAGE_UP_VKEY && key != VAL_PAGE_DOWN_VKEY)
            return 0;
        gLastLapRing = control;
        StepFocusedLap(key == VAL_PAGE_UP_VKEY ? 1 : -1);
        return 1;   /* the ring does not step on its own as well */
    }
    if (event != EVENT_COMMIT)
        return 0;
    int value = 0;
    if (GetCtrlVal(panel, control, &value) != 0)
        return 0;
    gLastLapRing = control;
    for (int k = 0; k < LoadedPilots(); k++)
        if (gLapRingCtrls[k] == control)
            SelectPilotLap(gPilots[k], value);
    FocusPageGraphs();
    return 0;
}
