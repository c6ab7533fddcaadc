/*
 * Ties numbers to words for the Hathervane settings and offers the result as named maps and as two
 * indexes keyed by caption. For most settings one list feeds both words() and numbers(). The MIDI
 * output and input level settings have a second list for writing, with the same numbers but
 * lower-case words. Both lists of such a pair must keep the same numbering, or a setting would
 * change when it is written and read again.
 */
#pragma once

// Setting words of the Hathervane (fidpid 0x1901). Two reverse maps write words
// that the reading maps lack; reading accepts them (DC::States::readWord).

#include "ParameterTables/StatesTables.h"

namespace HathervaneStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Ensemble[] = {{0, "off"}, {1, "mp"}, {2, "forte"}};
inline constexpr Entry Spillover[] = {{0, "false"}, {1, "true"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry ExprJackOption[] = {
    {0, "Expression"}, {1, "Favorite"}, {2, "Freeze"}, {3, "Infinite"}, {4, "MIDI"}};
// Numbering is particular to this device: "On other" is 3 here but 5 in DunmarchStates, so the
// lists can't be swapped.
inline constexpr Entry MIDIOutConfig[] = {{0, "Off"}, {1, "Thru"}, {2, "On CC other"}, {3, "On other"}};
// Number 2 is read from "On CC other" and written as "on CC other". The map built from this list
// has the same name; the nested namespace list keeps the two apart.
inline constexpr Entry MIDIOutConfigReverse[] = {{0, "off"}, {1, "thru"}, {2, "on CC other"}, {3, "on other"}};
inline constexpr Entry InputJackLevel[] = {{0, "Instrument"}, {1, "Line"}};
inline constexpr Entry InputJackLevelReverse[] = {{0, "instrument"}, {1, "line"}};
// "Digital" is 0 and "Analog" 1 here, the reverse of MoorvaleStates.
inline constexpr Entry DrySignalMode[] = {{0, "Digital"}, {1, "Analog"}, {2, "Killdry"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Ensemble = words(list::Ensemble);
inline const StatesNumbers EnsembleReverse = numbers(list::Ensemble);
// Spillover has a map for reading only, and so no caption in statesReverseMaps().
inline const StatesWords Spillover = words(list::Spillover);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords ExprJackOption = words(list::ExprJackOption);
inline const StatesNumbers ExprJackOptionReverse = numbers(list::ExprJackOption);
inline const StatesWords MIDIOutConfig = words(list::MIDIOutConfig);
inline const StatesNumbers MIDIOutConfigReverse = numbers(list::MIDIOutConfigReverse);
inline const StatesWords InputJackLevel = words(list::InputJackLevel);
inline const StatesNumbers InputJackLevelReverse = numbers(list::InputJackLevelReverse);
inline const StatesWords DrySignalMode = words(list::DrySignalMode);
inline const StatesNumbers DrySignalModeReverse = numbers(list::DrySignalMode);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // The captions, not the identifiers, are the keys: "TRS MIDI Output Mode" leads to
    // MIDIOutConfig and "Input Level" to InputJackLevel.
    static const auto& index = *new StatesMap{
        {"Ensemble", words(list::Ensemble)},
        {"Spillover", words(list::Spillover)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Expression Jack Options", words(list::ExprJackOption)},
        {"TRS MIDI Output Mode", words(list::MIDIOutConfig)},
        {"Input Level", words(list::InputJackLevel)},
        {"Dry Signal Mode", words(list::DrySignalMode)},
        {"LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // The two settings with separate writing words must take their Reverse lists here; the plain
    // lists would compile too, but would write the capitalised words.
    static const auto& index = *new StatesReverseMap{
        {"Ensemble", numbers(list::Ensemble)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Expression Jack Options", numbers(list::ExprJackOption)},
        {"TRS MIDI Output Mode", numbers(list::MIDIOutConfigReverse)},
        {"Input Level", numbers(list::InputJackLevelReverse)},
        {"Dry Signal Mode", numbers(list::DrySignalMode)},
    };
    return index;
}

} // namespace HathervaneStates
