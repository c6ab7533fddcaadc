#include "DeviceManager/DeviceManager.h"

#include "DataManager/DataManager.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Device/LEDBlincker.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/Discovery/MidiInputRouter.h"
#include "DeviceManager/Discovery/PedalDetector.h"
#include "DeviceManager/Discovery/PortScanner.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "EventCenter/Events.h"
#include "Logger.h"
#include "Models/DCPreset.h"
#include "Profiles/ModelProfile.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/InstalledSource.h"
#include "Utils/ThreadPool.h"
#include "Utils/USBWatcher.h"

#include <algorithm>
#include <cstdio>
#include <future>
#include <set>
#include <system_error>
#include <thread>

using DC::Events::EventName;

namespace {

std::string hex(unsigned value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%x", value);
    return buffer;
}

void debugText(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, text); }

std::vector<std::string> usbDevicePortNames()
{
    std::vector<std::string> names;
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (*profile->device.usbPortName != '\0')
            names.emplace_back(profile->device.usbPortName);
    return names;
}

} // namespace

DeviceManagerSettings DeviceManagerSettingsDefault()
{
    DeviceManagerSettings settings;
    using namespace DC::DeviceTypes;
    for (DC::DeviceType type : devicesOf(DC::ModelGroup::Kavrinth))
        settings.supportedDevices[static_cast<std::uint16_t>(FidPidFromType(type))] = &DeviceFactory::createKavrinth;
    // The compact pedals and the JQ models, but for those whose profile gives them no pedal object.
    for (DC::ModelGroup group : {DC::ModelGroup::Compact, DC::ModelGroup::JQ})
        for (DC::DeviceType type : devicesOf(group))
            if (!DC::profileOf(type).device.noPedalObject)
                settings.supportedDevices[static_cast<std::uint16_t>(FidPidFromType(type))] = &DeviceFactory::create;
    return settings;
}

bool isPresetReferseToDeviceType(const std::shared_ptr<Preset>& preset, const std::shared_ptr<DC::BaseDevice>& device)
{
    return device && preset && preset->deviceType == static_cast<std::int32_t>(device->deviceType());
}

bool waitForInitialisation()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    return true;
}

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

namespace {
DC::InstalledSource<DeviceManager>& engineSource()
{
    static DC::InstalledSource<DeviceManager> source;
    return source;
}

DeviceManagerSettings settingsHandingPedalsTo(std::weak_ptr<DC::DeviceHost> host)
{
    auto settings = DeviceManagerSettingsDefault();
    settings.pedalsHost = std::move(host);
    return settings;
}
} // namespace

void DeviceManager::setEngineSource(EngineSource source) { engineSource().install(source); }

std::shared_ptr<DeviceManager> DeviceManager::engine() { return engineSource().get(); }

std::shared_ptr<DeviceManager> DeviceManager::create()
{
    return started(std::make_unique<DeviceManager>(Made{}, DeviceManagerSettingsDefault(), true));
}

std::shared_ptr<DeviceManager> DeviceManager::create(std::weak_ptr<DC::DeviceHost> pedalsHost)
{
    return started(std::make_unique<DeviceManager>(Made{}, settingsHandingPedalsTo(std::move(pedalsHost)), true));
}

std::shared_ptr<DeviceManager> DeviceManager::create(DeviceManagerSettings settings)
{
    return started(std::make_unique<DeviceManager>(Made{}, std::move(settings), false));
}

std::shared_ptr<DeviceManager> DeviceManager::started(std::unique_ptr<DeviceManager> made)
{
    // Its pedals hold it while they report, so the last owner may let go on
    // one of the manager's own threads (the detector's, a pedal's), which its
    // ending joins. Let go anywhere but on the thread that made it, it ends
    // on a thread of its own, which the thread joiner joins.
    const auto maker = std::this_thread::get_id();
    std::shared_ptr<DeviceManager> manager(made.release(), [maker](DeviceManager* gone) {
        if (std::this_thread::get_id() == maker) {
            delete gone;
            return;
        }
        DC::ThreadJoiner::adopt(DC::ThreadFactory::start("devmgr-end", [gone] { delete gone; }));
    });
    manager->start();
    return manager;
}

