/*
 * Runs each editor that changes numbers inside preset JSON text and compares the resulting text,
 * then the helpers that the JQ editing relies on. An editor gets the text by reference and a map
 * from setting names to numbers; the type already held by the member decides how a number is
 * written. JQ names carry a one-based channel prefix such as "[2]", and a new "TYPE" value also
 * swaps the members of that channel. Whole-string comparisons pin member order as well as values,
 * and failing calls must leave the text as it was.
 */
#include "Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

namespace {

// Returns the names in document order, so a comparison also shows where the editor kept or
// appended members.
std::vector<std::string> memberNames(const rapidjson::Value& object)
{
    std::vector<std::string> names;
    for (const auto& m : object.GetObject())
        names.push_back(m.name.GetString());
    return names;
}

TEST(SettingsMapEditor, RewritesCompactlyAndKeepsOtherMembers)
{
    // The line breaks and blanks between tokens are there to be lost, while the blank inside "a b"
    // has to survive.
    std::string text = "{\n  \"1\": {\n    \"info\": {\"product\": \"Ruvenna\", \"name\": \"a b\"},\n"
                       "    \"state\": {\"Time\": 3, \"Bypass\": true, \"expression\": [], \"Type\": \"Tape\"},\n"
                       "    \"extra\": 1\n  }\n}";
    // An empty map still parses the text and writes it back, so the layout becomes compact
    // although no value changes.
    JSON_Parser::updateValuesInJsonByDeviceType(text, {}, DC::Ruvenna);
    EXPECT_EQ(text, R"({"1":{"info":{"product":"Ruvenna","name":"a b"},"state":{"Time":3,"Bypass":true,)"
                    R"("expression":[],"Type":"Tape"},"extra":1}})");
    // Each entry meets another kind of member: "Time" takes the number, "Bypass" turns false for
    // 2, and "Type" gets the word for 2, "Studio". The "expression" array stays as it is, and
    // "Absent" is not added because editing touches existing members only.
    JSON_Parser::updateValuesInJsonByDeviceType(
        text, {{"Time", 9}, {"Bypass", 2}, {"expression", 1}, {"Type", 2}, {"Absent", 4}}, DC::Ruvenna);
    EXPECT_EQ(text, R"({"1":{"info":{"product":"Ruvenna","name":"a b"},"state":{"Time":9,"Bypass":false,)"
                    R"("expression":[],"Type":"Studio"},"extra":1}})");
}

TEST(SettingsMapEditor, RealNumbersAndUnknownWords)
{
    // A member stored as a real number takes the setting in hundredths: 1234 becomes 12.34 and -5
    // becomes -0.05. The long digits in the expected text come from a float widened to double.
    // "Amp" keeps its word for 99.
    std::string text = R"({"1":{"state":{"Mix":0.5,"Amp":"round","Level":0.1}}})";
    JSON_Parser::updateValuesInJsonByDeviceType(text, {{"Mix", 1234}, {"Level", -5}, {"Amp", 99}}, DC::Osmuth);
    EXPECT_EQ(text, R"({"1":{"state":{"Mix":12.34000015258789,"Amp":"round","Level":-0.05000000074505806}}})");
}

TEST(Editors, MalformedTextRaisesAndChangesNothing)
{
    // The samples fail at different depths: no JSON at all, a root that is an array, a root
    // without a preset, and a preset that is a string instead of an object.
    for (const std::string original : {"not json", "[1]", "{}", R"({"1":"empty slot"})"}) {
        std::string text = original;
        EXPECT_THROW(JSON_Parser::updateValuesInJsonByDeviceType(text, {{"a", 1}}, DC::Osmuth), std::runtime_error);
        EXPECT_THROW(JSON_Parser::updateValuesInJsonV3(text, {{"a", 1}}, DC::CendralJQ), std::runtime_error);
        EXPECT_THROW(JSON_Parser::updateValueInJson(text, "a", 1), std::runtime_error);
        EXPECT_EQ(text, original);
        // Even with nothing to change the text must have the preset shape. The message is the name
        // of RapidJSON's assertion macro, so a failed access arrives here as an exception that
        // callers can catch.
        try {
            JSON_Parser::updateValuesInJsonV3(text, {}, DC::ParrowJQ);
            ADD_FAILURE() << original;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "RAPIDJSON_ASSERT");
        }
    }
    // Empty text counts as nothing to edit for the two map editors, which return quietly, but it
    // is an error for the single-value editor.
    std::string empty;
    JSON_Parser::updateValuesInJsonByDeviceType(empty, {{"a", 1}}, DC::Osmuth);
    JSON_Parser::updateValuesInJsonV3(empty, {{"a", 1}}, DC::ParrowJQ);
    EXPECT_TRUE(empty.empty());
    EXPECT_THROW(JSON_Parser::updateValueInJson(empty, "a", 1), std::runtime_error);
}

