/*
 * Holds the choices of the Lirra settings as number and word pairs and derives from them the
 * lookups for both directions. A reader finds a setting's map by caption in statesMaps() and gets
 * the number for a word; a writer goes through statesReverseMaps() to get the word for a number.
 * The named maps give the same content to code that already knows which setting it handles. Each
 * list feeds both directions, so the two can't drift apart.
 */
#pragma once

// Setting words of the Lirra (fidpid 0x1705).

#include "ParameterTables/StatesTables.h"

namespace LirraStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Mode[] = {{0, "classic"}, {1, "cassette"}};
inline constexpr Entry BlendType[] = {{0, "sum"}, {1, "invert"}, {2, "bounce"}};
// From 1 to 4 the word happens to equal its number, but not beyond: "6" is 5, "8" is 6 and "2/3"
// is 0. The same caption in DunmarchStates gives "1" the number 3.
inline constexpr Entry ClockDivision[] = {{0, "2/3"}, {1, "1"}, {2, "2"}, {3, "3"}, {4, "4"}, {5, "6"}, {6, "8"}};
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "Tap"}, {3, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
// These words differ from the "Instrument" and "Line" of the other devices that have an "Input
// Level" caption, though the numbers are also 0 and 1.
inline constexpr Entry InputLevel[] = {{0, "Normal"}, {1, "Studio"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Mode = words(list::Mode);
inline const StatesNumbers ModeReverse = numbers(list::Mode);
inline const StatesWords BlendType = words(list::BlendType);
inline const StatesNumbers BlendTypeReverse = numbers(list::BlendType);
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
    // "Voice" leads to Mode and "Type" to BlendType, so searching the index by identifier finds
    // neither. The object is built once, even if several threads make the first call together, and
    // is never destroyed.
    static const auto& index = *new StatesMap{
        {"Voice", words(list::Mode)},
        {"Type", words(list::BlendType)},
        {"Clock Division", words(list::ClockDivision)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"Tape Saturation LED", words(DC::States::ledColours)},
        {"Doubletracker LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // Each caption takes the same list as in statesMaps(), so a number written as a word reads
    // back unchanged: 2 under "Type" gives "bounce", which is 2 again. The LED captions are
    // absent.
    static const auto& index = *new StatesReverseMap{
        {"Voice", numbers(list::Mode)},
        {"Type", numbers(list::BlendType)},
        {"Clock Division", numbers(list::ClockDivision)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
    };
    return index;
}

} // namespace LirraStates
