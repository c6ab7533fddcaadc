/*
 * Runs one MIDI connection to a pedal: queued commands go out in turn, and incoming frames are
 * matched to the one in flight. send and sendSequence fill queues for an output worker, which
 * takes a command through runTask and exchange to a wait on reply_. Frames arrive through push,
 * and matchReply or receiveStreamFrame completes the waiting command and wakes that thread. The
 * output worker and runHereIfIdle take turns on wire_, while taskLock_ covers the task in flight,
 * the incoming stream and the message mode. connect starts the workers and close joins them.
 */
#include "DeviceManager/MidiDevice/MidiDevice.h"

#include "Utils/DroppedException.h"
#include "UpdaterSetup/UpdaterSetup.h"
#include "Utils/ThreadHold.h"
#include "Utils/ThreadPool.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void sleepMs(int milliseconds)
{
    // Zero or a negative pause returns at once, so a timing value of 0 turns that pause off.
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string hex4(int fidpid)
{
    // Four digits and the terminator need five bytes. The mask keeps the low 16 bits, so 0x1F
    // gives "001F" and 0x12345 gives "2345".
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(fidpid) & 0xFFFF);
    return text;
}

// Holds an output port's port lock for one scope.
class PortLockHold {
public:
    // The port may be null as long as take is not called: held_ then stays false and nothing is
    // unlocked. exchange relies on this when the connection has no output.
    explicit PortLockHold(std::shared_ptr<MidiOutPort> port) : port_(std::move(port)) {}
    ~PortLockHold()
    {
        if (held_)
            port_->unlock();
    }
    // The result is kept as well as returned, so a failed try leaves nothing for the destructor to
    // unlock.
    bool take(int milliseconds) { return held_ = port_->tryLock(milliseconds); }
    void release()
    {
        // Unlocks ahead of the scope's end; clearing held_ afterwards keeps the destructor from
        // unlocking a second time.
        if (held_)
            port_->unlock();
        held_ = false;
    }

private:
    std::shared_ptr<MidiOutPort> port_;
    bool held_ = false;
};

// The slot a preset message names: its index pair, else the key of its document.
std::optional<int> presetIndexOf(const Bytes& payload)
{
    if (payload.empty())
        return std::nullopt;
    // Without a leading brace the first two bytes are a pair of seven-bit halves, high half first:
    // 1 and 5 give 1 * 128 + 5 = 133. Fewer than four bytes name no slot.
    if (payload.front() != '{')
        return payload.size() >= 4 ? std::optional<int>((payload[0] << 7) | payload[1]) : std::nullopt;
    if (payload.size() < 3 || payload[1] != '"')
        return std::nullopt;
    int value = 0;
    std::size_t at = 2;
    // Digits start after the brace and the quote, at offset 2, and stop before offset 11. At most
    // nine are read, so the value stays below 1,000,000,000 and fits an int. A document beginning
    // {"12" gives 12.
    for (; at < payload.size() && at < 11 && payload[at] >= '0' && payload[at] <= '9'; ++at)
        value = value * 10 + (payload[at] - '0');
    // At least one digit must have been read and the closing quote must follow directly. An empty
    // key, a key such as "1a" or one of ten digits therefore names no slot.
    if (at == 2 || at >= payload.size() || payload[at] != '"')
        return std::nullopt;
    return value;
}

// Whether a received frame may answer the request in flight: it comes from
// this connection's model and, for a preset read, names the slot asked for.
bool answersRequest(const MidiCommand& request, const MidiCommand& frame, unsigned fidpid)
{
    // A connection whose own id is 0 accepts frames from every model.
    if (fidpid != 0 && frame.fidpid != fidpid)
        return false;
    if (request.tgt == TGT::PRESET && frame.tgt == TGT::PRESET && request.cmd == CMD::GET && frame.cmd == CMD::SET &&
        request.index >= 0) {
        // Only a slot that can be read and differs is turned away. A payload that names no slot
        // still counts as a possible answer.
        const auto slot = presetIndexOf(frame.payload);
        if (slot && *slot != request.index)
            return false;
    }
    return true;
}

constexpr const char* notSevenBit = "frame not sent: it carries a data byte of 0x80 or more";

} // namespace

MidiDevice::MidiDevice(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input)
    : output_(std::move(output)), input_(std::move(input))
{
    // The waiter reads its time limit from reply_, not from timing_, so the value is copied here
    // and again in setTiming.
    reply_.timeout = timing_.replyTimeoutMs;
}

MidiDevice::~MidiDevice()
{
    // Read in a scope of its own, because close goes on to joinWorkers, which takes the lifecycle
    // lock itself.
    bool started = false;
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        started = outputThread_ || ccThread_ || inputQueue_;
    }
    // A connection that was connected and not closed is closed now, so that no
    // worker outlives it; one that never ran leaves its ports alone.
    if (started)
        close();
    // Taken out under the lock and let go after it: a port's end calls into
    // its transport, whose thread may hold its own lock while it hands this
    // device a message (and that takes the device's locks).
    std::shared_ptr<MidiOutPort> output;
    std::shared_ptr<MidiInPort> input;
    std::shared_ptr<PortTask> inFlight;
    {
        std::lock_guard lock(portsMutex_);
        output = std::move(output_);
        input = std::move(input_);
        inFlight = std::move(inFlight_);
    }
    output.reset();
    input.reset();
    inFlight.reset();
}

DC::Version MidiDevice::version() const
{
    std::lock_guard lock(identityMutex_);
    return version_;
}

void MidiDevice::version(const DC::Version& value)
{
    std::lock_guard lock(identityMutex_);
    version_ = value;
}

std::string MidiDevice::serialNumber() const
{
    std::lock_guard lock(identityMutex_);
    return serial_;
}

void MidiDevice::setSerialNumber(std::string serial)
{
    std::lock_guard lock(identityMutex_);
    serial_ = std::move(serial);
}

