/*
 * Finds pedals on the MIDI ports, keeps the list of them with one current device, and routes what
 * they send. The scanner thread lists ports, opens new ones and pings outputs; the replies travel
 * in a ConnectionRequest through detectorQueue_ to the detector thread, which asks for serial
 * numbers and lets portResponse create or refresh the device. Input callbacks copy messages to
 * inputQueue_, where processInput separates discovery replies from ordinary input. mutex_ guards
 * the device list and current device, tablesMutex_ the ports, connections and serial requests;
 * events are published with both released.
 */
#include "DeviceManager/DeviceManager.h"

#include "DataManager/DataManager.h"
#include "DeviceManager/BaseDevice.h"
#include "DeviceManager/DeviceFactory.h"
#include "DeviceManager/LEDBlincker.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiParser.h"
#include "DeviceManager/PresetLoadingManager.h"
#include "DeviceManager/SystemRequests.h"
#include "EventCenter/Events.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/Analytic/Profiler.h"
#include "Utils/DCHelper.h"
#include "Utils/ThreadPool.h"
#include "Utils/USBWatcher.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using DC::Events::EventName;

namespace {

// The program's own discovery requests; 0xFF matches any byte.
const std::vector<std::vector<unsigned char>> defaultMessageIgnoreList = {
    {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7},
    {0xF0, 0x00, 0x01, 0x55, 0xFF, 0xFF, 0x21, 0xF7},
};

// Lengths must be equal and 0xFF in the pattern stands for any byte: F0 00 01 55 FF FF 21 F7
// matches F0 00 01 55 12 03 21 F7.
bool matchesPattern(MidiIO::Bytes message, const std::vector<unsigned char>& pattern)
{
    if (message.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != 0xFF && pattern[i] != message[i])
            return false;
    }
    return true;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string hex(unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", value);
    return buffer;
}

// Ports that the program's own MIDI clients add to the service's lists.
bool isOwnPort(const std::string& name) { return MidiIO::isOwnPortName(name); }

void debugText(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, text); }

// The family is the high byte of a model code, so 0x1303 has family 0x13. Passing here is not
// enough to be supported: 0x1305 would pass and be asked for its serial, and portResponse would
// then find no factory for it in the default settings.
bool isMakerFamily(int family)
{
    return family == 0x12 || family == 0x13 || family == 0x17 || family == 0x18 || family == 0x19;
}

} // namespace

// Codes of family 0x12 are made by createKavrinth, the other listed ones by create. A model needs
// an entry here to become a device; portResponse drops a code without one.
DeviceManagerSettings DeviceManagerSettingsDefault()
{
    DeviceManagerSettings settings;
    for (std::uint16_t fidpid : {0x1201, 0x1202, 0x1203})
        settings.supportedDevices[fidpid] = &DeviceFactory::createKavrinth;
    for (std::uint16_t fidpid : {0x1303, 0x1304, 0x1702, 0x1703, 0x1705, 0x1706, 0x1707, 0x1801, 0x1802, 0x1901})
        settings.supportedDevices[fidpid] = &DeviceFactory::create;
    return settings;
}

bool isPresetReferseToDeviceType(const std::shared_ptr<Preset>& preset, const std::shared_ptr<DC::BaseDevice>& device)
{
    return device && preset && preset->deviceType == static_cast<std::int32_t>(device->deviceType());
}

// Blocks the calling thread for two seconds; the result is true in every case.
bool waitForInitialisation()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    return true;
}

// Two lower-case digits and a space per byte, the last one included: F0 7E gives "f0 7e ". That is
// the three characters per byte reserved below.
std::string vectorToHexString(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (unsigned char byte : bytes) {
        text.push_back(digits[byte >> 4]);
        text.push_back(digits[byte & 0x0F]);
        text.push_back(' ');
    }
    return text;
}

// ---- construction and shutdown

DeviceManager::DeviceManager()
    : settings_(DeviceManagerSettingsDefault()),
      usbDevicePortNames_({"osmuth", "hathervane", "ruvenna", "halvorn", "nimbrel", "dunmarch", "tobb", "quor", "lirra",
                           "moorvale", "wexley", "cendraljq", "parrowjq"})
{
    // Only this constructor listens for USB changes. A notice may arrive before the scanner thread
    // exists, since usbStateUpdated just sets counters and flags and wakes a condition.
    usbMonitor_ = USBWatcher::create();
    if (usbMonitor_)
        usbMonitor_->start([this] { usbStateUpdated(); });
    start();
}

DeviceManager::DeviceManager(DeviceManagerSettings settings)
    : settings_(std::move(settings)),
      usbDevicePortNames_({"osmuth", "hathervane", "ruvenna", "halvorn", "nimbrel", "dunmarch", "tobb", "quor", "lirra",
                           "moorvale", "wexley", "cendraljq", "parrowjq"})
{
    start();
}

void DeviceManager::start()
{
    startScanerWorker();
    startDeviceDetector();
    // The scanner thread makes no pass until a task is set, so this call is what sets the
    // repeating scan going.
    startScan();
}

DeviceManager::~DeviceManager()
{
    // The watcher's function points at this instance: it goes first.
    if (usbMonitor_)
        usbMonitor_->stop();
    terminate();
}

// Ends both threads and waits for them, so it must not be called on either one. scanTask_ is left
// as it is, which lets a repeating scan go on when resumeScaner starts a new thread.
void DeviceManager::stopDiscovery()
{
    std::shared_ptr<std::thread> scanner, detector;
    {
        // The thread pointers are moved out under the lock and joined without it. A second caller
        // finds them empty, and the null members let startScaner and startDeviceDetector start new
        // threads later.
        std::lock_guard lock(scannerLock_);
        scanner = std::move(scanner_);
        detector = std::move(detector_);
        scannerRunning_ = false;
        detectorRunning_ = false;
    }
    if (scanner) {
        {
            // The flag was changed under another lock, so the stop passes once through the
            // waiter's own. Without this the notify could fall between the waiter's test of the
            // flag and its sleep, and be lost. The same holds for the empty lock blocks below.
            std::lock_guard lock(taskLock_);
        }
        scannerCondition_.notify_all();
        {
            std::lock_guard lock(periodicLock_);
        }
        periodicCondition_.notify_all();
        if (scanner->joinable())
            scanner->join();
    }
    // The scanner feeds the detector's queue, so the detector is ended second and nothing is
    // queued after it has gone.
    if (detector) {
        {
            std::lock_guard lock(detectorLock_);
        }
        detectorCondition_.notify_all();
        if (detector->joinable())
            detector->join();
    }
}

