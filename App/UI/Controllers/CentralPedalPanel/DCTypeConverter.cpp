/*
 * Turns the engine's parameter records into the models the view layer works with.
 * toControlParameter picks a value model by the record's type, and toEditorParameter wraps that
 * model with the record's identifier, name, default, color, expression range and host id.
 * IntArrayConverter stands apart and copies a shared vector into a Qt list. Nothing is kept
 * between calls.
 */
#include "UI/Controllers/CentralPedalPanel/DCTypeConverter.h"

#include "Parsers/DCDeviceParameter.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Support/StringConverter.h"

std::shared_ptr<UIControlParameter>
DCTypeConverter::toControlParameter(const std::shared_ptr<DCDeviceParameter>& parameter)
{
    const DCParameterType* kind = parameter ? parameter->type.get() : nullptr;
    if (!kind)
        return nullptr;
    // The tag and the class of the type object must agree: a tag whose cast fails yields null.
    // PLACEHOLDER needs no cast, as it reads nothing from the type.
    switch (kind->controlType) {
    case DCControlType::BOOLEAN:
        if (const auto* boolean = dynamic_cast<const BooleanDCParameter*>(kind))
            return BooleanParameter::createParameterOn(boolean->on, boolean->off);
        return nullptr;
    case DCControlType::CHOICE:
        if (const auto* choice = dynamic_cast<const ChoiceDCParameter*>(kind)) {
            QMap<qint64, QString> choices;
            // The map holds one text per value in ascending order of value; a repeated value would
            // keep the text inserted last.
            for (const auto& [value, text] : choice->choices)
                choices.insert(value, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            return ChoiceParameter::createParameterWithChoices(std::move(choices));
        }
        return nullptr;
    case DCControlType::CONTINUOUS:
        if (const auto* continuous = dynamic_cast<const ContinuousDCParameter*>(kind))
            return ContinuousParameter::createParameterWithLower(continuous->start, continuous->end, continuous->skew,
                                                                 continuous->inverted);
        return nullptr;
    case DCControlType::PLACEHOLDER:
        return PlaceholderParameter::createParameter();
    case DCControlType::PATH:
        if (const auto* path = dynamic_cast<const PathDCParametr*>(kind))
            return PathParameter::createParameterWithFullPath(QString::fromStdString(path->fullPath));
        return nullptr;
    default:
        return nullptr;
    }
}

std::shared_ptr<EditorControlParameterNew>
DCTypeConverter::toEditorParameter(const std::shared_ptr<DCDeviceParameter>& parameter,
                                   const ExpressionParam* expression, const VLColor& color)
{
    // Only a null record ends here. One without a usable type still gets an editor parameter, with
    // null passed as its control model.
    if (!parameter)
        return nullptr;
    // The record's description is the name a cell shows.
    auto editorParameter = std::make_shared<EditorControlParameterNew>(
        StringConverter::fromCPPString(&parameter->identifier), StringConverter::fromCPPString(&parameter->description),
        parameter->defaultValue, toControlParameter(parameter), ColorConversion::createColor(color));
    if (expression) {
        auto ui = std::make_shared<ExpressionParameterUI>(expression->heel, expression->toe);
        ui->setEnabled(expression->enabled);
        editorParameter->setExpressionParameter(std::move(ui));
    }
    editorParameter->setHostParameterId(parameter->hostParameterId);
    return editorParameter;
}

std::optional<QList<int>> IntArrayConverter::fromIntArray(const std::shared_ptr<std::vector<int>>& values)
{
    // A null pointer gives no list, while an empty vector gives an empty list, so a caller can
    // tell them apart.
    if (!values)
        return std::nullopt;
    QList<int> numbers;
    numbers.reserve(static_cast<qsizetype>(values->size()));
    for (int value : *values)
        numbers.append(value);
    return numbers;
}
