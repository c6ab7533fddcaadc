#include "DeviceScanner.h"

#include "Profiles/ModelProfile.h"
#include "Timing.h"
#include "Utils/StringFormatter.h"
#include "Utils/ThreadPool.h"
#include "plugins/PluginFactory.h"
#include "plugins/Kavrinth/DcMidiData.h"
#include "plugins/Kavrinth/DcMidiTrigger.h"

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <utility>

namespace Updater {

namespace {

constexpr std::uint8_t esnStringResponseHeader[] = {0x00, 0x01, 0x55};
constexpr std::uint8_t identityResponseHeader[] = {0x06, 0x02, 0x00, 0x01, 0x55};
constexpr std::uint8_t betaByteValue = 0x39;
constexpr std::uint8_t kavrinthFamily = 0x12;
constexpr int recoveryFidpid = 0x1341;

std::string hexText(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to)
{
    if (from >= to || to > bytes.size())
        return {};
    return HexString::make_hex_string(bytes.data() + from, bytes.data() + to, true, false);
}

std::vector<std::uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

bool startsWith(const std::vector<std::uint8_t>& m, std::size_t at, const std::uint8_t* bytes, std::size_t n)
{
    return m.size() >= at + n && std::equal(bytes, bytes + n, m.begin() + static_cast<std::ptrdiff_t>(at));
}

// Ports the updater never opens: another program's virtual ports that answer
// nothing, the system's loop-back, and this program's own.
bool isSkippedPort(const std::string& name)
{
    return name.empty() || name.find("Microsoft") != std::string::npos ||
           name.find("Midi Through") != std::string::npos || MidiIO::isOwnPortName(name);
}

std::map<DC::DeviceType, std::string> makePortNamePatterns()
{
    std::map<DC::DeviceType, std::string> patterns;
    for (const DC::ModelProfile* profile : DC::allProfiles())
        if (*profile->firmware.portNamePattern)
            patterns[profile->type] = profile->firmware.portNamePattern;
    return patterns;
}

std::vector<std::uint8_t> deviceQuery(std::uint8_t family, std::uint8_t product,
                                      std::initializer_list<std::uint8_t> tail)
{
    std::vector<std::uint8_t> query{0xF0, 0x00, 0x01, 0x55, family, product};
    query.insert(query.end(), tail);
    query.push_back(0xF7);
    return query;
}

// The model of an identity reply's code. A bootloader whose code the registry
// lacks (Holm's and Essendra's) is taken as its application's model.
DC::DeviceType modelOf(int fidpid)
{
    auto model = DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid));
    if (model == DC::None)
        model = DC::DeviceTypes::BootDeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid));
    if (model == DC::None && (fidpid & 0x40) != 0)
        model = DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid & ~0x40));
    return model;
}

} // namespace

// ---- port records ----

bool MidiPortData::isOldESN() const
{
    const auto zero = [](char c) { return c == 0 || c == '0'; };
    if (zero(versionMajor) && zero(versionMinorTens) && zero(versionMinorUnits))
        return false;
    const std::uint32_t below =
        DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid())))
            .firmware.lateSerialNumberBelow;
    if (below == 0)
        return false;
    const auto digit = [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c) - '0'); };
    const std::uint32_t v = digit(versionMajor) * 10000u + digit(versionMinorTens) * 100u + digit(versionMinorUnits);
    return v < below;
}

namespace {

// Records are shared with their users, who read them without the devices
// lock: a value is written only when it changes, so that a device answering
// round after round is not rewritten each time.
template <typename T>
void update(T& field, const T& value)
{
    if (!(field == value))
        field = value;
}

} // namespace

void initalizeDevice(const std::shared_ptr<DeviceInfo>& device, MidiPortData& record, const std::string& serial)
{
    update(device->esn, textBytes(serial));
    update(device->family, record.family);
    update(device->product, record.product);
    if ((record.product & 0xF0) != 0x40) {
        update(device->versionMajor, record.versionMajor);
        update(device->versionMinorTens, record.versionMinorTens);
        update(device->versionMinorUnits, record.versionMinorUnits);
        update(device->isBeta, record.isBeta);
    }
    if (record.fidpid() != recoveryFidpid)
        update(device->type, record.type);
    record.device = device;
}