void DeviceManager::retire(const std::shared_ptr<MidiDevice>& connection)
{
    if (!connection)
        return;
    // The ports are fetched before the close, so that the connection can still be taken off them
    // afterwards.
    auto output = connection->outputPort();
    auto input = connection->inputPort();
    connection->close();
    if (output)
        output->removeDevice(connection);
    if (input)
        input->removeDevice(connection);
}

void DeviceManager::terminate()
{
    // The exchange lets a single call do the work. From here on the flag also keeps startScaner
    // and startDeviceDetector from starting new threads.
    if (terminated_.exchange(true))
        return;
    stopDiscovery();
    {
        std::lock_guard lock(enumeratorMutex_);
        if (inputEnumerator_)
            inputEnumerator_->closePort();
    }

    // Copies are taken so that the calls into devices, connections and ports below run without the
    // locks; one that comes back into the manager does not block on them.
    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        devices = deviceList_;
    }
    ConnectionTable connections;
    std::map<std::string, std::shared_ptr<MidiInPort>> inputs;
    {
        std::lock_guard lock(tablesMutex_);
        connections = connections_;
        inputs = inputPorts_;
    }
    // Devices stop their own activity while their connections are still open; the connections are
    // closed next.
    for (auto& [key, device] : devices) {
        if (device)
            device->stopInteractions();
    }
    for (auto& [serial, connection] : connections)
        retire(connection);
    // Closed connections leave the loading turns.
    for (auto& [key, device] : devices) {
        if (device && device->mPresetLoadingHandler)
            device->mPresetLoadingHandler->notifyFinished();
    }
    {
        std::lock_guard lock(mutex_);
        deviceList_.clear();
        currentDevice_.reset();
    }
    {
        std::lock_guard lock(tablesMutex_);
        connections_.clear();
    }
    // No input callback may reach this instance once it is gone.
    for (auto& [key, port] : inputs)
        port->disconnected();

    {
        // Each of these empty blocks waits until whoever is inside that lock has left, so no work
        // under them is still running when the instance goes.
        std::lock_guard lock(scannerLock_);
    }
    {
        std::lock_guard lock(passLock_);
    }
    {
        std::lock_guard lock(detectorWorkLock_);
    }
    {
        std::lock_guard lock(detectorLock_);
    }
    {
        std::lock_guard lock(activePortLock_);
    }

    // Set first, so that a late callback returns before it queues anything. Queued tasks carry a
    // bare pointer to this manager, which is why the queue has to stop before the instance ends.
    inputDisabled_ = true;
    inputQueue_.stop();
}

void DeviceManager::setDataManager(std::shared_ptr<DataManager> manager)
{
    {
        std::lock_guard lock(mutex_);
        dataManager_ = manager;
    }
    if (!manager)
        return;
    // The callback captures the shared pedal table and not this instance, so an answer that comes
    // after the manager has gone still writes to live memory. Keys already present are
    // overwritten, others stay.
    manager->getDeviceList([known = knownPedals_](DeviceMap devices) {
        std::lock_guard lock(known->mutex);
        for (auto& [key, device] : devices)
            known->devices[key] = device;
    });
}

std::shared_ptr<DataManager> DeviceManager::getDataManager() const
{
    std::lock_guard lock(mutex_);
    return dataManager_;
}

DeviceManager::DeviceMap DeviceManager::getKnownPedals() const
{
    std::lock_guard lock(knownPedals_->mutex);
    return knownPedals_->devices;
}

// ---- device list

std::vector<DeviceManager::DevicePtr> DeviceManager::sortDevices(const DeviceMap& devices, DCSortOptions)
{
    std::vector<DevicePtr> list;
    // Null entries are left out because the comparison below dereferences both sides. Devices with
    // the same creation date come in no fixed order.
    for (const auto& [key, device] : devices) {
        if (device)
            list.push_back(device);
    }
    std::sort(list.begin(), list.end(),
              [](const DevicePtr& a, const DevicePtr& b) { return a->getCreationDate() < b->getCreationDate(); });
    return list;
}

std::vector<DeviceManager::DevicePtr> DeviceManager::getDeviceList() const
{
    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        devices = deviceList_;
    }
    return sortDevices(devices, DCSortOptions::CreationDate);
}

DeviceManager::DevicePtr DeviceManager::getDevice(const std::string& key) const
{
    std::lock_guard lock(mutex_);
    // The list is keyed by serial number, and portResponse passes a serial here, whatever the
    // helper's name suggests.
    return DC::DCHelper::getDeviceByFidpid(key, deviceList_);
}

std::shared_ptr<MidiDevice> DeviceManager::getMidiDevice(const std::string& serial) const
{
    std::lock_guard lock(tablesMutex_);
    return MidiDevice::getDeviceFromMap(serial, connections_);
}

DeviceManager::DevicePtr DeviceManager::getDeviceOfType(DC::DeviceType type) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [key, device] : deviceList_) {
        if (device && device->deviceType() == type)
            return device;
    }
    return nullptr;
}

void DeviceManager::publishDeviceList(DeviceMap devices)
{
    auto record = std::make_shared<DTO::DeviceListUpdatedDTO>();
    // The sorted list is made before the map is moved into the record on the next line.
    record->deviceList = sortDevices(devices, DCSortOptions::CreationDate);
    record->devices = std::move(devices);
    DC::Events::publish<EventName::DeviceListUpdate>(eventBus, record);
}

void DeviceManager::notifyDeviceListUpdated()
{
    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        devices = deviceList_;
    }
    publishDeviceList(std::move(devices));
}

// With no current device the record carries a null pointer, which is how subscribers learn that
// there is none.
void DeviceManager::notifyCurrentDevice()
{
    auto record = std::make_shared<DTO::CurrentDeviceChangedDTO>();
    record->device = getCurrentDevice();
    DC::Events::publish<EventName::CurrentDeviceChanges>(eventBus, record);
}

