/*
 * Creates the shared descriptions of parameter values and derives from them the range or number of
 * states a control uses. The factories wrap the constructors in shared pointers. knobRangeOf and
 * stateCountOf pick the kind by dynamic_cast, which gives null for a null model, so no separate
 * null check is needed.
 */
#include "UI/Common/Models/UIControlParameter.h"

#include <algorithm>

std::optional<ControlType> makeControlType(qint64 rawValue)
{
    // The raw values jump from 3 to 100, so they are listed one by one; a test for -1 to 100 would
    // let 4 to 99 through.
    switch (rawValue) {
    case -1:
    case 0:
    case 1:
    case 2:
    case 3:
    case 100:
        return static_cast<ControlType>(rawValue);
    default:
        return std::nullopt;
    }
}

std::shared_ptr<BooleanParameter> BooleanParameter::createParameterOn(qint64 on, qint64 off)
{
    return std::make_shared<BooleanParameter>(on, off);
}

std::shared_ptr<ChoiceParameter> ChoiceParameter::createParameterWithChoices(QMap<qint64, QString> choices)
{
    return std::make_shared<ChoiceParameter>(std::move(choices));
}

// Bounds of 10 and -5 are stored as lower -5 and upper 10.
ContinuousParameter::ContinuousParameter(qint64 lower, qint64 upper, float skew)
    : UIControlParameter(ControlType::continuous), lower_(std::min(lower, upper)), upper_(std::max(lower, upper)),
      skew_(skew)
{
}

std::shared_ptr<ContinuousParameter> ContinuousParameter::createParameterWithLower(qint64 lower, qint64 upper,
                                                                                   float skew, bool isInverted)
{
    auto parameter = std::make_shared<ContinuousParameter>(lower, upper, skew);
    parameter->setIsInverted(isInverted);
    return parameter;
}

std::shared_ptr<PlaceholderParameter> PlaceholderParameter::createParameter()
{
    return std::make_shared<PlaceholderParameter>();
}

std::shared_ptr<PathParameter> PathParameter::createParameterWithFullPath(QString fullPath)
{
    return std::make_shared<PathParameter>(std::move(fullPath));
}

std::optional<ParameterKnobRange> knobRangeOf(const UIControlParameter* parameter)
{
    if (const auto* continuous = dynamic_cast<const ContinuousParameter*>(parameter))
        return ParameterKnobRange{continuous->lower(), continuous->upper(), continuous->isInverted()};
    // The range counts positions in the key-sorted map, not device values: keys 0, 5 and 9 give 0
    // to 2. An empty list is refused because its maximum would be -1.
    if (const auto* choice = dynamic_cast<const ChoiceParameter*>(parameter); choice && !choice->choiceList().isEmpty())
        return ParameterKnobRange{0, choice->choiceList().size() - 1, false};
    return std::nullopt;
}

std::optional<qint64> stateCountOf(const UIControlParameter* parameter)
{
    // For the same three keys this gives 3, one more than the knob's maximum.
    if (const auto* choice = dynamic_cast<const ChoiceParameter*>(parameter); choice && !choice->choiceList().isEmpty())
        return choice->choiceList().size();
    return std::nullopt;
}

// currentValue_ is not taken from defaultValue: it stays 0 until setCurrentValue is called.
EditorControlParameterNew::EditorControlParameterNew(QString idParameter, QString name, qint64 defaultValue,
                                                     std::shared_ptr<UIControlParameter> parameterControl, QColor color)
    : idParameter_(std::move(idParameter)), defaultValue_(defaultValue), parameterControl_(std::move(parameterControl)),
      color_(std::move(color)), name_(std::move(name))
{
}

void EditorControlParameterNew::setExpressionParameter(std::shared_ptr<ExpressionParameterUI> expression)
{
    // Null is replaced by a newly made object, so editing it later does not reach another
    // control's empty expression.
    expression_ = expression ? std::move(expression) : ExpressionParameterUI::makeEmpty();
}