DeviceManager::DeviceManager(Made, DeviceManagerSettings settings, bool watchUsb)
    : settings_(std::move(settings)), watchUsb_(watchUsb)
{
    // The rooms reach one another through these hooks only. The router's
    // hooks run on its own queue, or for a pedal's frame on the MIDI
    // service's thread; both are over in terminate before any room goes.
    MidiInputRouter::Hooks routing;
    routing.listedPort = [this](const std::string& key) { return scanner_->listedInput(key); };
    routing.identityReply = [this](const std::shared_ptr<MidiInPort>& port, const MidiParser::IdentityResponse& reply) {
        scanner_->identityReply(port, reply);
    };
    routing.serialReply = [this](const std::shared_ptr<MidiInPort>& port, const MidiParser::ESNResponse& reply) {
        detector_->serialReply(port, reply.serial);
    };
    router_ = std::make_shared<MidiInputRouter>(std::move(routing));

    PedalDetector::Settings detection;
    detection.startDelay = settings_.detectorStartDelay;
    detection.esnTimeoutMs = settings_.esnTimeoutMs;
    detection.esnTries = settings_.esnTries;
    detector_ = std::make_unique<PedalDetector>(
        detection, [this](const ConnectionEntry& entry, const std::string& serial) { portResponse(entry, serial); });

    PortScanner::Settings scanning;
    scanning.scanPeriod = settings_.scanPeriod;
    scanning.startDelay = settings_.scannerStartDelay;
    scanning.interfaceReplyWait = settings_.interfaceReplyWait;
    scanning.fastPassWait = settings_.fastPassWait;
    scanning.fastPassPause = settings_.fastPassPause;
    scanning.replyWait = settings_.replyWait;
    scanning.fastPassCount = settings_.fastPassCount;
    scanning.usbPortNames = usbDevicePortNames();
    PortScanner::Hooks hooks;
    hooks.touchCheck = [this](int touch) { touchCheck(touch); };
    hooks.requestReady = [this](const std::shared_ptr<ConnectionRequest>& request) { detector_->queue(request); };
    hooks.portsVanished = [this](const std::vector<std::shared_ptr<MidiPort>>& ports) { portsVanished(ports); };
    hooks.input = router_;
    scanner_ = std::make_unique<PortScanner>(std::move(scanning), std::move(hooks));
}

void DeviceManager::start()
{
    if (watchUsb_) {
        usbMonitor_ = USBWatcher::create();
        if (usbMonitor_)
            usbMonitor_->start([this] { usbStateUpdated(); });
    }
    setCatchUps();
    startScanerWorker();
    startDeviceDetector();
    startScan();
}

DeviceManager::~DeviceManager()
{
    // The watcher's function points at this instance: it goes first.
    if (usbMonitor_)
        usbMonitor_->stop();
    terminate();
    if (portCloser_.joinable()) {
        if (portCloser_.get_id() == std::this_thread::get_id())
            DC::ThreadJoiner::adopt(std::move(portCloser_));
        else
            portCloser_.join();
    }
    // The catch-ups read the device list, which goes before the bus.
    eventBus.clearCatchUps();
}

void DeviceManager::stopDiscovery()
{
    scanner_->stop();
    detector_->stop();
}

void DeviceManager::retire(const std::shared_ptr<MidiDevice>& connection)
{
    if (connection)
        connection->release();
}

