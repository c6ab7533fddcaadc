/*
 * Builds and reads the SysEx frames exchanged with the legacy pedals. On the way in,
 * LegacyMidiCommand takes a raw frame, keeps its fidpid and payload and classifies it by opcode;
 * the reply constructors of the derived classes copy both and decode their fields from the
 * payload. On the way out, getData puts opcode and fields together and frame adds header and end
 * byte, so fidpid must be set before getData runs. Preset images go both ways: readImage turns one
 * into a Preset, and LegacySetPresetCommand turns a Preset or a stored image into a frame with a
 * fresh checksum.
 */
#include "DeviceManager/Legacy/LegacyMidiCommand.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Parsers/JSON_Parser.h"
#include "Models/DCPreset.h"
#include "Models/LegacyPresetDefaults.h"
#include "Utils/ByteHelper.h"
#include "Utils/DroppedException.h"
#include "Utils/StringFormatter.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Legacy::Commands {

// The result is the sum modulo 128, and an empty range gives 0. Bytes 0x7F and 0x02 add up to 129,
// which gives 1.
std::uint8_t presetCRC(const std::uint8_t* first, const std::uint8_t* last)
{
    // The low seven bits of the sum are all that counts: eight bytes at a
    // time, their low seven bits added in four 16-bit lanes, which are added
    // up before they could overflow; the bytes left one by one.
    constexpr std::uint64_t sevenBits = 0x7F7F7F7F7F7F7F7Full;
    constexpr std::uint64_t evenBytes = 0x00FF00FF00FF00FFull;
    std::uint64_t total = 0;
    while (last - first >= 8) {
        // A lane holds at most 65535. After 256 words it can have reached 256 * 254 = 65024, so
        // the lanes are folded into total and started anew before one could carry into its
        // neighbour.
        std::uint64_t lanes = 0;
        // Each word adds 254 to a lane at most.
        for (int words = 0; words < 256 && last - first >= 8; ++words, first += 8) {
            std::uint64_t word;
            // Copied rather than read through a cast pointer, because first may be unaligned. The
            // byte order of the machine doesn't matter, since all eight bytes end up in the same
            // sum.
            std::memcpy(&word, first, sizeof word);
            word &= sevenBits;
            // Even and odd bytes are added separately, so that each 16-bit lane takes two
            // seven-bit values per word, 127 + 127 = 254 at most.
            lanes += (word & evenBytes) + ((word >> 8) & evenBytes);
        }
        total += (lanes & 0xFFFF) + ((lanes >> 16) & 0xFFFF) + ((lanes >> 32) & 0xFFFF) + (lanes >> 48);
    }
    for (; first != last; ++first)
        total += *first & 0x7F;
    return static_cast<std::uint8_t>(total & 0x7F);
}

// A buffer without five bytes from offset on is left untouched; it is never grown. The single
// 1.0f, bits 0x3F800000, becomes 03 7C 00 00 00.
void pack32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    if (bytes.size() < offset + 5)
        return;
    bytes[offset] = static_cast<unsigned char>((value >> 28) & 0x0F);
    bytes[offset + 1] = static_cast<unsigned char>((value >> 21) & 0x7F);
    bytes[offset + 2] = static_cast<unsigned char>((value >> 14) & 0x7F);
    bytes[offset + 3] = static_cast<unsigned char>((value >> 7) & 0x7F);
    bytes[offset + 4] = static_cast<unsigned char>(value & 0x7F);
}

// The inverse of pack32: 03 7C 00 00 00 gives 0x3F800000 again. A buffer that is too short gives
// 0, which a caller can't tell from a packed zero, so those who care check the size first.
std::uint32_t unpack32(const Bytes& bytes, std::size_t offset)
{
    if (bytes.size() < offset + 5)
        return 0;
    return (static_cast<std::uint32_t>(bytes[offset] & 0x0F) << 28) |
           (static_cast<std::uint32_t>(bytes[offset + 1] & 0x7F) << 21) |
           (static_cast<std::uint32_t>(bytes[offset + 2] & 0x7F) << 14) |
           (static_cast<std::uint32_t>(bytes[offset + 3] & 0x7F) << 7) |
           static_cast<std::uint32_t>(bytes[offset + 4] & 0x7F);
}

