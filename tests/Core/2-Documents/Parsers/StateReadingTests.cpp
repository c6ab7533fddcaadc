/*
 * Runs the readers that turn preset, state and config JSON into maps of setting names to numbers
 * or texts, and a few functions around them. Values that cannot be expressed are mostly left out,
 * while a wrong overall shape raises JSONException, usually with the reader's name and the text in
 * its message. JQ readers go through the channels and build names from the channel number and, for
 * some members, the effect, so member order inside a channel matters. The last tests cover map
 * selection, impulse names, channel states and the structure check.
 */
#include "Parsers/JSON_Parser.h"

#include "ParameterTables/CendralJQStates.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Returns the message of a JSONException, or a marker that equals no expected message when nothing
// was thrown. Exceptions of other types pass through and fail the test.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JSONException& e) {
        return e.what();
    }
    return "<no JSONException>";
}

// Takes the expected number from the model's own map, so the test does not repeat table contents.
// An unknown setting or word makes at() throw.
std::int32_t settingNumber(DC::DeviceType type, const std::string& setting, const std::string& word)
{
    StatesMap map;
    getMapperForPedal(type, map);
    return map.at(setting).at(word);
}

TEST(PresetState, PlainReaderConversions)
{
    // Real numbers are read as hundredths and must be rounded: 0.29 * 100 is slightly below 29 in
    // double arithmetic, so cutting off would give 28. "Big" exceeds 32 bits, and "Wide" does so
    // once scaled to 3000000000; both are dropped instead of wrapping. Strings, arrays, objects
    // and null give no value.
    const auto values = JSON_Parser::parsePresetState(
        R"({"1":{"state":{"Level":78,"Bypass":false,"Mix":0.5,"Cab":"1A","expression":[],"A":0.29,"B":0.57,)"
        R"("C":-0.5,"Big":4294967296,"Huge":1e300,"Wide":3e7,"Obj":{"x":1},"Nil":null}}})");
    const ParameterValues expected = {{"Level", 78}, {"Bypass", 0}, {"Mix", 50}, {"A", 29}, {"B", 57}, {"C", -50}};
    EXPECT_EQ(values, expected);
    EXPECT_TRUE(JSON_Parser::parsePresetState("").empty());
    EXPECT_TRUE(JSON_Parser::parsePresetState("{}").empty());
    // Empty text and an empty root mean no values, but a preset without "state" is an error that
    // quotes the text.
    const std::string noState = R"({"1":{"info":{}}})";
    EXPECT_EQ(messageOf([&] { JSON_Parser::parsePresetState(noState); }),
              "JSONException:\nJSON_Parser::parsePresetState:\n" + noState);
}

TEST(PresetState, SettingsMapReaderPerModel)
{
    const auto values = JSON_Parser::parsePresetStateByDeviceType(
        R"({"1":{"state":{"Amp":"chime","Cab":"nothing","Drive":12,"Bypass":true,"Mix":0.25}}})", DC::Osmuth);
    EXPECT_EQ(values.at("Amp"), settingNumber(DC::Osmuth, "Amp", "chime"));
    EXPECT_FALSE(values.count("Cab"));
    EXPECT_EQ(values.at("Drive"), 12);
    EXPECT_EQ(values.at("Bypass"), 1);
    EXPECT_EQ(values.at("Mix"), 25);
    // Unlike the plain reader, this one accepts a preset without "state". Only a "state" of the
    // wrong type raises, as the loop below shows.
    EXPECT_TRUE(JSON_Parser::parsePresetStateByDeviceType(R"({"1":{"info":{}}})", DC::Osmuth).empty());

    struct Row {
        DC::DeviceType type;
        const char* name;
    };
    for (const Row row :
         {Row{DC::Osmuth, "Osmuth"}, Row{DC::Ruvenna, "Ruvenna"}, Row{DC::Hathervane, "Hathervane"},
          Row{DC::Nimbrel, "Nimbrel"}, Row{DC::Dunmarch, "Dunmarch"}, Row{DC::Tobb, "Tobb"}, Row{DC::Quor, "Quor"},
          Row{DC::Lirra, "Lirra"}, Row{DC::Moorvale, "Moorvale"}, Row{DC::Wexley, "Wexley"}}) {
        // The message carries the model's name directly after the function name, which tells the
        // models apart.
        const std::string bad = R"({"1":{"state":7}})";
        EXPECT_EQ(messageOf([&] { JSON_Parser::parsePresetStateByDeviceType(bad, row.type); }),
                  std::string("JSONException:\nJSON_Parser::parsePresetState") + row.name + ":\n" + bad);
    }
}

