/*
 * Exercises edits made directly on the JSON text of a preset, and the reading of a folder listing
 * into tree nodes. The editing tests hand a string to JSON_Parser, which changes it in place, and
 * then compare the whole text or parse it again to look at single members. They cover several
 * document layouts: a numbered root member, a flat legacy root and a state with a channel array.
 * The listing tests start from a shared folder node and check the children, paths and factory
 * marks it receives.
 */
#include "DataManager/PresetList/PresetList.h"
#include "Parsers/JSON_Parser.h"

#include "Core/1-Tables/MidiLogger/LogTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The first field stays empty because the knob name comes from the key each expression is paired
// with.
ExpressionParam expression(bool enabled, int heel, int toe) { return ExpressionParam{"", enabled, heel, toe}; }

TEST(DocumentEditing, NumberRenamesTheFirstMemberOrSetsTheLegacyNumber)
{
    std::string text = R"({"5":{"info":{"name":"a"}},"x":1})";
    JSON_Parser::updateNumberInJson(text, "12");
    EXPECT_EQ(text, R"({"12":{"info":{"name":"a"}},"x":1})");
    std::string legacy = R"({"info":{"name":"a"},"preset_numer":3})";
    JSON_Parser::updateNumberInJson(legacy, "9");
    EXPECT_EQ(legacy, R"({"info":{"name":"a"},"preset_numer":9})");
    std::string without = R"({"info":{"name":"a"}})";
    JSON_Parser::updateNumberInJson(without, "9");
    EXPECT_EQ(without, R"({"info":{"name":"a"}})");
    std::string broken = "{oops";
    JSON_Parser::updateNumberInJson(broken, "1");
    EXPECT_EQ(broken, "{oops");
    // The last argument decides: with 2 the number changes from 12 to 4, with 1 the text keeps 4
    // although 8 is passed. rfind from position 0 tests for a prefix.
    JSON_Parser::setPosition(text, 4, 2);
    EXPECT_EQ(text.rfind(R"({"4":)", 0), 0u);
    JSON_Parser::setPosition(text, 8, 1);
    EXPECT_EQ(text.rfind(R"({"4":)", 0), 0u);
}

TEST(DocumentEditing, LegacyValuesRebuildTheParameterObject)
{
    std::string text =
        R"({"info":{"product":"Cendral","name":"n"},"param":{"Old":1},"effect_type":0,"knob":{"Mix":3,"Type encoder":0}})";
    // "Type encoder" wins over "effect_type", so the effect becomes 9 and not 1. The param object
    // is then replaced by the member list of that effect and ends up last in the document.
    JSON_Parser::updateValuesInJsonLegacy(text, {{"effect_type", 1}, {"Type encoder", 9}, {"Mix", 44}, {"Dwell", 7}});
    rapidjson::Document document;
    document.Parse(text.c_str());
    EXPECT_EQ(document["effect_type"].GetInt(), 9);
    EXPECT_EQ(std::string((document.MemberEnd() - 1)->name.GetString()), "param");
    EXPECT_EQ(document["param"].MemberCount(), 9u); // Plate's list
    EXPECT_EQ(document["param"]["Boost"].GetInt(), 0);
    EXPECT_EQ(document["knob"]["Mix"].GetInt(), 44);
    EXPECT_EQ(document["knob"]["Type encoder"].GetInt(), 9);

    // Without an effect_type there is no list to build from, so param ends up empty even though a
    // value for "Old" is passed.
    std::string noEffect = R"({"info":{"product":"Cendral"},"param":{"Old":1}})";
    JSON_Parser::updateValuesInJsonLegacy(noEffect, {{"Old", 2}});
    EXPECT_EQ(noEffect, R"({"info":{"product":"Cendral"},"param":{}})");
}

