/*
 * Checks how colours are read from hexadecimal texts, how they are converted to and from the
 * engine's byte colours, and which values the shared palette gives. The cases compare through
 * expectRgba(), which takes channels from 0 to 1, so byte values appear divided by 255. Standard
 * output is captured around the parsing of the listed texts, because a text of the wrong length is
 * reported there as well as by its blue result.
 */
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/OrvelColors.h"

#include <gtest/gtest.h>

#include <string>

namespace {

void expectRgba(const QColor& color, float r, float g, float b, float a)
{
    // An invalid QColor also reads as 0, 0, 0 with alpha 1, so the channels alone could not tell
    // it from black.
    EXPECT_TRUE(color.isValid());
    EXPECT_EQ(color.spec(), QColor::Rgb);
    EXPECT_FLOAT_EQ(color.redF(), r);
    EXPECT_FLOAT_EQ(color.greenF(), g);
    EXPECT_FLOAT_EQ(color.blueF(), b);
    EXPECT_FLOAT_EQ(color.alphaF(), a);
}

const std::string blueMessage = "Constants UIColor extension problem! Returning blue color...\n";

} // namespace

TEST(ColorConversion, HexTextsOfSixDigits)
{
    // One leading #, lower case and surrounding white space make no difference: 1A, 2B and 3C are
    // 26, 43 and 60.
    for (const char* text : {"#1a2b3c", "1A2B3C", " 1A2B3C\n"}) {
        SCOPED_TRACE(text);
        testing::internal::CaptureStdout();
        const QColor color = ColorConversion::initFrom(QString::fromLatin1(text));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        expectRgba(color, 26 / 255.0f, 43 / 255.0f, 60 / 255.0f, 1);
    }
    // Six characters that are no hexadecimal digits read as 0; a run stops at the first.
    expectRgba(ColorConversion::initFrom(QStringLiteral("ZZZZZZ")), 0, 0, 0, 1);
    // The text is read as one number, not in pairs: the run stops after 1A, which gives 26, and
    // that lands in the lowest byte, blue.
    expectRgba(ColorConversion::initFrom(QStringLiteral("1AZZZZ")), 0, 0, 26 / 255.0f, 1);
}

TEST(ColorConversion, OtherLengthsGiveOpaqueBlueAndOneMessageEach)
{
    // Eight digits are not taken as a colour with alpha, and a second # is not dropped.
    for (const char* text : {"1A2B3", "##1A2B3C", "1A2B3C4D", ""}) {
        SCOPED_TRACE(text);
        testing::internal::CaptureStdout();
        const QColor color = ColorConversion::initFrom(QString::fromLatin1(text));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), blueMessage);
        expectRgba(color, 0, 0, 1, 1);
    }
}

TEST(ColorConversion, EngineColoursBothWays)
{
    expectRgba(ColorConversion::createColor(VLColor{255, 0, 0, 128}), 1, 0, 0, 128 / 255.0f);
    // Every byte comes back as it went.
    for (const VLColor color : {VLColor{255, 0, 0, 128}, VLColor{26, 43, 60, 255}, VLColor{1, 254, 127, 0}})
        EXPECT_EQ(ColorConversion::getColorStruct(ColorConversion::createColor(color)), color);
    EXPECT_EQ(ColorConversion::getColorStruct(QColor()), std::nullopt);
    // An invalid colour shows as white.
    expectRgba(ColorConversion::nsColor(QColor()), 1, 1, 1, 1);
}

TEST(OrvelColors, ModelAndTextColours)
{
    using namespace OrvelColors;
    EXPECT_EQ(PedalColors::osmuthColor(), QColor::fromRgbF(0, 0, 0, 1));
    EXPECT_EQ(PedalColors::wexleyColor(), PedalColors::osmuthColor());
    EXPECT_EQ(PedalColors::cendralColor(), ColorConversion::initFrom(QStringLiteral("009AC2")));
    EXPECT_EQ(PedalColors::moorvaleColor(), PedalColors::cendralColor());
    EXPECT_EQ(PedalColors::hathervaneColor(), PedalColors::cendralColor());
    EXPECT_EQ(yellowAccent1().name(), QStringLiteral("#f0c91f"));
    expectRgba(defaultTextColor(), 1, 1, 1, 0.8f);
    expectRgba(disabledTextColor(), 1, 1, 1, 0.4f);
    // Built once: later reads are the same object.
    EXPECT_EQ(&clrHalvorn(), &clrHalvorn());
}