void DeviceManager::terminate()
{
    if (terminated_.exchange(true))
        return;
    {
        // A resume under way either is over or sees the instance terminated.
        std::lock_guard pause(pauseMutex_);
        stopDiscovery();
    }
    // No input reaches this instance from now on.
    router_->stop();
    scanner_->closeService();
    // Each client closes through the MIDI service, which answers one request
    // at a time, at a cycle of its own: the scanner's lists go on a thread of
    // their own at once, beside the devices' stops, and the ports after them
    // there, beside the rest of the shutdown. Nothing reaches the ports then
    // (the router has stopped and the connections have let them go); the
    // destructor waits for the last one.
    auto handOver = std::make_shared<std::promise<std::vector<std::shared_ptr<MidiPort>>>>();
    auto lists = std::make_shared<std::vector<std::unique_ptr<MidiIO::Port>>>(scanner_->takeService());
    // (held through pointers: a thread's body is copied, and the ports are
    // to be let go there, not where the promise goes)
    auto closeAll =
        [lists, ports = std::make_shared<std::future<std::vector<std::shared_ptr<MidiPort>>>>(handOver->get_future())] {
            MidiIO::ClosingForGood closing;
            lists->clear();
            std::vector<std::shared_ptr<MidiPort>> taken;
            try {
                taken = ports->get();
            } catch (const std::future_error&) {
                return; // the terminate did not get as far as the ports
            }
            // Each port closes with its client on a thread of its own: an
            // output's close first waits for its client's next cycle (RtMidi lets
            // its process callback finish with the port), and one after another
            // those waits add up, up to a second each when a cycle is late. Side
            // by side they overlap; the service still takes the clients' closes
            // one at a time, as it comes to them.
            std::vector<std::thread> closers;
            for (auto& port : taken) {
                auto held = std::make_shared<std::shared_ptr<MidiPort>>(std::move(port));
                auto close = [held] {
                    MidiIO::ClosingForGood closingHere;
                    (*held)->disconnected();
                    held->reset();
                };
                try {
                    closers.push_back(DC::ThreadFactory::start("devmgr-close", close));
                } catch (const std::system_error&) {
                    close();
                }
            }
            taken.clear();
            for (auto& closer : closers)
                closer.join();
        };
    try {
        portCloser_ = DC::ThreadFactory::start("devmgr-close", std::move(closeAll));
    } catch (const std::system_error&) {
        handOver.reset();
        lists->clear();
    }

    const DeviceMap devices = list_.devices();
    {
        // Every port goes with this instance: each is left to its client's
        // close, which takes it out of the MIDI service with the client.
        // Each device stops on a thread of its own: its stop closes its
        // output, which waits for its client's next cycle (see closeAll), and
        // side by side those waits overlap.
        // The last hold on this instance may go in a task of one of its
        // devices (an event it published): that device's stop waits for the
        // task, which is this terminate, so its thread is not waited for here
        // but joined once it has ended.
        std::vector<std::thread> stops;
        for (auto& [key, device] : devices) {
            if (!device)
                continue;
            auto stop = [device] {
                MidiIO::ClosingForGood closingHere;
                device->stopInteractions();
            };
            try {
                auto thread = DC::ThreadFactory::start("devmgr-stop", stop);
                if (device->runsOnThisThread())
                    DC::ThreadJoiner::adopt(std::move(thread));
                else
                    stops.push_back(std::move(thread));
            } catch (const std::system_error&) {
                stop();
            }
        }
        for (auto& stop : stops)
            stop.join();
    }
    for (auto& [serial, connection] : list_.takeConnections())
        retire(connection);
    // Closed connections leave the loading turns.
    for (auto& [key, device] : devices) {
        if (device && device->mPresetLoadingHandler)
            device->mPresetLoadingHandler->notifyFinished();
    }
    list_.clear();
    auto ports = scanner_->takePorts();
    if (handOver) {
        handOver->set_value(std::move(ports));
    } else {
        // No thread for them: they close here.
        MidiIO::ClosingForGood closing;
        for (auto& port : ports)
            port->disconnected();
    }
    detector_->clearRequests();
}

void DeviceManager::setDataManager(std::shared_ptr<DataManager> manager)
{
    {
        std::lock_guard lock(dataManagerMutex_);
        dataManager_ = manager;
    }
    if (!manager)
        return;
    manager->getDeviceList([known = knownPedals_](DeviceMap devices) {
        std::lock_guard lock(known->mutex);
        for (auto& [key, device] : devices)
            known->devices[key] = device;
    });
}

std::shared_ptr<DataManager> DeviceManager::getDataManager() const
{
    std::lock_guard lock(dataManagerMutex_);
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
    return sortDevices(list_.devices(), DCSortOptions::CreationDate);
}