void removeDuplicateDevices(PortRecordList& list, int round)
{
    std::set<std::vector<std::uint8_t>> seen;
    std::vector<std::size_t> drop;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& record = *list[i];
        if (record.esn.empty()) {
            if (record.round < round)
                drop.push_back(i);
        } else if (!seen.insert(record.esn).second) {
            drop.push_back(i);
        }
    }
    for (auto it = drop.rbegin(); it != drop.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
}

std::uint32_t ELFHash(const std::string& text)
{
    std::uint32_t h = 0;
    for (const char c : text) {
        h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c)));
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// ---- the scanner ----

DeviceScanner& DeviceScanner::Instance()
{
    static DeviceScanner scanner;
    static const bool stopAdded = (DC::ProcessWideThreads::addStop([] { scanner.killDemon(); }), true);
    (void)stopAdded;
    return scanner;
}

DeviceScanner::DeviceScanner() : portNamePatterns_(makePortNamePatterns()) {}

DeviceScanner::~DeviceScanner()
{
    killDemon();
    std::lock_guard lock(scanMutex_);
    dropEverything(false);
    inputList_.reset();
    outputList_.reset();
}

void DeviceScanner::startDemon()
{
    if (running_.exchange(true))
        return;
    if (thread_.joinable())
        thread_.join();
    thread_ = DC::ThreadFactory::start("Updater scan", [this] { run(); });
}

void DeviceScanner::killDemon()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
        running_ = false;
    }
    pauseCondition_.notify_all();
    roundsCondition_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    std::lock_guard devices(devicesMutex_);
}

void DeviceScanner::release()
{
    killDemon();
    if (thread_.get_id() == std::this_thread::get_id())
        return;
    // Each port and each of the two lists is a client of the MIDI service of
    // its own, the ports connected to a device: they would stay on the
    // service until the next start of the scanner.
    std::lock_guard lock(scanMutex_);
    dropEverything(false);
    inputList_.reset();
    outputList_.reset();
}

void DeviceScanner::pause()
{
    std::unique_lock lock(pauseMutex_);
    paused_ = true;
    // A round under way may still drop the records the caller goes on to use.
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return;
    pauseCondition_.wait(lock, [this] { return held_ || !paused_ || !running_; });
}

void DeviceScanner::resume()
{
    {
        std::lock_guard lock(pauseMutex_);
        paused_ = false;
    }
    pauseCondition_.notify_all();
}

void DeviceScanner::reset()
{
    std::lock_guard lock(scanMutex_);
    dropEverything(false);
    resume();
}

bool DeviceScanner::waitWhilePaused()
{
    std::unique_lock lock(pauseMutex_);
    if (paused_ && running_) {
        held_ = true;
        pauseCondition_.notify_all();
        pauseCondition_.wait(lock, [this] { return !paused_ || !running_; });
        held_ = false;
    }
    return running_;
}

bool DeviceScanner::waitUntilHeld(std::chrono::milliseconds limit)
{
    std::unique_lock lock(pauseMutex_);
    return pauseCondition_.wait_for(lock, limit, [this] { return held_; });
}

void DeviceScanner::makeListClients()
{
    std::lock_guard lock(scanMutex_);
    if (inputList_ && outputList_)
        return;
    const auto backend = MidiIO::backend();
    if (!backend)
        return;
    if (!inputList_) {
        inputList_ = backend->createInputList(std::string(updaterClientName));
        if (inputList_)
            inputList_->setErrorCallback([](MidiIO::ErrorType, const std::string&) {});
    }
    if (!outputList_) {
        outputList_ = backend->createOutputList(std::string(updaterClientName));
        if (outputList_)
            outputList_->setErrorCallback([](MidiIO::ErrorType, const std::string&) {});
    }
}

void DeviceScanner::run()
{
    while (running_) {
        if (!waitWhilePaused())
            break;
        makeListClients();
        outputStep();
        inputStep();
        queryStep();
        offlineStep();
        {
            std::lock_guard lock(roundsMutex_);
            ++round_;
        }
        roundsCondition_.notify_all();
        std::unique_lock lock(pauseMutex_);
        pauseCondition_.wait_for(lock, Timing::current().roundPause, [this] { return !running_; });
    }
}

