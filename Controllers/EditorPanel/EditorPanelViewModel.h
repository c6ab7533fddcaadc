#pragma once

#include "Controllers/Common/EditorModels.h"
#include "Controllers/Common/ValueEditorViewModelCore.h"
#include "EventCenter/EventBus.h"
#include "Parsers/DCDeviceParameter.h"
#include "Parsers/ExpressionParam.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DeviceManager;
class IValueMappingStrategy;

namespace DC {
class Pedal;
}
namespace Editor {
class EditorModel;
struct ValueEditorTO;
} // namespace Editor
namespace DTO {
struct EditorInfoDTO;
struct DeviceSingleParameterUpdatedDTO;
struct CurrentStateUpdatedDTO;
struct ExpresstionParameterUpdatedDTO;
struct DeviceListUpdatedDTO;
struct DeviceConnectionUpdatedDTO;
} // namespace DTO

// The editor panel's view model. It keeps one editor model per pedal, keyed by
// the id under which the device manager lists the pedal, built once when the
// pedal's editor information first arrives (event 11) and then kept up to date
// from the device's events (2, 12, 15); it wires each model's outgoing values,
// expression assignments, P1/P2 assignments and typed-entry editors to the
// pedal; it tells the panel which editor to show or drop; and for the two JQ
// models it republishes the P1/P2 assignment names as event 701.
//
// Always held by a shared pointer; the work it posts to the main thread holds
// it weakly. One instance serves the application; the latest one made is the
// one EditorPanelViewModelAccessor gives out, and the other screens read its
// models as the EditorModels installed.
//
// Threads: events 2 and 11 arrive on the bus queue, the others on the main
// thread. The cache is guarded by a mutex; the panel's callbacks run with it
// released and only on the main thread. The model's output worker calls the
// device from its own thread.
class EditorPanelViewModel : public std::enable_shared_from_this<EditorPanelViewModel>, public EditorModels {
public:
    using DeviceCallback = std::function<void(const std::string& deviceId)>;
    using Parameters = std::vector<std::shared_ptr<DCDeviceParameter>>;
    using Values = std::map<std::string, std::int32_t>;
    using Expressions = std::map<std::string, ExpressionParam>;

    // Registers itself with EditorPanelViewModelAccessor, which installs it as
    // the EditorModels.
    EditorPanelViewModel();
    // Ends the subscriptions and, when the accessor still gives this one out,
    // clears it.
    ~EditorPanelViewModel();
    EditorPanelViewModel(const EditorPanelViewModel&) = delete;
    EditorPanelViewModel& operator=(const EditorPanelViewModel&) = delete;

    // Subscribes to the bus of the engine's device manager, then shows the
    // editor of the device that is current already, if any, as event 11 would.
    void start();
    // Nothing: the view model lives as long as the application.
    void terminate() {}

    // The panel's callbacks (main thread). An empty id means no editor.
    void setOnShowEditor(DeviceCallback callback);
    void setOnRemoveEditor(DeviceCallback callback);
    void setOnClearCache(std::function<void()> callback);
    // Whether the pedal of that id can take edits: a pedal that is unplugged
    // cannot, until it is back.
    void setOnConnectionChanged(std::function<void(const std::string& deviceId, bool connected)> callback);

    // Builds the device's editor model unless one made for this very device
    // object is cached, and asks the panel to show it. A cached model of an
    // earlier object under the same id is dropped (the panel is told) first.
    void showEditor(const std::shared_ptr<DC::Pedal>& device, const Parameters& parameters, const Values& values,
                    const Expressions& expressions);
    // Empties the cache and tells the panel to drop each editor, in ascending
    // order of the ids (main thread).
    void dropEditors();
    // The cached model of that id, or null.
    std::shared_ptr<Editor::EditorModel> getEditorModel(const std::string& deviceId) const override;
    // The cached ids, in ascending order.
    std::vector<std::string> cachedDeviceIds() const;

