// The view layer's parameter, expression, state and cell models, without a
// display.

#include "UI/Controllers/EditorPanel/Common/Models/AssignEditorControlParameterNew.h"
#include "UI/Controllers/EditorPanel/Common/Models/EditorStateUI.h"
#include "UI/Controllers/EditorPanel/Common/Models/UIEditorEngineControl.h"
#include "UI/Controllers/EditorPanel/Common/Views/EditorControlView.h"
#include "UI/Common/Models/UIControlParameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(ContinuousParameter, BoundsComeSortedAndOnlyTheFlagInverts)
{
    struct Case {
        qint64 lower;
        qint64 upper;
        bool inverted;
        qint64 expectedLower;
        qint64 expectedUpper;
    };
    // The bounds are ordered by number, whatever order they come in: 10 and 3 become 3 to 10, and
    // -20 and -40 become -40 to -20. Swapped bounds do not turn the control round: {10, 3, false}
    // stays not inverted, while {3, 10, true} is inverted with its bounds already in order. Equal
    // bounds are accepted and give a range of one value.
    const Case cases[] = {
        {10, 3, false, 3, 10}, {3, 10, true, 3, 10},        {10, 3, true, 3, 10},
        {5, 5, false, 5, 5},   {-20, -40, false, -40, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lower << " to " << c.upper);
        const auto model = ContinuousParameter::createParameterWithLower(c.lower, c.upper, 0.5f, c.inverted);
        EXPECT_EQ(model->lower(), c.expectedLower);
        EXPECT_EQ(model->upper(), c.expectedUpper);
        EXPECT_EQ(model->isInverted(), c.inverted);
        // An exact comparison is fine here, as 0.5 has an exact float form and is handed through
        // unchanged.
        EXPECT_EQ(model->skew(), 0.5f);
        EXPECT_EQ(model->type(), ControlType::continuous);
    }
    // No skew, no flag.
    const auto plain = ContinuousParameter::createParameterWithLower(0, 127);
    // The short call falls back to a skew of 1 and no inversion.
    EXPECT_EQ(plain->skew(), 1.0f);
    EXPECT_FALSE(plain->isInverted());
    // The constructor keeps lower <= upper as well.
    const ContinuousParameter made(9, 2);
    EXPECT_EQ(made.lower(), 2);
    EXPECT_EQ(made.upper(), 9);
    EXPECT_FALSE(made.isInverted());
}

TEST(UIControlParameter, KindsByRawValueAndTheFieldsEveryModelStartsWith)
{
    // The known codes are not contiguous: after 3 comes 100. The numbers 4, 7 and 99 lie in that
    // gap and -2 lies below the range; all four must end as undefined rather than as a cast to a
    // kind that does not exist.
    const std::pair<qint64, ControlType> raws[] = {
        {-1, ControlType::undefined}, {0, ControlType::boolean},   {1, ControlType::choice},
        {2, ControlType::continuous}, {3, ControlType::path},      {100, ControlType::placeholder},
        {4, ControlType::undefined},  {7, ControlType::undefined}, {99, ControlType::undefined},
        {-2, ControlType::undefined},
    };
    for (const auto& [raw, kind] : raws) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(UIControlParameter(raw).type(), kind);
    }
    // The free function answers an unknown code with no value, where the constructor above turns
    // the same 4 into the undefined kind. A caller of the function has to check the result.
    EXPECT_FALSE(makeControlType(4));
    EXPECT_EQ(makeControlType(100), ControlType::placeholder);
    EXPECT_EQ(UIControlParameter(ControlType::choice).type(), ControlType::choice);

    // Each kind reports its own code: path 3 and placeholder 100, unlike the
    // device records' numbers.
    const std::vector<std::pair<std::shared_ptr<UIControlParameter>, ControlType>> models = {
        {std::make_shared<UIControlParameter>(qint64{7}), ControlType::undefined},
        {BooleanParameter::createParameterOn(127, 0), ControlType::boolean},
        {ChoiceParameter::createParameterWithChoices({{0, QStringLiteral("A")}}), ControlType::choice},
        {ContinuousParameter::createParameterWithLower(0, 1), ControlType::continuous},
        {PathParameter::createParameterWithFullPath(QStringLiteral("/ir/a.flac")), ControlType::path},
        {PlaceholderParameter::createParameter(), ControlType::placeholder},
    };
    // The factories return different classes, but a new model of any kind starts with tag 0, no
    // assignable parameters and an undefined pedal type.
    for (const auto& [model, kind] : models) {
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(model->type(), kind);
        EXPECT_EQ(model->assignedTag(), 0);
        EXPECT_TRUE(model->assinableParams().isEmpty());
        EXPECT_EQ(model->pedlaType(), UIPedalType::undefined);
    }
    EXPECT_EQ(static_cast<qint64>(PlaceholderParameter::createParameter()->type()), 100);
    // An empty path still makes a path model; the kind does not depend on the content.
    EXPECT_EQ(static_cast<qint64>(PathParameter::createParameterWithFullPath({})->type()), 3);

    // The two values are free numbers, not 1 and 0: here off is 3, and both must come back as
    // given.
    const auto onOff = BooleanParameter::createParameterOn(127, 3);
    EXPECT_EQ(onOff->on(), 127);
    EXPECT_EQ(onOff->off(), 3);
}

