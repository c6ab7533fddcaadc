/*
 * Checks the tables behind the pedal models and the LED colours: raw numbers become enum values,
 * and each model answers for its name, logo, plate colour, picture, slots and family. Some tests
 * pin single models, others walk the raw values from -1 to 30 and check rules that tie two answers
 * together. The walks go through makeUIPedalType, which yields nothing for a number without a
 * model, so gaps are skipped. Totals checked after the walks catch a table that has lost entries
 * while still agreeing with itself.
 */
#include "UI/Common/Models/LedColor.h"
#include "UI/Common/Models/UIPedalType.h"
#include "UI/Common/Style/OrvelColors.h"
#include "App/UI/GuiApplicationScope.h"

#include <gtest/gtest.h>

TEST(UIPedalType, FromRawValues)
{
    // This conversion does not fail: a number without a model becomes undefined, and so does -1,
    // which is the raw value of undefined itself.
    for (int raw : {21, 26, 31, -2, -1, 1000})
        EXPECT_EQ(uiPedalTypeFromRawValue(raw), UIPedalType::undefined) << raw;
    EXPECT_EQ(uiPedalTypeFromRawValue(27), UIPedalType::tivik);
    EXPECT_EQ(uiPedalTypeFromRawValue(20), UIPedalType::cendralJQ);
    // The optional form keeps the two cases apart: 21 has no model and gives nothing, while -1
    // gives undefined.
    EXPECT_EQ(makeUIPedalType(21), std::nullopt);
    EXPECT_EQ(makeUIPedalType(-1), UIPedalType::undefined);
    EXPECT_EQ(makeUIPedalType(30), UIPedalType::caspen);
    EXPECT_EQ(makeUISource(0), UISource::library);
    EXPECT_EQ(makeUISource(1), UISource::pedal);
    // Sources have no optional form; whatever is neither 0 nor 1 becomes undefined.
    EXPECT_EQ(makeUISource(2), UISource::undefined);
    EXPECT_EQ(makeUISource(-5), UISource::undefined);
}

TEST(UIPedalType, NamesLogosAndFamilies)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    // These models have no display name of their own and share the fallback text; 23 is reached by
    // a cast.
    for (auto type : {UIPedalType::undefined, UIPedalType::tindle, UIPedalType::gallowby, UIPedalType::ostrel,
                      UIPedalType::kelvane, UIPedalType::rubrix, UIPedalType::fennix, static_cast<UIPedalType>(23)})
        EXPECT_EQ(UIPedalTypeHelper::getName(type), QStringLiteral("UNDEFINED")) << static_cast<int>(type);
    EXPECT_EQ(UIPedalTypeHelper::getName(UIPedalType::wendlePlus), QStringLiteral("Wendle+"));
    EXPECT_EQ(UIPedalTypeHelper::getName(UIPedalType::parrowJQ), QStringLiteral("ParrowJQ"));

    // Every model with a logo name has its image; the others have none.
    int logos = 0;
    for (int raw = -1; raw <= 30; ++raw) {
        const auto type = makeUIPedalType(raw);
        if (!type)
            continue;
        // The image must be there exactly when a logo name is, so a name whose image does not load
        // fails here with its raw value.
        const bool named = !UIPedalTypeHelper::logoImageName(*type).isEmpty();
        EXPECT_EQ(!UIPedalTypeHelper::getLogoImage(*type).isNull(), named) << raw;
        logos += named;
    }
    // The loop would also pass if names and images were all empty; the total rules that out. Each
    // true adds 1.
    EXPECT_EQ(logos, 17);
    EXPECT_TRUE(UIPedalTypeHelper::getLogoImage(UIPedalType::wendlePlus).isNull());
    EXPECT_TRUE(UIPedalTypeHelper::getLogoImage(UIPedalType::caspen).isNull());
    EXPECT_EQ(UIPedalTypeHelper::logoImageName(UIPedalType::hathervane), QStringLiteral("hathervane"));
    // The logo name does not follow from the model's name, so it has to be looked up.
    EXPECT_EQ(UIPedalTypeHelper::logoImageName(UIPedalType::parrowJQ), QStringLiteral("logo-1802"));

    EXPECT_TRUE(UIPedalTypeHelper::isDCDevice(UIPedalType::undefined));
    EXPECT_FALSE(UIPedalTypeHelper::isLightContent(UIPedalType::undefined));
    EXPECT_FALSE(UIPedalTypeHelper::isLightContent(UIPedalType::lirra));
    EXPECT_TRUE(UIPedalTypeHelper::isLightContent(UIPedalType::caspen));
    // A value above the models walked here still gets an answer, the same false as undefined.
    EXPECT_FALSE(UIPedalTypeHelper::isLightContent(static_cast<UIPedalType>(40)));
    for (auto type : {UIPedalType::tessaly, UIPedalType::parrow, UIPedalType::cendral, UIPedalType::cendralJQ,
                      UIPedalType::parrowJQ})
        EXPECT_FALSE(UIPedalTypeHelper::isDCDevice(type));
    EXPECT_TRUE(UIPedalTypeHelper::isJQDevice(UIPedalType::parrowJQ));
    EXPECT_FALSE(UIPedalTypeHelper::isJQDevice(UIPedalType::parrow));
}

