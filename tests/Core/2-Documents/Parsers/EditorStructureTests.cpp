/*
 * Loads the built-in editor documents through JSON_Parser and JSON_Parser_EditorStruct and checks
 * the EditorInfo that comes out: tabs, groups, controls and the engine dependency. The first test
 * checks rules shared by all the listed documents, the next ones pin single models, and the last
 * feeds small inline documents to parseControlsInfo and parseGroupInfo to fix the handling of
 * flags, missing layout numbers and bad input.
 */
#include "Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(EditorStructure, EveryBuiltInDocumentParses)
{
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 19}) {
        const std::string text = JSON_Parser_EditorStruct::readEditorJson(type);
        ASSERT_FALSE(text.empty()) << type;
        const EditorInfo info = JSON_Parser_EditorStruct::parseEditorJson(type);
        EXPECT_FALSE(info.tabs.empty()) << type;
        EXPECT_FALSE(info.groups.empty()) << type;
        for (const auto& [id, group] : info.groups) {
            EXPECT_FALSE(group.controls.empty()) << type << " " << id;
            // A group's row is the position of its tab in the tab list, so a group on the second
            // tab has row 1. The assertion must come before the subtraction, because for an
            // unknown tab find returns end() and the difference would be the number of tabs.
            const auto tab = std::find(info.tabs.begin(), info.tabs.end(), group.tab);
            ASSERT_NE(tab, info.tabs.end()) << type << " " << id;
            EXPECT_EQ(group.row, tab - info.tabs.begin()) << type << " " << id;
        }
    }
}

TEST(EditorStructure, ModelsWithoutDocument)
{
    for (DC::DeviceType type : {DC::Tindle, DC::CendralJQ, DC::ParrowJQ, DC::None}) {
        // These models give an empty EditorInfo and no exception, so a caller tells them apart by
        // the empty tabs and groups.
        const EditorInfo info = JSON_Parser::getEditorJson(type);
        EXPECT_TRUE(info.tabs.empty() && info.groups.empty() && info.controls.empty() && !info.engine);
    }
}

TEST(EditorStructure, CendralEngineGroupsAndCaptions)
{
    const EditorInfo info = JSON_Parser::getEditorJson(DC::Cendral);
    EXPECT_EQ(info.tabs, (std::vector<std::string>{"GENERAL", "EFFECT", "COMMON"}));
    ASSERT_TRUE(info.engine);
    EXPECT_EQ(info.engine->idParameter, "19");
    // Each value of parameter 19 selects the group two places further on: value 0 shows group 2,
    // BLOOM, and value 11 shows group 13. Groups 0, 1 and 14 are outside this mapping, which makes
    // 15 groups.
    std::map<std::int32_t, std::int32_t> map;
    for (int i = 0; i < 12; ++i)
        map[i] = i + 2;
    EXPECT_EQ(info.engine->groupValueDependency, map);
    EXPECT_EQ(info.groups.size(), 15u);
    ASSERT_EQ(info.controls.size(), 1u);
    EXPECT_TRUE(info.controls.at("19").isReloadDataTrigger);
    EXPECT_EQ(info.controls.at("19").caption, "");
    // The caption of control 17 depends on the current value of its source, control 19: at 4 it
    // reads DELAY TIME, at 6 ROOM SIZE. Values without an entry have no variation.
    const auto& decay = info.groups.at(0).controls.at("17");
    ASSERT_TRUE(decay.nameVariations);
    EXPECT_EQ(decay.nameVariations->source, "19");
    EXPECT_EQ(decay.nameVariations->variations,
              (std::map<std::int32_t, std::string>{{4, "DELAY TIME"}, {5, "TIME"}, {6, "ROOM SIZE"}}));
    EXPECT_TRUE(info.groups.at(1).controls.at("9").isAssignable);
    EXPECT_EQ(info.groups.at(1).controls.at("16").caption, "Param2");
    EXPECT_EQ(info.groups.at(2).name, "BLOOM");
    EXPECT_EQ(info.groups.at(14).name, "COMMON");

    const EditorInfo parrow = JSON_Parser::getEditorJson(DC::Parrow);
    // The distance of two does not hold for all models: here value 11 maps to group 12.
    EXPECT_EQ(parrow.engine->groupValueDependency.at(11), 12);
    bool found = false;
    // The control is searched for in all groups, so the test does not depend on which group holds
    // it, and the flag catches the case where none does.
    for (const auto& [id, group] : parrow.groups) {
        auto it = group.controls.find("59");
        if (it == group.controls.end())
            continue;
        found = true;
        EXPECT_EQ(it->second.caption, "LOW END CONTOUR");
        EXPECT_EQ(it->second.minCaption, "+");
        EXPECT_EQ(it->second.maxCaption, "-");
    }
    EXPECT_TRUE(found);
}