TEST(UIControlParameter, WhatA3DControlReadsOfEachKind)
{
    QMap<qint64, QString> three{{0, QStringLiteral("A")}, {1, QStringLiteral("B")}, {2, QStringLiteral("C")}};
    const auto choice = ChoiceParameter::createParameterWithChoices(three);
    // Three choices with the keys 0 to 2 give a range of 0 to 2 but a count of 3, so the two
    // results must not be swapped for one another.
    EXPECT_EQ(knobRangeOf(choice.get()), (ParameterKnobRange{0, 2, false}));
    EXPECT_EQ(stateCountOf(choice.get()), 3);

    // The bounds arrive the wrong way round and the range still reads 99 to 891, with the
    // inversion carried in its own flag. A continuous parameter has no count of states.
    const auto inverted = ContinuousParameter::createParameterWithLower(891, 99, 1.0f, true);
    EXPECT_EQ(knobRangeOf(inverted.get()), (ParameterKnobRange{99, 891, true}));
    EXPECT_FALSE(stateCountOf(inverted.get()));

    // None: the control keeps its own defaults (an empty list has no range).
    const auto empty = ChoiceParameter::createParameterWithChoices({});
    const auto onOff = BooleanParameter::createParameterOn(1, 0);
    const auto placeholder = PlaceholderParameter::createParameter();
    // The casts give the list one element type, which a braced list in a loop needs. A null
    // parameter is a valid input and reads like a kind without a range.
    for (const UIControlParameter* other :
         {static_cast<const UIControlParameter*>(empty.get()), static_cast<const UIControlParameter*>(onOff.get()),
          static_cast<const UIControlParameter*>(placeholder.get()), static_cast<const UIControlParameter*>(nullptr)}) {
        EXPECT_FALSE(knobRangeOf(other));
        EXPECT_FALSE(stateCountOf(other));
    }
    // A base model claiming a kind is still told apart by class.
    const UIControlParameter claimed(ControlType::choice);
    // The type alone says choice, but the object has no list of choices to count, so trusting the
    // type would read data that is not there.
    EXPECT_FALSE(stateCountOf(&claimed));
}

TEST(ExpressionAndStateModels, ConstructorsDefaultsAndStates)
{
    const ExpressionParameterUI two(10, 200);
    EXPECT_EQ(two.heelValue(), 10);
    EXPECT_EQ(two.toeValue(), 200);
    // Leaving the third argument out gives a disabled expression, even with both ends set.
    EXPECT_FALSE(two.enabled());
    const ExpressionParameterUI three(10, 200, true);
    EXPECT_TRUE(three.enabled());

    const auto none = ExpressionParameterUI::makeEmpty();
    // An empty expression has -1 at both ends, which differs from an expression whose ends are 0.
    EXPECT_EQ(none->heelValue(), -1);
    EXPECT_EQ(none->toeValue(), -1);
    EXPECT_FALSE(none->enabled());

    // Just 0, 1 and 2 name a state. Numbers next to that range, 3 and -1 among them, give no value
    // instead of falling back to normal.
    EXPECT_EQ(makeEditorStateUI(0), EditorStateUI::normal);
    EXPECT_EQ(makeEditorStateUI(1), EditorStateUI::assignP1);
    EXPECT_EQ(makeEditorStateUI(2), EditorStateUI::assignP2);
    for (qint64 other : {3, 4, -1})
        EXPECT_FALSE(makeEditorStateUI(other)) << other;

    EXPECT_EQ(makeControlSubType(0), ControlSubType::first);
    EXPECT_EQ(makeControlSubType(2), ControlSubType::third);
    // Three subtypes exist, so 2 is the last valid number and 3 is the first one refused.
    EXPECT_FALSE(makeControlSubType(3));
    EXPECT_FALSE(makeControlSubType(-1));
}