TEST(DocumentEditing, NameStyles)
{
    std::string legacy = R"({"info":{"name":"a"}})";
    JSON_Parser::updateNameInJson(legacy, "b", 1, DC::Cendral);
    EXPECT_EQ(legacy, R"({"info":{"name":"b"}})");
    const std::string noState = R"({"0":{"info":{"name":"a"}}})";
    // The same document and style give different results by device: ParrowJQ leaves it alone when
    // the state is absent, CendralJQ renames the info copy.
    std::string parrowJQ = noState;
    JSON_Parser::updateNameInJson(parrowJQ, "b", 3, DC::ParrowJQ);
    EXPECT_EQ(parrowJQ, noState);
    std::string cendralJQ = noState;
    JSON_Parser::updateNameInJson(cendralJQ, "b", 3, DC::CendralJQ);
    EXPECT_EQ(cendralJQ, R"({"0":{"info":{"name":"b"}}})");
    std::string both = R"({"0":{"info":{"name":"a"},"state":{"preset name":"a"}}})";
    JSON_Parser::updateNameInJson(both, "b", 3, DC::ParrowJQ);
    EXPECT_EQ(both, R"({"0":{"info":{"name":"b"},"state":{"preset name":"b"}}})");
    // Renaming to the name a document holds leaves its text as it is; one
    // copy of two that differs is still rewritten.
    const std::string spaced = R"({ "0" : { "info" : { "name" : "b" } } })";
    std::string same = spaced;
    JSON_Parser::updateNameInJson(same, "b", 2, DC::Wexley);
    EXPECT_EQ(same, spaced);
    std::string oneCopy = R"({"0":{"info":{"name":"b"},"state":{"preset name":"a"}}})";
    JSON_Parser::updateNameInJson(oneCopy, "b", 3, DC::ParrowJQ);
    EXPECT_EQ(oneCopy, R"({"0":{"info":{"name":"b"},"state":{"preset name":"b"}}})");
    std::string bad = "nope";
    EXPECT_THROW(JSON_Parser::updateNameInJson(bad, "b", 2, DC::Wexley), JSONException);
    EXPECT_EQ(bad, "nope");
}

TEST(DocumentEditing, ExpressionListsOfNumberedAndTwoChannelDocuments)
{
    std::string numbered = R"({"0":{"state":{"Mix":1}}})";
    // Only enabled expressions are written, and the list is created when the state has none.
    JSON_Parser::updateExpressionListInJson(numbered,
                                            {{"Mix", expression(true, 1, 2)}, {"Off", expression(false, 0, 0)}});
    EXPECT_EQ(numbered, R"({"0":{"state":{"Mix":1,"expression":[{"knob":"Mix","heel":1,"toe":2}]}}})");
    std::string empty;
    EXPECT_NO_THROW(JSON_Parser::updateExpressionListInJson(empty, {}));

    std::string jq =
        R"({"0":{"state":{"channel":[{"expression":[{"knob":"A","heel":0,"toe":0}]},{"expression":[]}]}}})";
    // Each channel's list is replaced, so knob "A" goes away. "[1]Mix" lands in the first channel
    // without its prefix, the unprefixed "Mix" lands in neither, and the disabled "[2]Dry" leaves
    // the second list empty.
    JSON_Parser::updateExpressionListInJsonJQ(
        jq, {{"Mix", expression(true, 1, 1)}, {"[1]Mix", expression(true, 3, 4)}, {"[2]Dry", expression(false, 1, 1)}});
    EXPECT_EQ(jq,
              R"({"0":{"state":{"channel":[{"expression":[{"knob":"Mix","heel":3,"toe":4}]},{"expression":[]}]}}})");
}

TEST(DocumentEditing, LegacyExpressionSlots)
{
    std::string text = R"({"exp_pedal":[)";
    for (int i = 0; i < 24; ++i)
        text += (i ? "," : "") + std::to_string(100 + i);
    text += "]}";
    JSON_Parser::updateExpressionListInJsonLegacy(text, {{"17", expression(false, 5, 6)}}, DC::Tessaly);
    rapidjson::Document document;
    document.Parse(text.c_str());
    const auto& pedal = document["exp_pedal"];
    // Heel and toe sit in neighbouring places. Key "17" fills places 1 and 2 with 5 and 6 although
    // it is disabled; the pairs at 3, 5, 9 and 13 have no entry and get 63. All other places keep
    // their old number.
    const int expected[24] = {100, 5,  6,  63,  63,  63,  63,  107, 108, 63,  63,  111,
                              112, 63, 63, 115, 116, 117, 118, 119, 120, 121, 122, 123};
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(pedal[i].GetInt(), expected[i]) << i;

    // Ten places end at index 9, so the pair at 9 and 10 does not fit and its first half keeps 0.
    std::string shortList = R"({"exp_pedal":[0,0,0,0,0,0,0,0,0,0]})";
    JSON_Parser::updateExpressionListInJsonLegacy(shortList, {}, DC::Tessaly);
    EXPECT_EQ(shortList, R"({"exp_pedal":[0,63,63,63,63,63,63,0,0,0]})");
    std::string empty;
    EXPECT_THROW(JSON_Parser::updateExpressionListInJsonLegacy(empty, {}, DC::Tessaly), JSONException);
}

