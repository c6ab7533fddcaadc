#include "SystemLayer/OSAL/Helpers/StringConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

TEST(StringConvert, ToCStringCopiesEveryUtf8Byte)
{
    const QString text = QString::fromUtf8("Caf\xC3\xA9 ") + QChar(0) + QStringLiteral("x");
    char* copy = StringConvert::toCString(text);
    ASSERT_NE(copy, nullptr);
    const std::string expected("Caf\xC3\xA9 \0x\0", 9);
    EXPECT_EQ(std::memcmp(copy, expected.data(), expected.size()), 0);
    std::free(copy);

    char* empty = StringConvert::toCString(QString());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], '\0');
    std::free(empty);
}

TEST(StringConvert, StringFromCPP)
{
    EXPECT_EQ(StringConvert::stringFromCPP("DLY \xE2\x86\x92 1"), QString::fromUtf8("DLY \xE2\x86\x92 1"));
    EXPECT_EQ(StringConvert::stringFromCPP(""), QString(""));
    EXPECT_EQ(StringConvert::stringFromCPP("\xEF\xBB\xBF"
                                           "A")
                  ->size(),
              2);                                                       // a leading BOM stays
    EXPECT_FALSE(StringConvert::stringFromCPP("bad \xC3").has_value()); // cut sequence
    EXPECT_FALSE(StringConvert::stringFromCPP("\xFF\xFE").has_value());
    EXPECT_FALSE(StringConvert::stringFromCPP("\xC0\xAF").has_value()); // overlong form
    EXPECT_FALSE(StringConvert::stringFromCPP(nullptr).has_value());
}
