/*
 * Checks how stored preset text is turned into a preset object and how the engine number is worked
 * out from the state part. Reading a preset can end in four ways, each covered here: a null
 * result, a blank preset for an empty slot, a filled preset, or a JSONException whose message
 * contains the text. Osmuth and CendralJQ presets are also completed with missing parameters,
 * which changes the stored text and makes their reader stricter. The remaining tests call the
 * engine detection, completion and sample functions directly.
 */
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The text that couldn't be read is appended to this unchanged, so empty input leaves just the
// prefix.
const std::string kParsePresetError = "JSONException:\nJSON_Parser::parsePreset:\n";

// Turns the expected exception into a string, so that one comparison checks both that it was
// raised and what it says. Exceptions of other types pass through and fail the test.
std::string messageOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JSONException& e) {
        return e.what();
    }
    // Differs from every expected message, so a call that raises nothing fails with a readable
    // text.
    return "<no JSONException>";
}

TEST(ParsePreset, EmptyTextRaisesWithBareMessage)
{
    EXPECT_EQ(messageOf([] { JSON_Parser::parsePreset("", DC::Ruvenna); }), kParsePresetError);
}

TEST(ParsePreset, UnusableRootsPerModelFamily)
{
    // Ruvenna answers null for all four texts. Osmuth and CendralJQ do so only for "{}" and raise
    // for the others, including a slot holding a string, which other models read as empty.
    for (const char* text : {"[1,2]", "null", "{}", "not json"})
        EXPECT_EQ(JSON_Parser::parsePreset(text, DC::Ruvenna), nullptr) << text;
    for (DC::DeviceType type : {DC::Osmuth, DC::CendralJQ}) {
        EXPECT_EQ(JSON_Parser::parsePreset("{}", type), nullptr);
        for (const std::string text : {"[1,2]", "null", "not json", R"({"3":"empty"})"})
            EXPECT_EQ(messageOf([&] { JSON_Parser::parsePreset(text, type); }), kParsePresetError + text) << text;
    }
}

// A stored document nested 200,000 levels deep is refused as a malformed one
// is, by every model's reader.
TEST(ParsePreset, ADocumentNestedTooDeeplyIsRefusedAsAMalformedOne)
{
    // Apart from its depth the text is well formed, with brackets and braces balanced. A reader
    // that calls itself for each level could run out of stack on such input, so the refusal has to
    // come before that.
    const std::string deep = R"({"0":{"info":{"product":"Osmuth","name":"Deep","format":17},"state":{"Mix":)" +
                             std::string(200'000, '[') + std::string(200'000, ']') + "}}}";
    EXPECT_EQ(JSON_Parser::parsePreset(deep, DC::Ruvenna), nullptr);
    for (DC::DeviceType type : {DC::Osmuth, DC::CendralJQ})
        EXPECT_EQ(messageOf([&] { JSON_Parser::parsePreset(deep, type); }), kParsePresetError + deep);
}

TEST(ParsePreset, EmptySlotTemplate)
{
    // Only the first member counts: "7" isn't an object, so slot 7 is blank, and "8" is ignored.
    auto preset = JSON_Parser::parsePreset(R"({"7":"free","8":{}})", DC::Nimbrel);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->number, 7);
    EXPECT_EQ(preset->deviceType, DC::Nimbrel);
    EXPECT_EQ(preset->getName(), "");
    EXPECT_FALSE(preset->hasName);
    EXPECT_EQ(preset->engine, 0);
    EXPECT_TRUE(preset->isBlank);
    // Compared character by character, including the spaces after "info": and between its members.
    // Any change to the template's layout shows up here.
    EXPECT_EQ(preset->getJsonParameters(),
              R"({"7":{"info": {"product": "Nimbrel","name": "","format": 1},"state":{}}})");
}

TEST(ParsePreset, EmptySlotWithoutModel)
{
    auto preset = JSON_Parser::parsePreset(R"({"2":[]})", DC::None);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->deviceType, -1);
    EXPECT_EQ(preset->getJsonParameters(), R"({"2":{"info": {"product": "","name": "","format": 1},"state":{}}})");
}

TEST(ParsePreset, EmptySlotNameIsEscapedInTemplate)
{
    // The key reads 4"x once parsed. It must be escaped again when the template is written, or the
    // quote would end the key early and the result wouldn't parse.
    auto preset = JSON_Parser::parsePreset(R"({"4\"x":null})", DC::Ruvenna);
    ASSERT_TRUE(preset);
    rapidjson::Document document;
    document.Parse(preset->getJsonParameters().c_str());
    ASSERT_FALSE(document.HasParseError());
    EXPECT_STREQ(document.MemberBegin()->name.GetString(), "4\"x");
    EXPECT_EQ(preset->number, 4);
}

