#pragma once

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <cstddef>
#include <type_traits>

namespace MidiIO {

// Puts an input's system-exclusive messages together from the events they
// arrive in, and hands on every message whole, in order. A message may come
// in many parts; what may stand between them follows MIDI:
// - a real-time byte (0xF8 to 0xFF) is a message of its own, handed on
//   alone (unless its kind is ignored), never made part of the message;
// - a new 0xF0 ends the message pending, which is dropped and logged, and
//   begins the next one;
// - any other status byte ends the message pending as broken (dropped and
//   logged); it and what follows it in its event are an ordinary message.
// An event that starts with another byte than 0xF0 while no message is
// pending is a message of its own. So a message cut short (a pedal reset, a
// USB hiccup) costs only itself, whatever comes after it.
//
// The same rules mend what a library that reassembles the parts itself hands
// on: one that appends whatever comes while a message is pending to it (a
// clock, the next message) and hands the result on as one.
//
// One input's, used on one thread at a time.
class SysExAssembler {
public:
    enum Ignore : unsigned { IgnoreSysEx = 1, IgnoreTiming = 2, IgnoreSensing = 4 };
    static unsigned ignoreFlags(bool sysex, bool timing, bool sensing)
    {
        return (sysex ? IgnoreSysEx : 0u) | (timing ? IgnoreTiming : 0u) | (sensing ? IgnoreSensing : 0u);
    }

    // A message longer than `longest` bytes is dropped whole, and logged.
    explicit SysExAssembler(std::size_t longest = 1024 * 1024) : longest_(longest) {}

    // One event as it arrived: each message it ends or holds goes to
    // `deliver(Bytes)`, in order, under the kinds `ignore` leaves out.
    template <typename Deliver>
    void take(Bytes event, unsigned ignore, Deliver&& deliver)
    {
        takeEvent(event, ignore, {&deliver, [](void* target, Bytes message) {
                                      (*static_cast<std::remove_reference_t<Deliver>*>(target))(message);
                                  }});
    }
    // Forgets a message pending (a port that closes and opens again).
    void reset();
    bool pending() const { return inMessage_; }

private:
    struct Sink {
        void* target;
        void (*call)(void*, Bytes);
        void operator()(Bytes message) const { call(target, message); }
    };
    void takeEvent(Bytes event, unsigned ignore, Sink sink);
    void begin(unsigned ignore);
    void append(Bytes bytes);
    void finish(Sink sink);
    void dropPending(const char* why);
    static void deliverPlain(Bytes message, unsigned ignore, Sink sink);

    const std::size_t longest_;
    Message pending_;
    bool inMessage_ = false;
    bool ignoring_ = false; // the message pending is of an ignored kind
    bool overlong_ = false;
};

} // namespace MidiIO