void DeviceScanner::outputStep()
{
    std::lock_guard lock(scanMutex_);
    if (!outputList_)
        return;
    const unsigned count = outputList_->getPortCount();
    auto unseen = std::exchange(outPorts_, {});
    bool kavrinthLost = false;
    for (unsigned i = 0; i < count; ++i) {
        const std::string name = outputList_->getPortName(i);
        if (isSkippedPort(name) || outPorts_.count(name))
            continue;
        // A port listed under a known name but as another port is a device
        // that left and came back between two rounds: the one open under its
        // name leads nowhere, and it goes as a port that left does.
        const std::string identity = outputList_->getPortIdentity(i);
        std::shared_ptr<MidiPortOut> port;
        if (auto found = unseen.find(name); found != unseen.end() && found->second->identity == identity) {
            port = found->second;
            unseen.erase(found);
        } else {
            port = std::make_shared<MidiPortOut>(name, static_cast<int>(i));
            port->identity = identity;
        }
        outPorts_[name] = port;
        if (port->kavrinthPort && !port->matchedList() && hasLostKavrinthDevice())
            kavrinthLost = true;
        if (!port->isOpened())
            port->open();
    }
    if (!unseen.empty() || kavrinthLost) {
        for (auto& [name, port] : unseen)
            port->close();
        unseen.clear();
        dropEverything(true);
    } else {
        std::lock_guard devices(devicesMutex_);
        isBusOnReset_ = false;
    }
}

void DeviceScanner::inputStep()
{
    std::lock_guard lock(scanMutex_);
    if (!inputList_)
        return;
    const unsigned count = inputList_->getPortCount();
    for (unsigned j = 0; j < count; ++j) {
        const std::string name = inputList_->getPortName(j);
        if (isSkippedPort(name))
            continue;
        const std::string identity = inputList_->getPortIdentity(j);
        auto& port = inPorts_[name];
        if (port && port->identity != identity) {
            // Back under its name as another port: the one open hears nothing.
            dropEverything(true);
            return;
        }
        if (!port) {
            port = std::make_shared<MidiPortIn>(name, static_cast<int>(j));
            port->identity = identity;
            auto record = std::make_shared<MidiPortData>(port);
            portRecords_[name] = record;
            auto list = std::make_shared<PortRecords>();
            list->inPort = port;
            list->records.push_back(record);
            {
                std::lock_guard lists(listsMutex_);
                lists_[name] = list;
            }
            std::weak_ptr<PortRecords> weak = list;
            port->setCallback([this, weak](MidiIO::Bytes message, double timeStamp) {
                if (auto records = weak.lock())
                    connectionValidationCallback(timeStamp, std::vector<std::uint8_t>(message.begin(), message.end()),
                                                 records);
            });
        }
        if (!port->isOpened())
            port->open();
    }
}

void DeviceScanner::dropEverything(bool busReset)
{
    {
        std::lock_guard devices(devicesMutex_);
        if (busReset)
            isBusOnReset_ = true;
        for (auto& [serial, device] : devices_) {
            device->online = false;
            device->connection.reset();
        }
        devices_.clear();
    }
    setCurrentOut(nullptr);
    // Closed outside every lock the input handler takes: closing an input
    // waits for a call of its handler under way.
    std::vector<std::shared_ptr<MidiPortIn>> ins;
    std::vector<std::shared_ptr<MidiPortOut>> outs;
    for (auto& [name, record] : portRecords_) {
        std::lock_guard lists(listsMutex_);
        if (auto list = lists_[name]) {
            std::lock_guard recordsLock(list->mutex);
            for (const auto& r : list->records) {
                if (r->inPort)
                    ins.push_back(r->inPort);
                if (r->outPort)
                    outs.push_back(r->outPort);
            }
        }
    }
    for (auto& [name, port] : inPorts_)
        ins.push_back(port);
    for (auto& [name, port] : outPorts_)
        outs.push_back(port);
    portRecords_.clear();
    inPorts_.clear();
    outPorts_.clear();
    {
        std::lock_guard lists(listsMutex_);
        lists_.clear();
    }
    for (const auto& port : ins)
        port->close();
    for (const auto& port : outs)
        port->close();
    if (busReset) {
        std::lock_guard rounds(roundsMutex_);
        ++busResets_;
    }
    noteDevicesChanged();
}