TEST(ParsePreset, PresetNumberFromLeadingDigits)
{
    struct Row {
        const char* name;
        int number;
    };
    // Leading space and a sign are accepted, reading stops at the first character that isn't a
    // digit, and a name without leading digits gives 0. So "12ab" is 12, and a value too large for
    // an int is held at 2147483647.
    for (const Row row : {Row{"12ab", 12}, Row{"abc", 0}, Row{" -3", -3}, Row{"+5x", 5}, Row{"299", 299},
                          Row{"99999999999999999999", 2147483647}}) {
        const std::string text =
            std::string(R"({")") + row.name + R"(":{"info":{"product":"Osmuth","name":"n"},"state":{}}})";
        auto preset = JSON_Parser::parsePreset(text, DC::Ruvenna);
        ASSERT_TRUE(preset);
        EXPECT_EQ(preset->number, row.number) << row.name;
    }
}

TEST(ParsePreset, NumberedDocument)
{
    const std::string text =
        R"({"1":{"info":{"product":"Moorvale","name":"Plate","format":1},"state":{"Verb":"room","Mix":3}},"2":5})";
    auto preset = JSON_Parser::parsePreset(text, DC::Moorvale);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->deviceType, DC::Moorvale);
    EXPECT_EQ(preset->getName(), "Plate");
    EXPECT_TRUE(preset->hasName);
    EXPECT_EQ(preset->engine, 1);
    EXPECT_EQ(preset->number, 1);
    EXPECT_FALSE(preset->isBlank);
    EXPECT_EQ(preset->getJsonParameters(), text);
}

TEST(ParsePreset, MissingPartsAndUnknownProduct)
{
    // A missing "info" or "state" gives null, while a part that is present but incomplete or of
    // the wrong type raises, as the cases below show.
    EXPECT_EQ(JSON_Parser::parsePreset(R"({"1":{"state":{}}})", DC::Ruvenna), nullptr);
    EXPECT_EQ(JSON_Parser::parsePreset(R"({"1":{"info":{"product":"Osmuth","name":"x"}}})", DC::Ruvenna), nullptr);
    const std::string noName = R"({"1":{"info":{"product":"Osmuth"},"state":{}}})";
    EXPECT_EQ(messageOf([&] { JSON_Parser::parsePreset(noName, DC::Ruvenna); }), kParsePresetError + noName);
    const std::string badInfo = R"({"1":{"info":7,"state":{}}})";
    EXPECT_EQ(messageOf([&] { JSON_Parser::parsePreset(badInfo, DC::Ruvenna); }), kParsePresetError + badInfo);
    const std::string halvorn = R"({"1":{"info":{"product":"Halvorn","name":""},"state":{"shape":"3"}}})";
    EXPECT_EQ(messageOf([&] { JSON_Parser::parsePreset(halvorn, DC::Halvorn); }), kParsePresetError + halvorn);

    const std::string unknown = R"({"1":{"info":{"product":"Nobody","name":""},"state":{"Amp":"chime"}}})";
    auto preset = JSON_Parser::parsePreset(unknown, DC::Osmuth);
    ASSERT_TRUE(preset);
    // The product in the text decides the model, not the type passed in. An unknown product gives
    // -1 and engine 0, although "chime" counts as 1 for Osmuth.
    EXPECT_EQ(preset->deviceType, -1);
    EXPECT_EQ(preset->engine, 0);
    EXPECT_FALSE(preset->hasName);
}

TEST(ParsePreset, OsmuthCompletionRewritesCompactly)
{
    const std::string text =
        "{ \"1\" : { \"info\" : {\"product\":\"Osmuth\",\"name\":\"A\"},\n \"state\" : {\"Amp\":\"chime\"} } }";
    auto preset = JSON_Parser::parsePreset(text, DC::Osmuth);
    ASSERT_TRUE(preset);
    // The three missing members are appended after the existing ones, and the spaces and line
    // break of the input are gone.
    EXPECT_EQ(preset->getJsonParameters(),
              R"({"1":{"info":{"product":"Osmuth","name":"A"},"state":{"Amp":"chime","Amp Disable":"normal",)"
              R"("MIDI Expression Enable":true,"MIDI Vol Pedal Posn":"pre"}}})");
    EXPECT_EQ(preset->engine, 1);

    // Members that exist keep their value whatever its type, even the number 1 where the
    // completion would write a word. Only the leading space disappears.
    const std::string complete =
        R"({"1":{"state":{"Amp Disable":1,"MIDI Expression Enable":false,"MIDI Vol Pedal Posn":"post"}}})";
    EXPECT_EQ(addMissingParamsOsmuth(" " + complete), complete);
    EXPECT_EQ(addMissingParamsOsmuth(R"({"1":{"info":{}}})"), R"({"1":{"info":{}}})");
    EXPECT_THROW(addMissingParamsOsmuth(R"({"1":{"state":3}})"), std::exception);
}

