/*
 * Keeps the MIDI console's device list and logs typed commands against it. A list update from the
 * console's own device manager reaches devicesChanged on the main thread, which rebuilds the model
 * and hands it to the presenter; the presenter converts it and passes it to the one process-wide
 * output. Requests take the opposite way, from presenter to interactor, and end in a log line, a
 * scan or a report of the parsed bytes. The interactor holds the presenter by raw pointer, so
 * whoever destroys a presenter first has to clear it with setPresenter.
 */
#include "Controllers/DebugMidiController/DebugMidiControllerInterractor.h"

#include "Core.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Logger.h"
#include "Utils/ByteHelper.h"
#include "Utils/DCChrono.h"

namespace {

// Not owned and shared by all presenters: the last setOutput wins, and while it is null reports
// are dropped. An output has to be unset before it is destroyed.
DebugMidiControllerOutput* controllerOutput = nullptr;

// A device manager of the default construction whose pedals, like every
// pedal, report to the engine's: they publish on the application's bus.
std::shared_ptr<DeviceManager> consoleDeviceManager()
{
    // The engine's manager is handed over weakly, so the console does not keep it alive.
    return DeviceManager::create(std::weak_ptr<DC::DeviceHost>(Core::Instance()->deviceManager.load()));
}

} // namespace

DebugMidiControllerInterractor::DebugMidiControllerInterractor(DeviceManagerMaker makeDeviceManager, Clock clock)
    : deviceManager_(makeDeviceManager ? makeDeviceManager() : consoleDeviceManager()),
      clock_(clock ? std::move(clock) : Clock(&DCChrono::timeNow))
{
    // A maker may return null; the console then works with an empty list and no subscription. The
    // handler captures a plain this, which is why the destructor has to end the subscription.
    if (deviceManager_)
        subscription_ = DC::Events::subscribe<DC::Events::EventName::DeviceListUpdate>(
            deviceManager_->eventBus,
            [this](const DTO::DeviceListUpdatedDTO& record) { devicesChanged(record.deviceList); },
            DC::Events::Delivery::MainThread);
}

DebugMidiControllerInterractor::~DebugMidiControllerInterractor()
{
    // The subscription goes first, so a list published while the manager terminates can't call
    // back into an object being destroyed.
    subscription_.reset();
    if (deviceManager_)
        deviceManager_->terminate();
}

void DebugMidiControllerInterractor::setup() {}

void DebugMidiControllerInterractor::devicesChanged(const std::vector<std::shared_ptr<DC::Pedal>>& devices)
{
    // Built aside because the loop still looks up the old entries in model_.devices.
    std::vector<std::shared_ptr<DeviceViewModel>> listed;
    listed.reserve(devices.size());
    for (const auto& device : devices) {
        if (!device)
            continue;
        std::shared_ptr<DeviceViewModel> entry;
        // Entries are matched by pedal object, not by name or serial number: a pedal that comes
        // back as a new object starts with an empty log.
        for (const auto& known : model_.devices)
            if (known->device == device)
                entry = known;
        if (!entry) {
            entry = std::make_shared<DeviceViewModel>();
            entry->device = device;
        }
        listed.push_back(std::move(entry));
    }
    model_.devices = std::move(listed);
    modelUpdated();
}

void DebugMidiControllerInterractor::sendCommand(const std::string& text, int index)
{
    if (text.empty()) {
        DCLog("Error: Trying send empty message");
        return;
    }
    // Blanks are taken out before parsing, while the log keeps the text as typed: "90 3C" is
    // parsed as "903C" but logged as "90 3C".
    const std::vector<std::uint8_t> bytes = ByteHelper::hexToBytes(ByteHelper::filterWhiteSpace(text));
    // An index outside the list, such as -1 before a row is chosen, ends here with nothing logged,
    // reported or stored in lastBytes_.
    if (index < 0 || static_cast<std::size_t>(index) >= model_.devices.size())
        return;
    // The console hands no byte to a port or a pedal: its log says so, not "->SEND:".
    model_.devices[static_cast<std::size_t>(index)]->logs.push_back(
        MidiDeviceLog{text, clock_(), static_cast<std::int32_t>(MidiLogType::notSent)});
    lastBytes_ = bytes;
    modelUpdated();
    midiCommandDidSended(bytes);
}

void DebugMidiControllerInterractor::startScanMidi()
{
    if (!deviceManager_)
        return;
    // A running scan is not started again, but scanOnce follows in both cases, so each request
    // also makes an immediate pass.
    if (!deviceManager_->isScaning())
        deviceManager_->startScan();
    deviceManager_->scanOnce();
}

void DebugMidiControllerInterractor::modelUpdated()
{
    if (presenter_)
        presenter_->modelDidUpdated(model_.devices);
}

void DebugMidiControllerInterractor::midiCommandDidSended(const std::vector<std::uint8_t>& bytes)
{
    if (presenter_)
        presenter_->midiCommandDidSended(bytes);
}

// The interactor has to be non-null: the two request methods use it without a check.
DebugMidiControllerPresenter::DebugMidiControllerPresenter(std::shared_ptr<DebugMidiControllerInterractor> given)
    : interractor(std::move(given))
{
}

void DebugMidiControllerPresenter::setOutput(DebugMidiControllerOutput* output) { controllerOutput = output; }

DebugMidiControllerOutput* DebugMidiControllerPresenter::output() { return controllerOutput; }

void DebugMidiControllerPresenter::sendCommand(const std::string& text, int index)
{
    interractor->sendCommand(text, index);
}

void DebugMidiControllerPresenter::startScanMidi() { interractor->startScanMidi(); }

void DebugMidiControllerPresenter::modelDidUpdated(const std::vector<std::shared_ptr<DeviceViewModel>>& devices)
{
    if (controllerOutput)
        controllerOutput->modelDidUpdated(convertViewModelArray(devices));
}

void DebugMidiControllerPresenter::midiCommandDidSended(const std::vector<std::uint8_t>& bytes)
{
    std::vector<int> numbers;
    numbers.reserve(bytes.size());
    // Bytes from 0x80 up come out negative: 0x90 becomes -112, while 0x3C stays 60.
    for (const std::uint8_t byte : bytes)
        numbers.push_back(static_cast<std::int8_t>(byte));
    if (controllerOutput)
        controllerOutput->midiCommandDidSended(numbers);
}

UIDebugMidiDevice convertViewModel(const DeviceViewModel& device)
{
    UIDebugMidiDevice converted;
    // Without a pedal the name keeps its default, "unknown".
    if (device.device)
        converted.setName(device.device->getName());
    std::vector<UIMidiDeviceLog> lines;
    for (const auto& entry : device.logs) {
        UIMidiDeviceLog line;
        // The stored number becomes a MidiLogType here; setType turns a number outside 0 to 2 into
        // none.
        line.setType(entry.type);
        line.setLog(entry.log);
        line.setDate(UIMidiDeviceLog::Clock::time_point(std::chrono::milliseconds(entry.time)));
        lines.push_back(std::move(line));
    }
    converted.setLog(std::move(lines));
    return converted;
}

std::vector<UIDebugMidiDevice> convertViewModelArray(const std::vector<std::shared_ptr<DeviceViewModel>>& devices)
{
    std::vector<UIDebugMidiDevice> converted;
    converted.reserve(devices.size());
    // Skipping a null entry would shift the later rows against the indexes sendCommand takes;
    // devicesChanged puts no null into the list.
    for (const auto& device : devices)
        if (device)
            converted.push_back(convertViewModel(*device));
    return converted;
}