bool DeviceScanner::hasLostKavrinthDevice() const
{
    std::lock_guard devices(devicesMutex_);
    return std::any_of(devices_.begin(), devices_.end(), [](const auto& entry) {
        return entry.second->family == kavrinthFamily && !entry.second->plugin;
    });
}

bool DeviceScanner::query(const std::shared_ptr<MidiPortOut>& port, const std::vector<std::uint8_t>& message,
                          ResponseType kind, bool& sent)
{
    // The kind is set before the send, so that a reply that comes before the
    // wait begins is taken.
    {
        std::lock_guard lock(waitMutex_);
        responseArrived_ = false;
        awaitedResponse_ = kind;
    }
    sent = port && port->send(message);
    bool arrived = false;
    {
        std::unique_lock lock(waitMutex_);
        if (sent)
            waitCondition_.wait_for(lock, Timing::current().replyWait, [this] { return responseArrived_; });
        arrived = responseArrived_;
        awaitedResponse_ = ResponseType::None;
    }
    if (sent && waitObserver_)
        waitObserver_(kind, arrived);
    return arrived;
}

void DeviceScanner::responseReceived(ResponseType kind)
{
    {
        std::lock_guard lock(waitMutex_);
        if (kind != awaitedResponse_)
            return;
        responseArrived_ = true;
    }
    waitCondition_.notify_all();
}

ResponseType DeviceScanner::getWaitType() const
{
    std::lock_guard lock(waitMutex_);
    return awaitedResponse_;
}

std::shared_ptr<MidiPortOut> DeviceScanner::currentOut() const
{
    std::lock_guard lock(currentOutMutex_);
    return currentOut_;
}

void DeviceScanner::setCurrentOut(std::shared_ptr<MidiPortOut> port)
{
    std::lock_guard lock(currentOutMutex_);
    currentOut_ = std::move(port);
}

void DeviceScanner::queryStep()
{
    std::lock_guard lock(scanMutex_);
    // An open port that takes no message any more leads to a device that
    // went: one that came back under the same name between two rounds has
    // new ports, which only a fresh start of every port reaches.
    bool portGone = false;
    for (const auto& [name, port] : outPorts_) {
        if (!port || !port->lock())
            continue;
        setCurrentOut(port);
        port->setMatchedList(nullptr);
        if (!port->hasClient()) {
            setCurrentOut(nullptr);
            port->unlock();
            continue;
        }
        bool sent = false;
        const bool identity = query(port, identityRequest_, ResponseType::Identity, sent);
        if (!sent) {
            if (port->isOpened())
                portGone = true;
            setCurrentOut(nullptr);
            port->unlock();
            continue;
        }
        if (auto list = port->matchedList(); identity && list)
            queryRecords(port, list);
        port->unlock();
    }
    setCurrentOut(nullptr);
    if (portGone)
        dropEverything(true);
}