// What the screens ask of a model comes from its row: the plate its logo sits
// on, its picture on the central panel, how its slots are named, and whether
// a backup's upload offers its global settings.
TEST(UIPedalType, EachModelsRowAnswersTheScreens)
{
    GuiApplicationScope app;
    ASSERT_TRUE(app.hasGui());
    int plates = 0;
    for (int raw = -1; raw <= 30; ++raw) {
        const auto type = makeUIPedalType(raw);
        if (!type)
            continue;
        // A plate is only drawn for a logo there is.
        if (UIPedalTypeHelper::logoPlateColor(*type)) {
            // The rule runs one way: a plate needs a logo, but a logo may go without a plate. With
            // 17 logos and 16 plates, one model has a logo and no plate.
            EXPECT_FALSE(UIPedalTypeHelper::logoImageName(*type).isEmpty()) << raw;
            ++plates;
        }
        // A model with slots by bank is no DC pedal.
        EXPECT_EQ(UIPedalTypeHelper::slotsPerBank(*type) > 0, !UIPedalTypeHelper::isDCDevice(*type)) << raw;
    }
    EXPECT_EQ(plates, 16);
    EXPECT_FALSE(UIPedalTypeHelper::logoPlateColor(UIPedalType::tivik));
    EXPECT_FALSE(UIPedalTypeHelper::logoPlateColor(UIPedalType::undefined));
    EXPECT_EQ(UIPedalTypeHelper::logoPlateColor(UIPedalType::halvorn), OrvelColors::clrHalvorn());
    // The JQ models take the plate colour of the model they are named after.
    EXPECT_EQ(UIPedalTypeHelper::logoPlateColor(UIPedalType::parrowJQ), OrvelColors::PedalColors::parrowColor());
    EXPECT_EQ(UIPedalTypeHelper::logoPlateColor(UIPedalType::cendralJQ), OrvelColors::PedalColors::cendralColor());

    struct Case {
        UIPedalType type;
        const char* picture;
        int slotsPerBank;
        bool backupWithoutGlobals;
    };
    // No column can be derived from another: cendral has 3 slots per bank but cendralJQ 2, and the
    // JQ models have banks yet neither a picture nor a backup without globals. An empty picture
    // means there is none.
    const Case cases[] = {
        {UIPedalType::ruvenna, "ruvenna-pedal", 0, false},
        {UIPedalType::halvorn, "halvorn-pedal", 0, false},
        {UIPedalType::tessaly, "tessaly-pedal", 2, true},
        {UIPedalType::parrow, "parrow-pedal", 2, true},
        {UIPedalType::osmuth, "osmuth-pedal", 0, false},
        {UIPedalType::cendral, "cendral-pedal", 3, true},
        {UIPedalType::cendralJQ, "", 2, false},
        {UIPedalType::parrowJQ, "", 2, false},
        {UIPedalType::tobb, "", 0, false},
        {UIPedalType::undefined, "", 0, false},
        {static_cast<UIPedalType>(23), "", 0, false},
    };
    for (const Case& c : cases) {
        const int raw = static_cast<int>(c.type);
        EXPECT_EQ(UIPedalTypeHelper::pictureName(c.type), QString::fromLatin1(c.picture)) << raw;
        EXPECT_EQ(UIPedalTypeHelper::slotsPerBank(c.type), c.slotsPerBank) << raw;
        EXPECT_EQ(UIPedalTypeHelper::backupWithoutGlobals(c.type), c.backupWithoutGlobals) << raw;
    }
}

TEST(LedColor, StatesToColours)
{
    // States without a colour give nothing instead of a default, so a caller has to handle the
    // empty result.
    for (int state : {0, 11, 12, -1})
        EXPECT_EQ(LedColor::getColor(state), std::nullopt) << state;
    EXPECT_EQ(Led::getLedColor(Led::State::dimYellow), Led::getLedColor(Led::State::yellow));
    EXPECT_EQ(Led::getLedColor(Led::State::dimRed), (VLColor{0xFC, 0x0C, 0x0C, 0xFF}));
    const auto green = LedColor::getColor(3);
    ASSERT_TRUE(green.has_value());
    // Channels are read as fractions of 255, so 205 becomes about 0.804; EXPECT_FLOAT_EQ allows
    // for the rounding of the division.
    EXPECT_FLOAT_EQ(green->redF(), 13 / 255.0f);
    EXPECT_FLOAT_EQ(green->greenF(), 205 / 255.0f);
    EXPECT_FLOAT_EQ(green->blueF(), 32 / 255.0f);
    EXPECT_FLOAT_EQ(green->alphaF(), 1);
}