DeviceManager::DevicePtr DeviceManager::getDevice(const std::string& key) const { return list_.find(key); }

std::shared_ptr<MidiDevice> DeviceManager::getMidiDevice(const std::string& serial) const
{
    return list_.connection(serial);
}

DeviceManager::DevicePtr DeviceManager::getDeviceOfType(DC::DeviceType type) const { return list_.findOfType(type); }

namespace {

std::shared_ptr<DTO::DeviceListUpdatedDTO> deviceListRecord(DeviceManager::DeviceMap devices)
{
    auto record = std::make_shared<DTO::DeviceListUpdatedDTO>();
    const auto sorted = DeviceManager::sortDevices(devices, DCSortOptions::CreationDate);
    record->deviceList.assign(sorted.begin(), sorted.end());
    record->devices.insert(devices.begin(), devices.end());
    return record;
}

std::shared_ptr<DTO::CurrentDeviceChangedDTO> currentDeviceRecord(DeviceManager::DevicePtr device)
{
    auto record = std::make_shared<DTO::CurrentDeviceChangedDTO>();
    record->device = std::move(device);
    return record;
}

std::shared_ptr<DTO::DeviceConnectionUpdatedDTO> connectionRecord(DeviceManager::DevicePtr device)
{
    auto record = std::make_shared<DTO::DeviceConnectionUpdatedDTO>();
    record->device = std::move(device);
    return record;
}

} // namespace

void DeviceManager::publishDeviceList(DeviceMap devices)
{
    DC::Events::publish<EventName::DeviceListUpdate>(eventBus, deviceListRecord(std::move(devices)));
}

void DeviceManager::notifyDeviceListUpdated() { publishDeviceList(list_.devices()); }

void DeviceManager::notifyCurrentDevice()
{
    DC::Events::publish<EventName::CurrentDeviceChanges>(eventBus, currentDeviceRecord(getCurrentDevice()));
}

void DeviceManager::setCatchUps()
{
    // A screen that subscribes once pedals were found and made current hears
    // of them as one that subscribed from the start did: the list, the
    // current pedal, and each pedal's connection (virtual pedals report none).
    using DC::Events::payloadOf;
    eventBus.setCatchUp(EventName::DeviceListUpdate, [this] {
        return std::vector<DC::Events::Payload>{
            payloadOf<EventName::DeviceListUpdate>(deviceListRecord(list_.devices()))};
    });
    eventBus.setCatchUp(EventName::CurrentDeviceChanges, [this] {
        return std::vector<DC::Events::Payload>{
            payloadOf<EventName::CurrentDeviceChanges>(currentDeviceRecord(list_.current()))};
    });
    // The current pedal's history, as its last report of it gave it: read
    // before the history screen was made, it would otherwise show nothing
    // until the pedal's next change.
    eventBus.setCatchUp(EventName::PedalHistoryUpdate, [this] {
        std::vector<DC::Events::Payload> payloads;
        if (const auto device = list_.current()) {
            auto record = std::make_shared<DTO::HistoryUpdatedDTO>();
            record->device = device;
            record->history = device->history().entries();
            payloads.push_back(payloadOf<EventName::PedalHistoryUpdate>(std::move(record)));
        }
        return payloads;
    });
    eventBus.setCatchUp(EventName::DeviceConnectionUpdated, [this] {
        std::vector<DC::Events::Payload> payloads;
        for (auto& device : sortDevices(list_.devices(), DCSortOptions::CreationDate))
            if (!device->isVirtual())
                payloads.push_back(payloadOf<EventName::DeviceConnectionUpdated>(connectionRecord(device)));
        return payloads;
    });
}

void DeviceManager::addDeviceToList(const std::string& key, const DevicePtr& device)
{
    const bool wasEmpty = list_.add(key, device);
    notifyDeviceListUpdated();
    bool preferred = false;
    if (device && !key.empty()) {
        std::lock_guard lock(preferredMutex_);
        preferred = key == preferredCurrent_;
    }
    if (wasEmpty || preferred)
        setCurrentDevice(device);
    if (preferred && getCurrentDevice() == device) {
        std::lock_guard lock(preferredMutex_);
        preferredCurrent_.clear();
    }
}