std::shared_ptr<MidiDevice> MidiDevice::getDeviceFromMap(const std::string& key,
                                                         const std::map<std::string, std::shared_ptr<MidiDevice>>& map)
{
    auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

std::string MidiDevice::outputThreadName(int fidpid) { return "MidiDevice::outputQueue(" + hex4(fidpid) + ")"; }

std::string MidiDevice::ccThreadName(int fidpid) { return "MidiDevice::inputCCQueue(" + hex4(fidpid) + ")"; }

// With four hex digits this is 13 characters, and the cc name below is 12. Linux allows 15 for a
// thread name, so a longer prefix has little room.
std::string MidiDevice::outputThreadSystemName(int fidpid) { return "midi-out-" + hex4(fidpid); }

std::string MidiDevice::ccThreadSystemName(int fidpid) { return "midi-cc-" + hex4(fidpid); }

void MidiDevice::touch(int index)
{
    std::lock_guard lock(scanMutex_);
    touchIndex_ = index;
}

bool MidiDevice::silentAt(int index)
{
    // Asked before the scan lock is taken, since it takes the ports lock and calls into the port;
    // the two locks are not nested.
    const bool excluded = isExcludedFromScan();
    std::lock_guard lock(scanMutex_);
    if (excluded) {
        // While the port's scan is paused each pass counts as a sign of life and refills the grace
        // count, so the device is not judged by passes it could not answer.
        touchIndex_ = index;
        graceCount_ = gracePasses;
    }
    // One missed pass is tolerated. After a touch at pass 7, pass 8 is not silent and pass 9 is,
    // provided no grace is left.
    const bool silent = std::abs(index - touchIndex_) > 1 && graceCount_ == 0;
    // The pass that uses up the grace moves the touch one ahead. If it ends at pass 10 the touch
    // becomes 11, so passes 11 and 12 are not silent and pass 13 is the first that can be.
    if (graceCount_ > 0 && --graceCount_ == 0)
        touchIndex_ = index + 1;
    return silent;
}

void MidiDevice::setTiming(const Timing& timing)
{
    {
        std::lock_guard lock(timingMutex_);
        timing_ = timing;
    }
    std::lock_guard lock(reply_.mutex);
    reply_.timeout = timing.replyTimeoutMs;
}

MidiDevice::Timing MidiDevice::timing() const
{
    std::lock_guard lock(timingMutex_);
    return timing_;
}

std::shared_ptr<MidiOutPort> MidiDevice::outputPort() const
{
    std::lock_guard lock(portsMutex_);
    return output_;
}

std::shared_ptr<MidiInPort> MidiDevice::inputPort() const
{
    std::lock_guard lock(portsMutex_);
    return input_;
}

std::shared_ptr<DC::IMidiInputDevice> MidiDevice::inputDevice() const
{
    std::lock_guard lock(deviceMutex_);
    return inputDevice_.lock();
}

// ---- lifecycle

void MidiDevice::connect(std::shared_ptr<DC::IMidiInputDevice> device)
{
    {
        // The device object is stored before the workers start, so the first frame or change they
        // handle already finds it. inputDevice_ is locked on each use and does not keep the object
        // alive.
        std::lock_guard lock(deviceMutex_);
        inputDevice_ = device;
    }
    {
        // The first reports of a connection are logged, whatever came before.
        std::lock_guard lock(reportsMutex_);
        lastReports_.clear();
    }
    polledWhole_ = false;
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        if (!outputThread_) {
            {
                // Single tasks queued while no output worker existed are dropped here. Batches are
                // left in their queue, and the new worker runs them.
                std::lock_guard lock(sendLock_);
                single_.clear();
            }
            {
                std::lock_guard lock(reply_.mutex);
                reply_.closed = false;
            }
            // Set before the thread starts, because outputLoop returns as soon as it finds this
            // false. The worker gets its own reference to the current gate, which joinWorkers
            // later stops and replaces.
            running_ = true;
            outputThread_ = std::make_unique<std::thread>(
                DC::ThreadFactory::start(outputThreadSystemName(fidpid_), [this, gate = gate_] { outputLoop(gate); }));
        }
        if (!ccThread_) {
            ccThread_ = std::make_unique<std::thread>(
                DC::ThreadFactory::start(ccThreadSystemName(fidpid_), [this, gate = gate_] { ccLoop(gate); }));
        }
        if (!inputQueue_)
            inputQueue_ = std::make_shared<DispatchQueue>();
    }
    // Only the change from disconnected to connected is logged and announced. A second connect on
    // a live connection replaces the device object and starts no further worker.
    if (disconnected_.exchange(0) == 0)
        return;
    log.opConnected();
    if (device)
        device->connectionStateChanged(DeviceConnectionState::Connected);
}

bool MidiDevice::isRunning() const
{
    std::lock_guard lifecycle(lifecycleMutex_);
    return outputThread_ != nullptr;
}

void MidiDevice::release()
{
    close();
    std::shared_ptr<MidiOutPort> output;
    std::shared_ptr<MidiInPort> input;
    {
        std::lock_guard lock(portsMutex_);
        output = std::move(output_);
        input = std::move(input_);
    }
    // shared_from_this needs a shared_ptr owner and throws without one, so release cannot be
    // called from the destructor. close ran first because it still needs the output port that has
    // since been moved out of the members.
    auto self = shared_from_this();
    if (output)
        output->removeDevice(self);
    if (input)
        input->removeDevice(self);
}

void MidiDevice::resume(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input,
                        const DC::Version& version, std::shared_ptr<DC::IMidiInputDevice> device)
{
    {
        std::lock_guard lock(portsMutex_);
        output_.swap(output);
        input_.swap(input);
    }
    // The ports replaced end here, outside the lock.
    output.reset();
    input.reset();
    // The version is in place before connect announces the connection, so a device object that
    // asks for it in that callback gets the new one.
    this->version(version);
    connect(std::move(device));
}

void MidiDevice::setConnection(std::shared_ptr<MidiOutPort> output, std::shared_ptr<MidiInPort> input,
                               const DC::Version& version)
{
    {
        std::lock_guard lock(portsMutex_);
        output_.swap(output);
        input_.swap(input);
    }
    // The ports replaced end here, outside the lock.
    output.reset();
    input.reset();
    this->version(version);
    // Connected before it is announced, so whoever hears of it finds it so.
    auto device = inputDevice();
    // Without a device object the flag is left untouched, so a later connect still sees the change
    // and announces it. No worker is started here, unlike in resume.
    if (device && disconnected_.exchange(0) != 0) {
        log.opConnected();
        device->connectionStateChanged(DeviceConnectionState::Connected);
    }
}

