/*
 * Checks the two functions that build template JSON: getRequiredFields for the named fields of a
 * channel, in order, and createDefaultValue for the starting value of one parameter entry.
 */
#include "Parsers/JSON_Parser.h"

#include <gtest/gtest.h>

namespace {

rapidjson::Value entry(rapidjson::Document& document, const char* text)
{
    rapidjson::Document parsed;
    parsed.Parse(text);
    // The parsed document frees its memory on return, so the value is copied into the caller's
    // allocator, which must outlive it.
    return rapidjson::Value(parsed, document.GetAllocator());
}

TEST(DocumentTemplates, RequiredFieldsOfACendralJQChannel)
{
    rapidjson::Document document;
    auto shimmer = getRequiredFields(2, document.GetAllocator());
    std::vector<std::string> names;
    for (const auto& [name, value] : shimmer)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"SHIFT 1", "SHIFT 2", "AMOUNT", "FEEDBACK", "VOICE"}));
    EXPECT_EQ(std::string(shimmer[3].second.GetString()), "INPUT");
    auto rubrix = getRequiredFields(5, document.GetAllocator());
    EXPECT_TRUE(rubrix[1].second.IsString());
    // Numbers past the last effect, or negative, give an empty list instead of raising.
    EXPECT_TRUE(getRequiredFields(12, document.GetAllocator()).empty());
    EXPECT_TRUE(getRequiredFields(-1, document.GetAllocator()).empty());
}

TEST(DocumentTemplates, DefaultValuesByEntryType)
{
    rapidjson::Document document;
    auto& allocator = document.GetAllocator();
    EXPECT_EQ(
        createDefaultValue(entry(document, R"({"type":"integer","default":5,"range":[1,9]})"), allocator).GetInt(), 5);
    // A cont entry passes over its default of 5 and starts at the low end of its range, 1.
    EXPECT_EQ(createDefaultValue(entry(document, R"({"type":"cont","default":5,"range":[1,9]})"), allocator).GetInt(),
              1);
    EXPECT_EQ(std::string(createDefaultValue(entry(document, R"({"type":"choice"})"), allocator).GetString()), "");
    EXPECT_TRUE(createDefaultValue(entry(document, R"({"type":"boolean"})"), allocator).IsNull());
    auto array = createDefaultValue(
        entry(document,
              R"({"type":"array","count":3,"items":{"a":{"type":"integer"},"b":{"type":"integer","default":2}}})"),
        allocator);
    ASSERT_TRUE(array.IsArray());
    ASSERT_EQ(array.Size(), 3u);
    // Item a has no default but is still a member, so each object holds two.
    EXPECT_EQ(array[2].MemberCount(), 2u);
    EXPECT_EQ(array[2]["b"].GetInt(), 2);
}

} // namespace
