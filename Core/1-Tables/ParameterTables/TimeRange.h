#pragma once

// The span of delay times a tapped interval is measured against, and for some
// models the table of selectable times.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TimeRange {

struct TimeRangePair {
    std::uint32_t minTime = 0;
    std::uint32_t maxTime = 0;
};

// Dunmarch "tape head" value -> "mode" value -> shortest and longest delay time (ms).
using DunmarchTimeRangeMap = std::map<int, std::map<int, TimeRangePair>>;

inline const DunmarchTimeRangeMap dunmarchTimeRangeMap = {
    {0, {{0, {50, 250}}, {1, {150, 750}}, {2, {300, 1500}}}},    // fixed: a, b, c
    {1, {{0, {240, 1200}}, {1, {240, 1200}}, {2, {240, 1200}}}}, // multi
    {2, {{0, {25, 770}}, {1, {50, 1500}}, {2, {0, 1}}}},         // single
};

using TimeTable = std::vector<float>;
using RangeCallback = std::function<void(std::uint32_t minTime, std::uint32_t maxTime)>;
using CurrentValues = std::map<std::string, int>;

// What the rules read of a pedal: its model code and a copy of its current values
// (a missing name reads as 0).
struct DeviceSnapshot {
    std::uint16_t fidpid = 0;
    CurrentValues values;

    int value(const std::string& name) const;
};

// Any pedal object with fidpid() and getCurrentState(); an empty pointer reads as no pedal.
template <class Device>
DeviceSnapshot snapshotOf(const std::shared_ptr<Device>& device)
{
    if (!device)
        return {};
    const auto state = device->getCurrentState();
    return {static_cast<std::uint16_t>(device->fidpid()), CurrentValues(state.begin(), state.end())};
}

// The current table of selectable times, for a model whose profile finds one by a setting or by the
// engine, or an empty one.
TimeTable getTimeMapper(const DeviceSnapshot& device);

// Reports the table's end values as the range and returns the table.
TimeTable timeRangeInit(const DeviceSnapshot& device, const RangeCallback& report);
// Reports the Dunmarch range of the current tape head and mode; returns an empty table.
TimeTable DunmarchTimeRangeInit(const DeviceSnapshot& device, const RangeCallback& report);
// Reports the pedal's current range when its profile finds one and returns its table, possibly empty.
TimeTable getTimeRange(const DeviceSnapshot& device, const RangeCallback& report);

template <class Device>
TimeTable getTimeMapper(const std::shared_ptr<Device>& device)
{
    return getTimeMapper(snapshotOf(device));
}

template <class Device>
TimeTable getTimeRange(const std::shared_ptr<Device>& device, const RangeCallback& report)
{
    return getTimeRange(snapshotOf(device), report);
}

} // namespace TimeRange
