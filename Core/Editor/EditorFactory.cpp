#include "Editor/EditorFactory.h"

#include "DeviceManager/BaseDevice.h"

#include <utility>

namespace Editor {

namespace {

struct LayoutRow {
    std::uint32_t fidpid;
    LayoutFunction layout;
};

// Every model that has an editor, by fidpid. A model whose layout is not
// written yet has its row with no function, and gets the empty editor.
const std::vector<LayoutRow>& layoutTable()
{
    static const std::vector<LayoutRow> table = {
        {0x1201, nullptr}, // Parrow
        {0x1202, nullptr}, // Tessaly
        {0x1203, nullptr}, // Cendral
        {0x1303, nullptr}, // Osmuth
        {0x1304, nullptr}, // Ruvenna
        {0x1701, nullptr}, // Nimbrel
        {0x1702, nullptr}, // Dunmarch
        {0x1703, nullptr}, // Tobb
        {0x1704, nullptr}, // Quor
        {0x1705, nullptr}, // Lirra
        {0x1706, nullptr}, // Moorvale
        {0x1707, nullptr}, // Wexley
        {0x1801, nullptr}, // Cendral JQ
        {0x1802, nullptr}, // Parrow JQ
        {0x1901, nullptr}, // Hathervane
    };
    return table;
}

// The layout of a fidpid; empty when the model has none.
LayoutFunction layoutFor(std::uint32_t fidpid)
{
    for (const auto& row : layoutTable())
        if (row.fidpid == fidpid)
            return row.layout;
    return nullptr;
}

} // namespace

std::shared_ptr<EditorModel> Factory::getEditor(const std::shared_ptr<DC::BaseDevice>& device,
                                                ParameterList parameters, ValueMap values, ExpressionMap expressions)
{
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
