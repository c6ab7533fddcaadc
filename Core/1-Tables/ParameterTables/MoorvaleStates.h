/*
 * Supplies the words of the Moorvale settings and the numbers they stand for. The lists in the
 * nested namespace are the single source: words() and numbers() turn each into a pair of named
 * maps, and the two caption indexes call the same functions on the same lists. Numbers are local
 * to one device, since some settings shared with other devices by caption are numbered differently
 * here.
 */
#pragma once

// Setting words of the Moorvale (fidpid 0x1706).

#include "ParameterTables/StatesTables.h"

namespace MoorvaleStates {

namespace list {
using DC::States::Entry;
// "off" is an ordinary choice with number 0, so a lookup that yields 0 is not a miss.
inline constexpr Entry Mode[] = {{0, "off"}, {1, "light"}, {2, "deep"}};
inline constexpr Entry Verb[] = {{0, "plate"}, {1, "room"}, {2, "spring"}};
inline constexpr Entry TRSMIDIOutputMode[] = {{0, "Off"},         {1, "Thru"},        {2, "On CC PC other"},
                                              {3, "On CC other"}, {4, "On PC other"}, {5, "On other"}};
// There is no "Tap" choice, which moves "MIDI" to 2; in DunmarchStates and LirraStates 2 is "Tap"
// and "MIDI" is 3.
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
// "Analog" comes first here, whereas HathervaneStates gives 0 to "Digital"; its third word is also
// another one, "Killdry" instead of "Off".
inline constexpr Entry DrySignalMode[] = {{0, "Analog"}, {1, "Digital"}, {2, "Off"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Mode = words(list::Mode);
inline const StatesNumbers ModeReverse = numbers(list::Mode);
inline const StatesWords Verb = words(list::Verb);
inline const StatesNumbers VerbReverse = numbers(list::Verb);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputMode);
inline const StatesWords ExpressionJackOptions = words(list::ExpressionJackOptions);
inline const StatesNumbers ExpressionJackOptionsReverse = numbers(list::ExpressionJackOptions);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords DrySignalMode = words(list::DrySignalMode);
inline const StatesNumbers DrySignalModeReverse = numbers(list::DrySignalMode);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // Captions must be spelt as the lookup asks for them; the one for Mode is "Mod". The lists are
    // constant-initialised, so the index can be built even while other static objects are still
    // being set up.
    static const auto& index = *new StatesMap{
        {"Mod", words(list::Mode)},
        {"Verb", words(list::Verb)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"Dry Signal Mode", words(list::DrySignalMode)},
        {"ON LED", words(DC::States::ledColours)},
        {"FAV LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // Takes no "ON LED" or "FAV LED", because the LED colours have no numbers() map in this
    // namespace.
    static const auto& index = *new StatesReverseMap{
        {"Mod", numbers(list::Mode)},
        {"Verb", numbers(list::Verb)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputMode)},
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"Dry Signal Mode", numbers(list::DrySignalMode)},
    };
    return index;
}

} // namespace MoorvaleStates
