/*
** Slopes: Derivee (travel speeds), AccelFreinage and BuildAccLong.
** ACC_LONG is the least-squares slope of the speed over 7 samples, in m/s per
** sample interval; it is scaled by rate / 10 so that the value reads as G
** (10 m/s^2 gives about 1.0) whatever the speed's rate. The speed is taken in
** km/h: with imperial units the decoded speed is in mph and is converted
** back first. Writes only the pilot's ACC_LONG channel.
*/
#include "session/accel.h"

#include "session/OpenZuvFile.h"
#include "session/conversion.h"
#include "session/settings.h"

#include <algorithm>
#include <vector>

enum { DERIVEE_CHUNK = 64 };

/* One chunk of centred differences; restrict parameters and a fixed trip
** count let the compiler vectorise it. */
static void DeriveeChunk(const float *__restrict next, const float *__restrict prev,
                         float *__restrict out, float d)
{
    for (size_t k = 0; k < DERIVEE_CHUNK; k++)
        out[k] = (next[k] - prev[k]) / d;
}

void DeriveeSamples(const float *x, int n, float rate, float *out)
{
    if (n < 3)
        return;
    const float d = 2.0f / rate;   /* 2k / rate with k = 1, as in Derivee */
    const size_t last = (size_t)n - 1;
    size_t i = 1;
    for (; i + DERIVEE_CHUNK <= last; i += DERIVEE_CHUNK)
        DeriveeChunk(x + i + 1, x + (i - 1), out + i, d);
    for (; i < last; i++)
        out[i] = Derivee(1, x + i, rate);
}

void AppendDerivee(const float *x, int n, float rate, std::vector<float> *out)
{
    enum { CHUNK = 32 * DERIVEE_CHUNK };
    float chunk[CHUNK];
    const size_t count = n > 0 ? (size_t)n : 0;
    const float d = 2.0f / rate;
    out->reserve(out->size() + count);
    for (size_t i0 = 0; i0 < count; i0 += CHUNK) {
        const size_t len = std::min<size_t>(CHUNK, count - i0);
        std::fill(chunk, chunk + len, 0.0f);
        /* The inner samples of the chunk, [lo, hi), as DeriveeSamples. */
        const size_t lo = std::max<size_t>(i0, 1), hi = std::min(i0 + len, count - 1);
        size_t i = lo;
        for (; count >= 3 && i + DERIVEE_CHUNK <= hi; i += DERIVEE_CHUNK)
            DeriveeChunk(x + i + 1, x + (i - 1), chunk + (i - i0), d);
        for (; count >= 3 && i < hi; i++)
            chunk[i - i0] = Derivee(1, x + i, rate);
        out->insert(out->end(), chunk, chunk + len);
    }
}

float AccelFreinage(int n, const float *abscissae, const float *speeds)
{
    float sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (int j = 0; j < n; j++) {
        float y = speeds[j] / 3.6f;
        sx += abscissae[j];
        sy += y;
        sxy += abscissae[j] * y;
        sxx += abscissae[j] * abscissae[j];
    }
    float mx = sx / (float)n, my = sy / (float)n;
    float den = (float)n * mx * mx - sxx;
    if (sxx == 0.0f || den == 0.0f)
        return 0.0f;
    return ((float)n * mx * my - sxy) / den;
}

void BuildAccLong(const ChannelRecord *speed, PilotSession *pilot)
{
    ChannelRecord *acc = &pilot->derivedBlock[1];
    acc->rate = speed->rate;
    acc->rateIndex = speed->rateIndex;
    acc->nbSamples = speed->nbSamples;
    acc->samples.assign((size_t)speed->nbSamples, 0.0f);
    const int n = speed->nbSamples;
    if (n < 8)
        return;
    std::vector<float> kmh(speed->samples);
    if (gDataSettings.unit == 1)
        ScaleSamples(kmh.data(), n, (float)KMH_PER_MPH);
    static const float x[7] = {0, 1, 2, 3, 4, 5, 6};
    const float perG = speed->rate / 10.0f;
    for (int i = 4; i <= n - 4; i++)
        acc->samples[i] = AccelFreinage(7, x, &kmh[i - 3]) * perG;
    acc->samples[0] = acc->samples[1];
}

void ScaleSamples(float *samples, int n, float factor)
{
    for (int i = 0; i < n; i++)
        samples[i] *= factor;
}
