#pragma once

#include "Controllers/DebugMidiController/DebugMidiControllerModels.h"
#include "EventCenter/EventBus.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DeviceManager;
namespace DC {
class Pedal;
}

// One line of a device's console log: the command as typed, when, and which way.
struct MidiDeviceLog {
    std::string log;
    std::int64_t time = 0;  // milliseconds since 1970-01-01 UTC
    std::int32_t type = -1; // 0 send, 1 receive, 2 not sent, -1 none
};

// One entry of the console's device list.
struct DeviceViewModel {
    std::shared_ptr<DC::Pedal> device;
    std::vector<MidiDeviceLog> logs; // oldest first
};

struct DebugMidiControllerModel {
    std::vector<std::shared_ptr<DeviceViewModel>> devices;
};

class DebugMidiControllerPresenter;

// The MIDI command console's engine side. It owns a device manager of its own
// (its own MIDI clients, port scanner and device detector), whose devices form
// the console's list, index-aligned with the window's table; the whole list is
// reported on every change. The pedals that manager makes report to the
// engine's device manager, as every pedal does. Typed commands are logged and
// reported, never sent. Made, used and destroyed on the main thread; ending it ends its device manager.
class DebugMidiControllerInterractor {
public:
    using DeviceManagerMaker = std::function<std::shared_ptr<DeviceManager>()>;
    using Clock = std::function<std::int64_t()>;

    // By default a device manager of the default construction, its pedals
    // handed the engine's, and the system clock.
    explicit DebugMidiControllerInterractor(DeviceManagerMaker makeDeviceManager = {}, Clock clock = {});
    ~DebugMidiControllerInterractor();
    DebugMidiControllerInterractor(const DebugMidiControllerInterractor&) = delete;
    DebugMidiControllerInterractor& operator=(const DebugMidiControllerInterractor&) = delete;

    void setup();
    void setPresenter(DebugMidiControllerPresenter* presenter) { presenter_ = presenter; }

    void sendCommand(const std::string& text, int index);
    void startScanMidi();

    // Rebuilds the list from the device manager's devices, keeping the logs
    // of those still listed, and reports it.
    void devicesChanged(const std::vector<std::shared_ptr<DC::Pedal>>& devices);

    const DebugMidiControllerModel& model() const { return model_; }
    const std::shared_ptr<DeviceManager>& deviceManager() const { return deviceManager_; }
    // What sendCommand made of the last text (also handed to the presenter).
    const std::vector<std::uint8_t>& lastBytes() const { return lastBytes_; }

private:
    void modelUpdated();
    void midiCommandDidSended(const std::vector<std::uint8_t>& bytes);

    std::shared_ptr<DeviceManager> deviceManager_;
    Clock clock_;
    DebugMidiControllerModel model_;
    DebugMidiControllerPresenter* presenter_ = nullptr;
    DC::Events::Subscription subscription_;
    std::vector<std::uint8_t> lastBytes_;
};

// What the console's bridge receives.
class DebugMidiControllerOutput {
public:
    virtual ~DebugMidiControllerOutput() = default;
    virtual void modelDidUpdated(const std::vector<UIDebugMidiDevice>& devices) = 0;
    // One value per byte, each the byte read as a signed 8-bit number.
    virtual void midiCommandDidSended(const std::vector<int>& bytes) = 0;
};

// Forwards the window's requests and converts the interactor's reports for
// the process-wide bridge (the one made last).
class DebugMidiControllerPresenter {
public:
    explicit DebugMidiControllerPresenter(std::shared_ptr<DebugMidiControllerInterractor> interractor);

    static void setOutput(DebugMidiControllerOutput* output);
    static DebugMidiControllerOutput* output();

    void sendCommand(const std::string& text, int index);
    void startScanMidi();
    void modelDidUpdated(const std::vector<std::shared_ptr<DeviceViewModel>>& devices);
    void midiCommandDidSended(const std::vector<std::uint8_t>& bytes);

    const std::shared_ptr<DebugMidiControllerInterractor>& interactor() const { return interractor; }

private:
    std::shared_ptr<DebugMidiControllerInterractor> interractor;
};

UIDebugMidiDevice convertViewModel(const DeviceViewModel& device);
std::vector<UIDebugMidiDevice> convertViewModelArray(const std::vector<std::shared_ptr<DeviceViewModel>>& devices);
