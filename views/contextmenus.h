#pragma once
/*
** Trace context menus: the popup of a trace's name label (delete the
** trace, its properties, cursor to the channel's maximum or minimum in the
** visible window, a min / max / mean table, zero at the cursor, channel
** setup) and the popup of an interval selected with the right mouse button
** over a graph (zoom to it, min / max / mean over it, shift pilot B by its
** width, delete the traces).
**
** Owns gContextTrace, gLabelColour and gChannelConfigHooks; shares
** gContextGraph and gCurrentGraph with the graph events (curseurs.h).
** User-interface thread only.
*/
struct ChannelRecord;

/* The channel configuration's two commands, reached from the data and
** suspension tables' menus and from the trace menu. Each acts on
** gCurrentPilot / gCurrentChannel. Set at start-up by the channel
** configuration module; while null, the items that need them are dimmed
** (trace menu) or do nothing (table menus). */
struct ChannelConfigHooks {
    void (*openChannelConfig)() = nullptr;    /* the channel setup dialog */
    void (*zeroChannelAtCursor)() = nullptr;  /* offset so that the channel reads 0 at the cursor */
};
extern ChannelConfigHooks gChannelConfigHooks;

extern int gContextTrace;   /* trace of gContextGraph whose label was clicked; -1 none */
extern int gLabelColour;    /* text colour of the label whose min / max was asked for */
void ResetContextMenus();   /* no trace chosen (test resets) */

/* The trace whose name label is labelCtrl on gCurrentPage: sets
** gContextGraph, gContextTrace and gCurrentGraph and returns its channel;
** null (gContextTrace -1) when the label belongs to no trace. */
ChannelRecord *TrouveCourbeLabel(int labelCtrl);

/* The min / max / mean table: mode 1 every trace of gContextGraph over
** the selected interval, mode 2 gCurrentChannel over the visible window. */
void AfficheMinMax(int mode);
/* Cursor to the maximum (1) or minimum (0) of gCurrentChannel in the
** visible window (the first one on a tie). */
void GotoMinMax(int which);
/* The properties popup of (gCurrentGraph, gContextTrace). */
void AfficheTraceProp();

/* One row of the min / max table: over indices first .. last - 1 of the
** channel's samples of lap; mean 0 when last == first. */
struct MinMaxRow {
    float min = 0.0f, max = 0.0f, mean = 0.0f;
};
struct LapRecord;
MinMaxRow ComputeMinMax(const ChannelRecord *channel, const LapRecord *lap, int first, int last);

/* Callback of every trace name label: right click opens the trace popup,
** double click the channel setup. */
int ClicDroitLabel(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
/* Registers the popups' callbacks under their resource names. */
void RegisterContextMenuCallbacks();
