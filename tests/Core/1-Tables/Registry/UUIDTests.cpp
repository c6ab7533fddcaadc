/*
 * Checks the text form, copying and ordering of identifiers, both generated ones and ones built
 * from arbitrary text. UUIDFromString accepts text that is no real identifier, and the tests use
 * this to reach the length limits of the two read-out methods. Those limits differ, so getString
 * and getCString can give different answers for the same object.
 */
#include "Registry/UUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using CoreTypes::generateUUID;
using CoreTypes::UUID;
using CoreTypes::UUIDFromString;

TEST(Identifiers, GeneratedTextForm)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = generateUUID().getString();
        ASSERT_EQ(text.size(), 36u) << text;
        for (std::size_t pos = 0; pos < text.size(); ++pos) {
            // The hyphens split the text into groups of 8, 4, 4, 4 and 12. The check for a zero
            // character below is needed because strchr also finds the terminator of its search
            // string.
            if (pos == 8 || pos == 13 || pos == 18 || pos == 23)
                EXPECT_EQ(text[pos], '-') << text;
            else
                EXPECT_TRUE(std::strchr("0123456789ABCDEF", text[pos]) && text[pos] != '\0') << text;
        }
        // Random version-4 identifiers.
        EXPECT_EQ(text[14], '4') << text;
        // The variant digit: its top two bits are 10, which leaves 8, 9, A and B.
        EXPECT_TRUE(std::strchr("89AB", text[19])) << text;
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// Fewer than 16 characters read back as an empty text, while 16 or more come back as given, up to
// 37.
TEST(Identifiers, GetStringLengthRules)
{
    EXPECT_EQ(UUID().getString(), "");
    EXPECT_EQ(UUIDFromString("").getString(), "");
    EXPECT_EQ(UUIDFromString(std::string(15, 'x')).getString(), "");
    EXPECT_EQ(UUIDFromString(std::string(16, 'x')).getString(), std::string(16, 'x'));
    const std::string forty = "0123456789012345678901234567890123456789";
    EXPECT_EQ(UUIDFromString(forty).getString(), forty.substr(0, 37));
    EXPECT_EQ(UUIDFromString("not-an-identifier!").getString(), "not-an-identifier!");
}

TEST(Identifiers, GetCStringWritesAtMost36CharactersAndAZero)
{
    const UUID id = generateUUID();
    char buffer[40];
    // The filler shows which bytes getCString leaves alone: index 36 must hold the terminator and
    // index 37 must still be 'z'. A caller therefore needs 37 bytes.
    std::memset(buffer, 'z', sizeof buffer);
    id.getCString(buffer);
    EXPECT_EQ(std::string(buffer), id.getString());
    EXPECT_EQ(buffer[36], '\0');
    EXPECT_EQ(buffer[37], 'z');

    UUIDFromString(std::string(40, 'q')).getCString(buffer);
    EXPECT_EQ(std::string(buffer), std::string(36, 'q'));

    // getCString has no lower limit: these five characters come through, where getString would
    // give an empty text.
    UUIDFromString("short").getCString(buffer);
    EXPECT_EQ(std::string(buffer), "short");
}

TEST(Identifiers, CopiesCompareEqual)
{
    const UUID a = generateUUID();
    const UUID copy(a);
    UUID assigned;
    assigned = a;
    // Equality and ordering must agree: equal objects may not sort before each other, or a sorted
    // container would hold duplicates.
    for (const UUID& other : {copy, assigned}) {
        EXPECT_TRUE(a == other);
        EXPECT_FALSE(a < other);
        EXPECT_FALSE(other < a);
    }
    EXPECT_FALSE(a == generateUUID());
    EXPECT_TRUE(UUIDFromString("abc") == UUIDFromString("abc"));
}

TEST(Identifiers, OrderIsByteWise)
{
    // '9' is 0x39 and 'A' is 0x41, so digits sort before capital letters.
    EXPECT_TRUE(UUIDFromString("9ZZZ") < UUIDFromString("A000"));
    EXPECT_FALSE(UUIDFromString("A000") < UUIDFromString("9ZZZ"));
    // A text sorts before a longer one that starts with it.
    EXPECT_TRUE(UUIDFromString("ABC") < UUIDFromString("ABCD"));
    EXPECT_FALSE(UUIDFromString("ABCD") < UUIDFromString("ABC"));
    EXPECT_TRUE(UUIDFromString("") < UUIDFromString("0"));
    // Bytes compare as unsigned values: a byte above 127 sorts after every ASCII character.
    EXPECT_TRUE(UUIDFromString("Z") < UUIDFromString("\xC3\x84"));
}

} // namespace
