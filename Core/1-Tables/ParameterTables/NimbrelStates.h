/*
 * Provides the number and word lookups for the Nimbrel settings, by name and by caption. Three of
 * the settings use one list for both directions. The MIDI output setting reads with one list and
 * writes with another, so its two lists have to agree on the numbers while their words differ.
 */
#pragma once

// Setting words of the Nimbrel (fidpid 0x1701). The reverse map of "TRS MIDI
// Output Mode" writes words that its reading map lacks; reading accepts them
// (DC::States::readWord).

#include "ParameterTables/StatesTables.h"

namespace NimbrelStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry ExpressionJackOptions[] = {{0, "Expression"}, {1, "Favorite"}, {2, "Tap"}, {3, "MIDI"}};
inline constexpr Entry BypassMode[] = {{0, "True Bypass"}, {1, "Buffered Bypass"}};
inline constexpr Entry InputLevel[] = {{0, "Instrument"}, {1, "Line"}};
// The commas and spaces are part of the words, and so of the map's keys.
inline constexpr Entry TRSMIDIOutputMode[] = {
    {0, "Off"},       {1, "Thru"}, {2, "Send CC, PC, Other"}, {3, "Send CC, Other"}, {4, "Send PC, Other"},
    {5, "Send Other"}};
// These words differ from the reading list by more than case: 1 is "Thru" there and "through"
// here, and 2 is "Send CC, PC, Other" there and "on CC PC other" here. A choice added to one list
// needs its counterpart, under the same number, in the other.
inline constexpr Entry TRSMIDIOutputModeReverse[] = {{0, "off"},         {1, "through"},     {2, "on CC PC other"},
                                                     {3, "on CC other"}, {4, "on PC other"}, {5, "on other"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords ExpressionJackOptions = words(list::ExpressionJackOptions);
inline const StatesNumbers ExpressionJackOptionsReverse = numbers(list::ExpressionJackOptions);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords TRSMIDIOutputMode = words(list::TRSMIDIOutputMode);
inline const StatesNumbers TRSMIDIOutputModeReverse = numbers(list::TRSMIDIOutputModeReverse);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // Both LED captions get a map of their own with equal content, built from the one colour list.
    static const auto& index = *new StatesMap{
        {"Expression Jack Options", words(list::ExpressionJackOptions)},
        {"Bypass Mode", words(list::BypassMode)},
        {"Input Level", words(list::InputLevel)},
        {"TRS MIDI Output Mode", words(list::TRSMIDIOutputMode)},
        {"4-Stage ON LED", words(DC::States::ledColours)},
        {"6-Stage ON LED", words(DC::States::ledColours)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // "TRS MIDI Output Mode" takes the Reverse list; the other captions reuse their reading lists.
    static const auto& index = *new StatesReverseMap{
        {"Expression Jack Options", numbers(list::ExpressionJackOptions)},
        {"Bypass Mode", numbers(list::BypassMode)},
        {"Input Level", numbers(list::InputLevel)},
        {"TRS MIDI Output Mode", numbers(list::TRSMIDIOutputModeReverse)},
    };
    return index;
}

} // namespace NimbrelStates
