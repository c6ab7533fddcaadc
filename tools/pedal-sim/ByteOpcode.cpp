/*
 * Answers a pedal's SysEx protocol, in which the byte after the six-byte header is a one-character
 * opcode. install() hooks a responder into a SimPedal; from then on handle() receives each message
 * and gives nullopt for one it doesn't take, an empty list for one it takes without a direct
 * reply, or the frames to send back. Preset images are built afresh on each request from the
 * stored slots, and for the working copy the kept edits are laid on top. The state is shared under
 * mutex_, which is let go before pedal_.send and before calls to methods that lock it themselves.
 */
#include "ByteOpcode.h"

#include <algorithm>
#include <array>
#include <bit>
#include <initializer_list>
#include <limits>

namespace PedalSim {

namespace {

// Size of an image from its opcode byte to its checksum. The name fills bytes 626 to 641 (626 + 16
// = 642), so the checksum at 642 is the last of the 643 bytes.
constexpr std::size_t kImageSize = 643;
constexpr std::size_t kShortSize = 112;
constexpr std::size_t kGlobalsSize = 32;
constexpr std::size_t kNameOffset = 626;
constexpr std::size_t kNameSize = 16;
constexpr std::uint8_t kNameButton = 0x53;
constexpr std::uint8_t kEngineSelector = 19;
constexpr std::uint8_t kParrowTimeKnob = 3;
constexpr std::uint8_t kParrowTapeSpeed = 58;
constexpr std::uint8_t kParrowRange = 45;
// The two menu pages travel in the same '|' frame as the display modes 0 and 1, so one number
// tells the display what to show.
constexpr int kParameterPage = 3;
constexpr int kValuePage = 4;
constexpr std::size_t kKnobOffset = 4;
// Negative, so it equals no parameter number; cast to a byte it would be 255, which is why callers
// test for it before they trust a lookup.
constexpr int kNoKnob = -1;

// The parameter numbers of the knob row, bytes 4 to 11 of an image, by model;
// kNoKnob where the model has no knob in that place.
const std::array<int, 8>& knobRow(std::uint16_t fidpid)
{
    // A row's order is the order of the image bytes: the first entry goes to byte 4. A fidpid
    // other than 0x1201 and 0x1202 gets the last row.
    static const std::array<int, 8> parrow{3, 14, 9, 15, 16, 100, 17, 18};
    static const std::array<int, 8> tessaly{17, 15, 18, kNoKnob, 9, 100, 16, kNoKnob};
    static const std::array<int, 8> cendral{17, 15, 18, 3, 9, 100, 16, 14};
    return fidpid == 0x1201 ? parrow : fidpid == 0x1202 ? tessaly : cendral;
}

// The engine selector's value on the wire is the pedal's own engine number;
// an image numbers the engines as the selector's positions do, seven further
// on, round twelve (the wire's 0 is the image's 7).
std::uint8_t engineByteOf(std::uint8_t wire) { return static_cast<std::uint8_t>((wire + 7) % 12); }

// The Parrow's delay time, in ms, for a position (0-127) of its time knob:
// each engine steps through one of its tables. The tape engine (0) at its
// slow tape speed (58) and the bucket engine (1) at its double range (45)
// take another table.
float parrowTime(int engine, bool slowTape, bool doubleRange, int position)
{
    struct Run {
        double step;
        int last;
    };
    // Walks up from the start value one position at a time. The counter runs on from one run to
    // the next, so a run's last is the position where it ends, not its number of steps. In the
    // wide table position 40 gives 60 + 36 × 5 + 4 × 10 = 280 ms. Positions past the final run
    // stay at its end value.
    const auto stepped = [position](double start, std::initializer_list<Run> runs) {
        double value = start;
        int at = 0;
        for (const Run& run : runs)
            for (; at < run.last && at < position; ++at)
                value += run.step;
        return static_cast<float>(value);
    };
    // Twice the tape engine's normal table at each position: 60 to 2500 ms against 30 to 1250. It
    // also serves the engines without a case of their own.
    const auto wide = [&] { return stepped(60, {{5, 36}, {10, 70}, {20, 91}, {30, 99}, {40, 113}, {50, 127}}); };
    switch (engine) {
    case 0:
        return slowTape ? wide() : stepped(30, {{2.5, 36}, {5, 70}, {10, 91}, {15, 99}, {20, 113}, {25, 127}});
    case 1:
        return doubleRange ? stepped(80, {{2, 39}, {4, 87}, {10, 122}, {20, 127}})
                           : stepped(40, {{1, 39}, {2, 87}, {5, 122}, {10, 127}});
    case 11:
        return stepped(2, {{1, 10}, {2, 19}, {5, 33}, {10, 53}, {25, 113}, {50, 127}});
    default:
        return wide();
    }
}

// Eight bytes is the shortest frame: six of header, the opcode and the end byte. The size is
// tested first, so the indexing that follows stays in range and handle() can read the opcode at 6.
bool isOwnFrame(const Message& m, std::uint16_t fidpid)
{
    return m.size() >= 8 && m[0] == kSysEx && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[4] == (fidpid >> 8) &&
           m[5] == (fidpid & 0xFF) && m.back() == kEnd;
}

// Writes exactly 16 bytes, so the buffer must reach offset + 16. A longer name is cut, a shorter
// one is filled up with spaces, and the top bit is dropped because SysEx data bytes have seven
// bits.
void putName(Message& out, std::size_t offset, const std::string& name)
{
    for (std::size_t i = 0; i < kNameSize; ++i)
        out[offset + i] = static_cast<unsigned char>(i < name.size() ? name[i] & 0x7F : ' ');
}

} // namespace

namespace ByteOpcode {

// Sums the low seven bits of the bytes from first up to but not including last, stopping early at
// the end of the message, and keeps the total modulo 128.
std::uint8_t checksum(const Message& bytes, std::size_t first, std::size_t last)
{
    unsigned total = 0;
    for (std::size_t i = first; i < last && i < bytes.size(); ++i)
        total += bytes[i] & 0x7F;
    return static_cast<std::uint8_t>(total & 0x7F);
}

// The payload starts with the opcode, so payload byte i lands at i + 6 in the frame; handle()
// counts on that shift when it reads. The payload isn't masked here: its bytes must already be
// below 0x80.
Message frame(std::uint16_t fidpid, const Message& payload)
{
    Message out{
        kSysEx, 0x00, 0x01, 0x55, static_cast<unsigned char>(fidpid >> 8), static_cast<unsigned char>(fidpid & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back(kEnd);
    return out;
}

// Cuts the 32 bits of the single into 4 + 7 + 7 + 7 + 7, highest first, so each part fits a SysEx
// data byte. 500.0 is 0x43FA0000 and becomes 04 1F 68 00 00.
Message packFloat(float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return {static_cast<unsigned char>((bits >> 28) & 0x0F), static_cast<unsigned char>((bits >> 21) & 0x7F),
            static_cast<unsigned char>((bits >> 14) & 0x7F), static_cast<unsigned char>((bits >> 7) & 0x7F),
            static_cast<unsigned char>(bits & 0x7F)};
}

} // namespace ByteOpcode

// The handler holds only a weak pointer, so the caller has to keep the returned one: once it is
// gone, messages are passed over with nullopt. The shared ownership made here is also what lets
// openMenu() take a weak pointer to the responder.
std::shared_ptr<ByteOpcodeResponder> ByteOpcodeResponder::install(SimPedal& pedal)
{
    auto responder = std::shared_ptr<ByteOpcodeResponder>(new ByteOpcodeResponder(pedal, pedal.config().model.fidpid));
    std::weak_ptr<ByteOpcodeResponder> weak = responder;
    pedal.addHandler([weak](const Message& message, SimPedal&) -> std::optional<std::vector<Message>> {
        if (auto self = weak.lock())
            return self->handle(message);
        return std::nullopt;
    });
    return responder;
}

ByteOpcodeResponder::ByteOpcodeResponder(SimPedal& pedal, std::uint16_t fidpid)
    : pedal_(pedal), fidpid_(fidpid), globals_(kGlobalsSize, 0)
{
    // The block keeps its own opcode at position 0, so it can be sent as a payload just as it is.
    globals_[0] = 'k';
    globals_[1] = 0x7F;
}

std::uint16_t ByteOpcodeResponder::workingCopyIndex() const { return fidpid_ == 0x1203 ? 300 : 200; }

// Replaces the whole slot. Edits kept for the working copy are left alone and still show over it;
// a written image ('b') is what clears them.
void ByteOpcodeResponder::setSlot(std::uint16_t index, ByteOpcodeSlot slot)
{
    std::lock_guard lock(mutex_);
    slots_[index] = std::move(slot);
}

// Gives a copy and stores nothing, even for an index nobody has set.
ByteOpcodeSlot ByteOpcodeResponder::slot(std::uint16_t index) const
{
    std::lock_guard lock(mutex_);
    auto it = slots_.find(index);
    // Until something is written there, the working copy holds the preset
    // the pedal starts on, slot 0, as the pedal's own edit buffer does.
    if (it == slots_.end() && index == workingCopyIndex())
        it = slots_.find(0);
    if (it != slots_.end())
        return it->second;
    // An unknown slot gets the default fields and a name made from its number. The working copy is
    // named as slot 0, in line with the fallback above.
    ByteOpcodeSlot made;
    made.name = "SLOT " + std::to_string(index == workingCopyIndex() ? 0 : index);
    return made;
}

void ByteOpcodeResponder::setGlobal(std::size_t position, std::uint8_t value)
{
    std::lock_guard lock(mutex_);
    // Position 0 is refused because it holds the block's opcode; positions past the end are
    // ignored.
    if (position > 0 && position < globals_.size())
        globals_[position] = value & 0x7F;
}

int ByteOpcodeResponder::displayMode() const
{
    std::lock_guard lock(mutex_);
    return displayMode_;
}

int ByteOpcodeResponder::editorModeRequests() const
{
    std::lock_guard lock(mutex_);
    return editorModeRequests_;
}

int ByteOpcodeResponder::programChangeEnables() const
{
    std::lock_guard lock(mutex_);
    return programChangeEnables_;
}

// Builds the image from the slot, then the edits if this is the working copy, then the time, name
// and checksum. Bytes that nothing sets stay 0.
Message ByteOpcodeResponder::presetImage(std::uint16_t index) const
{
    // slot() locks mutex_ itself, so it is called before the lock below is taken.
    const ByteOpcodeSlot s = slot(index);
    Message image(kImageSize, 0);
    image[0] = 'b';
    // The index goes out as 14 bits, high seven first: 300 becomes 2 and 44.
    image[1] = static_cast<unsigned char>((index >> 7) & 0x7F);
    image[2] = static_cast<unsigned char>(index & 0x7F);
    image[3] = s.effectType & 0x7F;
    float timeMs = s.timeMs;
    if (index == workingCopyIndex()) {
        // The edit state: what parameter frames and knob turns left on the
        // knob row, and the engine they chose.
        std::lock_guard lock(mutex_);
        if (const auto engine = editValues_.find(kEngineSelector); engine != editValues_.end())
            image[3] = engineByteOf(engine->second);
        const auto& row = knobRow(fidpid_);
        // A place without a knob casts to 255, which an edit might have used as a key, so the
        // row's own entry is checked before the byte is written.
        for (std::size_t i = 0; i < row.size(); ++i)
            if (const auto kept = editValues_.find(static_cast<std::uint8_t>(row[i]));
                row[i] != kNoKnob && kept != editValues_.end())
                image[kKnobOffset + i] = kept->second;
        // Once an edit moved the time knob or picked another table, the
        // Parrow's time is the one the knob's position stands for in it.
        const auto edited = [this](std::uint8_t parameter) { return editValues_.count(parameter) != 0; };
        if (fidpid_ == 0x1201 &&
            (edited(kParrowTimeKnob) || edited(kEngineSelector) || edited(kParrowTapeSpeed) || edited(kParrowRange))) {
            // A parameter that was never edited counts as 0, which means normal tape speed and
            // normal range.
            const auto value = [this](std::uint8_t parameter) {
                const auto kept = editValues_.find(parameter);
                return kept == editValues_.end() ? 0 : static_cast<int>(kept->second);
            };
            // Adding 5 undoes the 7 of engineByteOf, round twelve: image 7 gives engine 0. The
            // byte is read back from the image, so it works for an edited engine and for the
            // slot's own effect type alike. With engine 0, normal speed and the knob at 40, the
            // time is 30 + 36 × 2.5 + 4 × 5 = 140 ms.
            const int engine = (image[3] + 5) % 12; // the image's numbering to the pedal's own
            timeMs = parrowTime(engine, value(kParrowTapeSpeed) > 0, value(kParrowRange) > 0, image[kKnobOffset]);
        }
    }
    // The integer fields drop the fraction and take a negative time as 0. In the 14-bit form 500
    // ms becomes 3 and 116 (3 × 128 + 116); model 0x1203 has a third byte for longer times and
    // carries no packed single.
    const auto whole = static_cast<unsigned>(std::max(0.0f, timeMs));
    if (fidpid_ == 0x1203) {
        image[69] = static_cast<unsigned char>((whole >> 14) & 0x7F);
        image[70] = static_cast<unsigned char>((whole >> 7) & 0x7F);
        image[71] = static_cast<unsigned char>(whole & 0x7F);
    } else {
        // The coarse 14-bit time beside the packed single.
        image[37] = static_cast<unsigned char>((whole >> 7) & 0x7F);
        image[38] = static_cast<unsigned char>(whole & 0x7F);
        const Message packed = ByteOpcode::packFloat(timeMs);
        std::copy(packed.begin(), packed.end(), image.begin() + (fidpid_ == 0x1201 ? 65 : 69));
    }
    putName(image, kNameOffset, s.name);
    // Has to come last, since it covers all that was written above. It starts at byte 3, so the
    // opcode and the index don't count towards it.
    image[642] = ByteOpcode::checksum(image, 3, 642);
    return image;
}

// The short form lays its fields over the model's default image: index at 1,
// effect type at 9, knobs, parameters, time and expression at 10 to 68, the
// time fields at 69 to 79, the revision and name at 93 to 109, checksum at 110.
Message ByteOpcodeResponder::shortImage(std::uint16_t index) const
{
    // The short form is cut from the full one, so edits and the time rules apply to it too. Bytes
    // 4 to 73 move up by six: the knob row at 4 to 11 lands at 10 to 17.
    const Message full = presetImage(index);
    Message out(kShortSize, 0);
    out[0] = 'g';
    out[1] = full[1];
    out[2] = full[2];
    out[9] = full[3];
    std::copy(full.begin() + 4, full.begin() + 63, out.begin() + 10);
    std::copy(full.begin() + 63, full.begin() + 74, out.begin() + 69);
    std::copy(full.begin() + 625, full.begin() + 642, out.begin() + 93);
    // This is the full image's checksum, not a sum over the short form's bytes.
    out[110] = full[642];
    return out;
}

// Gives one number for a run of 20 images, so a change in one of them can be noticed without
// reading them all; start 40 covers 40 to 59. An override is returned as it was set, even if it is
// 0.
std::uint32_t ByteOpcodeResponder::batchValue(std::uint16_t start) const
{
    {
        std::lock_guard lock(mutex_);
        if (const auto it = batchOverrides_.find(start); it != batchOverrides_.end())
            return it->second;
    }
    // FNV-1a over the run's images, never 0.
    std::uint32_t value = 2166136261u;
    // The lock is already released here because presetImage() takes it for each image. Bytes 3 to
    // 641 are hashed, which leaves out the opcode, the index and the checksum.
    for (std::uint16_t index = start; index < start + 20; ++index) {
        const Message image = presetImage(index);
        for (std::size_t i = 3; i < 642; ++i) {
            value ^= image[i];
            value *= 16777619u;
        }
    }
    return value == 0 ? 1 : value;
}

void ByteOpcodeResponder::overrideBatchValue(std::uint16_t start, std::optional<std::uint32_t> value)
{
    std::lock_guard lock(mutex_);
    if (value)
        batchOverrides_[start] = *value;
    else
        batchOverrides_.erase(start);
}

// From now on a request for this index is answered with a frame that holds only the opcode and the
// index. Silencing is looked at first, so an index marked both ways gets no answer.
void ByteOpcodeResponder::breakImage(std::uint16_t index)
{
    std::lock_guard lock(mutex_);
    broken_.insert(index);
}

void ByteOpcodeResponder::silenceImage(std::uint16_t index)
{
    std::lock_guard lock(mutex_);
    silenced_.insert(index);
}

void ByteOpcodeResponder::holdImages(std::uint16_t index)
{
    std::lock_guard lock(mutex_);
    holding_.insert(index);
}

// Holds the images from this index up, except the working copy, which is held only if holdImages()
// names it.
void ByteOpcodeResponder::holdImagesFrom(std::uint16_t first)
{
    std::lock_guard lock(mutex_);
    holdingFrom_ = first;
}

std::size_t ByteOpcodeResponder::releaseAllImages()
{
    {
        std::lock_guard lock(mutex_);
        // The holds are lifted before the queue is emptied, so that later requests are answered at
        // once instead of joining it.
        holding_.clear();
        holdingFrom_.reset();
    }
    return releaseHeldImages(std::numeric_limits<std::size_t>::max());
}

// Waits at most the given time for a first held image, then takes up to count of them, oldest
// first, without waiting for more. The result is the number that send accepted; the others are not
// queued again.
std::size_t ByteOpcodeResponder::releaseHeldImages(std::size_t count, std::chrono::milliseconds wait)
{
    std::vector<Message> going;
    {
        std::unique_lock lock(mutex_);
        heldChanged_.wait_for(lock, wait, [&] { return !held_.empty(); });
        while (going.size() < count && !held_.empty()) {
            going.push_back(std::move(held_.front()));
            held_.pop_front();
        }
    }
    std::size_t sent = 0;
    for (const auto& message : going)
        sent += pedal_.send(message) ? 1 : 0;
    return sent;
}

// The reply is the other slot's image with that slot's index inside: with 5 redirected to 9, a
// request for 5 gets an image that says 9. Silence, break and hold still go by the index asked
// for.
void ByteOpcodeResponder::redirectImage(std::uint16_t asked, std::uint16_t sent)
{
    std::lock_guard lock(mutex_);
    redirects_[asked] = sent;
}

// Also forgets the answers set for single slots, so set the general answer first and the
// exceptions after it.
void ByteOpcodeResponder::setWriteAnswer(WriteAnswer answer)
{
    std::lock_guard lock(mutex_);
    writeAnswer_ = answer;
    slotWriteAnswers_.clear();
}

void ByteOpcodeResponder::setWriteAnswer(std::uint16_t slot, WriteAnswer answer)
{
    std::lock_guard lock(mutex_);
    slotWriteAnswers_[slot] = answer;
}

Message ByteOpcodeResponder::globalsBlock() const
{
    std::lock_guard lock(mutex_);
    return globals_;
}

std::uint8_t ByteOpcodeResponder::channel() const { return pedal_.config().deviceId & 0x0F; }

std::optional<std::vector<Message>> ByteOpcodeResponder::handle(const Message& m)
{
    if (!isOwnFrame(m, fidpid_) || m.size() < 8)
        return std::nullopt;
    const unsigned char opcode = m[6];
    // An index needs ten bytes: header, opcode, two index bytes and the end. A shorter frame
    // counts as asking for index 0.
    const auto index = [&m] { return m.size() >= 10 ? static_cast<std::uint16_t>((m[7] << 7) | m[8]) : 0; };
    // Locks mutex_, so it must be called only where this thread doesn't hold it; index() takes no
    // lock and may be used anywhere.
    const auto imageIndex = [&] {
        const std::uint16_t asked = index();
        std::lock_guard lock(mutex_);
        const auto it = redirects_.find(asked);
        return it == redirects_.end() ? asked : it->second;
    };
    if (opcode == 'c' || opcode == 'g') {
        std::lock_guard lock(mutex_);
        if (silenced_.count(index()) != 0)
            return std::vector<Message>{};
        if (broken_.count(index()) != 0)
            return std::vector<Message>{
                ByteOpcode::frame(fidpid_, {static_cast<unsigned char>(opcode == 'c' ? 'b' : 'g'), m[7], m[8]})};
    }
    if (opcode == 'c' || opcode == 'g') {
        bool holding = false;
        {
            std::lock_guard lock(mutex_);
            holding = holding_.count(index()) != 0 ||
                      (holdingFrom_ && index() >= *holdingFrom_ && index() != workingCopyIndex());
        }
        if (holding) {
            // The image is built now, not on release, so it shows the preset as it was when asked
            // for, whatever edits arrive in between.
            auto image =
                ByteOpcode::frame(fidpid_, opcode == 'c' ? presetImage(imageIndex()) : shortImage(imageIndex()));
            {
                std::lock_guard lock(mutex_);
                held_.push_back(std::move(image));
            }
            heldChanged_.notify_all();
            return std::vector<Message>{};
        }
    }
    switch (opcode) {
    case 'c':
        if (const Behaviour behaviour = pedal_.behaviour();
            behaviour.editDelay.count() > 0 && index() == workingCopyIndex()) {
            // A reply sent from here doesn't go through the returned list, so the silent setting
            // has to be checked on the spot. The working copy gets the same total delay as the
            // control change that answers an edit.
            if (!behaviour.silent)
                pedal_.send(ByteOpcode::frame(fidpid_, presetImage(imageIndex())),
                            behaviour.delay + behaviour.editDelay);
            return std::vector<Message>{};
        }
        return std::vector<Message>{ByteOpcode::frame(fidpid_, presetImage(imageIndex()))};
    case 'g':
        return std::vector<Message>{ByteOpcode::frame(fidpid_, shortImage(imageIndex()))};
    case 'k':
        return std::vector<Message>{ByteOpcode::frame(fidpid_, globalsBlock())};
    case '4': {
        if (m.size() != 12)
            return std::vector<Message>{};
        const auto start = static_cast<std::uint16_t>((m[7] << 7) | m[8]);
        // The number is cut into 4 + 7 + 7 + 7 + 7 bits as in packFloat. The reply doesn't repeat
        // the start index.
        const std::uint32_t value = batchValue(start);
        Message payload{'4',
                        static_cast<unsigned char>((value >> 28) & 0x0F),
                        static_cast<unsigned char>((value >> 21) & 0x7F),
                        static_cast<unsigned char>((value >> 14) & 0x7F),
                        static_cast<unsigned char>((value >> 7) & 0x7F),
                        static_cast<unsigned char>(value & 0x7F)};
        return std::vector<Message>{ByteOpcode::frame(fidpid_, payload)};
    }
    case 'b': {
        // The whole image plus six header bytes and the end byte: 643 + 7 = 650. Other lengths are
        // taken without a reply and change nothing.
        if (m.size() != kImageSize + 7)
            return std::vector<Message>{};
        const auto target = index();
        WriteAnswer answer = WriteAnswer::Acknowledge;
        {
            std::lock_guard lock(mutex_);
            answer = writeAnswer_;
            if (const auto it = slotWriteAnswers_.find(target); it != slotWriteAnswers_.end())
                answer = it->second;
            if (answer == WriteAnswer::Acknowledge) {
                // Makes the slot if it is new. Image byte i is at i + 6 in the frame, so the name
                // starts at 632 and the effect type is at 9; the slot's other fields stay as they
                // are.
                ByteOpcodeSlot& held = slots_[target];
                std::string name(m.begin() + 6 + kNameOffset, m.begin() + 6 + kNameOffset + kNameSize);
                while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
                    name.pop_back();
                held.name = name;
                held.effectType = m[9];
                // A new working copy replaces what the edits left on it.
                if (target == workingCopyIndex())
                    editValues_.clear();
            }
        }
        // The answer has room for seven bits of the index only: slot 200 is reported as 72. The
        // closing 'E' is what tells an accepted write from a refused one.
        const auto low = static_cast<unsigned char>(target & 0x7F);
        switch (answer) {
        case WriteAnswer::Acknowledge:
            return std::vector<Message>{ByteOpcode::frame(fidpid_, {'b', low, 'E'})};
        case WriteAnswer::Refuse:
            return std::vector<Message>{ByteOpcode::frame(fidpid_, {'b', low})};
        case WriteAnswer::Silent:
            return std::vector<Message>{};
        }
        return std::vector<Message>{};
    }
    case 'j': {
        // Only this exact frame is counted, but each 'j' frame is acknowledged with its first data
        // byte, or with 0 if it has none.
        if (m.size() == 12 && m[7] == 0x01 && m[8] == 0x02 && m[9] == 0x01 && m[10] == 0x01) {
            std::lock_guard lock(mutex_);
            ++programChangeEnables_;
        }
        return std::vector<Message>{
            ByteOpcode::frame(fidpid_, {'j', static_cast<unsigned char>(m.size() > 8 ? m[7] : 0), 'E'})};
    }
    case ',': {
        std::lock_guard lock(mutex_);
        ++editorModeRequests_;
        return std::vector<Message>{};
    }
    case '0': {
        if (m.size() != 10)
            return std::vector<Message>{};
        // The observer is copied under the lock and called without it, so it may call methods such
        // as turnKnob() that lock mutex_ themselves.
        std::function<void(std::uint8_t, std::uint8_t)> observer;
        {
            std::lock_guard lock(mutex_);
            editValues_[m[7]] = m[8];
            observer = parameterObserver_;
        }
        // The control change that answers the frame is on its way before the
        // observer hears of it: whatever is sent once it has (a knob turned
        // on the pedal) comes after it, as on the pedal itself. The display
        // turns to its menu first.
        const std::optional<Message> page = openMenu(m[7]);
        if (const Behaviour behaviour = pedal_.behaviour(); !behaviour.silent) {
            if (page)
                pedal_.send(*page, behaviour.delay);
            pedal_.send({static_cast<unsigned char>(0xB0 | channel()), m[7], m[8]},
                        behaviour.delay + behaviour.editDelay);
        }
        if (observer)
            observer(m[7], m[8]);
        std::vector<Message> answers;
        if (m[7] == kNameButton && m[8] == 0x7F) {
            int mode = 0;
            {
                std::lock_guard lock(mutex_);
                // A press swaps modes 0 and 1 and closes the menu. Raising edits_ makes any close
                // still scheduled out of date, so it won't send a second mode frame.
                displayMode_ = displayMode_ == 1 ? 0 : 1;
                mode = displayMode_;
                menuPage_ = 0;
                ++edits_;
            }
            answers.push_back(ByteOpcode::frame(fidpid_, {'|', static_cast<unsigned char>(mode)}));
        }
        return answers;
    }
    default:
        return std::nullopt;
    }
}

bool ByteOpcodeResponder::sendTime(float timeMs)
{
    Message payload{'i'};
    const Message packed = ByteOpcode::packFloat(timeMs);
    payload.insert(payload.end(), packed.begin(), packed.end());
    return pedal_.send(ByteOpcode::frame(fidpid_, payload));
}

bool ByteOpcodeResponder::sendDisplayMode(int mode)
{
    {
        std::lock_guard lock(mutex_);
        // The menu counts as closed and pending closes are voided before the frame goes out, as
        // with the name button.
        displayMode_ = mode;
        menuPage_ = 0;
        ++edits_;
    }
    return pedal_.send(ByteOpcode::frame(fidpid_, {'|', static_cast<unsigned char>(mode & 0x7F)}));
}

bool ByteOpcodeResponder::sendBypass(bool bypassed)
{
    return pedal_.send(ByteOpcode::frame(fidpid_, {'a', static_cast<unsigned char>(bypassed ? 1 : 0)}));
}

bool ByteOpcodeResponder::sendGlobalsChanged() { return pedal_.send(ByteOpcode::frame(fidpid_, {'l'})); }

bool ByteOpcodeResponder::sendKnobAssignment(std::uint8_t offset, std::uint8_t pot)
{
    return pedal_.send(ByteOpcode::frame(
        fidpid_, {'m', static_cast<unsigned char>(offset & 0x7F), static_cast<unsigned char>(pot & 0x7F)}));
}

// Sends the message and records nothing; turnKnob() is the one that also keeps the value for the
// working copy's image.
bool ByteOpcodeResponder::sendControlChange(std::uint8_t controller, std::uint8_t value)
{
    return pedal_.send({static_cast<unsigned char>(0xB0 | channel()), static_cast<unsigned char>(controller & 0x7F),
                        static_cast<unsigned char>(value & 0x7F)});
}

bool ByteOpcodeResponder::turnKnob(std::uint8_t controller, std::uint8_t value)
{
    {
        std::lock_guard lock(mutex_);
        // Kept before anything is sent, so a read that follows the message already finds the new
        // value. It stays kept even if sending fails.
        editValues_[controller & 0x7F] = value & 0x7F;
    }
    if (const auto page = openMenu(controller & 0x7F); page && !pedal_.send(*page))
        return false;
    return sendControlChange(controller, value);
}

int ByteOpcodeResponder::menuPage() const
{
    std::lock_guard lock(mutex_);
    return menuPage_;
}

void ByteOpcodeResponder::setMenuHold(Milliseconds hold)
{
    std::lock_guard lock(mutex_);
    menuHold_ = hold;
}

// Returns the display frame to send, if any; sending is the caller's part. The name button, the
// engine selector and the parameters on the model's knob row open no menu.
std::optional<Message> ByteOpcodeResponder::openMenu(std::uint8_t parameter)
{
    const auto& row = knobRow(fidpid_);
    if (parameter == kNameButton || parameter == kEngineSelector ||
        std::find(row.begin(), row.end(), parameter) != row.end())
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // Each menu edit takes a new number and schedules a close that carries it. With edits 5 and 6
    // in quick succession, the close for 5 finds edits_ at 6 and does nothing, so the hold runs
    // from the latest edit.
    const std::uint64_t edit = ++edits_;
    std::weak_ptr<ByteOpcodeResponder> weak = weak_from_this();
    scheduler_.post(
        [weak, edit] {
            if (const auto self = weak.lock())
                self->closeMenu(edit);
        },
        menuHold_);
    // The parameter's page, then its value's; the value page stays while the edits go on.
    if (menuPage_ == kValuePage)
        return std::nullopt;
    // Starting from a closed menu, the first edit shows page 3, the second page 4, and further
    // ones send no page until the menu closes.
    menuPage_ = menuPage_ == kParameterPage ? kValuePage : kParameterPage;
    return ByteOpcode::frame(fidpid_, {'|', static_cast<unsigned char>(menuPage_)});
}

void ByteOpcodeResponder::closeMenu(std::uint64_t edit)
{
    int mode = 0;
    {
        std::lock_guard lock(mutex_);
        // A later edit holds the menu open; the name button or a reported mode closed it already.
        if (edit != edits_ || menuPage_ == 0)
            return;
        menuPage_ = 0;
        // Read under the lock together with the page, then sent outside it. With a silent pedal
        // the menu still closes, but no frame is sent.
        mode = displayMode_;
    }
    if (!pedal_.behaviour().silent)
        pedal_.send(ByteOpcode::frame(fidpid_, {'|', static_cast<unsigned char>(mode)}));
}

// Gives nullopt both for a parameter never edited and for one cleared when a new working copy was
// written.
std::optional<std::uint8_t> ByteOpcodeResponder::editValue(std::uint8_t parameter) const
{
    std::lock_guard lock(mutex_);
    const auto found = editValues_.find(parameter);
    return found == editValues_.end() ? std::nullopt : std::optional<std::uint8_t>(found->second);
}

void ByteOpcodeResponder::setParameterObserver(std::function<void(std::uint8_t, std::uint8_t)> observer)
{
    std::lock_guard lock(mutex_);
    parameterObserver_ = std::move(observer);
}

bool ByteOpcodeResponder::sendProgramChange(std::uint8_t program, std::uint8_t bank)
{
    // The bank goes first, as controller 0, because in MIDI a bank choice takes effect with the
    // program change after it. If it can't be sent, the program change is left out.
    if (!sendControlChange(0, bank))
        return false;
    return pedal_.send({static_cast<unsigned char>(0xC0 | channel()), static_cast<unsigned char>(program & 0x7F)});
}

} // namespace PedalSim
