#pragma once

// Setting words of the Wexley (fidpid 0x1707).

#include "ParameterTables/StatesTables.h"

namespace WexleyStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry TremoloType[] = {{0, "61 harm"}, {1, "63 tube"}, {2, "65 photo"}};
inline constexpr Entry ReverbType[] = {{0, "60s"}, {1, "70s"}, {2, "80s"}};
inline constexpr Entry TapDivision[] = {{0, "1/16"}, {1, "triplet"}, {2, "1/8"}, {3, "1/4"}};
inline constexpr Entry EffectOrder[] = {{0, "verb->trem"}, {1, "trem->verb"}};
inline constexpr Entry ClockDivision[] = {{0, "1/4"}, {1, "triplet"}, {2, "1/2"}, {3, "1"},
                                          {4, "2"},   {5, "3"},       {6, "4"}};
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "Tap"}, {3, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords TremoloType = words(list::TremoloType);
inline const StatesNumbers TremoloTypeReverse = numbers(list::TremoloType);
inline const StatesWords ReverbType = words(list::ReverbType);
inline const StatesNumbers ReverbTypeReverse = numbers(list::ReverbType);
inline const StatesWords TapDivision = words(list::TapDivision);
inline const StatesNumbers TapDivisionReverse = numbers(list::TapDivision);
inline const StatesWords EffectOrder = words(list::EffectOrder);
inline const StatesNumbers EffectOrderReverse = numbers(list::EffectOrder);
inline const StatesWords ClockDivision = words(list::ClockDivision);
inline const StatesNumbers ClockDivisionReverse = numbers(list::ClockDivision);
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
        {"Tremolo Type", words(list::TremoloType)},
        {"Reverb Type", words(list::ReverbType)},
        {"Tap Division", words(list::TapDivision)},
        {"Effect Order", words(list::EffectOrder)},
        {"Clock Division", words(list::ClockDivision)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"Tremolo ON LED", words(DC::States::ledColours)},
        {"Reverb ON LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    static const auto& index = *new StatesReverseMap{
        {"Tremolo Type", numbers(list::TremoloType)},
        {"Reverb Type", numbers(list::ReverbType)},
        {"Tap Division", numbers(list::TapDivision)},
        {"Effect Order", numbers(list::EffectOrder)},
        {"Clock Division", numbers(list::ClockDivision)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
    };
    return index;
}

} // namespace WexleyStates