std::string hexText(const Bytes& bytes, std::size_t first, std::size_t last)
{
    // An end beyond the buffer is pulled back to its size, and a range that is then empty or
    // reversed gives an empty text.
    last = std::min(last, bytes.size());
    if (first >= last)
        return {};
    return HexString::make_hex_string(bytes.data() + first, bytes.data() + last, true, true);
}

} // namespace Legacy::Commands

namespace {

using Legacy::ImageChecksum;
using Legacy::ImageDataStart;
using Legacy::ImageName;
using Legacy::ImageNameSize;
using Legacy::ImageParrowTime;
using Legacy::ImageTime;
using Legacy::ImageTime14;
using Legacy::PresetImageSize;
using Legacy::Commands::hexText;

// What classify reads from an opcode. The sub-kind keeps its default except for 'l' and 'm', which
// share command and target and differ in nothing else.
struct Classification {
    CMD cmd;
    TGT tgt;
    IDX idx;
    int subKind = LegacyMidiCommand::NoSubKind;
};

// The opcode byte itself serves as the target value, so a request built by a command class and a
// frame read by classify carry the same target for the same opcode.
TGT opcodeTarget(std::uint8_t opcode) { return static_cast<TGT>(opcode); }

// Reads the opcode byte without a size check; the caller has to make sure that the message reaches
// that far.
Classification classify(const Bytes& message)
{
    const std::uint8_t opcode = message[MidiProtocol::CodeByte];
    switch (opcode) {
    case MidiProtocol::Opcode::GetUUIDForBatch:
        return {CMD::GET, opcodeTarget(opcode), IDX::CURRENT};
    case MidiProtocol::Opcode::Acknowledge:
        return {CMD::ACK, TGT::RSVD, IDX::ABSENT};
    case MidiProtocol::Opcode::Bypass:
        return {CMD::SET, opcodeTarget(opcode), IDX::CURRENT};
    case MidiProtocol::Opcode::SetPreset:
        return {CMD::SET, TGT::PRESET, IDX::CURRENT};
    case MidiProtocol::Opcode::GetPreset:
        return {CMD::GET, TGT::PRESET, IDX::CURRENT};
    case MidiProtocol::Opcode::GetShortPreset:
        // A request for a short preset is ten bytes long: six of header, the opcode, two index
        // bytes and F7. A longer frame therefore carries data and counts as SET.
        return {message.size() >= 11 ? CMD::SET : CMD::GET, opcodeTarget(opcode), IDX::CURRENT};
    case MidiProtocol::Opcode::SetTime:
        return {CMD::SET, opcodeTarget(opcode), IDX::CURRENT};
    case MidiProtocol::Opcode::GetGlobals:
        // The opcode that asks for the globals also brings them back, so on an incoming frame it
        // is data and classed as SET, while LegacyGetGlobals gives itself GET.
        return {CMD::SET, TGT::CONFIG, IDX::CURRENT};
    case 'l':
        return {CMD::SET, TGT::CONFIG, IDX::CURRENT, LegacyMidiCommand::GlobalsChanged};
    case 'm':
        return {CMD::SET, TGT::CONFIG, IDX::CURRENT, LegacyMidiCommand::KnobAssigned};
    case MidiProtocol::Opcode::SetDisplayMode:
        return {CMD::SET, opcodeTarget(opcode), IDX::CURRENT};
    default:
        // An unknown opcode is not an error: it comes back as reserved, and the constructor still
        // stores its payload.
        return {CMD::RSVD, TGT::RSVD, IDX::ABSENT};
    }
}

// A 14-bit slot index as two 7-bit bytes.
void appendIndex(Bytes& out, unsigned index)
{
    // Index 300 goes out as 02 2C, since 2 * 128 + 44 = 300. Two bytes hold indexes up to 16383;
    // higher bits are masked off.
    out.push_back(static_cast<unsigned char>((index >> 7) & 0x7F));
    out.push_back(static_cast<unsigned char>(index & 0x7F));
}

bool isPaddingChar(char c) { return c == '\0' || c == ' '; }

} // namespace

