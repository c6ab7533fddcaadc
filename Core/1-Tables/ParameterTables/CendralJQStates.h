/*
 * Ties the numbers the Cendral JQ uses for its settings to the words shown for them, and turns
 * decay control positions into decay values and back. Each constexpr list feeds a words table, a
 * numbers table and one row in each of two caption indexes, so a setting can be reached by name in
 * code or by caption at run time. The decay part computes its tables during static initialisation,
 * and decayTableOf picks one by engine number, using the same numbers as the Type list. The range,
 * bounds and position functions all go through that choice, so they agree on the table's length
 * and order. They rely on tables that are non-empty and strictly rising.
 */
#pragma once

// Setting words of the Cendral JQ (fidpid 0x1801).

#include "ParameterTables/StatesTables.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace CendralJQStates {

namespace list {
using DC::States::Entry;
// The numbers double as the engine numbers that decayTableOf switches on, so renumbering an entry
// here without changing that switch would give an engine another engine's decay values.
inline constexpr Entry Type[] = {{0, "IMPULSE"}, {1, "CLOUD"},   {2, "SHIMMER"},   {3, "BLOOM"},
                                 {4, "CHORALE"}, {5, "RUBRIX"},  {6, "NONLINEAR"}, {7, "ROOM"},
                                 {8, "HALL"},    {9, "CHAMBER"}, {10, "PLATE"},    {11, "SPRING"}};
inline constexpr Entry State[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry InfLatch[] = {{0, "MOMENTARY"}, {1, "LATCHING"}};
// The sense is the reverse of State: 0 means ON and 1 means OFF. ExpSetup and Spillover are the
// same way round, so their numbers can't be read as plain booleans.
inline constexpr Entry Persist[] = {{0, "ON"}, {1, "OFF"}};
inline constexpr Entry ExpSetup[] = {{0, "ON"}, {1, "OFF"}};
// The arrows and channel letters are part of the word itself, and SERIES and SPLIT each occur in
// two directions, so the whole text is needed to tell 2 from 3 or 4 from 5.
inline constexpr Entry Dual[] = {{0, "OFF"},           {1, "PARALLEL"},      {2, "SERIES 1 >> 2"},
                                 {3, "SERIES 1 << 2"}, {4, "SPLIT 1L * 2R"}, {5, "SPLIT 1R * 2L"}};
// OFF is the last number here, not 0; a zeroed value reads as FREEZE.
inline constexpr Entry InfMode[] = {{0, "FREEZE"}, {1, "INFINITE"}, {2, "OFF"}};
inline constexpr Entry Bypass[] = {{0, "TRUE"}, {1, "BUFFERED"}};
inline constexpr Entry CabFilter[] = {{0, "OFF"}, {1, "BRIGHT"}, {2, "DARK"}, {3, "CLASSIC"}};
inline constexpr Entry InputLevel[] = {{0, "INST"}, {1, "LINE"}};
inline constexpr Entry MidiCC[] = {{0, "DONT SEND"}, {1, "SEND"}};
inline constexpr Entry MidiPC[] = {{0, "DONT SEND"}, {1, "SEND"}};
inline constexpr Entry MidiThru[] = {{0, "OFF"}, {1, "MERGE"}, {2, "THRU"}};
inline constexpr Entry FootswMode[] = {{0, "PRESET"}, {1, "DUAL"}};
inline constexpr Entry HomeScreen[] = {{0, "DEFAULT"}, {1, "STAGE"}, {2, "STAGE ALT"}};
inline constexpr Entry PresetNav[] = {{0, "DIRECT"}, {1, "LIST"}};
inline constexpr Entry ExpMode[] = {{0, "PEDAL"}, {1, "BANK"}, {2, "PRESET"}, {3, "MIDI"}, {4, "TAP"}};
inline constexpr Entry DrySignal[] = {{0, "NORMAL"}, {1, "KILLDRY"}};
inline constexpr Entry Spillover[] = {{0, "ON"}, {1, "OFF"}};
inline constexpr Entry Tail[] = {{0, "ENVELOPE"}, {1, "GATE"}};
inline constexpr Entry Direction[] = {{0, "FORWARD"}, {1, "REVERSE"}};
inline constexpr Entry InfMix[] = {{0, "PAD ONLY"}, {1, "PAD + WET"}};
// There is no unison or OFF entry: the list steps from -10C at 12 straight to +10C at 13. The
// numbers are list places, not semitones, since the 10C entries take places of their own and the
// top jumps from +OCT to +OCT + 5TH and then +2 OCT.
inline constexpr Entry Shift1[] = {
    {0, "-OCT"},        {1, "-MAJ 7"},     {2, "-MIN 7"},      {3, "-MAJ 6"},  {4, "-MIN 6"},  {5, "-PERFECT 5"},
    {6, "-TRITONE"},    {7, "-PERFECT 4"}, {8, "-MAJ 3"},      {9, "-MIN 3"},  {10, "-MAJ 2"}, {11, "-MIN 2"},
    {12, "-10C"},       {13, "+10C"},      {14, "+MIN 2"},     {15, "+MAJ 2"}, {16, "+MIN 3"}, {17, "+MAJ 3"},
    {18, "+PERFECT 4"}, {19, "+TRITONE"},  {20, "+PERFECT 5"}, {21, "+MIN 6"}, {22, "+MAJ 6"}, {23, "+MIN 7"},
    {24, "+MAJ 7"},     {25, "+OCT"},      {26, "+OCT + 5TH"}, {27, "+2 OCT"}};
// The same intervals as Shift1 with OFF put in front, so each number is one higher than in Shift1:
// -OCT is 0 there and 1 here, +2 OCT is 27 there and 28 here. A number must not be carried from
// one list to the other without that offset.
inline constexpr Entry Shift2[] = {
    {0, "OFF"},        {1, "-OCT"},        {2, "-MAJ 7"},     {3, "-MIN 7"},      {4, "-MAJ 6"},  {5, "-MIN 6"},
    {6, "-PERFECT 5"}, {7, "-TRITONE"},    {8, "-PERFECT 4"}, {9, "-MAJ 3"},      {10, "-MIN 3"}, {11, "-MAJ 2"},
    {12, "-MIN 2"},    {13, "-10C"},       {14, "+10C"},      {15, "+MIN 2"},     {16, "+MAJ 2"}, {17, "+MIN 3"},
    {18, "+MAJ 3"},    {19, "+PERFECT 4"}, {20, "+TRITONE"},  {21, "+PERFECT 5"}, {22, "+MIN 6"}, {23, "+MAJ 6"},
    {24, "+MIN 7"},    {25, "+MAJ 7"},     {26, "+OCT"},      {27, "+OCT + 5TH"}, {28, "+2 OCT"}};
inline constexpr Entry Feedback[] = {{0, "INPUT"}, {1, "REGEN"}, {2, "INPUT+REGEN"}};
inline constexpr Entry Voice[] = {{0, "JQ"}, {1, "CLASSIC"}};
inline constexpr Entry Vowel[] = {{0, "AAHHOO"}, {1, "AAHH"}, {2, "AAHHOH"}, {3, "OH"},
                                  {4, "OOOHOH"}, {5, "OOO"},  {6, "RANDOM"}};
inline constexpr Entry Resonance[] = {{0, "MILD"}, {1, "MEDIUM"}, {2, "HIGH"}};
inline constexpr Entry ChoirVoice[] = {{0, "TENOR"}, {1, "BARITONE"}};
// The word is not simply the number plus one: 0 to 3 give 1 to 4 heads, but 4 gives 6, and there
// is no entry for 5.
inline constexpr Entry Heads[] = {{0, "1"}, {1, "2"}, {2, "3"}, {3, "4"}, {4, "6"}};
inline constexpr Entry Spacing[] = {{0, "EVEN"}, {1, "UNEVEN"}};
inline constexpr Entry PingPong[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry MidiClock[] = {{0, "DONT SYNC"}, {1, "SYNC"}};
// Some of these words also occur in other lists with other numbers, such as GATE, which is 3 here
// and 1 in Tail. A word is unique only within its own list, so turning it back into a number needs
// the setting it belongs to.
inline constexpr Entry Shape[] = {{0, "SWOOSH"}, {1, "REVERSE"}, {2, "RAMP"}, {3, "GATE"}, {4, "GAUSS"}, {5, "BOUNCE"}};
inline constexpr Entry SizeRoom[] = {{0, "STUDIO"}, {1, "CLUB"}};
inline constexpr Entry SizeHall[] = {{0, "CONCERT"}, {1, "ARENA"}};
inline constexpr Entry SwellType[] = {{0, "WET"}, {1, "DRY"}};
inline constexpr Entry Color[] = {{0, "NEUTRAL"}, {1, "CLEAR"}, {2, "SMOOTH"}, {3, "CRISP"}, {4, "DEEP"}};
inline constexpr Entry SizePlate[] = {{0, "SMALL"}, {1, "LARGE"}};
inline constexpr Entry Dwell[] = {{0, "CLEAN"}, {1, "COMBO"}, {2, "TUBE"}, {3, "OVERDRIVE"}};
// The stored number is one less than the count of springs in the word.
inline constexpr Entry Number[] = {{0, "1 SPRING"}, {1, "2 SPRINGS"}, {2, "3 SPRINGS"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

// From here on each setting has a pair made from one list: the plain name holds the words and the
// name ending in Reverse holds the numbers. Because both come from the same list, an edit there
// reaches both directions and they can't drift apart.
inline const StatesWords Type = words(list::Type);
inline const StatesNumbers TypeReverse = numbers(list::Type);
inline const StatesWords State = words(list::State);
inline const StatesNumbers StateReverse = numbers(list::State);
inline const StatesWords InfLatch = words(list::InfLatch);
inline const StatesNumbers InfLatchReverse = numbers(list::InfLatch);
inline const StatesWords Persist = words(list::Persist);
inline const StatesNumbers PersistReverse = numbers(list::Persist);
inline const StatesWords ExpSetup = words(list::ExpSetup);
inline const StatesNumbers ExpSetupReverse = numbers(list::ExpSetup);
inline const StatesWords Dual = words(list::Dual);
inline const StatesNumbers DualReverse = numbers(list::Dual);
inline const StatesWords InfMode = words(list::InfMode);
inline const StatesNumbers InfModeReverse = numbers(list::InfMode);
inline const StatesWords Bypass = words(list::Bypass);
inline const StatesNumbers BypassReverse = numbers(list::Bypass);
inline const StatesWords CabFilter = words(list::CabFilter);
inline const StatesNumbers CabFilterReverse = numbers(list::CabFilter);
inline const StatesWords InputLevel = words(list::InputLevel);
inline const StatesNumbers InputLevelReverse = numbers(list::InputLevel);
inline const StatesWords MidiCC = words(list::MidiCC);
inline const StatesNumbers MidiCCReverse = numbers(list::MidiCC);
inline const StatesWords MidiPC = words(list::MidiPC);
inline const StatesNumbers MidiPCReverse = numbers(list::MidiPC);
inline const StatesWords MidiThru = words(list::MidiThru);
inline const StatesNumbers MidiThruReverse = numbers(list::MidiThru);
inline const StatesWords FootswMode = words(list::FootswMode);
inline const StatesNumbers FootswModeReverse = numbers(list::FootswMode);
inline const StatesWords HomeScreen = words(list::HomeScreen);
inline const StatesNumbers HomeScreenReverse = numbers(list::HomeScreen);
inline const StatesWords PresetNav = words(list::PresetNav);
inline const StatesNumbers PresetNavReverse = numbers(list::PresetNav);
inline const StatesWords ExpMode = words(list::ExpMode);
inline const StatesNumbers ExpModeReverse = numbers(list::ExpMode);
inline const StatesWords DrySignal = words(list::DrySignal);
inline const StatesNumbers DrySignalReverse = numbers(list::DrySignal);
inline const StatesWords Spillover = words(list::Spillover);
inline const StatesNumbers SpilloverReverse = numbers(list::Spillover);
inline const StatesWords Tail = words(list::Tail);
inline const StatesNumbers TailReverse = numbers(list::Tail);
inline const StatesWords Direction = words(list::Direction);
inline const StatesNumbers DirectionReverse = numbers(list::Direction);
inline const StatesWords InfMix = words(list::InfMix);
inline const StatesNumbers InfMixReverse = numbers(list::InfMix);
inline const StatesWords Shift1 = words(list::Shift1);
inline const StatesNumbers Shift1Reverse = numbers(list::Shift1);
inline const StatesWords Shift2 = words(list::Shift2);
inline const StatesNumbers Shift2Reverse = numbers(list::Shift2);
inline const StatesWords Feedback = words(list::Feedback);
inline const StatesNumbers FeedbackReverse = numbers(list::Feedback);
inline const StatesWords Voice = words(list::Voice);
inline const StatesNumbers VoiceReverse = numbers(list::Voice);
inline const StatesWords Vowel = words(list::Vowel);
inline const StatesNumbers VowelReverse = numbers(list::Vowel);
inline const StatesWords Resonance = words(list::Resonance);
inline const StatesNumbers ResonanceReverse = numbers(list::Resonance);
inline const StatesWords ChoirVoice = words(list::ChoirVoice);
inline const StatesNumbers ChoirVoiceReverse = numbers(list::ChoirVoice);
inline const StatesWords Heads = words(list::Heads);
inline const StatesNumbers HeadsReverse = numbers(list::Heads);
inline const StatesWords Spacing = words(list::Spacing);
inline const StatesNumbers SpacingReverse = numbers(list::Spacing);
inline const StatesWords PingPong = words(list::PingPong);
inline const StatesNumbers PingPongReverse = numbers(list::PingPong);
inline const StatesWords MidiClock = words(list::MidiClock);
inline const StatesNumbers MidiClockReverse = numbers(list::MidiClock);
inline const StatesWords Shape = words(list::Shape);
inline const StatesNumbers ShapeReverse = numbers(list::Shape);
inline const StatesWords SizeRoom = words(list::SizeRoom);
inline const StatesNumbers SizeRoomReverse = numbers(list::SizeRoom);
inline const StatesWords SizeHall = words(list::SizeHall);
inline const StatesNumbers SizeHallReverse = numbers(list::SizeHall);
inline const StatesWords SwellType = words(list::SwellType);
inline const StatesNumbers SwellTypeReverse = numbers(list::SwellType);
inline const StatesWords Color = words(list::Color);
inline const StatesNumbers ColorReverse = numbers(list::Color);
inline const StatesWords SizePlate = words(list::SizePlate);
inline const StatesNumbers SizePlateReverse = numbers(list::SizePlate);
inline const StatesWords Dwell = words(list::Dwell);
inline const StatesNumbers DwellReverse = numbers(list::Dwell);
inline const StatesWords Number = words(list::Number);
inline const StatesNumbers NumberReverse = numbers(list::Number);
// Built from the shared colour list in DC::States instead of a list in this namespace. It has no
// Reverse partner here and no row in either caption index.
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // Each row is made from the constexpr list, not from the variables above, so a call made
    // during static initialisation does not depend on whether those variables have been
    // constructed yet. The map is allocated once and never deleted, which keeps the returned
    // reference valid even for code that runs while the program shuts down. The language makes the
    // first construction happen once even if several threads arrive together.
    static const auto& index = *new StatesMap{
        {"TYPE", words(list::Type)},
        {"STATE", words(list::State)},
        {"INF LATCH", words(list::InfLatch)},
        {"PERSIST", words(list::Persist)},
        {"EXP SETUP", words(list::ExpSetup)},
        {"DUAL", words(list::Dual)},
        {"INF MODE", words(list::InfMode)},
        {"BYPASS", words(list::Bypass)},
        {"CAB FILTER", words(list::CabFilter)},
        {"INPUT LEVEL", words(list::InputLevel)},
        {"MIDI CC", words(list::MidiCC)},
        {"MIDI PC", words(list::MidiPC)},
        {"MIDI THRU", words(list::MidiThru)},
        {"FOOTSW MODE", words(list::FootswMode)},
        {"HOME SCREEN", words(list::HomeScreen)},
        {"PRESET NAV", words(list::PresetNav)},
        {"EXP MODE", words(list::ExpMode)},
        {"DRY SIGNAL", words(list::DrySignal)},
        {"SPILLOVER", words(list::Spillover)},
        {"TAIL", words(list::Tail)},
        {"DIRECTION", words(list::Direction)},
        {"INF MIX", words(list::InfMix)},
        {"SHIFT 1", words(list::Shift1)},
        {"SHIFT 2", words(list::Shift2)},
        {"SHIMMER FEEDBACK", words(list::Feedback)},
        {"VOICE", words(list::Voice)},
        {"VOWEL", words(list::Vowel)},
        {"RESONANCE", words(list::Resonance)},
        {"CHOIR VOICE", words(list::ChoirVoice)},
        {"HEADS", words(list::Heads)},
        {"SPACING", words(list::Spacing)},
        {"PING PONG", words(list::PingPong)},
        {"MIDI CLOCK", words(list::MidiClock)},
        {"SHAPE", words(list::Shape)},
        {"ROOM SIZE", words(list::SizeRoom)},
        {"HALL SIZE", words(list::SizeHall)},
        {"SWELL TYPE", words(list::SwellType)},
        {"COLOR", words(list::Color)},
        {"PLATE SIZE", words(list::SizePlate)},
        {"DWELL", words(list::Dwell)},
        {"NUMBER", words(list::Number)},
    };
    // Captions are the lookup keys and don't always match the list names: Feedback is under
    // SHIMMER FEEDBACK, and SizeRoom, SizeHall and SizePlate are under ROOM SIZE, HALL SIZE and
    // PLATE SIZE.
    return index;
}

// The counterpart of statesMaps for going from a word to its number, with the same lifetime and
// the same first-use construction. Both maps carry the same captions, so a setting added to one
// needs a row in the other, or it could be shown but not converted back.
inline const StatesReverseMap& statesReverseMaps()
{
    static const auto& index = *new StatesReverseMap{
        {"TYPE", numbers(list::Type)},
        {"STATE", numbers(list::State)},
        {"INF LATCH", numbers(list::InfLatch)},
        {"PERSIST", numbers(list::Persist)},
        {"EXP SETUP", numbers(list::ExpSetup)},
        {"DUAL", numbers(list::Dual)},
        {"INF MODE", numbers(list::InfMode)},
        {"BYPASS", numbers(list::Bypass)},
        {"CAB FILTER", numbers(list::CabFilter)},
        {"INPUT LEVEL", numbers(list::InputLevel)},
        {"MIDI CC", numbers(list::MidiCC)},
        {"MIDI PC", numbers(list::MidiPC)},
        {"MIDI THRU", numbers(list::MidiThru)},
        {"FOOTSW MODE", numbers(list::FootswMode)},
        {"HOME SCREEN", numbers(list::HomeScreen)},
        {"PRESET NAV", numbers(list::PresetNav)},
        {"EXP MODE", numbers(list::ExpMode)},
        {"DRY SIGNAL", numbers(list::DrySignal)},
        {"SPILLOVER", numbers(list::Spillover)},
        {"TAIL", numbers(list::Tail)},
        {"DIRECTION", numbers(list::Direction)},
        {"INF MIX", numbers(list::InfMix)},
        {"SHIFT 1", numbers(list::Shift1)},
        {"SHIFT 2", numbers(list::Shift2)},
        {"SHIMMER FEEDBACK", numbers(list::Feedback)},
        {"VOICE", numbers(list::Voice)},
        {"VOWEL", numbers(list::Vowel)},
        {"RESONANCE", numbers(list::Resonance)},
        {"CHOIR VOICE", numbers(list::ChoirVoice)},
        {"HEADS", numbers(list::Heads)},
        {"SPACING", numbers(list::Spacing)},
        {"PING PONG", numbers(list::PingPong)},
        {"MIDI CLOCK", numbers(list::MidiClock)},
        {"SHAPE", numbers(list::Shape)},
        {"ROOM SIZE", numbers(list::SizeRoom)},
        {"HALL SIZE", numbers(list::SizeHall)},
        {"SWELL TYPE", numbers(list::SwellType)},
        {"COLOR", numbers(list::Color)},
        {"PLATE SIZE", numbers(list::SizePlate)},
        {"DWELL", numbers(list::Dwell)},
        {"NUMBER", numbers(list::Number)},
    };
    return index;
}

// Decay tables: the decay values a channel's decay control can take, one table
// per engine, position p standing for entry p. IMPULSE is in hundredths of a per
// cent (1000 is 10.0 %), every other engine in milliseconds.

using DecayTable = std::vector<std::int32_t>;

namespace decay {

// Adding a half and taking the floor sends exact halves upwards: 2.5 becomes 3 and 2.4 becomes 2.
// For negative halves this also means towards zero, so -2.5 becomes -2.
inline std::int64_t roundHalfUp(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

// A whole number rounded half up to three significant digits; below 1000 it stays.
inline std::int32_t threeDigits(std::int64_t n)
{
    // The unit ends up as the place value of the third digit. For 1234 the loop runs once and the
    // unit is 10; for 12345 it runs twice and the unit is 100.
    std::int64_t unit = 1;
    for (std::int64_t limit = 1000; n >= limit; limit *= 10)
        unit *= 10;
    // Half a unit is added before the integer division cuts off the rest: 1234 gives 1239 / 10 *
    // 10 = 1230, and 1235 gives 1240. Rounding may carry into a new digit, as 9995 becomes 10000.
    // Below 1000 the unit is 1 and half of it is 0, so the number comes back as it was. The
    // formula expects n not to be negative.
    return static_cast<std::int32_t>((n + unit / 2) / unit * unit);
}

// Positions run from 0 to 255, so the divisor in the curves is 255, which makes the last position
// land exactly on x = 1.
constexpr int positions = 256;

// 1000 * 10^x at x = i / 255, rounded down.
inline DecayTable impulse()
{
    // The curve runs from 1000 at position 0 through 1009 at position 1 to 10000 at position 255.
    // Even its smallest step is about 9, so rounding down can't produce equal neighbours and all
    // 256 entries stay.
    DecayTable table;
    table.reserve(positions);
    for (int i = 0; i < positions; ++i)
        table.push_back(static_cast<std::int32_t>(std::floor(1000.0 * std::pow(10.0, i / 255.0))));
    return table;
}

// 500 * 40^x at x = i / 255, rounded half up, then to three significant digits.
inline DecayTable shimmer()
{
    // The curve runs from 500 through 507 to 20000. Each step grows by about 1.5 per cent, which
    // is more than the rounding unit at every size reached, so no two neighbours become equal and
    // no check for repeats is needed to keep the table strictly rising.
    DecayTable table;
    table.reserve(positions);
    for (int i = 0; i < positions; ++i)
        table.push_back(threeDigits(roundHalfUp(500.0 * std::pow(40.0, i / 255.0))));
    return table;
}

// Linear between eleven anchors at every tenth of the travel, rounded half up,
// then to three significant digits; an entry equal to the one kept before it is
// dropped, so a table may have fewer than 256 entries.
inline DecayTable deciles(const std::int32_t (&anchors)[11])
{
    DecayTable table;
    table.reserve(positions);
    for (int i = 0; i < positions; ++i) {
        // t is the place on the travel counted in tenths: its whole part picks the pair of anchors
        // and its fraction says how far to go between them. Position 51 gives t = 2 and so lands
        // on anchor 2.
        const double t = 10.0 * (i / 255.0);
        // At the last position t is 10, and using it as the index would read anchors[11], past the
        // end. Holding k at 9 makes the fraction 1 instead, so the result is exactly the last
        // anchor.
        const int k = i == positions - 1 ? 9 : static_cast<int>(t);
        // With the CLOUD anchors, position 1 gives t of about 0.039, so v is about 1000 + 1000 *
        // 0.039 = 1039.2, which is stored as 1040 after both roundings.
        const double v = anchors[k] + (anchors[k + 1] - anchors[k]) * (t - k);
        const std::int32_t entry = threeDigits(roundHalfUp(v));
        // Repeats arise where the anchors are close together above 1000, where entries are
        // multiples of 10. In the NONLINEAR table, step 183 gives 1035 and step 184 gives 1043,
        // and both round to 1040, so the second is dropped. Comparing with the last kept entry is
        // enough because the anchors rise. After a drop the later entries move down, so a table
        // position is no longer the same as the step i that made it.
        if (table.empty() || table.back() != entry)
            table.push_back(entry);
    }
    return table;
}

} // namespace decay

// These tables are built once during static initialisation and are constant afterwards, so
// decayTableOf can hand out references to them.
inline const DecayTable cnjqImpulseDecayTable = decay::impulse();
// The anchors must rise from left to right. A falling pair would break the order that decayBounds
// and the binary search in decayPosition depend on.
inline const DecayTable cnjqCloudDecayTable =
    decay::deciles({1000, 2000, 3000, 3600, 4200, 5000, 6000, 7000, 10000, 20000, 50000});
inline const DecayTable cnjqShimmerDecayTable = decay::shimmer();
inline const DecayTable cnjqBloomDecayTable =
    decay::deciles({500, 800, 1100, 1500, 1900, 2400, 2900, 3500, 6000, 8000, 20000});
inline const DecayTable cnjqRubrixDecayTable = decay::deciles({80, 110, 160, 230, 280, 350, 420, 530, 700, 900, 1500});
// Between 1000 and 1400 the steps are about 7.8 ms while entries are rounded to 10 ms, so this
// table comes out shorter than 256 entries. Code has to take the length from the table, not from
// decay::positions.
inline const DecayTable cnjqNonlinearDecayTable =
    decay::deciles({50, 200, 300, 400, 550, 700, 850, 1000, 1200, 1400, 2000});
inline const DecayTable cnjqRoomDecayTable =
    decay::deciles({200, 350, 500, 700, 900, 1100, 1300, 1600, 2500, 4000, 20000});
inline const DecayTable cnjqChamberDecayTable =
    decay::deciles({500, 750, 1000, 1250, 1500, 2000, 2500, 3000, 3500, 4500, 5500});
inline const DecayTable cnjqSpringDecayTable =
    decay::deciles({800, 900, 1100, 1400, 1800, 2200, 2800, 3800, 5000, 7000, 10000});

// The table of an engine number (the numbers of Type); 0 and every number
// without a table of its own, negative ones included, take the IMPULSE table.
inline const DecayTable& decayTableOf(std::int32_t engine)
{
    // BLOOM, CHORALE, HALL and PLATE (3, 4, 8 and 10) share one table. The default branch means
    // the function has a table to return for any number, so callers need no check for a missing
    // one.
    switch (engine) {
    case 1:
        return cnjqCloudDecayTable;
    case 2:
        return cnjqShimmerDecayTable;
    case 3:
    case 4:
    case 8:
    case 10:
        return cnjqBloomDecayTable;
    case 5:
        return cnjqRubrixDecayTable;
    case 6:
        return cnjqNonlinearDecayTable;
    case 7:
        return cnjqRoomDecayTable;
    case 9:
        return cnjqChamberDecayTable;
    case 11:
        return cnjqSpringDecayTable;
    default:
        return cnjqImpulseDecayTable;
    }
}

// Returns a copy of the whole table, which the caller owns and may change. The functions below use
// the reference from decayTableOf and avoid that copy.
inline DecayTable getCNJQDecayTable(std::int32_t engine) { return decayTableOf(engine); }

// The smallest and the largest decay of an engine.
inline std::pair<std::int32_t, std::int32_t> decayBounds(std::int32_t engine)
{
    // The ends of the table are its extremes only because the entries rise; CLOUD gives 1000 and
    // 50000. Unlike the control functions below, a negative engine is not treated specially here
    // and gives the IMPULSE bounds, 1000 and 10000.
    const DecayTable& table = decayTableOf(engine);
    return {table.front(), table.back()};
}

// What the editor's decay control works with. A negative engine number means no
// engine is known yet: the control then has 128 positions and values pass
// through unchanged.

// The control's positions: (0, entries - 1), or (0, 127) without an engine.
inline std::pair<std::int32_t, std::int32_t> decayControlRange(std::int32_t engine)
{
    // This test has to come before the table is chosen, since decayTableOf would answer a negative
    // number with the IMPULSE table. Engine 0 is a real engine and does not take this branch.
    if (engine < 0)
        return {0, 127};
    // The top position follows the actual length, so it is 255 for CLOUD but lower for a table
    // that lost repeated entries.
    return {0, static_cast<std::int32_t>(decayTableOf(engine).size()) - 1};
}

// The decay at a position; a position outside the table gives the last entry.
inline std::int32_t decayAtPosition(std::int32_t engine, std::int32_t position)
{
    // The position is returned as it came, without being held to 0 to 127. decayPosition does the
    // same in the other direction, so the two still undo each other when no engine is known.
    if (engine < 0)
        return position;
    const DecayTable& table = decayTableOf(engine);
    // A position below 0 also gives the largest decay, not the smallest: -1 on CLOUD gives 50000.
    // Checking both ends first also keeps the cast to an unsigned index below from turning a
    // negative position into a huge one.
    if (position < 0 || position >= static_cast<std::int32_t>(table.size()))
        return table.back();
    return table[static_cast<std::size_t>(position)];
}

// The position of the entry nearest to a decay value; of two equally near
// entries the lower position wins. The tables rise strictly, so the nearest
// entry is one of the two around the value's place.
inline std::int32_t decayPosition(std::int32_t engine, std::int32_t value)
{
    if (engine < 0)
        return value;
    const DecayTable& table = decayTableOf(engine);
    // Finds the first entry that is not less than the value. Since the entries rise strictly, a
    // value taken from the table by decayAtPosition at a valid position comes back to that same
    // position.
    const auto above = std::lower_bound(table.begin(), table.end(), value);
    // Covers values at or below the smallest entry, and must come before the step back to the
    // entry below, which would otherwise leave the table.
    if (above == table.begin())
        return 0;
    // A value above the largest entry is held to the last position; on CLOUD, 60000 gives 255.
    // Without this return the end iterator would be read below.
    if (above == table.end())
        return static_cast<std::int32_t>(table.size()) - 1;
    const auto below = above - 1;
    // Past the two returns the value lies above one entry and at or below the next, so neither
    // distance is negative and an exact match has an upward distance of 0.
    const std::int64_t up = static_cast<std::int64_t>(*above) - value;
    const std::int64_t down = static_cast<std::int64_t>(value) - *below;
    // CLOUD starts 1000, 1040, 1080. A value of 1060 is 20 from both neighbours, and the equal
    // case takes the lower one, position 1; 1061 is 19 from 1080 and 21 from 1040, so it gives
    // position 2.
    return static_cast<std::int32_t>((down <= up ? below : above) - table.begin());
}

} // namespace CendralJQStates
