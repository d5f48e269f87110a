/*
** Decoding and derived-channel rules on small hand-made records.
*/
#include "platform/analysis.h"
#include "session/Filtrage.h"
#include "session/accel.h"
#include "session/createcanaux.h"
#include "session/helpers.h"
#include "shell/options.h"

#include <gtest/gtest.h>

/* A pilot whose totals follow a 10 Hz total t. */
static PilotSession PilotWithTotal(int t)
{
    PilotSession p;
    for (int k = 0; k < NB_RATES; k++)
        p.sampleCount[k] = (int32_t)((int64_t)t * (int)gRateFrequencies[k] / 10);
    p.laps.assign(1, LapRecord{});
    return p;
}

TEST(SampleCounts, NormalisationRules)
{
    PilotSession p = PilotWithTotal(99);
    EXPECT_EQ(NormaliseSampleCounts(&p), LOAD_ERR_COUNTERS);
    p = PilotWithTotal(100);
    EXPECT_EQ(NormaliseSampleCounts(&p), 0);
    EXPECT_EQ(p.sampleCount[0], 10);

    // Only the 10 Hz count is set; the 200 Hz count is derived from it, 6000 × 20 = 120000.
    int32_t counts[NB_RATES] = {0, 0, 0, 6000, 0, 0, 0, 0};
    EXPECT_EQ(FixBaseRateCount(counts), 0);
    EXPECT_EQ(counts[7], 120000);
    // When the counters cannot be reconciled, the function reports the error and sets the 200 Hz
    // count to 0.
    int32_t bad[NB_RATES] = {0, 0, 0, 0xCCCC0, 0, 0, 0, 0xFFFFFF};
    EXPECT_EQ(FixBaseRateCount(bad), LOAD_ERR_COUNTERS);
    EXPECT_EQ(bad[7], 0);

    // Each case starts from consistent counts for 6000 at 10 Hz (30000 at index 5, 3000 at index
    // 2, 120000 at index 7) and changes one; a count up to a tenth of a second above the expected
    // value is kept (+5 at 50 Hz, +20 at 200 Hz), while anything further above, or any shortfall,
    // is reset.
    struct Case { int k; int32_t in; int32_t out; };
    const Case cases[] = {{5, 30004, 30004}, {5, 30005, 30005}, {5, 30006, 30000}, {5, 29999, 30000},
                          {2, 2999, 3000}, {7, 120020, 120020}, {7, 120021, 120000}};
    for (const Case &c : cases) {
        p = PilotWithTotal(6000);
        p.sampleCount[c.k] = c.in;
        ASSERT_EQ(NormaliseSampleCounts(&p), 0);
        EXPECT_EQ(p.sampleCount[c.k], c.out) << c.k << " " << c.in;
    }
}

TEST(Gps, BytesToDegreesAndOutlierRepair)
{
    const uint8_t b[4] = {0x10, 0x27, 0x85, 0x2B};
    EXPECT_NEAR(DecodeGpsDegrees(b), -43.1, 1e-5);
    ChannelRecord lat;
    for (int i = 0; i < 50; i++)
        lat.samples.push_back(48.8f + 0.0001f * (float)(i % 5));
    // One sample set to 0 among values near 48.8; the repaired value must land between its
    // neighbours 48.8004 and 48.8001, and sample 21 must stay unchanged.
    lat.samples[20] = 0.0f;
    FilterGpsOutliers(&lat);
    EXPECT_NEAR(lat.samples[20], 48.8002, 1e-4);
    EXPECT_FLOAT_EQ(lat.samples[21], 48.8001f);
}