void MidiDevice::disconnected()
{
    // The exchange lets one caller through when several report the same loss. The workers keep
    // running; ending them is left to close.
    if (disconnected_.exchange(1) != 0)
        return; // reported already
    if (auto device = inputDevice())
        device->connectionStateChanged(DeviceConnectionState::Disconnected);
    log.opDisconnected();
}

// Takes the workers, the input queue and their gate out of the members under the lifecycle lock,
// then stops and joins them with that lock free. A second call finds empty pointers and joins
// nothing, and push may take the lock while a worker winds down.
void MidiDevice::joinWorkers()
{
    std::unique_ptr<std::thread> output, cc;
    std::shared_ptr<DispatchQueue> queue;
    std::shared_ptr<WorkerGate> gate;
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        output = std::move(outputThread_);
        cc = std::move(ccThread_);
        queue = std::move(inputQueue_);
        // The next connect hands this fresh gate to its workers, so stopping the old one cannot
        // end them.
        gate = std::exchange(gate_, std::make_shared<WorkerGate>());
        gate->stopped = true;
    }
    // Woken with their gate stopped, the workers taken here end even when a
    // connect since close has set the connection running again.
    wake();
    {
        // Taking and dropping the mutex closes a gap: the cc worker has either not yet tested its
        // condition and will see the stop, or is already waiting and gets the notification.
        // Without it the wake-up could fall between the test and the wait.
        std::lock_guard lock(ccMutex_);
    }
    ccCondition_.notify_all();
    // A frame being handled finishes first; the rest are dropped.
    if (queue)
        queue->stop();
    for (auto* thread : {output.get(), cc.get()}) {
        if (!thread || !thread->joinable())
            continue;
        // The last reference may be dropped on a worker of this connection:
        // that worker returns as soon as it finds the gate closed, and is
        // joined elsewhere.
        if (thread->get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself. The flag tells the worker loop to return without
            // touching a member again, and it must be set before the stack unwinds back into that
            // loop.
            gate->ownerGone = true;
            DC::ThreadJoiner::adopt(std::move(*thread));
        } else {
            thread->join();
        }
    }
}

void MidiDevice::close()
{
    {
        std::lock_guard lock(sendLock_);
        single_.clear();
    }
    // Cleared before the task in flight is looked up. exchange publishes its task and then reads
    // this flag, both under taskLock_, so either close finds the command and abandons it or
    // exchange finds the connection closed and does not send.
    running_ = false;
    // The command on the wire is neither waited for nor tried again: the
    // output worker ends now, not once its answer's time has run out.
    if (const auto command = std::dynamic_pointer_cast<MidiCommand>(CurrentTask()))
        command->abandoned = true;
    {
        std::lock_guard lock(reply_.mutex);
        reply_.closed = true;
    }
    reply_.condition.notify_all();
    joinWorkers();
    if (auto output = outputPort())
        output->disconnected();
}

// ---- queueing

void MidiDevice::wake()
{
    {
        // The output worker tests hasWork while holding this mutex. Passing through it after the
        // queue has changed means the worker either sees the change or is already waiting for the
        // notification.
        std::lock_guard lock(wake_.mutex);
    }
    wake_.condition.notify_all();
}

void MidiDevice::send(std::shared_ptr<PortTask> task)
{
    if (!task)
        return;
    {
        std::lock_guard lock(sendLock_);
        // Logged and given its channel before the push, as the move leaves the pointer empty.
        log.opQueueSend(*task);
        task->channel = channel_;
        single_.push_back(std::move(task));
    }
    // Called with sendLock_ free. The worker takes wake_.mutex first and sendLock_ inside it, so
    // waking under sendLock_ would take the two in the opposite order and could deadlock.
    wake();
}

void MidiDevice::sendSequence(std::vector<std::shared_ptr<PortTask>> tasks)
{
    {
        std::lock_guard lock(sendLock_);
        // Null entries are skipped here but stay in the batch, and runBatch skips them again. The
        // whole vector is queued as one item, so nothing from another caller gets between its
        // tasks.
        for (auto& task : tasks) {
            if (!task)
                continue;
            task->channel = channel_;
            log.opQueueSend(*task);
        }
        batches_.push_back(std::move(tasks));
    }
    wake();
}

void MidiDevice::flushQueue()
{
    // Drops only single tasks that have not been started. The task in flight and the queued
    // batches go on, and no callback is made for what is dropped.
    std::lock_guard lock(sendLock_);
    for (const auto& task : single_)
        log.opFlushSend(*task);
    single_.clear();
}

// ---- reservations

void MidiDevice::retainScanerBlock()
{
    auto output = outputPort();
    auto input = inputPort();
    // Both ports are reserved or neither is, and the release below applies the same test.
    if (output && input) {
        output->reserveForLongLoad();
        input->reserveForLongLoad();
    }
}

void MidiDevice::releaseScanerBlock()
{
    auto output = outputPort();
    auto input = inputPort();
    if (output && input) {
        output->releaseLongLoad();
        input->releaseLongLoad();
    }
}

bool MidiDevice::isExcludedFromScan() const
{
    auto output = outputPort();
    return output && output->isScanPaused();
}

std::function<void()> MidiDevice::reserveForLongTransition()
{
    auto output = outputPort();
    if (!output)
        return [] {};
    output->longTransitionLock();
    // The flag is shared because std::function can be copied: whichever copy runs first unlocks,
    // and the rest do nothing. The closure also keeps the port, so the unlock reaches the one that
    // was locked even after resume has replaced it. Dropping the closure uncalled leaves the lock
    // in place.
    auto released = std::make_shared<std::atomic<bool>>(false);
    return [output, released] {
        if (!released->exchange(true))
            output->longTransitionUnlock();
    };
}

void MidiDevice::setCCTimeout(unsigned milliseconds)
{
    if (auto input = inputPort())
        input->setCCIgnoreTimeout(milliseconds);
}

// ---- descriptions

