/*
 * Checks how JSON_Parser reads expression pedal ranges and knob assignments, and how it writes
 * assignments back into the document text. Ranges come from three layouts: a stored document, a
 * current state reply and the flat exp_pedal array. Assignments are either one packed number or
 * names per channel.
 */
#include "Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

namespace {

ExpressionParam entry(const std::string& name, int heel, int toe) { return ExpressionParam{name, true, heel, toe}; }

TEST(ExpressionLists, NumberedDocumentAndChannels)
{
    // Of two entries for TIME the later one wins, giving 3 and 4. The channel prefix counts from
    // one over all elements, so the 7 is skipped but still takes the first place and the next
    // channel becomes [2]. A channel whose expression is not an array is passed over.
    const auto map = JSON_Parser::parseExpressionParameters(
        R"({"1":{"state":{"expression":[{"knob":"TIME","heel":1,"toe":2},{"knob":"TIME","heel":3,"toe":4,"x":0}],)"
        R"("channel":[7,{"expression":[{"knob":"TIME","heel":10,"toe":200}]},{"expression":5}]}}})");
    const ExpressionMap expected = {{"TIME", entry("TIME", 3, 4)}, {"[2]TIME", entry("[2]TIME", 10, 200)}};
    EXPECT_EQ(map, expected);
    EXPECT_TRUE(JSON_Parser::parseExpressionParameters("").empty());
    EXPECT_EQ(
        JSON_Parser::parseExpressionParameters(R"({"state":{"expression":[{"knob":"a","heel":0,"toe":9}]}})").size(),
        1u);
    // Errors differ from empty input: a numbered document without state, a fractional heel and an
    // expression that is not an array at the top level all raise.
    EXPECT_THROW(JSON_Parser::parseExpressionParameters(R"({"1":{"info":{}}})"), std::runtime_error);
    EXPECT_THROW(
        JSON_Parser::parseExpressionParameters(R"({"1":{"state":{"expression":[{"knob":"a","heel":0.5,"toe":1}]}}})"),
        std::runtime_error);
    EXPECT_THROW(JSON_Parser::parseExpressionParameters(R"({"1":{"state":{"expression":{}}}})"), std::runtime_error);
}

TEST(ExpressionLists, CurrentStateReply)
{
    for (const char* text : {R"({"state":{"expression":[]}})", R"({"expression":[]})", R"({"state":{}})"})
        EXPECT_TRUE(JSON_Parser::parseExpressionParametersFromState(text).empty()) << text;
    // A state reply gives its own expression list and leaves the channel lists out.
    EXPECT_EQ(
        JSON_Parser::parseExpressionParametersFromState(
            R"({"expression":[{"knob":"Mix","heel":5,"toe":6}],"channel":[{"expression":[{"knob":"x","heel":1,"toe":1}]}]})"),
        (ExpressionMap{{"Mix", entry("Mix", 5, 6)}}));
}

TEST(ExpressionLists, KavrinthSlots)
{
    std::vector<int> pedal(24, 63);
    // Slot n takes its heel from element 2n+1 and its toe from 2n+2, so elements 1 and 2 belong to
    // slot 0. The other pairs stay at 63 and 63 and give no entry.
    pedal[1] = 0;
    pedal[2] = 127;
    auto text = [](const std::vector<int>& values) {
        std::string t = R"({"exp_pedal":[)";
        for (std::size_t i = 0; i < values.size(); ++i)
            t += (i ? "," : "") + std::to_string(values[i]);
        return t + "]}";
    };
    EXPECT_EQ(JSON_Parser::parseExpressionParametersLegacy(text(pedal), DC::Cendral),
              (ExpressionMap{{"17", entry("17", 0, 127)}}));
    EXPECT_EQ(JSON_Parser::parseExpressionParametersLegacy(text(pedal), DC::Parrow),
              (ExpressionMap{{"3", entry("3", 0, 127)}}));

    // Nine elements: slots 0 to 2 are read, slot 4 is past the end; slot 3 has no parameter.
    std::vector<int> short9 = {0, 1, 2, 3, 4, 63, 64, 8, 9};
    // The third slot, 63 and 64, is kept because just one of its values is 63.
    const ExpressionMap expected = {{"17", entry("17", 1, 2)}, {"15", entry("15", 3, 4)}, {"18", entry("18", 63, 64)}};
    EXPECT_EQ(JSON_Parser::parseExpressionParametersLegacy(text(short9), DC::Tessaly), expected);
    EXPECT_TRUE(JSON_Parser::parseExpressionParametersLegacy(R"({"x":1})", DC::Tessaly).empty());
    EXPECT_TRUE(JSON_Parser::parseExpressionParametersLegacy("", DC::Tessaly).empty());
    EXPECT_THROW(JSON_Parser::parseExpressionParametersLegacy(R"({"exp_pedal":3})", DC::Tessaly), std::runtime_error);
}

TEST(KnobAssignments, KavrinthOffsets)
{
    // Two seven-bit numbers are packed into one: 258 is 2 * 128 + 2.
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(R"({"parampot_assignment":258})"), std::make_pair(2, 2));
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(R"({"parampot_assignment":0})"), std::make_pair(0, 0));
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(R"({"a":1})"), std::make_pair(-1, -1));
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsets(""), std::make_pair(-1, -1));

    struct Row {
        int knob;
        const char* result;
    };
    // Knob 1 replaces the upper part, 5 * 128 + 2 = 642, and knob 2 the lower, 2 * 128 + 5 = 261.
    // Knob 3 changes nothing, and the text keeps its spaces because it is not written again.
    for (const Row row :
         {Row{1, R"({"x":1,"parampot_assignment":642})"}, Row{2, R"({"x":1,"parampot_assignment":261})"},
          Row{3, R"({ "x":1, "parampot_assignment":258 })"}}) {
        std::string text = R"({ "x":1, "parampot_assignment":258 })";
        JSON_Parser::updateAssignedParams(text, 5, row.knob);
        EXPECT_EQ(text, row.result) << row.knob;
    }
    std::string bad = "oops";
    EXPECT_THROW(JSON_Parser::updateAssignedParams(bad, 1, 1), std::runtime_error);
    EXPECT_EQ(bad, "oops");
}

