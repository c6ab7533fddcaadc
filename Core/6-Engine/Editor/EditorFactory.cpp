#include "Editor/EditorFactory.h"

#include "DeviceManager/Device/BaseDevice.h"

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
    static const auto& table = *new std::vector<LayoutRow>{
        {0x1201, setupParrow},     // Parrow
        {0x1202, setupTessaly},    // Tessaly
        {0x1203, setupCendral},    // Cendral
        {0x1303, setupOsmuth},     // Osmuth
        {0x1304, setupRuvenna},    // Ruvenna
        {0x1701, setupNimbrel},    // Nimbrel
        {0x1702, setupDunmarch},   // Dunmarch
        {0x1703, setupTobb},       // Tobb
        {0x1704, setupQuor},       // Quor
        {0x1705, setupLirra},      // Lirra
        {0x1706, setupMoorvale},   // Moorvale
        {0x1707, setupWexley},     // Wexley
        {0x1801, &setupCendralJQ}, // Cendral JQ
        {0x1802, &setupParrowJQ},  // Parrow JQ
        {0x1901, setupHathervane}, // Hathervane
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