TEST(Editors, PlainEditorRaisesItsOwnErrorAndLeavesAMemberlessRootAlone)
{
    // This editor reports failures as JSONException with a fixed message that does not include the
    // text. Unlike the other two map editors it also rejects empty text.
    for (const std::string original : {"", "not json", "[1]", R"({"1":"empty slot"})", R"({"1":[]})"}) {
        std::string text = original;
        try {
            JSON_Parser::updateValuesInJson(text, {{"a", 1}});
            ADD_FAILURE() << "no error for '" << original << "'";
        } catch (const JSONException& e) {
            EXPECT_STREQ(e.what(), "JSONException:\nJSON_Parser::updateValuesInJson:\n");
        }
        EXPECT_EQ(text, original);
    }
    // A root without members is accepted and not written back: " { } " keeps its blanks, which a
    // compact rewrite would have removed.
    for (const std::string original : {"{}", " { } "}) {
        std::string text = original;
        EXPECT_NO_THROW(JSON_Parser::updateValuesInJson(text, {{"a", 1}}));
        EXPECT_EQ(text, original);
    }
}

TEST(Editors, SingleValueAndPlain)
{
    // The single-value editor turns "B" true for 1, leaves the string "C" alone because it has no
    // settings map to find a word in, and skips "expression" although that member holds a number
    // here.
    std::string text = R"({"1":{"state":{"A":1,"B":false,"C":"w","expression":3}}})";
    JSON_Parser::updateValueInJson(text, "B", 1);
    JSON_Parser::updateValueInJson(text, "C", 1);
    JSON_Parser::updateValueInJson(text, "expression", 5);
    EXPECT_EQ(text, R"({"1":{"state":{"A":1,"B":true,"C":"w","expression":3}}})");
    // The plain map editor follows the same pattern: 7 replaces the number, and 2 makes the
    // boolean false.
    JSON_Parser::updateValuesInJson(text, {{"A", 7}, {"B", 2}});
    EXPECT_EQ(text, R"({"1":{"state":{"A":7,"B":false,"C":"w","expression":3}}})");
}

TEST(JQEditor, BooleanTakesAnyNonZero)
{
    // Here 2 gives true, whereas the other editors give false for it. "PERSIST" is a string, so 1
    // is written as its word "OFF".
    std::string text = R"({"1":{"state":{"On":false,"PERSIST":"ON"}}})";
    JSON_Parser::updateValuesInJsonV3(text, {{"On", 2}, {"PERSIST", 1}}, DC::CendralJQ);
    EXPECT_EQ(text, R"({"1":{"state":{"On":true,"PERSIST":"OFF"}}})");
}

TEST(JQEditor, CendralJQEffectChange)
{
    std::string text =
        R"({"1":{"info":{"name":"n"},"state":{"channel":[{"TYPE":"ROOM","Mix":4,"SIZE":"CLUB","DIFFUSION":2,"Decay":9},)"
        R"({"TYPE":"HALL","SIZE":"CONCERT"}]}}})";
    // 8 stands for "HALL", so the first channel changes effect while the second only gets a new
    // size. "[1]Mix" has no effect name in its key because that member belongs to the channel
    // whatever the effect is.
    JSON_Parser::updateValuesInJsonV3(text, {{"[1]TYPE", 8}, {"[1]Mix", 6}, {"[2]HALL SIZE", 1}}, DC::CendralJQ);
    rapidjson::Document document;
    document.Parse(text.c_str());
    const auto& channel = document["1"]["state"]["channel"][0];
    // "SIZE" and "DIFFUSION" of the old effect are removed, "TYPE", "Mix" and "Decay" keep their
    // places, and the members HALL requires are appended. "SIZE" therefore moves behind "MID" and
    // holds a default, not the former "CLUB".
    EXPECT_EQ(memberNames(channel),
              (std::vector<std::string>{"TYPE", "Mix", "Decay", "MID", "SIZE", "SWELL RISE", "SWELL TYPE", "VOICE"}));
    EXPECT_STREQ(channel["TYPE"].GetString(), "HALL");
    EXPECT_EQ(channel["Mix"].GetInt(), 6);
    EXPECT_STREQ(channel["SIZE"].GetString(), "CONCERT");
    EXPECT_STREQ(channel["VOICE"].GetString(), "JQ");
    EXPECT_STREQ(document["1"]["state"]["channel"][1]["SIZE"].GetString(), "ARENA");
    EXPECT_STREQ(document["1"]["info"]["name"].GetString(), "n");
}

