#pragma once

#include "DeviceManager/KavrinthDisplayObserver/KavrinthDisplayObserver.h"
#include "Profiles/ModelProfile.h"

#include <cstdint>
#include <string_view>

namespace DC {

// How the Kavrinth model of an application code is spoken to; the answers of
// no model for a code of none.
inline const ProtocolTraits& legacyProtocolOf(std::uint32_t fidpid)
{
    return profileOf(DeviceTypes::DeviceTypeFromFidpid(fidpid)).protocol;
}

// The read-out a display mode shows its time in; seconds for the name.
inline TimeFormat timeFormatShown(DisplayShows shows)
{
    switch (shows) {
    case DisplayShows::Milliseconds:
        return TimeFormat::MS;
    case DisplayShows::Hertz:
        return TimeFormat::HZ;
    case DisplayShows::Tempo:
        return TimeFormat::BPM;
    case DisplayShows::Seconds:
    case DisplayShows::Name:
        break;
    }
    return TimeFormat::SEC;
}

// The model's display mode of that name; none when it has no such mode.
inline const DisplayMode* displayModeNamed(const ProtocolTraits& protocol, std::string_view name)
{
    for (const auto& mode : protocol.displayModes)
        if (mode.name == name)
            return &mode;
    return nullptr;
}

} // namespace DC
