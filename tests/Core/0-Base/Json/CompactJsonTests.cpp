#include "Json/CompactJson.h"
#include "Json/RapidJson.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whether the compact reader's value is the one rapidjson read.
bool sameValue(const CompactJson::Value& compact, const rapidjson::Value& full, std::string& why)
{
    using Kind = CompactJson::Value::Kind;
    switch (compact.kind) {
    case Kind::Int:
        if (!full.IsInt() || full.GetInt() != compact.number) {
            why = "compact " + std::to_string(compact.number) + " against " +
                  (full.IsInt() ? std::to_string(full.GetInt()) : std::string("a non-integer"));
            return false;
        }
        return true;
    case Kind::String:
        if (!full.IsString() || std::string_view(full.GetString(), full.GetStringLength()) != compact.text()) {
            why = "text " + std::string(compact.text());
            return false;
        }
        return true;
    case Kind::Literal:
        if (!full.IsBool() && !full.IsNull()) {
            why = "literal";
            return false;
        }
        return true;
    case Kind::Array:
        if (!full.IsArray() || full.Size() != compact.count) {
            why = "array of " + std::to_string(compact.count);
            return false;
        }
        for (std::uint32_t i = 0; i < compact.count; ++i)
            if (!full[i].IsInt() || full[i].GetInt() != compact.items[i]) {
                why = "item " + std::to_string(i) + ": compact " + std::to_string(compact.items[i]) + " against " +
                      (full[i].IsInt() ? std::to_string(full[i].GetInt()) : std::string("a non-integer"));
                return false;
            }
        return true;
    case Kind::Object:
        if (!full.IsObject() || full.MemberCount() != compact.count) {
            why = "object of " + std::to_string(compact.count);
            return false;
        }
        for (std::uint32_t i = 0; i < compact.count; ++i) {
            const auto& member = full.MemberBegin()[static_cast<rapidjson::SizeType>(i)];
            if (std::string_view(member.name.GetString(), member.name.GetStringLength()) != compact.members[i].key) {
                why = "member " + std::string(compact.members[i].key);
                return false;
            }
            if (!sameValue(compact.members[i].value, member.value, why))
                return false;
        }
        return true;
    }
    return false;
}

std::vector<std::string> numberTexts()
{
    std::vector<std::string> numbers = {"0",          "-0",          "00",          "01",          "-01",
                                        "2147483647", "2147483648",  "-2147483648", "-2147483649", "999999999",
                                        "1000000000", "99999999999", "1.5",         "1e3",         "6000"};
    // Every length from one digit to eleven, with and without a sign, and
    // ending in a zero or not.
    const std::string digits = "12345678901";
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        for (const std::string& body : {digits.substr(0, length), digits.substr(0, length - 1) + "0"}) {
            if (body.front() == '0')
                continue;
            numbers.push_back(body);
            numbers.push_back("-" + body);
        }
    }
    return numbers;
}

// Every shape a number takes in a preset document: alone in an array, after
// and before others, after a run of one-digit items, as a member's value;
// tight and with blanks.
const char* const kShapes[] = {
    R"({"a":[N]})",
    R"({"a":[7,N]})",
    R"({"a":[N,7]})",
    R"({"a":[N,N,N]})",
    R"({"a":[1,2,3,4,5,N]})",
    R"({"a":[1,2,3,4,N,5]})",
    R"({"a":[ N ]})",
    R"({"a":[7, N ,8]})",
    R"({"a":[	N,N	]})",
    R"({"a":N})",
    R"({ "a" : N , "b":[N] })",
    R"({"a":{"b":[N],"c":N}})",
    R"({"a":[N],"b":[N,N]})",
};

TEST(CompactJson, ReadsEveryDocumentItTakesAsRapidjsonDoes)
{
    CompactJson::Document compact;
    int taken = 0;
    for (const auto& number : numberTexts()) {
        for (const char* shape : kShapes) {
            std::string text = shape;
            for (auto at = text.find('N'); at != std::string::npos; at = text.find('N', at + number.size()))
                text.replace(at, 1, number);
            rapidjson::Document full;
            full.Parse(text.c_str(), text.size());
            if (!compact.read(text))
                continue;
            ++taken;
            ASSERT_FALSE(full.HasParseError()) << text;
            std::string why;
            EXPECT_TRUE(sameValue(compact.root(), full, why)) << text << ": " << why;
        }
    }
    // The plain numbers, those of 32 bits without a leading zero, are taken
    // in every shape.
    EXPECT_GT(taken, 30 * static_cast<int>(std::size(kShapes)));
}

TEST(CompactJson, ReadsTheNumbersThatFollowAShortOne)
{
    CompactJson::Document compact;
    ASSERT_TRUE(compact.read(R"({"a":[7,1000,1234,999999,6000,-1000]})"));
    const auto* a = CompactJson::memberOf(compact.root(), "a");
    ASSERT_TRUE(a && a->isArray());
    EXPECT_EQ(std::vector<std::int32_t>(a->items, a->items + a->count),
              (std::vector<std::int32_t>{7, 1000, 1234, 999999, 6000, -1000}));
}

} // namespace
