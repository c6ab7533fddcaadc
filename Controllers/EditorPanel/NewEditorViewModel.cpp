/*
 * Builds typed-entry editors for single parameters and wraps them as the records an editor model
 * keeps. A lookup joins two sources under one name: the model's control list supplies the
 * parameter, the device's current state supplies the starting value. The resulting core can then
 * be handed to the record maker, whose functions all work on that one core.
 */
#include "Controllers/EditorPanel/NewEditorViewModel.h"

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "Editor/EditorModel.h"
#include "Editor/EditorModelViews.h"
#include "Utils/StringFormatter.h"

std::unique_ptr<ValueEditorViewModelCore> NewEditorViewModel::getValueEditor(
    const std::string& parameterName, std::shared_ptr<IValueMappingStrategy> strategy,
    const std::shared_ptr<Editor::EditorModel>& model)
{
    // Stays null when there is no core or no manager; the other overload turns that into a null
    // result.
    std::shared_ptr<DC::BaseDevice> device;
    if (Core* core = Core::Instance())
        if (const auto manager = core->deviceManager.load())
            device = manager->getCurrentDevice();
    return getValueEditor(parameterName, std::move(strategy), model, device);
}

std::unique_ptr<ValueEditorViewModelCore> NewEditorViewModel::getValueEditor(
    const std::string& parameterName, std::shared_ptr<IValueMappingStrategy> strategy,
    const std::shared_ptr<Editor::EditorModel>& model, const std::shared_ptr<DC::BaseDevice>& device)
{
    if (!model || !device)
        return nullptr;
    const auto& controls = model->getControlList();
    const auto bound = controls.find(parameterName);
    // Several controls may share a name; only the first one's parameter is used, so it must be
    // non-null.
    if (bound == controls.end() || bound->second.empty() || !bound->second.front())
        return nullptr;
    const auto parameter = bound->second.front()->param;
    // A local copy, which keeps the iterator found in it valid until the value is read below.
    const auto state = device->getCurrentState();
    const auto value = state.find(parameterName);
    if (value == state.end())
        return nullptr;
    auto editor = std::make_unique<ValueEditorViewModelCore>(device, parameter, value->second, std::move(strategy));
    // Held weakly because the model keeps the record and the record keeps the core: a shared
    // pointer here would close a cycle and none would be freed. Once the model is gone the source
    // yields 0.
    const std::weak_ptr<Editor::EditorModel> weak = model;
    editor->msBpmSource = [weak] {
        const auto owner = weak.lock();
        return owner ? owner->getMsBpmValuePRJQ() : 0;
    };
    return editor;
}

std::shared_ptr<Editor::ValueEditorTO> NewEditorViewModel::makeValueEditorTO(std::shared_ptr<ValueEditorViewModelCore> core)
{
    // A failed lookup can therefore be passed straight in and gives no record.
    if (!core)
        return nullptr;
    auto record = std::make_shared<Editor::ValueEditorTO>();
    record->getText = [core] { return validateParamValueString(core->getText()); };
    record->getUnits = [core] { return core->getUnits(); };
    record->getEffectType = [core] { return core->getEffectType(); };
    record->setValue = [core](const std::string& text) {
        core->setValue(validateParamValueString(text));
        // Read back after setting, so the caller gets what the core now holds, not the typed text.
        return std::make_pair(core->getIntValue(), core->getFloatValue());
    };
    return record;
}
