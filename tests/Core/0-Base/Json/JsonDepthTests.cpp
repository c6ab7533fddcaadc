#include "Json/RapidJson.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string nested(std::size_t levels, const std::string& inside = "1")
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += i % 2 ? "[" : "{\"k\":";
    text += inside;
    for (std::size_t i = levels; i-- > 0;)
        text += i % 2 ? "]" : "}";
    return text;
}

TEST(JsonDepth, TextsNestedPastTheLimitAreRefusedAsMalformedOnes)
{
    const auto deepest = JsonDepth::kDeepest;
    const struct {
        std::string what;
        std::string text;
        bool taken;
    } cases[] = {
        {"at the limit", nested(deepest), true},
        {"a level past it", nested(deepest + 1), false},
        {"200,000 levels", "[" + nested(200'000) + "]", false},
        // Brackets in texts are no levels, whatever the escapes before the quotes.
        {"brackets in a text", nested(deepest, "\"" + std::string(500, '[') + "\\\"{{\\\\\""), true},
        {"levels after a text", nested(deepest, "[\"\\\\\"]"), false},
        {"closers first do not lend levels", std::string(100, ']') + nested(deepest + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rapidjson::Document document;
        JsonDepth::parse(document, c.text);
        EXPECT_EQ(JsonDepth::tooDeepAt(c.text) == std::string_view::npos, c.taken);
        EXPECT_EQ(document.HasParseError(), !c.taken);
        EXPECT_EQ(document.IsObject() || document.IsArray(), c.taken);
    }
    // In place, the same; and the refusal says where and why.
    std::string deep = nested(200'000);
    rapidjson::Document document;
    JsonDepth::parseInsitu(document, deep.data(), deep.size());
    EXPECT_TRUE(document.HasParseError());
    EXPECT_EQ(JsonDepth::refusal(JsonDepth::tooDeepAt(deep)), "the JSON nests deeper than 64 levels (at byte 192)");
}

} // namespace
