/*
** Channel configuration's data half (see datasetup.h): descriptor writes,
** the re-read of an analog channel and the offset that zeroes a channel.
** The DATACFG dialog and its commands are the program's channelconfig.
**
** Changes the descriptor fields and samples of the loaded channels it
** re-reads. User-interface thread only.
*/
#include "session/datasetup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/binfile.h"
#include "platform/files.h"
#include "platform/text.h"
#include "session/createcanaux.h"
#include "session/laptools.h"

/* ---- helpers ------------------------------------------------------------------- */

/* A text as the CP1252 bytes of a descriptor field, NUL-padded. */
static std::vector<uint8_t> FieldBytes(const char *utf8)
{
    // Utf8ToCp1252 gives the field's bytes, which are cut to CHANNEL_FILE_TEXT (8) and NUL-padded
    // after. For example, "Speed" becomes 5 bytes followed by 3 zeros. A text of 8 or more bytes
    // fills the field and leaves no NUL.
    std::string cp = Utf8ToCp1252(utf8);
    std::vector<uint8_t> bytes(CHANNEL_FILE_TEXT, 0);
    memcpy(bytes.data(), cp.data(), std::min<size_t>(cp.size(), CHANNEL_FILE_TEXT));
    return bytes;
}

static std::vector<uint8_t> FloatBytes(float v)
{
    // Four bytes as PutF32 lays out a float; the gain, offset, min and max patches all take this
    // form.
    std::vector<uint8_t> bytes(4);
    PutF32(bytes.data(), v);
    return bytes;
}

/* Patches of one descriptor at base for the fields asked. */
static void AddFieldPatches(std::vector<ZuvPatch> *patches, int64_t base, const ChannelConfig &c, unsigned fields)
{
    // Each bit asked for adds one patch at its fixed place in the descriptor: label 0x09, filter
    // 0x16, unit 0x18, gain 0x20, offset 0x24, min 0x2B and max 0x2F. When no bit is asked for, no
    // patch is added.
    if (fields & CFG_LABEL)
        patches->push_back({base + 0x09, FieldBytes(c.label)});
    if (fields & CFG_UNIT)
        patches->push_back({base + 0x18, FieldBytes(c.unit)});
    if (fields & CFG_GAIN)
        patches->push_back({base + 0x20, FloatBytes(c.gain)});
    if (fields & CFG_OFFSET)
        patches->push_back({base + 0x24, FloatBytes(c.offset)});
    if (fields & CFG_MIN)
        patches->push_back({base + 0x2B, FloatBytes(c.min)});
    if (fields & CFG_MAX)
        patches->push_back({base + 0x2F, FloatBytes(c.max)});
    if (fields & CFG_FILTER)
        patches->push_back({base + 0x16, {(uint8_t)c.filter}});
}

ChannelConfig ConfigOf(const ChannelRecord *c)
{
    ChannelConfig cfg;
    // "%s" through snprintf copies the record's text, truncated to the config's buffer and always
    // NUL-terminated.
    snprintf(cfg.label, sizeof cfg.label, "%s", c->label);
    snprintf(cfg.unit, sizeof cfg.unit, "%s", c->unit);
    cfg.gain = c->gain;
    cfg.offset = c->offset;
    cfg.min = c->min;
    cfg.max = c->max;
    cfg.filter = c->filter;
    return cfg;
}

/* Re-reads the channel of that descriptor in every loaded pilot of the file. */
static void RereadEverywhere(const PilotSession *pilot, uint32_t descOffset)
{
    // Only pilots that SameSessionFile matches with the given pilot are searched. Within them, a
    // channel matches by descriptor offset and analog class. RereadChannelSamples' result is
    // ignored here, and a re-read that fails leaves that channel as it was.
    for (int p = 0; p < LoadedPilots(); p++) {
        if (!SameSessionFile(pilot, gPilots[p]))
            continue;
        for (ChannelRecord &c : gPilots[p]->channels)
            if (c.descOffset == descOffset && c.channelClass == CLASS_ANALOG)
                RereadChannelSamples(gPilots[p], &c);
    }
}