TEST(PresetState, KavrinthReaderTakesLaterSection)
{
    // "Mix" occurs in two sections and the value from "param", 5, replaces the 3 from "knob".
    // "time" stands outside the sections and is not read, and the string "product" has no number.
    const auto values = JSON_Parser::parseKavrinthyPreset(
        R"({"info":{"product":"Parrow","format":1},"knob":{"Mix":3,"Decay":1},"param":{"Mix":5,"Length":2},"time":4})");
    const ParameterValues expected = {{"Decay", 1}, {"Length", 2}, {"Mix", 5}, {"format", 1}};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(messageOf([] { JSON_Parser::parseKavrinthyPreset(""); }),
              "JSONException:\nJSON_Parser::parseKavrinthyPreset:\n");
}

// The preset sits under "3", so readers cannot count on the key "1". The second channel has
// "Param1" ahead of "TYPE" on purpose, for the text reader's test.
const std::string kCendralJQ =
    R"({"3":{"info":{"product":"Cendral JQ","name":"x"},"state":{"PERSIST":"OFF","DUAL":"PARALLEL","Mix":10,)"
    R"("channel":[{"TYPE":"ROOM","SIZE":"CLUB","Param1":"SIZE","Param2":"Mix","IMPULSE":"a"},)"
    R"({"Param1":"SIZE","TYPE":"HALL","SIZE":"ARENA","Decay":1000,"IMPULSE":"imp2","FEEDBACK":3}]}}})";

TEST(PresetState, JQReaderPrefixesAndAbsoluteNames)
{
    // State members keep bare names, and channel members get "[1]" or "[2]". "SIZE" also takes the
    // effect name, because its words differ per effect, while "Decay" does not.
    const auto values = JSON_Parser::parsePresetStateV3(kCendralJQ, DC::CendralJQ);
    EXPECT_EQ(values.at("PERSIST"), 1);
    EXPECT_EQ(values.at("DUAL"), 1);
    EXPECT_EQ(values.at("Mix"), 10);
    EXPECT_EQ(values.at("[1]TYPE"), 7);
    EXPECT_EQ(values.at("[1]ROOM SIZE"), 1);
    EXPECT_EQ(values.at("[2]TYPE"), 8);
    EXPECT_EQ(values.at("[2]HALL SIZE"), 1);
    EXPECT_EQ(values.at("[2]HALL FEEDBACK"), 3);
    EXPECT_EQ(values.at("[2]Decay"), 1000);

    const auto texts = JSON_Parser::parsePresetStringsV3(kCendralJQ, DC::CendralJQ);
    // The value of "Param1" names another member and is expanded the same way, "SIZE" to "ROOM
    // SIZE". In the second channel "TYPE" has not been read yet at that point, so the effect name
    // is empty and only the blank remains before "SIZE".
    const ParameterTexts expected = {{"[1]IMPULSE", "a"},
                                     {"[1]Param1", "ROOM SIZE"},
                                     {"[1]Param2", "Mix"},
                                     {"[2]IMPULSE", "imp2"},
                                     {"[2]Param1", " SIZE"}};
    EXPECT_EQ(texts, expected);

    const std::string noChannel = R"({"1":{"state":{"Mix":1}}})";
    EXPECT_EQ(messageOf([&] { JSON_Parser::parsePresetStateV3(noChannel, DC::CendralJQ); }),
              "JSONException:\nJSON_Parser::parsePresetState:\n" + noChannel);
    EXPECT_THROW(JSON_Parser::parsePresetStringsV3(noChannel, DC::CendralJQ), JSONException);
    // This variant takes a bare state without the preset number around it.
    EXPECT_EQ(JSON_Parser::parseStateStringsV3(R"({"state":{"channel":[{"IMPULSE":"z"}]}})", DC::CendralJQ),
              (ParameterTexts{{"[1]IMPULSE", "z"}}));
}

