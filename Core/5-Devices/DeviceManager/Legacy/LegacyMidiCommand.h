#pragma once

// The byte-opcode dialect of the Kavrinth-platform pedals (Parrow, Tessaly,
// Cendral): F0 00 01 55 family product opcode fields F7, every field byte
// 7-bit. The connection stamps its fidpid into a command just before it
// builds the frame; every writer copies the family and product bytes from it.
//
// The payload of a frame is the opcode and its fields (bytes 6 to n-2).
// Numbers wider than seven bits travel as 7-bit groups, most significant
// first: a slot index as two bytes, a 32-bit value as 4+7+7+7+7 bits.

#include "DeviceManager/MidiComand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Preset;

namespace Legacy {

// Size of a preset image payload: 'b', two index bytes, 639 data bytes, checksum.
inline constexpr std::size_t PresetImageSize = 643;
// Where the fields of the image lie, counted from the opcode.
inline constexpr std::size_t ImageDataStart = 3;
inline constexpr std::size_t ImageChecksum = 642;
inline constexpr std::size_t ImageName = 626;
inline constexpr std::size_t ImageNameSize = 16;
inline constexpr std::size_t ImageTime14 = 37;     // Parrow, Tessaly: 14-bit time
inline constexpr std::size_t ImageParrowTime = 65; // Parrow: packed single
inline constexpr std::size_t ImageTime = 69;       // Tessaly: packed single; Cendral: 21-bit integer

namespace Commands {

// The 7-bit checksum of an image: the sum of (byte & 0x7F) over [first, last),
// wrapping at eight bits, & 0x7F.
std::uint8_t presetCRC(const std::uint8_t* first, const std::uint8_t* last);

// 32 bits as five 7-bit bytes (4+7+7+7+7), most significant first, written at
// `offset`; and back (bits 31-28 from the low four bits of the first byte).
void pack32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::uint32_t unpack32(const Bytes& bytes, std::size_t offset);

// Blank-separated upper-case hexadecimal text of bytes [first, last) of `bytes`.
std::string hexText(const Bytes& bytes, std::size_t first, std::size_t last);

} // namespace Commands
} // namespace Legacy

// The base of every byte-opcode command, and the reader of every frame the
// pedal sends: the opcode selects CMD, TGT, IDX and the sub-kind, and the
// payload keeps the frame's bytes 6 to n-2. The reader never refuses a frame.
class LegacyMidiCommand : public MidiCommand {
public:
    static constexpr int NoSubKind = 127;
    static constexpr int GlobalsChanged = 108; // opcode 'l'
    static constexpr int KnobAssigned = 109;   // opcode 'm'

    LegacyMidiCommand();
    LegacyMidiCommand(CMD cmd, TGT tgt, IDX idx = IDX::ABSENT);
    explicit LegacyMidiCommand(const Bytes& message);
    LegacyMidiCommand(const LegacyMidiCommand& other) = default;

    int subKind = NoSubKind;
    // The name the log gives the command in place of its class, when set.
    std::string logName;

    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

protected:
    // The frame: header with the stamped fidpid, the payload given, F7.
    Bytes frame(const Bytes& payload) const;
};

// 'a': engage (false) or bypass (true).
class LegacyBypassCommand : public LegacyMidiCommand {
public:
    explicit LegacyBypassCommand(bool bypass);
    // The pedal's bypass report: payload[1] != 0, false when missing.
    explicit LegacyBypassCommand(const MidiCommand& reply);
    Bytes getData() override;

    bool bypass = false;
};

// The read side of a preset image ('b' reply, or a short 'g' reply expanded
// to the full image): the preset with name, number and time.
class LegacyPresetReply : public LegacyMidiCommand {
public:
    std::uint16_t presetIndex = 0;
    std::shared_ptr<Preset> preset;
    std::string hexString;
    float time = 0.0f;

protected:
    using LegacyMidiCommand::LegacyMidiCommand;
    // Fills the fields from a full image payload (opcode first). An image
    // shorter than the preset image gives no preset.
    void readImage(const Bytes& image);
};