DC::MidiDeviceInfo MidiDevice::getConnectionInfo() const
{
    DC::MidiDeviceInfo info;
    // Channels count from 0 inside and from 1 in the description, so channel 0 is shown as "1".
    info.channel = std::to_string(channel_ + 1);
    if (auto input = inputPort())
        info.inputPort = input->address().name + " port-" + std::to_string(input->address().index);
    if (auto output = outputPort())
        info.outputPort = output->address().name + " port-" + std::to_string(output->address().index);
    info.serialNumber = serialNumber();
    info.version = version();
    return info;
}

void MidiDevice::fill(Updater::UpdaterSetup& setup) const
{
    if (auto input = inputPort()) {
        setup.inPortName = input->address().name;
        setup.inPortNumber = input->address().index;
    }
    if (auto output = outputPort()) {
        setup.outPortName = output->address().name;
        setup.outPortNumber = output->address().index;
    }
}

void MidiDevice::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::MidiDeviceInfo info;
    info.serial = serialNumber();
    info.fidpid = fidpid_;
    info.channel = channel_;
    info.connected = disconnected_ == 0;
    entry.midiDevice = info;
}

// ---- output thread

std::shared_ptr<PortTask> MidiDevice::CurrentTask() const
{
    std::lock_guard lock(taskLock_);
    return inFlight_;
}

void MidiDevice::CurrentTask(std::shared_ptr<PortTask> task)
{
    {
        std::lock_guard lock(taskLock_);
        // After the swap the parameter holds the old task, which lives until the function returns.
        // Dropping it may run destructors, even this connection's, and that must not happen under
        // taskLock_.
        std::swap(inFlight_, task);
    }
    // The task let go here, outside the lock.
}

void MidiDevice::clearCurrentTask() { CurrentTask(nullptr); }

bool MidiDevice::hasWork()
{
    std::lock_guard lock(sendLock_);
    return !single_.empty() || !batches_.empty();
}

// The gate lives in the thread's own closure, so it can still be read after the connection has
// been destroyed on this thread. Once ownerGone is set, no member may be touched.
void MidiDevice::outputLoop(const std::shared_ptr<WorkerGate>& gate)
{
    DC::ThreadFactory::setName(outputThreadName(fidpid_), outputThreadSystemName(fidpid_));
    for (;;) {
        {
            std::unique_lock lock(wake_.mutex);
            wake_.condition.wait(lock, [&] { return !running_ || gate->stopped || hasWork(); });
            if (!running_ || gate->stopped)
                return;
        }
        std::shared_ptr<PortTask> task;
        // Taken before the task: a caller running its own command meanwhile
        // finishes first, and none starts between this task's queueing and
        // its run.
        std::unique_lock wire(wire_);
        // Closed while a caller held the wire: what is left is not sent.
        if (!running_ || gate->stopped)
            return;
        ThreadHold held(wireHolder_);
        {
            std::unique_lock lock(sendLock_);
            // Batches go ahead of single tasks. sendLock_ stays held while a batch runs, so
            // callers of send wait until its closing pause is over.
            if (!batches_.empty()) {
                auto batch = std::move(batches_.front());
                batches_.pop_front();
                runBatch(batch);
                continue;
            }
            if (single_.empty())
                continue;
            task = std::move(single_.front());
            single_.pop_front();
        }
        // An exception leaving the thread function would end the process, so it is logged and the
        // worker goes on to the next task.
        try {
            runTask(task);
        } catch (...) {
            log.opError_Send(droppedExceptionText("MidiDevice::outputLoop"), *task);
        }
        // The wire is let go before the task, because dropping the task may destroy this
        // connection and wire_ with it.
        held.release();
        wire.unlock();
        // Either may hold the last reference to this connection.
        task.reset();
        if (gate->ownerGone)
            return;
        clearCurrentTask();
        if (gate->ownerGone)
            return;
    }
}

// Runs a command on the caller's thread when nothing else is under way. False means that nothing
// was sent and the caller still has the command to queue; true means it was run, whether or not an
// answer came. The deadline limits retries only, as the first try is always allowed.
bool MidiDevice::runHereIfIdle(const std::shared_ptr<MidiCommand>& command,
                               std::chrono::steady_clock::time_point giveUpAt)
{
    // A task's own callback on the wire's holder runs nothing here.
    if (!command || ThreadHold::heldHere(wireHolder_))
        return false;
    // The test above has to come first: trying a plain mutex that the same thread already owns is
    // undefined.
    std::unique_lock wire(wire_, std::try_to_lock);
    if (!wire.owns_lock())
        return false;
    ThreadHold held(wireHolder_);
    {
        std::lock_guard lock(sendLock_);
        // Work already queued keeps its turn. Anything queued after this test waits, since the
        // output worker needs the wire held here.
        if (!running_ || !single_.empty() || !batches_.empty())
            return false;
        log.opQueueSend(*command);
        command->channel = channel_;
    }
    try {
        runTask(command, giveUpAt);
    } catch (...) {
        log.opError_Send(droppedExceptionText("MidiDevice::runHereIfIdle"), *command);
    }
    clearCurrentTask();
    return true;
}

void MidiDevice::runBatch(std::vector<std::shared_ptr<PortTask>>& batch)
{
    auto output = outputPort();
    auto input = inputPort();
    if (!output)
        return;
    // One copy serves the whole batch, so a change of timing meanwhile does not mix old and new
    // pauses.
    const Timing t = timing();
    PortLockHold hold(output);
    hold.take(0);
    sleepMs(t.batchLeadMs);
    for (auto& task : batch) {
        if (!task)
            continue;
        // Guarded task by task: a frame that cannot be built or sent is logged and the rest of the
        // batch still goes out. No answer is waited for between frames.
        try {
            if (auto command = std::dynamic_pointer_cast<MidiCommand>(task))
                command->fidpid = static_cast<std::uint16_t>(fidpid_.load());
            const Bytes frame = task->getData();
            if (frame.empty())
                continue;
            if (!hasSevenBitData(frame)) {
                log.opError_Send(notSevenBit, *task);
                continue;
            }
            if (input)
                input->setEchoCommand(static_cast<std::uint16_t>(fidpid_.load()), frame);
            output->send(frame);
        } catch (...) {
            log.opError_Send(droppedExceptionText("MidiDevice::runBatch"), *task);
        }
    }
    sleepMs(t.batchTailMs);
}

