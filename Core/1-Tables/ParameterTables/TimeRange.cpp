#include "ParameterTables/TimeRange.h"

#include "Profiles/ModelProfile.h"
#include "ParameterTables/TimeMappings.h"

#include <algorithm>

namespace TimeRange {

int DeviceSnapshot::value(const std::string& name) const
{
    const auto found = values.find(name);
    return found == values.end() ? 0 : found->second;
}

namespace {

TimeTable tableFor(std::uint16_t fidpid, int timeId)
{
    if (timeId < 0 || timeId > 0xFF)
        return {};
    return DC::Mappings::timeTable(fidpid, static_cast<std::uint8_t>(timeId));
}

const DC::DocumentTraits& documentOf(const DeviceSnapshot& device)
{
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(device.fidpid)).document;
}

} // namespace

TimeTable getTimeMapper(const DeviceSnapshot& device)
{
    const DC::DocumentTraits& document = documentOf(device);
    switch (document.timeRange) {
    case DC::TimeRangeRule::SettingTable:
        return tableFor(device.fidpid, device.value(document.timeSetting));
    case DC::TimeRangeRule::EngineTable: {
        const int engine = device.value("19");
        int timeId = engine < 7 ? engine + 5 : engine - 7;
        for (const DC::TimeTableAlternate& alternate : document.timeTableAlternates) {
            if (timeId == alternate.timeId && device.value(alternate.setting) > 0) {
                timeId = alternate.alternateId;
                break;
            }
        }
        return tableFor(device.fidpid, timeId);
    }
    default:
        return {};
    }
}

TimeTable timeRangeInit(const DeviceSnapshot& device, const RangeCallback& report)
{
    TimeTable table = getTimeMapper(device);
    if (!table.empty() && report) {
        const float first = table.front();
        const float last = table.back();
        report(static_cast<std::uint32_t>(std::min(first, last)), static_cast<std::uint32_t>(std::max(first, last)));
    }
    return table;
}

TimeTable DunmarchTimeRangeInit(const DeviceSnapshot& device, const RangeCallback& report)
{
    const auto head = dunmarchTimeRangeMap.find(device.value("tape head"));
    if (head != dunmarchTimeRangeMap.end()) {
        const auto mode = head->second.find(device.value("mode"));
        if (mode != head->second.end() && report)
            report(mode->second.minTime, mode->second.maxTime);
    }
    return {};
}

TimeTable getTimeRange(const DeviceSnapshot& device, const RangeCallback& report)
{
    switch (documentOf(device).timeRange) {
    case DC::TimeRangeRule::SettingTable:
    case DC::TimeRangeRule::EngineTable:
        return timeRangeInit(device, report);
    case DC::TimeRangeRule::TapeHeadAndMode:
        return DunmarchTimeRangeInit(device, report);
    default:
        return {};
    }
}

} // namespace TimeRange