TEST(ParsePreset, CendralJQCompletionAndWords)
{
    const std::string text =
        R"({"5":{"info":{"product":"Cendral JQ","name":"J"},"state":{"PERSIST":1,"channel":[)"
        R"({"TYPE":"ROOM","Decay":99999,"STATE":0},{"TYPE":7,"Decay":1},{"Decay":5}],"channel":[{"TYPE":"HALL"}]}}})";
    auto preset = JSON_Parser::parsePreset(text, DC::CendralJQ);
    ASSERT_TRUE(preset);
    EXPECT_EQ(preset->deviceType, DC::CendralJQ);
    // The first channel fills the high part and the second the low part. "ROOM" and the number 7
    // mean the same engine, so the result is 1799.
    EXPECT_EQ(preset->engine, 7 * 256 + 7);
    rapidjson::Document document;
    document.Parse(preset->getJsonParameters().c_str());
    const auto& state = document["5"]["state"];
    EXPECT_STREQ(state["PERSIST"].GetString(), "OFF");
    // The key "channel" occurs twice, so the members are reached by position: 0 is "PERSIST", and
    // 1 and 2 are the two channel lists.
    const auto& channels = state.MemberBegin()[1].value;
    ASSERT_TRUE(channels.IsArray());
    // Values outside the range are pulled to its nearest end, 99999 down to 20000 and 1 up to 200.
    EXPECT_EQ(channels[0]["Decay"].GetInt(), 20000);
    EXPECT_EQ(channels[1]["Decay"].GetInt(), 200);
    EXPECT_STREQ(channels[0]["STATE"].GetString(), "OFF"); // "STATE" gives "OFF" 0 and "ON" 1
    EXPECT_STREQ(channels[0]["SIZE"].GetString(), "STUDIO");
    EXPECT_STREQ(channels[0]["VOICE"].GetString(), "JQ");
    // Only the first two entries are completed and limited. The third keeps its 5, although that
    // is below 200.
    EXPECT_FALSE(channels[2].HasMember("SIZE"));
    EXPECT_EQ(channels[2]["Decay"].GetInt(), 5);
    // Only the first "channel" member is completed.
    const auto& second = state.MemberBegin()[2].value;
    EXPECT_FALSE(second[0].HasMember("MID"));
}

TEST(ParsePreset, ConvertMidiToString)
{
    // Reading stops at the first zero byte, so the "x" after it is dropped. Without a zero byte
    // the whole input is used.
    EXPECT_EQ(JSON_Parser::convertMidiToString({'{', '}', 0, 'x'}), "{}");
    EXPECT_EQ(JSON_Parser::convertMidiToString({'a', 'b'}), "ab");
    EXPECT_EQ(JSON_Parser::convertMidiToString({}), "");
}

struct EngineRow {
    DC::DeviceType type;
    const char* state;
    int engine;
};

// Each row passes only the state part. With two channels the first type is multiplied by 256:
// "HALL" is 8 and "ROOM" is 7, so 8 * 256 + 7 = 2055. A missing type, an unknown word such as
// "room", or 12, which is past the last engine, counts as 0 for its channel.
TEST(EngineDetection, Table)
{
    const EngineRow rows[] = {
        {DC::CendralJQ, R"({"channel":[{"TYPE":"HALL"},{"TYPE":"ROOM"}]})", 2055},
        {DC::CendralJQ, R"({"channel":[{"TYPE":8},{"TYPE":7}]})", 2055},
        {DC::ParrowJQ, R"({"channel":[{"TYPE":"dTAPE"},{"TYPE":"MULTI"}]})", 1547},
        {DC::CendralJQ, R"({"channel":[{"x":1},{"TYPE":"ROOM"}]})", 7},
        {DC::CendralJQ, R"({"channel":[{"TYPE":"HALL"}]})", 2048},
        {DC::CendralJQ, R"({"channel":[{"TYPE":"room"},{"TYPE":"PLATE"}]})", 10},
        {DC::CendralJQ, R"({"channel":[{"TYPE":12},{"TYPE":1},{"TYPE":3}]})", 1},
        {DC::ParrowJQ, R"({"channel":{"TYPE":1}})", 0},
        {DC::Osmuth, R"({"Amp":"chime"})", 1},
        {DC::Osmuth, R"({"Amp":"loud"})", 0},
        {DC::Osmuth, R"({"Amp":1})", 0},
        {DC::Osmuth, R"({})", 0},
        {DC::Halvorn, R"({"shape":3})", 3},
        {DC::Halvorn, R"({})", 0},
        {DC::Nimbrel, R"({"Sweep":2})", 2},
        {DC::Nimbrel, R"({"Sweep":"2"})", 0},
        {DC::Ruvenna, R"({"Type":"Studio","Amp":"chime"})", 2},
        {DC::Wexley, R"({"Tremolo Type":"65 photo"})", 2},
        {DC::Wexley, R"({"Tremolo Type":0})", 0},
        {DC::Quor, R"({"Ramp":"med"})", 1},
        {DC::Dunmarch, R"({"Mode":"c"})", 2},
        {DC::Tobb, R"({"Type":"12 bit"})", 2},
        {DC::Lirra, R"({"Voice":"cassette"})", 1},
        {DC::Moorvale, R"({"Verb":"spring"})", 2},
        {DC::Hathervane, R"({"Ensemble":"forte"})", 2},
        {DC::Tessaly, R"({"Type":"Tape"})", 0},
        {DC::Cendral, R"({"Amp":"chime"})", 0},
        {DC::Ruvenna, R"([1])", 0},
    };
    for (const auto& row : rows) {
        rapidjson::Document state;
        state.Parse(row.state);
        EXPECT_EQ(parseEngine(state, row.type), row.engine) << row.type << " " << row.state;
    }
    rapidjson::Document bad;
    bad.Parse(R"({"shape":"3"})");
    // Halvorn raises when its number is given as text, while Nimbrel's "Sweep" in the table
    // quietly gives 0 for the same mistake.
    EXPECT_THROW(parseEngine(bad, DC::Halvorn), std::runtime_error);
}

