/*
 * Watches the MIDI service's port lists on a thread of its own: each pass drops ports that came
 * back as others, opens new ones, pings the outputs and removes what is no longer listed. Results
 * leave through the hooks, which run with none of the scanner's mutexes held. The scan calls only
 * set flags that the thread reads between passes, while identityReply adds replies from another
 * thread to the ping in progress. Each mutex guards one group of state, and none is taken here
 * while another is held.
 */
#include "DeviceManager/Discovery/PortScanner.h"
#include "DeviceManager/Discovery/RoomThread.h"

#include "Registry/DeviceType.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "Logger.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/Analytic/Profiler.h"
#include "Utils/ThreadPool.h"

#include <algorithm>

namespace {

// Changes only the bytes A to Z, whatever the locale; the bytes of other characters pass through
// as they are.
std::string lowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Ports that the program's own MIDI clients add to the service's lists.
bool isOwnPort(const std::string& name) { return MidiIO::isOwnPortName(name); }

void debugText(const std::string& text) { Util::Logger::getInstance().addLog(Util::LoggerTag::Debug, text); }

} // namespace

PortScanner::PortScanner(Settings settings, Hooks hooks) : settings_(std::move(settings)), hooks_(std::move(hooks)) {}

PortScanner::~PortScanner() { stop(); }

void PortScanner::openService()
{
    std::lock_guard lock(serviceMutex_);
    openMissingLists();
}

// The caller holds serviceMutex_. A list that exists is kept, so this can be called again at any
// pass; without a back end both stay as they are and the pass counts no ports for a missing list.
void PortScanner::openMissingLists()
{
    auto backend = MidiIO::backend();
    if (!backend)
        return;
    // Lists only: the scanner opens no port through them.
    if (!inputList_)
        inputList_ = backend->createInputList(std::string(MidiIO::clientName));
    if (!outputList_)
        outputList_ = backend->createOutputList(std::string(MidiIO::clientName));
}

void PortScanner::closeService()
{
    std::lock_guard lock(serviceMutex_);
    if (inputList_)
        inputList_->closePort();
}

// Moves the lists out, so that the caller destroys them outside serviceMutex_. The members are
// null afterwards, and a pass that runs later opens new lists; the thread has to be stopped first
// if the service is to stay closed.
std::vector<std::unique_ptr<MidiIO::Port>> PortScanner::takeService()
{
    std::vector<std::unique_ptr<MidiIO::Port>> lists;
    std::lock_guard lock(serviceMutex_);
    if (inputList_)
        lists.push_back(std::move(inputList_));
    if (outputList_)
        lists.push_back(std::move(outputList_));
    return lists;
}

void PortScanner::start()
{
    DC::startRoomThread(threadMutex_, thread_, running_, threadSystemName, [this] { loop(); });
}

void PortScanner::stop()
{
    auto thread = DC::takeRoomThread(threadMutex_, thread_, running_);
    if (!thread.joinable())
        return;
    {
        // Taking and releasing each mutex before its notification closes the gap between a
        // waiter's test of running_ and its sleep. The thread may be waiting for a task or pausing
        // between passes, so both conditions are woken.
        std::lock_guard lock(taskMutex_);
    }
    taskCondition_.notify_all();
    {
        std::lock_guard lock(paceMutex_);
    }
    paceCondition_.notify_all();
    thread.join();
}

void PortScanner::startScan()
{
    {
        std::lock_guard lock(taskMutex_);
        hasTask_ = true;
        repeatTask_ = true;
    }
    taskCondition_.notify_all();
}

// Also ends a repeating scan: called during a pass, it lets one more pass follow and then the
// thread waits for a task. It does not shorten the wait between passes.
void PortScanner::scanOnce()
{
    {
        std::lock_guard lock(taskMutex_);
        hasTask_ = true;
        repeatTask_ = false;
    }
    taskCondition_.notify_all();
}

