#include "ParameterTables/TimeDelay.h"

#include <chrono>
#include <cmath>
#include <utility>

TimeDelay::TimeDelay() : clock(&TimeDelay::steadyMilliseconds) {}

TimeDelay::TimeDelay(Clock clock) : clock(clock ? std::move(clock) : Clock(&TimeDelay::steadyMilliseconds)) {}

std::uint32_t TimeDelay::steadyMilliseconds()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

namespace {

// The table end whose time is nearer to the interval: for an interval outside the
// table's span this is the shortest or the longest time, whichever way the table runs.
int nearestEnd(std::uint32_t interval, const TimeRange::TimeTable& table)
{
    const float d = static_cast<float>(interval);
    return std::fabs(table.front() - d) <= std::fabs(table.back() - d) ? 0 : static_cast<int>(table.size()) - 1;
}

} // namespace

int TimeDelay::tap(const TimeRange::DeviceSnapshot& device)
{
    taps.push(clock());
    const TimeRange::TimeTable table = TimeRange::getTimeRange(device, [this](std::uint32_t low, std::uint32_t high) {
        minTime = low;
        maxTime = high;
    });
    result = -1;
    if (taps.size() != 2)
        return result;

    const std::uint32_t older = taps.front();
    const std::uint32_t newer = taps.back();
    const std::uint32_t interval = newer - older;

    if (interval < minTime) {
        taps = {};
        result = table.empty() ? 0 : nearestEnd(interval, table);
    } else if (static_cast<double>(interval) > 1.5 * static_cast<double>(maxTime)) {
        taps.pop(); // the newer tap starts the next measurement
        result = -1;
    } else if (interval > maxTime) {
        taps = {};
        result = table.empty() ? 255 : nearestEnd(interval, table);
    } else {
        taps = {};
        result = table.empty() ? convertTime(interval) : convertTime(interval, table);
    }
    return result;
}

int TimeDelay::convertTime(std::uint32_t interval) const
{
    if (maxTime <= minTime)
        return -1;
    const double scaled = (static_cast<double>(interval) - minTime) * 255.0 / (static_cast<double>(maxTime) - minTime);
    return static_cast<int>(scaled);
}

int TimeDelay::convertTime(std::uint32_t interval, const TimeRange::TimeTable& table) const
{
    const float d = static_cast<float>(interval);
    float best = 1e10f;
    int index = -1;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const float distance = std::fabs(table[i] - d);
        if (best >= distance) {
            best = distance;
            index = static_cast<int>(i);
        }
    }
    return index;
}
