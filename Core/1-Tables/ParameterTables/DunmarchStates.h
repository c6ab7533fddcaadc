/*
 * Ties the number of each Dunmarch setting choice to its word, for both directions. Constexpr
 * lists hold the pairs; words() turns a list into the map for reading a word, and numbers() turns
 * it into the map for writing a number back as a word. The maps exist as named constants and
 * again, under the setting's caption, in two indexes. A changed word or number belongs in the list
 * alone, from which the maps and both indexes follow.
 */
#pragma once

// Setting words of the Dunmarch (fidpid 0x1702).

#include "ParameterTables/StatesTables.h"

namespace DunmarchStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Mode[] = {{0, "a"}, {1, "b"}, {2, "c"}};
inline constexpr Entry TapeHead[] = {{0, "fixed"}, {1, "multi"}, {2, "single"}};
// The words are ratios, not the numbers beside them: "1" stands for 3 and "4" for 6. Go through
// the map; parsing the word as an integer gives a wrong setting.
inline constexpr Entry ClockDivision[] = {{0, "1/4"}, {1, "1/3"}, {2, "1/2"}, {3, "1"}, {4, "2"}, {5, "3"}, {6, "4"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "Tap"}, {3, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Mode = words(list::Mode);
inline const StatesNumbers ModeReverse = numbers(list::Mode);
inline const StatesWords TapeHead = words(list::TapeHead);
inline const StatesNumbers TapeHeadReverse = numbers(list::TapeHead);
inline const StatesWords ClockDivision = words(list::ClockDivision);
inline const StatesNumbers ClockDivisionReverse = numbers(list::ClockDivision);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputMode);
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
    // Calls words() on the constexpr lists instead of copying the maps above, which are
    // initialised at run time and might not exist yet if a static initialiser elsewhere calls in.
    // The heap object is never deleted, so the returned reference stays valid until the process
    // ends.
    static const auto& index = *new StatesMap{
        {"Mode", words(list::Mode)},
        {"Tape Head", words(list::TapeHead)},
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
    // "TAP LED" and "ON LED" have no entry here, so those two captions are found in statesMaps()
    // alone.
    static const auto& index = *new StatesReverseMap{
        {"Mode", numbers(list::Mode)},
        {"Tape Head", numbers(list::TapeHead)},
        {"Clock Division", numbers(list::ClockDivision)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
    };
    return index;
}

} // namespace DunmarchStates