void DeviceManager::preferAsCurrent(const std::string& serial)
{
    std::lock_guard lock(preferredMutex_);
    preferredCurrent_ = serial;
}

void DeviceManager::removeDeviceFromList(const DevicePtr& device, const DevicePtr& next)
{
    if (!device)
        return;
    if (auto blinker = device->getLEDBlincker())
        blinker->stopBlinckerTread();
    const bool wasCurrent = list_.remove(device);
    notifyDeviceListUpdated();
    if (wasCurrent)
        device->stopListenCurrentState();
    if (next && next != getCurrentDevice()) {
        if (auto current = getCurrentDevice())
            current->stopListenCurrentState();
        setCurrentDevice(next);
    }
    if (wasCurrent && !getCurrentDevice()) {
        notifyCurrentDevice();
        PresetLoadingManager::shared().setDeviceCurrent(nullptr);
    }
}

void DeviceManager::devicesConnectionUpdated()
{
    setFirstConnectedCurrentDevice();
    for (auto& [key, device] : list_.devices()) {
        if (device && device->mConnectionChanged.exchange(false))
            DC::Events::publish<EventName::DeviceConnectionUpdated>(eventBus, connectionRecord(device));
    }
}

// ---- current device

DeviceManager::DevicePtr DeviceManager::getCurrentDevice() const { return list_.current(); }

void DeviceManager::setCurrentDevice(const DevicePtr& device)
{
    if (!device || list_.current() == device)
        return;
    if (!device->isVirtual() && device->isUpdateRequired())
        return;
    debugText("Set current device:\n\tfidpid: " + hex(device->fidpid()));
    bool listed = false;
    if (!list_.makeCurrent(device, listed))
        return;
    if (!listed)
        addDeviceToList(device->getSerialNumber(), device);
    log.opCurrentDeviceChanged(*device);
    device->loadInitialDataIfNeed();
    notifyCurrentDevice();
    device->deviceBecomeCurrent();
    device->startListenCurrentState();
    PresetLoadingManager::shared().setDeviceCurrent(device->getMidiDevice());
}

void DeviceManager::setFirstConnectedCurrentDevice()
{
    if (list_.current())
        return;
    for (auto& [key, device] : list_.devices()) {
        if (device && device->getState() == DeviceConnectionState::Connected) {
            setCurrentDevice(device);
            return;
        }
    }
}

// ---- presets

DeviceManager::DevicePtr DeviceManager::getDeviceForPreset(const std::shared_ptr<Preset>& preset, Source) const
{
    if (!preset || preset->deviceType == -1)
        return nullptr;
    return list_.findForPreset(preset);
}

void DeviceManager::setPresetToCurrentState(const std::shared_ptr<Preset>& preset, Source source,
                                            const DevicePtr& device)
{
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
    DevicePtr other = list_.firstOfModel(preset);
    if (!other)
        return;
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
    {
        std::lock_guard lock(preferredMutex_);
        preferredCurrent_.clear();
    }
    PresetLoadingManager::shared().stop();
    if (pauseCount_ == 0)
        stopDiscovery();
    ++pauseCount_;

    for (auto& [key, device] : list_.devices()) {
        if (device)
            device->stopInteractions();
    }
    detector_->clearRequests();
    for (auto& [serial, connection] : list_.takeConnections())
        retire(connection);
    for (auto& port : scanner_->takePorts())
        port->disconnected();
    list_.clear();
    {
        std::lock_guard lock(knownPedals_->mutex);
        knownPedals_->devices.clear();
    }
    publishDeviceList({});
    notifyCurrentDevice();
    router_->setDisabled(true);
}

void DeviceManager::resumeScaner()
{
    std::lock_guard pause(pauseMutex_);
    PresetLoadingManager::shared().start();
    if (pauseCount_ == 0 || terminated_)
        return;
    if (--pauseCount_ > 0)
        return;
    router_->setDisabled(false);
    startScaner();
    startDeviceDetector();
}

// ---- discovery

