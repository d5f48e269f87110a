/*
** Signal analysis: filter design, convolution, order statistics and
** histogram edges.
*/
#include "platform/analysis.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

// Checks the signal-analysis helpers against hand-worked values or direct loops. LowPassFIR is
// checked for gain, symmetry and stop-band; Convolve against a naive double loop on random inputs;
// Median and StdDev with NaN and empty inputs; Histogram's bin counts and edges; and MaxMin1D's
// first-index rule. Each helper works on plain arrays and writes through output pointers. The
// tests also pin what those outputs hold after empty or rejected input.
TEST(Analysis, LowPassFIRHasUnitGainAndRejectsBadArguments)
{
    std::vector<double> h;
    // Sampling at 200, cut-off 10, 30 taps.
    ASSERT_TRUE(LowPassFIR(200.0, 10.0, 30, &h));
    ASSERT_EQ(h.size(), 30u);
    double sum = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        sum += h[i];
        EXPECT_NEAR(h[i], h[h.size() - 1 - i], 1e-15);        /* linear phase */
    }
    // The taps sum to the gain at zero frequency, which must be 1.
    EXPECT_NEAR(sum, 1.0, 1e-12);
    // The centre tap dominates the end taps by more than tenfold.
    EXPECT_GT(h[14], h[0] * 10);
    /* A tone well above the cut-off is strongly attenuated. */
    double re = 0, im = 0;
    for (size_t i = 0; i < h.size(); ++i) {
        // Frequency response at 60 on a 200 sampling rate: the magnitude of the sum of
        // h[i]·e^(jωi) with ω = 2π·60/200.
        re += h[i] * std::cos(2 * M_PI * 60.0 / 200.0 * (double)i);
        im += h[i] * std::sin(2 * M_PI * 60.0 / 200.0 * (double)i);
    }
    EXPECT_LT(std::hypot(re, im), 1e-3);

    // A cut-off of 100 is exactly half the sampling rate and is accepted even with one to three
    // taps; 100.5 in the bad list lies above it.
    for (int taps : {1, 2, 3})
        EXPECT_TRUE(LowPassFIR(200.0, 100.0, taps, &h)) << taps;
    struct Bad { double fs, fc; int taps; };
    const Bad bad[] = {{200, 10, 0}, {0, 10, 30}, {-1, 10, 30}, {200, 0, 30}, {200, 100.5, 30}, {200, NAN, 30}, {NAN, 1, 30}};
    // h is preset to {7} so the last check shows that every rejected call leaves the output as it
    // was.
    h = {7.0};
    for (const Bad &b : bad)
        EXPECT_FALSE(LowPassFIR(b.fs, b.fc, b.taps, &h)) << b.fs << " " << b.fc << " " << b.taps;
    EXPECT_EQ(h, std::vector<double>{7.0});
}

TEST(Analysis, ConvolveGivesTheFullConvolution)
{
    std::vector<double> out;
    const double x[] = {1, 2, 3};
    const double h[] = {0, 1, 0.5};
    Convolve(x, 3, h, 3, &out);
    // Worked: out[1] = 1·1 = 1, out[2] = 2·1 + 1·0.5 = 2.5, out[3] = 3·1 + 2·0.5 = 4, out[4] =
    // 3·0.5 = 1.5.
    EXPECT_EQ(out, (std::vector<double>{0, 1, 2.5, 4, 1.5}));
    Convolve(x, 0, h, 3, &out);
    EXPECT_TRUE(out.empty());

    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    struct Size { size_t n, m; };
    // Sizes cover one-by-one, either input longer than the other, and lengths past a thousand.
    for (Size s : {Size{1, 1}, Size{2, 30}, Size{5, 3}, Size{1003, 30}, Size{30, 1003}}) {
        std::vector<double> a(s.n), b(s.m);
        for (double &v : a) v = u(rng);
        for (double &v : b) v = u(rng);
        Convolve(a.data(), s.n, b.data(), s.m, &out);
        ASSERT_EQ(out.size(), s.n + s.m - 1);
        for (size_t k = 0; k < out.size(); ++k) {
            double ref = 0;
            // Reference: out[k] is the sum of a[k−j]·b[j] over every j with k−j inside a.
            for (size_t j = 0; j < s.m; ++j)
                if (k >= j && k - j < s.n)
                    ref += a[k - j] * b[j];
            ASSERT_NEAR(out[k], ref, 1e-12) << s.n << "x" << s.m << " at " << k;
        }
    }
}