// A pass under way still runs to its end; the thread sees the cleared flag when it is about to
// begin the next one.
void PortScanner::stopScan()
{
    {
        std::lock_guard lock(taskMutex_);
        hasTask_ = false;
    }
    taskCondition_.notify_all();
}

// Asks for a series of quick passes. The abort flag makes a pass under way skip its remaining
// pings, and the notification ends the wait between passes.
void PortScanner::usbStateUpdated()
{
    fastRescan_ = settings_.fastPassCount;
    scanAbort_ = true;
    {
        std::lock_guard lock(paceMutex_);
    }
    paceCondition_.notify_all();
}

// Only the port name is lowered, so the entries in the settings have to be lower-case already. An
// entry "abc" matches the name "My ABC Port"; an entry "ABC" matches nothing.
bool PortScanner::isUSBDevicePort(const std::string& name) const
{
    const std::string lower = lowerAscii(name);
    return std::any_of(settings_.usbPortNames.begin(), settings_.usbPortNames.end(),
                       [&](const std::string& entry) { return lower.find(entry) != std::string::npos; });
}

// ---- port tables

std::shared_ptr<MidiPort> PortScanner::getPort(int direction, const PortAddress& address) const
{
    // Direction 0 means the inputs and 1 the outputs; another value gives null, as an unknown
    // address does.
    const std::string key = address.hash();
    std::lock_guard lock(tablesMutex_);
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

std::shared_ptr<MidiInPort> PortScanner::listedInput(const std::string& key) const
{
    std::lock_guard lock(tablesMutex_);
    auto it = inputPorts_.find(key);
    return it == inputPorts_.end() ? nullptr : it->second;
}

// Returns a copy of the table, so the caller can go through it without the lock while passes
// change the original. The ports themselves are shared.
std::map<std::string, std::shared_ptr<MidiInPort>> PortScanner::inputPorts() const
{
    std::lock_guard lock(tablesMutex_);
    return inputPorts_;
}

std::vector<std::shared_ptr<MidiPort>> PortScanner::takePorts()
{
    std::map<std::string, std::shared_ptr<MidiInPort>> inputs;
    std::map<std::string, std::shared_ptr<MidiOutPort>> outputs;
    {
        // The identities go together with the ports they describe. One left behind would be
        // compared with a later port under the same key.
        std::lock_guard lock(tablesMutex_);
        inputs.swap(inputPorts_);
        outputs.swap(outputPorts_);
        identities_.clear();
    }
    std::vector<std::shared_ptr<MidiPort>> all;
    for (auto& [key, port] : inputs)
        all.push_back(port);
    for (auto& [key, port] : outputs)
        all.push_back(port);
    return all;
}

std::size_t PortScanner::inputCount() const
{
    std::lock_guard lock(tablesMutex_);
    return inputPorts_.size();
}

std::size_t PortScanner::outputCount() const
{
    std::lock_guard lock(tablesMutex_);
    return outputPorts_.size();
}

void PortScanner::identityReply(const std::shared_ptr<MidiInPort>& port, const MidiParser::IdentityResponse& reply)
{
    std::shared_ptr<ConnectionRequest> request;
    {
        std::lock_guard lock(requestMutex_);
        // A reply is credited to the ping in progress, not looked up by port. The copied pointer
        // keeps the request alive if the pass lets go of it meanwhile; a reply that comes between
        // pings is dropped.
        request = currentRequest_;
    }
    if (!request)
        return;
    request->addResponse(port, reply);
    auto event = Profiler::Instance().createEvent(true);
    char text[48];
    std::snprintf(text, sizeof text, "ch: %d, fidpid: 0x%02X", reply.channel, reply.fidpid);
    event->name = "Identity response";
    event->description = text;
    Profiler::Instance().addEvent(port, event);
}

// ---- active port

bool PortScanner::waitPortResponse(const std::shared_ptr<MidiOutPort>& port)
{
    // The port counts as active for exactly this wait. The sleep runs its full length and the
    // result is true whether or not anything answered.
    setActivePort(port);
    std::this_thread::sleep_for(settings_.replyWait);
    setActivePort(nullptr);
    return true;
}

void PortScanner::setActivePort(std::shared_ptr<MidiOutPort> port)
{
    std::lock_guard lock(activePortMutex_);
    activePort_ = std::move(port);
}

std::shared_ptr<MidiOutPort> PortScanner::getActivePort() const
{
    std::lock_guard lock(activePortMutex_);
    return activePort_;
}

// ---- the thread

PortScanner::Progress PortScanner::progress() const
{
    std::lock_guard lock(progressMutex_);
    return progress_;
}

// The count is a running total, not one that starts at the call: to wait for the next pass after
// four have finished, ask for five. A pass during which the scanner is stopped is not counted.
std::optional<PortScanner::Progress> PortScanner::waitForPasses(int passes, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(progressMutex_);
    if (!progressCondition_.wait_for(lock, limit, [&] { return progress_.passesFinished >= passes; }))
        return std::nullopt;
    return progress_;
}

// Sleeps for the period unless the scanner is stopped. False means that the thread should end; a
// USB change does not cut this pause short.
bool PortScanner::pause(std::chrono::milliseconds period)
{
    std::unique_lock lock(paceMutex_);
    paceCondition_.wait_for(lock, period, [this] { return !running_; });
    return running_;
}

void PortScanner::loop()
{
    DC::ThreadFactory::setName(threadName, threadSystemName);
    if (!pause(settings_.startDelay))
        return;
    int pass = 0;
    while (running_) {
        ++pass;
        {
            std::unique_lock lock(taskMutex_);
            taskCondition_.wait(lock, [this] { return hasTask_ || !running_; });
            if (!running_)
                return;
            // Cleared before the pass rather than after it, so that a scan requested while the
            // pass runs is not wiped out and gets a pass of its own.
            if (!repeatTask_)
                hasTask_ = false; // this pass is its only pass
        }
        runPass(pass);
        if (!running_)
            return;
        bool repeating = false;
        {
            // Read again after the pass, because startScan, scanOnce or stopScan may have changed
            // the flags while it ran.
            std::lock_guard lock(taskMutex_);
            repeating = hasTask_ && repeatTask_;
        }
        {
            std::lock_guard lock(progressMutex_);
            ++progress_.passesFinished;
            progress_.nextWait = !repeating        ? std::chrono::milliseconds(0)
                                 : fastRescan_ > 0 ? settings_.fastPassWait
                                                   : settings_.scanPeriod;
        }
        progressCondition_.notify_all();
        if (!repeating)
            continue;
        {
            std::unique_lock lock(paceMutex_);
            const auto period = fastRescan_ > 0 ? settings_.fastPassWait : settings_.scanPeriod;
            paceCondition_.wait_for(lock, period, [this] { return !running_ || fastRescan_ > 0; });
        }
        if (!running_)
            return;
        // Takes one quick pass off the count without going below zero or overwriting a count that
        // usbStateUpdated sets in the meantime; a failed exchange reloads the value. After the
        // loop fast holds the count before the decrement: 3 stores 2 and pauses, 1 stores 0 and
        // still pauses, 0 goes straight on.
        unsigned fast = fastRescan_.load();
        while (fast > 0 && !fastRescan_.compare_exchange_weak(fast, fast - 1)) {
        }
        if (fast > 0 && !pause(settings_.fastPassPause))
            return;
    }
}

// Inputs are handled before outputs, so that a new pedal's input already has its callback when its
// output is pinged. serviceMutex_ is taken for each question rather than for the whole pass, so
// the lists can be taken away in between and are tested for null each time.
void PortScanner::runPass(int pass)
{
    auto stopped = [this] { return !running_; };

    unsigned inputCount = 0, outputCount = 0;
    {
        std::lock_guard lock(serviceMutex_);
        // A service that refused the lists' clients (a loaded JACK server
        // may) is asked again at every pass, or no port would ever be found.
        if (!inputList_ || !outputList_)
            openMissingLists();
        if (inputList_)
            inputCount = inputList_->getPortCount();
        if (outputList_)
            outputCount = outputList_->getPortCount();
        // Without port lists the back end has said why in the log; passes go on with no ports.
    }
    if (stopped())
        return;
    dropReturnedPorts(inputCount, outputCount);
    if (stopped())
        return;

    if (hooks_.touchCheck)
        hooks_.touchCheck(touchIndex_.load());
    if (stopped())
        return;
    ++touchIndex_;
    debugText("Connected ports: in[" + std::to_string(inputCount) + "], out[" + std::to_string(outputCount) + "]");

    for (unsigned i = 0; i < inputCount; ++i) {
        if (stopped())
            return;
        std::string name;
        {
            std::lock_guard lock(serviceMutex_);
            name = inputList_ ? inputList_->getPortName(i) : std::string();
        }
        if (isOwnPort(name))
            continue;
        const PortAddress address(name, static_cast<int>(i));
        const std::string key = address.hash();
        {
            std::lock_guard lock(tablesMutex_);
            // A port already open is only marked as seen in this pass; it is neither reopened nor
            // registered a second time.
            if (auto it = inputPorts_.find(key); it != inputPorts_.end()) {
                it->second->lastSeenScan = pass;
                continue;
            }
        }
        auto port = std::make_shared<MidiInPort>(address);
        // A port that cannot be registered stays out of the table, so the next pass tries it again
        // as a new one.
        if (!port->registerCallback(hooks_.input))
            continue;
        port->lastSeenScan = pass;
        // Asked before tablesMutex_ is taken, as the call locks serviceMutex_. Port and identity
        // are then entered under one lock, so that dropReturnedPorts finds them together.
        const std::string identity = listedIdentity(0, i);
        {
            std::lock_guard lock(tablesMutex_);
            inputPorts_[key] = port;
            identities_[inputKey(key)] = identity;
        }
        MixPanel::Instance().foundPort(name);
        Profiler::Instance().addOrUpdatePort(true, port);
    }

    for (unsigned i = 0; i < outputCount; ++i) {
        if (stopped())
            return;
        std::string name;
        {
            std::lock_guard lock(serviceMutex_);
            name = outputList_ ? outputList_->getPortName(i) : std::string();
        }
        // Windows lists its built-in software synthesizer as an output; no pedal can be behind it.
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
            const std::string identity = listedIdentity(1, i);
            {
                std::lock_guard lock(tablesMutex_);
                outputPorts_[key] = port;
                identities_[outputKey(key)] = identity;
            }
            Profiler::Instance().addOrUpdatePort(false, port);
        }
        // Marked before the test below: a port whose ping is skipped is still listed and must not
        // be swept out as vanished.
        port->lastSeenScan = pass;
        if (port->isScanPaused() || scanAbort_)
            continue;

        port->tryLock(-1);
        const bool usb = isUSBDevicePort(name);
        auto request = std::make_shared<ConnectionRequest>(port, usb);
        {
            // Has to be in place before the ping, because the reply comes on another thread and
            // identityReply drops it when no request is current.
            std::lock_guard lock(requestMutex_);
            currentRequest_ = request;
        }
        port->ping();
        // A USB port leads to one device, so the first reply is enough. Several pedals may answer
        // behind an interface, so the whole period is waited out. The result of pause is ignored
        // on purpose of the steps below: after a stop the port is still unlocked and the request
        // cleared.
        if (usb)
            request->waitForFirstResponse();
        else
            pause(settings_.interfaceReplyWait);
        port->unlock();
        {
            std::lock_guard lock(requestMutex_);
            currentRequest_.reset();
        }
        // A JQ model answers only on its own USB port; behind an interface it is ignored.
        bool drop = false;
        for (const auto& entry : request->getConnectionMap()) {
            if (!usb && DC::DeviceTypes::isJQDevice(DC::DeviceTypes::DeviceTypeFromFidpid(entry.response.fidpid)))
                drop = true;
        }
        if (!drop && hooks_.requestReady)
            hooks_.requestReady(request);
    }

    scanAbort_ = false;
    // Reached only when both loops ran to the end. The returns on a stop skip this part, since
    // ports not yet looked at would otherwise count as vanished. In pass 7, a port last seen in
    // pass 6 goes.
    std::vector<std::shared_ptr<MidiPort>> vanished;
    {
        std::lock_guard lock(tablesMutex_);
        for (auto it = inputPorts_.begin(); it != inputPorts_.end();) {
            if (it->second->lastSeenScan != pass) {
                vanished.push_back(it->second);
                // The identity is erased first because its key is read from the table entry, which
                // the next line destroys.
                identities_.erase(inputKey(it->first));
                it = inputPorts_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = outputPorts_.begin(); it != outputPorts_.end();) {
            if (it->second->lastSeenScan != pass) {
                vanished.push_back(it->second);
                identities_.erase(outputKey(it->first));
                it = outputPorts_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Called after the lock is released, so that the hook can ask this scanner for its ports. The
    // vector keeps the removed ports alive until then.
    if (!vanished.empty() && hooks_.portsVanished)
        hooks_.portsVanished(vanished);
}

// Locks serviceMutex_ itself, so it must not be called with that mutex held. The identity is empty
// when the list is gone.
std::string PortScanner::listedIdentity(int direction, unsigned index)
{
    std::lock_guard lock(serviceMutex_);
    auto& list = direction == 0 ? inputList_ : outputList_;
    return list ? list->getPortIdentity(index) : std::string();
}

void PortScanner::dropReturnedPorts(unsigned inputCount, unsigned outputCount)
{
    // What the lists say now, read before the tables are looked at: the
    // service is asked outside the tables' lock.
    struct Listed {
        std::string key;
        std::string identity;
    };
    auto listed = [this](int direction, unsigned count) {
        std::vector<Listed> ports;
        for (unsigned i = 0; i < count; ++i) {
            std::string name;
            {
                std::lock_guard lock(serviceMutex_);
                auto& list = direction == 0 ? inputList_ : outputList_;
                name = list ? list->getPortName(i) : std::string();
            }
            // An entry without a name cannot be matched with a known port and is left out of the
            // comparison.
            if (name.empty() || isOwnPort(name))
                continue;
            ports.push_back({PortAddress(name, static_cast<int>(i)).hash(), listedIdentity(direction, i)});
        }
        return ports;
    };
    const auto inputs = listed(0, inputCount);
    const auto outputs = listed(1, outputCount);

    // A port listed under a known name but as another port is a pedal that
    // went and came back between two passes: the port open under its name
    // leads nowhere. It goes as a port that left does, before any ping of
    // this pass, and the pass opens the new one and identifies its pedal
    // afresh.
    std::vector<std::shared_ptr<MidiPort>> returned;
    {
        std::lock_guard lock(tablesMutex_);
        auto drop = [&](auto& table, const std::vector<Listed>& ports, auto identityKey) {
            for (const auto& entry : ports) {
                auto port = table.find(entry.key);
                if (port == table.end())
                    continue;
                auto known = identities_.find(identityKey(entry.key));
                // If the table knows a key with identity "a" and the list now gives "b", the port
                // is dropped; with "a" again, or with no identity on record, it stays. A second
                // list entry with the same key finds the port already gone and is passed over.
                if (known == identities_.end() || known->second == entry.identity)
                    continue;
                returned.push_back(port->second);
                table.erase(port);
                identities_.erase(known);
            }
        };
        // Both directions share one identity map, so each uses its own key function to keep an
        // input and an output of the same name apart.
        drop(inputPorts_, inputs, inputKey);
        drop(outputPorts_, outputs, outputKey);
    }
    if (returned.empty())
        return;
    debugText("Ports back under their names as other ports: " + std::to_string(returned.size()));
    if (hooks_.portsVanished)
        hooks_.portsVanished(returned);
}