// 'g' index: the short form of a slot, the pedal answers with a longer 'g'.
class LegacyGetShortPresetCommand : public LegacyPresetReply {
public:
    explicit LegacyGetShortPresetCommand(std::uint16_t index);
    explicit LegacyGetShortPresetCommand(const MidiCommand& reply);
    Bytes getData() override;
};

// 'c' index: a slot's whole image, answered by a 'b' frame.
class LegacyGetPresetCommand : public LegacyPresetReply {
public:
    explicit LegacyGetPresetCommand(std::uint16_t index);
    explicit LegacyGetPresetCommand(const MidiCommand& reply);
    Bytes getData() override;
};

// '4' start count: one value that changes with any slot of the run.
class LegacyGetUUIDForBatch : public LegacyMidiCommand {
public:
    LegacyGetUUIDForBatch(std::uint16_t start, std::uint16_t count);
    explicit LegacyGetUUIDForBatch(const MidiCommand& reply);
    Bytes getData() override;

    std::uint16_t start = 0;
    std::uint16_t count = 0;
    std::uint32_t batchValue = 0;
};

// '|' mode: the pedal's display-mode report. A report without its mode
// byte carries no mode.
class LegacySetDisplayMode : public LegacyMidiCommand {
public:
    explicit LegacySetDisplayMode(const MidiCommand& reply);

    std::optional<int> mode;
};

// 'k' 7F 00: the globals block, answered by a 'k' frame.
class LegacyGetGlobals : public LegacyMidiCommand {
public:
    LegacyGetGlobals();
    explicit LegacyGetGlobals(const MidiCommand& reply);
    Bytes getData() override;

    std::string hexString;
};

// 'i': the pedal reports its time, an IEEE-754 single packed 4+7+7+7+7.
class LegacySetTime : public LegacyMidiCommand {
public:
    explicit LegacySetTime(const MidiCommand& reply);
    float time() const;

    std::uint32_t timeBits = 0;
};

// Any bytes after the header, sent as they are.
class LegacyAbstractCommand : public LegacyMidiCommand {
public:
    explicit LegacyAbstractCommand(Bytes bytes);
    Bytes getData() override;

    Bytes bytes;
};

// '0' 00 index: selects the slot's offset.
class LegacySetPresetOffsetIndex : public LegacyMidiCommand {
public:
    explicit LegacySetPresetOffsetIndex(unsigned index);
    Bytes getData() override;

    unsigned presetIndex = 0;
};

// '3' index: selects the slot.
class LegacySetPresetIndex : public LegacyMidiCommand {
public:
    explicit LegacySetPresetIndex(unsigned index);
    Bytes getData() override;

    unsigned presetIndex = 0;
};

// 'b' index data checksum: writes a slot, from a preset or a stored image.
class LegacySetPresetCommand : public LegacyMidiCommand {
public:
    LegacySetPresetCommand(std::uint16_t index, std::shared_ptr<Preset> preset);
    // A stored payload: opcode, index, 639 data bytes, checksum.
    LegacySetPresetCommand(std::uint16_t index, Bytes image);
    // Empty when the preset cannot be turned into an image: nothing is sent.
    Bytes getData() override;

    std::uint16_t presetIndex = 0;
    std::shared_ptr<Preset> preset;
    Bytes image;
};

// 'j' 01 field value value: one global setting.
class LegacySetGlobals : public LegacyMidiCommand {
public:
    LegacySetGlobals(std::uint8_t field, std::uint8_t value);
    Bytes getData() override;

    std::uint8_t field = 0;
    std::uint8_t value = 0;
};

// ',': the pedal reports to the editor from now on.
class LegacySetEditorMode : public LegacyMidiCommand {
public:
    LegacySetEditorMode();
    Bytes getData() override;
};

// '0' code value: a footswitch or button edge.
class LegacyButtonCommand : public LegacyMidiCommand {
public:
    LegacyButtonCommand(std::uint8_t code, std::uint8_t value);
    Bytes getData() override;

    std::uint8_t code = 0;
    std::uint8_t value = 0;
};