// ---- LegacyMidiCommand ----

LegacyMidiCommand::LegacyMidiCommand() : MidiCommand(CMD::RSVD, TGT::RSVD, IDX::ABSENT) {}

LegacyMidiCommand::LegacyMidiCommand(CMD cmd, TGT tgt, IDX idx) : MidiCommand(cmd, tgt, idx) {}

LegacyMidiCommand::LegacyMidiCommand(const Bytes& message) : LegacyMidiCommand()
{
    // Eight bytes are the shortest frame with an opcode: six of header, the opcode and F7.
    // Anything shorter leaves the command reserved, with no fidpid or payload taken from it.
    if (message.size() < 8)
        return;
    // Family is the high byte and product the low one; frame splits them the same way.
    fidpid = static_cast<std::uint16_t>((message[MidiProtocol::FamilyByte] << 8) | message[MidiProtocol::ProductByte]);
    // An acknowledgement is told by its 'E' F7 ending, whatever its opcode.
    if (message.size() > 9 && message[8] == MidiProtocol::Opcode::Acknowledge && message[9] == MidiProtocol::SysExEnd) {
        // This must come before classify, which would go by the opcode in front. Target and index
        // stay reserved and absent, and the payload is not filled.
        cmd = CMD::ACK;
        return;
    }
    const Classification kind = classify(message);
    cmd = kind.cmd;
    tgt = kind.tgt;
    idx = kind.idx;
    subKind = kind.subKind;
    // The payload starts at the opcode, so in the reply constructors payload[0] is the opcode and
    // the fields begin at payload[1]. The closing F7 is left out.
    payload.assign(message.begin() + MidiProtocol::CodeByte, message.end() - 1);
}

void LegacyMidiCommand::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    // The base fills the entry first; the name is replaced afterwards, and only if the entry holds
    // a command record.
    MidiCommand::collectLogData(entry);
    if (!logName.empty() && entry.midiCommand)
        entry.midiCommand->className = logName;
}

Bytes LegacyMidiCommand::frame(const Bytes& body) const
{
    Bytes out;
    // Seven bytes surround the body: six of header and F7.
    out.reserve(body.size() + 7);
    out.insert(out.end(),
               {MidiProtocol::SysExStart, MidiProtocol::MakerId0, MidiProtocol::MakerId1, MidiProtocol::MakerId2,
                static_cast<unsigned char>(fidpid >> 8), static_cast<unsigned char>(fidpid & 0xFF)});
    out.insert(out.end(), body.begin(), body.end());
    out.push_back(MidiProtocol::SysExEnd);
    return out;
}

// ---- bypass ----

LegacyBypassCommand::LegacyBypassCommand(bool bypass) : bypass(bypass) {}

LegacyBypassCommand::LegacyBypassCommand(const MidiCommand& reply) : LegacyMidiCommand(reply.cmd, reply.tgt, reply.idx)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    bypass = payload.size() >= 2 && payload[1] != 0;
}

Bytes LegacyBypassCommand::getData()
{
    return frame({MidiProtocol::Opcode::Bypass, static_cast<unsigned char>(bypass ? 1 : 0)});
}

// ---- preset images ----

