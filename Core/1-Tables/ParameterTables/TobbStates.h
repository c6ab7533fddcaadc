#pragma once

// Setting words of the Tobb (fidpid 0x1703). Two reverse maps write words that
// the reading maps lack; reading accepts them (DC::States::readWord).

#include "ParameterTables/StatesTables.h"

namespace TobbStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Mod[] = {{0, "off"}, {1, "light"}, {2, "deep"}};
inline constexpr Entry Type[] = {{0, "24/96"}, {1, "adm"}, {2, "12 bit"}};
inline constexpr Entry Delay1Subdivision[] = {{0, "dot eigth"}, {1, "quarter"}, {2, "half"}};
inline constexpr Entry Delay1SubdivisionReverse[] = {{0, "dot eight"}, {1, "quarter"}, {2, "half"}};
inline constexpr Entry SyncFree[] = {{0, "sync"}, {1, "free"}};
inline constexpr Entry Config[] = {{0, "series"}, {1, "ping pong"}, {2, "parallel"}};
inline constexpr Entry ClockDivision[] = {{0, "1/4"}, {1, "1/3"}, {2, "1/2"}, {3, "1"}, {4, "2"}, {5, "3"}, {6, "4"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
inline constexpr Entry TRSMIDIOutputModeReverse[] = {{0, "off"},         {1, "thru"},        {2, "on CC PC other"},
                                                     {3, "on CC other"}, {4, "on PC other"}, {5, "on other"}};
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "Tap"}, {3, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Mod = words(list::Mod);
inline const StatesNumbers ModReverse = numbers(list::Mod);
inline const StatesWords Type = words(list::Type);
inline const StatesNumbers TypeReverse = numbers(list::Type);
inline const StatesWords Delay1Subdivision = words(list::Delay1Subdivision);
inline const StatesNumbers Delay1SubdivisionReverse = numbers(list::Delay1SubdivisionReverse);
inline const StatesWords SyncFree = words(list::SyncFree);
inline const StatesNumbers SyncFreeReverse = numbers(list::SyncFree);
inline const StatesWords Config = words(list::Config);
inline const StatesNumbers ConfigReverse = numbers(list::Config);
inline const StatesWords ClockDivision = words(list::ClockDivision);
inline const StatesNumbers ClockDivisionReverse = numbers(list::ClockDivision);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputModeReverse);
inline const StatesWords ExpressionJackOptions = words(list::ExpressionJackOptions);
inline const StatesNumbers ExpressionJackOptionsReverse = numbers(list::ExpressionJackOptions);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    static const auto& index = *new StatesMap{
        {"Mod", words(list::Mod)},
        {"Type", words(list::Type)},
        {"Delay 1 Subdivision", words(list::Delay1Subdivision)},
        {"Sync / Free", words(list::SyncFree)},
        {"Config", words(list::Config)},
        {"Clock Division", words(list::ClockDivision)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TAP LED", words(DC::States::ledColours)},
        {"ON LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    static const auto& index = *new StatesReverseMap{
        {"Mod", numbers(list::Mod)},
        {"Type", numbers(list::Type)},
        {"Delay 1 Subdivision", numbers(list::Delay1SubdivisionReverse)},
        {"Sync / Free", numbers(list::SyncFree)},
        {"Config", numbers(list::Config)},
        {"Clock Division", numbers(list::ClockDivision)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputModeReverse)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
    };
    return index;
}

} // namespace TobbStates
