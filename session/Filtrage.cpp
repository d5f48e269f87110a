/*
** Channel filtering and clamping. The filter is a 30-tap low-pass FIR
** (the platform's windowed-sinc design) applied as a centred convolution:
** output i is the full convolution's value i + 15, with samples outside the
** array taken as 0 (so the first and last 15 values are pulled towards 0).
** The convolution runs here rather than through the platform's Convolve:
** only the n centred outputs are needed, and computing them block by block
** in float is several times faster than the full double convolution (the
** filter was most of the load time of a one-hour session). No state.
*/
#include "session/Filtrage.h"

#include "platform/analysis.h"
#include "session/OpenZuvFile.h"

#include <algorithm>
#include <vector>

enum { FIR_BLOCK = 1024 };

/* out[i] = sum_j h[j] * x[i + FIR_DELAY - j], x outside [0, n) = 0.
** Outputs are built a block at a time (the block stays in the first-level
** cache across the 30 taps); the full blocks' inner loops have a fixed trip
** count, which the compiler vectorises at -O2. Accumulation is in float:
** 30 products, well within float precision for the values we filter. */
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
/* One copy for processors with AVX2 and FMA (8 lanes), one for the rest. */
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
static void CentredConvolve(const float *x, size_t n, const float *h, size_t m, float *out)
{
    float acc[FIR_BLOCK];
    for (size_t b0 = 0; b0 < n; b0 += FIR_BLOCK) {
        const size_t len = std::min<size_t>(FIR_BLOCK, n - b0);
        std::fill(acc, acc + FIR_BLOCK, 0.0f);
        for (size_t j = 0; j < m; j++) {
            const long d = (long)FIR_DELAY - (long)j;   /* x index = i + d */
            const size_t lo = (long)b0 + d < 0 ? (size_t)(-d) : b0;
            const size_t hi = std::min<size_t>(b0 + len, d > 0 ? (n > (size_t)d ? n - (size_t)d : 0) : n);
            const float hj = h[j];
            if (lo == b0 && hi == b0 + FIR_BLOCK) {
                const float *xs = x + (long)b0 + d;
                for (size_t i = 0; i < FIR_BLOCK; i++)
                    acc[i] += hj * xs[i];
            } else {
                for (size_t i = lo; i < hi; i++)
                    acc[i - b0] += hj * x[(long)i + d];
            }
        }
        std::copy(acc, acc + len, out + b0);
    }
}

void FilterSamples(float *samples, size_t n, float rate, int level)
{
    if (level < 1 || level > 3 || n == 0 || !(rate > 0.0f))
        return;
    const double t0 = LoadClock();
    const double divisor = level == 1 ? 4.0 : level == 2 ? 8.0 : 16.0;
    std::vector<double> h;
    if (!LowPassFIR(rate, rate / divisor, FIR_TAPS, &h))
        return;
    std::vector<float> hf(h.begin(), h.end());
    std::vector<float> out(n);
    CentredConvolve(samples, n, hf.data(), hf.size(), out.data());
    std::copy(out.begin(), out.end(), samples);
    gLoadTimings.filter += LoadClock() - t0;
}

void FilterChannel(ChannelRecord *channel, int level)
{
    FilterSamples(channel->samples.data(), channel->samples.size(), channel->rate, level);
}

void ClampChannel(ChannelRecord *channel, float min, float max)
{
    for (float &v : channel->samples) {   /* branch-free: vectorised */
        v = v > max ? max : v;
        v = v < min ? min : v;
    }
}