// Takes one task from its frame to its final result. Plain tasks are sent once, large commands go
// as a stream, and other commands are tried up to `tries` times. The caller holds the wire.
void MidiDevice::runTask(const std::shared_ptr<PortTask>& task,
                         std::optional<std::chrono::steady_clock::time_point> giveUpAt)
{
    if (!task || task->discard)
        return;
    log.opSend(*task);
    const Timing t = timing();
    auto command = std::dynamic_pointer_cast<MidiCommand>(task);
    if (!command) {
        processCommand(task, static_cast<std::uint16_t>(t.replyTimeoutMs), false);
        return;
    }
    if (command->abandoned)
        return;
    command->fidpid = static_cast<std::uint16_t>(fidpid_.load());
    command->channel = channel_;
    Bytes frame;
    try {
        frame = command->getData();
    } catch (...) {
        log.opError_Send(droppedExceptionText("MidiDevice::runTask"), *command);
        frame.clear();
    }
    // The task in flight is cleared before the callback, so a late frame is not matched to a
    // command already reported as failed. An abandoned command is not called back, nor is one that
    // did not ask to hear of failures.
    auto giveUp = [&] {
        CurrentTask(nullptr);
        if (command->replyExpected && command->callOnFailure && !command->abandoned && command->callback)
            command->callback(nullptr);
    };
    if (frame.empty()) {
        CurrentTask(nullptr);
        // Here the callback comes without asking callOnFailure: no frame was sent, so no answer
        // can follow.
        if (command->replyExpected && command->callback)
            command->callback(nullptr);
        return;
    }
    if (!hasSevenBitData(frame)) {
        log.opError_Send(notSevenBit, *command);
        giveUp();
        return;
    }
    // A frame of exactly streamThreshold bytes still goes out whole; one byte more makes it a
    // stream. A stream is tried once, without the retries used below.
    if (frame.size() > streamThreshold) {
        auto stream = std::make_shared<MidiOutputStream>(command, streamThreshold);
        std::shared_ptr<MidiCommand> stopReply;
        const bool ok = runStream(stream, &stopReply);
        CurrentTask(nullptr);
        if (ok) {
            if (command->callback)
                command->callback(stopReply);
        } else {
            giveUp();
        }
        return;
    }
    // The frame built and checked above is the one every try sends.
    std::shared_ptr<PortTask> reply;
    auto givenUp = [&] { return giveUpAt && std::chrono::steady_clock::now() >= *giveUpAt; };
    // The deadline is looked at from the second try on. With three tries and no answer there are
    // three exchanges, beforeRetry runs twice, the pause follows each exchange and giveUp runs
    // once. With tries at 0 nothing is sent and giveUp runs directly.
    for (int attempt = 0; attempt < command->tries && !command->abandoned && !(attempt > 0 && givenUp()); ++attempt) {
        if (attempt > 0 && command->beforeRetry)
            command->beforeRetry();
        reply = exchange(command, frame);
        if (reply)
            break;
        sleepMs(t.retryPauseMs);
    }
    if (!reply)
        giveUp();
}

std::shared_ptr<PortTask> MidiDevice::processCommand(std::shared_ptr<PortTask> task, std::uint16_t, bool)
{
    if (!task)
        return nullptr;
    Bytes frame;
    try {
        // The lock covers only the stamping and building of the frame. It is free again before
        // exchange, whose wait needs the receiving side to be able to take it.
        std::lock_guard lock(taskLock_);
        if (auto command = std::dynamic_pointer_cast<MidiCommand>(task)) {
            command->fidpid = static_cast<std::uint16_t>(fidpid_.load());
            command->channel = channel_;
        } else {
            task->channel = channel_;
        }
        frame = task->getData();
    } catch (const std::exception& error) {
        log.opError_Send(*task) << "the frame could not be built: " << error.what();
        return nullptr;
    }
    if (frame.empty())
        return nullptr;
    if (!hasSevenBitData(frame)) {
        log.opError_Send(notSevenBit, *task);
        return nullptr;
    }
    return exchange(task, frame);
}

// Sends one frame and waits for its answer. Null stands for every other outcome: no port, closed,
// port lock not obtained, no answer in time, an exception, or a plain task, which has no response
// to return.
std::shared_ptr<PortTask> MidiDevice::exchange(const std::shared_ptr<PortTask>& task, const Bytes& frame)
{
    try {
        auto command = std::dynamic_pointer_cast<MidiCommand>(task);
        auto output = outputPort();
        auto input = inputPort();
        PortLockHold hold(output);
        {
            // Publishing the task, clearing its old response and sending happen under one hold of
            // taskLock_. An answer that arrives during the send has to wait for the lock and then
            // finds the task ready for it.
            std::lock_guard lock(taskLock_);
            inFlight_ = task;
            task->state = State::WAIT_FOR_RESPONSE;
            if (command)
                command->setResponse(nullptr); // each try waits for an answer of its own
            // Closed meanwhile: close found this task not yet in flight.
            if (!output || !running_)
                return nullptr;
            if (!hold.take(timing().portLockMs))
                return nullptr;
            // Given to the input port before the send, so it is in place before anything the send
            // brings back can arrive.
            if (input)
                input->setEchoCommand(static_cast<std::uint16_t>(fidpid_.load()), frame);
            output->send(frame);
        }
        log.opWaitingForResponse(*task);
        const bool ok = task->waitForResponse(reply_);
        // close also ends the wait, and that is not logged as a timeout.
        if (!ok && running_)
            log.opError_WaitingForResponse("Timeout", *task);
        // The port lock was held through the whole wait, so others who use it could not send in
        // between. It is let go before the result is examined.
        hold.release();
        if (!command)
            return nullptr;
        if (ok)
            return command->getResponse();
        // A command that failed may have left an incoming stream half read, which must end before
        // the next try. Otherwise the state is put back to waiting for that try.
        if (command->state == State::FAILED)
            endBrokenStream(command);
        else
            command->state = State::WAIT_FOR_RESPONSE;
        return nullptr;
    } catch (...) {
        log.opError_Send(droppedExceptionText("MidiDevice::processCommand"), *task);
        return nullptr;
    }
}

