#pragma once
/*
** Channel configuration: the "Data Configuration" dialog (DATACFG) of one
** channel (label, unit, linear calibration, filter level, range, decimals,
** signed flag), the in-place writes of channel descriptors into the session
** data file, the re-reading of an analog channel after its descriptor
** changed, and the zeroing of a channel at the cursor.
**
** Every write goes through the checked writer and touches only the fields
** the user changed: a unit shown in imperial units, a range or a filter
** level the display file gave the channel at load, never reach the file
** unless edited. After a write the channel is read again from the file with
** the loader's own decoding, in every loaded pilot opened from that file.
**
** Owns the dialog's record of the values it opened with. Acts on
** gCurrentPilot and gCurrentChannel, which its callers set. User-interface
** thread only.
*/
#include <vector>

#include "session/OpenZuvFile.h"

/* Descriptor fields the channel settings write (bits). */
enum ChannelConfigField {
    CFG_LABEL = 1, CFG_UNIT = 2, CFG_GAIN = 4, CFG_OFFSET = 8,
    CFG_MIN = 16, CFG_MAX = 32, CFG_FILTER = 64,
    CFG_CALIBRATION = 128,   /* point count and the points below it (at most 6) */
};

/* Values of the descriptor fields. */
struct ChannelConfig {
    char label[9] = {};      /* UTF-8; written as 8 CP1252 bytes, NUL-padded */
    char unit[25] = {};      /* UTF-8; written as 8 CP1252 bytes, NUL-padded */
    float gain = 0, offset = 0, min = 0, max = 0;
    int8_t filter = 0;
};

/* The fields of `fields` of one channel's descriptor written from config,
** then the channel re-read (RereadChannelSamples) in every loaded pilot
** opened from that file. 0, or -1 (a ZUV_WRITE_* code) with the file unchanged (the channel is
** re-read all the same, so memory follows the file). */
int WriteChannelConfig(PilotSession *pilot, ChannelRecord *channel, const ChannelConfig &config, unsigned fields);

/* For every channel of the pilot, the fields fields[i] of its descriptor
** written from the record pilot->channels[i]; CFG_CALIBRATION writes the
** point count and the first min(count, 6) points, and only when they
** differ from the file's (points 7 and 8 stay). One write for the whole
** file: all or nothing. 0, or -1 (a ZUV_WRITE_* code) with the file unchanged. */
int WriteChannelDescriptors(PilotSession *pilot, const std::vector<unsigned> &fields);

/* The analog channel's descriptor and samples read again from the file and
** decoded as the loader does. 0, or -1 when the file cannot be read (the
** channel then stays as it was). */
int RereadChannelSamples(PilotSession *pilot, ChannelRecord *channel);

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