void DeviceScanner::queryRecords(const std::shared_ptr<MidiPortOut>& port, const std::shared_ptr<PortRecords>& list)
{
    struct Snapshot {
        std::shared_ptr<DeviceInfo> device;
        std::shared_ptr<MidiConnection> connection;
        std::shared_ptr<MidiPortOut> outPort;
        std::uint8_t family = 0;
        std::uint8_t product = 0;
        bool old = false;
        bool paired = false;
    };
    // Only the records paired through this port: one paired through another
    // port by a late identity reply is neither asked nor counted as seen.
    const auto recordAt = [&](std::size_t i) -> std::optional<Snapshot> {
        std::lock_guard lock(list->mutex);
        if (i >= list->records.size())
            return std::nullopt;
        const auto& r = *list->records[i];
        if (r.outPort != port)
            return Snapshot{};
        return Snapshot{r.device, r.connection, r.outPort, r.family, r.product, r.isOldESN(), true};
    };

    bool identity = true;
    // The serial numbers, and the recovery loader's model.
    for (std::size_t i = 0;; ++i) {
        const auto record = recordAt(i);
        if (!record)
            break;
        if (!record->paired)
            continue;
        bool unsupported = false;
        if (record->device) {
            std::lock_guard devices(devicesMutex_);
            unsupported = record->device->isConnectionUnsupported;
        }
        bool sent = true;
        if (!unsupported) {
            query(port, deviceQuery(record->family, record->product, {0x21}),
                  record->old ? ResponseType::OldESN : ResponseType::ESN, sent);
            if (!sent)
                identity = false;
        }
        if (record->family == kavrinthFamily && record->connection) {
            if (auto in = record->connection->inPort())
                in->kavrinthPort = true;
            if (auto out = record->connection->outPort())
                out->kavrinthPort = true;
        }
        if (record->family * 256 + record->product == recoveryFidpid) {
            query(record->outPort, deviceQuery(0x13, 0x41, {0x2F}), ResponseType::Recovery, sent);
            if (!sent)
                identity = false;
        }
    }
    // Plug-in, DSP version and bootloader version of every device.
    for (std::size_t i = 0; identity; ++i) {
        const auto record = recordAt(i);
        if (!record)
            break;
        const auto& device = record->device;
        if (!record->paired || !device)
            continue;
        int fidpid = 0;
        bool boot = false;
        {
            std::lock_guard devices(devicesMutex_);
            fidpid = device->getFidPid2Bytes();
            boot = device->isBootloader();
        }
        // A plug-in made for the device's code in an earlier round stays, with its user context.
        const std::uint32_t code =
            (static_cast<std::uint32_t>(fidpid >> 8) << 16) | static_cast<std::uint32_t>(fidpid & 0xFF);
        std::shared_ptr<DeviceInterface> current;
        {
            std::lock_guard devices(devicesMutex_);
            current = device->plugin;
        }
        if (!current || current->fidpid() != code) {
            auto plugin = getDeviceInterfaceFromFidPid(static_cast<std::uint32_t>(fidpid));
            // A code without plug-in leaves the record alone round after
            // round: a flow may be reading it.
            if (plugin || current) {
                std::lock_guard devices(devicesMutex_);
                device->plugin = std::move(plugin);
            }
        }
        if (needDspVersion(static_cast<std::uint32_t>(fidpid))) {
            bool sent = false;
            query(record->outPort, deviceQuery(record->family, record->product, {0x42, 0x08}), ResponseType::DSP, sent);
            if (!sent)
                identity = false;
            bool unread = false;
            {
                std::lock_guard devices(devicesMutex_);
                unread = std::all_of(device->dspVersion.begin(), device->dspVersion.end(),
                                     [](std::uint8_t b) { return b == 0; });
            }
            if (sent && unread) {
                query(record->outPort, deviceQuery(record->family, record->product, {0x42, 0x09}), ResponseType::DSP,
                      sent);
                if (!sent)
                    identity = false;
            }
        }
        {
            std::lock_guard devices(devicesMutex_);
            update(device->lastSeenRound, round_.load());
        }
        if (boot)
            getUserVersion(device);
    }
}

void DeviceScanner::offlineStep()
{
    {
        std::lock_guard devices(devicesMutex_);
        for (auto& [serial, device] : devices_)
            if (device->lastSeenRound < round_ - 3)
                update(device->online, false);
    }
    noteDevicesChanged();
}

void DeviceScanner::noteDevicesChanged()
{
    {
        std::lock_guard lock(roundsMutex_);
        ++deviceChanges_;
    }
    roundsCondition_.notify_all();
}

