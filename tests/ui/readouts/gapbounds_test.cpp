// The lap gap channel's bounds (what the channel tables fit their columns
// to without reading the samples) follow every recompute of the gap.
#include <algorithm>

#include "tests/ui/views/viewsfixture.h"
#include "views/readouts.h"

namespace {

TEST_F(ViewsTest, TheGapChannelsBoundsTakeInEachRecomputedGap)
{
    Load(2, 400.0, 1);
    ChannelRecord *perf = gPilots[1]->derivedList[0];
    for (int mode = 0; mode < 2; mode++) {
        SCOPED_TRACE(mode);
        page->tempsDistance = mode;
        for (int lap = 0; lap < gPilots[1]->nbLaps; lap++) {
            LapRecord *lapB = &gPilots[1]->laps[(size_t)lap];
            perf->lowest = perf->highest = 0.0f;   /* bounds that hold none of the gap */
            ComputeLapDelta(gPilots[0]->currentLap, lapB, gPilots[1]);
            const float *p = perf->samples.data() + lapB->start[BASE_RATE_INDEX];
            const int n = lapB->count[BASE_RATE_INDEX];
            ASSERT_GT(n, 0);
            const auto [lo, hi] = std::minmax_element(p, p + n);
            EXPECT_LE(perf->lowest, *lo) << "lap " << lap;
            EXPECT_GE(perf->highest, *hi) << "lap " << lap;
        }
    }
}

}  // namespace
