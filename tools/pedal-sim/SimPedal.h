#pragma once

#include "Models.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PedalSim {

using Message = std::vector<unsigned char>;
// The bytes that open and close a system exclusive message.
inline constexpr unsigned char kSysEx = 0xF0;
inline constexpr unsigned char kEnd = 0xF7;
class SimPedal;
using Milliseconds = std::chrono::milliseconds;

// Where a pedal's outgoing messages go: a port pair of the in-process hub, or
// a JACK output port of the pedal-sim program.
class PedalLink {
public:
    virtual ~PedalLink() = default;
    // Hands the message to the other side after `delay`, on the transport's own
    // thread: never inline, never back into the pedal.
    virtual void transmit(Message message, Milliseconds delay) = 0;
    // Takes the pedal off its ports at once and, with a name, plugs it in
    // again on ports of that name `after` later, as a pedal that restarted
    // into another mode re-enumerates. False where the transport cannot.
    virtual bool replug(SimPedal& pedal, std::optional<std::string> portName, Milliseconds after)
    {
        (void)pedal;
        (void)portName;
        (void)after;
        return false;
    }
};

enum class Corruption {
    None,
    Length,       // the reply is one byte short: the last data byte before F7 is missing
    Manufacturer, // the manufacturer id reads 00 01 54 instead of 00 01 55
};

// How the pedal answers. `silent` and `delay` apply to every answer, the
// extension handlers' included; `once` and `corruption` to the built-in
// identity and serial-number answers. `stateWriteDelay` is for the
// JSON-protocol responder that keeps a pedal's live state: its answer to each
// write of that state comes so much later, as over a slow link.
struct Behaviour {
    bool silent = false;
    Milliseconds delay{0};
    Milliseconds editDelay{0}; // byte-opcode pedals: parameter frames' and working-copy reads' answers only
    bool once = false;         // the first identity and the first serial-number request only
    Corruption corruption = Corruption::None;
    Milliseconds stateWriteDelay{0};
    Milliseconds presetWriteDelay{0}; // JSON-protocol pedals with a store: writes into a slot
    // Byte-opcode pedals: the images of this slot and every later one are
    // answered only once "release" comes on standard input.
    std::optional<std::uint16_t> holdSlotsFrom = std::nullopt;
};

struct PedalConfig {
    Model model;
    std::uint8_t deviceId = 0;     // the device id (channel byte) it answers with, 0..0x7F
    std::string firmware = "0105"; // r1..r4 as ASCII digits; a leading '9' marks a beta
    Message serial;                // 7-bit bytes; exactly 8 for family 0x12, at least 6 otherwise
    // In its bootloader: the identity reply and the maker's requests carry the
    // bootloader's product byte (see reportedProduct), and the pedal answers
    // the bootloader's version query. A family-12 model's bootloader keeps the
    // model's ports.
    bool boot = false;
    // Four digits of the DSP version (ASCII, bytes 8 to 11 of the DSP reply);
    // empty: the firmware digits.
    std::string dsp{};
    // Four digits of the boot code's version (a leading '9' marks a beta),
    // answered to the boot-version query F0 00 01 55 FAM PRD 32 F7; empty:
    // the query goes unanswered.
    std::string bootcode{};
};

// The product byte the pedal reports: the model's own, or in the bootloader
// the model's plus 0x40, 0x41 for the recovery loaders (Tindle and Gallowby
// share 0x1341, Rubrix has 0x1541).
std::uint8_t reportedProduct(const PedalConfig& config);
// The name of the ports a pedal in its bootloader shows: "Ruvenna Update MIDI 1",
// "Velmora_Recover MIDI 1" for the recovery loaders; a family-12 model keeps its USB name.
std::string bootPortName(const Model& model);

// A text saying what is wrong with the configuration, or empty when it is usable.
std::optional<std::string> validate(const PedalConfig& config);

// A serial number of the right length for the model, made from `seed`.
Message defaultSerial(const Model& model, unsigned seed = 1);

