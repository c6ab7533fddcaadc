#pragma once

// The editor panel's view model on a device manager of its own, with the
// main-thread hop pumped by the test, the panel's show and remove calls
// recorded, and pedal objects that record what the view model asks of them.

#include "Controllers/EditorPanel/EditorPanelViewModel.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "Editor/EditorModel.h"
#include "EventCenter/Events.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/6-Engine/Editor/EditorModelFixture.h"
#include "Core/TestSupport/MainQueue.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace EditorPanelTest {

// What a recording pedal was asked to do.
struct Calls {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> assignments; // "name=code"
    int stateReads = 0;

    int stateReadCount()
    {
        std::lock_guard lock(mutex);
        return stateReads;
    }
};

// A pedal object of a real kind, virtual, that records assignments sent and
// edit-state reads (loadPreset of the working copy), and that loads nothing
// when it becomes current beyond announcing its editor and state.
template <class Kind>
class Recording : public Kind {
public:
    explicit Recording(DC::DeviceType type) : Kind(type) {}
    ~Recording() override { this->stopInteractions(); }

    static std::shared_ptr<Recording> make(DC::DeviceType type, const std::string& serial)
    {
        auto device = std::make_shared<Recording>(type);
        // Made for the engine object's device manager, the rig's.
        device->setHost(Core::Instance()->deviceManager.load());
        device->setSharedPtr(device);
        device->mIsVirtual = true;
        device->fidpid(DC::DeviceTypes::FidPidFromType(type));
        device->setSerialNumber(serial);
        return device;
    }

    void sendParameterAssignment(const std::string& name, int code) override
    {
        std::lock_guard lock(calls->mutex);
        calls->assignments.push_back(name + "=" + std::to_string(code));
        calls->changed.notify_all();
    }
    void loadPreset(std::uint16_t) override
    {
        std::lock_guard lock(calls->mutex);
        ++calls->stateReads;
        calls->changed.notify_all();
    }
    void loadInitialDataIfNeed() override {}
    void startListenCurrentState() override {}
    void deviceBecomeCurrent() override { DC::BaseDevice::deviceBecomeCurrent(); }

    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

class ViewModelRig {
public:
    ViewModelRig()
    {
        viewModel->setOnShowEditor([this](const std::string& id) { shown.push_back(id); });
        viewModel->setOnRemoveEditor([this](const std::string& id) { removed.push_back(id); });
        viewModel->start();
        // After the view model's: a state seen here has been handled there.
        stateProbe = DC::Events::subscribe<DC::Events::EventName::CurrentStateUpdate>(
            bus(),
            [states = states](const DTO::CurrentStateUpdatedDTO& record) {
                std::lock_guard lock(states->mutex);
                ++states->seen[DC::deviceOf(record.device).get()];
            },
            DC::Events::Delivery::BusQueue);
    }
    ~ViewModelRig()
    {
        for (const auto& device : devices)
            device->stopInteractions();
    }

    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }

    template <class Device>
    std::shared_ptr<Device> keep(std::shared_ptr<Device> device)
    {
        devices.push_back(device);
        return device;
    }

    int statesHandled(const DC::BaseDevice* device)
    {
        std::lock_guard lock(states->mutex);
        return states->seen[device];
    }

    // Makes the device current and waits until the panel is asked to show
    // its editor and the state the device announces then has been handled.
    std::shared_ptr<Editor::EditorModel> makeCurrent(const std::shared_ptr<DC::BaseDevice>& device)
    {
        const auto before = shownCount(device->getSerialNumber());
        const int statesBefore = statesHandled(device.get());
        recorder.manager->setCurrentDevice(device);
        if (!main.pumpUntil(
                [&] {
                    return shownCount(device->getSerialNumber()) > before && statesHandled(device.get()) > statesBefore;
                },
                EditorTest::generous))
            return nullptr;
        return viewModel->getEditorModel(device->getSerialNumber());
    }

    // Waits for an event 12 of this very device object with that name and value.
    bool waitForParameterEvent(const std::shared_ptr<DC::BaseDevice>& device, const std::string& name,
                               std::optional<int> value = std::nullopt)
    {
        std::unique_lock lock(recorder.store->mutex);
        return recorder.store->changed.wait_for(lock, EditorTest::generous, [&] {
            for (const auto& event : recorder.store->events)
                if (event.id() == 12) {
                    const auto& record = event.record<DC::Events::EventName::SingleParamaterUpdated>();
                    if (record.device == device && record.name == name && (!value || record.value == *value))
                        return true;
                }
            return false;
        });
    }

    std::size_t shownCount(const std::string& id) const
    {
        std::size_t n = 0;
        for (const auto& entry : shown)
            n += entry == id ? 1 : 0;
        return n;
    }

    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<EditorPanelViewModel> viewModel = std::make_shared<EditorPanelViewModel>();
    std::vector<std::string> shown;
    std::vector<std::string> removed;
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;

    struct States {
        std::mutex mutex;
        std::map<const DC::BaseDevice*, int> seen;
    };
    std::shared_ptr<States> states = std::make_shared<States>();
    DC::Events::Subscription stateProbe;
};

// The first control filed under `name`.
inline std::shared_ptr<Editor::Control> controlOf(const std::shared_ptr<Editor::EditorModel>& model,
                                                  const std::string& name)
{
    const auto& controls = model->getControlList();
    const auto found = controls.find(name);
    return found == controls.end() || found->second.empty() ? nullptr : found->second.front();
}

} // namespace EditorPanelTest
