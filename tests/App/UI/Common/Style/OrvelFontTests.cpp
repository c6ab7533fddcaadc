/*
 * Checks that font types convert to and from their raw names and resolve to the expected installed
 * faces. The first test takes each type through both conversions and then through font matching,
 * which needs a running GUI application; the second feeds near misses to the parser.
 */
#include "UI/Common/Style/OrvelFont.h"
#include "App/UI/GuiApplicationScope.h"

#include <QFontInfo>

#include <gtest/gtest.h>

TEST(OrvelFont, EachTypeGivesItsInstalledFace)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    // The raw name need not resemble the family: compactRegular is matched as Inter Display.
    struct Case {
        OrvelFontType type;
        const char* raw;
        const char* family;
        int weight;
    };
    const Case cases[] = {
        {OrvelFontType::regular, "RobotoCondensed-Regular", "Roboto Condensed", QFont::Normal},
        {OrvelFontType::bold, "RobotoCondensed-Bold", "Roboto Condensed", QFont::Bold},
        {OrvelFontType::compactRegular, "SFCompactDisplay-Regular", "Inter Display", QFont::Normal},
        {OrvelFontType::light, "RobotoCondensed-Light", "Roboto Condensed", QFont::Light},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(rawValue(c.type), QString::fromLatin1(c.raw));
        EXPECT_EQ(makeOrvelFontType(QString::fromLatin1(c.raw)), c.type);
        const QFont font = OrvelFont::getFont(c.type, 12.5);
        // QFont reports what was requested, while QFontInfo reports the face that matching really
        // chose, so a missing font shows up here as a fallback family.
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.weight(), c.weight);
        EXPECT_FALSE(info.italic());
        EXPECT_DOUBLE_EQ(font.pointSizeF(), 12.5);
    }
}

TEST(OrvelFont, OnlyTheFourNamesAreTypes)
{
    // Matching is exact, including case, and a family name is not accepted in place of a raw name.
    for (const char* raw : {"RobotoCondensed-Medium", "", "robotocondensed-regular", "Roboto Condensed"})
        EXPECT_EQ(makeOrvelFontType(QString::fromLatin1(raw)), std::nullopt) << raw;
}
