/*
 * Holds the words and numbers of the Parrow JQ settings, from the choice of delay machine to the
 * parameters of single machines. The constexpr lists are the source; words() makes a reading map
 * of each and numbers() a writing map. Named maps serve code that knows its setting, while the two
 * index functions serve lookups by caption. Captions of machine parameters begin with the
 * machine's word, so one list can stand behind several captions. Words recur with other numbers in
 * other lists, so a word has meaning only together with its setting.
 */
#pragma once

// Setting words of the Parrow JQ (fidpid 0x1802).

#include "ParameterTables/StatesTables.h"

namespace ParrowJQStates {

// The delay machines: number and word of each.
inline constexpr std::int32_t TYPE_SPECTRAL = 0;
// The number is what the list Type pairs with the word REVERSE; renumbering here changes both the
// reading and the writing map of "TYPE".
inline constexpr std::int32_t TYPE_REVERSE = 1;
inline constexpr std::int32_t TYPE_ICE = 2;
inline constexpr std::int32_t TYPE_LOFI = 3;
inline constexpr std::int32_t TYPE_FILTER = 4;
inline constexpr std::int32_t TYPE_REVERB = 5;
inline constexpr std::int32_t TYPE_DTAPE = 6;
inline constexpr std::int32_t TYPE_DBUCKET = 7;
inline constexpr std::int32_t TYPE_DIGITAL = 8;
inline constexpr std::int32_t TYPE_DRUM = 9;
inline constexpr std::int32_t TYPE_OILCAN = 10;
inline constexpr std::int32_t TYPE_MULTITAP = 11;
// The word is not always the constant's name: SPECTRAL is "SPECTR", DTAPE is "dTAPE" with a small
// d, and MULTITAP is "MULTI". The parameter captions further down repeat these words as plain
// literals, so changing a constant changes the word under "TYPE" but leaves captions such as
// "SPECTR HIGHPASS" as they were.
inline constexpr const char* SPECTRAL = "SPECTR";
inline constexpr const char* REVERSE = "REVERS";
inline constexpr const char* ICE = "ICE";
inline constexpr const char* LOFI = "LO-FI";
inline constexpr const char* FILTER = "FILTER";
inline constexpr const char* REVERB = "REVERB";
inline constexpr const char* DTAPE = "dTAPE";
inline constexpr const char* DBUCKET = "dBUCK";
inline constexpr const char* DIGITAL = "DIGITAL";
inline constexpr const char* DRUM = "DRUM";
inline constexpr const char* OILCAN = "OILCAN";
inline constexpr const char* MULTITAP = "MULTI";

namespace list {
using DC::States::Entry;
// Built from the constants above, so number and word of a machine are stated once. A new machine
// needs both constants and an entry here; without the entry neither map knows it.
inline constexpr Entry Type[] = {{TYPE_SPECTRAL, SPECTRAL}, {TYPE_REVERSE, REVERSE}, {TYPE_ICE, ICE},
                                 {TYPE_LOFI, LOFI},         {TYPE_FILTER, FILTER},   {TYPE_REVERB, REVERB},
                                 {TYPE_DTAPE, DTAPE},       {TYPE_DBUCKET, DBUCKET}, {TYPE_DIGITAL, DIGITAL},
                                 {TYPE_DRUM, DRUM},         {TYPE_OILCAN, OILCAN},   {TYPE_MULTITAP, MULTITAP}};
// 0 is "OFF" here, but don't carry that over to the other switches: Persist and ExpSetup are
// numbered the other way round.
inline constexpr Entry State[] = {{0, "OFF"}, {1, "ON"}};
// Inverted against State: 0 is "ON" and 1 is "OFF". Code that tests the number for non-zero would
// get the setting backwards, so compare by word or keep the inversion in mind.
inline constexpr Entry Persist[] = {{0, "ON"}, {1, "OFF"}};
// Inverted like Persist, with "ON" as 0.
inline constexpr Entry ExpSetup[] = {{0, "ON"}, {1, "OFF"}};
// The arrows and the asterisk, with the spaces around them, belong to the words. Numbers 2 and 3
// differ only in the arrow's direction, and 4 and 5 only in which side goes to which half, so a
// slip in one character selects another routing.
inline constexpr Entry Dual[] = {{0, "OFF"},           {1, "PARALLEL"},      {2, "SERIES 1 >> 2"},
                                 {3, "SERIES 1 << 2"}, {4, "SPLIT 1L * 2R"}, {5, "SPLIT 1R * 2L"}};
// "OFF" is the last choice, 2; number 0 is "FREEZE", so a zero here is an active mode.
inline constexpr Entry InfMode[] = {{0, "FREEZE"}, {1, "INFINITE"}, {2, "OFF"}};
inline constexpr Entry Bypass[] = {{0, "TRUE"}, {1, "BUFFERED"}};
inline constexpr Entry CabFilter[] = {{0, "OFF"}, {1, "BRIGHT"}, {2, "DARK"}, {3, "CLASSIC"}};
inline constexpr Entry InputLevel[] = {{0, "INST"}, {1, "LINE"}};
// The word has no apostrophe. MidiCC and MidiPC have equal content but stay separate lists, so one
// can gain a choice without touching the other.
inline constexpr Entry MidiCC[] = {{0, "DONT SEND"}, {1, "SEND"}};
inline constexpr Entry MidiPC[] = {{0, "DONT SEND"}, {1, "SEND"}};
// "THRU" is 2 and "MERGE" 1. The MIDI output lists of the other devices that have a "Thru" word
// give it 1, so numbers can't be passed between them.
inline constexpr Entry MidiThru[] = {{0, "OFF"}, {1, "MERGE"}, {2, "THRU"}};
inline constexpr Entry MidiClock[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry FootswMode[] = {{0, "PRESET"}, {1, "DUAL"}};
inline constexpr Entry HomeScreen[] = {{0, "DEFAULT"}, {1, "STAGE"}, {2, "STAGE ALT"}};
inline constexpr Entry PresetNav[] = {{0, "DIRECT"}, {1, "LIST"}};
// Three words mention the looper besides plain "LOOPER" (6): "MS+ LOOPER" is 7, "1BTN LOOPER" 8
// and "LOOPER LEVEL" 9. Matching by part of the word would confuse them; the whole word has to be
// compared.
inline constexpr Entry ExpMode[] = {{0, "PEDAL"},       {1, "BANK"},        {2, "PRESET"}, {3, "TAP"},
                                    {4, "MIDI"},        {5, "DELAY INPUT"}, {6, "LOOPER"}, {7, "MS+ LOOPER"},
                                    {8, "1BTN LOOPER"}, {9, "LOOPER LEVEL"}};
inline constexpr Entry DrySignal[] = {{0, "NORMAL"}, {1, "KILLDRY"}};
inline constexpr Entry Spillover[] = {{0, "OFF"}, {1, "ON"}};
// Stored documents may spell the eighths "DOT EIGTH" and "EIGTH"; both spellings
// read, the parameter-structure spelling is written.
inline constexpr Entry TapDiv[] = {{0, "QUARTER"}, {1, "DOT EIGHTH"}, {2, "EIGHTH"}, {1, "DOT EIGTH"}, {2, "EIGTH"},
                                   {3, "TRIPLET"}, {4, "SIXTEENTH"},  {5, "GOLDEN"}, {6, "SILVER"},    {7, "FREE"}};
// Has one entry per number, which a map from number to word needs. TapDiv lists 1 and 2 twice, so
// feeding it to numbers() would leave it to that function which spelling is written. With this
// list 1 gives "DOT EIGHTH" and 2 gives "EIGHTH".
inline constexpr Entry TapDivReverse[] = {{0, "QUARTER"},   {1, "DOT EIGHTH"}, {2, "EIGHTH"}, {3, "TRIPLET"},
                                          {4, "SIXTEENTH"}, {5, "GOLDEN"},     {6, "SILVER"}, {7, "FREE"}};
inline constexpr Entry TapMode[] = {{0, "PRESET"}, {1, "GLOBAL"}};
// Words with a common beginning are separate choices: "WET DRY" is 3 and "WET DRY WET" is 4.
inline constexpr Entry IOConfig[] = {
    {0, "NORMAL"}, {1, "FX LOOP MONO"}, {2, "FX LOOP STEREO"}, {3, "WET DRY"}, {4, "WET DRY WET"}};
inline constexpr Entry TapFootsw[] = {{0, "TAP"}, {1, "LOOPER"}};
inline constexpr Entry McSweep[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry McReset[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry LooperLoc[] = {{0, "PRE"}, {1, "POST"}};
inline constexpr Entry LooperExit[] = {{0, "STOP"}, {1, "PLAY"}};
// The word names what follows recording, and " > " with its spaces is part of it.
inline constexpr Entry Looper1BtnFunc[] = {{0, "REC > PLAY"}, {1, "REC > DUB"}, {2, "REC > STOP"}};
inline constexpr Entry MsBPM[] = {{0, "MILLISECONDS"}, {1, "BEATS PER MIN"}};
inline constexpr Entry Swell[] = {{0, "OFF"},   {1, "0.10"},  {2, "0.15"},  {3, "0.20"},  {4, "0.25"},  {5, "0.30"},
                                  {6, "0.40"},  {7, "0.50"},  {8, "0.60"},  {9, "0.70"},  {10, "0.80"}, {11, "0.90"},
                                  {12, "1.00"}, {13, "1.10"}, {14, "1.20"}, {15, "1.30"}, {16, "1.40"}, {17, "1.50"},
                                  {18, "1.60"}, {19, "1.70"}, {20, "1.80"}, {21, "1.90"}, {22, "2.00"}, {23, "2.20"},
                                  {24, "2.40"}, {25, "2.60"}, {26, "2.80"}, {27, "3.00"}, {28, "4.00"}};
// From 1 on the value is number * 0.05, for example 7 * 0.05 = 0.35 and 20 * 0.05 = 1.00. Number 0
// breaks the rule with "0.01", and unlike Swell there is no "OFF".
inline constexpr Entry DuckRelease[] = {
    {0, "0.01"},  {1, "0.05"},  {2, "0.10"},  {3, "0.15"},  {4, "0.20"},  {5, "0.25"},  {6, "0.30"},
    {7, "0.35"},  {8, "0.40"},  {9, "0.45"},  {10, "0.50"}, {11, "0.55"}, {12, "0.60"}, {13, "0.65"},
    {14, "0.70"}, {15, "0.75"}, {16, "0.80"}, {17, "0.85"}, {18, "0.90"}, {19, "0.95"}, {20, "1.00"}};
inline constexpr Entry GrainShape[] = {{0, "SOFT"}, {1, "SWELL"}, {2, "SOFT PLUCK"}, {3, "PLUCK"}, {4, "BOUNCE"}};
// Numbers 1 to 10 are multiples of 20: number 7 is "140HZ". Above that the steps grow to 30, 40,
// 50 and finally 100. There is no space before HZ, whereas SampleRate writes one. Six captions
// share this list, so an edit reaches all six machines' high-pass settings.
inline constexpr Entry HighPass[] = {
    {0, "OFF"},    {1, "20HZ"},   {2, "40HZ"},   {3, "60HZ"},   {4, "80HZ"},   {5, "100HZ"},  {6, "120HZ"},
    {7, "140HZ"},  {8, "160HZ"},  {9, "180HZ"},  {10, "200HZ"}, {11, "230HZ"}, {12, "260HZ"}, {13, "300HZ"},
    {14, "350HZ"}, {15, "400HZ"}, {16, "500HZ"}, {17, "600HZ"}, {18, "700HZ"}, {19, "800HZ"}, {20, "900HZ"}};
inline constexpr Entry Direction[] = {{0, "FORWARD"}, {1, "REVERSE"}, {2, "BOTH"}};
inline constexpr Entry DensitySync[] = {{0, "OFF"}, {1, "ON"}};
// No entry stands for an unchanged pitch: the list goes from "-25 CENTS" (13) straight to "+25
// CENTS" (14). Up to 27 it is symmetrical, with number n opposite 27 - n: "-5TH" is 5 and "+5TH"
// is 22. Numbers 28 and 29 go up beyond an octave and have no downward partner.
inline constexpr Entry Interval[] = {
    {0, "-OCTAVE"},    {1, "-MAJ 7TH"},   {2, "-MIN 7TH"},   {3, "-MAJ 6TH"},   {4, "-MIN 6TH"},      {5, "-5TH"},
    {6, "-TRITONE"},   {7, "-4TH"},       {8, "-MAJ 3RD"},   {9, "-MIN 3RD"},   {10, "-MAJ 2ND"},     {11, "-MIN 2ND"},
    {12, "-50 CENTS"}, {13, "-25 CENTS"}, {14, "+25 CENTS"}, {15, "+50 CENTS"}, {16, "+MIN 2ND"},     {17, "+MAJ 2ND"},
    {18, "+MIN 3RD"},  {19, "+MAJ 3RD"},  {20, "+4TH"},      {21, "+TRITONE"},  {22, "+5TH"},         {23, "+MIN 6TH"},
    {24, "+MAJ 6TH"},  {25, "+MIN 7TH"},  {26, "+MAJ 7TH"},  {27, "+OCTAVE"},   {28, "+OCT AND 5TH"}, {29, "+2 OCTS"}};
inline constexpr Entry Slice[] = {{0, "SHORT"}, {1, "MEDIUM"}, {2, "LONG"}};
// Units change within the list, from "750 HZ" to "1 KHZ", so the digits alone don't order the
// words. Between 5 and 13 the rate in KHZ is the number less one, as in 9 for "8 KHZ"; outside
// that range the steps are uneven.
inline constexpr Entry SampleRate[] = {
    {0, "750 HZ"},  {1, "1 KHZ"},   {2, "1.5 KHZ"}, {3, "2 KHZ"},   {4, "3 KHZ"},   {5, "4 KHZ"},   {6, "5 KHZ"},
    {7, "6 KHZ"},   {8, "7 KHZ"},   {9, "8 KHZ"},   {10, "9 KHZ"},  {11, "10 KHZ"}, {12, "11 KHZ"}, {13, "12 KHZ"},
    {14, "14 KHZ"}, {15, "16 KHZ"}, {16, "19 KHZ"}, {17, "24 KHZ"}, {18, "32 KHZ"}, {19, "48 KHZ"}, {20, "96 KHZ"}};
// Whole one-digit depths carry two spaces, as in "8  BIT", while "4.5 BIT" and "10 BIT" carry one.
// The spaces are part of the key, so tidying them would change the word. Up to 8 the depth is 4 +
// number / 2, so 3 is 5.5; from 8 to 16 it equals the number; after that it jumps to 18, 20, 24
// and 32.
inline constexpr Entry BitDepth[] = {
    {0, "4  BIT"},  {1, "4.5 BIT"}, {2, "5  BIT"},  {3, "5.5 BIT"}, {4, "6  BIT"},  {5, "6.5 BIT"}, {6, "7  BIT"},
    {7, "7.5 BIT"}, {8, "8  BIT"},  {9, "9  BIT"},  {10, "10 BIT"}, {11, "11 BIT"}, {12, "12 BIT"}, {13, "13 BIT"},
    {14, "14 BIT"}, {15, "15 BIT"}, {16, "16 BIT"}, {17, "18 BIT"}, {18, "20 BIT"}, {19, "24 BIT"}, {20, "32 BIT"}};
// Some words are shortened, such as "CHEERLDR" and "ANTQ TELE"; they are keys as they stand and
// shouldn't be spelt out.
inline constexpr Entry FltShape[] = {{0, "OFF"},         {1, "VINTAGE"},    {2, "VICTROLA"},
                                     {3, "CLOCK RADIO"}, {4, "BULLHORN"},   {5, "CHEERLDR"},
                                     {6, "ANTQ TELE"},   {7, "CELL PHONE"}, {8, "INTERCOM"}};
// Shapes carry no sign here, unlike in FiltLfo, and the numbers differ too: "RAMP" is 3 here and 6
// there.
inline constexpr Entry TremLfo[] = {{0, "TRIANGLE"}, {1, "SQUARE"}, {2, "SINE"}, {3, "RAMP"}, {4, "SAW"}};
// Ratios rise with the number, and 16 is the even ratio "1/1". Three steps to either side are
// reciprocals, such as 13 "1/2" and 19 "2/1", but further out that ends: 12 is "1/3" while 20 is
// "5/2". Look the ratio up instead of mirroring it around 16.
inline constexpr Entry TremSpeed[] = {{0, "1/32"},  {1, "1/24"},  {2, "1/18"},  {3, "1/16"},  {4, "1/12"}, {5, "1/10"},
                                      {6, "1/9"},   {7, "1/8"},   {8, "1/7"},   {9, "1/6"},   {10, "1/5"}, {11, "1/4"},
                                      {12, "1/3"},  {13, "1/2"},  {14, "2/3"},  {15, "3/4"},  {16, "1/1"}, {17, "4/3"},
                                      {18, "3/2"},  {19, "2/1"},  {20, "5/2"},  {21, "3/1"},  {22, "7/2"}, {23, "4/1"},
                                      {24, "5/1"},  {25, "6/1"},  {26, "7/1"},  {27, "8/1"},  {28, "9/1"}, {29, "10/1"},
                                      {30, "12/1"}, {31, "16/1"}, {32, "18/1"}, {33, "24/1"}, {34, "32/1"}};
// The sign order isn't uniform: triangle and sine have plus before minus, but square has "-SQUARE"
// as 2 and "+SQUARE" as 3. Adding one to a plus shape therefore doesn't always give its negative.
// The shapes from 6 on have no sign.
inline constexpr Entry FiltLfo[] = {{0, "+TRIANGLE"}, {1, "-TRIANGLE"}, {2, "-SQUARE"}, {3, "+SQUARE"},
                                    {4, "+SINE"},     {5, "-SINE"},     {6, "RAMP"},    {7, "SAW"},
                                    {8, "RANDOM"},    {9, "DOWN"},      {10, "UP"}};
// Equal to TremSpeed entry by entry but held separately, so a ratio added to one doesn't appear in
// the other.
inline constexpr Entry FiltSpeed[] = {{0, "1/32"},  {1, "1/24"},  {2, "1/18"},  {3, "1/16"},  {4, "1/12"}, {5, "1/10"},
                                      {6, "1/9"},   {7, "1/8"},   {8, "1/7"},   {9, "1/6"},   {10, "1/5"}, {11, "1/4"},
                                      {12, "1/3"},  {13, "1/2"},  {14, "2/3"},  {15, "3/4"},  {16, "1/1"}, {17, "4/3"},
                                      {18, "3/2"},  {19, "2/1"},  {20, "5/2"},  {21, "3/1"},  {22, "7/2"}, {23, "4/1"},
                                      {24, "5/1"},  {25, "6/1"},  {26, "7/1"},  {27, "8/1"},  {28, "9/1"}, {29, "10/1"},
                                      {30, "12/1"}, {31, "16/1"}, {32, "18/1"}, {33, "24/1"}, {34, "32/1"}};
// The words keep one decimal, so "2.0" is the key for number 5 and a plain "2" is not in the list.
inline constexpr Entry FiltQ[] = {{0, "0.5"}, {1, "0.7"}, {2, "1.0"}, {3, "1.2"}, {4, "1.5"},  {5, "2.0"},
                                  {6, "2.5"}, {7, "3.0"}, {8, "4.0"}, {9, "5.0"}, {10, "7.0"}, {11, "10.0"}};
// The slower choice has the higher number: "FAST" is 0 and "NORMAL" is 1.
inline constexpr Entry TapeSpeed[] = {{0, "FAST"}, {1, "NORMAL"}};
// Serves two captions, "dTAPE VOICE" and "dBUCK VOICE". The digital machine has its own list,
// where "CLASSIC" is 3 instead of 1.
inline constexpr Entry Voice[] = {{0, "JQ"}, {1, "CLASSIC"}};
inline constexpr Entry Range[] = {{0, "SINGLE"}, {1, "DOUBLE"}};
inline constexpr Entry RepeatDyn[] = {{0, "OFF"}, {1, "ON"}};
inline constexpr Entry DigitalVoice[] = {{0, "24/96"}, {1, "ADM"}, {2, "12 BIT"}, {3, "CLASSIC"}};
// "TRIPLET" is 1 here, 2 in Grid and 3 in TapDiv; "GOLDEN" and "SILVER" are likewise 2 and 3 here
// but 5 and 6 in TapDiv. Using another setting's map would give a valid but wrong number without
// any sign of it.
inline constexpr Entry Spacing[] = {{0, "EVEN"}, {1, "TRIPLET"}, {2, "GOLDEN"}, {3, "SILVER"}};
inline constexpr Entry HeadSelect[] = {{0, "LONG"}, {1, "SHORT"}, {2, "BOTH"}};
// "OFF" comes last, as 3, and 0 is the "16TH" grid.
inline constexpr Entry Grid[] = {{0, "16TH"}, {1, "SWING 16"}, {2, "TRIPLET"}, {3, "OFF"}};
// The word counts from one and the number from zero: "CLASSIC 1" is 0 and "CLASSIC 16" is 15.
// "CUSTOM" follows as 16, so a further classic pattern couldn't be put in sequence without
// renumbering it.
inline constexpr Entry Pattern[] = {{0, "CLASSIC 1"},   {1, "CLASSIC 2"},   {2, "CLASSIC 3"},   {3, "CLASSIC 4"},
                                    {4, "CLASSIC 5"},   {5, "CLASSIC 6"},   {6, "CLASSIC 7"},   {7, "CLASSIC 8"},
                                    {8, "CLASSIC 9"},   {9, "CLASSIC 10"},  {10, "CLASSIC 11"}, {11, "CLASSIC 12"},
                                    {12, "CLASSIC 13"}, {13, "CLASSIC 14"}, {14, "CLASSIC 15"}, {15, "CLASSIC 16"},
                                    {16, "CUSTOM"}};
// The first four are also one ahead of their numbers, "4 BEAT" being 3. The digit at the start of
// the word is not the setting's number.
inline constexpr Entry Fdbk[] = {{0, "1 BEAT"}, {1, "2 BEAT"},   {2, "3 BEAT"},
                                 {3, "4 BEAT"}, {4, "PARALLEL"}, {5, "INPUT"}};
} // namespace list

using DC::States::numbers;
using DC::States::words;

// The maps from here on pair up: the plain name reads a word, the name with Reverse writes a
// number. They are built at program start, whereas the lists are compile-time constants.
inline const StatesWords Type = words(list::Type);
inline const StatesNumbers TypeReverse = numbers(list::Type);
inline const StatesWords State = words(list::State);
inline const StatesNumbers StateReverse = numbers(list::State);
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
inline const StatesWords MidiClock = words(list::MidiClock);
inline const StatesNumbers MidiClockReverse = numbers(list::MidiClock);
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
// Takes the longer list with both spellings of the eighths, so "DOT EIGTH" and "DOT EIGHTH" both
// give 1.
inline const StatesWords TapDiv = words(list::TapDiv);
// The one pair whose two maps come from different lists. Reading "EIGTH" gives 2, and writing 2
// gives "EIGHTH", so a document is moved to the other spelling when it is written again, with its
// number unchanged.
inline const StatesNumbers TapDivReverse = numbers(list::TapDivReverse);
inline const StatesWords TapMode = words(list::TapMode);
inline const StatesNumbers TapModeReverse = numbers(list::TapMode);
inline const StatesWords IOConfig = words(list::IOConfig);
inline const StatesNumbers IOConfigReverse = numbers(list::IOConfig);
inline const StatesWords TapFootsw = words(list::TapFootsw);
inline const StatesNumbers TapFootswReverse = numbers(list::TapFootsw);
inline const StatesWords McSweep = words(list::McSweep);
inline const StatesNumbers McSweepReverse = numbers(list::McSweep);
inline const StatesWords McReset = words(list::McReset);
inline const StatesNumbers McResetReverse = numbers(list::McReset);
inline const StatesWords LooperLoc = words(list::LooperLoc);
inline const StatesNumbers LooperLocReverse = numbers(list::LooperLoc);
inline const StatesWords LooperExit = words(list::LooperExit);
inline const StatesNumbers LooperExitReverse = numbers(list::LooperExit);
inline const StatesWords Looper1BtnFunc = words(list::Looper1BtnFunc);
inline const StatesNumbers Looper1BtnFuncReverse = numbers(list::Looper1BtnFunc);
inline const StatesWords MsBPM = words(list::MsBPM);
inline const StatesNumbers MsBPMReverse = numbers(list::MsBPM);
inline const StatesWords Swell = words(list::Swell);
inline const StatesNumbers SwellReverse = numbers(list::Swell);
inline const StatesWords DuckRelease = words(list::DuckRelease);
inline const StatesNumbers DuckReleaseReverse = numbers(list::DuckRelease);
inline const StatesWords GrainShape = words(list::GrainShape);
inline const StatesNumbers GrainShapeReverse = numbers(list::GrainShape);
inline const StatesWords HighPass = words(list::HighPass);
inline const StatesNumbers HighPassReverse = numbers(list::HighPass);
inline const StatesWords Direction = words(list::Direction);
inline const StatesNumbers DirectionReverse = numbers(list::Direction);
inline const StatesWords DensitySync = words(list::DensitySync);
inline const StatesNumbers DensitySyncReverse = numbers(list::DensitySync);
inline const StatesWords Interval = words(list::Interval);
inline const StatesNumbers IntervalReverse = numbers(list::Interval);
inline const StatesWords Slice = words(list::Slice);
inline const StatesNumbers SliceReverse = numbers(list::Slice);
inline const StatesWords SampleRate = words(list::SampleRate);
inline const StatesNumbers SampleRateReverse = numbers(list::SampleRate);
inline const StatesWords BitDepth = words(list::BitDepth);
inline const StatesNumbers BitDepthReverse = numbers(list::BitDepth);
inline const StatesWords FltShape = words(list::FltShape);
inline const StatesNumbers FltShapeReverse = numbers(list::FltShape);
inline const StatesWords TremLfo = words(list::TremLfo);
inline const StatesNumbers TremLfoReverse = numbers(list::TremLfo);
inline const StatesWords TremSpeed = words(list::TremSpeed);
inline const StatesNumbers TremSpeedReverse = numbers(list::TremSpeed);
inline const StatesWords FiltLfo = words(list::FiltLfo);
inline const StatesNumbers FiltLfoReverse = numbers(list::FiltLfo);
inline const StatesWords FiltSpeed = words(list::FiltSpeed);
inline const StatesNumbers FiltSpeedReverse = numbers(list::FiltSpeed);
inline const StatesWords FiltQ = words(list::FiltQ);
inline const StatesNumbers FiltQReverse = numbers(list::FiltQ);
inline const StatesWords TapeSpeed = words(list::TapeSpeed);
inline const StatesNumbers TapeSpeedReverse = numbers(list::TapeSpeed);
inline const StatesWords Voice = words(list::Voice);
inline const StatesNumbers VoiceReverse = numbers(list::Voice);
inline const StatesWords Range = words(list::Range);
inline const StatesNumbers RangeReverse = numbers(list::Range);
inline const StatesWords RepeatDyn = words(list::RepeatDyn);
inline const StatesNumbers RepeatDynReverse = numbers(list::RepeatDyn);
inline const StatesWords DigitalVoice = words(list::DigitalVoice);
inline const StatesNumbers DigitalVoiceReverse = numbers(list::DigitalVoice);
inline const StatesWords Spacing = words(list::Spacing);
inline const StatesNumbers SpacingReverse = numbers(list::Spacing);
inline const StatesWords HeadSelect = words(list::HeadSelect);
inline const StatesNumbers HeadSelectReverse = numbers(list::HeadSelect);
inline const StatesWords Grid = words(list::Grid);
inline const StatesNumbers GridReverse = numbers(list::Grid);
inline const StatesWords Pattern = words(list::Pattern);
inline const StatesNumbers PatternReverse = numbers(list::Pattern);
inline const StatesWords Fdbk = words(list::Fdbk);
inline const StatesNumbers FdbkReverse = numbers(list::Fdbk);
// Reachable by this name only: neither index below has an LED caption, in contrast to the indexes
// of the other devices.
inline const StatesWords LedState = words(DC::States::ledColours);

// Caption indexes, built on first use from the lists themselves.
inline const StatesMap& statesMaps()
{
    // Keys are the exact captions, with machine prefixes where a setting belongs to one machine:
    // "DIGITAL VOICE" and "dTAPE VOICE" lead to different lists. Settings common to several
    // machines repeat the call, and each caption then owns a separate map. The maps are made anew
    // from the lists because the named ones above may not be initialised yet when a static
    // initialiser elsewhere asks for the index.
    static const auto& index = *new StatesMap{
        {"TYPE", words(list::Type)},
        {"STATE", words(list::State)},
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
        {"MIDI CLOCK", words(list::MidiClock)},
        {"FOOTSW MODE", words(list::FootswMode)},
        {"HOME SCREEN", words(list::HomeScreen)},
        {"PRESET NAV", words(list::PresetNav)},
        {"EXP MODE", words(list::ExpMode)},
        {"DRY SIGNAL", words(list::DrySignal)},
        {"SPILLOVER", words(list::Spillover)},
        {"TAP DIV", words(list::TapDiv)},
        {"TAP MODE", words(list::TapMode)},
        {"I/O CONFIG", words(list::IOConfig)},
        {"TAP FOOTSW", words(list::TapFootsw)},
        {"MC SWEEP", words(list::McSweep)},
        {"MC RESET", words(list::McReset)},
        {"LOOPER LOC", words(list::LooperLoc)},
        {"LOOPER EXIT", words(list::LooperExit)},
        {"1BTN LOOP FUNC", words(list::Looper1BtnFunc)},
        {"MS/BPM", words(list::MsBPM)},
        {"SWELL", words(list::Swell)},
        {"DUCK RELEASE", words(list::DuckRelease)},
        {"SPECTR GRAIN SHAPE", words(list::GrainShape)},
        {"SPECTR HIGHPASS", words(list::HighPass)},
        {"REVERS HIGHPASS", words(list::HighPass)},
        {"ICE HIGHPASS", words(list::HighPass)},
        {"FILTER HIGHPASS", words(list::HighPass)},
        {"DIGITAL HIGHPASS", words(list::HighPass)},
        {"MULTI HIGHPASS", words(list::HighPass)},
        {"SPECTR DIRECTION", words(list::Direction)},
        {"SPECTR DENSITY SYNC", words(list::DensitySync)},
        {"ICE INTERVAL", words(list::Interval)},
        {"ICE SLICE", words(list::Slice)},
        {"LO-FI SAMPLE RATE", words(list::SampleRate)},
        {"LO-FI BIT DEPTH", words(list::BitDepth)},
        {"LO-FI FLT SHAPE", words(list::FltShape)},
        {"FILTER TREM LFO", words(list::TremLfo)},
        {"FILTER TREM SPEED", words(list::TremSpeed)},
        {"FILTER FILT LFO", words(list::FiltLfo)},
        {"FILTER FILT SPEED", words(list::FiltSpeed)},
        {"FILTER FILT Q", words(list::FiltQ)},
        {"dTAPE TAPE SPEED", words(list::TapeSpeed)},
        {"dTAPE VOICE", words(list::Voice)},
        {"dBUCK VOICE", words(list::Voice)},
        {"dBUCK RANGE", words(list::Range)},
        {"DIGITAL REPEAT DYN", words(list::RepeatDyn)},
        {"DIGITAL VOICE", words(list::DigitalVoice)},
        {"DRUM SPACING", words(list::Spacing)},
        {"OILCAN HEAD SELECT", words(list::HeadSelect)},
        {"MULTI GRID", words(list::Grid)},
        {"MULTI PTRN", words(list::Pattern)},
        {"MULTI FDBK", words(list::Fdbk)},
    };
    // Refers to an object that is built once and never deleted, so callers may keep the reference,
    // even in code that runs during program exit.
    return index;
}

inline const StatesReverseMap& statesReverseMaps()
{
    // Carries the same captions as statesMaps(), so each setting found for reading can also be
    // written. "TAP DIV" is the entry to watch: it takes TapDivReverse, not TapDiv. When a caption
    // is added or renamed, change both functions, or the setting will work in one direction only.
    static const auto& index = *new StatesReverseMap{
        {"TYPE", numbers(list::Type)},
        {"STATE", numbers(list::State)},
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
        {"MIDI CLOCK", numbers(list::MidiClock)},
        {"FOOTSW MODE", numbers(list::FootswMode)},
        {"HOME SCREEN", numbers(list::HomeScreen)},
        {"PRESET NAV", numbers(list::PresetNav)},
        {"EXP MODE", numbers(list::ExpMode)},
        {"DRY SIGNAL", numbers(list::DrySignal)},
        {"SPILLOVER", numbers(list::Spillover)},
        {"TAP DIV", numbers(list::TapDivReverse)},
        {"TAP MODE", numbers(list::TapMode)},
        {"I/O CONFIG", numbers(list::IOConfig)},
        {"TAP FOOTSW", numbers(list::TapFootsw)},
        {"MC SWEEP", numbers(list::McSweep)},
        {"MC RESET", numbers(list::McReset)},
        {"LOOPER LOC", numbers(list::LooperLoc)},
        {"LOOPER EXIT", numbers(list::LooperExit)},
        {"1BTN LOOP FUNC", numbers(list::Looper1BtnFunc)},
        {"MS/BPM", numbers(list::MsBPM)},
        {"SWELL", numbers(list::Swell)},
        {"DUCK RELEASE", numbers(list::DuckRelease)},
        {"SPECTR GRAIN SHAPE", numbers(list::GrainShape)},
        {"SPECTR HIGHPASS", numbers(list::HighPass)},
        {"REVERS HIGHPASS", numbers(list::HighPass)},
        {"ICE HIGHPASS", numbers(list::HighPass)},
        {"FILTER HIGHPASS", numbers(list::HighPass)},
        {"DIGITAL HIGHPASS", numbers(list::HighPass)},
        {"MULTI HIGHPASS", numbers(list::HighPass)},
        {"SPECTR DIRECTION", numbers(list::Direction)},
        {"SPECTR DENSITY SYNC", numbers(list::DensitySync)},
        {"ICE INTERVAL", numbers(list::Interval)},
        {"ICE SLICE", numbers(list::Slice)},
        {"LO-FI SAMPLE RATE", numbers(list::SampleRate)},
        {"LO-FI BIT DEPTH", numbers(list::BitDepth)},
        {"LO-FI FLT SHAPE", numbers(list::FltShape)},
        {"FILTER TREM LFO", numbers(list::TremLfo)},
        {"FILTER TREM SPEED", numbers(list::TremSpeed)},
        {"FILTER FILT LFO", numbers(list::FiltLfo)},
        {"FILTER FILT SPEED", numbers(list::FiltSpeed)},
        {"FILTER FILT Q", numbers(list::FiltQ)},
        {"dTAPE TAPE SPEED", numbers(list::TapeSpeed)},
        {"dTAPE VOICE", numbers(list::Voice)},
        {"dBUCK VOICE", numbers(list::Voice)},
        {"dBUCK RANGE", numbers(list::Range)},
        {"DIGITAL REPEAT DYN", numbers(list::RepeatDyn)},
        {"DIGITAL VOICE", numbers(list::DigitalVoice)},
        {"DRUM SPACING", numbers(list::Spacing)},
        {"OILCAN HEAD SELECT", numbers(list::HeadSelect)},
        {"MULTI GRID", numbers(list::Grid)},
        {"MULTI PTRN", numbers(list::Pattern)},
        {"MULTI FDBK", numbers(list::Fdbk)},
    };
    return index;
}

} // namespace ParrowJQStates
