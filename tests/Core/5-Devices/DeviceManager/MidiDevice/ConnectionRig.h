/*
 * Joins ports and a MidiDevice to a simulated pedal on an in-process hub, and records what comes
 * out at the far end. Bytes from the pedal pass through routeInput, which sorts them into the
 * input port; the device hands the results to a FakeInputDevice. A test builds a ConnectionRig,
 * sets any hooks, calls connect(), then waits on the fake, a LogCapture or a Completion. Records
 * can arrive on other threads, so each recorder guards its lists with a mutex and signals a
 * condition variable.
 */
#pragma once

#include "PlatformServices.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "JsonSysex.h"
#include "MidiLogger/MidiLogger.h"
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <optional>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace WireTest {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The device object side: records what the connection hands over.
class FakeInputDevice : public DC::IMidiInputDevice {
public:
    // Patches and banks are recorded without waking anyone, so the wait methods below do not react
    // to them.
    void inputPatch(int program) override
    {
        std::lock_guard lock(mutex);
        patches.push_back(program);
    }
    void inputBank(int bank) override
    {
        std::lock_guard lock(mutex);
        banks.push_back(bank);
    }
    void inputCC(std::shared_ptr<MidiCC> change) override
    {
        {
            // The inner block gives up the lock before ccHook runs, so the hook may read the
            // recorded lists without a deadlock.
            std::lock_guard lock(mutex);
            changes.emplace_back(change->controller, change->value);
            changed.notify_all();
        }
        if (ccHook)
            ccHook(*change);
    }
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override
    {
        if (processHook)
            processHook(*command);
        std::lock_guard lock(mutex);
        // processed keeps a copy as the command is now; originals keeps the very object handed in,
        // for comparing pointers or seeing later changes. The copy is a plain MidiCommand even if
        // the object is of a derived type.
        processed.push_back(std::make_shared<MidiCommand>(*command));
        originals.push_back(command);
        changed.notify_all();
        if (emptyResults)
            return nullptr;
        return std::make_shared<MidiCommand>(*command);
    }
    void connectionStateChanged(DeviceConnectionState state) override
    {
        std::lock_guard lock(mutex);
        states.push_back(state);
        // The mutex is held here, so the hook must not take it or call the wait methods: one
        // thread cannot lock a std::mutex twice.
        if (stateHook)
            stateHook(state);
    }

    // Counts all frames since the fake was made, not since the call, so a second wait has to ask
    // for the new total. False means the limit ran out.
    bool waitForProcessed(std::size_t count, std::chrono::milliseconds limit = 2000ms)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return processed.size() >= count; });
    }
    bool waitForChanges(std::size_t count, std::chrono::milliseconds limit = 2000ms)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return changes.size() >= count; });
    }

    // Guards the lists below. They are public, so a test that reads them while the connection is
    // running takes this lock itself.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> patches;
    std::vector<int> banks;
    std::vector<std::pair<int, int>> changes;
    std::vector<std::shared_ptr<MidiCommand>> processed;
    std::vector<std::shared_ptr<MidiCommand>> originals;
    std::vector<DeviceConnectionState> states;
    // Read without the lock, so it has to be set before traffic can arrive.
    std::function<void(const MidiCC&)> ccHook;
    // Runs first at each frame handed in, on the thread that hands it in.
    std::function<void(const MidiCommand&)> processHook;
    // Runs at each connection report, under the fake's lock.
    std::function<void(DeviceConnectionState)> stateHook;
    std::atomic<bool> emptyResults{false};
};