void MidiDevice::endBrokenStream(const std::shared_ptr<MidiCommand>& task)
{
    std::lock_guard lock(taskLock_);
    // The identity test keeps a stream that belongs to another command running. Going back to
    // normal mode is what sends later frames to matchReply again.
    if (inputStream_ && inputStream_->command() == task) {
        inputStream_->discard();
        inputStream_.reset();
        mode_ = MessageMode::Normal;
        log.opError_Receive("incoming stream stopped: its data is dropped", *task);
    }
}

// One step of an outgoing stream: like exchange, it publishes the command and sends under
// taskLock_, then waits with the lock free. It takes no port lock, because runStream already has
// it in hand for all the steps.
bool MidiDevice::sendAndWait(const std::shared_ptr<MidiOutPort>& output, const std::shared_ptr<MidiCommand>& command)
{
    {
        std::lock_guard lock(taskLock_);
        inFlight_ = command;
        command->state = State::WAIT_FOR_RESPONSE;
        command->channel = channel_;
        const Bytes frame = command->getData();
        if (frame.empty())
            return false;
        output->send(frame);
    }
    log.opWaitingForResponse(*command);
    const bool ok = command->waitForResponse(reply_);
    if (!ok)
        log.opError_WaitingForResponse("Timeout", *command);
    // A refused frame ends the stream as well.
    return ok && command->state != State::FAILED;
}

// Sends the start command, each chunk and the stop command, waiting after every one. The first
// step that fails ends it, and no stop command follows. `stopReply` may be null and is written
// only when the stop was answered.
bool MidiDevice::runStream(const std::shared_ptr<MidiOutputStream>& stream, std::shared_ptr<MidiCommand>* stopReply)
{
    auto output = outputPort();
    if (!output || !stream)
        return false;
    auto start = stream->getStartCommand();
    auto stop = std::make_shared<StopStreamCommand>();
    start->replyExpected = true;
    stop->replyExpected = true;
    start->fidpid = static_cast<std::uint16_t>(fidpid_.load());
    PortLockHold hold(output);
    hold.take(0);
    {
        std::lock_guard lock(taskLock_);
        outputStream_ = stream;
    }
    bool ok = sendAndWait(output, start);
    while (ok && !stream->isFinished()) {
        // The stream moves to its next chunk only after this one was accepted.
        ok = sendAndWait(output, stream->getCommand());
        if (ok)
            stream->next();
    }
    if (ok) {
        ok = sendAndWait(output, stop);
        if (ok && stopReply)
            *stopReply = stop->getResponse();
    }
    {
        std::lock_guard lock(taskLock_);
        outputStream_.reset();
    }
    return ok;
}

bool MidiDevice::processStream(std::shared_ptr<MidiOutputStream> stream, std::uint16_t)
{
    try {
        return runStream(stream, nullptr);
    } catch (...) {
        log.opError_Send(droppedExceptionText("MidiDevice::processStream"));
        return false;
    }
}

// ---- receiving

void MidiDevice::markRepeatedReport(MidiCommand& frame)
{
    // Only a SET for one of the four targets below is compared; other frames pass unmarked and are
    // logged and handled in full.
    if (frame.cmd != CMD::SET)
        return;
    switch (frame.tgt) {
    case TGT::STATE:
    case TGT::CONFIG:
    case TGT::MISC:
    case TGT::USER:
        break;
    default:
        return;
    }
    std::lock_guard lock(reportsMutex_);
    // The first report of a target creates an empty entry. A first payload that is itself empty
    // therefore already counts as a repeat.
    Bytes& last = lastReports_[static_cast<std::uint8_t>(frame.tgt)];
    if (last == frame.payload) {
        frame.repeatsLastReport = true;
        return;
    }
    last = frame.payload;
}

// Entry for received frames. It marks repeats, then either matches the frame on the calling thread
// or hands it to the input queue, which keeps the order of arrival.
void MidiDevice::push(std::shared_ptr<MidiCommand> command)
{
    if (!command)
        return;
    // Most reports a pedal sends answer a poll and say what the last one
    // said: the log gets the ones that say something new.
    markRepeatedReport(*command);
    if (!command->repeatsLastReport)
        log.opQueueReceive(*command);
    std::shared_ptr<DispatchQueue> queue;
    {
        std::lock_guard lifecycle(lifecycleMutex_);
        // The copy keeps the queue alive through this call even if joinWorkers takes it out of the
        // member meanwhile.
        queue = inputQueue_;
    }
    if (!queue)
        return; // not connected: nobody takes it
    // Nothing before it waits in the queue: it would be handled next anyway.
    if (command->repeatsLastReport && inputQueued_.load() == 0 && matchRepeatedReportHere(command))
        return;
    // Counted until handled, or dropped with the queue.
    ++inputQueued_;
    // A shared_ptr made with a deleter runs it even for a null pointer. The count therefore falls
    // when the handler is destroyed, whether it ran or was dropped with the queue.
    std::shared_ptr<void> counted(nullptr, [this](void*) { --inputQueued_; });
    queue->async([this, command, counted = std::move(counted)] {
        bool wake = false;
        {
            std::lock_guard lock(taskLock_);
            try {
                // The mode is read under the same lock that BEGIN and END change it under, so the
                // frame after a BEGIN already goes to the stream.
                wake = mode_ == MessageMode::ReceivingStream ? receiveStreamFrame(command) : matchReply(command);
            } catch (...) {
                log.opError_Receive(droppedExceptionText("MidiDevice::push"), *command);
            }
        }
        if (wake)
            wakeReplyWaiter();
    });
}

// Saves a trip through the queue for a repeated report that answers a poll. True means the frame
// was dealt with here, even if matching threw; false means that nothing was done and the caller
// must queue it.
bool MidiDevice::matchRepeatedReportHere(const std::shared_ptr<MidiCommand>& frame)
{
    bool wake = false;
    {
        std::lock_guard lock(taskLock_);
        const auto request = std::dynamic_pointer_cast<MidiCommand>(inFlight_);
        // Each test rules out a frame that needs the ordinary path: a stream being received, no
        // command waiting, a command not marked for matching here, or a report that is not the SET
        // for the GET in flight.
        if (mode_ != MessageMode::Normal || !request || !request->matchedWhereReceived || request->cmd != CMD::GET ||
            request->tgt != frame->tgt || frame->cmd != CMD::SET)
            return false;
        try {
            wake = matchReply(frame);
        } catch (...) {
            log.opError_Receive(droppedExceptionText("MidiDevice::push"), *frame);
        }
    }
    if (wake)
        wakeReplyWaiter();
    return true;
}

