#pragma once
/*
** Imperial unit conversions of decoded channels.
*/
inline double Celc2Fahr(float x) { return 32.0 + x * 1.8; }
inline double Kmh2Mph(float x) { return x / 1.609; }
inline double Bar2PSI(float x) { return x * 14.5; }
inline double MM2Inch(float x) { return x / 25.4; }

/* Metres in a foot; km/h in a mile per hour. */
#define METRES_PER_FOOT 0.3048
#define KMH_PER_MPH 1.609

/* Applies a conversion to every sample, in place. */
void ConvertSamples(float *samples, int n, double (*convert)(float));
