// Firmware files: splitting into messages, the 7-bit packing and the JQ frames, the check before sending.

#include "Updater/import/MidiFile.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace Updater;
using Bytes = std::vector<std::uint8_t>;

// The input is cut before an F0 and after an F7, and no byte is dropped: in these cases the
// outputs joined give the input again. An F0 inside an unfinished message therefore closes that
// message without an F7.
TEST(FirmwareFile, SplitsOnStatusBytes)
{
    struct Case {
        Bytes in;
        std::vector<Bytes> out;
    };
    const Case cases[] = {
        {{0xF0, 0x01, 0x02, 0xF7, 0xF0, 0x03, 0xF7}, {{0xF0, 0x01, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}}},
        {{0xF0, 0x01, 0xF0, 0x02, 0xF7}, {{0xF0, 0x01}, {0xF0, 0x02, 0xF7}}},
        // A line feed after the last F7 becomes a message of its own.
        {{0xF0, 0x05, 0xF7, 0x0A}, {{0xF0, 0x05, 0xF7}, {0x0A}}},
        {{0x01, 0x02, 0xF0, 0xF7}, {{0x01, 0x02}, {0xF0, 0xF7}}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitOnStatus(c.in), c.out);
}

TEST(FirmwareFile, PacksSevenBitsAndBack)
{
    // Seven bytes become eight: the first collects the top bits, the first input byte's in bit 6.
    // Here bytes 0, 2, 4 and 6 have theirs set, so 0x40 + 0x10 + 0x04 + 0x01 = 0x55.
    EXPECT_EQ(FileBufferConverter::Syx8to7({0x81, 0x02, 0x83, 0x04, 0x85, 0x06, 0x87}),
              (Bytes{0x55, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}));
    // A short group still fills the top-bit byte from bit 6 down, hence 0x40 and not 0x01.
    EXPECT_EQ(FileBufferConverter::Syx8to7({0xFF}), (Bytes{0x40, 0x7F}));
    // The sizes lie on both sides of a full group of seven, where an extra or missing top-bit byte
    // would show.
    for (std::size_t n : {0u, 1u, 6u, 7u, 8u, 13u, 14u, 2048u}) {
        Bytes payload(n);
        for (std::size_t i = 0; i < n; ++i)
            payload[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const auto packed = FileBufferConverter::Syx8to7(payload);
        // One top-bit byte per started group: 8 bytes give 8 + 14 / 7 = 10, and none give none.
        EXPECT_EQ(packed.size(), n + (n + 6) / 7);
        EXPECT_TRUE(std::all_of(packed.begin(), packed.end(), [](std::uint8_t b) { return b < 0x80; }));
        EXPECT_EQ(FileBufferConverter::Syx7to8(packed), payload) << n;
    }
}

// Drops the ten bytes that dataMessage puts in front and the closing F7, so the frame must have at
// least eleven bytes.
Bytes payloadOf(const Bytes& frame) { return FileBufferConverter::Syx7to8(Bytes(frame.begin() + 10, frame.end() - 1)); }

Bytes dataMessage(const Bytes& payload)
{
    // The last two bytes are where encodeFrame puts the length. They stay zero here, so the
    // remapping has to find a piece's size from the message itself.
    Bytes m{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x50, 0x01, 0x00, 0x00};
    const auto packed = FileBufferConverter::Syx8to7(payload);
    m.insert(m.end(), packed.begin(), packed.end());
    m.push_back(0xF7);
    return m;
}

Bytes textMessage(const std::string& json)
{
    // Differs from a data message in the eighth byte, 0x00 instead of 0x01, and the text follows
    // at once without a length.
    Bytes m{0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x50, 0x00};
    m.insert(m.end(), json.begin(), json.end());
    m.push_back(0xF7);
    return m;
}

TEST(FirmwareFile, RechunksAPartIntoFramesOf2048Bytes)
{
    const auto frame = encodeFrame(Bytes(2048, 0x11));
    // 2048 bytes pack into 2048 + 293 = 2341, and the ten in front and the F7 make 2352.
    EXPECT_EQ(frame.size(), 2352u);
    // The length is that of the unpacked payload in two 7-bit digits, high one first: 2048 = 16 *
    // 128 + 0.
    EXPECT_EQ((Bytes{frame[4], frame[5], frame[8], frame[9]}), (Bytes{0x18, 0x01, 0x10, 0x00}));

    struct Case {
        std::vector<std::size_t> pieces; // payload bytes of the data messages
        std::vector<std::size_t> frames;
        std::vector<Bytes> lengths;
    };
    // 5000 bytes leave 5000 - 2 * 2048 = 904 = 7 * 128 + 8 for the last frame. 4096 divides evenly
    // and must not add an empty one.
    const Case cases[] = {
        {{1000, 3000, 1000}, {2048, 2048, 904}, {{0x10, 0x00}, {0x10, 0x00}, {0x07, 0x08}}},
        {{4096}, {2048, 2048}, {{0x10, 0x00}, {0x10, 0x00}}},
    };
    for (const auto& c : cases) {
        Bytes stream;
        // The message with 0x33 is neither text nor data. It and the middle text below must
        // vanish, as the expected size has room only for head, frames and tail.
        std::vector<Bytes> part{textMessage("{\"head\":1}"), {0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x33, 0xF7}};
        for (std::size_t size : c.pieces) {
            Bytes piece(size);
            // The stream grows only after this loop, so its size is a fixed offset per piece: the
            // second piece of the first case starts at 7000 mod 256 = 88. Lost or swapped pieces
            // then change the joined bytes.
            for (auto& b : piece)
                b = static_cast<std::uint8_t>(stream.size() * 7 + (&b - piece.data()));
            stream.insert(stream.end(), piece.begin(), piece.end());
            part.push_back(dataMessage(piece));
        }
        part.push_back(textMessage("{\"middle\":1}"));
        part.push_back(textMessage("{\"tail\":1}"));
        const auto out = FileBufferConverter::remapSyxVector(part, 2048);
        // Must stop the test on failure, since the loop below indexes out[i + 1].
        ASSERT_EQ(out.size(), c.frames.size() + 2);
        EXPECT_EQ(out.front(), part.front());
        EXPECT_EQ(out.back(), part.back());
        Bytes joined;
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            const auto& f = out[i + 1];
            EXPECT_EQ((Bytes{f[8], f[9]}), c.lengths[i]);
            const auto p = payloadOf(f);
            EXPECT_EQ(p.size(), c.frames[i]);
            joined.insert(joined.end(), p.begin(), p.end());
        }
        EXPECT_EQ(joined, stream);
    }
    // Without text messages the head and the tail are empty.
    const auto bare = FileBufferConverter::remapSyxVector({dataMessage(Bytes(10, 1))}, 2048);
    ASSERT_EQ(bare.size(), 3u);
    EXPECT_TRUE(bare.front().empty());
    EXPECT_TRUE(bare.back().empty());
}

TEST(FirmwareFile, TheCheckRefusesDamagedAndForeignFiles)
{
    const Bytes header{0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0x43, 0x0C, 0x01, 0xF7};
    const Bytes data{0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0x43, 0x01, 0x05, 0xF7};
    const FirmwareFileRules kelvane{0x15, 0x02};
    struct Case {
        const char* what;
        Bytes file;
        FirmwareFileRules rules;
        bool good;
    };
    auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // The model's two bytes stand at index 4 and 5. Product 0x42 accepts a file for 0x02, while
    // 0x01 does not. With 0x42 instead of 0x43 at index 6, the file's product 0x09 does not
    // matter.
    const Case cases[] = {
        {"whole", join({header, data}), kelvane, true},
        {"line ends and blanks between messages", join({header, {0x0D, 0x0A}, data, {0x0A, 0x20}}), kelvane, true},
        {"for the bootloader's product", join({header, data}), {0x15, 0x42}, true},
        {"a DSP part for any product", join({{0xF0, 0x00, 0x01, 0x55, 0x15, 0x09, 0x42, 0x0C, 0xF7}, data}), kelvane,
         true},
        {"missing F7", join({header, Bytes(data.begin(), data.end() - 1)}), kelvane, false},
        {"a byte of 0x80", join({header, {0xF0, 0x00, 0x01, 0x55, 0x15, 0x02, 0x43, 0x81, 0xF7}}), kelvane, false},
        {"another family", join({header, data}), {0x13, 0x02}, false},
        {"another product", join({header, data}), {0x15, 0x01}, false},
        {"stray bytes", join({header, {0x33}, data}), kelvane, false},
        {"another maker", join({{0xF0, 0x00, 0x01, 0x54, 0x15, 0x02, 0x43, 0xF7}}), kelvane, false},
        {"too short to name the model", join({{0xF0, 0x00, 0x01, 0x55, 0x15, 0xF7}}), kelvane, false},
        {"empty", {}, kelvane, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkFirmwareMessages(splitOnStatus(c.file), c.rules).empty(), c.good) << c.what;
}

} // namespace
