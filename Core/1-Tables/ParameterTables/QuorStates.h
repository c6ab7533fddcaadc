#pragma once

// Setting words of the Quor (fidpid 0x1704).

#include "ParameterTables/StatesTables.h"

namespace QuorStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Mic[] = {{0, "front"}, {1, "rear"}};
inline constexpr Entry Ramp[] = {{0, "slow"}, {1, "med"}, {2, "fast"}};
inline constexpr Entry SlowFast[] = {{0, "slow"}, {1, "fast"}};
inline constexpr Entry CabFilter[] = {{0, "guitar amp"}, {1, "full range"}};
inline constexpr Entry BiAmp[] = {{0, "stereo"}, {1, "bi-amp"}};
inline constexpr Entry ExpressionJackOptions[] = {
    {0, "Expression"}, {1, "Favorite"}, {2, "Speed"}, {3, "Tap"}, {4, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Mic = words(list::Mic);
inline const StatesNumbers MicReverse = numbers(list::Mic);
inline const StatesWords Ramp = words(list::Ramp);
inline const StatesNumbers RampReverse = numbers(list::Ramp);
inline const StatesWords SlowFast = words(list::SlowFast);
inline const StatesNumbers SlowFastReverse = numbers(list::SlowFast);
inline const StatesWords CabFilter = words(list::CabFilter);
inline const StatesNumbers CabFilterReverse = numbers(list::CabFilter);
inline const StatesWords BiAmp = words(list::BiAmp);
inline const StatesNumbers BiAmpReverse = numbers(list::BiAmp);
inline const StatesWords ExpressionJackOptions = words(list::ExpressionJackOptions);
inline const StatesNumbers ExpressionJackOptionsReverse = numbers(list::ExpressionJackOptions);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputMode);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    static const auto& index = *new StatesMap{
        {"Mic", words(list::Mic)},
        {"Ramp", words(list::Ramp)},
        {"Slow / Fast", words(list::SlowFast)},
        {"Cab Filter", words(list::CabFilter)},
        {"Bi-Amp", words(list::BiAmp)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"Slow/Fast LED", words(DC::States::ledColours)},
        {"ON LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    static const auto& index = *new StatesReverseMap{
        {"Mic", numbers(list::Mic)},
        {"Ramp", numbers(list::Ramp)},
        {"Slow / Fast", numbers(list::SlowFast)},
        {"Cab Filter", numbers(list::CabFilter)},
        {"Bi-Amp", numbers(list::BiAmp)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
    };
    return index;
}

} // namespace QuorStates