void DeviceScanner::getUserVersion(const std::shared_ptr<DeviceInfo>& device)
{
    if (!device)
        return;
    std::shared_ptr<Connection> connection;
    std::uint8_t family = 0;
    std::uint8_t product = 0;
    {
        std::lock_guard devices(devicesMutex_);
        connection = device->connection;
        family = device->family;
        product = device->product;
    }
    if (!connection)
        return;
    DcMidiData request;
    request.setData("F0 00 01 55 vv vv 2E F7", family, product);
    auto trigger = std::make_shared<DcMidiTrigger>("F0 00 01 55 .. .. 2E .. .. .. .. F7");
    const int wait = static_cast<int>(Timing::current().replyWait.count());
    if (!connection->sendAndWait(request.data(), trigger, wait, false))
        return;
    DcMidiData reply;
    if (!trigger->dequeue(reply) || reply.length() <= 10)
        return;
    {
        std::lock_guard devices(devicesMutex_);
        update(device->isBeta, reply[7] == 9);
        update(device->versionMajor, static_cast<char>(reply[8] + '0'));
        update(device->versionMinorTens, static_cast<char>(reply[9] + '0'));
        update(device->versionMinorUnits, static_cast<char>(reply[10] + '0'));
    }
    noteDevicesChanged();
}

std::vector<std::shared_ptr<DeviceInfo>> DeviceScanner::doScan(int passes)
{
    const auto timing = Timing::current();
    for (;;) {
        bool resetting = false;
        {
            std::lock_guard devices(devicesMutex_);
            resetting = isBusOnReset_;
        }
        std::this_thread::sleep_for(timing.scanPoll);
        if (!resetting)
            break;
        // Only a round ends a bus reset: a paused or stopped scanner runs none.
        std::lock_guard pause(pauseMutex_);
        if (paused_ || !running_)
            break;
    }
    std::vector<std::shared_ptr<DeviceInfo>> result;
    for (int pass = 0; pass < passes; ++pass) {
        std::lock_guard devices(devicesMutex_);
        result.clear();
        for (const auto& [serial, device] : devices_)
            if (device->online && !device->esn.empty())
                result.push_back(device);
        if (pass + 1 < passes)
            std::this_thread::sleep_for(timing.scanPoll);
    }
    return result;
}

bool DeviceScanner::isListed(const std::shared_ptr<DeviceInfo>& device) const
{
    if (!device)
        return false;
    std::lock_guard devices(devicesMutex_);
    const auto found = devices_.find(std::string(device->esn.begin(), device->esn.end()));
    return found != devices_.end() && found->second == device && device->online && device->connection;
}

std::shared_ptr<DeviceInfo> DeviceScanner::findDeviceByESN(const std::vector<std::uint8_t>& esn)
{
    // A restarting device can leave its ports and come back under the same
    // names between two rounds, after the scanner opened its old ports and
    // before it answered through them: the ports the scanner keeps by name
    // then lead nowhere, and nothing in a round tells. While the serial
    // number has not shown up, every port is opened afresh now and then.
    constexpr int roundsBeforeFreshPorts = 8;
    const auto timing = Timing::current();
    int freshAt = rounds();
    for (int attempt = 0; attempt < timing.findAttempts; ++attempt) {
        const auto found = doScan(1);
        std::this_thread::sleep_for(timing.roundPause);
        {
            std::lock_guard devices(devicesMutex_);
            for (const auto& device : found)
                if (device->esn == esn)
                    return device;
        }
        if (rounds() - freshAt >= roundsBeforeFreshPorts) {
            {
                std::lock_guard lock(scanMutex_);
                dropEverything(false);
            }
            freshAt = rounds();
        }
    }
    return nullptr;
}

bool DeviceScanner::isValidConnection(DC::DeviceType type, const std::string& portName) const
{
    const auto pattern = portNamePatterns_.find(type);
    if (pattern == portNamePatterns_.end())
        return false;
    std::string name = portName;
    lowercase(&name);
    return std::regex_search(name, std::regex(pattern->second));
}

std::string DeviceScanner::generateProxyESN(const MidiPortData& record) const
{
    const auto pattern = portNamePatterns_.find(record.type);
    if (pattern == portNamePatterns_.end())
        return {};
    const std::string text = (record.inPort ? record.inPort->name : std::string()) +
                             (record.outPort ? record.outPort->name : std::string()) + pattern->second;
    const std::uint32_t h = ELFHash(text);
    const std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                                          static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 24)};
    return hexText(bytes, 0, bytes.size());
}

