/*
 * Checks the translation between the words stored in presets and the numbers used for settings, in
 * both directions. A per-model map gives the number for a word when reading, and its reverse gives
 * the word when editing. Most tests edit a text and read it again, so both maps have to agree on a
 * number. Two tests run a completion step over the text first and look at the defaults or bounds
 * it applies.
 */
#include "Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

// Setting words of stored presets, read into numbers and written back through
// the models' settings maps.

namespace {

TEST(SettingsWords, ModelWithoutMapsKeepsNumbersOnly)
{
    // The map starts with an entry so that the test can see it is neither cleared nor extended for
    // this model. With no words to look up, "Amp" yields no value and only the number "Level" is
    // read.
    StatesMap maps = {{"x", {{"y", 1}}}};
    getMapperForPedal(DC::Halvorn, maps);
    EXPECT_EQ(maps.size(), 1u);
    StatesReverseMap reverse;
    getReverseMapperForPedal(DC::Halvorn, reverse);
    EXPECT_TRUE(reverse.empty());
    const auto values =
        JSON_Parser::parsePresetStateByDeviceType(R"({"1":{"state":{"Amp":"round","Level":3}}})", DC::Halvorn);
    EXPECT_EQ(values, (ParameterValues{{"Level", 3}}));
}

TEST(SettingsWords, CompactPresetWordsRead)
{
    // "Round" and the "Reverb" word find no entry and are dropped silently, so a missing key, not
    // an error, is the sign of an unknown word.
    const auto values = JSON_Parser::parsePresetStateByDeviceType(
        R"({"1":{"state":{"Amp":"Round","Cab":"2B","Output Mode":"cab-bypass","ON LED":"aqua",)"
        R"("FAV LED":"dim yellow","Reverb":"huge"}}})",
        DC::Osmuth);
    const ParameterValues expected = {{"Cab", 4}, {"Output Mode", 1}, {"ON LED", 1}, {"FAV LED", 10}};
    EXPECT_EQ(values, expected);
}

TEST(SettingsWords, OsmuthPresetCompletedBeforeReading)
{
    // Completion keeps the "Amp" already present and adds the absent settings as words, which the
    // reader then turns into numbers like stored ones.
    const std::string completed = addMissingParamsOsmuth(R"({"1":{"state":{"Amp":"punch"}}})");
    const auto values = JSON_Parser::parsePresetStateByDeviceType(completed, DC::Osmuth);
    EXPECT_EQ(values.at("Amp"), 2);
    EXPECT_EQ(values.at("Amp Disable"), 1);         // "normal"
    EXPECT_EQ(values.at("MIDI Vol Pedal Posn"), 0); // "pre"
}

TEST(SettingsWords, LedMembersKeepTheirTextOnWrite)
{
    std::string text = R"({"1":{"state":{"ON LED":"aqua","Output Mode":"normal","Amp":"round"}}})";
    // "ON LED" can be read as a number, but this editor does not write it, so 3 has no effect.
    // "Output Mode" shows that other words in the same text do change.
    JSON_Parser::updateValuesInJsonByDeviceType(text, {{"ON LED", 3}, {"Output Mode", 1}, {"Amp", 7}}, DC::Osmuth);
    EXPECT_EQ(text, R"({"1":{"state":{"ON LED":"aqua","Output Mode":"cab-bypass","Amp":"round"}}})");
}

TEST(SettingsWords, RewrittenCompactPresetReadsBack)
{
    // One edit of a single-member preset. The model matters because "TRS MIDI Output Mode" occurs
    // for three of them, each with its own word list.
    struct Row {
        DC::DeviceType type;
        const char* caption;
        const char* before;
        std::int32_t number;
        const char* written;
    };
    const Row rows[] = {
        {DC::Tobb, "Delay 1 Subdivision", "quarter", 0, "dot eight"},
        {DC::Tobb, "TRS MIDI Output Mode", "Thru", 2, "on CC PC other"},
        {DC::Hathervane, "TRS MIDI Output Mode", "Thru", 0, "off"},
        {DC::Hathervane, "Input Level", "Instrument", 1, "line"},
        {DC::Nimbrel, "TRS MIDI Output Mode", "Off", 3, "on CC other"},
    };
    for (const Row& row : rows) {
        std::string text = std::string(R"({"1":{"state":{")") + row.caption + R"(":")" + row.before + R"("}}})";
        JSON_Parser::updateValuesInJsonByDeviceType(text, {{row.caption, row.number}}, row.type);
        // The quotes are part of the search, so the whole word must match and not a piece of a
        // longer one.
        EXPECT_NE(text.find(std::string("\"") + row.written + "\""), std::string::npos) << text;
        const auto values = JSON_Parser::parsePresetStateByDeviceType(text, row.type);
        EXPECT_EQ(values, (ParameterValues{{row.caption, row.number}})) << text;
    }
}

TEST(SettingsWords, JQWordsWithBlanksAndSignsRoundTrip)
{
    // Blanks and signs belong to the words: "PAD + WET" has blanks around the plus and
    // "INPUT+REGEN" has none, so neither may be normalised.
    std::string cendral =
        R"({"1":{"info":{"product":"Cendral JQ","name":"x"},"state":{"DUAL":"SERIES 1 >> 2",)"
        R"("channel":[{"TYPE":"IMPULSE","INF MIX":"PAD + WET"},{"TYPE":"SHIMMER","FEEDBACK":"REGEN"}]}}})";
    auto values = JSON_Parser::parsePresetStateV3(cendral, DC::CendralJQ);
    EXPECT_EQ(values.at("DUAL"), 2);
    EXPECT_EQ(values.at("[1]INF MIX"), 1);
    EXPECT_EQ(values.at("[2]SHIMMER FEEDBACK"), 1);
    JSON_Parser::updateValuesInJsonV3(cendral, {{"DUAL", 3}, {"[1]INF MIX", 0}, {"[2]SHIMMER FEEDBACK", 2}},
                                      DC::CendralJQ);
    EXPECT_NE(cendral.find(R"("DUAL":"SERIES 1 << 2")"), std::string::npos) << cendral;
    EXPECT_NE(cendral.find(R"("FEEDBACK":"INPUT+REGEN")"), std::string::npos) << cendral;
    values = JSON_Parser::parsePresetStateV3(cendral, DC::CendralJQ);
    EXPECT_EQ(values.at("DUAL"), 3);
    EXPECT_EQ(values.at("[1]INF MIX"), 0);
    EXPECT_EQ(values.at("[2]SHIMMER FEEDBACK"), 2);

    // "DOT EIGTH" is an accepted spelling that reads as 1, but 1 is written as "DOT EIGHTH", which
    // reads as 1 too. The number survives the round trip while the text may change. The bit depths
    // contain two blanks.
    std::string parrow = R"({"1":{"info":{"product":"Parrow JQ","name":"x"},"state":{"TAP DIV":"DOT EIGTH",)"
                         R"("channel":[{"TYPE":"LO-FI","BIT DEPTH":"4  BIT"},{"TYPE":"DRUM"}]}}})";
    values = JSON_Parser::parsePresetStateV3(parrow, DC::ParrowJQ);
    EXPECT_EQ(values.at("TAP DIV"), 1);
    EXPECT_EQ(values.at("[1]LO-FI BIT DEPTH"), 0);
    JSON_Parser::updateValuesInJsonV3(parrow, {{"TAP DIV", 1}, {"[1]LO-FI BIT DEPTH", 4}}, DC::ParrowJQ);
    EXPECT_NE(parrow.find(R"("TAP DIV":"DOT EIGHTH")"), std::string::npos) << parrow;
    EXPECT_NE(parrow.find(R"("BIT DEPTH":"6  BIT")"), std::string::npos) << parrow;
    values = JSON_Parser::parsePresetStateV3(parrow, DC::ParrowJQ);
    EXPECT_EQ(values.at("TAP DIV"), 1);
    EXPECT_EQ(values.at("[1]LO-FI BIT DEPTH"), 4);
}

TEST(SettingsWords, CendralJQDecayBoundedByTheEngineTable)
{
    // The step also limits values that are present: 60000 comes down to 50000 for CLOUD, and 10 is
    // raised to 80 even though that channel's "TYPE" is a number.
    const std::string text = R"({"1":{"info":{"product":"Cendral JQ","name":"x"},"state":{"channel":[)"
                             R"({"TYPE":"CLOUD","Decay":60000},{"TYPE":5,"Decay":10}]}}})";
    const std::string bounded = addMissingParamsCendralJQ(text);
    EXPECT_NE(bounded.find(R"("Decay":50000)"), std::string::npos) << bounded;
    EXPECT_NE(bounded.find(R"("Decay":80)"), std::string::npos) << bounded;
}

} // namespace
