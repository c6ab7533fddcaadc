#pragma once

#include "Controllers/ValueEditor/ValueEditorViewModelCore.h"

#include <memory>
#include <string>

class IValueMappingStrategy;

namespace DC {
class BaseDevice;
}
namespace Editor {
class EditorModel;
struct ValueEditorTO;
} // namespace Editor

// The editor panel's view model: what the editor model asks of it for typed
// entry on a control.
class NewEditorViewModel {
public:
    // A new value editor for the parameter of the device manager's current
    // device; none when no control is bound to exactly that name or the
    // device's current state holds no value under it. The caller owns it.
    static std::unique_ptr<ValueEditorViewModelCore> getValueEditor(const std::string& parameterName,
                                                                    std::shared_ptr<IValueMappingStrategy> strategy,
                                                                    const std::shared_ptr<Editor::EditorModel>& model);
    // The same for a given device.
    static std::unique_ptr<ValueEditorViewModelCore> getValueEditor(const std::string& parameterName,
                                                                    std::shared_ptr<IValueMappingStrategy> strategy,
                                                                    const std::shared_ptr<Editor::EditorModel>& model,
                                                                    const std::shared_ptr<DC::BaseDevice>& device);

    // The record the editor model keeps for one control, its four functions
    // bound to the core, which the record keeps alive. Setting a value passes
    // the typed text through validateParamValueString first.
    static std::shared_ptr<Editor::ValueEditorTO> makeValueEditorTO(std::shared_ptr<ValueEditorViewModelCore> core);
};