// Collects the structured log.
class LogCapture {
public:
    LogCapture() : logger_(MidiLog::MidiLogger::make())
    {
        logger_->setOutput([this](const MidiLog::MidiLogEntry& entry) {
            std::lock_guard lock(mutex_);
            entries_.push_back(entry);
            added_.notify_all();
        });
        logger_->setEnabled(true);
    }
    // The logger can outlive the capture (a thread still logging holds it),
    // so the capture takes its output back; this waits for a call under way.
    ~LogCapture() { logger_->setOutput({}); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The first entry that matches, once one has been logged.
    template <typename Match>
    std::optional<MidiLog::MidiLogEntry> waitFor(Match match, std::chrono::milliseconds limit = 5000ms)
    {
        std::unique_lock lock(mutex_);
        std::optional<MidiLog::MidiLogEntry> found;
        // The predicate runs once before any waiting and again at each wake-up, scanning from the
        // start, so an entry logged before the call is found at once. match runs under the lock
        // and must not call back into the capture.
        added_.wait_for(lock, limit, [&] {
            auto it = std::find_if(entries_.begin(), entries_.end(), match);
            if (it != entries_.end())
                found = *it;
            return found.has_value();
        });
        return found;
    }
    // True once `count` entries match.
    template <typename Match>
    bool waitForCount(Match match, std::size_t count, std::chrono::milliseconds limit = 30000ms)
    {
        // Entries logged before the call count too, so waiting for a further one means asking for
        // the old count plus one.
        std::unique_lock lock(mutex_);
        return added_.wait_for(lock, limit, [&] {
            return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), match)) >= count;
        });
    }
    std::vector<MidiLog::MidiLogEntry> entries() const
    {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The message must match in full, and errors are counted unless isError is passed as false.
    std::size_t count(MidiLog::Operation operation, const std::string& message, bool isError = true) const
    {
        std::lock_guard lock(mutex_);
        return static_cast<std::size_t>(
            std::count_if(entries_.begin(), entries_.end(), [&](const MidiLog::MidiLogEntry& e) {
                return e.operation == operation && e.message == message && e.isError == isError;
            }));
    }
    bool hasErrorContaining(const std::string& fragment) const
    {
        std::lock_guard lock(mutex_);
        return std::any_of(entries_.begin(), entries_.end(), [&](const MidiLog::MidiLogEntry& e) {
            return e.isError && e.message.find(fragment) != std::string::npos;
        });
    }

private:
    std::shared_ptr<MidiLog::MidiLogger> logger_;
    mutable std::mutex mutex_;
    std::condition_variable added_;
    std::vector<MidiLog::MidiLogEntry> entries_;
};

// What the device manager's input routing does with what arrives on a port.
inline std::atomic<int> echoesDropped{0};
inline void routeInput(MidiInPort& port, MidiIO::Bytes bytes, double)
{
    if (bytes.empty())
        return;
    if (port.isEchoCommand(bytes)) {
        // Shared by every rig in the process and not reset by them, so a test compares it with its
        // value at the start.
        ++echoesDropped;
        return;
    }
    const std::vector<unsigned char> message(bytes.begin(), bytes.end());
    const unsigned char status = message[0];
    // System exclusive is matched on the whole status byte, channel messages on the high half:
    // 0xB3 & 0xF0 is 0xB0, whatever the channel. Other messages are dropped.
    if (status == 0xF0)
        port.push(message);
    else if ((status & 0xF0) == 0xB0 && !port.ignoreCC())
        port.pushCC(message);
    else if ((status & 0xF0) == 0xC0)
        port.pushPatch(message);
}

