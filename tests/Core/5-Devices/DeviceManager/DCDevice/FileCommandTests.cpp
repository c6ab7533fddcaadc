/*
 * Pins the byte frames FileCommand builds for the pedal's file system and how it reads replies.
 * The helpers supply an expected frame and a built one, and the tests compare them byte for byte.
 * Text commands carry JSON, data blocks carry a raw length and packed bytes. No state is shared
 * between the tests.
 */
#include "DeviceManager/DCDevice/FileCommand.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

Bytes header() { return {0xF0, 0x00, 0x01, 0x55, 0x18, 0x01}; }

// The text goes in without a length before it, so the closing 0xF7 is what marks its end.
Bytes withText(Bytes prefix, const std::string& text)
{
    Bytes out = header();
    out.insert(out.end(), prefix.begin(), prefix.end());
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0xF7);
    return out;
}

Bytes frameOf(FileComandType type, const std::string& source, const std::string& destination, const Bytes& data = {})
{
    return FileCommand(type, source, destination, data).getData();
}

} // namespace

TEST(FileCommand, FramesOfTheFileSystem)
{
    EXPECT_EQ(frameOf(FileComandType::DirNext, "", ""),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50, 0x01, 0x02, 0x00, 0xF7}));
    EXPECT_EQ(frameOf(FileComandType::WriteEnd, "", ""),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x39, 0x7F, 0x01, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0xF7}));
    const Bytes dir = frameOf(FileComandType::Dir, "/ir", "");
    EXPECT_EQ(dir, withText({0x50, 0x00}, R"({"cmd":"dir","path":"/ir"})"));
    // Header and two command bytes make 8, the JSON text is 26 characters, the end byte is 1: 35
    // in all.
    EXPECT_EQ(dir.size(), 8u + 26u + 1u);

    const Bytes exec{0x39, 0x7F, 0x05, 0x08, 0x01};
    EXPECT_EQ(frameOf(FileComandType::Move, "/ir/A", "/ir/B"),
              withText(exec, R"({"cmd":"move","src":"/ir/A","dst":"/ir/B"})"));
    EXPECT_EQ(frameOf(FileComandType::Mkdir, "/ir/NEW", ""), withText(exec, R"({"cmd":"mkdir","src":"/ir/NEW"})"));
    EXPECT_EQ(frameOf(FileComandType::Remove, "/ir/A", ""), withText(exec, R"({"cmd":"remove","src":"/ir/A"})"));
    EXPECT_EQ(frameOf(FileComandType::Write, "", "/ir/HALL"), withText(exec, R"({"cmd":"write","dst":"/ir/HALL"})"));
    EXPECT_EQ(frameOf(FileComandType::Read, "/ir/A", ""), withText(exec, R"({"cmd":"read","src":"/ir/A"})"));
    // Names from users and from the pedal cannot change the command.
    EXPECT_EQ(frameOf(FileComandType::Mkdir, "/ir/a\",\"cmd\":\"remove", ""),
              withText(exec, R"({"cmd":"mkdir","src":"/ir/a\",\"cmd\":\"remove"})"));
}

TEST(FileCommand, DataBlocksCarryTheirRawLengthAndPackedBytes)
{
    struct Case {
        FileComandType type;
        std::size_t size;
        unsigned char index, lengthHigh, lengthLow;
        std::size_t frameSize;
    };
    // The raw length is split into seven-bit halves, as a sysex data byte must stay below 0x80:
    // 300 is 2 * 128 + 44, so 0x02 0x2C. Packing adds one byte per started group of seven: 74 for
    // 512 bytes, hence 16 + 512 + 74 = 602.
    for (const Case c : {Case{FileComandType::WriteChunk, 512, 0x02, 0x04, 0x00, 602},
                         Case{FileComandType::WriteLastChunk, 300, 0x01, 0x02, 0x2C, 16 + 300 + 43},
                         Case{FileComandType::WriteLastChunk, 188, 0x01, 0x01, 0x3C, 16 + 188 + 27}}) {
        SCOPED_TRACE(c.size);
        const Bytes frame = frameOf(c.type, "", "", Bytes(c.size, 0xAA));
        ASSERT_EQ(frame.size(), c.frameSize);
        EXPECT_EQ(Bytes(frame.begin() + 6, frame.begin() + 15),
                  (Bytes{0x39, 0x7F, 0x01, 0x08, c.index, 0x00, 0x00, c.lengthHigh, c.lengthLow}));
        EXPECT_EQ(frame.back(), 0xF7);
    }
}

TEST(FileCommand, PackingSevenBitsToTheByte)
{
    struct Case {
        Bytes in, out;
    };
    // The byte ahead of a group collects its top bits, the first data byte's at bit 6 and the
    // seventh's at bit 0. So 0x80 0x01 gives 0x40 0x00 0x01, and the eighth 0x80 opens a second
    // group with its own 0x40.
    for (const Case& c :
         {Case{{0xFF}, {0x40, 0x7F}}, Case{{0x80, 0x01}, {0x40, 0x00, 0x01}},
          Case{{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x87}, {0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
          Case{Bytes(8, 0x80), {0x7F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0}}, Case{{}, {}}})
        EXPECT_EQ(FileCommand::translateToMidiFormat(c.in), c.out);
    EXPECT_EQ(FileCommand::translateToMidiFormat(Bytes(512, 0)).size(), 586u);
}

TEST(FileCommand, RepliesAreReadFromWholeSysexMessages)
{
    const FileCommand reply(Bytes{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50, 0x46, 0x00, 0xF7});
    EXPECT_EQ(reply.cmd, CMD::SET);
    EXPECT_EQ(reply.tgt, TGT::FILE);
    // Message bytes 4 and 5 joined, high byte first.
    EXPECT_EQ(reply.fidpid, 0x1801);
    EXPECT_EQ(reply.payload.size(), 10u);

    struct Case {
        Bytes message;
        const char* error;
    };
    // Length is judged before framing: seven bytes without an end byte count as a wrong size,
    // while eight pass that check and fail on the leading 0x90.
    for (const Case& c : {Case{{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50}, "Wrong message size"},
                          Case{{0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50, 0x46, 0x00}, "Not a sysex message"},
                          Case{{0x90, 0x00, 0x01, 0x55, 0x18, 0x01, 0x50, 0xF7}, "Not a sysex message"}}) {
        try {
            FileCommand{c.message};
            ADD_FAILURE() << c.error;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
    }
}
