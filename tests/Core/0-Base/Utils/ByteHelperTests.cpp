/*
 * Pins down how ByteHelper reads hex text, drops blanks and joins 7-bit bytes into one number,
 * mostly on short or malformed input, where it gives zeros instead of failing.
 */
#include "Utils/ByteHelper.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

TEST(ByteHelper, HexToBytes)
{
    EXPECT_EQ(ByteHelper::hexToBytes("F07F00"), (Bytes{0xF0, 0x7F, 0x00}));
    EXPECT_EQ(ByteHelper::hexToBytes("abc"), (Bytes{0xAB, 0x0C}));  // last single character read alone
    EXPECT_EQ(ByteHelper::hexToBytes("1zzz"), (Bytes{0x01, 0x00})); // a non-digit ends a pair early
    // The minus sign ends the pair before a digit is read, so both characters give one zero byte.
    EXPECT_EQ(ByteHelper::hexToBytes("-1"), (Bytes{0x00}));
    EXPECT_EQ(ByteHelper::hexToBytes("F0\t7E"), (Bytes{0xF0, 0x07, 0x0E})); // "\t7" reads as 7
    EXPECT_EQ(ByteHelper::hexToBytes("\n\t"), (Bytes{0x00}));
    EXPECT_EQ(ByteHelper::hexToBytes(""), Bytes{});
}

TEST(ByteHelper, FilterWhiteSpaceRemovesOnlyBlanks)
{
    EXPECT_EQ(ByteHelper::filterWhiteSpace(" F0 7F\t00 "), "F07F\t00");
}

TEST(ByteHelper, Get32bit)
{
    // Five bytes are read from the offset, the last one lowest: the 1 at index 3 counts 1 << 7 =
    // 128.
    EXPECT_EQ(ByteHelper::get32bit({0, 0, 0, 1, 0}, 0), 128u);
    EXPECT_EQ(ByteHelper::get32bit({0, 0, 0, 1}, 0), 0u);
    EXPECT_EQ(ByteHelper::get32bit({9, 1, 2, 3, 4, 5}, 1), 5u + (4u << 7) + (3u << 14) + (2u << 21) + (1u << 28));
    EXPECT_EQ(ByteHelper::get32bit({1, 2, 3, 4, 5}, 1), 0u);
    EXPECT_EQ(ByteHelper::get32bit({0x7F, 0x7F, 0x7F, 0x7F, 0x7F}, 0), 0xFFFFFFFFu); // bits above 32 are lost
    EXPECT_EQ(ByteHelper::get32bit({1, 2, 3, 4, 5}, -1), 0u);
}
