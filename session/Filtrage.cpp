/*
** Channel filtering and clamping. The filter is a 30-tap low-pass FIR
** (the platform's windowed-sinc design) applied as a centred convolution:
** output i is the full convolution's value i + 15, with samples outside the
** array taken as 0 (so the first and last 15 values are pulled towards 0).
** The convolution runs here rather than through the platform's Convolve:
** only the n centred outputs are needed, and computing them in place, in
** float, through a small window of the input is several times faster than
** the full double convolution (the filter was most of the load time of a
** one-hour session). No state.
*/
#include "session/Filtrage.h"

#include "platform/analysis.h"
#include "session/OpenZuvFile.h"

#include <algorithm>
#include <vector>

enum {
    FIR_BLOCK = 1024,                     /* outputs per window of the input */
    FIR_HISTORY = FIR_TAPS - 1,           /* inputs a block needs beyond its own */
    FIR_WINDOW = FIR_BLOCK + FIR_HISTORY,
};
static_assert(FIR_TAPS % 3 == 0, "the taps are summed three at a time");

/* x[i] = sum_j h[j] * w[i + FIR_HISTORY - j] for FIR_BLOCK outputs, the
** taps added in order. Each pass over the block (which stays in the
** first-level cache) adds three taps; the fixed trip count lets the
** compiler vectorise it at -O2. */
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
/* One copy for processors with AVX2 and FMA (8 lanes), one for the rest. */
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
static void ConvolveBlock(const float *__restrict w, const float *__restrict h, float *__restrict x)
{
    std::fill(x, x + FIR_BLOCK, 0.0f);
    for (size_t j = 0; j < FIR_TAPS; j += 3) {
        const float h0 = h[j], h1 = h[j + 1], h2 = h[j + 2];
        const float *w0 = w + FIR_HISTORY - j, *w1 = w0 - 1, *w2 = w0 - 2;
        for (size_t i = 0; i < FIR_BLOCK; i++) {
            float v = x[i];
            v += h0 * w0[i];
            v += h1 * w1[i];
            v += h2 * w2[i];
            x[i] = v;
        }
    }
}

/* samples[i] = sum_j h[j] * x[i + FIR_DELAY - j], x the samples before the
** call, taken as 0 outside [0, n). The window holds inputs i0 - 14 to
** i0 + FIR_BLOCK + 14 of the block starting at i0, read before the block is
** overwritten; its last FIR_HISTORY values start the next window. The
** zeros outside the array add nothing (each sum starts at +0). */
static void CentredConvolve(float *samples, size_t n, const float *h)
{
    float window[FIR_WINDOW + FIR_BLOCK];   /* + room for the last block's outputs */
    float *out = window + FIR_WINDOW;
    const size_t before = FIR_TAPS - 1 - FIR_DELAY;   /* inputs before output 0: 14 */
    std::fill(window, window + before, 0.0f);
    size_t have = std::min<size_t>(n, FIR_WINDOW - before);   /* inputs read so far */
    std::copy(samples, samples + have, window + before);
    std::fill(window + before + have, window + FIR_WINDOW, 0.0f);
    for (size_t i0 = 0; i0 < n; i0 += FIR_BLOCK) {
        const size_t len = std::min<size_t>(FIR_BLOCK, n - i0);
        ConvolveBlock(window, h, out);
        /* Next window: the history, then inputs from i0 + FIR_BLOCK + 15 on. */
        std::copy(window + FIR_BLOCK, window + FIR_WINDOW, window);
        const size_t more = std::min<size_t>(n - have, FIR_BLOCK);
        std::copy(samples + have, samples + have + more, window + FIR_HISTORY);
        std::fill(window + FIR_HISTORY + more, window + FIR_WINDOW, 0.0f);
        have += more;
        std::copy(out, out + len, samples + i0);
    }
}

void FilterSamples(float *samples, size_t n, float rate, int level)
{
    if (level < 1 || level > 3 || n == 0 || !(rate > 0.0f))
        return;
    const double t0 = LoadClock();
    const double divisor = level == 1 ? 4.0 : level == 2 ? 8.0 : 16.0;
    std::vector<double> h;
    if (!LowPassFIR(rate, rate / divisor, FIR_TAPS, &h) || h.size() != FIR_TAPS)
        return;
    float hf[FIR_TAPS];
    std::copy(h.begin(), h.end(), hf);
    CentredConvolve(samples, n, hf);
    gLoadTimings.filter += LoadClock() - t0;
}

void FilterChannel(ChannelRecord *channel, int level)
{
    FilterSamples(channel->samples.data(), channel->samples.size(), channel->rate, level);
}

void ClampChannel(ChannelRecord *channel, float min, float max)
{
    /* Branch-free, in chunks of a fixed length: vectorised. */
    enum { CHUNK = 64 };
    float *s = channel->samples.data();
    const size_t n = channel->samples.size();
    size_t i = 0;
    for (; i + CHUNK <= n; i += CHUNK)
        for (size_t k = 0; k < CHUNK; k++) {
            const float v = s[i + k] > max ? max : s[i + k];
            s[i + k] = v < min ? min : v;
        }
    for (; i < n; i++) {
        const float v = s[i] > max ? max : s[i];
        s[i] = v < min ? min : v;
    }
}
