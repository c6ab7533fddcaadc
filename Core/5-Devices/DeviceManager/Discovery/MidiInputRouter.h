#pragma once

#include "DeviceManager/MidiDevice/MidiParser.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "DispatchQueue/DispatchQueue.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Where the MIDI input of the scanned ports goes. On the service's thread it
// drops what nobody takes (polyphonic pressure, control changes while they
// are ignored, the program's own discovery requests, echoes) and queues the
// rest; on its own queue it hands identity replies, serial-number replies and
// everything else to whoever takes them. A pedal's system-exclusive frame
// that finds nothing queued before it is handed on at once on the service's
// thread instead, one message at a time either way and in the order they
// came. Ports hold it weakly.
class MidiInputRouter : public MidiInputSink, public MidiLog::LogContext<MidiLog::Context::DeviceManager> {
public:
    struct Hooks {
        // The listed input port under the key, when it is still listed.
        std::function<std::shared_ptr<MidiInPort>(const std::string& key)> listedPort;
        std::function<void(const std::shared_ptr<MidiInPort>& port, const MidiParser::IdentityResponse& reply)>
            identityReply;
        std::function<void(const std::shared_ptr<MidiInPort>& port, const MidiParser::ESNResponse& reply)> serialReply;
    };

    // The hooks are set once here and run on the router's queue only.
    explicit MidiInputRouter(Hooks hooks);
    ~MidiInputRouter() override;

    void receive(MidiInPort& port, MidiIO::Bytes message, double timeStamp) override;
    // Hands one message from a listed port on; the router's queue calls it.
    void route(double timeStamp, const std::vector<unsigned char>& message, const std::shared_ptr<MidiInPort>& port);

    void setDisabled(bool disabled) { disabled_ = disabled; }
    bool isDisabled() const { return disabled_.load(); }
    // Returns once every message queued before the call has been handed on;
    // false on the time-out or once the router has stopped.
    bool waitUntilHandled(std::chrono::milliseconds limit);
    // Takes no input from now on and ends the queue (a task under way
    // finishes first); after it returns, no hook runs again.
    void stop();

private:
    // Hands the frame on here when nothing waits on the queue; false when it
    // is the queue's to take.
    bool routeHere(MidiInPort& port, MidiIO::Bytes message, double timeStamp);
    // Returns once no other thread hands a message on.
    void waitForRoutingElsewhere();

    const Hooks hooks_;
    std::atomic<bool> disabled_{false};
    // Messages on the queue or being handed on by it: a new one goes behind them.
    std::atomic<std::size_t> queued_{0};
    // Held by whoever hands a message on, here or on the queue.
    std::mutex routing_;
    // The thread that hands a message on while it does (a ThreadHold).
    std::atomic<std::thread::id> routingThread_{};
    DispatchQueue queue_;
};