TEST(JQEditor, SameEffectKeepsMembersAndAddsRequired)
{
    std::string text = R"({"1":{"state":{"channel":[{"TYPE":"PLATE","Extra":1}]}}})";
    // 10 is the effect already in place, so nothing is removed and "Extra" stays. The required
    // members that were absent are still appended with their defaults.
    JSON_Parser::updateValuesInJsonV3(text, {{"[1]TYPE", 10}}, DC::CendralJQ);
    EXPECT_EQ(text, R"({"1":{"state":{"channel":[{"TYPE":"PLATE","Extra":1,"SIZE":"SMALL","VOICE":"JQ"}]}}})");
}

TEST(JQEditor, ChannelTypeNamesMembersWithoutTypeValue)
{
    // Without a "TYPE" value the channel's own effect names the absolute keys.
    std::string text =
        R"({"1":{"state":{"channel":[{"TYPE":"HALL","SIZE":"CONCERT"},{"TYPE":"ROOM","SIZE":"STUDIO"}]}}})";
    // The effect name in the key selects the word list, so the same number 1 becomes "ARENA" for
    // HALL and "CLUB" for ROOM.
    JSON_Parser::updateValuesInJsonV3(text, {{"[1]HALL SIZE", 1}, {"[2]ROOM SIZE", 1}}, DC::CendralJQ);
    EXPECT_EQ(text, R"({"1":{"state":{"channel":[{"TYPE":"HALL","SIZE":"ARENA"},{"TYPE":"ROOM","SIZE":"CLUB"}]}}})");
}

TEST(JQEditor, ParrowJQEffectChangeAndStructuredKeys)
{
    std::string text =
        R"({"1":{"state":{"TIME":1,"channel":[{"TYPE":"SPECTR","GRAIN SHAPE":"SOFT","HIGHPASS":"OFF","SPREAD":1,)"
        R"("DIRECTION":"FORWARD","OCTAVE":1,"DENSITY SYNC":"OFF","DENSITY":1,"STRETCH":1,"Param1":"SPREAD",)"
        R"("Param2":"SPREAD","FILTER":1,"GRIT":1,"PAN":3},)"
        R"({"TYPE":"MULTI","CONFIG":[{"TIME":1},{"TIME":1},{"TIME":1},{"TIME":1}]}]}}})";
    // Two index bases meet in one key: "[2]" is the second channel, but "CONFIG[3]" is the fourth
    // entry, counted from zero. "[1]ICE BLEND" names a member that exists only after the change to
    // effect 2, and the bare "TIME" addresses the state itself.
    JSON_Parser::updateValuesInJsonV3(
        text, {{"[1]TYPE", 2}, {"[1]ICE BLEND", 9}, {"[1]PAN", 5}, {"[2]MULTI CONFIG[3].TIME", 77}, {"TIME", 4}},
        DC::ParrowJQ);
    rapidjson::Document document;
    document.Parse(text.c_str());
    const auto& ice = document["1"]["state"]["channel"][0];
    // "PAN" was last and is now second, since everything else except "TYPE" was removed. That
    // includes "HIGHPASS", "Param1", "Param2", "FILTER" and "GRIT", which both effects have and
    // which return with new defaults.
    EXPECT_EQ(memberNames(ice),
              (std::vector<std::string>{"TYPE", "PAN", "INTERVAL", "SLICE", "BLEND", "SMEAR", "HIGHPASS", "MOD SPEED",
                                        "MOD DEPTH", "Param1", "Param2", "FILTER", "GRIT"}));
    EXPECT_STREQ(ice["TYPE"].GetString(), "ICE");
    EXPECT_STREQ(ice["INTERVAL"].GetString(), "-OCTAVE");
    EXPECT_STREQ(ice["Param1"].GetString(), "INTERVAL");
    EXPECT_EQ(ice["BLEND"].GetInt(), 9);
    EXPECT_EQ(ice["PAN"].GetInt(), 5);
    EXPECT_EQ(document["1"]["state"]["TIME"].GetInt(), 4);
    EXPECT_EQ(document["1"]["state"]["channel"][1]["CONFIG"][3]["TIME"].GetInt(), 77);
    EXPECT_EQ(document["1"]["state"]["channel"][1]["CONFIG"][2]["TIME"].GetInt(), 1);
}

TEST(JQEditor, ParrowJQTypeWrapsAndDrumObject)
{
    // A dotted key walks down through nested objects. Without a "TYPE" value no required members
    // are filled in, so "HEAD2" remains the only head.
    std::string text = R"({"1":{"state":{"channel":[{"TYPE":"DRUM","HEAD EDIT":{"HEAD2":{"PAN":1}}}]}}})";
    JSON_Parser::updateValuesInJsonV3(text, {{"[1]DRUM HEAD EDIT.HEAD2.PAN", 9}}, DC::ParrowJQ);
    EXPECT_EQ(text, R"({"1":{"state":{"channel":[{"TYPE":"DRUM","HEAD EDIT":{"HEAD2":{"PAN":9}}}]}}})");

    std::string wrap = R"({"1":{"state":{"channel":[{"TYPE":"SPECTR","Param1":"x","Keep":1}]}}})";
    JSON_Parser::updateValuesInJsonV3(wrap, {{"[1]TYPE", 13}}, DC::ParrowJQ);
    // 13 names no effect: the old effect's members go, and "TYPE" keeps its word.
    EXPECT_EQ(wrap, R"({"1":{"state":{"channel":[{"TYPE":"SPECTR","Keep":1}]}}})");
}