    // Appends the Tobb's "Time 2 snap" choice for device type 10.
    static void addVirtualParameters(std::int32_t deviceType, Parameters& parameters);

    // A new value editor for the control `controlName` of the model, matched
    // case-insensitively, with the value of the device manager's current
    // device; none when no control of that name has a parameter or the
    // device holds no value for it. The caller owns it.
    static std::unique_ptr<ValueEditorViewModelCore> getValueEditor(const std::string& controlName,
                                                                    std::shared_ptr<IValueMappingStrategy> strategy,
                                                                    const std::shared_ptr<Editor::EditorModel>& model);
    // The same for a given device.
    static std::unique_ptr<ValueEditorViewModelCore> getValueEditor(const std::string& controlName,
                                                                    std::shared_ptr<IValueMappingStrategy> strategy,
                                                                    const std::shared_ptr<Editor::EditorModel>& model,
                                                                    const std::shared_ptr<DC::Pedal>& device);

    // The record the editor model keeps for one control, its four functions
    // bound to the core, which the record keeps alive. Setting a value passes
    // the typed text through validateParamValueString first.
    static std::shared_ptr<Editor::ValueEditorTO> makeValueEditorTO(std::shared_ptr<ValueEditorViewModelCore> core);

    // The delay after the last engine change of a Tessaly or a Cendral before
    // its edit state is read again.
    static constexpr int engineRereadDelayMs = 500;

private:
    struct CachedEditor {
        std::shared_ptr<Editor::EditorModel> model;
        // The object the model's callbacks were made for.
        std::weak_ptr<DC::Pedal> device;
    };

    std::shared_ptr<Editor::EditorModel> makeEditor(const std::shared_ptr<DC::Pedal>& device, Parameters parameters,
                                                    const Values& values, const Expressions& expressions);
    // Posts the panel's show (or remove) call for the id to the main thread.
    void postToPanel(bool show, const std::string& deviceId);
    // Tells the panel whether the device can take edits now.
    void postConnection(const std::shared_ptr<DC::Pedal>& device);
    void deviceConnectionUpdated(const DTO::DeviceConnectionUpdatedDTO& record);

    void editorInfoUpdated(const DTO::EditorInfoDTO& record);
    void singleParameterUpdated(const DTO::DeviceSingleParameterUpdatedDTO& record);
    void currentStateUpdated(const DTO::CurrentStateUpdatedDTO& record);
    void expressionUpdated(const DTO::ExpresstionParameterUpdatedDTO& record);
    void deviceListUpdated(const DTO::DeviceListUpdatedDTO& record);
    void clearCache();

    std::shared_ptr<DeviceManager> manager() const;
    std::shared_ptr<DC::Pedal> currentDevice() const;

    mutable std::mutex callbacksMutex_;
    DeviceCallback onShowEditor_;                                       // guarded by callbacksMutex_
    DeviceCallback onRemoveEditor_;                                     // guarded by callbacksMutex_
    std::function<void()> onClearCache_;                                // guarded by callbacksMutex_
    std::function<void(const std::string&, bool)> onConnectionChanged_; // guarded by callbacksMutex_

    mutable std::mutex cacheMutex_;
    std::map<std::string, CachedEditor> editorModels_; // guarded by cacheMutex_
    // Kept empty: a device with an empty id gets no editor through event 11.
    std::string shownDeviceName_;

    std::weak_ptr<DeviceManager> manager_;
    std::vector<DC::Events::Subscription> subscriptions_;
};

// The process-wide holder of the editor panel's view model: the EditorModels
// installed, when it is one.
class EditorPanelViewModelAccessor {
public:
    static EditorPanelViewModelAccessor& getInstance();
    void setViewModel(EditorPanelViewModel* viewModel);
    EditorPanelViewModel* getViewModel() const;

private:
    friend class EditorPanelViewModel;
    // Clears the holder when it still holds `viewModel`.
    void release(EditorPanelViewModel* viewModel);
};
