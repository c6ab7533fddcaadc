/*
 * Checks the word tables that turn a model's setting words into numbers and back. A model code
 * leads through statesMapsFor to an index of maps by caption, and through statesReverseMapsFor to
 * the index used for writing. The helpers read and write pass these indexes to readWord and
 * writtenWord, and the table tests compare the results row by row, with an empty optional where a
 * word or number must stay unknown. Later tests check the round trip from number to word to
 * number, and the order, size and equality of single maps. The tests only read the tables, so they
 * can run in any order.
 */
#include "ParameterTables/CendralJQStates.h"
#include "ParameterTables/HathervaneStates.h"
#include "ParameterTables/OsmuthStates.h"
#include "ParameterTables/ParrowJQStates.h"
#include "ParameterTables/StatesLookup.h"
#include "ParameterTables/TobbStates.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using DC::States::readWord;
using DC::States::statesMapsFor;
using DC::States::statesReverseMapsFor;
using DC::States::writtenWord;

namespace {

// Pins the number of captions per model, so that a caption lost or added in one index shows up
// even when no word test uses it. The two counts differ where some captions can be read but not
// written: 0x1304 reads 19 and writes 8, while 0x1801 has 41 in both.
TEST(SettingsMaps, CaptionIndexSizesPerModel)
{
    struct Row {
        std::uint32_t fidpid;
        std::size_t reading;
        std::size_t writing;
    };
    const Row rows[] = {{0x1801, 41, 41}, {0x1802, 61, 61}, {0x1303, 13, 11}, {0x1304, 19, 8},
                        {0x1901, 8, 6},   {0x1703, 12, 10}, {0x1701, 6, 4},   {0x1702, 9, 7},
                        {0x1704, 11, 9},  {0x1705, 9, 7},   {0x1706, 9, 7},   {0x1707, 11, 9}};
    for (const Row& row : rows) {
        // ASSERT rather than EXPECT, because the lines after it dereference the pointer and a
        // missing index has to end the test here.
        ASSERT_NE(statesMapsFor(row.fidpid), nullptr) << std::hex << row.fidpid;
        EXPECT_EQ(statesMapsFor(row.fidpid)->size(), row.reading) << std::hex << row.fidpid;
        EXPECT_EQ(statesReverseMapsFor(row.fidpid)->size(), row.writing) << std::hex << row.fidpid;
        // Every writing caption is a reading caption.
        for (const auto& [caption, numbers] : *statesReverseMapsFor(row.fidpid))
            EXPECT_TRUE(statesMapsFor(row.fidpid)->count(caption)) << caption;
    }
    // The Halvorn and the Kavrinth-platform models have no settings maps.
    for (std::uint32_t none : {0x1305u, 0x1201u, 0x1202u, 0x1203u, 0u}) {
        // A model without maps gives a null pointer and not an empty index, so a caller has to
        // test the pointer before looking up a caption. Code 0 behaves the same way.
        EXPECT_EQ(statesMapsFor(none), nullptr);
        EXPECT_EQ(statesReverseMapsFor(none), nullptr);
    }
}

// Reading a word under a caption of one model, through both of its indexes.
std::optional<std::int32_t> read(std::uint32_t fidpid, const std::string& caption, const std::string& word)
{
    // The forward index is dereferenced, so the model must have maps. The reverse index goes along
    // as a pointer and lets readWord find words that occur only on the writing side, such as "off"
    // for 0x1901.
    return readWord(*statesMapsFor(fidpid), statesReverseMapsFor(fidpid), caption, word);
}

// Also needs a model with maps, but uses the reverse index alone, so the result can differ from
// the word that was read: 0x1703 reads "dot eigth" as 0 and writes 0 as "dot eight".
std::optional<std::string> write(std::uint32_t fidpid, const std::string& caption, std::int32_t number)
{
    return writtenWord(*statesReverseMapsFor(fidpid), caption, number);
}

// Has the same type as the result of read, so a row can name it directly as its expected number.
constexpr std::optional<std::int32_t> none = std::nullopt;

TEST(SettingsMaps, WordsReadUnderTheirCaption)
{
    struct Row {
        std::uint32_t fidpid;
        const char* caption;
        const char* word;
        std::optional<std::int32_t> number;
    };
    // Words match exactly, down to case and blanks: "4  BIT" with two blanks gives 0, with one
    // blank nothing. One word may also carry several numbers within a model: "12 BIT" is 2 under
    // DIGITAL VOICE and 12 under LO-FI BIT DEPTH, so a lookup that ignored the caption would fail
    // here.
    const Row rows[] = {
        // Osmuth: case counts; a caption need not be spelled like its map.
        {0x1303, "Amp", "round", 0},
        {0x1303, "Amp", "Round", none},
        {0x1303, "Output Mode", "amp-bypass", 0},
        {0x1303, "Output Mode", "cab-bypass", 1},
        {0x1303, "Output Mode", "normal", 2},
        {0x1303, "BypassMode", "normal", none},
        {0x1303, "MIDI Out Config", "off", 2},
        {0x1303, "Squelch Reporting", "off", 0},
        {0x1303, "ON LED", "aqua", 1},
        {0x1303, "FAV LED", "dim yellow", 10},
        // Ruvenna
        {0x1304, "Type", "Tape", 1},
        {0x1304, "Type", "tape", none},
        {0x1304, "Expression Jack Options", "Speed", 3},
        {0x1304, "playback 3 LED", "purple", 5},
        {0x1304, "Spacing", "even", none},
        // Hathervane
        {0x1901, "Spillover", "true", 1},
        {0x1901, "LED", "custom", 11},
        {0x1901, "LED", "pink", none},
        {0x1901, "Expression Jack Options", "MIDI", 4},
        // Tobb
        {0x1703, "Delay 1 Subdivision", "dot eigth", 0},
        {0x1703, "Clock Division", "1", 3},
        {0x1703, "TAP LED", "dim red", 9},
        // Nimbrel
        {0x1701, "TRS MIDI Output Mode", "Send CC, Other", 3},
        {0x1701, "6-Stage ON LED", "purple", 5},
        // Dunmarch
        {0x1702, "Mode", "A", none},
        {0x1702, "Clock Division", "1/4", 0},
        {0x1702, "TRS MIDI Output Mode", "On CC PC other", 2},
        // Quor: the caption decides the number.
        {0x1704, "Ramp", "fast", 2},
        {0x1704, "Slow / Fast", "fast", 1},
        {0x1704, "Slow/Fast", "fast", none},
        {0x1704, "Clock Division", "1", none},
        // Lirra
        {0x1705, "Clock Division", "6", 5},
        {0x1705, "Clock Division", "5", none},
        {0x1705, "Input Level", "Line", none},
        {0x1705, "Voice", "cassette", 1},
        // Moorvale
        {0x1706, "Dry Signal Mode", "Off", 2},
        {0x1706, "Mod", "off", 0},
        {0x1706, "Dry Signal Mode", "Instrument", none},
        // Wexley
        {0x1707, "Tap Division", "1/4", 3},
        {0x1707, "Clock Division", "1/4", 0},
        {0x1707, "Effect Order", "verb->trem", 0},
        {0x1707, "Effect Order", "verb -> trem", none},
        {0x1707, "Reverb Type", "'60s", none},
        // Cendral JQ: on/off words differ per setting; words with signs and blanks.
        {0x1801, "PERSIST", "ON", 0},
        {0x1801, "SPILLOVER", "OFF", 1},
        {0x1801, "STATE", "ON", 1},
        {0x1801, "PING PONG", "OFF", 0},
        {0x1801, "INF MODE", "OFF", 2},
        {0x1801, "TYPE", "RUBRIX", 5},
        {0x1801, "TYPE", "room", none},
        {0x1801, "SIZE", "CLUB", none},
        {0x1801, "ROOM SIZE", "CLUB", 1},
        {0x1801, "HALL SIZE", "ARENA", 1},
        {0x1801, "HEADS", "6", 4},
        {0x1801, "HEADS", "5", none},
        {0x1801, "SHIFT 1", "-OCT", 0},
        {0x1801, "SHIFT 2", "-OCT", 1},
        {0x1801, "SHIFT 1", "OFF", none},
        {0x1801, "SHIMMER FEEDBACK", "INPUT+REGEN", 2},
        {0x1801, "INF MIX", "PAD + WET", 1},
        {0x1801, "DUAL", "SPLIT 1R * 2L", 5},
        {0x1801, "DUAL", "SERIES 1 >> 2", 2},
        // Parrow JQ
        {0x1802, "LO-FI BIT DEPTH", "4  BIT", 0},
        {0x1802, "LO-FI BIT DEPTH", "4 BIT", none},
        {0x1802, "DIGITAL VOICE", "12 BIT", 2},
        {0x1802, "LO-FI BIT DEPTH", "12 BIT", 12},
        {0x1802, "TAP DIV", "TRIPLET", 3},
        {0x1802, "MULTI GRID", "OFF", 3},
        {0x1802, "PERSIST", "OFF", 1},
        {0x1802, "SPILLOVER", "OFF", 0},
        {0x1802, "MULTI HIGHPASS", "230HZ", 11},
        {0x1802, "REVERB HIGHPASS", "230HZ", none},
        {0x1802, "DTAPE VOICE", "JQ", none},
        {0x1802, "[1]TAP DIV", "TRIPLET", none},
        {0x1802, "FILTER FILT SPEED", "32/1", 34},
    };
    // EXPECT lets the loop go on after a mismatch, so one run lists every wrong row. The streamed
    // text has to name the row, since the source line is the same for all of them.
    for (const Row& row : rows)
        EXPECT_EQ(read(row.fidpid, row.caption, row.word), row.number)
            << std::hex << row.fidpid << " " << row.caption << " " << row.word;
}

TEST(SettingsMaps, NumbersWrittenUnderTheirCaption)
{
    struct Row {
        std::uint32_t fidpid;
        const char* caption;
        std::int32_t number;
        // An empty optional means that there is no word to write, which is not the same as an
        // empty word. Holding a std::string makes the comparison go by content and not by pointer.
        std::optional<std::string> word;
    };
    // Writing can know less than reading: "aqua" under ON LED of 0x1303 reads as 1, yet 1 has no
    // word to write there. Where reading takes two spellings, writing settles on one, as TAP DIV 1
    // of 0x1802 does with "DOT EIGHTH".
    const Row rows[] = {
        {0x1303, "Output Mode", 1, "cab-bypass"},
        {0x1303, "Amp", 3, std::nullopt}, // a three-word map has no word for 3
        {0x1303, "ON LED", 1, std::nullopt},
        {0x1901, "TRS MIDI Output Mode", 0, "off"},
        {0x1901, "Input Level", 1, "line"},
        {0x1901, "Spillover", 1, std::nullopt},
        {0x1703, "Delay 1 Subdivision", 0, "dot eight"},
        {0x1703, "TRS MIDI Output Mode", 2, "on CC PC other"},
        {0x1701, "TRS MIDI Output Mode", 1, "through"},
        {0x1702, "TRS MIDI Output Mode", 2, "On CC PC other"},
        {0x1705, "Clock Division", 6, "8"},
        {0x1706, "Dry Signal Mode", 2, "Off"},
        {0x1706, "Mod", 2, "deep"},
        {0x1707, "Clock Division", 6, "4"},
        {0x1801, "TYPE", 5, "RUBRIX"},
        {0x1801, "TYPE", 12, std::nullopt},
        {0x1802, "dBUCK VOICE", 0, "JQ"},
        {0x1802, "DIGITAL VOICE", 3, "CLASSIC"},
        {0x1802, "TAP DIV", 1, "DOT EIGHTH"},
        {0x1802, "TAP DIV", 2, "EIGHTH"},
    };
    // std::hex stays set on the stream, so std::dec is needed before the number; otherwise 12
    // would be printed as c.
    for (const Row& row : rows)
        EXPECT_EQ(write(row.fidpid, row.caption, row.number), row.word)
            << std::hex << row.fidpid << " " << row.caption << " " << std::dec << row.number;
}

// A number that is written as a word and read back must come out unchanged. This also rules out
// two numbers with the same word under one caption, since one of them would read back wrong. The
// opposite direction is not required, because reading may accept a spelling that writing replaces
// by another.
TEST(SettingsMaps, WordsThatWritingGivesAreReadBack)
{
    // The forward maps do not know these words; reading takes them with their number.
    EXPECT_FALSE(HathervaneStates::MIDIOutConfig.count("off"));
    // The forward map lacks "off", so this 0 has to come from the reverse index that read passes
    // along.
    EXPECT_EQ(read(0x1901, "TRS MIDI Output Mode", "off"), 0);
    EXPECT_EQ(read(0x1901, "Input Level", "line"), 1);
    EXPECT_FALSE(TobbStates::Delay1Subdivision.count("dot eight"));
    EXPECT_EQ(read(0x1703, "Delay 1 Subdivision", "dot eight"), 0);
    EXPECT_EQ(read(0x1701, "TRS MIDI Output Mode", "through"), 1);
    // Every word any model writes reads back as its number.
    for (std::uint32_t fidpid :
         {0x1303u, 0x1304u, 0x1701u, 0x1702u, 0x1703u, 0x1704u, 0x1705u, 0x1706u, 0x1707u, 0x1801u, 0x1802u, 0x1901u})
        for (const auto& [caption, words] : *statesReverseMapsFor(fidpid))
            for (const auto& [number, word] : words)
                EXPECT_EQ(read(fidpid, caption, word), number) << std::hex << fidpid << " " << caption;
}

TEST(SettingsMaps, TapDivisionReadsBothSpellings)
{
    EXPECT_EQ(read(0x1802, "TAP DIV", "DOT EIGHTH"), 1);
    EXPECT_EQ(read(0x1802, "TAP DIV", "DOT EIGTH"), 1);
    EXPECT_EQ(read(0x1802, "TAP DIV", "EIGHTH"), 2);
    EXPECT_EQ(read(0x1802, "TAP DIV", "EIGTH"), 2);
    // The reverse map is keyed by number and holds one word for each, so the second spellings of 1
    // and 2 add no entries to it.
    EXPECT_EQ(ParrowJQStates::TapDivReverse.size(), 8u);
}

// The names must come in plain byte order, where capitals precede small letters, so dBUCK and
// dTAPE end the list after SPECTR. An order that ignored case would put dBUCK first and change
// every position.
TEST(SettingsMaps, ParrowJQMachinesInByteOrder)
{
    std::vector<std::string> order;
    for (const auto& [word, number] : ParrowJQStates::Type)
        order.push_back(word);
    const std::vector<std::string> expected = {"DIGITAL", "DRUM",   "FILTER", "ICE",    "LO-FI", "MULTI",
                                               "OILCAN",  "REVERB", "REVERS", "SPECTR", "dBUCK", "dTAPE"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(ParrowJQStates::Type.at(ParrowJQStates::DTAPE), ParrowJQStates::TYPE_DTAPE);
    // The constant is called MULTITAP, but the word it stands for in the tables is the shorter
    // "MULTI".
    EXPECT_EQ(ParrowJQStates::TypeReverse.at(ParrowJQStates::TYPE_MULTITAP), "MULTI");
    EXPECT_EQ(ParrowJQStates::LedState.at("dim yellow"), 10);
}

TEST(SettingsMaps, JQEngineAndRoutingNumbersAllHaveWords)
{
    // Readers reduce a TYPE number modulo the map's size and rely on DUAL 0 to 5.
    for (const StatesReverseMap* index :
         {&CendralJQStates::statesReverseMaps(), &ParrowJQStates::statesReverseMaps()}) {
        const StatesNumbers& types = index->at("TYPE");
        // Twelve entries, together with the keys 0 to 11 checked next, leave room for neither a
        // gap nor a further key, so a remainder such as 13 % 12 = 1 has a word. Twelve entries
        // numbered from 1 would pass the size check and fail at 0.
        ASSERT_EQ(types.size(), 12u);
        for (std::int32_t n = 0; n < 12; ++n)
            EXPECT_TRUE(types.count(n)) << n;
        // For DUAL just the presence of 0 to 5 is checked; unlike for TYPE, the size is left open.
        for (std::int32_t n = 0; n < 6; ++n)
            EXPECT_TRUE(index->at("DUAL").count(n)) << n;
    }
    // Six captions, six separate equal copies of one map.
    const StatesMap& parrow = ParrowJQStates::statesMaps();
    // Map equality goes by content, so an edit made to one copy and not to the map it is compared
    // with fails under its caption.
    for (const char* caption : {"SPECTR HIGHPASS", "REVERS HIGHPASS", "ICE HIGHPASS", "FILTER HIGHPASS",
                                "DIGITAL HIGHPASS", "MULTI HIGHPASS"})
        EXPECT_EQ(parrow.at(caption), ParrowJQStates::HighPass) << caption;
    EXPECT_EQ(ParrowJQStates::TremSpeed, ParrowJQStates::FiltSpeed);
    // The caption and the map's name differ here. Lookups go by "Output Mode", and "BypassMode"
    // finds nothing when used as a caption.
    EXPECT_EQ(OsmuthStates::statesMaps().at("Output Mode"), OsmuthStates::BypassMode);
    // The maps are not interchangeable: "-OCT" is 0 under SHIFT 1 and 1 under SHIFT 2, so the
    // extra entry goes with shifted numbers.
    EXPECT_EQ(CendralJQStates::Shift2.size(), CendralJQStates::Shift1.size() + 1);
}

} // namespace