TEST(EditorControlParameterNew, StartsWithoutValueAssignmentOrExpression)
{
    const auto kind = ContinuousParameter::createParameterWithLower(0, 127);
    AssignEditorControlParameterNew record(QStringLiteral("9"), QStringLiteral("Mix"), 64, kind, QColor(Qt::red));
    EXPECT_EQ(record.idParameter(), QStringLiteral("9"));
    EXPECT_EQ(record.name(), QStringLiteral("Mix"));
    EXPECT_EQ(record.defaultValue(), 64);
    EXPECT_EQ(record.parameterControl(), kind);
    EXPECT_EQ(record.color(), QColor(Qt::red));
    // The current value starts at 0 and not at the default of 64; whoever builds a record has to
    // set it.
    EXPECT_EQ(record.currentValue(), 0);
    EXPECT_EQ(record.hostParameterId(), -1);
    EXPECT_FALSE(record.assignedControl());
    // The expression is never null here, not even on a new record, so readers can use it without a
    // check.
    ASSERT_TRUE(record.expressionParameter());
    EXPECT_EQ(record.expressionParameter()->heelValue(), -1);
    EXPECT_EQ(record.expressionParameter()->toeValue(), -1);
    EXPECT_FALSE(record.expressionParameter()->enabled());
    record.setExpressionParameter(std::make_shared<ExpressionParameterUI>(1, 2, true));
    EXPECT_TRUE(record.expressionParameter()->enabled());
    // Null stands for "reset": the record puts an empty expression in place of the old one, so the
    // heel reads -1 and no longer 1.
    record.setExpressionParameter(nullptr);
    ASSERT_TRUE(record.expressionParameter());
    EXPECT_EQ(record.expressionParameter()->heelValue(), -1);

    // The assignment part: none at first; the empty text clears the value.
    EXPECT_FALSE(record.getAssignValue());
    EXPECT_FALSE(record.assignControl());
    record.setAssignValue(QStringLiteral("P1"));
    EXPECT_EQ(record.getAssignValue(), QStringLiteral("P1"));
    EXPECT_EQ(record.getAssignValueOrEmpty(), QStringLiteral("P1"));
    record.setAssignValue(QString());
    // A cleared value is absent for one getter and an empty text for the other, which suits
    // callers that cannot handle a missing value.
    EXPECT_FALSE(record.getAssignValue());
    EXPECT_EQ(record.getAssignValueOrEmpty(), QString());
    // Setting through the interface must reach the same field that the record's own getter reads.
    AssignControlProtocol& assignable = record;
    assignable.setAssignControl(kind);
    EXPECT_EQ(record.assignControl(), kind);
}

TEST(UIEditorEngineControl, TheCurrentEnginesGroup)
{
    auto engine = std::make_shared<EditorControlParameterNew>(QStringLiteral("1"), QStringLiteral("Engine"), 0,
                                                              PlaceholderParameter::createParameter(), QColor());
    // The map leads from an engine value to a group id. The engine's current value is looked up on
    // each call, so the control follows later changes without being told: 0 gives 10, then 2 gives
    // 12.
    const UIEditorEngineControl control(engine, {{0, 10}, {2, 12}});
    EXPECT_EQ(control.getCurrentGroupID(), 10);
    engine->setCurrentValue(2);
    EXPECT_EQ(control.getCurrentGroupID(), 12);
    engine->setCurrentValue(1);
    // The value 1 has no entry, so there is no group; the previous 12 is not kept.
    EXPECT_FALSE(control.getCurrentGroupID());
    // Without an engine there is no value to look up, and the entry for 0 is not used as a
    // default.
    EXPECT_FALSE(UIEditorEngineControl(nullptr, {{0, 10}}).getCurrentGroupID());
}

} // namespace
