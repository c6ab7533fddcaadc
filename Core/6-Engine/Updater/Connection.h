#pragma once

// How the updater talks to one device: an abstract connection and the MIDI
// connection over one input and one output port. Replies reach the connection
// through `midiCallback`, called by the scanner's input handler on the MIDI
// input thread; sends and waits run on the caller's thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class DcMidiTrigger;

namespace Updater {

class MidiPortIn;
class MidiPortOut;

class Connection {
public:
    virtual ~Connection() = default;

    // Waits for the next message after the send, whatever `timeoutMs` says
    // (the connection's reply slot); true when one came, its bytes in `reply`.
    virtual bool sendAndWait(const std::vector<std::uint8_t>& message, std::vector<std::uint8_t>* reply,
                             int timeoutMs) = 0;
    // Waits up to `timeoutMs` for a message that fits the trigger; with
    // `releaseTrigger` false the trigger stays linked and keeps collecting.
    virtual bool sendAndWait(const std::vector<std::uint8_t>& message, const std::shared_ptr<DcMidiTrigger>& trigger,
                             int timeoutMs, bool releaseTrigger) = 0;
    virtual bool sendWithoutResponse(const std::vector<std::uint8_t>& message);
    virtual void deactivate() = 0;
    virtual bool isConnectionOpened() = 0;
    // False once the device's side of the connection is known to be gone;
    // a connection that cannot tell answers true.
    virtual bool isPeerPresent() { return true; }
    virtual void debugPrint() = 0;

    bool isExclusive() const { return exclusiveMode; }
    void setExclusive(bool exclusive) { exclusiveMode = exclusive; }

    // Set while a flow holds the device: every message goes to the connection.
    std::atomic<bool> exclusiveMode{false};
    int kind = 0;
};

class MidiConnection final : public Connection {
public:
    MidiConnection(std::shared_ptr<MidiPortIn> inPort, std::shared_ptr<MidiPortOut> outPort);

    void midiCallback(double deltaTime, const std::vector<std::uint8_t>& message);

    bool sendAndWait(const std::vector<std::uint8_t>& message, std::vector<std::uint8_t>* reply,
                     int timeoutMs) override;
    bool sendAndWait(const std::vector<std::uint8_t>& message, const std::shared_ptr<DcMidiTrigger>& trigger,
                     int timeoutMs, bool releaseTrigger) override;
    bool sendWithoutResponse(const std::vector<std::uint8_t>& message) override;
    // Closes and lets go of each port that is present and open.
    void deactivate() override;
    bool isConnectionOpened() override;
    // The device's output port (where this connection sends) is still listed.
    bool isPeerPresent() override;
    void debugPrint() override {}

    std::shared_ptr<MidiPortIn> inPort();
    std::shared_ptr<MidiPortOut> outPort();

private:
    // A failed send: both ports are closed and let go.
    void dropPorts();
    bool send(const std::vector<std::uint8_t>& message);

    std::mutex portsMutex_;
    std::shared_ptr<MidiPortIn> inPort_;
    std::shared_ptr<MidiPortOut> outPort_;

    std::mutex replyMutex_;
    std::condition_variable replyCondition_;
    bool replyArrived_ = false;
    std::vector<std::uint8_t> reply_;
    std::weak_ptr<DcMidiTrigger> trigger_;
};

} // namespace Updater
