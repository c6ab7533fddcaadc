#pragma once

#include "Scheduler.h"
#include "SimPedal.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace PedalSim {

// The pedal's side of the byte-opcode dialect of the Parrow (12 01), Tessaly
// (12 02) and Cendral (12 03), written from its description: frame F0 00 01 55
// family product opcode fields F7. A preset image is the 643-byte payload of a
// 'b' frame: 'b', slot index as two 7-bit bytes, 639 data bytes, checksum.
namespace ByteOpcode {

// The 7-bit checksum: the sum of (byte & 7F) over the bytes, & 7F.
std::uint8_t checksum(const Message& bytes, std::size_t first, std::size_t last);
// A frame of the model with this payload (opcode first).
Message frame(std::uint16_t fidpid, const Message& payload);
// An IEEE-754 single as five 7-bit bytes, 4+7+7+7+7 bits.
Message packFloat(float value);

} // namespace ByteOpcode

// What the simulated pedal holds in one slot (or its working copy).
struct ByteOpcodeSlot {
    std::string name = "INIT";
    float timeMs = 500.0f;
    std::uint8_t effectType = 0;
};

// How the pedal answers a preset write ('b').
enum class WriteAnswer {
    Acknowledge, // 'E' F7, and the slot takes the image's name and effect type
    Refuse,      // a short 'b' that is no acknowledgement
    Silent,      // nothing
};

class ByteOpcodeResponder : public std::enable_shared_from_this<ByteOpcodeResponder> {
public:
    static std::shared_ptr<ByteOpcodeResponder> install(SimPedal& pedal);

    // The slots answered by 'c' and 'g'; the working copy is the slot of the
    // model's slot count (200, or 300 on the Cendral).
    void setSlot(std::uint16_t index, ByteOpcodeSlot slot);
    ByteOpcodeSlot slot(std::uint16_t index) const;
    std::uint16_t workingCopyIndex() const;
    // One byte of the globals block (its payload, 'k' at 0): bypass at 8,
    // current preset at 9, time format at 17 (Parrow) or 12 (Tessaly).
    void setGlobal(std::size_t position, std::uint8_t value);
    // The display mode reported after each press of the name button (53).
    int displayMode() const;
    // An edit of a menu parameter (a parameter frame, a knob turned on the
    // pedal) opens the display's menu: the first reports the parameter page
    // (3), the next its value page (4). The knob row (the time knob and the
    // expression pedal among them), the engine selector (19) and the name
    // button open none. After `hold` without an edit the display goes back to
    // the time or name and reports that mode.
    // The page open now, 0 when none is.
    int menuPage() const;
    void setMenuHold(Milliseconds hold);

    // The value of the 20-slot run starting at `start` ('4' start count): it
    // changes with any slot of the run. An override fixes it (0: a value the
    // editor drops, as if the pedal had not answered).
    std::uint32_t batchValue(std::uint16_t start) const;
    void overrideBatchValue(std::uint16_t start, std::optional<std::uint32_t> value);
    // Requests for the slot ('c' or 'g') are answered with an image too short to use.
    void breakImage(std::uint16_t index);
    // Requests for the slot ('c' or 'g') get no answer at all.
    void silenceImage(std::uint16_t index);
    // Requests for the slot's image ('c', or its short image 'g') are answered
    // only when released, each with the image the slot had when it was asked:
    // a pedal that answers late.
    void holdImages(std::uint16_t index);
    // As holdImages, for every slot from `first` on (the working copy not among them).
    void holdImagesFrom(std::uint16_t first);
    // Holds no more and sends every answer held, in the order asked; how many went.
    std::size_t releaseAllImages();
    // Sends the oldest `count` answers held, in the order asked; how many went.
    // A request seen on the wire may not be held yet: waits up to `wait` for
    // the first answer to release.
    std::size_t releaseHeldImages(std::size_t count, std::chrono::milliseconds wait = std::chrono::milliseconds{0});
    // A request for slot `asked` ('c' or 'g') is answered with the image of `sent`.
    void redirectImage(std::uint16_t asked, std::uint16_t sent);
    // How writes are answered: every slot, or one slot.
    void setWriteAnswer(WriteAnswer answer);
    void setWriteAnswer(std::uint16_t slot, WriteAnswer answer);

    // The image and the short image of a slot as the pedal sends them; the
    // working copy's knob row holds the edit state's values, and once an edit
    // moved the time knob or picked another engine, tape speed or range, a
    // Parrow's working copy has the time the knob stands for in that table.
    Message presetImage(std::uint16_t index) const;
    Message shortImage(std::uint16_t index) const;
    Message globalsBlock() const;

    // Messages the pedal sends on the test's cue; false when unplugged.
    bool sendTime(float timeMs);
    bool sendDisplayMode(int mode);
    bool sendBypass(bool bypassed);
    bool sendGlobalsChanged();
    bool sendKnobAssignment(std::uint8_t offset, std::uint8_t pot);
    bool sendControlChange(std::uint8_t controller, std::uint8_t value);
    // A knob turned on the pedal: the control change goes out on the pedal's
    // channel and the value is kept in its edit state.
    bool turnKnob(std::uint8_t controller, std::uint8_t value);
    // The edit state's value of a parameter, as the last parameter frame or
    // knob turn left it.
    std::optional<std::uint8_t> editValue(std::uint8_t parameter) const;
    // Told of each parameter frame ('0') taken, with its number and value.
    void setParameterObserver(std::function<void(std::uint8_t parameter, std::uint8_t value)> observer);
    // A bank select (controller 0) and then the program change.
    bool sendProgramChange(std::uint8_t program, std::uint8_t bank);

    // Editor-mode requests (',') and program-change enables ('j' 01 02 01 01) received.
    int editorModeRequests() const;
    int programChangeEnables() const;

private:
    ByteOpcodeResponder(SimPedal& pedal, std::uint16_t fidpid);
    std::optional<std::vector<Message>> handle(const Message& message);
    std::uint8_t channel() const;
    // The mode report an edit of the parameter opens the menu with, if any;
    // arms the return to the time or name.
    std::optional<Message> openMenu(std::uint8_t parameter);
    void closeMenu(std::uint64_t edit);

    SimPedal& pedal_;
    const std::uint16_t fidpid_;
    mutable std::mutex mutex_;
    std::map<std::uint8_t, std::uint8_t> editValues_;                   // guarded by mutex_
    std::function<void(std::uint8_t, std::uint8_t)> parameterObserver_; // guarded by mutex_
    std::map<std::uint16_t, ByteOpcodeSlot> slots_;
    std::map<std::uint16_t, std::uint32_t> batchOverrides_;
    std::map<std::uint16_t, std::uint16_t> redirects_;
    std::set<std::uint16_t> broken_;
    std::set<std::uint16_t> silenced_;
    std::set<std::uint16_t> holding_;
    std::optional<std::uint16_t> holdingFrom_; // guarded by mutex_
    std::deque<Message> held_;
    std::condition_variable heldChanged_;
    WriteAnswer writeAnswer_ = WriteAnswer::Acknowledge;
    std::map<std::uint16_t, WriteAnswer> slotWriteAnswers_;
    Message globals_;
    int displayMode_ = 0;
    int menuPage_ = 0;
    std::uint64_t edits_ = 0;
    Milliseconds menuHold_{2000};
    int editorModeRequests_ = 0;
    int programChangeEnables_ = 0;
    // Last: it stops first, so no return to the time or name runs once the rest is gone.
    Scheduler scheduler_;
};

} // namespace PedalSim
