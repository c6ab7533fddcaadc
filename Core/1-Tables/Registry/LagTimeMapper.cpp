#include "Registry/LagTimeMapper.h"

#include "Registry/ValueFormat.h"

#include <cmath>
#include <cstdlib>

int binarySearchInterval(const LagTime::Breakpoints& xs, std::int32_t x)
{
    int lo = 0;
    int hi = static_cast<int>(xs.size()) - 1;
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        if (x < xs[mid])
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

std::int32_t interpolateFixed(std::int32_t x, const LagTime::Breakpoints& xs, const LagTime::Breakpoints& ys)
{
    if (x <= xs.front())
        return ys.front();
    if (x >= xs.back())
        return ys.back();
    const int lo = binarySearchInterval(xs, x);
    const std::int64_t span = std::int64_t(ys[lo + 1]) - ys[lo];
    return static_cast<std::int32_t>(ys[lo] + span * (std::int64_t(x) - xs[lo]) / (std::int64_t(xs[lo + 1]) - xs[lo]));
}

std::int32_t AtoB(std::int32_t raw) { return interpolateFixed(raw, LagTime::A, LagTime::B); }

namespace LagTime {

std::string text(std::int32_t curveValue)
{
    const std::int64_t b = curveValue;
    const std::int64_t magnitude = std::llabs(b);
    std::string s = ValueFormat::decimal(magnitude);
    if (s.size() > 2) {
        if (b < 500)
            s.insert(s.size() - 2, ".");
        else
            s = ValueFormat::roundedDecimal(static_cast<float>(magnitude) / 100.0f);
    } else if (s.size() == 1) {
        s = "0.0" + s;
    } else {
        s = "0." + s;
    }
    return (b < 0 ? "-" : "") + s + " ms";
}

} // namespace LagTime
