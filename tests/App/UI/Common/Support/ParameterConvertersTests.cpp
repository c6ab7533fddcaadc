/*
 * Checks the conversion of device parameter records into the models used by the UI, and of strings
 * and integer arrays between C++ and Qt types. Records are built by one helper or taken from
 * virtual pedals, converted, and then cast to the expected model class. A recurring theme is the
 * difference between no result and an empty one: a missing kind gives no model, while a choice
 * without entries gives a model with an empty list. The string and array converters draw the same
 * line.
 */
#include "UI/Controllers/CentralPedalPanel/DCTypeConverter.h"
#include "UI/Common/Support/StringConverter.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "Parsers/DCDeviceParameter.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Builds a record whose fields are fixed apart from its kind, which may be null. The name differs
// from the description and the identifier from the host id, so a converter that mixes up two
// fields is caught.
std::shared_ptr<DCDeviceParameter> recordOf(std::shared_ptr<DCParameterType> kind)
{
    auto record = std::make_shared<DCDeviceParameter>();
    record->identifier = "12";
    record->name = "Mix";
    record->description = "Mix level";
    record->defaultValue = 64;
    record->hostParameterId = 7;
    record->type = std::move(kind);
    return record;
}

TEST(DCTypeConverter, ContinuousRecordKeepsItsFourValues)
{
    auto kind = std::make_shared<ContinuousDCParameter>();
    kind->start = 0;
    kind->end = 127;
    kind->skew = 0.5f;
    kind->inverted = true;
    // The cast gives null both for a missing model and for one of another class, so the assertion
    // below covers both cases.
    const auto converted =
        std::dynamic_pointer_cast<ContinuousParameter>(DCTypeConverter::toControlParameter(recordOf(kind)));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->lower(), 0);
    EXPECT_EQ(converted->upper(), 127);
    EXPECT_EQ(converted->skew(), 0.5f);
    EXPECT_TRUE(converted->isInverted());

    // Falling bounds come sorted and do not invert the model.
    auto falling = std::make_shared<ContinuousDCParameter>();
    // Inversion comes from the record's own flag and not from the order of the bounds: 891 to 99
    // becomes 99 to 891 with the flag still false.
    falling->start = 891;
    falling->end = 99;
    const auto sorted =
        std::dynamic_pointer_cast<ContinuousParameter>(DCTypeConverter::toControlParameter(recordOf(falling)));
    ASSERT_TRUE(sorted);
    EXPECT_EQ(sorted->lower(), 99);
    EXPECT_EQ(sorted->upper(), 891);
    EXPECT_FALSE(sorted->isInverted());
}

// Every record of a real pedal's parameter list, as the central panel
// converts it for the 3D pedal objects.
TEST(DCTypeConverter, TheVirtualPedalsParameterListsGiveTheirModels)
{
    const std::shared_ptr<DC::BaseDevice> pedals[] = {DC::DCDevice::createVirtualPedal(DC::Ruvenna, 0),
                                                      DeviceFactory::createVirtualPedal(DC::Parrow, 0)};
    for (const auto& pedal : pedals) {
        ASSERT_TRUE(pedal);
        SCOPED_TRACE(pedal->getName());
        auto records = pedal->getParameterStruct();
        // Adds a record without a kind, so the null branch below is reached whatever the pedal
        // lists contain.
        records.push_back(recordOf(nullptr));
        int continuousCount = 0;
        int choiceCount = 0;
        for (const auto& record : records) {
            ASSERT_TRUE(record);
            SCOPED_TRACE(record->name);
            const auto model = DCTypeConverter::toControlParameter(record);
            const DCParameterType* kind = record->type.get();
            // No kind means no model, and the checks below need a kind to cast.
            if (!kind) {
                EXPECT_FALSE(model);
                continue;
            }
            if (const auto* continuous = dynamic_cast<const ContinuousDCParameter*>(kind)) {
                ++continuousCount;
                const auto range = std::dynamic_pointer_cast<ContinuousParameter>(model);
                ASSERT_TRUE(range);
                EXPECT_EQ(range->lower(), std::min(continuous->start, continuous->end));
                EXPECT_EQ(range->upper(), std::max(continuous->start, continuous->end));
                EXPECT_EQ(range->isInverted(), continuous->inverted);
                // The knob takes the sorted bounds and the record's flag. A continuous range has
                // no separate positions, so it has no state count.
                EXPECT_EQ(knobRangeOf(model.get()),
                          (ParameterKnobRange{range->lower(), range->upper(), continuous->inverted}));
                EXPECT_FALSE(stateCountOf(model.get()));
            } else if (const auto* choice = dynamic_cast<const ChoiceDCParameter*>(kind)) {
                ++choiceCount;
                const auto list = std::dynamic_pointer_cast<ChoiceParameter>(model);
                ASSERT_TRUE(list);
                // Equal sizes together with the lookups below show that no choice was lost or
                // added on the way into the map.
                ASSERT_EQ(list->choiceList().size(), static_cast<qsizetype>(choice->choices.size()));
                for (const auto& [value, text] : choice->choices)
                    EXPECT_EQ(list->choiceList().value(value), QString::fromStdString(text));
                // With no entries, the range below would end at -1, so an empty list is checked
                // for its size alone.
                if (choice->choices.empty())
                    continue;
                // The knob turns over positions counted from 0: two choices give the range 0 to 1
                // and a state count of 2.
                const qint64 n = list->choiceList().size();
                EXPECT_EQ(knobRangeOf(model.get()), (ParameterKnobRange{0, n - 1, false}));
                EXPECT_EQ(stateCountOf(model.get()), n);
            }
        }
        // Without these two checks the loop would also pass for a pedal that offered no continuous
        // or choice records at all.
        EXPECT_GT(continuousCount, 0);
        EXPECT_GT(choiceCount, 0);
    }
}

