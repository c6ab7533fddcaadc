#pragma once

// Setting words of the Ruvenna (fidpid 0x1304).

#include "ParameterTables/StatesTables.h"

namespace RuvennaStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Type[] = {{0, "Drum"}, {1, "Tape"}, {2, "Studio"}};
inline constexpr Entry Speed[] = {{0, "Half"}, {1, "Normal"}, {2, "Double"}};
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression Pedal"}, {1, "Tap"},       {2, "MIDI"}, {3, "Speed"},
                                                  {4, "Transport"},        {5, "SOS Looper"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "On"}, {1, "Thru"}, {2, "Off"}};
inline constexpr Entry DINMIDIThroughMode[] = {{0, "On"}, {1, "Thru"}};
inline constexpr Entry Output[] = {{0, "Stereo"}, {1, "Mono Sum"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Type = words(list::Type);
inline const StatesNumbers TypeReverse = numbers(list::Type);
inline const StatesWords Speed = words(list::Speed);
inline const StatesNumbers SpeedReverse = numbers(list::Speed);
inline const StatesWords ExpressionJackOptions = words(list::ExpressionJackOptions);
inline const StatesNumbers ExpressionJackOptionsReverse = numbers(list::ExpressionJackOptions);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputMode);
inline const StatesWords DINMIDIThroughMode = words(list::DINMIDIThroughMode);
inline const StatesNumbers DINMIDIThroughModeReverse = numbers(list::DINMIDIThroughMode);
inline const StatesWords Output = words(list::Output);
inline const StatesNumbers OutputReverse = numbers(list::Output);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    static const auto& index = *new StatesMap{
        {"Type", words(list::Type)},
        {"Speed", words(list::Speed)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"DIN MIDI Through Mode", words(list::DINMIDIThroughMode)},
        {"Output Sum", words(list::Output)},
        {"ON LED", words(DC::States::ledColours)},
        {"FAV LED", words(DC::States::ledColours)},
        {"TAP LED", words(DC::States::ledColours)},
        {"playback 1 LED", words(DC::States::ledColours)},
        {"playback 2 LED", words(DC::States::ledColours)},
        {"playback 3 LED", words(DC::States::ledColours)},
        {"playback 4 LED", words(DC::States::ledColours)},
        {"feedback 1 LED", words(DC::States::ledColours)},
        {"feedback 2 LED", words(DC::States::ledColours)},
        {"feedback 3 LED", words(DC::States::ledColours)},
        {"feedback 4 LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    static const auto& index = *new StatesReverseMap{
        {"Type", numbers(list::Type)},
        {"Speed", numbers(list::Speed)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
        {"DIN MIDI Through Mode", numbers(list::DINMIDIThroughMode)},
        {"Output Sum", numbers(list::Output)},
    };
    return index;
}

} // namespace RuvennaStates