TEST(RequiredMembers, SchemaDefaultsAndFixedLists)
{
    // The document is never parsed into; it only lends its allocator, which must live as long as
    // the returned values.
    rapidjson::Document document;
    auto ice = getRequiredFieldsForDeviceType(DC::ParrowJQ, 2, document.GetAllocator());
    std::vector<std::string> names;
    for (const auto& [name, value] : ice)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"INTERVAL", "SLICE", "BLEND", "SMEAR", "HIGHPASS", "MOD SPEED",
                                               "MOD DEPTH", "Param1", "Param2", "FILTER", "GRIT"}));
    EXPECT_STREQ(ice[1].second.GetString(), "SHORT");
    EXPECT_EQ(ice[2].second.GetInt(), 0);
    // Structured defaults are built in full: DRUM starts with an object of heads, each "PAN"
    // checked being 6, and the first value for 11 is an array of eight entries.
    auto drum = getRequiredFieldsForDeviceType(DC::ParrowJQ, 9, document.GetAllocator());
    EXPECT_EQ(writeCompactJson(drum[0].second["HEAD1"]), R"({"PLAYBACK":0,"FEEDBACK":0,"PAN":6})");
    EXPECT_EQ(drum[0].second["HEAD4"]["PAN"].GetInt(), 6);
    auto multi = getRequiredFieldsForDeviceType(DC::ParrowJQ, 11, document.GetAllocator());
    EXPECT_EQ(multi[0].second.Size(), 8u);
    // Parrow JQ has twelve effects, 0 to 11, so 12 and -1 lie just outside and give an empty list
    // instead of an error. A model without such effects gives an empty list even for 0.
    EXPECT_TRUE(getRequiredFieldsForDeviceType(DC::ParrowJQ, 12, document.GetAllocator()).empty());
    EXPECT_TRUE(getRequiredFieldsForDeviceType(DC::ParrowJQ, -1, document.GetAllocator()).empty());
    EXPECT_EQ(getRequiredFieldsForDeviceType(DC::CendralJQ, 0, document.GetAllocator()).size(), 7u);
    EXPECT_TRUE(getRequiredFieldsForDeviceType(DC::CendralJQ, 12, document.GetAllocator()).empty());
    EXPECT_TRUE(getRequiredFieldsForDeviceType(DC::Osmuth, 0, document.GetAllocator()).empty());

    // An unknown "type" yields null, while a schema that lacks "type" altogether raises.
    rapidjson::Document schema;
    schema.Parse(R"({"type":"weird"})");
    EXPECT_TRUE(createDefaultValue(schema, document.GetAllocator()).IsNull());
    schema.Parse(R"({"range":[1,2]})");
    EXPECT_THROW(createDefaultValue(schema, document.GetAllocator()), std::runtime_error);
}

TEST(EffectNames, ChannelLookups)
{
    rapidjson::Document channels;
    // One usable name, then an empty one, a "TYPE" that is a number, and an element that is no
    // object.
    channels.Parse(R"([{"TYPE":"ROOM"},{"TYPE":""},{"TYPE":3},5])");
    std::string name = "keep";
    EXPECT_TRUE(getEffectNameFromChannel(channels, 0, name));
    EXPECT_EQ(name, "ROOM");
    // An empty string is copied into the name but still reported as false, so callers have to test
    // the result and not the name. In the cases below, including index 9 past the end, the name is
    // left untouched.
    EXPECT_FALSE(getEffectNameFromChannel(channels, 1, name));
    EXPECT_EQ(name, "");
    name = "keep";
    EXPECT_FALSE(getEffectNameFromChannel(channels, 2, name));
    EXPECT_FALSE(getEffectNameFromChannel(channels, 3, name));
    EXPECT_FALSE(getEffectNameFromChannel(channels, 9, name));
    EXPECT_EQ(name, "keep");
    EXPECT_EQ(getParamNamesForEffectType(DC::ParrowJQ, "REVERB"),
              (std::set<std::string>{"MOD SPEED", "MOD DEPTH", "Param1", "Param2", "FILTER", "GRIT"}));
    EXPECT_TRUE(getParamNamesForEffectType(DC::ParrowJQ, "NOPE").empty());
}

} // namespace