void LegacyPresetReply::readImage(const Bytes& image)
{
    // The text is made before the size check, so an image too short to decode still shows its
    // bytes.
    if (image.size() > 1)
        hexString = hexText(image, 0, image.size());
    // Every field below lies at a fixed offset of the whole image.
    if (image.size() < PresetImageSize)
        return;
    auto made = std::make_shared<Preset>();
    // The device type comes from fidpid, which is why the reply constructors copy it before they
    // call readImage.
    made->deviceType = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);

    std::string name(reinterpret_cast<const char*>(image.data() + ImageName), ImageNameSize);
    // The name field has a fixed width. Only trailing padding is cut; blanks inside or before the
    // name stay.
    while (!name.empty() && isPaddingChar(name.back()))
        name.pop_back();
    made->setName(name, false);

    // Index bytes 01 05 give 128 + 5 = 133.
    presetIndex = static_cast<std::uint16_t>((image[1] << 7) + image[2]);
    made->setNumber(presetIndex, false);

    const DC::ImageTimeField field = DC::profileOf(static_cast<DC::DeviceType>(made->deviceType)).protocol.imageTime;
    if (field == DC::ImageTimeField::Whole) {
        // Three seven-bit groups, so bytes 00 03 74 give 3 * 128 + 116 = 500.
        time = static_cast<float>((image[ImageTime] << 14) + (image[ImageTime + 1] << 7) + image[ImageTime + 2]);
    } else {
        const std::size_t packed = field == DC::ImageTimeField::EarlyPackedSingle ? ImageParrowTime : ImageTime;
        time = std::bit_cast<float>(Legacy::Commands::unpack32(image, packed));
        // The packed single is trusted only while it agrees with the 14-bit field.
        const int coarse = ((image[ImageTime14] & 0x7F) << 7) + (image[ImageTime14 + 1] & 0x7F);
        // With a coarse time of 500, a packed 500.4 is kept and a packed 502 gives way to 500. The
        // finite test is needed for NaN, whose comparison with 1.0 is false and would let it
        // through.
        if (!std::isfinite(time) || std::fabs(static_cast<float>(coarse) - time) > 1.0f)
            time = static_cast<float>(coarse);
    }
    try {
        JSON_Parser::parseLegacyPreset(made, image);
    } catch (...) {
        // A parse failure leaves preset null, while presetIndex, time and hexString keep what was
        // read. Callers therefore test preset.
        MidiLog::coreLog.opError_Receive(droppedExceptionText("LegacyPresetReply::readImage"));
        return;
    }
    // Set after parsing, so that the time chosen above is the one the preset ends up with. The
    // member is assigned last and never holds a half-read preset.
    made->setTime(time);
    preset = std::move(made);
}

LegacyGetShortPresetCommand::LegacyGetShortPresetCommand(std::uint16_t index)
    : LegacyPresetReply(CMD::GET, opcodeTarget(MidiProtocol::Opcode::GetShortPreset))
{
    presetIndex = index;
}

LegacyGetShortPresetCommand::LegacyGetShortPresetCommand(const MidiCommand& reply)
    : LegacyPresetReply(CMD::GET, opcodeTarget(MidiProtocol::Opcode::GetShortPreset))
{
    // Both copies precede readImage, which needs the fidpid to pick the device type.
    fidpid = reply.fidpid;
    payload = reply.payload;
    // Only the three models have a default image to lay the fields over.
    readImage(DefaultLegacyPreset::shortPresetToFullForm(fidpid, reply.payload));
}

Bytes LegacyGetShortPresetCommand::getData()
{
    Bytes body{MidiProtocol::Opcode::GetShortPreset};
    appendIndex(body, presetIndex);
    return frame(body);
}

LegacyGetPresetCommand::LegacyGetPresetCommand(std::uint16_t index) : LegacyPresetReply(CMD::GET, TGT::PRESET)
{
    presetIndex = index;
}

LegacyGetPresetCommand::LegacyGetPresetCommand(const MidiCommand& reply) : LegacyPresetReply(CMD::GET, TGT::PRESET)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    readImage(reply.payload);
}

Bytes LegacyGetPresetCommand::getData()
{
    Bytes body{MidiProtocol::Opcode::GetPreset};
    appendIndex(body, presetIndex);
    return frame(body);
}

