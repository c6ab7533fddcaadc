/*
 * Maps the choices of the Osmuth settings between number and word. Each list is used twice, by
 * words() for reading and by numbers() for writing, so a word that is written always reads back as
 * the number it came from. The results are reachable through named maps or, by caption, through
 * the two index functions, which build their own maps on the first call. The LED colours go one
 * way only, from word to number.
 */
#pragma once

// Setting words of the Osmuth (fidpid 0x1303).

#include "ParameterTables/StatesTables.h"

namespace OsmuthStates {

namespace list {
using DC::States::Entry;
inline constexpr Entry Amp[] = {{0, "round"}, {1, "chime"}, {2, "punch"}};
// Numbers run through the letters first, then the digit: number = (digit - 1) * 3 + letter
// position, with A as 0. "2B" is 1 * 3 + 1 = 4 and "3C" is 2 * 3 + 2 = 8.
inline constexpr Entry Cab[] = {{0, "1A"}, {1, "1B"}, {2, "1C"}, {3, "2A"}, {4, "2B"},
                                {5, "2C"}, {6, "3A"}, {7, "3B"}, {8, "3C"}};
inline constexpr Entry Reverb[] = {{0, "small"}, {1, "medium"}, {2, "large"}};
inline constexpr Entry MIDIVolPedalPosn[] = {{0, "pre"}, {1, "post"}};
inline constexpr Entry InputMode[] = {{0, "sum"}, {1, "mono"}, {2, "stereo"}};
inline constexpr Entry SquelchReporting[] = {{0, "off"}, {1, "on"}, {2, "temp"}};
// The ordinary state is the last choice: "normal" is 2, while 0 is "amp-bypass". A zeroed setting
// therefore doesn't mean normal.
inline constexpr Entry BypassMode[] = {{0, "amp-bypass"}, {1, "cab-bypass"}, {2, "normal"}};
inline constexpr Entry ExprJackInput[] = {
    {0, "expr pedal"}, {1, "vol pedal pre"}, {2, "vol pedal post"}, {3, "midi"}, {4, "ext fav switch"}};
inline constexpr Entry InputJackLevel[] = {{0, "instrument"}, {1, "line"}};
// "off" is 2 and "on" is 0, against SquelchReporting, where "off" is 0 and "on" is 1. Don't treat
// the number as a truth value.
inline constexpr Entry MIDIOutConfig[] = {{0, "on"}, {1, "thru"}, {2, "off"}};
// Here 0 means "disabled" and 1 "normal", so a test for non-zero gives the opposite of what the
// setting's name suggests.
inline constexpr Entry AmpDisable[] = {{0, "disabled"}, {1, "normal"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

inline const StatesWords Amp = words(list::Amp);
inline const StatesNumbers AmpReverse = numbers(list::Amp);
inline const StatesWords Cab = words(list::Cab);
inline const StatesNumbers CabReverse = numbers(list::Cab);
inline const StatesWords Reverb = words(list::Reverb);
inline const StatesNumbers ReverbReverse = numbers(list::Reverb);
inline const StatesWords MIDIVolPedalPosn = words(list::MIDIVolPedalPosn);
inline const StatesNumbers MIDIVolPedalPosnReverse = numbers(list::MIDIVolPedalPosn);
inline const StatesWords InputMode = words(list::InputMode);
inline const StatesNumbers InputModeReverse = numbers(list::InputMode);
inline const StatesWords SquelchReporting = words(list::SquelchReporting);
inline const StatesNumbers SquelchReportingReverse = numbers(list::SquelchReporting);
inline const StatesWords BypassMode = words(list::BypassMode);
inline const StatesNumbers BypassModeReverse = numbers(list::BypassMode);
inline const StatesWords ExprJackInput = words(list::ExprJackInput);
inline const StatesNumbers ExprJackInputReverse = numbers(list::ExprJackInput);
inline const StatesWords InputJackLevel = words(list::InputJackLevel);
inline const StatesNumbers InputJackLevelReverse = numbers(list::InputJackLevel);
inline const StatesWords MIDIOutConfig = words(list::MIDIOutConfig);
inline const StatesNumbers MIDIOutConfigReverse = numbers(list::MIDIOutConfig);
inline const StatesWords AmpDisable = words(list::AmpDisable);
inline const StatesNumbers AmpDisableReverse = numbers(list::AmpDisable);
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // BypassMode is filed under "Output Mode", the one caption here whose wording departs from its
    // list's name. No "Bypass Mode" caption exists, unlike in the indexes of the other devices
    // with such a list.
    static const auto& index = *new StatesMap{
        {"Amp", words(list::Amp)},
        {"Cab", words(list::Cab)},
        {"Reverb", words(list::Reverb)},
        {"MIDI Vol Pedal Posn", words(list::MIDIVolPedalPosn)},
        {"Input Mode", words(list::InputMode)},
        {"Squelch Reporting", words(list::SquelchReporting)},
        {"Output Mode", words(list::BypassMode)},
        {"Expr Jack Input", words(list::ExprJackInput)},
        {"Input Jack Level", words(list::InputJackLevel)},
        {"MIDI Out Config", words(list::MIDIOutConfig)},
        {"FAV LED", words(DC::States::ledColours)},
        {"ON LED", words(DC::States::ledColours)},
        {"Amp Disable", words(list::AmpDisable)},
    };
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // Has the captions of statesMaps() except the two LED ones. A new setting that is to be
    // written as well as read needs a line in both functions.
    static const auto& index = *new StatesReverseMap{
        {"Amp", numbers(list::Amp)},
        {"Cab", numbers(list::Cab)},
        {"Reverb", numbers(list::Reverb)},
        {"MIDI Vol Pedal Posn", numbers(list::MIDIVolPedalPosn)},
        {"Input Mode", numbers(list::InputMode)},
        {"Squelch Reporting", numbers(list::SquelchReporting)},
        {"Output Mode", numbers(list::BypassMode)},
        {"Expr Jack Input", numbers(list::ExprJackInput)},
        {"Input Jack Level", numbers(list::InputJackLevel)},
        {"MIDI Out Config", numbers(list::MIDIOutConfig)},
        {"Amp Disable", numbers(list::AmpDisable)},
    };
    return index;
}

} // namespace OsmuthStates
