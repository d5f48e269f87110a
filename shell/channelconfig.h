#pragma once
/*
** The channel configuration dialog: "Data Configuration" (DATACFG) of one
** channel (label, unit, linear calibration, filter level, range, decimals,
** signed flag) and the zeroing of a channel at the cursor. Both write
** through session/datasetup, which touches only the fields the user
** changed, then redraw every loaded pilot opened from that file.
**
** Owns the dialog's record of the values it opened with. Acts on
** gCurrentPilot and gCurrentChannel, which its callers set. User-interface
** thread only.
*/
#include "session/OpenZuvFile.h"

/* The pilot's traces rebuilt on every page and the cursor's values shown
** again. */
void RedrawAfterChannelSetup(PilotSession *pilot);

/* Makes gCurrentChannel read 0 at the cursor of the current page: a new
** offset from its value there (in the file's units). Analog channels with
** a linear calibration only: -1 otherwise, nothing changed. */
int ZeroChannelAtCursor();

/* Fills and shows the dialog for gCurrentChannel of gCurrentPilot. -1
** without a channel. */
int OpenChannelConfig();

/* Entries "Channel setup" and "Zero to cursor" of the channel tables' menu. */
void TableMenuChannelSetup(int panel, int control, int menuItem, void *callbackData);
void TableMenuZeroToCursor(int panel, int control, int menuItem, void *callbackData);

int applydatacfg(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int closedatacfg(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);
int ShowMinMax(int panel, int control, int event, void *callbackData, int eventData1, int eventData2);

/* Registers the dialog's callbacks under their resource names and the two
** commands that the channel tables' and the traces' menus call. */
void RegisterChannelConfigCallbacks();