inline int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// One simulated pedal on the in-process back end, connected through a MidiDevice.
struct ConnectionRig {
    // A stateful pedal answers from the store of its model (slots, live state, settings).
    explicit ConnectionRig(const char* modelName = "Halvorn", MidiDevice::Timing timing = fastTiming(),
                           bool statefulPedal = false, PedalSim::JsonSysexOptions options = {})
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        // The hub has to be the MIDI service before the ports are made below, so that they work on
        // it.
        platform.emplace([this](PlatformServices& services) { services.midi = hub; });
        const auto model = PedalSim::findModel(modelName).value();
        pedal = std::make_shared<PedalSim::SimPedal>(
            PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)});
        responder = statefulPedal ? PedalSim::JsonSysexResponder::installPedal(*pedal, options)
                                  : PedalSim::JsonSysexResponder::install(*pedal, options);
        // Plugging comes before the port lookups, so that indexOf can find the pedal's name; an
        // unlisted name would put -1 in the address.
        hub->plug(pedal);
        const std::string portName = PedalSim::usbPortName(model);
        in = std::make_shared<MidiInPort>(PortAddress(portName, indexOf(hub->inputPortNames(), portName)));
        out = MidiOutPort::makePort(PortAddress(portName, indexOf(hub->outputPortNames(), portName)));
        EXPECT_TRUE(out);
        EXPECT_TRUE(in->registerCallback(&routeInput));
        device = std::make_shared<MidiDevice>(out, in);
        device->setFidpid(model.fidpid);
        device->setTiming(timing);
        in->connect(device);
        out->connect(device);
        // Not handed to the device until connect(), which leaves time to set hooks first.
        fake = std::make_shared<FakeInputDevice>();
    }
    ~ConnectionRig()
    {
        // The device is closed while its ports still exist, then removed from both, before the rig
        // lets go of any of them.
        device->close();
        in->disconnected();
        in->removeDevice(device);
        out->removeDevice(device);
        device.reset();
        in.reset();
        out.reset();
        // Comes last, so the rig releases its ports while the hub is still the MIDI service.
        platform.reset();
    }

    static MidiDevice::Timing fastTiming()
    {
        // These two limits are set and the rest keep their defaults, so a test that provokes a
        // missing reply does not wait long.
        MidiDevice::Timing t;
        t.replyTimeoutMs = 300;
        t.portLockMs = 400;
        return t;
    }

    void connect() { device->connect(fake); }

    // Messages the pedal received that are protocol frames with this command byte.
    std::vector<PedalSim::Received> receivedWithCmd(std::uint8_t cmd) const
    {
        // The size check makes byte 8 readable. In F0 00 01 55 13 05 39 02 02, a cmd of 0x02
        // matches the last byte shown, not the channel before it.
        std::vector<PedalSim::Received> out;
        for (const auto& r : pedal->received())
            if (r.bytes.size() > 8 && r.bytes[0] == 0xF0 && r.bytes[6] == 0x39 && r.bytes[8] == cmd)
                out.push_back(r);
        return out;
    }

    // Declared first, so it is made before the other members and destroyed after them, and is
    // there during set-up and teardown.
    LogCapture log;
    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<PedalSim::SimPedal> pedal;
    std::shared_ptr<PedalSim::JsonSysexResponder> responder;
    std::shared_ptr<MidiInPort> in;
    std::shared_ptr<MidiOutPort> out;
    std::shared_ptr<MidiDevice> device;
    std::shared_ptr<FakeInputDevice> fake;
};

// A command with a payload of its own, sliced as concrete commands do.
class PayloadCommand : public MidiCommand {
public:
    using MidiCommand::MidiCommand;
    // An offset below zero or a length below one returns everything. Past the end the slice is
    // shorter or empty: with ten bytes, offset 8 and length 4 give two.
    Bytes getPayloadData(int offset, int length) override
    {
        if (offset < 0 || length < 1)
            return payload;
        const auto from = std::min<std::size_t>(static_cast<std::size_t>(offset), payload.size());
        const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(length), payload.size());
        return Bytes(payload.begin() + static_cast<std::ptrdiff_t>(from),
                     payload.begin() + static_cast<std::ptrdiff_t>(to));
    }
};

// Waits for a command's callback.
struct Completion {
    // The callback refers to this object, so the Completion must live until the command can no
    // longer call it. Null replies are stored too and count towards wait().
    MidiCommand::Callback callback()
    {
        return [this](std::shared_ptr<MidiCommand> reply) {
            std::lock_guard lock(mutex);
            replies.push_back(std::move(reply));
            done.notify_all();
        };
    }
    bool wait(std::size_t count = 1, std::chrono::milliseconds limit = 3000ms)
    {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, limit, [&] { return replies.size() >= count; });
    }
    std::vector<std::shared_ptr<MidiCommand>> all()
    {
        std::lock_guard lock(mutex);
        return replies;
    }
    std::mutex mutex;
    std::condition_variable done;
    std::vector<std::shared_ptr<MidiCommand>> replies;
};

} // namespace WireTest
