#pragma once
/*
** Channel filtering (three low-pass levels) and clamping to a range.
*/
#include <cstddef>

struct ChannelRecord;

enum { FIR_TAPS = 30, FIR_DELAY = 15 };

/* Level 1, 2, 3: 30-tap windowed-sinc low pass at rate/4, /8, /16, delay
** removed; other levels do nothing. */
void FilterChannel(ChannelRecord *channel, int level);
/* The same on a bare array sampled at rate Hz. */
void FilterSamples(float *samples, size_t n, float rate, int level);
/* Above max -> max, then below min -> min. */
void ClampChannel(ChannelRecord *channel, float min, float max);