void DeviceManager::addDeviceToList(const std::string& key, const DevicePtr& device)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(mutex_);
        // Read under the same lock as the insertion, so exactly the device that fills an empty
        // list is made current below. When setCurrentDevice itself adds an unlisted device, that
        // device is already current and the nested call returns at its equality test.
        wasEmpty = deviceList_.empty();
        deviceList_[key] = device;
    }
    notifyDeviceListUpdated();
    if (wasEmpty)
        setCurrentDevice(device);
}

void DeviceManager::removeDeviceFromList(const DevicePtr& device, const DevicePtr& next)
{
    if (!device)
        return;
    if (auto blinker = device->getLEDBlincker())
        blinker->stopBlinckerTread();
    bool wasCurrent = false;
    {
        // Erasing and clearing the current device happen under one lock, so no other thread sees a
        // current device that has just left the list.
        std::lock_guard lock(mutex_);
        deviceList_.erase(device->getSerialNumber());
        if (currentDevice_ == device) {
            // A removed device is no longer current, with or without a next one.
            currentDevice_->mIsCurrent = false;
            currentDevice_.reset();
            wasCurrent = true;
        }
    }
    notifyDeviceListUpdated();
    if (wasCurrent)
        device->stopListenCurrentState();
    // A given next device takes over even if the removed one was not current; the device that was
    // current then stops listening first.
    if (next && next != getCurrentDevice()) {
        if (auto current = getCurrentDevice())
            current->stopListenCurrentState();
        setCurrentDevice(next);
    }
    // Reached with no successor, or with one that setCurrentDevice refused because it needs an
    // update. Subscribers and the loading manager must then hear that nothing is current.
    if (wasCurrent && !getCurrentDevice()) {
        notifyCurrentDevice();
        PresetLoadingManager::shared().setDeviceCurrent(nullptr);
    }
}

void DeviceManager::devicesConnectionUpdated()
{
    // A device may become current here, so this runs before the list is copied and the connection
    // changes are published.
    setFirstConnectedCurrentDevice();
    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        devices = deviceList_;
    }
    for (auto& [key, device] : devices) {
        // The exchange reports a change once. One that arrives after it sets the flag again and is
        // published by the next call.
        if (device && device->mConnectionChanged.exchange(false)) {
            auto record = std::make_shared<DTO::DeviceConnectionUpdatedDTO>();
            record->device = device;
            DC::Events::publish<EventName::DeviceConnectionUpdated>(eventBus, record);
        }
    }
}

// ---- current device

DeviceManager::DevicePtr DeviceManager::getCurrentDevice() const
{
    std::lock_guard lock(mutex_);
    return currentDevice_;
}

void DeviceManager::setCurrentDevice(const DevicePtr& device)
{
    if (!device)
        return;
    DevicePtr previous;
    bool listed = false;
    {
        // The lock covers just the comparison and the copy, because the calls into the device that
        // follow run unlocked.
        std::lock_guard lock(mutex_);
        if (currentDevice_ == device)
            return;
        previous = currentDevice_;
    }
    // A connected pedal with outdated firmware stays in the list but does not become current.
    // Virtual pedals are not checked.
    if (!device->isVirtual() && device->isUpdateRequired())
        return;
    if (previous)
        previous->mIsCurrent = false;
    debugText("Set current device:\n\tfidpid: " + hex(device->fidpid()));
    {
        std::lock_guard lock(mutex_);
        currentDevice_ = device;
        device->mIsCurrent = true;
        listed = deviceList_.count(device->getSerialNumber()) != 0;
    }
    // addDeviceToList takes mutex_ itself, so it has to be called after the block above has
    // released it.
    if (!listed)
        addDeviceToList(device->getSerialNumber(), device);
    log.opCurrentDeviceChanged(*device);
    // Initial data is requested before the change is announced. Listening starts after subscribers
    // have heard of the new device, and its connection is given to the loading manager last.
    device->loadInitialDataIfNeed();
    notifyCurrentDevice();
    device->deviceBecomeCurrent();
    device->startListenCurrentState();
    PresetLoadingManager::shared().setDeviceCurrent(device->getMidiDevice());
}

void DeviceManager::setFirstConnectedCurrentDevice()
{
    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        // An existing current device is kept, even when it is disconnected and another pedal is
        // connected.
        if (currentDevice_)
            return;
        devices = deviceList_;
    }
    for (auto& [key, device] : devices) {
        if (device && device->getState() == DeviceConnectionState::Connected) {
            setCurrentDevice(device);
            return;
        }
    }
}

// ---- presets

DeviceManager::DevicePtr DeviceManager::getDeviceForPreset(const std::shared_ptr<Preset>& preset, Source) const
{
    // A type of -1 matches no device, so such a preset is turned away before the list is searched.
    if (!preset || preset->deviceType == -1)
        return nullptr;
    std::lock_guard lock(mutex_);
    // The current device comes first, so with two pedals of one model the preset goes to the one
    // in use.
    if (isPresetReferseToDeviceType(preset, currentDevice_))
        return currentDevice_;
    for (const auto& [key, device] : deviceList_) {
        if (device && static_cast<std::int32_t>(device->deviceType()) == preset->deviceType)
            return device;
    }
    return nullptr;
}

void DeviceManager::setPresetToCurrentState(const std::shared_ptr<Preset>& preset, Source source,
                                            const DevicePtr& device)
{
    // The target is the given device if its model fits, else the current one, else the first
    // fitting device in the list. If none fits, nothing happens.
    if (!preset || preset->deviceType == -1)
        return;
    if (isPresetReferseToDeviceType(preset, device)) {
        device->setCurrentPreset(preset, true, source, false);
        return;
    }
    auto current = getCurrentDevice();
    if (isPresetReferseToDeviceType(preset, current)) {
        current->setCurrentPreset(preset, true, source, false);
        return;
    }
    DevicePtr other;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, candidate] : deviceList_) {
            if (isPresetReferseToDeviceType(preset, candidate)) {
                other = candidate;
                break;
            }
        }
    }
    if (!other)
        return;
    // This device is not current yet, so the preset is set with silent true, unlike in the two
    // cases above, and the device is then made current.
    other->setCurrentPreset(preset, true, source, true);
    setCurrentDevice(other);
}

// ---- pause and resume

