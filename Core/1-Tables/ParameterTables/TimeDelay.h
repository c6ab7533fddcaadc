#pragma once

// Tap tempo: two taps on a pedal's tap control make one interval, turned into the
// value of the pedal's time parameter.

#include "ParameterTables/TimeRange.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <queue>

class TimeDelay {
public:
    // Milliseconds of a steady clock, low 32 bits (intervals are unsigned differences).
    using Clock = std::function<std::uint32_t()>;

    TimeDelay();
    explicit TimeDelay(Clock clock);

    // -1 when the tap only starts or restarts a measurement; otherwise the value to
    // send: 0 to 255 on the linear scale, or a position of the pedal's time table.
    template <class Device>
    int tap(const std::shared_ptr<Device>& device)
    {
        return tap(TimeRange::snapshotOf(device));
    }
    int tap(const TimeRange::DeviceSnapshot& device);

    // 0 at minTime to 255 at maxTime; -1 when there is no range to measure against.
    int convertTime(std::uint32_t interval) const;
    // Position of the entry nearest to the interval (the later one on equal distance), -1 for an empty table.
    int convertTime(std::uint32_t interval, const TimeRange::TimeTable& table) const;

    std::uint32_t getMinTime() const { return minTime; }
    std::uint32_t getMaxTime() const { return maxTime; }

    static std::uint32_t steadyMilliseconds();

private:
    std::queue<std::uint32_t> taps;
    std::uint32_t minTime = 0;
    std::uint32_t maxTime = 0;
    int result = -1;
    Clock clock;
};
