/*
 * Checks the byte layout of the legacy SysEx protocol without a pedal: requests are compared with
 * the frames they must give, and replies are built by hand and parsed. A payload is wrapped by
 * frameOf, classified by LegacyMidiCommand and then handed to the command class that reads its
 * fields. Values above 127 are split into seven-bit bytes, high part first. The last tests cover
 * the globals fields of each model and the map that stores by key.
 */
#include "DeviceManager/Device/Globals.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Device/ThreadSafeMap.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Wraps a payload in six header bytes, the last two being the fidpid, and the closing F7. Payload
// offset n is therefore frame offset n + 6, and a frame is seven bytes longer than its payload.
Bytes frameOf(std::uint16_t fidpid, Bytes payload)
{
    Bytes out{
        0xF0, 0x00, 0x01, 0x55, static_cast<unsigned char>(fidpid >> 8), static_cast<unsigned char>(fidpid & 0xFF)};
    out.insert(out.end(), payload.begin(), payload.end());
    out.push_back(0xF7);
    return out;
}

Bytes written(MidiCommand&& command, std::uint16_t fidpid)
{
    // The constructors take no fidpid, so it has to be set before getData writes the header.
    command.fidpid = fidpid;
    return command.getData();
}

void putFloat(Bytes& image, std::size_t offset, float value)
{
    // Splits the 32 bits of a float into 4 + 7 + 7 + 7 + 7, since a SysEx data byte holds seven.
    // 412.5 is 0x43CE4000 and becomes 04 1E 39 00 00.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    image[offset] = static_cast<unsigned char>((bits >> 28) & 0x0F);
    image[offset + 1] = static_cast<unsigned char>((bits >> 21) & 0x7F);
    image[offset + 2] = static_cast<unsigned char>((bits >> 14) & 0x7F);
    image[offset + 3] = static_cast<unsigned char>((bits >> 7) & 0x7F);
    image[offset + 4] = static_cast<unsigned char>(bits & 0x7F);
}

// A preset image payload for slot `index` with the given name bytes.
Bytes image(std::uint16_t index, const std::string& name)
{
    Bytes out(Legacy::PresetImageSize, 0);
    out[0] = 'b';
    out[1] = static_cast<unsigned char>(index >> 7);
    out[2] = static_cast<unsigned char>(index & 0x7F);
    // The name takes bytes 626 to 641: a short one is filled with blanks, a long one is cut at 16.
    // Byte 642, the checksum, stays 0.
    for (std::size_t i = 0; i < 16; ++i)
        out[626 + i] = i < name.size() ? static_cast<unsigned char>(name[i]) : ' ';
    return out;
}

std::shared_ptr<LegacyGetPresetCommand> readImage(std::uint16_t fidpid, const Bytes& payload)
{
    // Goes through the frame reader as a received reply would, so the image is tested together
    // with its classification.
    const LegacyMidiCommand frame(frameOf(fidpid, payload));
    return std::make_shared<LegacyGetPresetCommand>(frame);
}

