#pragma once
/*
** Channel decoding of a loaded pilot (raw sample blocks to physical values,
** calibration, GPS positions, diagnostic bits from "diag.xml") and the
** channels the logger does not record: PERF_ANA, ACC_LONG, SPEED, DISTANCE,
** TOP_LAP, the suspension travel speeds, R_ROLL, and the per-lap distance
** and time arrays from the wheel-pulse counters.
*/
#include "session/OpenZuvFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BinFile;

/* 1 when a pilot of the current load has no wheel-pulse counter (type 180):
** its distances are all 0. Reset by OpenPilotFiles, set while decoding. */
extern int gNoDistanceChannel;

/* The whole decoding of a pilot whose header was read (file still open):
** lap counts, every channel, the derived channels. 0, or LOAD_ERR_COUNTERS
** when a sample block cannot be read whole. */
int DecodeChannels(PilotSession *pilot, BinFile *file, int index);

/* The loader's decoding of an analog channel whose descriptor fields are
** set: raw block to physical values with the display file's signed flag,
** calibration, invalid markers, filter level and range (the display file's
** when the descriptor has none), imperial units. */
void DecodeAnalogChannel(ChannelRecord *channel, const uint8_t *raw);
/* A value of the channel as the file's calibration gives it: the imperial
** conversions of its samples undone. */
double MetricValue(const ChannelRecord *channel, double value);
/* Its inverse: a value in the file's units (a display range, a
** calibration's result) in the units the channel's samples are shown in. */
double ShownValue(const ChannelRecord *channel, double value);

/* The decoding's formula of a linear calibration, and the only place that
** writes it: raw x gain + offset in double from the float gain and offset;
** a recorded sample is its float. The exports' value grids rely on it. */
inline double LinearValue(double gain, double offset, double raw)
{
    return gain * raw + offset;
}
/* Its inverse: the raw value (not rounded) that decodes to `value`, in
** double. The writers of raw values (a zero offset, the import) use it. */
inline double LinearRaw(double gain, double offset, double value)
{
    return (value - offset) / gain;
}
double CalibrateRaw(const ChannelRecord *channel, int32_t raw);
int32_t InvalidRawValue(int size);             /* 255, 65535, -1 (0xFFFFFFFF), else 0 */
float DecodeGpsDegrees(const uint8_t bytes[4]);
void FilterGpsOutliers(ChannelRecord *channel);
/* Bit count, labels, state and event arrays of a bit-field channel whose
** nbSamples is set. "diag.xml" is looked for in the working folder, then in
** the program folder; its labels are those of the logger tag given (the
** file's). Returns 0. */
int ReadDiagLabels(ChannelRecord *channel, const char *loggerTag);
/* The whole "label" of each bit (at most MAX_BITS) that diag.xml gives the
** channel `ident` of the logger `loggerTag`; a bit element without one is
** nullopt. false, labels untouched, when the file, the tag or the channel
** is not there. The one reader of diag.xml. */
bool ReadDiagXmlLabels(const char *loggerTag, const char *ident, std::vector<std::optional<std::string>> *labels);
void DecodeBitStates(std::vector<std::vector<uint8_t>> &states, uint32_t raw, int sampleIndex,
                     std::vector<BitEventList> &events, int nbBits);
uint32_t BitMask(int b);                       /* 1 << b for 0..15, else 1 */

/* Derived channels (in the order the decoding builds them). */
int CreateBuiltinDerivedChannels(PilotSession *pilot);   /* 5 */
void BuildRearRoll(PilotSession *pilot);
/* Fills pilot->wheelPulseIncrements (sampleCount[3] values); returns its
** data, or null when the pilot has no counter (the array is then zero). */
float *WheelPulseIncrements(PilotSession *pilot);
void CounterIncrements(ChannelRecord *channel);
void BuildSpeedChannel(PilotSession *pilot, int speedIndex);
int BuildLapDistance(PilotSession *pilot, LapRecord *lap);   /* 0, or -1 without a 10 Hz sample */
void MarkLapStarts(PilotSession *pilot);