TEST(StructureReader, SpecialMembersAndPrefixes)
{
    rapidjson::Document channel;
    // "MIDI Channel" is stored from 1 and read from 0, and the preset letter "A" becomes 127. The
    // preset members stay without prefix even inside a channel. The unknown word, the array and
    // the object add nothing, which leaves seven values.
    channel.Parse(R"({"MIDI Channel":1,"preset number":12,"Current Preset":"A","preset dirty":true,"TYPE":"ROOM",)"
                  R"("SIZE":"STUDIO","Tone":2,"Unknown":"word","Arr":[{"a":1}],"Obj":{"g":{"a":1}}})");
    StatesMap settings;
    getMapperForPedal(0x1801u, settings);
    ASSERT_FALSE(settings.empty());
    ParameterValues values;
    parsePresetStructEffectChannel(values, settings, channel, DC::CendralJQ, "[1]");
    EXPECT_EQ(values.at("[1]MIDI Channel"), 0);
    EXPECT_EQ(values.at("preset number"), 12);
    EXPECT_EQ(values.at("Current Preset"), 127);
    EXPECT_EQ(values.at("preset dirty"), 1);
    EXPECT_EQ(values.at("[1]TYPE"), 7);
    EXPECT_EQ(values.at("[1]ROOM SIZE"), 0);
    EXPECT_EQ(values.at("[1]Tone"), 2);
    EXPECT_EQ(values.size(), 7u);

    // "SIZE" before "TYPE" keeps its own name.
    rapidjson::Document early;
    early.Parse(R"({"SIZE":3,"TYPE":"ROOM"})");
    ParameterValues second;
    parsePresetStructEffectChannel(second, settings, early, DC::CendralJQ, "[2]");
    EXPECT_EQ(second.at("[2]SIZE"), 3);

    // A whole state skips objects and arrays.
    rapidjson::Document state;
    state.Parse(R"({"a":[1],"b":{"c":1},"d":1})");
    ParameterValues generic;
    parsePresetStructGeneric(generic, settings, state);
    EXPECT_EQ(generic, (ParameterValues{{"d", 1}}));
}

TEST(StructureReader, ParrowJQStructuredMembers)
{
    // Nested members become paths: "CONFIG[1].TIME" is the second entry, counted from zero, inside
    // channel "[1]", counted from one.
    const std::string text = R"({"1":{"info":{"product":"Parrow JQ","name":""},"state":{"TIME":5,"channel":[)"
                             R"({"TYPE":"MULTI","CONFIG":[{"ON":1,"TIME":7},{"ON":0,"TIME":8}],"HIGHPASS":"40HZ"},)"
                             R"({"TYPE":"DRUM","HEAD EDIT":{"HEAD1":{"PAN":6},"HEAD2":{"PAN":2}}}]}}})";
    const auto values = JSON_Parser::parsePresetStateV3(text, DC::ParrowJQ);
    EXPECT_EQ(values.at("TIME"), 5);
    EXPECT_EQ(values.at("[1]TYPE"), 11);
    EXPECT_EQ(values.at("[1]MULTI CONFIG[1].TIME"), 8);
    EXPECT_EQ(values.at("[1]MULTI HIGHPASS"), 2);
    EXPECT_EQ(values.at("[2]DRUM HEAD EDIT.HEAD2.PAN"), 2);
    // Inside structured members a string is not skipped but raises. So does a numeric "TYPE" of
    // 40, which names none of the twelve effects.
    const std::string badLeaf = R"({"1":{"state":{"channel":[{"TYPE":"MULTI","CONFIG":[{"ON":"x"}]}]}}})";
    EXPECT_THROW(JSON_Parser::parsePresetStateV3(badLeaf, DC::ParrowJQ), JSONException);
    const std::string badType = R"({"1":{"state":{"channel":[{"TYPE":40,"HIGHPASS":1}]}}})";
    EXPECT_THROW(JSON_Parser::parsePresetStateV3(badType, DC::ParrowJQ), JSONException);
}

TEST(SettingsMaps, SelectionByModel)
{
    StatesMap map;
    // This model has no map, so the same object can be filled by the next call and compared with
    // the complete Cendral JQ table.
    getMapperForPedal(0x1201u, map);
    EXPECT_TRUE(map.empty());
    getMapperForPedal(0x1801u, map);
    EXPECT_EQ(map, CendralJQStates::statesMaps());
    StatesReverseMap reverse;
    getReverseMapperForPedal(DC::ParrowJQ, reverse);
    EXPECT_EQ(reverse.at("TYPE").at(6), "dTAPE");
    EXPECT_EQ(reverse.at("TYPE").size(), 12u);
    StatesReverseMap untouched = {{"x", {{1, "y"}}}};
    getReverseMapperForPedal(DC::Halvorn, untouched);
    EXPECT_EQ(untouched.size(), 1u);
}