TEST(EditorStructure, GroupsLayoutAndControlKinds)
{
    const EditorInfo halvorn = JSON_Parser::getEditorJson(DC::Halvorn);
    std::vector<int> ids;
    for (const auto& [id, group] : halvorn.groups)
        ids.push_back(id);
    // Group ids may have gaps, here at 10, so they are keys and not positions.
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}));
    EXPECT_EQ(halvorn.groups.at(7).groupType, 2);
    EXPECT_EQ(halvorn.groups.at(6).groupType, 0);
    EXPECT_TRUE(halvorn.controls.empty());

    const EditorInfo ruvenna = JSON_Parser::getEditorJson(DC::Ruvenna);
    const auto& head = ruvenna.groups.at(2);
    EXPECT_EQ(head.name, "HEAD 1");
    EXPECT_FLOAT_EQ(head.verticalSpacing, 1.0f);
    EXPECT_FLOAT_EQ(head.verticalInsets, 2.0f);
    EXPECT_FLOAT_EQ(head.aspectWidth, 0.176f);
    EXPECT_EQ(head.row, 1);
    EXPECT_EQ(head.order, 0);
    EXPECT_EQ(head.controls.at("head pan 1").controlKind, 2);
    EXPECT_EQ(head.controls.at("playback 1").pressedCaption, "ON");
    EXPECT_EQ(head.controls.at("playback 1").releasedCaption, "OFF");
    EXPECT_EQ(ruvenna.groups.at(5).controls.at("playback 4").controlKind, 1);
    // A spacing of -1 stands for a layout that gives none.
    EXPECT_FLOAT_EQ(ruvenna.groups.at(0).verticalSpacing, -1.0f);

    const EditorInfo osmuth = JSON_Parser::getEditorJson(DC::Osmuth);
    EXPECT_TRUE(osmuth.groups.at(0).controls.at("Bypass").inverted);
    EXPECT_FALSE(osmuth.groups.at(0).controls.at("Drive").inverted);
    EXPECT_TRUE(osmuth.controls.empty());

    const EditorInfo nimbrel = JSON_Parser::getEditorJson(DC::Nimbrel);
    EXPECT_EQ(nimbrel.groups.at(0).controls.at("Bypass 4-Stage").controlKind, 0);
    // One control name may appear in several groups, each with its own caption, so captions belong
    // to the group's control and not to the name.
    EXPECT_EQ(nimbrel.groups.at(3).controls.at("Series/Parallel/Split").caption, "Resonance");
    EXPECT_EQ(nimbrel.groups.at(4).controls.at("Series/Parallel/Split").caption, "Signal Routing");
}

} // namespace

namespace {

TEST(EditorStructure, ControlFlagsAndNumberChecks)
{
    rapidjson::Document controls;
    // The name "a" comes twice and gives one map entry with the later caption. For "b", the number
    // 1 does not count as true for inverted, and a source without variations leaves nameVariations
    // unset.
    controls.Parse(R"({"a":{"inverted":false,"isReloadDataTrigger":false,"config":{"type":"toggle_button"}},)"
                   R"("b":{"inverted":1,"nameVariaion":{"source":"19"},"boolButton":{"pressedColor":"#FF0000"}},)"
                   R"("a":{"name":"later"}})");
    const auto map = parseControlsInfo(controls);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at("a").caption, "later");
    EXPECT_FALSE(map.at("a").inverted);
    EXPECT_FALSE(map.at("b").inverted);
    EXPECT_FALSE(map.at("b").nameVariations);
    EXPECT_EQ(map.at("b").pressedColor, "#FF0000");

    // "inverted" false leaves the control the right way round.
    rapidjson::Document flags;
    flags.Parse(R"({"x":{"inverted":false,"isReloadDataTrigger":false},"y":{"inverted":true}})");
    EXPECT_FALSE(parseControlsInfo(flags).at("x").inverted);
    EXPECT_TRUE(parseControlsInfo(flags).at("y").inverted);
    EXPECT_FALSE(parseControlsInfo(flags).at("x").isReloadDataTrigger);

    rapidjson::Document group;
    group.Parse(R"({"tabs":["T"],"groups":{"x1":{"tab":"T"}}})");
    // Group keys must be numbers, so "x1" raises instead of being skipped.
    EXPECT_THROW(parseGroupInfo(group), std::exception);
    group.Parse(R"({"tabs":["T"],"groups":{"3":{"tab":"T","layout":{"aspectWidth":0.5}}}})");
    const EditorInfo info = parseGroupInfo(group);
    // A layout that gives just aspectWidth leaves the other two numbers at -1.
    EXPECT_FLOAT_EQ(info.groups.at(3).verticalSpacing, -1.0f);
    EXPECT_FLOAT_EQ(info.groups.at(3).verticalInsets, -1.0f);
    // A document without tabs raises even when its groups are empty. The temporary Document lives
    // until the end of the full expression, so the reference returned by Parse stays valid during
    // the call.
    EXPECT_THROW(parseGroupInfo(rapidjson::Document().Parse(R"({"groups":{}})")), std::runtime_error);
}

} // namespace