LegacySetPresetCommand::LegacySetPresetCommand(std::uint16_t index, std::shared_ptr<Preset> preset)
    : LegacyMidiCommand(CMD::SET, TGT::PRESET, IDX::CURRENT), presetIndex(index), preset(std::move(preset))
{
}

LegacySetPresetCommand::LegacySetPresetCommand(std::uint16_t index, Bytes image)
    : LegacyMidiCommand(CMD::SET, TGT::PRESET, IDX::CURRENT), presetIndex(index), image(std::move(image))
{
}

Bytes LegacySetPresetCommand::getData()
{
    Bytes data;
    if (!preset) {
        // A stored image must be complete, checksum included. Its own index and checksum are not
        // sent: both are made anew below, so an image can go to another slot than the one it came
        // from.
        if (image.size() < PresetImageSize)
            return {};
        data.assign(image.begin() + ImageDataStart, image.begin() + ImageChecksum);
    } else {
        try {
            // Works on a copy, so numbering it for the target slot leaves the caller's preset as
            // it was.
            const auto copy = preset->copy();
            copy->setNumber(presetIndex, true);
            Bytes built = JSON_Parser::dataFromJSON(copy, true);
            // One byte less than a stored image is enough here, since the checksum is computed
            // below and only the bytes before it are used.
            if (built.size() < ImageChecksum)
                return {};
            const float t = copy->getTime();
            // The time is written over the built image in the form the model's profile names, the
            // same choice readImage makes when reading.
            switch (DC::profileOf(static_cast<DC::DeviceType>(copy->deviceType)).protocol.imageTime) {
            case DC::ImageTimeField::Whole: {
                // The fraction is dropped: 500.9 is sent as 500, in bytes 00 03 74.
                const auto whole = static_cast<std::uint32_t>(t);
                built[ImageTime] = static_cast<unsigned char>((whole >> 14) & 0x7F);
                built[ImageTime + 1] = static_cast<unsigned char>((whole >> 7) & 0x7F);
                built[ImageTime + 2] = static_cast<unsigned char>(whole & 0x7F);
                break;
            }
            case DC::ImageTimeField::EarlyPackedSingle:
                Legacy::Commands::pack32(built, ImageParrowTime, std::bit_cast<std::uint32_t>(t));
                break;
            case DC::ImageTimeField::PackedSingle:
                Legacy::Commands::pack32(built, ImageTime, std::bit_cast<std::uint32_t>(t));
                break;
            }
            data.assign(built.begin() + ImageDataStart, built.begin() + ImageChecksum);
        } catch (...) {
            MidiLog::coreLog.opError_Send(droppedExceptionText("LegacySetPresetCommand::getData"), *this);
            return {};
        }
    }
    Bytes body{MidiProtocol::Opcode::SetPreset};
    appendIndex(body, presetIndex);
    body.insert(body.end(), data.begin(), data.end());
    // The checksum covers the 639 data bytes only, not the opcode or index. With them the body is
    // 1 + 2 + 639 + 1 = 643 bytes, the size readImage expects.
    body.push_back(Legacy::Commands::presetCRC(data.data(), data.data() + data.size()));
    return frame(body);
}

// ---- batch values ----

LegacyGetUUIDForBatch::LegacyGetUUIDForBatch(std::uint16_t start, std::uint16_t count)
    : LegacyMidiCommand(CMD::GET, opcodeTarget(MidiProtocol::Opcode::GetUUIDForBatch)), start(start), count(count)
{
}

LegacyGetUUIDForBatch::LegacyGetUUIDForBatch(const MidiCommand& reply)
    : LegacyMidiCommand(CMD::GET, opcodeTarget(MidiProtocol::Opcode::GetUUIDForBatch)), start(0), count(20)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    // The value needs five bytes after the opcode; a shorter reply leaves batchValue at 0.
    if (payload.size() >= 6)
        batchValue = ByteHelper::get32bit(payload, 1);
}