// ---- the input handler ----

std::shared_ptr<DeviceInfo> DeviceScanner::firstDevice(const std::shared_ptr<PortRecords>& list)
{
    std::lock_guard lock(list->mutex);
    return list->records.empty() ? nullptr : list->records.front()->device;
}

std::shared_ptr<MidiConnection> DeviceScanner::firstConnection(const std::shared_ptr<PortRecords>& list)
{
    const auto device = firstDevice(list);
    if (!device)
        return nullptr;
    std::shared_ptr<Connection> connection;
    {
        std::lock_guard devices(devicesMutex_);
        connection = device->connection;
    }
    if (!connection || connection->kind != 1)
        return nullptr;
    return std::static_pointer_cast<MidiConnection>(connection);
}

void DeviceScanner::connectionValidationCallback(double deltaTime, const std::vector<std::uint8_t>& m,
                                                 const std::shared_ptr<PortRecords>& list)
{
    if (m.empty() || m[0] != 0xF0 || !list)
        return;
    const auto forward = [&] {
        if (auto connection = firstConnection(list))
            connection->midiCallback(deltaTime, m);
    };
    if (m.size() < 15 && !(m.size() > 11 && m[6] == 0x2F)) {
        forward();
        return;
    }
    if (auto connection = firstConnection(list); connection && connection->isExclusive()) {
        connection->midiCallback(deltaTime, m);
        return;
    }
    const ResponseType awaited = getWaitType();
    if (m.size() >= 15 && startsWith(m, 1, esnStringResponseHeader, 3) &&
        (awaited == ResponseType::ESN || awaited == ResponseType::OldESN)) {
        esnReply(m, list);
        return;
    }
    if (m.size() >= 16 && m[1] == 0x7E && startsWith(m, 3, identityResponseHeader, 5) &&
        awaited == ResponseType::Identity) {
        identityReply(m, list);
        return;
    }
    if (m[6] == 0x42 && awaited == ResponseType::DSP) {
        if (m.size() > 20 && m[20] == 1)
            if (auto device = firstDevice(list)) {
                std::lock_guard devices(devicesMutex_);
                update(device->dspVersion, std::array<std::uint8_t, 4>{m[8], m[9], m[10], m[11]});
            }
        responseReceived(ResponseType::DSP);
        return;
    }
    if (m[6] == 0x2F && awaited == ResponseType::Recovery) {
        if (auto device = firstDevice(list); device && m[8] == 0x13) {
            // The shared recovery loader names the model it serves by its application's product byte.
            const auto served = DC::DeviceTypes::DeviceTypeFromFidpid(0x1300u | m[10]);
            std::lock_guard devices(devicesMutex_);
            if (DC::profileOf(served).firmware.sharedRecoveryLoader != 0)
                update(device->type, served);
        }
        responseReceived(ResponseType::Recovery);
        return;
    }
    forward();
}

void DeviceScanner::esnReply(const std::vector<std::uint8_t>& m, const std::shared_ptr<PortRecords>& list)
{
    // The Kavrinth-platform models answer in the short form, the serial number right after the model bytes.
    const std::size_t from = m[4] == kavrinthFamily ? 6 : 8;
    const std::string serial = hexText(m, from, m.size() - 1);
    {
        std::lock_guard records(list->mutex);
        // The record of the model that answered: on a shared port a serial
        // number never goes to another model's record. It is the record
        // paired through the output being asked: an identity reply that came
        // after its wait, while another port was asked, paired the input with
        // that port's output, and that record is left to go.
        const auto out = currentOut();
        std::shared_ptr<MidiPortData> target;
        for (const auto& record : list->records)
            if (record->esn.empty() && record->family == m[4] && record->product == m[5] && out &&
                record->outPort == out) {
                target = record;
                break;
            }
        if (!target)
            return;
        std::lock_guard devices(devicesMutex_);
        target->esn = textBytes(serial);
        auto& device = devices_[serial];
        if (!device)
            device = std::make_shared<DeviceInfo>(target->connection);
        update(device->online, true);
        initalizeDevice(device, *target, serial);
        removeDuplicateDevices(list->records, round_);
        if (list->records.size() > 1)
            update(device->isChained, true);
    }
    noteDevicesChanged();
    responseReceived(ResponseType::ESN);
}

