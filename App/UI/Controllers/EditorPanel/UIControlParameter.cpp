/*
 * Builds the parameter models that editor controls are described by. Each create function
 * default-constructs its object, then fills the private fields, which have no setters, so a model
 * keeps its values once it is handed out. A finished model is then given to
 * EditorControlParameterNew as its base-class pointer.
 */
#include "UI/Controllers/EditorPanel/UIControlParameter.h"

std::shared_ptr<BooleanParameter> BooleanParameter::createParameterOn(int on, int off)
{
    auto parameter = std::make_shared<BooleanParameter>();
    parameter->on_ = on;
    parameter->off_ = off;
    return parameter;
}

std::shared_ptr<ChoiceParameter> ChoiceParameter::createParameterWithChoices(QMap<int, QString> choices)
{
    auto parameter = std::make_shared<ChoiceParameter>();
    parameter->choices_ = std::move(choices);
    return parameter;
}

// The values are not compared or reordered: a lower of 10 with an upper of 0 is kept just so.
std::shared_ptr<ContinuousParameter> ContinuousParameter::createParameterWithLower(int lower, int upper, float skew,
                                                                                   bool isInverted)
{
    auto parameter = std::make_shared<ContinuousParameter>();
    parameter->lower_ = lower;
    parameter->upper_ = upper;
    parameter->skew_ = skew;
    parameter->inverted_ = isInverted;
    return parameter;
}

std::shared_ptr<PlaceholderParameter> PlaceholderParameter::createParameter()
{
    return std::make_shared<PlaceholderParameter>();
}

std::shared_ptr<PathParameter> PathParameter::createParameterWithFullPath(QString fullPath)
{
    auto parameter = std::make_shared<PathParameter>();
    parameter->fullPath_ = std::move(fullPath);
    return parameter;
}

// The expression parameter starts out null and the host parameter id at -1; both come later
// through their setters.
EditorControlParameterNew::EditorControlParameterNew(QString idParameter, QString name, int defaultValue,
                                                     std::shared_ptr<UIControlParameter> parameterControl, QColor color)
    : idParameter_(std::move(idParameter)), name_(std::move(name)), defaultValue_(defaultValue),
      parameterControl_(std::move(parameterControl)), color_(std::move(color))
{
}