Bytes LegacyGetUUIDForBatch::getData()
{
    Bytes body{MidiProtocol::Opcode::GetUUIDForBatch};
    appendIndex(body, start);
    appendIndex(body, count);
    return frame(body);
}

// ---- display mode and time ----

LegacySetDisplayMode::LegacySetDisplayMode(const MidiCommand& reply)
    : LegacyMidiCommand(reply.cmd, reply.tgt, reply.idx)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    if (payload.size() >= 2)
        mode = payload[1];
}

LegacySetTime::LegacySetTime(const MidiCommand& reply) : LegacyMidiCommand(reply.cmd, reply.tgt, reply.idx)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    // Without all five packed bytes timeBits stays 0, and time() then gives 0.0.
    if (payload.size() > 5)
        timeBits = Legacy::Commands::unpack32(payload, 1);
}

float LegacySetTime::time() const { return std::bit_cast<float>(timeBits); }

// ---- globals ----

LegacyGetGlobals::LegacyGetGlobals() : LegacyMidiCommand(CMD::GET, TGT::CONFIG) {}

LegacyGetGlobals::LegacyGetGlobals(const MidiCommand& reply) : LegacyMidiCommand(CMD::GET, TGT::CONFIG)
{
    fidpid = reply.fidpid;
    payload = reply.payload;
    // Leaves out the first three bytes and the last one. A payload of exactly four bytes has
    // nothing in between and gives an empty text.
    if (payload.size() >= 4)
        hexString = hexText(payload, 3, payload.size() - 1);
    else if (payload.size() >= 2 && payload[0] == MidiProtocol::Opcode::GetGlobals && payload[1] == 'q')
        hexString = hexText(payload, 0, payload.size());
}

Bytes LegacyGetGlobals::getData() { return frame({MidiProtocol::Opcode::GetGlobals, 0x7F, 0x00}); }

LegacySetGlobals::LegacySetGlobals(std::uint8_t field, std::uint8_t value)
    : LegacyMidiCommand(CMD::SET, TGT::CONFIG), field(field), value(value)
{
}

// The value byte goes twice: 'j' 01 field value value.
Bytes LegacySetGlobals::getData()
{
    return frame({MidiProtocol::Opcode::SetGlobals, 0x01, static_cast<unsigned char>(field & 0x7F),
                  static_cast<unsigned char>(value & 0x7F), static_cast<unsigned char>(value & 0x7F)});
}

// ---- small writers ----

LegacyAbstractCommand::LegacyAbstractCommand(Bytes bytes) : bytes(std::move(bytes)) {}

Bytes LegacyAbstractCommand::getData() { return frame(bytes); }

LegacySetPresetOffsetIndex::LegacySetPresetOffsetIndex(unsigned index) : presetIndex(index) { tries = 1; }

Bytes LegacySetPresetOffsetIndex::getData()
{
    // Shares its opcode with LegacyButtonCommand; the zero stands where that command puts its
    // code. The index has one seven-bit byte, so 0 to 127 fit.
    return frame({MidiProtocol::Opcode::SetParameter, 0x00, static_cast<unsigned char>(presetIndex & 0x7F)});
}

LegacySetPresetIndex::LegacySetPresetIndex(unsigned index) : presetIndex(index) { tries = 1; }

Bytes LegacySetPresetIndex::getData()
{
    return frame({MidiProtocol::Opcode::SetPresetIndex, static_cast<unsigned char>(presetIndex & 0x7F)});
}

LegacySetEditorMode::LegacySetEditorMode() = default;

Bytes LegacySetEditorMode::getData() { return frame({MidiProtocol::Opcode::SetEditorMode}); }

LegacyButtonCommand::LegacyButtonCommand(std::uint8_t code, std::uint8_t value) : code(code), value(value) {}

Bytes LegacyButtonCommand::getData()
{
    return frame({MidiProtocol::Opcode::SetParameter, static_cast<unsigned char>(code & 0x7F),
                  static_cast<unsigned char>(value & 0x7F)});
}