int DeviceManager::pauseCount() const
{
    std::lock_guard lock(pauseMutex_);
    return pauseCount_;
}

void DeviceManager::pauseScaner()
{
    // Every pause counts: one that comes while another is carried out waits for it.
    std::lock_guard pause(pauseMutex_);
    PresetLoadingManager::shared().stop();
    // Only the outermost pause has threads to stop; nested ones just raise the count.
    if (pauseCount_ == 0)
        stopDiscovery();
    ++pauseCount_;

    DeviceMap devices;
    {
        std::lock_guard lock(mutex_);
        devices = deviceList_;
    }
    // Devices end their activity before their connections are retired below.
    for (auto& [key, device] : devices) {
        if (device)
            device->stopInteractions();
    }
    ConnectionTable connections;
    std::map<std::string, std::shared_ptr<MidiInPort>> inputs;
    std::map<std::string, std::shared_ptr<MidiOutPort>> outputs;
    {
        std::lock_guard lock(tablesMutex_);
        // Swapping empties the tables in one step under the lock. Messages still in the input
        // queue then find no port in routeQueued and are dropped, while the ports and connections
        // are closed from the local copies.
        connections.swap(connections_);
        inputs.swap(inputPorts_);
        outputs.swap(outputPorts_);
        esnRequests_.clear();
    }
    for (auto& [serial, connection] : connections)
        retire(connection);
    for (auto& [key, port] : inputs)
        port->disconnected();
    for (auto& [key, port] : outputs)
        port->disconnected();
    {
        std::lock_guard lock(mutex_);
        deviceList_.clear();
        if (currentDevice_)
            currentDevice_->mIsCurrent = false;
        currentDevice_.reset();
    }
    {
        std::lock_guard lock(knownPedals_->mutex);
        knownPedals_->devices.clear();
    }
    // The cleared list and the null current device are both announced, so subscribers let go of
    // the old pedals. After a resume, portResponse builds new device objects.
    publishDeviceList({});
    notifyCurrentDevice();
    inputDisabled_ = true;
}

void DeviceManager::resumeScaner()
{
    std::lock_guard pause(pauseMutex_);
    PresetLoadingManager::shared().start();
    // A resume without a pause stops here, so the count cannot go below zero.
    if (pauseCount_ == 0 || terminated_)
        return;
    // Discovery returns with the last resume: after two pauses the first call goes from 2 to 1 and
    // returns, the second reaches 0 and goes on.
    if (--pauseCount_ > 0)
        return;
    // Input is let in before the scanner starts; otherwise replies to its first pings would be
    // dropped in inputCallback.
    inputDisabled_ = false;
    startScaner();
    startDeviceDetector();
}

// ---- discovery

bool DeviceManager::startScanerWorker()
{
    {
        std::lock_guard lock(enumeratorMutex_);
        auto backend = MidiIO::backend();
        // Without a back end the enumerators stay null. The thread starts all the same, and its
        // passes count zero ports.
        if (backend) {
            inputEnumerator_ = backend->createInput(std::string(MidiIO::clientName), 100);
            outputEnumerator_ = backend->createOutput(std::string(MidiIO::clientName));
        }
    }
    startScaner();
    return true;
}

void DeviceManager::startScaner()
{
    // The test and the start share this lock, so two callers cannot start two scanners.
    std::lock_guard lock(scannerLock_);
    PresetLoadingManager::shared().start();
    if (scanner_ || terminated_)
        return;
    // Set before the thread exists, because scannerLoop ends as soon as it finds the flag false.
    scannerRunning_ = true;
    scanner_ = std::make_shared<std::thread>([this] { scannerLoop(); });
}

void DeviceManager::startDeviceDetector()
{
    std::lock_guard lock(scannerLock_);
    if (detector_ || terminated_)
        return;
    // Set before the thread starts, so that a stop during its first wait is never lost.
    detectorRunning_ = true;
    detector_ = std::make_shared<std::thread>([this] { detectorLoop(); });
}

void DeviceManager::startScan()
{
    {
        std::lock_guard lock(taskLock_);
        scanTask_ = std::make_shared<ScanTask>(ScanTask{true, 1000});
    }
    scannerCondition_.notify_all();
}

void DeviceManager::scanOnce()
{
    {
        std::lock_guard lock(taskLock_);
        // This replaces a repeating task too: after the single pass the scanner waits until
        // startScan or scanOnce sets another.
        scanTask_ = std::make_shared<ScanTask>(ScanTask{false, 1000});
    }
    scannerCondition_.notify_all();
}

void DeviceManager::stopScan()
{
    {
        std::lock_guard lock(taskLock_);
        // The thread lives on and a pass under way is finished; it then waits for a new task.
        scanTask_.reset();
    }
    scannerCondition_.notify_all();
}

bool DeviceManager::isUSBDevicePort(const std::string& name) const
{
    const std::string lower = lowerAscii(name);
    // A lower-case entry anywhere in the name is enough: "Osmuth MIDI 2" contains "osmuth".
    // Entries must be written in lower case, since only the port name is converted.
    return std::any_of(usbDevicePortNames_.begin(), usbDevicePortNames_.end(),
                       [&](const std::string& entry) { return lower.find(entry) != std::string::npos; });
}

std::shared_ptr<MidiPort> DeviceManager::getPort(int direction, const PortAddress& address) const
{
    const std::string key = address.hash();
    std::lock_guard lock(tablesMutex_);
    // 0 selects inputs and 1 outputs; other values give null, as does an unknown address.
    if (direction == 0) {
        auto it = inputPorts_.find(key);
        return it == inputPorts_.end() ? nullptr : it->second;
    }
    if (direction == 1) {
        auto it = outputPorts_.find(key);
        return it == outputPorts_.end() ? nullptr : it->second;
    }
    return nullptr;
}

bool DeviceManager::waitPortResponse(const std::shared_ptr<MidiOutPort>& port)
{
    {
        std::lock_guard lock(activePortLock_);
        portResponse_ = false;
    }
    setActivePort(port);
    {
        std::lock_guard lock(activePortLock_);
        std::this_thread::sleep_for(settings_.replyWait);
    }
    setActivePort(nullptr);
    return true;
}