TEST(EngineDetection, FromWholeDocument)
{
    // Empty text gives 0 here, whereas parsePreset raises for it.
    EXPECT_EQ(JSON_Parser::parseEngineFromPreset(""), 0);
    EXPECT_EQ(JSON_Parser::parseEngineFromPreset(JSON_Parser::mockPresetCendralByIndex(0)), 0);
    EXPECT_EQ(
        JSON_Parser::parseEngineFromPreset(R"({"1":{"info":{"product":"Tobb","name":""},"state":{"Type":"adm"}}})"), 1);
    const std::string bad = R"({"1":{"info":{"product":3,"name":""},"state":{}}})";
    // The message starts with the parsePreset prefix even though another function was called.
    EXPECT_EQ(messageOf([&] { JSON_Parser::parseEngineFromPreset(bad); }), kParsePresetError + bad);
}

TEST(SamplePresets, ReadBack)
{
    EXPECT_EQ(JSON_Parser::mockPresetRuvennaByIndex(5), JSON_Parser::mockPresetRuvennaByIndex(0));
    auto hathervane = JSON_Parser::parsePreset(JSON_Parser::mockPresetHathervaneByIndex(0), DC::Hathervane);
    ASSERT_TRUE(hathervane);
    EXPECT_EQ(hathervane->number, 1);
    EXPECT_FALSE(hathervane->hasName);
    EXPECT_EQ(hathervane->deviceType, DC::Hathervane);
    EXPECT_EQ(hathervane->engine, 0);
    EXPECT_EQ(JSON_Parser::parsePreset(JSON_Parser::mockPresetWexleyByIndex(0), DC::Wexley)->engine, 0);
    // The type None is passed, so these texts must be readable without help from the caller's
    // device type.
    for (const auto& text : {JSON_Parser::mockPresetNimbrelByIndex(0), JSON_Parser::mockPresetHalvornByIndex(0),
                             JSON_Parser::mockPresetRuvennaByIndex(0)})
        EXPECT_TRUE(JSON_Parser::parsePreset(text, DC::None)) << text;

    const std::string cendral = JSON_Parser::mockPresetCendralByIndex(0);
    // Position 0 limits rfind to a match at the very start. This sample begins directly with
    // "info" and has no numbered slot around it.
    EXPECT_EQ(cendral.rfind(R"({"info":{"product":"Cendral","name":"Zero preset","format":0},"knob":{"Decay":0,)", 0),
              0u);
    // Values from different parts end up in one flat map, so "format" from "info" is found beside
    // the knob values.
    const auto values = JSON_Parser::parseKavrinthyPreset(cendral);
    EXPECT_EQ(values.at("Expression"), 44);
    EXPECT_EQ(values.at("Low end"), 10);
    EXPECT_EQ(values.at("format"), 0);
    rapidjson::Document document;
    document.Parse(cendral.c_str());
    EXPECT_EQ(document["exp_pedal"].Size(), 24u);
    EXPECT_EQ(document["extra_1"].Size(), 40u);
    EXPECT_EQ(document["extra_2"].Size(), 510u);
    EXPECT_EQ(document["preset_numer"].GetInt(), 300);
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(cendral), std::make_pair(2, 2));
}

} // namespace