struct Received {
    std::chrono::steady_clock::time_point at;
    Message bytes;
};

// A control change as the pedal sends it when a footswitch or button on it is used.
Message controlChange(std::uint8_t controller, std::uint8_t value, std::uint8_t channel = 0);
// A program change and a bank select (control change 0), as a pedal sends
// them when a preset or bank is chosen on it.
Message programChange(std::uint8_t program, std::uint8_t channel = 0);
Message bankSelect(std::uint8_t bank, std::uint8_t channel = 0);

// The identity request to all devices and the maker's serial-number request.
Message identityRequest(std::uint8_t deviceId = 0x7F);
Message serialRequest(const Model& model);

class SimPedal {
public:
    // Consulted in order before the built-in answers. A handler that returns a
    // value has taken the message: the messages it returns are the answers (an
    // empty list answers nothing); later handlers and built-ins are skipped.
    using Handler = std::function<std::optional<std::vector<Message>>(const Message& message, SimPedal& pedal)>;

    // Throws std::invalid_argument when `validate` finds a fault.
    explicit SimPedal(PedalConfig config, Behaviour behaviour = {});
    SimPedal(const SimPedal&) = delete;
    SimPedal& operator=(const SimPedal&) = delete;

    PedalConfig config() const;
    void setConfig(PedalConfig config); // throws like the constructor
    Behaviour behaviour() const;
    void setBehaviour(Behaviour behaviour);

    // Handlers see a message in the order they were added, up to the first
    // that answers it: one added after a protocol's responder never sees
    // what that responder takes.
    void addHandler(Handler handler);
    // As addHandler, ahead of every handler added so far.
    void addFirstHandler(Handler handler);
    // An unsolicited message; false when the pedal is not plugged in.
    bool send(const Message& message, Milliseconds delay = Milliseconds(0));
    // Off its ports now and, with a name, back on ports of that name later
    // (PedalLink::replug); without one it is gone for good.
    bool replug(std::optional<std::string> portName, Milliseconds after);

    // The built-in answers as a well-behaved pedal gives them.
    Message identityReply() const;
    Message serialReply() const;
    // The firmware updater's queries: the DSP version (families 13 and 15),
    // the recovery loader's model (0x1341) and, in the bootloader, its version.
    std::optional<Message> updaterReply(const Message& query) const;

    // Called by the transport, on its thread, for every message that reaches the pedal.
    // `sentAt` is when the engine sent it (by default now): an in-process link
    // stamps the send, so the record's times do not carry the link's delivery delay.
    void receive(const Message& message,
                 std::chrono::steady_clock::time_point sentAt = std::chrono::steady_clock::now());
    // Set by the transport when the pedal is plugged in (false when it is
    // plugged in elsewhere already), cleared when that link unplugs it.
    bool attach(const std::shared_ptr<PedalLink>& link);
    void detach(const PedalLink* link);
    bool isAttached() const;

    std::vector<Received> received() const;
    std::size_t receivedCount() const;
    void clearReceived();
    // The first recorded message that matches, waiting for it up to `limit`.
    std::optional<Received> waitForMessage(const std::function<bool(const Message&)>& match, Milliseconds limit) const;
    std::optional<Received> waitForMessage(const Message& exact, Milliseconds limit) const;
    // True once at least `count` messages are recorded, waiting up to `limit`.
    bool waitForCount(std::size_t count, Milliseconds limit) const;
    // True once at least `count` recorded messages match, waiting up to `limit`.
    bool waitForMatches(const std::function<bool(const Message&)>& match, std::size_t count, Milliseconds limit) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable recorded_;
    PedalConfig config_;
    Behaviour behaviour_;
    std::vector<std::shared_ptr<Handler>> handlers_;
    std::weak_ptr<PedalLink> link_;
    std::vector<Received> received_;
    bool answeredIdentity_ = false;
    bool answeredSerial_ = false;
};

} // namespace PedalSim