void DeviceScanner::identityReply(const std::vector<std::uint8_t>& m, const std::shared_ptr<PortRecords>& list)
{
    {
        std::lock_guard records(list->mutex);
        std::shared_ptr<MidiPortData> target;
        for (const auto& record : list->records)
            if (record->family == 0) {
                target = record;
                break;
            }
        if (!target) {
            target = std::make_shared<MidiPortData>(list->inPort);
            list->records.push_back(target);
        }
        target->family = m[8];
        target->product = m[10];
        target->round = round_;
        const int fidpid = target->fidpid();
        const auto model = modelOf(fidpid);
        const auto out = currentOut();
        target->outPort = out;
        if (model == DC::None)
            return;
        target->type = model;
        target->connection = std::make_shared<MidiConnection>(target->inPort, out);
        if ((target->product & 0xF0) != 0x40) {
            target->isBeta = m[12] == betaByteValue;
            target->versionMajor = static_cast<char>(m[13]);
            target->versionMinorTens = static_cast<char>(m[14]);
            target->versionMinorUnits = static_cast<char>(m[15]);
        }
        if (out)
            out->setMatchedList(list);
        if (target->inPort && !isValidConnection(target->type, target->inPort->name)) {
            std::lock_guard devices(devicesMutex_);
            const std::string serial = generateProxyESN(*target);
            auto& device = devices_[serial];
            if (!device) {
                device = std::make_shared<DeviceInfo>(target->connection);
            } else {
                if (device->connection && device->connection->kind == 1 &&
                    DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(fidpid)))
                        .firmware.needsOwnPort)
                    update(device->isConnectionUnsupported, true);
                update(device->online, true);
            }
            target->esn = textBytes(serial);
            initalizeDevice(device, *target, serial);
            // A proxy serial number is given every round: the record of this
            // round merges into the first one, as after a serial-number reply.
            if (!serial.empty())
                removeDuplicateDevices(list->records, round_);
        }
    }
    noteDevicesChanged();
    responseReceived(ResponseType::Identity);
}

// ---- observation ----

int DeviceScanner::rounds() const { return round_; }

bool DeviceScanner::waitForRounds(int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(roundsMutex_);
    const int target = round_ + count;
    return roundsCondition_.wait_for(lock, limit, [&] { return round_ >= target || !running_; }) && round_ >= target;
}

bool DeviceScanner::waitForDevice(const std::string& serial, const std::function<bool(const DeviceInfo&)>& wanted,
                                  std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(roundsMutex_);
            seen = deviceChanges_ + static_cast<std::uint64_t>(round_.load());
        }
        if (const auto device = deviceCopy(serial); device && wanted(*device))
            return true;
        std::unique_lock lock(roundsMutex_);
        const bool changed = roundsCondition_.wait_until(lock, deadline, [&] {
            return deviceChanges_ + static_cast<std::uint64_t>(round_.load()) != seen || !running_;
        });
        if (!changed || !running_)
            return false;
    }
}

int DeviceScanner::busResets() const
{
    std::lock_guard lock(roundsMutex_);
    return busResets_;
}

std::optional<DeviceInfo> DeviceScanner::deviceCopy(const std::string& serial) const
{
    std::lock_guard devices(devicesMutex_);
    const auto found = devices_.find(serial);
    if (found == devices_.end())
        return std::nullopt;
    return *found->second;
}

std::size_t DeviceScanner::recordCount(const std::string& inPortName) const
{
    std::shared_ptr<PortRecords> list;
    {
        std::lock_guard lists(listsMutex_);
        const auto found = lists_.find(inPortName);
        if (found == lists_.end())
            return 0;
        list = found->second;
    }
    std::lock_guard lock(list->mutex);
    return list->records.size();
}

void DeviceScanner::setWaitObserver(WaitObserver observer)
{
    std::lock_guard lock(scanMutex_);
    waitObserver_ = std::move(observer);
}

} // namespace Updater