TEST(KnobAssignments, JQChannels)
{
    const std::string text = R"({"1":{"state":{"channel":[{"Param1":"BOOST","Param2":"MIX"},{"Param1":"TIME"}]}}})";
    // The result has four places, two per channel with Param1 before Param2, and a missing name
    // stays an empty string.
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsetsJQ(text),
              (std::vector<std::string>{"BOOST", "[1]MIX", "[2]TIME", ""}));
    EXPECT_EQ(JSON_Parser::parseAssignedParamsOffsetsJQ(""), std::vector<std::string>(4));

    std::string edit = "{ \"1\": {\"state\":{\"channel\":[{\"Param1\":\"A\"},{\"Param1\":\"B\",\"Param2\":\"C\"}]}}}";
    // The prefix picks the channel and is removed before the name is stored. Knob 1 sets Param1,
    // knob 0 sets Param2, and knob 2 leaves the assignments alone.
    JSON_Parser::updateAssignedParamsJQ(edit, "[2]MIX", 1);
    JSON_Parser::updateAssignedParamsJQ(edit, "[2]TONE", 0);
    JSON_Parser::updateAssignedParamsJQ(edit, "[1]X", 2);
    EXPECT_EQ(edit, R"({"1":{"state":{"channel":[{"Param1":"A"},{"Param1":"MIX","Param2":"TONE"}]}}})");
    std::string spaced = "{ \"1\": {\"state\":{}}}";
    JSON_Parser::updateAssignedParamsJQ(spaced, "BOOST", 1);
    // With no channel to change nothing is added, but the text is still written again without
    // spaces.
    EXPECT_EQ(spaced, R"({"1":{"state":{}}})");
}

} // namespace