void DeviceManager::setActivePort(std::shared_ptr<MidiOutPort> port)
{
    std::lock_guard lock(activePortLock_);
    activePort_ = std::move(port);
}

std::shared_ptr<MidiOutPort> DeviceManager::getActivePort() const
{
    std::lock_guard lock(activePortLock_);
    return activePort_;
}

void DeviceManager::usbStateUpdated()
{
    // The next passes follow each other quickly, so a pedal just plugged in is found sooner.
    // scanAbort_ makes the pass under way skip its remaining pings, though it still marks those
    // ports as seen.
    fastRescan_ = settings_.fastPassCount;
    scanAbort_ = true;
    {
        std::lock_guard lock(periodicLock_);
    }
    periodicCondition_.notify_all();
}

bool DeviceManager::scannerSleep(std::chrono::milliseconds period)
{
    std::unique_lock lock(periodicLock_);
    // Only a stop ends this wait early; a USB notice wakes it, but the predicate sends it back to
    // sleep. The result is false when the scanner is to end.
    periodicCondition_.wait_for(lock, period, [this] { return !scannerRunning_; });
    return scannerRunning_;
}

void DeviceManager::scannerLoop()
{
    DC::ThreadFactory::setName("DeviceManager::portscanner");
    if (!scannerSleep(settings_.scannerStartDelay))
        return;
    // Numbering restarts with every new thread. A port's lastSeenScan is only tested for equality
    // with the pass, and pauseScaner empties the port tables, so numbers from an earlier thread do
    // not linger there.
    int pass = 0;
    while (scannerRunning_) {
        ++pass;
        {
            std::unique_lock lock(taskLock_);
            scannerCondition_.wait(lock, [this] { return scanTask_ != nullptr || !scannerRunning_; });
            if (!scannerRunning_)
                return;
            if (!scanTask_->repeat)
                scanTask_.reset(); // this pass is its only pass
        }
        {
            std::lock_guard passLock(passLock_);
            runPass(pass);
        }
        if (!scannerRunning_)
            return;
        bool repeating = false;
        {
            std::lock_guard lock(taskLock_);
            repeating = scanTask_ && scanTask_->repeat;
        }
        // A one-time task, or one removed during the pass, sends the loop back to wait for the
        // next task without the periodic pause.
        if (!repeating)
            continue;
        {
            std::unique_lock lock(periodicLock_);
            const auto period = fastRescan_ > 0 ? settings_.fastPassWait : settings_.scanPeriod;
            // A USB notice cuts this wait short. With fast passes already due it returns at once,
            // and the pause below spaces the passes.
            periodicCondition_.wait_for(lock, period, [this] { return !scannerRunning_ || fastRescan_ > 0; });
        }
        if (!scannerRunning_)
            return;
        unsigned fast = fastRescan_.load();
        // Takes one fast pass without dropping below zero, even if usbStateUpdated stores a new
        // count meanwhile: a failed exchange reloads fast and the test is made again. After a
        // success fast still holds the old value, so a count of 1 becomes 0 and this pass is still
        // a fast one.
        while (fast > 0 && !fastRescan_.compare_exchange_weak(fast, fast - 1)) {
        }
        if (fast > 0 && !scannerSleep(settings_.fastPassPause))
            return;
    }
}

