#pragma once
/*
** Channel configuration's data half: the in-place writes of channel
** descriptors into the session data file, the re-reading of an analog
** channel after its descriptor changed, and the offset that makes a
** channel read 0 at a value. The "Data Configuration" dialog (DATACFG) and
** the commands that call these, then refresh the screen, are
** shell/channelconfig.
**
** Every write goes through the checked writer and touches only the fields
** the caller asks for: a unit shown in imperial units, a range or a filter
** level the display file gave the channel at load, never reach the file
** unless edited. After a write the channel is read again from the file with
** the loader's own decoding, in every loaded pilot opened from that file.
** User-interface thread only.
*/
#include <vector>

#include "session/OpenZuvFile.h"

/* Descriptor fields the channel settings write (bits). */
enum { CHANNEL_FILE_TEXT = 8 };   /* CP1252 bytes of a descriptor's label and of its unit */

enum ChannelConfigField {
    CFG_LABEL = 1, CFG_UNIT = 2, CFG_GAIN = 4, CFG_OFFSET = 8,
    CFG_MIN = 16, CFG_MAX = 32, CFG_FILTER = 64,
    CFG_CALIBRATION = 128,   /* point count and the points below it (at most 6) */
};

/* Values of the descriptor fields. */
struct ChannelConfig {
    char label[CHANNEL_NAME_SIZE] = {};   /* UTF-8; written as 8 CP1252 bytes, NUL-padded */
    char unit[25] = {};      /* UTF-8; written as 8 CP1252 bytes, NUL-padded */
    float gain = 0, offset = 0, min = 0, max = 0;
    int8_t filter = 0;
};

/* The descriptor fields of a loaded channel, as its record holds them. */
ChannelConfig ConfigOf(const ChannelRecord *c);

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

/* The offset (in the file's units) that makes a linear channel read 0
** where it reads `value` (a sample as stored in memory). */
float ZeroedOffset(const ChannelRecord *channel, float value);
/* Makes the channel read 0 where it reads `value`: ZeroedOffset written into its descriptor (in the file's units)
** through WriteChannelConfig. Analog channels with a linear calibration
** only: -1 otherwise, nothing changed; else WriteChannelConfig's code. */
int WriteZeroOffset(PilotSession *pilot, ChannelRecord *channel, float value);