void MidiDevice::push(std::shared_ptr<MidiCC> change)
{
    if (!change)
        return;
    ccQueue_.add(std::move(change));
    {
        // Same purpose as in wake: the change is already queued, so the worker sees it in its test
        // or is waiting when the notification comes.
        std::lock_guard lock(ccMutex_);
    }
    ccCondition_.notify_all();
}

void MidiDevice::pushPatch(int program)
{
    if (auto device = inputDevice())
        device->inputPatch(program);
}

void MidiDevice::pushBank(int bank)
{
    if (auto device = inputDevice())
        device->inputBank(bank);
}

void MidiDevice::ccLoop(const std::shared_ptr<WorkerGate>& gate)
{
    DC::ThreadFactory::setName(ccThreadName(fidpid_), ccThreadSystemName(fidpid_));
    std::unique_lock lock(ccMutex_);
    while (running_ && !gate->stopped) {
        // The wait gives the mutex up. Otherwise this thread holds it except during delivery, so
        // the test and the start of the wait cannot be split by a push.
        ccCondition_.wait(lock, [&] { return !running_ || gate->stopped || ccQueue_.size() > 0; });
        if (!running_ || gate->stopped)
            return;
        auto change = ccQueue_.dequeue();
        if (!change)
            continue;
        // Delivered outside the mutex, so that changes arriving meanwhile
        // collapse into the queue instead of waiting for this one.
        lock.unlock();
        try {
            // The device object may be let go here, and this connection with it.
            if (auto device = inputDevice())
                device->inputCC(change);
        } catch (...) {
            log.opError_Receive(droppedExceptionText("MidiDevice::ccLoop"));
        }
        // Tested before the mutex is locked again, since the mutex is gone with the connection.
        // The lock object owns nothing at this point, so its destructor leaves the mutex alone.
        if (gate->ownerGone)
            return;
        lock.lock();
    }
}

void MidiDevice::complete(const std::shared_ptr<MidiCommand>& task, std::shared_ptr<MidiCommand> response, State state)
{
    // Response and state change together under the waiter's mutex, so it cannot see one without
    // the other. This does not wake the waiter: matchReply returns true for that, and its caller
    // notifies once taskLock_ is free.
    std::lock_guard lock(reply_.mutex);
    task->setResponse(std::move(response));
    task->state = state;
}

void MidiDevice::wakeReplyWaiter()
{
    // Called with the task lock free: the woken output thread takes it again
    // as soon as it runs (to clear the task in flight), and would otherwise
    // sleep once more until this thread let it go.
    reply_.condition.notify_one();
}

// Handles a frame on the calling thread as an ordinary one, without the input queue or a look at
// the current mode.
void MidiDevice::inputDefault(std::shared_ptr<MidiCommand> frame)
{
    bool wake = false;
    {
        std::lock_guard lock(taskLock_);
        wake = matchReply(frame);
    }
    if (wake)
        wakeReplyWaiter();
}

void MidiDevice::inputStreamMode(std::shared_ptr<MidiCommand> frame, MessageMode)
{
    bool wake = false;
    {
        std::lock_guard lock(taskLock_);
        wake = receiveStreamFrame(frame);
    }
    if (wake)
        wakeReplyWaiter();
}