/* ---- writes ------------------------------------------------------------------------- */

int WriteChannelConfig(PilotSession *pilot, ChannelRecord *channel, const ChannelConfig &config, unsigned fields)
{
    // A descriptor offset below ZUV_DESCRIPTORS is refused before anything is written or re-read.
    if (!pilot || !channel || channel->descOffset < ZUV_DESCRIPTORS)
        return -1;
    std::vector<ZuvPatch> patches;
    AddFieldPatches(&patches, channel->descOffset, config, fields);
    // When fields is 0 there is nothing to write, so r is 0; the channels are still re-read.
    const int r = patches.empty() ? 0 : WritePilotPatches(pilot, patches);
    // The re-read runs even after a failed write, so the loaded channels show what the file holds.
    RereadEverywhere(pilot, channel->descOffset);
    return r;
}

/* Calibration patches of a record when its count or first points differ
** from the descriptor's bytes d. */
static void AddCalibrationPatches(std::vector<ZuvPatch> *patches, int64_t base, const uint8_t *d,
                                  const ChannelRecord &c)
{
    // For example, nbCalPoints 8 gives count 8, and stored is min(8, MAX_CAL_POINTS). A negative
    // count clamps to 0, so no points are compared or written.
    const int count = std::clamp<int>(c.nbCalPoints, 0, 8);
    const int stored = std::min<int>(count, MAX_CAL_POINTS);
    // The count byte at 0x17 is read as signed. Point k's x is at 0x40+8k and its y at 0x44+8k;
    // for k = 2 these are 0x50 and 0x54. Any difference rewrites the count and every stored point,
    // and points past stored are never touched.
    bool same = (int8_t)d[0x17] == c.nbCalPoints;
    for (int k = 0; same && k < stored; k++)
        same = GetF32(d + 0x40 + 8 * k) == c.calX[k] && GetF32(d + 0x44 + 8 * k) == c.calY[k];
    if (same)
        return;
    patches->push_back({base + 0x17, {(uint8_t)c.nbCalPoints}});
    for (int k = 0; k < stored; k++) {
        std::vector<uint8_t> xy(8);
        PutF32(xy.data(), c.calX[k]);
        PutF32(xy.data() + 4, c.calY[k]);
        patches->push_back({base + 0x40 + 8 * k, xy});
    }
}

int WriteChannelDescriptors(PilotSession *pilot, const std::vector<unsigned> &fields)
{
    if (!pilot)
        return -1;
    // The whole descriptor table is read once from offset 0, so table indexes are file offsets. A
    // short read returns -1 before any patch is made, and the file object's scope ends before the
    // write.
    std::vector<uint8_t> table;
    {
        BinFile file;
        if (!BinOpen(&file, HostPath(pilot->filePath), BIN_READ) ||
            BinReadVec(&file, 0, ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * ZUV_MAX_DESCRIPTORS, &table) !=
                (size_t)(ZUV_DESCRIPTORS + ZUV_DESCRIPTOR_SIZE * ZUV_MAX_DESCRIPTORS))
            return -1;
    }
    std::vector<ZuvPatch> patches;
    // channels[i] is paired with fields[i]; entries beyond the shorter of the two are ignored.
    // Descriptors lying outside the read table are skipped.
    for (size_t i = 0; i < pilot->channels.size() && i < fields.size(); i++) {
        const ChannelRecord &c = pilot->channels[i];
        if (c.descOffset < ZUV_DESCRIPTORS || c.descOffset + ZUV_DESCRIPTOR_SIZE > table.size())
            continue;
        // The fields come from the record as held in memory, through ConfigOf.
        AddFieldPatches(&patches, c.descOffset, ConfigOf(&c), fields[i]);
        if (fields[i] & CFG_CALIBRATION)
            AddCalibrationPatches(&patches, c.descOffset, &table[c.descOffset], c);
    }
    // All patches go through one WritePilotPatches call. Unlike WriteChannelConfig, nothing is
    // re-read here.
    return patches.empty() ? 0 : WritePilotPatches(pilot, patches);
}

/* ---- re-reading a channel ----------------------------------------------------------------- */