// One pass checks for silent pedals, registers new inputs, pings outputs and drops vanished ports,
// in that order. It tests for a stop between steps so that the join in stopDiscovery need not wait
// for a whole pass.
void DeviceManager::runPass(int pass)
{
    auto stopped = [this] { return !scannerRunning_; };

    unsigned inputCount = 0, outputCount = 0;
    {
        std::lock_guard lock(enumeratorMutex_);
        if (inputEnumerator_)
            inputCount = inputEnumerator_->getPortCount();
        if (outputEnumerator_)
            outputCount = outputEnumerator_->getPortCount();
        // Without enumerators the back end has said why in the log; passes go on with no ports.
    }
    if (stopped())
        return;

    // Touch check. The touch and grace counts are read and written under the
    // table lock, which the detector also holds when a pedal answers.
    std::vector<std::shared_ptr<MidiDevice>> silent;
    {
        std::lock_guard lock(tablesMutex_);
        const int touch = touchIndex_.load();
        for (auto& [serial, connection] : connections_) {
            // An excluded connection counts as having answered and leaves with grace. If its last
            // excluded pass has touch 10, the grace runs 2, 1, 0 over touches 10 to 12, and the
            // index is then set to 13. Without an answer it is silent at touch 15.
            if (connection->isExcludedFromScan()) {
                connection->touchIndex = touch;
                connection->graceCount = 3;
            }
            // touchIndex_ grows by one per pass and an answering pedal is stamped with its value.
            // A pedal stamped 7 is kept at touch 8, a difference of 1, and counts as silent at 9.
            // The absolute value is needed because the end of the grace sets an index one ahead.
            if (std::abs(touch - connection->touchIndex) > 1 && connection->graceCount == 0)
                silent.push_back(connection);
            if (connection->graceCount > 0 && --connection->graceCount == 0)
                connection->touchIndex = touch + 1;
        }
    }
    // Done after the table lock is released, so that whatever a connection does on losing its
    // pedal cannot block on that lock.
    for (auto& connection : silent)
        connection->disconnected();
    if (stopped())
        return;
    devicesConnectionUpdated();
    // Raised before the pings, so that answers to this pass are stamped with the value the next
    // pass compares with.
    ++touchIndex_;
    debugText("Connected ports: in[" + std::to_string(inputCount) + "], out[" + std::to_string(outputCount) + "]");

    for (unsigned i = 0; i < inputCount; ++i) {
        if (stopped())
            return;
        std::string name;
        {
            std::lock_guard lock(enumeratorMutex_);
            name = inputEnumerator_ ? inputEnumerator_->getPortName(i) : std::string();
        }
        if (isOwnPort(name))
            continue;
        const PortAddress address(name, static_cast<int>(i));
        const std::string key = address.hash();
        {
            std::lock_guard lock(tablesMutex_);
            // A known port is just marked as seen; without the mark it would count as vanished at
            // the end of the pass.
            if (auto it = inputPorts_.find(key); it != inputPorts_.end()) {
                it->second->lastSeenScan = pass;
                continue;
            }
        }
        auto port = std::make_shared<MidiInPort>(address);
        // A port whose callback cannot be registered stays out of the table, so the next pass
        // tries it again.
        if (!port->registerCallback(&DeviceManager::inputCallback, this))
            continue;
        port->lastSeenScan = pass;
        {
            // The callback is live before the port is listed. Messages routed in that moment find
            // no entry in routeQueued and are dropped.
            std::lock_guard lock(tablesMutex_);
            inputPorts_[key] = port;
        }
        MixPanel::Instance().foundPort(name);
        Profiler::Instance().addOrUpdatePort(true, port);
    }

    for (unsigned i = 0; i < outputCount; ++i) {
        // A stop leaves the whole pass and not just the loop: ports not visited yet lack this
        // pass's number and would be removed as vanished below.
        if (stopped())
            return;
        std::string name;
        {
            std::lock_guard lock(enumeratorMutex_);
            name = outputEnumerator_ ? outputEnumerator_->getPortName(i) : std::string();
        }
        // Windows' built-in software synthesizer is no pedal, and the program's own ports would
        // lead back to itself.
        if (name.find("Microsoft GS Wavetable Synth") != std::string::npos || isOwnPort(name))
            continue;
        const PortAddress address(name, static_cast<int>(i));
        const std::string key = address.hash();
        std::shared_ptr<MidiOutPort> port;
        {
            std::lock_guard lock(tablesMutex_);
            if (auto it = outputPorts_.find(key); it != outputPorts_.end())
                port = it->second;
        }
        if (!port) {
            port = MidiOutPort::makePort(address);
            if (!port)
                continue;
            {
                std::lock_guard lock(tablesMutex_);
                outputPorts_[key] = port;
            }
            Profiler::Instance().addOrUpdatePort(false, port);
        }
        // Marked before the pause and abort tests, so a port that is not pinged in this pass still
        // stays in the table.
        port->lastSeenScan = pass;
        if (port->isScanPaused() || scanAbort_)
            continue;

        port->tryLock(-1);
        const bool usb = isUSBDevicePort(name);
        auto request = std::make_shared<ConnectionRequest>(port, usb);
        {
            // The request must be in place before the ping, because processInput drops identity
            // replies while there is none. It is also what pairs the input a reply comes in on
            // with this output.
            std::lock_guard lock(connectionCritSection_);
            currentRequest_ = request;
        }
        port->ping();
        // A port recognised as USB waits for its first reply. Other interfaces get a fixed time,
        // in which replies from several pedals can be gathered.
        if (usb)
            request->waitForFirstResponse();
        else
            std::this_thread::sleep_for(settings_.interfaceReplyWait);
        port->unlock();
        {
            // processInput adds replies under this same lock, so once currentRequest_ is reset
            // here the queued request gets no late entries.
            std::lock_guard lock(connectionCritSection_);
            bool drop = false;
            for (const auto& entry : request->getConnectionMap()) {
                // One JQ pedal answering through a port not recognised as USB discards the whole
                // request, including its other entries.
                if (!usb && DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(entry.response.fidpid)))
                    drop = true;
            }
            if (!drop) {
                std::lock_guard detector(detectorLock_);
                detectorQueue_.push_back(request);
            }
            currentRequest_.reset();
        }
        detectorCondition_.notify_all();
    }

    // Cleared after the output loop, so one USB notice silences every ping left in the pass and
    // the next pass starts afresh.
    scanAbort_ = false;
    std::vector<std::shared_ptr<MidiPort>> vanished;
    {
        // Ports without this pass's number were not listed this time. They leave the tables under
        // the lock and are disconnected after it is released.
        std::lock_guard lock(tablesMutex_);
        for (auto it = inputPorts_.begin(); it != inputPorts_.end();) {
            if (it->second->lastSeenScan != pass) {
                vanished.push_back(it->second);
                it = inputPorts_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = outputPorts_.begin(); it != outputPorts_.end();) {
            if (it->second->lastSeenScan != pass) {
                vanished.push_back(it->second);
                it = outputPorts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& port : vanished) {
        log.opError_DeviceLost(port->address().hash());
        port->disconnected();
    }
    // The pedals of a vanished port are reported in this pass.
    if (!vanished.empty())
        devicesConnectionUpdated();
}

void DeviceManager::detectorLoop()
{
    DC::ThreadFactory::setName("DeviceManager::deviceDetector");
    {
        std::unique_lock lock(detectorLock_);
        detectorCondition_.wait_for(lock, settings_.detectorStartDelay, [this] { return !detectorRunning_; });
    }
    while (detectorRunning_) {
        std::shared_ptr<ConnectionRequest> request;
        {
            std::unique_lock lock(detectorLock_);
            detectorCondition_.wait(lock, [this] { return !detectorQueue_.empty() || !detectorRunning_; });
            if (!detectorRunning_)
                return;
            // The request stays in the queue while it is worked on, so collectLogData still counts
            // it; it is removed afterwards.
            request = detectorQueue_.front();
        }
        // Held for the whole request, which lets terminate wait for it by taking the lock once.
        // The detectorLock_ is free meanwhile, so the scanner can go on queueing.
        std::lock_guard work(detectorWorkLock_);
        workThrough(request);
        std::lock_guard lock(detectorLock_);
        auto it = std::find(detectorQueue_.begin(), detectorQueue_.end(), request);
        if (it != detectorQueue_.end())
            detectorQueue_.erase(it);
    }
}

void DeviceManager::workThrough(const std::shared_ptr<ConnectionRequest>& request)
{
    log.opDeviceScanStarted();
    // Serials are collected from every entry first, and the devices are made afterwards, when the
    // output locks have been given back.
    std::vector<std::pair<ConnectionEntry, std::string>> answered;
    for (const auto& entry : request->getConnectionMap()) {
        if (!detectorRunning_)
            return;
        const std::uint16_t fidpid = entry.response.fidpid;
        MixPanel::Instance().foundMidiDevice(fidpid);
        const int family = fidpid >> 8;
        // Replies from other makers' equipment, or without an output to ask on, are passed over
        // before any serial request is sent.
        if (!isMakerFamily(family) || !entry.output)
            continue;
        entry.output->tryLock(-1);
        auto event = Profiler::Instance().addESNRequestEvent(entry.output, entry.response.channel);
        std::shared_ptr<ESNRequest> esn;
        bool got = false;
        for (int attempt = 0; attempt < settings_.esnTries && !got && detectorRunning_; ++attempt) {
            esn = std::make_shared<ESNRequest>();
            esn->timeout = settings_.esnTimeoutMs;
            esn->callback = [](const std::string&) {};
            esn->request = request;
            {
                std::lock_guard lock(tablesMutex_);
                // Entered before the question is sent, so the reply finds it. processInput looks
                // it up with connectionKey of the input's address, which has to give the same text
                // as entry.hash(). A new attempt replaces the entry, so a late reply to the
                // previous one completes the newer request.
                esnRequests_[entry.hash()] = esn;
            }
            entry.output->requestESN(entry.response.channel, static_cast<std::uint8_t>(family),
                                     static_cast<std::uint8_t>(fidpid & 0xFF));
            got = esn->wait();
        }
        Profiler::Instance().finishEvent(entry.output, event);
        entry.output->unlock();
        // An empty serial counts as no answer, since the serial is the key of both the connection
        // table and the device list.
        if (got && esn && !esn->response().empty())
            answered.emplace_back(entry, esn->response());
    }
    for (const auto& [entry, serial] : answered) {
        if (!detectorRunning_)
            return;
        portResponse(entry, serial);
    }
}

// Called once per pedal that gave a serial. An unknown pedal, or one missing from either table,
// gets a new connection and device; a known one has its connection refreshed on the ports it
// answered on.
void DeviceManager::portResponse(const ConnectionEntry& entry, const std::string& serial)
{
    if (!entry.input || !entry.output || serial.empty())
        return;
    const auto& reply = entry.response;
    const std::uint16_t fidpid = reply.fidpid;
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    const int family = fidpid >> 8;
    const bool jq = DC::DeviceTypes::isJQDevice(type);

    std::shared_ptr<MidiDevice> connection;
    DevicePtr device;
    {
        std::lock_guard lock(tablesMutex_);
        connection = MidiDevice::getDeviceFromMap(serial, connections_);
    }
    device = getDevice(serial);

    if (!connection || !device) {
        auto fresh = std::make_shared<MidiDevice>(entry.output, entry.input);
        fresh->setFidpid(fidpid);
        std::uint8_t channel = reply.channel;
        // Family 0x13 and JQ pedals work on channel 0 whatever the reply says; the others keep the
        // channel they answered on.
        if (family == 0x13) {
            channel = 0;
        } else if (jq) {
            channel = 0;
            entry.input->setChannelFallback(true);
        }
        fresh->channel(channel);
        fresh->version(reply.version);
        fresh->setSerialNumber(serial);
        MixPanel::Instance().connectedToPedal(fidpid, reply.version.text);

        auto factory = settings_.supportedDevices.find(fidpid);
        // Nothing has been entered in a table yet, so leaving here for a model without a factory
        // needs no undoing.
        if (factory == settings_.supportedDevices.end() || !factory->second) {
            debugText("Found device not supported");
            return;
        }
        auto process = loadingController_.createProcess(serial);
        auto created = factory->second(fresh, process);
        if (!created)
            return;
        created->mPresetLoadingHandler = PresetLoadingManager::shared().registerDevice(fresh);
        debugText("[Device]Create device:\n[Device]\tfidpid: " + hex(fidpid) +
                  "\tchannel: " + std::to_string(fresh->channel()) + "\tversion: " + reply.version.text);

        std::shared_ptr<MidiDevice> replaced;
        {
            std::lock_guard lock(tablesMutex_);
            auto& slot = connections_[serial];
            // Puts the new connection in the table and hands back the one it replaces, null if
            // there was none.
            replaced = std::exchange(slot, fresh);
        }
        // A connection left without its device (removed from the list) ends
        // here, without closing the ports the new one uses.
        if (replaced && replaced != fresh) {
            auto oldOutput = replaced->outputPort();
            auto oldInput = replaced->inputPort();
            if (oldOutput)
                oldOutput->removeDevice(replaced);
            if (oldInput)
                oldInput->removeDevice(replaced);
            replaced->setConnection(nullptr, nullptr, replaced->version());
            replaced->close();
        }
        {
            // Stamped as having answered just now, so the touch check of the next pass does not
            // take it for silent.
            std::lock_guard lock(tablesMutex_);
            fresh->touchIndex = touchIndex_.load();
        }

        created->mDeviceType = type;
        created->history().setDevice(type, false);
        created->fidpid(fidpid);
        created->setSerialNumber(serial);
        created->mVersion = reply.version;
        // Only a device that accepts MIDI input is attached to the connection; for another kind
        // the cast gives null.
        if (auto input = std::dynamic_pointer_cast<DC::IMidiInputDevice>(created))
            fresh->connect(input);
        // The ports are attached after type, version and serial are set, so the first message
        // meets a finished device.
        entry.input->connect(fresh);
        entry.output->connect(fresh);

        addDeviceToList(serial, created);
        devicesConnectionUpdated();
        created->loadInitialDataIfNeed();
        log.opDeviceFound(*created, *fresh);
        return;
    }

    connection->setFidpid(fidpid);
    if (jq)
        entry.input->setChannelFallback(true);
    std::uint8_t channel = 0;
    if (family == 0x12) {
        // On family 0x12 a new channel counts as a break: the old connection is reported lost
        // before it takes the channel from the reply.
        if (reply.channel != connection->channel()) {
            connection->disconnected();
            log.opDisconnected(*connection);
        }
        channel = reply.channel;
    } else {
        auto record = std::make_shared<DTO::DeviceChannelChangedDTO>();
        record->device = device;
        // The event counts channels from 1, so a stored channel 0 is published as 1.
        record->channel = device->updateChannel() + 1;
        DC::Events::publish<EventName::DeviceChannelChanged>(eventBus, record);
    }
    connection->channel(channel);
    connection->version(reply.version);
    connection->setSerialNumber(serial);
    {
        std::lock_guard lock(tablesMutex_);
        connection->touchIndex = touchIndex_.load();
    }

    // Registered on the ports it answered on; ports it left let it go.
    auto oldOutput = connection->outputPort();
    auto oldInput = connection->inputPort();
    // Compared first, because taking the connection off a port it still uses would be needless
    // work before the connect calls below.
    if (oldOutput && oldOutput != entry.output)
        oldOutput->removeDevice(connection);
    if (oldInput && oldInput != entry.input)
        oldInput->removeDevice(connection);
    entry.input->connect(connection);
    entry.output->connect(connection);
    connection->setConnection(entry.output, entry.input, reply.version);
    devicesConnectionUpdated();
}

// ---- input

void DeviceManager::inputCallback(MidiInPort& input, MidiIO::Bytes message, double timeStamp)
{
    MidiInPort* port = &input;
    DeviceManager* manager = port->getDeviceManager();
    if (!manager || manager->inputDisabled_)
        return;
    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "Received:", message);
    if (!message.empty()) {
        const unsigned char status = message.front();
        // Polyphonic key pressure is dropped on every port, control changes only on ports that ask
        // for it.
        if (status >= 0xA0 && status <= 0xAF)
            return;
        if (status >= 0xB0 && status <= 0xBF && port->ignoreCC())
            return;
        if (status >= 0xF0) {
            // The program's own discovery questions can come back through a looped port; they must
            // not be taken for input from a pedal.
            for (const auto& pattern : defaultMessageIgnoreList) {
                if (matchesPattern(message, pattern))
                    return;
            }
        }
    }
    if (port->isEchoCommand(message))
        return;
    // The only copy: the bytes outlive the call on the input queue.
    std::vector<unsigned char> bytes(message.begin(), message.end());
    std::string key = port->address().hash();
    // The port pointer serves only as an identity here: routeQueued compares it with the table
    // entry and then works with the shared pointer, so a port removed in the meantime is not
    // touched.
    manager->inputQueue_.async([manager, port, key = std::move(key), bytes = std::move(bytes), timeStamp] {
        manager->routeQueued(port, key, bytes, timeStamp);
    });
}

void DeviceManager::routeQueued(const MidiInPort* port, const std::string& key,
                                const std::vector<unsigned char>& message, double timeStamp)
{
    std::shared_ptr<MidiInPort> shared;
    {
        std::lock_guard lock(tablesMutex_);
        auto it = inputPorts_.find(key);
        // A port opened again under the same address has the same key, so the pointer is compared
        // too; a message of the earlier port object is dropped.
        if (it == inputPorts_.end() || it->second.get() != port)
            return; // removed meanwhile
        shared = it->second;
    }
    processInput(timeStamp, message, shared);
}

void DeviceManager::processInput(double, const std::vector<unsigned char>& message,
                                 const std::shared_ptr<MidiInPort>& port)
{
    try {
        if (!port || message.empty())
            return;
        {
            // Looked up again because the port may have left the table since the caller checked,
            // and the lock is not held between the two.
            std::lock_guard lock(tablesMutex_);
            auto it = inputPorts_.find(port->address().hash());
            if (it == inputPorts_.end() || it->second != port)
                return;
        }
        // The upper four bits give the kind of message whatever the channel: 0xB3 is a control
        // change and 0xC0 a program change. 0xF goes on to the SysEx handling below.
        switch (message.front() >> 4) {
        case 0xB:
            port->pushCC(message);
            return;
        case 0xC:
            port->pushPatch(message);
            return;
        case 0xF:
            break;
        default:
            DCLog("Undefined first byte from midi input");
            Util::Logger::print(L"Undefined first byte from midi input");
            return;
        }
        // Only 0xF0 opens a SysEx message; others of the group, such as the clock 0xF8, end here.
        if ((message.front() & 0x0F) != 0)
            return;
        // The next test reads up to index 4.
        if (message.size() < 5)
            return;
        // An identity request is a question and not a reply. Byte 2, the channel, is not tested,
        // so this also catches requests that the ignore list, fixed to 0x7F, lets through.
        if (message[1] == 0x7E && message[3] == 0x06 && message[4] == 0x01)
            return;

        if (MidiParser::isIdentityResponse(message)) {
            std::lock_guard lock(connectionCritSection_);
            // A reply that arrives when no ping is waiting belongs to no request and is dropped.
            if (!currentRequest_)
                return;
            const auto reply = MidiParser::parseIdentityResponse(message);
            currentRequest_->addResponse(port, reply);
            auto event = Profiler::Instance().createEvent(true);
            char text[48];
            std::snprintf(text, sizeof text, "ch: %d, fidpid: 0x%02X", reply.channel, reply.fidpid);
            event->name = "Identity response";
            event->text = text;
            Profiler::Instance().addEvent(port, event);
            return;
        }
        const bool esn = MidiParser::isESNResponse(message);
        if (esn || MidiParser::isLegacyESNResponse(message)) {
            const auto reply =
                esn ? MidiParser::parseESNResponse(message) : MidiParser::parseLegacyESNResponse(message);
            std::shared_ptr<ESNRequest> request;
            {
                // The lock covers only the lookup. A serial nobody asked for finds no entry and is
                // dropped; otherwise setResponse hands it to the request on which workThrough is
                // waiting.
                std::lock_guard lock(tablesMutex_);
                auto it = esnRequests_.find(connectionKey(port->address()));
                if (it != esnRequests_.end())
                    request = it->second;
            }
            if (!request)
                return;
            Profiler::Instance().addESNResponseEvent(port, 0, reply.serial);
            request->setResponse(reply.serial);
            return;
        }
        auto event = Profiler::Instance().createEvent(true);
        event->name = "Input";
        Profiler::Instance().addEvent(port, event);
        // Whatever is not part of discovery goes on through the port it came in on.
        port->push(message);
    } catch (...) {
        // input that cannot be read is dropped
    }
}

// The locks are taken one after the other and not nested, so the counts may come from slightly
// different moments. Without a current device the name and code keep their defaults.
void DeviceManager::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::DeviceManagerInfo info;
    {
        std::lock_guard lock(tablesMutex_);
        info.inputs = inputPorts_.size();
        info.outputs = outputPorts_.size();
    }
    {
        std::lock_guard lock(detectorLock_);
        info.detectionQueue = detectorQueue_.size();
    }
    if (auto current = getCurrentDevice()) {
        info.currentName = current->getSerialNumber();
        info.currentFidpid = static_cast<std::uint16_t>(current->fidpid());
    }
    entry.deviceManager = info;
}
