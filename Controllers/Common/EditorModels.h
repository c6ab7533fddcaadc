#pragma once

#include <memory>
#include <string>

namespace Editor {
class EditorModel;
} // namespace Editor

// The editor models the editor panel keeps, one per pedal, as another screen
// reads them: the central panel maps a knob's value through the strategy of
// the editor control of the same name. The editor panel's view model installs
// itself as it is made (the latest one made is the one installed) and takes
// itself out as it goes.
class EditorModels {
public:
    // The one installed, or null.
    static EditorModels* installed();
    static void install(EditorModels* models);
    // Takes `models` out when it is the one installed.
    static void release(EditorModels* models);

    // The model of the pedal of that id (the id under which the device
    // manager lists it), or null.
    virtual std::shared_ptr<Editor::EditorModel> getEditorModel(const std::string& deviceId) const = 0;

protected:
    EditorModels() = default;
    ~EditorModels() = default;
};