bool DeviceManager::startScanerWorker()
{
    scanner_->openService();
    startScaner();
    return true;
}

void DeviceManager::startScaner()
{
    PresetLoadingManager::shared().start();
    if (terminated_)
        return;
    scanner_->start();
}

void DeviceManager::startDeviceDetector()
{
    if (terminated_)
        return;
    detector_->start();
}

void DeviceManager::startScan() { scanner_->startScan(); }

void DeviceManager::scanOnce() { scanner_->scanOnce(); }

void DeviceManager::stopScan() { scanner_->stopScan(); }

bool DeviceManager::isScaning() const { return scanner_->isRunning(); }

bool DeviceManager::isUSBDevicePort(const std::string& name) const { return scanner_->isUSBDevicePort(name); }

std::shared_ptr<MidiPort> DeviceManager::getPort(int direction, const PortAddress& address) const
{
    return scanner_->getPort(direction, address);
}

bool DeviceManager::waitPortResponse(const std::shared_ptr<MidiOutPort>& port)
{
    return scanner_->waitPortResponse(port);
}

void DeviceManager::setActivePort(std::shared_ptr<MidiOutPort> port) { scanner_->setActivePort(std::move(port)); }

std::shared_ptr<MidiOutPort> DeviceManager::getActivePort() const { return scanner_->getActivePort(); }

int DeviceManager::touchIndex() const { return scanner_->touchIndex(); }

int DeviceManager::scanPassesFinished() const { return scanner_->progress().passesFinished; }

std::optional<std::chrono::milliseconds> DeviceManager::waitForScanPasses(int passes,
                                                                          std::chrono::milliseconds limit) const
{
    if (auto progress = scanner_->waitForPasses(passes, limit))
        return progress->nextWait;
    return std::nullopt;
}

bool DeviceManager::waitForDetectorIdle(std::chrono::milliseconds limit) const
{
    return detector_->waitUntilIdle(limit);
}

bool DeviceManager::waitForInputHandled(std::chrono::milliseconds limit) { return router_->waitUntilHandled(limit); }

void DeviceManager::usbStateUpdated() { scanner_->usbStateUpdated(); }

void DeviceManager::touchCheck(int touch)
{
    std::vector<std::shared_ptr<MidiDevice>> silent;
    for (auto& [serial, connection] : list_.connections()) {
        if (connection->silentAt(touch))
            silent.push_back(connection);
    }
    for (auto& connection : silent)
        connection->disconnected();
    devicesConnectionUpdated();
}

void DeviceManager::portsVanished(const std::vector<std::shared_ptr<MidiPort>>& ports)
{
    detector_->forget(ports);
    // Each connection on a vanished port ends once, however many of its ports went.
    std::set<std::shared_ptr<MidiDevice>> lost;
    for (const auto& port : ports) {
        for (auto& client : port->devices())
            if (auto connection = std::dynamic_pointer_cast<MidiDevice>(client))
                lost.insert(std::move(connection));
    }
    for (const auto& connection : lost) {
        log.opDeviceLost(*connection) << "the pedal's port is gone";
        retire(connection);
        // Reported even when a silent pass has marked it disconnected already.
        if (auto device = list_.find(connection->serialNumber()))
            device->mConnectionChanged = true;
    }
    for (const auto& port : ports)
        port->disconnected();
    // The pedals of a vanished port are reported in this pass.
    devicesConnectionUpdated();
}