TEST(CurrentStateAndConfig, FirstMemberDecidesWhatIsRead)
{
    const std::uint32_t osmuth = 0x1303;
    // With "state" first, its members are read. With "Level" first, the root itself is taken as
    // the state and the nested object is skipped, so swapping two members changes the result.
    EXPECT_EQ(JSON_Parser::currentState(R"({"state":{"Drive":4},"Level":3})", osmuth), (ParameterValues{{"Drive", 4}}));
    EXPECT_EQ(JSON_Parser::currentState(R"({"Level":3,"state":{"Drive":4}})", osmuth), (ParameterValues{{"Level", 3}}));
    EXPECT_TRUE(JSON_Parser::currentState("", osmuth).empty());
    EXPECT_TRUE(JSON_Parser::currentState("[1]", osmuth).empty());
    const auto jq =
        JSON_Parser::currentState(R"({"state":{"Mix":2,"channel":[{"TYPE":"HALL","SIZE":"ARENA"}]}})", 0x1801);
    EXPECT_EQ(jq.at("[1]HALL SIZE"), 1);

    // This reader returns texts: numbers become digits, and booleans and objects are left out.
    EXPECT_EQ(JSON_Parser::currentStateJQ(R"({"state":{"a":1,"b":"x","c":true,"d":{}}})"),
              (ParameterTexts{{"a", "1"}, {"b", "x"}}));
    EXPECT_TRUE(JSON_Parser::currentStateJQ(R"({"other":{"a":1}})").empty());

    // A "config" object gives nothing for this model, whereas the JQ model reads a "config" array
    // and passes over elements that are not objects. Flat values and a "state" are read as well,
    // with "MIDI Channel" again lowered by one.
    EXPECT_TRUE(JSON_Parser::parseConfig(R"({"config":{"LED Brightness":3}})", osmuth).empty());
    EXPECT_EQ(JSON_Parser::parseConfig(R"({"config":[{"DISP BRIGHT":3},7]})", 0x1801),
              (ParameterValues{{"DISP BRIGHT", 3}}));
    EXPECT_EQ(JSON_Parser::parseConfig(R"({"LED Brightness":3})", osmuth), (ParameterValues{{"LED Brightness", 3}}));
    EXPECT_EQ(JSON_Parser::parseConfig(R"({"state":{"MIDI Channel":5}})", osmuth),
              (ParameterValues{{"MIDI Channel", 4}}));
    // An array as root raises here, although currentState returns an empty map for one.
    EXPECT_THROW(JSON_Parser::parseConfig("[]", osmuth), JSONException);
}

TEST(ImpulseNames, WrittenIntoBothChannels)
{
    std::string text = R"({"1": {"state": {"channel": [{"IMPULSE":"a"}, {"IMPULSE":"b"}]}}})";
    // The names are written as JSON strings, so the quotes in the first one come out escaped, and
    // the text becomes compact.
    JSON_Parser::updateImpulsesInJson(text, "one \"q\"", "two");
    EXPECT_EQ(text, R"({"1":{"state":{"channel":[{"IMPULSE":"one \"q\""},{"IMPULSE":"two"}]}}})");

    std::string empty;
    JSON_Parser::updateImpulsesInJson(empty, "x", "y");
    EXPECT_TRUE(empty.empty());
    // Text that cannot be parsed is left alone without an error, just like empty text.
    std::string broken = "{not json";
    JSON_Parser::updateImpulsesInJson(broken, "x", "y");
    EXPECT_EQ(broken, "{not json");
    // Both channels are required. With one missing the call raises, and the text stays unchanged,
    // including the channel that does exist.
    std::string oneChannel = R"({"1":{"state":{"channel":[{"IMPULSE":"a"}]}}})";
    const std::string before = oneChannel;
    EXPECT_EQ(messageOf([&] { JSON_Parser::updateImpulsesInJson(oneChannel, "x", "y"); }),
              "JSONException:\nJSON_Parser::updateImpulsesInJson:\n");
    EXPECT_EQ(oneChannel, before);
}

TEST(CendralJQStates, CollectsChannelStates)
{
    // With "DUAL" set to "PARALLEL" there is one entry per channel in channel order, true for
    // "ON". With "DUAL" at "OFF" nothing is collected, even though the channel is "ON".
    std::string text = R"({"1":{"state":{"DUAL":"PARALLEL","channel":[{"STATE":"ON"},{"STATE":"OFF"}]}}})";
    std::vector<bool> states;
    JSON_Parser::getAndResetStateCendralJQ(text, states);
    EXPECT_EQ(states, (std::vector<bool>{true, false}));
    std::string single = R"({"1":{"state":{"DUAL":"OFF","channel":[{"STATE":"ON"}]}}})";
    // Cleared so that the entries of the first call cannot be mistaken for a result of the second.
    states.clear();
    JSON_Parser::getAndResetStateCendralJQ(single, states);
    EXPECT_TRUE(states.empty());
}

TEST(ParameterStructure, RequiresInfoAndState)
{
    // Both members must be present, but empty objects are enough.
    EXPECT_NO_THROW(JSON_Parser::parseParameterStructure(R"({"info":{},"state":{}})"));
    EXPECT_THROW(JSON_Parser::parseParameterStructure(R"({"info":{}})"), std::runtime_error);
}

} // namespace