TEST(Analysis, MedianAndStdDev)
{
    std::vector<double> odd = {5, 1, 4, 2, 3};
    std::vector<double> even = {8, 1, 4, 2};
    EXPECT_EQ(Median(odd.data(), odd.size()), 3.0);
    // With an even count the median is the mean of the two middle values: sorted 1, 2, 4, 8 gives
    // (2 + 4) / 2 = 3.
    EXPECT_EQ(Median(even.data(), even.size()), 3.0);
    EXPECT_EQ(even, (std::vector<double>{8, 1, 4, 2}));        /* input untouched */
    EXPECT_EQ(Median(odd.data(), 0), 0.0);
    /* NaN (a corrupted sample) orders after every number and never makes
    ** the selection run off the array. */
    std::vector<double> withNan = {NAN, 4, 1, 3, 2};
    // NaN sorts last: 1, 2, 3, 4, NaN has 3 in the middle.
    EXPECT_EQ(Median(withNan.data(), withNan.size()), 3.0);
    std::vector<double> manyNan(1001, NAN);
    for (size_t i = 0; i < manyNan.size(); i += 3)
        manyNan[i] = (double)(i % 17);
    // The result is not checked; the call only has to finish without leaving the array.
    Median(manyNan.data(), manyNan.size());

    const double x[] = {2, 4, 4, 4, 5, 5, 7, 9};
    double mean = -1;
    // Population deviation: the squared deviations from the mean 5 sum to 32, and 32 / 8 = 4, so
    // the deviation is 2.
    EXPECT_DOUBLE_EQ(StdDev(x, 8, &mean), 2.0);
    EXPECT_DOUBLE_EQ(mean, 5.0);
    EXPECT_EQ(StdDev(x, 0, &mean), 0.0);
    EXPECT_EQ(mean, 0.0);
}

TEST(Analysis, HistogramCountsEveryValueOfTheRangeOnce)
{
    std::vector<int> counts;
    std::vector<double> centres;
    const double x[] = {0, 1.999999, 2, 5, 9.999, 10, -0.001, 10.001, NAN, 6};
    Histogram(x, 10, 0, 10, 5, &counts, &centres);
    // Five bins of width 2 over [0, 10]. 0 and 1.999999 fall in the first bin, and 10 joins 9.999
    // in the last, so the top edge is inclusive. -0.001, 10.001 and NaN are dropped.
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 1, 1, 2}));
    EXPECT_EQ(centres, (std::vector<double>{1, 3, 5, 7, 9}));

    /* Edges computed by division must not lose or double-count values. */
    std::vector<double> tenths;
    for (int i = 0; i <= 100; ++i)
        tenths.push_back(0.1 * i);
    // 101 values from 0 to 10 in seven bins of non-terminating width; each must land in exactly
    // one bin.
    Histogram(tenths.data(), tenths.size(), 0.0, 0.1 * 100, 7, &counts, &centres);
    int total = 0;
    for (int c : counts)
        total += c;
    EXPECT_EQ(total, 101);

    const double same[] = {3, 3, 4, 2};
    Histogram(same, 4, 3, 3, 4, &counts, &centres);             /* top == base */
    // With top equal to base, the values equal to base (the two 3s) go to the first bin.
    EXPECT_EQ(counts, (std::vector<int>{2, 0, 0, 0}));
    Histogram(same, 4, 5, 1, 2, &counts, &centres);             /* top < base */
    EXPECT_EQ(counts, (std::vector<int>{0, 0}));
    Histogram(same, 4, 0, 10, 0, &counts, &centres);            /* no bins */
    EXPECT_TRUE(counts.empty());
    EXPECT_TRUE(centres.empty());
}

TEST(Analysis, MaxMinGiveFirstIndexes)
{
    // NaN is skipped, and ties keep the first index: 3 at index 1, -2 at index 5.
    const double x[] = {NAN, 3, 1, 3, 1, -2, -2};
    double mx = 0, mn = 0;
    long imx = 0, imn = 0;
    MaxMin1D(x, 7, &mx, &imx, &mn, &imn);
    EXPECT_EQ(mx, 3.0);
    EXPECT_EQ(imx, 1);
    EXPECT_EQ(mn, -2.0);
    EXPECT_EQ(imn, 5);
    MaxMin1D(x, 0, &mx, &imx, &mn, &imn);
    // No values gives index -1 for both.
    EXPECT_EQ(imx, -1);
    EXPECT_EQ(imn, -1);
    MaxMin1D(x, 1, &mx, &imx, &mn, &imn);                       /* only NaN */
    EXPECT_EQ(imx, -1);
    // All-NaN input also gives index -1, with the value left as NaN.
    EXPECT_TRUE(std::isnan(mx));
}