TEST(BitFields, StatesEventsAndNumberedLabelsWithoutDiagXml)
{
    ChannelRecord c;
    c.sampleSize = 1;
    c.nbSamples = 6;
    // A one-byte sample with no logger tag gives eight bits labelled "00" to "07".
    ReadDiagLabels(&c, "");   /* no logger tag: numbered labels */
    ASSERT_EQ(c.nbBits, 8);
    EXPECT_STREQ(c.bitLabels[0], "00");
    EXPECT_STREQ(c.bitLabels[7], "07");
    // Bit 0 follows 1, 1, 0, 1, 0, 0 and records events at samples 0, 1 and 3; bit 1 is never set
    // and records none.
    const uint32_t raw[6] = {1, 1, 0, 1, 0, 0};
    for (int i = 0; i < 6; i++)
        DecodeBitStates(c.bitStates, raw[i], i, c.bitEvents, c.nbBits);
    EXPECT_EQ(c.bitStates[0], (std::vector<uint8_t>{1, 1, 2, 3, 2, 2}));
    EXPECT_EQ(c.bitEvents[0].sampleIndex, (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(c.bitEvents[0].count, 3);
    EXPECT_EQ(c.bitEvents[1].count, 0);
    EXPECT_EQ(BitMask(16), 1u);
}

TEST(WheelPulses, CounterIncrementsFromTheOriginalValues)
{
    struct Case { std::vector<float> in, out; };
    const Case cases[] = {
        {{65530, 4}, {0, 10}},        /* 16-bit wrap */
        {{100, 300}, {0, 0}},         /* a jump of 100 or more counts nothing */
        {{0, 70}, {0, 50}},           /* limited to 50 */
        {{5, 10, 20, 20}, {0, 5, 10, 0}},
        {{30, 20}, {0, 0}},           /* backwards without a wrap */
    };
    // Each output is the rise from the previous input, the first being 0; 65530 then 4 wraps at
    // 65536: 6 + 4 = 10.
    for (const Case &c : cases) {
        ChannelRecord ch;
        ch.samples = c.in;
        CounterIncrements(&ch);
        EXPECT_EQ(ch.samples, c.out);
    }
}

TEST(WheelPulses, TwoCountersTakeTheSecondUnlessTheFirstLeadsByMoreThanOne)
{
    PilotSession p = PilotWithTotal(100);
    ChannelRecord a, b;
    a.type = TYPE_PULSE1;
    b.type = TYPE_PULSE2;
    a.samples = {10, 12, 3};
    b.samples = {9, 9};   /* shorter than the first */
    p.gpsList = {&a, &b};
    // There is one increment per 10 Hz sample of the session (100). Sample 0: the first counter
    // leads 10 to 9, by only one, so 9 is taken; sample 1: it leads 12 to 9, so 12; sample 2: the
    // second counter has ended, so 3.
    ASSERT_NE(WheelPulseIncrements(&p), nullptr);
    EXPECT_EQ(p.wheelPulseIncrements.size(), 100u);
    EXPECT_EQ(p.wheelPulseIncrements[0], 9.0f);
    EXPECT_EQ(p.wheelPulseIncrements[1], 12.0f);
    EXPECT_EQ(p.wheelPulseIncrements[2], 3.0f);
}

TEST(LapDistance, PulsesInterpolatedTo200HzAndScaled)
{
    PilotSession p = PilotWithTotal(100);
    p.wheelCircumference = 1800;
    p.wheelPulses = 4;
    p.wheelPulseIncrements.assign(100, 0.0f);
    p.wheelPulseIncrements[11] = 2;
    p.wheelPulseIncrements[12] = 4;
    LapRecord lap;
    lap.start[3] = 10;
    lap.count[3] = 3;
    lap.count[7] = 60;
    ASSERT_EQ(BuildLapDistance(&p, &lap), 0);
    ASSERT_EQ(lap.distance.size(), 60u);
    // 1800 / 1000 / 4 = 0.45 units per pulse.
    const float perPulse = 1800.0f / 1000.0f / 4.0f;
    // The 2 pulses of sample 11 spread over the lap's first twenty 200 Hz samples (0.1 each), and
    // the 4 of sample 12 over the next twenty (0.2 each): 1, then 2 + 2 = 4, then 6 pulses at the
    // end; time[59] = 59 / 200.
    EXPECT_NEAR(lap.distance[10], 1.0f * perPulse, 1e-5);   /* 0.1 pulse per sample */
    EXPECT_NEAR(lap.distance[30], (2.0f + 10 * 0.2f) * perPulse, 1e-5);
    EXPECT_NEAR(lap.distance[59], 6.0f * perPulse, 1e-5);
    EXPECT_FLOAT_EQ(lap.time[59], 0.295f);

    p.wheelPulseIncrements[13] = 40 - 6;   /* 40 pulses: 18 m, 59.06 ft */
    // Four 10 Hz samples and 80 at 200 Hz bring the added increment into the lap.
    lap.count[3] = 4;
    lap.count[7] = 80;
    ASSERT_EQ(BuildLapDistance(&p, &lap), 0);
    EXPECT_NEAR(lap.distance[79], 18.0f, 1e-3);
    gDataSettings.unit = 1;
    ASSERT_EQ(BuildLapDistance(&p, &lap), 0);
    EXPECT_NEAR(lap.distance[79], 59.06f, 1e-2);
    // The unit setting is global, so it is reset for later tests.
    gDataSettings.unit = 0;

    lap.count[3] = 0;
    // A lap with no 10 Hz samples is refused.
    EXPECT_EQ(BuildLapDistance(&p, &lap), -1);
}

TEST(Filter, ConstantKeepsItsLevelAwayFromTheEdges)
{
    for (int level = 1; level <= 3; level++) {
        ChannelRecord c;
        c.rate = 100.0f;
        c.samples.assign(200, 5.0f);
        FilterChannel(&c, level);
        EXPECT_NEAR(c.samples[100], 5.0f, 1e-4) << level;
        EXPECT_LT(c.samples[0], 4.9f) << level;    /* pulled towards 0 at the ends */
        EXPECT_LT(c.samples[199], 4.9f) << level;
    }
    ChannelRecord c;
    c.rate = 100.0f;
    c.samples = {1, 2, 3};
    FilterChannel(&c, 4);   /* no such level */
    EXPECT_EQ(c.samples, (std::vector<float>{1, 2, 3}));
    c.samples = {-5, 50, 120};
    ClampChannel(&c, 0, 100);
    EXPECT_EQ(c.samples, (std::vector<float>{0, 50, 100}));
    // With the minimum above the maximum every sample ends at the minimum: 50 is first lowered to
    // 5, then raised to 10.
    ClampChannel(&c, 10, 5);
    EXPECT_EQ(c.samples, (std::vector<float>{10, 10, 10}));
}

/* The blocked float convolution against the full convolution of the
** analysis library, sample i being its value i + 15: several whole blocks,
** their seams and a short last block. */
TEST(Filter, MatchesTheFullConvolutionWithoutItsDelay)
{
    const size_t n = 2500;
    std::vector<float> x(n);
    // A fixed linear congruential sequence gives the same input on every run, values from 0 to
    // 99.9.
    uint32_t r = 12345;
    for (size_t i = 0; i < n; i++) {
        r = r * 1103515245u + 12345u;
        x[i] = (float)((r >> 16) % 1000) / 10.0f;
    }
    for (int level = 1; level <= 3; level++) {
        std::vector<double> h, full;
        // For levels 1 to 3 the reference filter is built with 50 divided by 4, 8 or 16 as its
        // second argument.
        ASSERT_TRUE(LowPassFIR(50.0, 50.0 / (level == 1 ? 4 : level == 2 ? 8 : 16), FIR_TAPS, &h));
        std::vector<double> xd(x.begin(), x.end());
        Convolve(xd.data(), n, h.data(), h.size(), &full);
        std::vector<float> y = x;
        FilterSamples(y.data(), n, 50.0f, level);
        for (size_t i = 0; i < n; i++)
            ASSERT_NEAR(y[i], full[i + FIR_DELAY], 1e-3) << level << " " << i;
    }
}

TEST(AccLong, RampReadsAsGWhateverTheRateAndUnit)
{
    struct Case { float rate; int unit; float kmhPerSample; };
    /* 10 m/s^2: 3.6 km/h per sample at 10 Hz, 1.8 at 20 Hz; in mph at 10 Hz. */
    const Case cases[] = {{10, 0, 3.6f}, {20, 0, 1.8f}, {10, 1, 3.6f / 1.609f}};
    for (const Case &c : cases) {
        gDataSettings.unit = c.unit;
        PilotSession p = PilotWithTotal(100);
        // The built-in derived channels must exist first; the acceleration is read from
        // derivedBlock[1].
        CreateBuiltinDerivedChannels(&p);
        ChannelRecord speed;
        speed.rate = c.rate;
        speed.rateIndex = RateIndexFromFrequency(c.rate);
        speed.nbSamples = 50;
        for (int i = 0; i < 50; i++)
            speed.samples.push_back(20.0f + c.kmhPerSample * (float)i);
        BuildAccLong(&speed, &p);
        const std::vector<float> &acc = p.derivedBlock[1].samples;
        ASSERT_EQ(acc.size(), 50u);
        // 10 m/s² must read 1.0 within 1e-3 at both rates and in both units; samples 0 and 47 near
        // the ends are expected to stay 0.
        EXPECT_NEAR(acc[25], 1.0f, 1e-3) << c.rate;
        EXPECT_EQ(acc[0], 0.0f);
        EXPECT_EQ(acc[47], 0.0f);
    }
    gDataSettings.unit = 0;
}

TEST(TravelSpeed, CentredDifference)
{
    const float x[3] = {1.0f, 2.0f, 4.0f};
    // (4 - 1) / 2 × 200 = 300: the neighbours' difference over two sample periods.
    EXPECT_FLOAT_EQ(Derivee(1, &x[1], 200.0f), 300.0f);

    /* Whole arrays (block and tail): travel i^2 at 100 Hz -> 200 i; the
    ** first and last samples are left alone. */
    const int n = 150;
    std::vector<float> travel(n), speed(n, -1.0f);
    for (int i = 0; i < n; i++)
        travel[i] = (float)(i * i);
    // ((i + 1)² - (i - 1)²) / 2 × 100 = 200 i; the -1 preset shows that the end samples are never
    // written.
    DeriveeSamples(travel.data(), n, 100.0f, speed.data());
    EXPECT_EQ(speed[0], -1.0f);
    EXPECT_EQ(speed[n - 1], -1.0f);
    for (int i = 1; i < n - 1; i++)
        ASSERT_FLOAT_EQ(speed[i], 200.0f * (float)i) << i;
}