TEST(DocumentEditing, ExtractChannel)
{
    std::string key = "[1]Decay";
    EXPECT_EQ(extractChannel(key), 1);
    EXPECT_EQ(key, "Decay");
    key = "Decay";
    EXPECT_EQ(extractChannel(key), -1);
    // The first tag gives the channel, but every tag is cut from the key.
    key = "[2]A[3]B";
    EXPECT_EQ(extractChannel(key), 2);
    EXPECT_EQ(key, "AB");
}

TEST(FolderListing, BecomesChildNodes)
{
    auto root = std::make_shared<PresetList::FolderNode>(std::string("ir"));
    root->path = "/ir";
    // Entries with a text attr or a numeric fn are skipped, which leaves two of four.
    JSON_Parser::parsFiles(
        R"({"dir":[{"fn":"FACTORY","attr":1},{"fn":"a.flac","attr":0},{"fn":"bad","attr":"1"},{"fn":3,"attr":0}]})",
        root);
    ASSERT_EQ(root->children.size(), 2u);
    auto factory = root->children[0];
    EXPECT_TRUE(factory->isFactory);
    EXPECT_EQ(factory->nodeType, PresetList::UserFolder);
    EXPECT_EQ(factory->path, "/ir/FACTORY");
    EXPECT_EQ(root->children[1]->nodeType, PresetList::PresetLeaf);
    EXPECT_FALSE(root->children[1]->isFactory);
    // The factory mark passes from FACTORY to a folder directly inside it, but not to a file
    // there, nor to a folder one level deeper.
    JSON_Parser::parsFiles(R"({"dir":[{"fn":"sub","attr":1},{"fn":"x","attr":0}]})", factory);
    EXPECT_TRUE(factory->children[0]->isFactory);
    EXPECT_FALSE(factory->children[1]->isFactory);
    JSON_Parser::parsFiles(R"({"dir":[{"fn":"deeper","attr":1}]})", factory->children[0]);
    EXPECT_FALSE(factory->children[0]->children[0]->isFactory);
    EXPECT_NO_THROW(JSON_Parser::parsFiles("", root));
    EXPECT_THROW(JSON_Parser::parsFiles("[1]", root), JSONException);
}

TEST(FolderListing, NamesThatAreNoEntryOfTheFolderAreLeftOutAndLogged)
{
    // Each would make a path that leads elsewhere: deleting its row would
    // remove another entry of the pedal.
    const std::vector<std::string> refused{
        R"("A/B")", R"(".")", R"("..")", R"("")", R"("/")", R"("../ROOMS")", R"("Hall\u0000/../x")"};
    MidiLogTest::RecordingLogger log;
    auto rooms = std::make_shared<PresetList::FolderNode>(std::string("ROOMS"));
    rooms->path = "/ir/ROOMS";
    std::string listing = R"({"dir":[{"fn":"Hall.flac","attr":0})";
    for (const auto& name : refused)
        listing += R"(,{"fn":)" + name + R"(,"attr":0},{"fn":)" + name + R"(,"attr":1})";
    // Two leading dots alone are no reason to refuse a name; only the exact "." and ".." are.
    listing += R"(,{"fn":"..hidden","attr":0}]})";
    JSON_Parser::parsFiles(listing, rooms);
    ASSERT_EQ(rooms->children.size(), 2u);
    EXPECT_EQ(rooms->children[0]->path, "/ir/ROOMS/Hall.flac");
    EXPECT_EQ(rooms->children[1]->path, "/ir/ROOMS/..hidden");
    std::size_t logged = 0;
    for (const auto& record : log.records)
        if (record.isError && record.message.find("/ir/ROOMS") != std::string::npos)
            ++logged;
    // Every refused name was listed once as a file and once as a folder, so seven names give 14
    // records.
    EXPECT_EQ(logged, 2 * refused.size());
}

} // namespace