int RereadChannelSamples(PilotSession *pilot, ChannelRecord *channel)
{
    if (!pilot || !channel || channel->channelClass != CLASS_ANALOG)
        return -1;
    BinFile file;
    uint8_t version = 0;
    std::vector<uint8_t> d, raw;
    // The version byte and this channel's descriptor are read first; DecodeDescriptor needs both.
    if (!BinOpen(&file, HostPath(pilot->filePath), BIN_READ) || BinRead(&file, ZUV_VERSION, &version, 1) != 1 ||
        BinReadVec(&file, channel->descOffset, ZUV_DESCRIPTOR_SIZE, &d) != ZUV_DESCRIPTOR_SIZE)
        return -1;
    ChannelRecord fresh;
    // The slot is the descriptor's index in the table: ZUV_DESCRIPTORS + 2 × ZUV_DESCRIPTOR_SIZE
    // gives slot 2.
    const int slot = (int)(channel->descOffset - ZUV_DESCRIPTORS) / ZUV_DESCRIPTOR_SIZE;
    // The new descriptor must keep the loaded sample size and rate. The byte count below depends
    // on them, and any other descriptor is refused with the channel unchanged.
    if (DecodeDescriptor(d.data(), slot, pilot->fileIndex, version, &fresh) != 0 ||
        fresh.sampleSize != channel->sampleSize || fresh.rateIndex != channel->rateIndex)
        return -1;
    // The count comes from the loaded nbSamples; for example, 1000 samples of 2 bytes read 2000
    // bytes. Every read finishes before the first field changes, so a failure leaves the channel
    // whole.
    const size_t bytes = (size_t)channel->nbSamples * (size_t)channel->sampleSize;
    if (BinReadVec(&file, channel->dataOffset, bytes, &raw) != bytes)
        return -1;
    // Only the descriptor's fields are taken; nbSamples, dataOffset and ident keep their loaded
    // values.
    memcpy(channel->label, fresh.label, sizeof channel->label);
    memcpy(channel->unit, fresh.unit, sizeof channel->unit);
    channel->filter = fresh.filter;
    channel->gain = fresh.gain;
    channel->offset = fresh.offset;
    channel->min = fresh.min;
    channel->max = fresh.max;
    channel->nbCalPoints = fresh.nbCalPoints;
    memcpy(channel->calX, fresh.calX, sizeof channel->calX);
    memcpy(channel->calY, fresh.calY, sizeof channel->calY);
    channel->calSegments = std::move(fresh.calSegments);
    DecodeAnalogChannel(channel, raw.data());
    /* The speed channels carry the wheel-circumference correction, as at load. */
    if (strncmp(channel->ident, "SPEED", 5) == 0 && pilot->speedCorrection != 1.0f)
        for (float &v : channel->samples)
            v *= pilot->speedCorrection;
    // This runs after the speed correction, so it works on the corrected samples.
    NoteSampleBounds(channel);
    return 0;
}

/* ---- zero at a value ---------------------------------------------------------------------------- */

float ZeroedOffset(const ChannelRecord *c, float value)
{
    // MetricValue undoes the imperial conversion, and LinearRaw then gives the raw value. An
    // offset of -raw × gain makes gain × raw + offset equal 0. For example, gain 2, offset 10 and
    // value 30 give raw 10 and offset -20. A zero gain returns 0 whatever raw came out.
    const float raw = (float)LinearRaw(c->gain, c->offset, MetricValue(c, value));
    return c->gain == 0.0f ? 0.0f : (float)(-1.0 * raw * c->gain);
}

int WriteZeroOffset(PilotSession *pilot, ChannelRecord *c, float value)
{
    // Two or more calibration points are refused. Only the offset field is written, and
    // WriteChannelConfig then re-reads the channel everywhere.
    if (!pilot || !c || c->channelClass != CLASS_ANALOG || c->nbCalPoints >= 2)
        return -1;
    ChannelConfig cfg = ConfigOf(c);
    cfg.offset = ZeroedOffset(c, value);
    return WriteChannelConfig(pilot, c, cfg, CFG_OFFSET);
}
