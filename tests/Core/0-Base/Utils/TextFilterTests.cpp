/*
 * Checks which characters and lengths TextFilter accepts, in a loose mode (false) and a strict one
 * (true) that also refuses some punctuation and long strings.
 */
#include "Utils/TextFilter.h"

#include <gtest/gtest.h>

TEST(TextFilter, CharacterRules)
{
    // The NUL is appended by hand, since a string built from a literal stops before it.
    for (char c : std::string("AZ09 +") + '\0') {
        EXPECT_TRUE(TextFilter::isCharacterValid(c, false)) << int(c);
        EXPECT_TRUE(TextFilter::isCharacterValid(c, true)) << int(c);
    }
    for (char c : std::string("!*-<>?_{}")) {
        EXPECT_TRUE(TextFilter::isCharacterValid(c, false)) << c;
        EXPECT_FALSE(TextFilter::isCharacterValid(c, true)) << c;
    }
    // The last two bytes are negative where char is signed, and must be refused too.
    for (char c : std::string("az.,#$/\t\x80\xff")) {
        EXPECT_FALSE(TextFilter::isCharacterValid(c, false)) << int(c);
        EXPECT_FALSE(TextFilter::isCharacterValid(c, true)) << int(c);
    }
}

TEST(TextFilter, StringRules)
{
    // Strict mode takes 19 characters at most; the loose mode accepts 40.
    EXPECT_TRUE(TextFilter::isStringValid(std::string(19, 'A'), true));
    EXPECT_FALSE(TextFilter::isStringValid(std::string(20, 'A'), true));
    EXPECT_TRUE(TextFilter::isStringValid(std::string(40, 'A'), false));
    EXPECT_TRUE(TextFilter::isStringValid("A_B", false));
    EXPECT_FALSE(TextFilter::isStringValid("A_B", true));
    EXPECT_FALSE(TextFilter::isStringValid("ab", false));
    EXPECT_FALSE(TextFilter::isStringValid("ab", true));
    EXPECT_TRUE(TextFilter::isStringValid("", true));
}
