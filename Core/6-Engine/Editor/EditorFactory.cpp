#include "Editor/EditorFactory.h"

#include "DeviceManager/Device/BaseDevice.h"
#include "Profiles/ModelProfile.h"

#include <string_view>
#include <utility>

namespace Editor {

namespace {

struct LayoutRow {
    const char* name;
    LayoutFunction layout;
};

// Every editor layout, by the name a model's profile gives it.
const std::vector<LayoutRow>& layoutTable()
{
    static const auto& table = *new std::vector<LayoutRow>{
        {"Parrow", setupParrow},        {"Tessaly", setupTessaly},    {"Cendral", setupCendral},
        {"Osmuth", setupOsmuth},        {"Ruvenna", setupRuvenna},    {"Nimbrel", setupNimbrel},
        {"Dunmarch", setupDunmarch},    {"Tobb", setupTobb},          {"Quor", setupQuor},
        {"Lirra", setupLirra},          {"Moorvale", setupMoorvale},  {"Wexley", setupWexley},
        {"CendralJQ", &setupCendralJQ}, {"ParrowJQ", &setupParrowJQ}, {"Hathervane", setupHathervane},
    };
    return table;
}

// The layout of the model that reports the fidpid; empty when the model has none.
LayoutFunction layoutFor(std::uint32_t fidpid)
{
    const std::string_view name = DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)).files.editor;
    if (name.empty())
        return nullptr;
    for (const auto& row : layoutTable())
        if (row.name == name)
            return row.layout;
    return nullptr;
}

} // namespace

std::shared_ptr<EditorModel> Factory::getEditor(const std::shared_ptr<DC::Pedal>& pedal, ParameterList parameters,
                                                ValueMap values, ExpressionMap expressions)
{
    const auto device = DC::deviceOf(pedal);
    auto model = std::make_shared<EditorModel>(device);
    if (!device)
        return model;
    if (const auto layout = layoutFor(device->fidpid()))
        layout(model, std::move(parameters), std::move(values), std::move(expressions));
    return model;
}

void labelSetup(std::shared_ptr<Label> label)
{
    if (!label)
        return;
    label->constraints = {Constraint(ConstraintSource::Top, 6.0f), Constraint(ConstraintSource::CenterX, 0.0f)};
    label->textColor = VLColor{255, 255, 255, 38};
    label->weight = 2;
    label->fontSize = 12;
}

} // namespace Editor
