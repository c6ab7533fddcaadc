/*
 * Checks small text helpers: slot numbers, hex conversion, matching, capitals, measuring and
 * splitting into visible characters. They are mostly pure functions checked against fixed values;
 * measuring is the exception and needs a GUI application for its font metrics. Where characters
 * are counted or indexed, the unit is the grapheme cluster and not the UTF-16 code unit.
 */
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Support/StringExtensions.h"
#include "App/UI/GuiApplicationScope.h"

#include <gtest/gtest.h>

using Bytes = std::vector<std::uint8_t>;

TEST(StringExtensions, PresetSlotNumbers)
{
    // Two digits are a minimum width, not a limit: 9 is padded to 09, while 127 keeps its three
    // digits.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {9, "09"}, {10, "10"}, {127, "127"}, {-1, ""}};
    for (const auto& [number, text] : cases)
        EXPECT_EQ(DCFormatter::getFormattedPresetSlotNumber(number), QString::fromLatin1(text)) << number;
}

TEST(StringExtensions, HexTextsAndBytes)
{
    EXPECT_EQ(hexEncodedString({0x0A, 0xFF}), QStringLiteral("0aff"));
    EXPECT_EQ(hexEncodedString({0x0A, 0xFF}, HexEncodingOption::upperCase), QStringLiteral("0AFF"));
    EXPECT_EQ(hexEncodedString({}), QString());

    using StringExtensions::toBytes;
    EXPECT_EQ(toBytes(QStringLiteral("0aFF")), (Bytes{0x0A, 0xFF}));
    EXPECT_EQ(toBytes(QString()), Bytes{});
    // An odd digit count, a letter beyond f, a sign and a leading space are all refused. Lenient
    // number parsers accept the last two, so parsing each pair as a number is not enough on its
    // own. Malformed text gives no value, whereas a null QString gives an empty byte list.
    for (const char* malformed : {"0aF", "zz", "0g", "+f", " 1"})
        EXPECT_EQ(toBytes(QString::fromLatin1(malformed)), std::nullopt) << malformed;
}

TEST(StringExtensions, MatchingAndCapitals)
{
    using namespace StringExtensions;
    // An empty search text matches everything, even an empty text.
    EXPECT_TRUE(isMatching(QStringLiteral("anything"), QString()));
    EXPECT_TRUE(isMatching(QString(), QString()));
    EXPECT_TRUE(isMatching(QStringLiteral("Big Room Reverb"), QStringLiteral("ROOM")));
    EXPECT_FALSE(isMatching(QStringLiteral("Big Room Reverb"), QStringLiteral("hall")));

    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("delay tAPE")), QStringLiteral("Delay tAPE"));
    EXPECT_EQ(capitalizingFirstLetter(QString()), QString());
    // A digraph takes its title-case form, not its upper case.
    EXPECT_EQ(capitalizingFirstLetter(QStringLiteral("\u01C6ak")), QStringLiteral("\u01C5ak"));
    QString name = QStringLiteral("echo");
    // This variant changes its argument in place, whereas the one above returns a new string.
    capitalizeFirstLetter(name);
    EXPECT_EQ(name, QStringLiteral("Echo"));
}

TEST(StringExtensions, MeasuredTextsAreWholeNumbersThatGrowAsExpected)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    using namespace StringExtensions;
    const QFont font = OrvelFont::getFont(OrvelFontType::regular, 13);
    const QString text = QStringLiteral("SAVE PRESET");

    const double plain = width(text, 20, font, 0);
    // The last argument is the letter spacing, so 11 characters gain 22. Each width is rounded up
    // separately, which can shift the difference by almost 1 and explains the tolerance below.
    const double spaced = width(text, 20, font, 2);
    EXPECT_EQ(plain, std::ceil(plain));
    EXPECT_GT(plain, 0);
    // Two points more after each of the eleven characters.
    EXPECT_NEAR(spaced - plain, 22, 1.01);

    const double oneLine = height(text, 1000, font);
    EXPECT_EQ(oneLine, std::ceil(oneLine));
    EXPECT_GT(height(text, plain / 2, font), oneLine); // wraps onto a second line
}

TEST(StringExtensions, SmallConveniences)
{
    const QDateTime date(QDate(2024, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(currentTime(date), (TimeOfDay{7, 8, 9}));
    // The argument is an item's position and not a count: 4 gives a single path, {0, 4}.
    EXPECT_EQ(IndexPath::createIndexSet(4), (std::set<IndexPath>{{0, 4}}));
}

TEST(StringExtensions, CharactersAreGraphemeClusters)
{
    struct Case {
        QString text;
        QStringList characters;
    };
    const QString acute = QStringLiteral("E\u0301");
    // A carriage return with its line feed is one character, and so is a letter with its combining
    // accent. The last text takes three UTF-16 units but counts as two characters, because the
    // first is a surrogate pair.
    const Case cases[] = {
        {QString(), {}},
        {QStringLiteral("A-1"), {"A", "-", "1"}},
        {QStringLiteral("\r\nx\n"), {"\r\n", "x", "\n"}},
        {acute + QStringLiteral("!"), {acute, "!"}},
        // A character outside the basic plane is one, not two halves.
        {QString::fromUcs4(U"\U0001F3B8a"), {QString::fromUcs4(U"\U0001F3B8"), "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(StringExtensions::characters(c.text), c.characters);
        EXPECT_EQ(StringExtensions::characterCount(c.text), c.characters.size());
        // The index counts whole characters, so it can differ from a position in the QString.
        for (qsizetype i = 0; i < c.characters.size(); ++i)
            EXPECT_EQ(StringExtensions::characterAt(c.text, i), c.characters[i]);
        // One position past the end gives an empty string instead of failing.
        EXPECT_EQ(StringExtensions::characterAt(c.text, c.characters.size()), QString());
    }
}