TEST(DCTypeConverter, ChoicesBecomeANumberKeyedMap)
{
    auto kind = std::make_shared<ChoiceDCParameter>();
    kind->choices = {{0, "OFF"}, {1, "ON"}};
    const auto converted =
        std::dynamic_pointer_cast<ChoiceParameter>(DCTypeConverter::toControlParameter(recordOf(kind)));
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->choiceList(), (QMap<qint64, QString>{{0, QStringLiteral("OFF")}, {1, QStringLiteral("ON")}}));

    // A choice kind without entries is still usable and gives a model, unlike a record without a
    // kind.
    const auto empty = std::dynamic_pointer_cast<ChoiceParameter>(
        DCTypeConverter::toControlParameter(recordOf(std::make_shared<ChoiceDCParameter>())));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->choiceList().isEmpty());
}

TEST(DCTypeConverter, EachKindGivesItsModelAndUnusableKindsNone)
{
    auto boolean = std::make_shared<BooleanDCParameter>();
    // Neither value is 0 or 1, so a converter that assumed a plain true and false pair would fail.
    boolean->on = 127;
    boolean->off = 3;
    const auto on = std::dynamic_pointer_cast<BooleanParameter>(DCTypeConverter::toControlParameter(recordOf(boolean)));
    ASSERT_TRUE(on);
    EXPECT_EQ(on->on(), 127);
    EXPECT_EQ(on->off(), 3);

    // The base type carries just its tag here, so the placeholder has to be recognised by the tag
    // and not by a subclass.
    EXPECT_TRUE(std::dynamic_pointer_cast<PlaceholderParameter>(
        DCTypeConverter::toControlParameter(recordOf(std::make_shared<DCParameterType>(DCControlType::PLACEHOLDER)))));

    auto path = std::make_shared<PathDCParametr>();
    // The accented letter takes two bytes in UTF-8 and would come out as two characters if the
    // path were read as Latin-1.
    path->fullPath = "/IR/Hall é.wav";
    const auto file = std::dynamic_pointer_cast<PathParameter>(DCTypeConverter::toControlParameter(recordOf(path)));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->fullPath(), QStringLiteral("/IR/Hall é.wav"));

    // Four inputs give no model: the NONE tag, a missing kind, a tag value the converter does not
    // handle, and a null record. The converter has to check the record before reading its kind.
    EXPECT_FALSE(DCTypeConverter::toControlParameter(recordOf(std::make_shared<DCParameterType>(DCControlType::NONE))));
    EXPECT_FALSE(DCTypeConverter::toControlParameter(recordOf(nullptr)));
    EXPECT_FALSE(DCTypeConverter::toControlParameter(
        recordOf(std::make_shared<DCParameterType>(static_cast<DCControlType>(9)))));
    EXPECT_FALSE(DCTypeConverter::toControlParameter(nullptr));
}

