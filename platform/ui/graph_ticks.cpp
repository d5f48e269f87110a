/*
** Axis ticks of the graph control (see graph_ticks.h). The step is the
** smallest 1-2-5 step that keeps the interval count under the limit, so a
** taller graph gets finer ticks; labels carry just the decimals of the step.
*/
#include "platform/ui/graph_ticks.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

static const int kMaxTicks = 1000;      /* hard cap whatever the caller asks */
static const int kMaxDecimals = 15;

/* Decimals needed to write multiples of step without losing them. */
static int DecimalsForStep(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 0;
    int d = (int)std::ceil(-std::log10(step) - 1e-9);
    return std::clamp(d, 0, kMaxDecimals);
}

bool GraphNiceTicks(double lo, double hi, int maxTicks, GraphTicks *out)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || maxTicks < 1)
        return false;
    if (lo > hi)
        std::swap(lo, hi);
    double span = hi - lo;
    if (!(span > 0) || !std::isfinite(span))
        return false;
    maxTicks = std::min(maxTicks, kMaxTicks);
    double raw = span / maxTicks;
    double p = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 0;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * p;
        if (span / step <= maxTicks * (1 + 1e-9))
            break;
    }
    if (!(step > 0) || !std::isfinite(step))
        return false;
    GraphTicks t;
    t.step = step;
    t.decimals = DecimalsForStep(step);
    double k0 = std::ceil(lo / step - 1e-9);
    double eps = step * 1e-9;
    for (int k = 0; k <= kMaxTicks + 1; k++) {
        double v = (k0 + k) * step;
        if (v > hi + eps)
            break;
        t.values.push_back(v);
    }
    *out = std::move(t);
    return true;
}

bool GraphDivisionTicks(double lo, double hi, int divisions, GraphTicks *out)
{
    if (divisions < 1 || !std::isfinite(lo) || !std::isfinite(hi))
        return false;
    if (lo > hi)
        std::swap(lo, hi);
    divisions = std::min(divisions, kMaxTicks);
    GraphTicks t;
    t.step = (hi - lo) / divisions;
    t.decimals = DecimalsForStep(t.step > 0 ? t.step : 1.0);
    /* A step like 0.25 needs one decimal more than its leading digit. */
    if (t.step > 0 && t.decimals < kMaxDecimals) {
        double scaled = t.step * std::pow(10.0, t.decimals);
        if (std::fabs(scaled - std::round(scaled)) > 1e-6 * scaled)
            t.decimals = std::min(t.decimals + 1, kMaxDecimals);
    }
    for (int k = 0; k <= divisions; k++)
        t.values.push_back(k == divisions ? hi : lo + k * t.step);
    *out = std::move(t);
    return true;
}

std::string GraphTickLabel(double value, int decimals)
{
    return FormatDecimals(value, std::clamp(decimals, 0, kMaxDecimals));
}