// Decides what a frame means for the command in flight and returns true when the waiter is to be
// woken. The caller holds taskLock_, and processInput and the command's callback run under it.
// Neither may wait for another thread that needs this lock.
bool MidiDevice::matchReply(const std::shared_ptr<MidiCommand>& frame)
{
    if (!frame->repeatsLastReport)
        log.opReceive(*frame);
    auto device = inputDevice();
    auto process = [&](const std::shared_ptr<MidiCommand>& command) -> std::shared_ptr<MidiCommand> {
        return device ? device->processInput(command) : nullptr;
    };
    auto task = inFlight_;
    if (!task) {
        // With nothing in flight a SET is an unasked report and goes to the device object; other
        // frames are dropped.
        if (frame->cmd == CMD::SET)
            process(frame);
        return false;
    }
    const bool legacyReport = frame->cmd == CMD::SET && isLegacyDevice(static_cast<unsigned>(fidpid_.load()));
    const auto tgtValue = static_cast<std::uint8_t>(frame->tgt);
    // Reports the pedal makes on its own reach the device whatever is in flight.
    if (tgtValue == MidiProtocol::Opcode::SetTime || tgtValue == MidiProtocol::Opcode::SetDisplayMode ||
        (legacyReport && tgtValue == MidiProtocol::Opcode::Bypass))
        process(frame);
    auto command = std::dynamic_pointer_cast<MidiCommand>(task);
    if (!command)
        return false;

    const bool legacy = isLegacyDevice(static_cast<unsigned>(fidpid_.load()));
    // Legacy models skip this test. For the others, a request for slot 5 is not completed by a
    // preset frame that names slot 6.
    if (!legacy && !answersRequest(*command, *frame, static_cast<unsigned>(fidpid_.load()))) {
        log.opError_Receive("Dropped a reply that answers no waiting request", *frame);
        return false;
    }
    // Taken before the switch, because the ACK case overwrites the frame's target.
    const bool sameTarget = command->tgt == frame->tgt;
    auto callBack = [&](const std::shared_ptr<MidiCommand>& result, bool whateverTarget) {
        if (command->callback && (whateverTarget || sameTarget))
            command->callback(result);
    };
    // Completes the task with a made-up acknowledgement of `ackTarget`;
    // true when its waiter is to be woken.
    auto acknowledge = [&](TGT ackTarget, bool whateverTarget, bool legacyMayWait) {
        auto result = process(frame);
        if (legacyMayWait && legacy && !result)
            return false; // left to the device object: the task keeps waiting
        complete(command, std::make_shared<MidiCommand>(CMD::ACK, ackTarget, IDX::CURRENT), State::COMPLETE);
        callBack(result, whateverTarget);
        return true;
    };

    switch (frame->cmd) {
    case CMD::ACK: {
        // The target and index of the command are copied in before the device object sees the
        // frame, which tells it what was acknowledged. The callback then needs no target test.
        frame->tgt = command->tgt;
        frame->idx = command->idx;
        auto result = process(frame);
        complete(command, frame, State::COMPLETE);
        if (command->callback)
            command->callback(result);
        return true;
    }
    case CMD::NACK: {
        // The failure is recorded before any callback runs. A refusal for the same target passes
        // on what the device object made of it; one for another target gives null, and only to a
        // command that asked for failures.
        complete(command, frame, State::FAILED);
        log.opError_Receive("Recieved NACK for this sent command", *command);
        auto result = process(frame);
        if (sameTarget)
            callBack(result, false);
        else if (command->callOnFailure && command->callback)
            command->callback(nullptr); // a refusal is a failure: the sender is not left waiting
        return true;
    }
    case CMD::SET:
        switch (tgtValue) {
        case static_cast<std::uint8_t>(TGT::PRESET):
        case MidiProtocol::Opcode::GetShortPreset: {
            auto result = process(frame);
            complete(command, frame, State::COMPLETE);
            callBack(result, false);
            return true;
        }
        case static_cast<std::uint8_t>(TGT::STATE):
            return acknowledge(TGT::STATE, false, false);
        case static_cast<std::uint8_t>(TGT::CONFIG):
            return acknowledge(TGT::CONFIG, false, true);
        case static_cast<std::uint8_t>(TGT::MISC):
            return acknowledge(TGT::MISC, false, true);
        case static_cast<std::uint8_t>(TGT::USER):
            return acknowledge(TGT::USER, true, true);
        case static_cast<std::uint8_t>(TGT::STORE):
            return acknowledge(TGT::STORE, false, false);
        case static_cast<std::uint8_t>(TGT::FILE):
            // The device object is not asked here: the callback gets the received frame itself,
            // while the waiter gets a made-up acknowledgement.
            complete(command, std::make_shared<MidiCommand>(CMD::ACK, TGT::STORE, IDX::CURRENT), State::COMPLETE);
            callBack(frame, false);
            return true;
        case MidiProtocol::Opcode::SetTime:
            process(frame);
            return false;
        default:
            return false;
        }
    case CMD::GET:
        if (tgtValue == MidiProtocol::Opcode::GetUUIDForBatch) {
            auto result = process(frame);
            // The command completes only if the device object returned something and there is a
            // callback for this very target. Otherwise it keeps waiting.
            if (result && command->callback && sameTarget) {
                complete(command, frame, State::COMPLETE);
                command->callback(result);
                return true;
            }
            return false;
        }
        if (tgtValue == static_cast<std::uint8_t>(TGT::USER))
            return acknowledge(TGT::USER, false, true);
        return false;
    case CMD::BEGIN:
        command->resetResponseTimeout(reply_);
        // The stream must exist before the first chunk is requested, as getPendedData returns at
        // once without one. The command stays in flight, so the result is false and its wait goes
        // on until END.
        inputStream_ = std::make_shared<MidiInputStream>(command);
        mode_ = MessageMode::ReceivingStream;
        getPendedData(static_cast<std::uint16_t>(timing().replyTimeoutMs));
        return false;
    case CMD::INVALID:
    case CMD::INVALID_ALT:
        log.opError_Receive("MIDIRC: Received INVALID command", *frame);
        return true;
    default:
        log.opError_Receive("MIDIRC: Received unhandled command");
        return false;
    }
}

bool MidiDevice::receiveStreamFrame(const std::shared_ptr<MidiCommand>& frame)
{
    log.opReceive(*frame);
    if (!inputStream_)
        return false;
    // Frames here belong to the stream and are not compared with the command in flight. A SET
    // brings a chunk and triggers the request for the next, and END hands over the whole.
    switch (frame->cmd) {
    case CMD::SET: {
        // Each chunk begins with its index and length pairs.
        if (frame->payload.size() > 4)
            inputStream_->push(Bytes(frame->payload.begin() + 4, frame->payload.end()));
        {
            // Counted under the waiter's mutex and followed by a wake-up, so the waiting thread
            // can notice that the stream moved on although its command is not complete.
            std::lock_guard replyLock(reply_.mutex);
            ++reply_.activity;
        }
        getPendedData(static_cast<std::uint16_t>(timing().replyTimeoutMs));
        return true;
    }
    case CMD::END: {
        // The device object sees one SET carrying the whole answer; the waiting
        // command stays the read it was, so that a retry asks the same again.
        auto command = inputStream_->command();
        auto whole = inputStream_->finish();
        auto device = inputDevice();
        auto result = device ? device->processInput(whole) : nullptr;
        {
            std::lock_guard replyLock(reply_.mutex);
            // State, response and count change under one lock, as in complete. If the device
            // object returned nothing, the response is null and the callback is not made, so
            // runTask takes this try as failed.
            command->state = State::COMPLETE;
            command->setResponse(result);
            ++reply_.activity;
        }
        // The stream is closed and normal mode restored before the callback, which then finds the
        // connection ready for ordinary frames.
        inputStream_.reset();
        mode_ = MessageMode::Normal;
        if (command->callback && result)
            command->callback(result);
        return true;
    }
    case CMD::INVALID:
    case CMD::INVALID_ALT:
        return true;
    default:
        return false;
    }
}

void MidiDevice::getPendedData(std::uint16_t)
{
    // The receiving path already holds this lock when it gets here, so the mutex has to allow the
    // same thread to take it again.
    std::lock_guard lock(taskLock_);
    if (!inputStream_)
        return;
    auto request = inputStream_->getPendedRequest();
    request->state = State::WAIT_FOR_RESPONSE;
    request->fidpid = static_cast<std::uint16_t>(fidpid_.load());
    request->channel = channel_;
    // Sent straight to the port and not through send: the output side is still waiting for the
    // command that opened the stream, and a queued request would not go out until that wait ended.
    if (auto output = outputPort())
        output->send(request->getData());
}
