#pragma once
/*
** Shared session helpers: channel look-ups on a loaded pilot, the table of
** the eight sample rates and the lap-time text.
*/
#include "session/OpenZuvFile.h"

extern const float gRateFrequencies[NB_RATES];   /* 1, 2, 5, 10, 20, 50, 100, 200 Hz */
/* Shared text of FormatLapTime: valid until the next call (UI thread). */
extern char gTimeText[20];

float FrequencyFromRateIndex(int index);          /* 1.0 outside 0..7 */
int RateIndexFromFrequency(double frequency);     /* truncated and matched; 0 when none */
void FormatLapTime(int32_t milliseconds);         /* "mm'ss''mmm" into gTimeText */

/* kind 0 analog, 1 derived and math, 2 bit-field, 3 suspension. */
ChannelRecord *GetChannelByKind(const PilotSession *pilot, int kind, int index);
/* Exact identifier; analog, bit-field, derived, suspension, GPS lists. */
ChannelRecord *FindChannelByName(const PilotSession *pilot, const char *identifier);
/* Type code; analog, bit-field, suspension, derived, GPS lists. */
ChannelRecord *FindChannelByType(const PilotSession *pilot, int type);