TEST(LegacyFrames, RequestsAreWrittenByteForByte)
{
    struct Case {
        const char* what;
        Bytes frame;
        Bytes expected;
    };
    auto globals = std::make_shared<LegacySetGlobals>(17, 1);
    // Indexes show the seven-bit split: 300 is 2 * 128 + 44, sent as 02 2C, and 129 is 01 01. The
    // slot index command has one byte only, so 133 goes out as 5.
    const Case cases[] = {
        {"preset 300 of a Cendral",
         written(LegacyGetPresetCommand(300), 0x1203),
         {0xF0, 0x00, 0x01, 0x55, 0x12, 0x03, 0x63, 0x02, 0x2C, 0xF7}},
        {"globals field 17 of a Parrow",
         written(LegacySetGlobals(17, 1), 0x1201),
         {0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x6A, 0x01, 0x11, 0x01, 0x01, 0xF7}},
        {"batch 40+20", written(LegacyGetUUIDForBatch(40, 20), 0x1202),
         frameOf(0x1202, {0x34, 0x00, 0x28, 0x00, 0x14})},
        {"short preset 129", written(LegacyGetShortPresetCommand(129), 0x1201), frameOf(0x1201, {0x67, 0x01, 0x01})},
        {"globals request", written(LegacyGetGlobals(), 0x1201), frameOf(0x1201, {0x6B, 0x7F, 0x00})},
        {"bypass", written(LegacyBypassCommand(true), 0x1201), frameOf(0x1201, {0x61, 0x01})},
        {"engage", written(LegacyBypassCommand(false), 0x1201), frameOf(0x1201, {0x61, 0x00})},
        {"editor mode", written(LegacySetEditorMode(), 0x1203), frameOf(0x1203, {0x2C})},
        {"footswitch C up", written(LegacyButtonCommand(0x51, 127), 0x1201), frameOf(0x1201, {0x30, 0x51, 0x7F})},
        {"slot index", written(LegacySetPresetIndex(133), 0x1203), frameOf(0x1203, {0x33, 0x05})},
        {"slot offset", written(LegacySetPresetOffsetIndex(0), 0x1203), frameOf(0x1203, {0x30, 0x00, 0x00})},
        {"raw bytes", written(LegacyAbstractCommand({0x60}), 0x1202), frameOf(0x1202, {0x60})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.frame, c.expected) << c.what;
    // Selecting a slot is sent once; the globals request may be sent a second time.
    EXPECT_EQ(LegacySetPresetIndex(1).tries, 1);
    EXPECT_EQ(LegacyGetGlobals().tries, 2);
}

TEST(LegacyFrames, PresetChecksum)
{
    // 639 is the number of bytes a preset checksum covers: image bytes 3 to 641, without opcode,
    // index and the checksum itself.
    const Bytes zeros(639, 0);
    EXPECT_EQ(Legacy::Commands::presetCRC(zeros.data(), zeros.data() + zeros.size()), 0);
    // 0x7F + 0x01 is 0x80, and the mask leaves 0.
    const Bytes wraps{0x7F, 0x01};
    EXPECT_EQ(Legacy::Commands::presetCRC(wraps.data(), wraps.data() + 2), 0);
    // The top bit of a byte does not matter: 0xFF + 5 is 0x104 and 0x7F + 5 is 0x84, and both
    // leave 4.
    const Bytes masked{0xFF, 0x02, 0x03};
    EXPECT_EQ(Legacy::Commands::presetCRC(masked.data(), masked.data() + 3), (0x7F + 0x02 + 0x03) & 0x7F);
    // 200 bytes of 0x7F: the sum wraps at eight bits before the mask.
    const Bytes many(200, 0x7F);
    // 200 * 127 is 25400, which leaves 56 at eight bits and again 56 after the mask.
    EXPECT_EQ(Legacy::Commands::presetCRC(many.data(), many.data() + many.size()),
              static_cast<std::uint8_t>(200 * 0x7F) & 0x7F);
}

TEST(LegacyFrames, ReaderClassifiesEveryOpcode)
{
    struct Case {
        Bytes payload;
        CMD cmd;
        // Held as int because some targets are compared by their opcode character and others by a
        // small number.
        int tgt;
        IDX idx;
        int subKind;
        bool keepsPayload;
    };
    const int none = LegacyMidiCommand::NoSubKind;
    // The opcode alone does not decide. 'g' is a SET with five payload bytes and a GET with three,
    // and an 'E' just before F7 makes an acknowledgement of a frame that starts with another
    // opcode, dropping its payload. An unknown opcode such as '7' gives RSVD but keeps its
    // payload.
    const Case cases[] = {
        {{'4', 0, 0, 0, 0, 1}, CMD::GET, '4', IDX::CURRENT, none, true},
        {{'E'}, CMD::ACK, 0, IDX::ABSENT, none, true},
        {{'j', 0x01, 'E'}, CMD::ACK, 0, IDX::ABSENT, none, false}, // 'E' F7 ends it: an acknowledgement
        {{'b', 0x00, 'E'}, CMD::ACK, 0, IDX::ABSENT, none, false},
        {{'a', 1}, CMD::SET, 'a', IDX::CURRENT, none, true},
        {{'b', 0, 1}, CMD::SET, 6, IDX::CURRENT, none, true},
        {{'c', 0, 1}, CMD::GET, 6, IDX::CURRENT, none, true},
        {{'g', 0, 1, 2, 3}, CMD::SET, 'g', IDX::CURRENT, none, true}, // eleven bytes with the frame
        {{'g', 0, 1}, CMD::GET, 'g', IDX::CURRENT, none, true},
        {{'i', 0, 0, 0, 0, 0}, CMD::SET, 'i', IDX::CURRENT, none, true},
        {{'k', 0x7F, 0}, CMD::SET, 2, IDX::CURRENT, none, true},
        {{'l'}, CMD::SET, 2, IDX::CURRENT, LegacyMidiCommand::GlobalsChanged, true},
        {{'m', 3, 1}, CMD::SET, 2, IDX::CURRENT, LegacyMidiCommand::KnobAssigned, true},
        {{'|', 1}, CMD::SET, '|', IDX::CURRENT, none, true},
        {{'7', 1}, CMD::RSVD, 0, IDX::ABSENT, none, true},
    };
    for (const auto& c : cases) {
        const LegacyMidiCommand read(frameOf(0x1202, c.payload));
        SCOPED_TRACE(std::string(1, static_cast<char>(c.payload[0])) + " of " + std::to_string(c.payload.size()));
        EXPECT_EQ(read.fidpid, 0x1202);
        EXPECT_EQ(read.cmd, c.cmd);
        EXPECT_EQ(static_cast<int>(read.tgt), c.tgt);
        EXPECT_EQ(read.idx, c.idx);
        EXPECT_EQ(read.subKind, c.subKind);
        EXPECT_EQ(read.payload, c.keepsPayload ? c.payload : Bytes{});
    }
    // Too short to carry an opcode: the defaults, and no payload.
    const LegacyMidiCommand tiny(Bytes{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0xF7});
    EXPECT_EQ(tiny.cmd, CMD::RSVD);
    EXPECT_EQ(tiny.idx, IDX::ABSENT);
    EXPECT_TRUE(tiny.payload.empty());
}

TEST(LegacyFrames, ShortRepliesLeaveTheirFieldsUnset)
{
    EXPECT_TRUE(LegacyBypassCommand(LegacyMidiCommand(frameOf(0x1201, {0x61, 0x01}))).bypass);
    EXPECT_FALSE(LegacyBypassCommand(LegacyMidiCommand(frameOf(0x1201, {0x61}))).bypass);
    // A display-mode report without its mode byte gives no mode.
    EXPECT_FALSE(LegacySetDisplayMode(LegacyMidiCommand(frameOf(0x1201, {'|'}))).mode);
    // The mode is optional, so a missing byte can be told from mode 0.
    EXPECT_EQ(LegacySetDisplayMode(LegacyMidiCommand(frameOf(0x1201, {'|', 3}))).mode, 3);
    EXPECT_EQ(LegacyGetUUIDForBatch(LegacyMidiCommand(frameOf(0x1201, {'4', 0, 0, 0}))).batchValue, 0u);
    // The last two bytes form the batch value: 1 * 128 + 2 is 130. The shorter reply above has no
    // such pair and gives 0.
    EXPECT_EQ(LegacyGetUUIDForBatch(LegacyMidiCommand(frameOf(0x1201, {'4', 0, 0, 0, 1, 2}))).batchValue, 130u);
    // Three bytes cannot hold a packed float, which needs five, so the bits stay 0.
    EXPECT_EQ(LegacySetTime(LegacyMidiCommand(frameOf(0x1201, {'i', 1, 2, 3}))).timeBits, 0u);
    Bytes time{'i', 0, 0, 0, 0, 0};
    putFloat(time, 1, 412.5f);
    EXPECT_FLOAT_EQ(LegacySetTime(LegacyMidiCommand(frameOf(0x1201, time))).time(), 412.5f);
    // Globals: the data without opcode, the two bytes after it and the last byte.
    EXPECT_EQ(LegacyGetGlobals(LegacyMidiCommand(frameOf(0x1201, {'k', 0x7F, 0, 0x0A, 0x0B, 0x7E}))).hexString,
              "0A 0B");
    // With two bytes there is no full prefix to cut off, so the whole payload is shown, opcode
    // included. With exactly three, nothing is left after the prefix.
    EXPECT_EQ(LegacyGetGlobals(LegacyMidiCommand(frameOf(0x1201, {'k', 'q'}))).hexString, "6B 71");
    EXPECT_EQ(LegacyGetGlobals(LegacyMidiCommand(frameOf(0x1201, {'k', 0x7F, 0}))).hexString, "");
}

TEST(LegacyFrames, PresetReplyReadsNameIndexAndTime)
{
    struct Case {
        const char* what;
        std::uint16_t fidpid;
        std::string name;
        std::string expectedName;
    };
    // Padding is cut from the end whether it is blanks, NULs or a mix. The explicit length of 16
    // is needed because a plain literal would end at its first NUL.
    for (const Case& c : {Case{"blank padding", 0x1201, "DEFAULT         ", "DEFAULT"},
                          Case{"all blanks", 0x1202, "                ", ""},
                          Case{"NUL padding", 0x1203, std::string("AB\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 16), "AB"},
                          Case{"NULs then blanks", 0x1201, std::string("LEAD\0\0      \0\0  ", 16), "LEAD"}}) {
        // 131 is stored as 01 03, so a reader that ignored the high byte would return 3.
        const auto reply = readImage(c.fidpid, image(131, c.name));
        ASSERT_TRUE(reply->preset) << c.what;
        EXPECT_EQ(reply->preset->getName(), c.expectedName) << c.what;
        EXPECT_EQ(reply->presetIndex, 131);
        EXPECT_EQ(reply->preset->number, 131);
        // The reader classes a 'b' frame as SET; the command built from it is a GET all the same,
        // like the request it answers.
        EXPECT_EQ(reply->cmd, CMD::GET);
        EXPECT_EQ(reply->tgt, TGT::PRESET);
    }
    // The hex text of the whole payload, upper case, blank-separated.
    const auto reply = readImage(0x1201, image(1, "X"));
    EXPECT_EQ(reply->hexString.substr(0, 9), "62 00 01 ");
    // Two digits for each of the 643 bytes and a blank between them, none after the last.
    EXPECT_EQ(reply->hexString.size(), 643u * 3 - 1);
}

TEST(LegacyFrames, PresetTimeFieldPrecedence)
{
    // Parrow: the packed single holds placeholder bytes, the 14-bit field 490.
    Bytes parrow = image(0, "P");
    const Bytes placeholder{3, 4, 5, 6, 7};
    std::copy(placeholder.begin(), placeholder.end(), parrow.begin() + 65);
    // 490 is 3 * 128 + 106. The bytes at 65 do not agree with it, so this field gives the time.
    parrow[37] = 490 >> 7;
    parrow[38] = 490 & 0x7F;
    EXPECT_FLOAT_EQ(readImage(0x1201, parrow)->time, 490.0f);

    // Tessaly: a packed 319.1 agrees with the 14-bit 319 and is kept.
    Bytes tessaly = image(0, "T");
    // The packed value is the more exact one: 319.1 would be lost if the whole number in the
    // 14-bit field, 2 * 128 + 63, were used.
    putFloat(tessaly, 69, 319.1f);
    tessaly[37] = 319 >> 7;
    tessaly[38] = 319 & 0x7F;
    const auto read = readImage(0x1202, tessaly);
    EXPECT_FLOAT_EQ(read->time, 319.1f);
    EXPECT_FLOAT_EQ(read->preset->getTime(), 319.1f);

    // Cendral: a 21-bit integer at 69, never compared with the 14-bit field.
    Bytes cendral = image(0, "C");
    cendral[69] = 1;
    cendral[70] = 2;
    cendral[71] = 3;
    // This makes the 14-bit field 16256, far from the expected 16384 + 256 + 3 = 16643, so a
    // comparison of the two would show.
    cendral[37] = 0x7F;
    EXPECT_FLOAT_EQ(readImage(0x1203, cendral)->time, static_cast<float>((1 << 14) + (2 << 7) + 3));
}

TEST(LegacyFrames, RepliesNeverReadPastTheirFrame)
{
    // An image one byte short of the whole gives no preset.
    Bytes cut = image(2, "CUT");
    cut.pop_back();
    EXPECT_FALSE(readImage(0x1201, cut)->preset);
    // A short preset of a model without a default image expands to nothing.
    const LegacyMidiCommand foreign(frameOf(0x1204, Bytes(112, 0x01)));
    // No preset is the sign of a reply that could not be expanded, so a caller has to test the
    // pointer before using it.
    EXPECT_FALSE(LegacyGetShortPresetCommand(foreign).preset);
    // The three models expand a short preset over their default image.
    Bytes shortForm(112, 0);
    shortForm[0] = 'g';
    // With the zero before it this is the slot index, 9.
    shortForm[2] = 9;
    const LegacyMidiCommand known(frameOf(0x1202, shortForm));
    const LegacyGetShortPresetCommand expanded(known);
    ASSERT_TRUE(expanded.preset);
    EXPECT_EQ(expanded.presetIndex, 9);
}

TEST(LegacyFrames, ImageFramesCarryTheirChecksum)
{
    Bytes stored = image(7, "STORED");
    // Fills everything between index and checksum with a known pattern, the name included, so that
    // a shifted or changed byte shows in the comparison below.
    for (std::size_t i = 3; i < 642; ++i)
        stored[i] = static_cast<unsigned char>(i & 0x7F);
    stored[642] = 0x55; // an old checksum: replaced
    // The image carries slot 7 but is written to slot 12: the frame takes its index from the
    // command, not from the stored bytes.
    LegacySetPresetCommand write(12, stored);
    write.fidpid = 0x1201;
    const Bytes frame = write.getData();
    ASSERT_EQ(frame.size(), 650u);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 9), (Bytes{0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x62, 0x00, 0x0C}));
    EXPECT_TRUE(std::equal(frame.begin() + 9, frame.begin() + 648, stored.begin() + 3));
    EXPECT_EQ(frame[648], Legacy::Commands::presetCRC(frame.data() + 9, frame.data() + 648));
    EXPECT_EQ(frame[649], 0xF7);
    // An image of the wrong length gives no frame at all, rather than a partial one.
    EXPECT_TRUE(LegacySetPresetCommand(1, Bytes(100, 0)).getData().empty());

    // A preset read back from an image is written with its slot, time and name.
    Bytes source = image(3, "ROUND TRIP");
    putFloat(source, 69, 250.0f);
    // 250 is 1 * 128 + 122, in agreement with the packed time, so the packed bytes are the ones to
    // survive the round trip.
    source[37] = 250 >> 7;
    source[38] = 250 & 0x7F;
    const auto read = readImage(0x1202, source);
    ASSERT_TRUE(read->preset);
    LegacySetPresetCommand again(44, read->preset);
    again.fidpid = 0x1202;
    const Bytes rewritten = again.getData();
    ASSERT_EQ(rewritten.size(), 650u);
    EXPECT_EQ(rewritten[7], 0x00);
    EXPECT_EQ(rewritten[8], 44);
    // The 6 is the frame header; 69 to 73 are the five bytes of the packed time within the image.
    EXPECT_EQ(Bytes(rewritten.begin() + 6 + 69, rewritten.begin() + 6 + 74),
              Bytes(source.begin() + 69, source.begin() + 74));
    EXPECT_EQ(std::string(rewritten.begin() + 6 + 626, rewritten.begin() + 6 + 636), "ROUND TRIP");
    EXPECT_EQ(rewritten[648], Legacy::Commands::presetCRC(rewritten.data() + 9, rewritten.data() + 648));
}

TEST(LegacyGlobals, FieldsByModel)
{
    Bytes data(20, 0);
    data[8] = 1;  // bypass
    data[9] = 42; // current preset
    data[12] = 1; // Tessaly's time format
    data[17] = 1; // Parrow's and Cendral's
    struct Case {
        std::uint16_t fidpid;
        int timeFormat;
        int preset;
        int bypass;
    };
    // Bypass and current preset have the same place in the three models, and only the time format
    // moves. A fidpid that is none of these gives 0 for every field, even though the data is
    // there.
    for (const Case c : {Case{0x1201, 1, 42, 1}, Case{0x1202, 1, 42, 1}, Case{0x1203, 1, 42, 1}, Case{0, 0, 0, 0},
                         Case{0x1301, 0, 0, 0}}) {
        Globals globals(c.fidpid);
        globals.updateWithData(data);
        EXPECT_EQ(globals.getTimeFormat(), c.timeFormat) << std::hex << c.fidpid;
        EXPECT_EQ(globals.getCurrentPreset(), c.preset) << std::hex << c.fidpid;
        EXPECT_EQ(globals.getCurrentBypass(), c.bypass) << std::hex << c.fidpid;
    }
    // The Tessaly's format byte is not the Parrow's.
    Bytes onlyTessaly(20, 0);
    onlyTessaly[12] = 1;
    Globals parrow(0x1201);
    parrow.updateWithData(onlyTessaly);
    EXPECT_EQ(parrow.getTimeFormat(), 0);
    parrow.setTimeFormat(1);
    // The setter uses the same place as the getter: field 17 on a Parrow.
    EXPECT_EQ(parrow.getField(17), 1);

    Globals unknown;
    unknown.updateWithData(data);
    unknown.setTimeFormat(0);
    // Fields can still be read by position without a model; only the named ones need it.
    EXPECT_EQ(unknown.getField(17), 1); // no model: no change

    Globals empty(0x1202);
    // There is no data yet, so the write has no place to go and field 3 reads 0 below. Positions
    // outside the data, negative ones included, read 0 too.
    empty.setField(3, 9);
    for (int position : {-1, 0, 3, 100})
        EXPECT_EQ(empty.getField(position), 0);
    Globals copy = parrow;
    EXPECT_EQ(copy.fidpid(), 0x1201);
    EXPECT_EQ(copy.data(), parrow.data());
}

TEST(LegacyThreadSafeMap, MissingKeyTellsItsError)
{
    ts_map<std::uint16_t, int> map;
    map.set(1, 5);
    EXPECT_EQ(map.at(1), 5);
    // Caught by hand because the text of the error is checked as well as its type.
    try {
        map.at(2);
        FAIL() << "no error for a missing key";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Key not found in ThreadSafeMap");
    }
    // Unlike at, the index operator adds a missing key with the value 0, so merely reading through
    // it changes what contains says afterwards.
    EXPECT_EQ(map[3], 0);
    EXPECT_TRUE(map.contains(3));
}

} // namespace