TEST(DCTypeConverter, EditorParameterWithAndWithoutExpression)
{
    auto kind = std::make_shared<ContinuousDCParameter>();
    kind->end = 127;
    const auto record = recordOf(kind);

    // The expression pointer is optional. The result still carries an expression object, disabled
    // and with -1 at both ends, so a reader can use it without a null check.
    const auto plain = DCTypeConverter::toEditorParameter(record, nullptr, VLColor{255, 0, 0, 255});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->idParameter(), QStringLiteral("12"));
    // The cell's name is the record's description.
    EXPECT_EQ(plain->name(), QStringLiteral("Mix level"));
    EXPECT_EQ(plain->defaultValue(), 64);
    EXPECT_TRUE(std::dynamic_pointer_cast<ContinuousParameter>(plain->parameterControl()));
    // Colour channels go from 0..255 to 0..1, so 255 becomes 1.0.
    EXPECT_EQ(plain->color(), QColor::fromRgbF(1, 0, 0, 1));
    // Without an expression: the no-data value.
    ASSERT_TRUE(plain->expressionParameter());
    EXPECT_EQ(plain->expressionParameter()->heelValue(), -1);
    EXPECT_EQ(plain->expressionParameter()->toeValue(), -1);
    EXPECT_FALSE(plain->expressionParameter()->enabled());
    EXPECT_EQ(plain->hostParameterId(), 7);

    const ExpressionParam expression{"Mix", true, 10, 200};
    const auto assigned = DCTypeConverter::toEditorParameter(record, &expression, VLColor{});
    ASSERT_TRUE(assigned && assigned->expressionParameter());
    EXPECT_EQ(assigned->expressionParameter()->heelValue(), 10);
    EXPECT_EQ(assigned->expressionParameter()->toeValue(), 200);
    EXPECT_TRUE(assigned->expressionParameter()->enabled());
    EXPECT_EQ(assigned->hostParameterId(), 7);
}

TEST(StringConverter, NullAndNilGiveEmptyTextsAndBadBytesNoString)
{
    const QString fromNull = StringConverter::fromCPPString(nullptr);
    // A null pointer gives an empty but non-null QString, while undecodable bytes give a null one;
    // isNull() is what tells the two apart.
    EXPECT_FALSE(fromNull.isNull());
    EXPECT_TRUE(fromNull.isEmpty());
    EXPECT_EQ(StringConverterCPP::fromNSString(QString()), "");

    const std::string text = "Hall \xC3\xA9";
    EXPECT_EQ(StringConverter::fromCPPString(&text), QStringLiteral("Hall é"));
    EXPECT_EQ(StringConverterCPP::fromNSString(QStringLiteral("Hall é")), text);
    // The bytes up to the first NUL.
    const std::string withNul("AB\0CD", 5);
    EXPECT_EQ(StringConverter::fromCPPString(&withNul), QStringLiteral("AB"));
    // The byte 0xFF cannot occur in valid UTF-8. The whole text is refused, including the valid
    // letter before it.
    const std::string broken = "A\xFF";
    EXPECT_TRUE(StringConverter::fromCPPString(&broken).isNull());

    EXPECT_EQ(StringConverterCPP::createUUIDFromNSString(QStringLiteral("12345678-1234-1234-1234-123456789ABC")),
              CoreTypes::UUIDFromString("12345678-1234-1234-1234-123456789ABC"));
    EXPECT_EQ(convertNSStringToSTDString(QVariant(QStringLiteral("é"))), "\xC3\xA9");
}

TEST(IntArrayConverter, KeepsOrderAndTellsNoneFromEmpty)
{
    // A null array gives no list, while an empty array gives a list with no elements.
    EXPECT_FALSE(IntArrayConverter::fromIntArray(nullptr));
    const auto empty = IntArrayConverter::fromIntArray(std::make_shared<std::vector<int>>());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    // The input is deliberately unsorted, so a converter that sorted or reversed it would fail.
    EXPECT_EQ(IntArrayConverter::fromIntArray(std::make_shared<std::vector<int>>(std::vector<int>{3, 1, 2})),
              (QList<int>{3, 1, 2}));
}

} // namespace
