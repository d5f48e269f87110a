#pragma once
/*
** Slopes of decoded channels: the centred difference used by the travel
** speeds and the least-squares acceleration ACC_LONG.
*/
#include <vector>

struct ChannelRecord;
struct PilotSession;

/* (x[k] - x[-k]) / (2k / rate) around the sample x points to. */
inline float Derivee(int k, const float *x, float rate)
{
    return (x[k] - x[-k]) / (2.0f * (float)k / rate);
}
/* out[i] = Derivee(1, x + i, rate) for i from 1 to n - 2; out[0] and
** out[n - 1] are left as they are. */
void DeriveeSamples(const float *x, int n, float rate, float *out);
/* The n values DeriveeSamples gives, with 0 at both ends (all 0 below 3
** samples), appended to out a chunk at a time: out is written once. */
void AppendDerivee(const float *x, int n, float rate, std::vector<float> *out);
/* Least-squares slope of the speeds (km/h -> m/s) over the abscissae, per
** abscissa unit; 0 when the abscissae do not vary. */
float AccelFreinage(int n, const float *abscissae, const float *speeds);
/* ACC_LONG (derivedBlock[1]) from SPEED, in G (about m/s^2 / 10). */
void BuildAccLong(const ChannelRecord *speed, PilotSession *pilot);
void ScaleSamples(float *samples, int n, float factor);