void DeviceManager::portResponse(const ConnectionEntry& entry, const std::string& serial)
{
    if (!entry.input || !entry.output || serial.empty())
        return;
    const auto& reply = entry.response;
    const std::uint16_t fidpid = reply.fidpid;
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    const bool kavrinth = MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Kavrinth);
    const bool jq = DC::DeviceTypes::isJQDevice(type);

    std::shared_ptr<MidiDevice> connection = list_.connection(serial);
    DevicePtr device = getDevice(serial);

    if (!connection || !device) {
        auto fresh = std::make_shared<MidiDevice>(entry.output, entry.input);
        fresh->setFidpid(fidpid);
        std::uint8_t channel = reply.channel;
        if (MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Compact13)) {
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
        if (factory == settings_.supportedDevices.end() || !factory->second) {
            debugText("Found device not supported");
            return;
        }
        auto process = loadingController_.createProcess(serial);
        auto created = factory->second(fresh, process, settings_.pedalsHost.value_or(weak_from_this()));
        if (!created)
            return;
        created->mPresetLoadingHandler = PresetLoadingManager::shared().registerDevice(fresh);
        debugText("[Device]Create device:\n[Device]\tfidpid: " + hex(fidpid) +
                  "\tchannel: " + std::to_string(fresh->channel()) + "\tversion: " + reply.version.text);

        // A connection left without its device (removed from the list) ends
        // here, without closing the ports the new one uses.
        auto replaced = list_.putConnection(serial, fresh);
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
        fresh->touch(scanner_->touchIndex());

        created->mDeviceType = type;
        created->history().setDevice(type, false);
        created->fidpid(fidpid);
        created->setSerialNumber(serial);
        created->mVersion = reply.version;
        if (auto input = std::dynamic_pointer_cast<DC::IMidiInputDevice>(created))
            fresh->connect(input);
        entry.input->connect(fresh);
        entry.output->connect(fresh);

        addDeviceToList(serial, created);
        devicesConnectionUpdated();
        created->loadInitialDataIfNeed();
        log.opDeviceFound(*created, *fresh);
        return;
    }

    // Whether the pedal waited for a firmware update, as the screens were
    // last told: a pedal plugged again may come back with other firmware.
    const bool updateWasRequired = device->isUpdateRequired();
    connection->setFidpid(fidpid);
    if (jq)
        entry.input->setChannelFallback(true);
    std::uint8_t channel = 0;
    if (kavrinth) {
        if (reply.channel != connection->channel()) {
            connection->disconnected();
            log.opDisconnected(*connection);
        }
        channel = reply.channel;
    }
    connection->channel(channel);
    if (!kavrinth) {
        // Reported once the connection keeps its channel: the channel the
        // device holds, which its own reports keep up to date. Asking the
        // pedal here would hold the detector for every answer of every pedal.
        auto record = std::make_shared<DTO::DeviceChannelChangedDTO>();
        record->device = device;
        record->channel = device->mChannel.load() + 1;
        DC::Events::publish<EventName::DeviceChannelChanged>(eventBus, record);
    }
    connection->version(reply.version);
    if (reply.version.text != device->mVersion.text)
        device->mVersion = reply.version;
    connection->setSerialNumber(serial);
    connection->touch(scanner_->touchIndex());
    // The screens that leave out or badge a pedal below its model's minimum
    // firmware take it in again (or leave it out) before they hear of its
    // connection, which may make it the current pedal.
    if (device->isUpdateRequired() != updateWasRequired)
        notifyDeviceListUpdated();

    if (!connection->isRunning()) {
        // The pedal is back after its ports went: its connection starts again
        // on the ports it answered on.
        entry.input->connect(connection);
        entry.output->connect(connection);
        connection->resume(entry.output, entry.input, reply.version,
                           std::dynamic_pointer_cast<DC::IMidiInputDevice>(device));
        log.opDeviceFound(*device, *connection) << "found again";
        devicesConnectionUpdated();
        return;
    }

    // Registered on the ports it answered on; ports it left let it go.
    auto oldOutput = connection->outputPort();
    auto oldInput = connection->inputPort();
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

void DeviceManager::processInput(double timeStamp, const std::vector<unsigned char>& message,
                                 const std::shared_ptr<MidiInPort>& port)
{
    router_->route(timeStamp, message, port);
}

bool DeviceManager::isInputDisabled() const { return router_->isDisabled(); }

void DeviceManager::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::DeviceManagerInfo info;
    info.inputs = scanner_->inputCount();
    info.outputs = scanner_->outputCount();
    info.detectionQueue = detector_->queueLength();
    if (auto current = getCurrentDevice()) {
        info.currentName = current->getSerialNumber();
        info.currentFidpid = static_cast<std::uint16_t>(current->fidpid());
    }
    entry.deviceManager = info;
}
