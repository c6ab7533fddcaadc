// The assembly of an input's system-exclusive messages from the events they
// arrive in. The JACK back end's own events are driven through a real server
// in tests/e2e/PortCloseJackTests.cpp; here are also the shapes RtMidi's
// ALSA input hands on, which no machine here can produce (no ALSA sequencer):
// it appends whatever arrives while a message is pending and hands the
// result on once that arrival was no further part of the message.

#include "DeviceManager/MidiDevice/SysExAssembler.h"

#include "Core/1-Tables/MidiLogger/LogTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MidiIO::Message;
using MidiIO::SysExAssembler;

struct Case {
    const char* name;
    unsigned ignore;
    std::vector<Message> events;
    std::vector<Message> expected;
    int dropsLogged;
};

constexpr unsigned kTiming = SysExAssembler::IgnoreTiming;
constexpr unsigned kSensing = SysExAssembler::IgnoreSensing;
constexpr unsigned kSysEx = SysExAssembler::IgnoreSysEx;

int dropLines(const MidiLogTest::RecordingLogger& log)
{
    int count = 0;
    for (const auto& record : log.records)
        count += record.message.find("was dropped") != std::string::npos ? 1 : 0;
    return count;
}

TEST(SysExAssembler, EveryMessageComesWholeAndACutOneCostsOnlyItself)
{
    const std::vector<Case> cases{
        // As the JACK back end receives them: each part an event of its own.
        {"parts", 0, {{0xF0, 0x01}, {0x02}, {0x03, 0xF7}}, {{0xF0, 0x01, 0x02, 0x03, 0xF7}}, 0},
        {"a clock between parts", 0, {{0xF0, 0x01}, {0xF8}, {0x02, 0xF7}}, {{0xF8}, {0xF0, 0x01, 0x02, 0xF7}}, 0},
        {"an ignored clock between parts",
         kTiming,
         {{0xF0, 0x01}, {0xF8}, {0x02, 0xF7}},
         {{0xF0, 0x01, 0x02, 0xF7}},
         0},
        {"ignored active sensing between parts",
         kSensing,
         {{0xF0, 0x01}, {0xFE}, {0x02, 0xF7}},
         {{0xF0, 0x01, 0x02, 0xF7}},
         0},
        {"real-time bytes inside a part",
         0,
         {{0xF0, 0x01, 0xFA, 0x02}, {0x03, 0xFF, 0xF7}},
         {{0xFA}, {0xFF}, {0xF0, 0x01, 0x02, 0x03, 0xF7}},
         0},
        {"a message cut by the next", 0, {{0xF0, 0x01, 0x02}, {0xF0, 0x7E, 0x05, 0xF7}}, {{0xF0, 0x7E, 0x05, 0xF7}}, 1},
        {"a message cut by a control change",
         0,
         {{0xF0, 0x01}, {0xB0, 0x07, 0x64}, {0xF0, 0x05, 0xF7}},
         {{0xB0, 0x07, 0x64}, {0xF0, 0x05, 0xF7}},
         1},
        {"a message cut by a lone end", 0, {{0xF0, 0x01}, {0xF0}, {0xF7}}, {{0xF0, 0xF7}}, 1},
        {"two messages and a note in one event",
         0,
         {{0xF0, 0x01, 0xF7, 0xF0, 0x02, 0xF7, 0x90, 0x40, 0x7F}},
         {{0xF0, 0x01, 0xF7}, {0xF0, 0x02, 0xF7}, {0x90, 0x40, 0x7F}},
         0},
        {"ignored messages, the clocks between their parts kept",
         kSysEx,
         {{0xF0, 0x01}, {0xF8}, {0x02, 0xF7}, {0xF0, 0x03}, {0x90, 0x40, 0x7F}},
         {{0xF8}, {0x90, 0x40, 0x7F}},
         0},
        // Nothing pending: an event of another start is a message as it stands.
        {"a stray end", 0, {{0x01, 0x02, 0xF7}}, {{0x01, 0x02, 0xF7}}, 0},
        {"an ignored clock alone", kTiming, {{0xF8}, {0xF1, 0x10}, {0xFE}}, {{0xFE}}, 0},
        // As RtMidi's ALSA input hands them on: what came while a message
        // was pending appended to it, the rest of the message apart.
        {"RtMidi: a clock at the end of the first part",
         0,
         {{0xF0, 0x01, 0x02, 0xF8}, {0x03, 0x04, 0xF7}},
         {{0xF8}, {0xF0, 0x01, 0x02, 0x03, 0x04, 0xF7}},
         0},
        {"RtMidi: the next message inside a cut one",
         0,
         {{0xF0, 0x01, 0x02, 0xF0, 0x7E, 0x05, 0xF7}},
         {{0xF0, 0x7E, 0x05, 0xF7}},
         1},
        {"RtMidi: a note at the end of a cut one",
         0,
         {{0xF0, 0x01, 0x02, 0x90, 0x40, 0x7F}, {0xF0, 0x06, 0xF7}},
         {{0x90, 0x40, 0x7F}, {0xF0, 0x06, 0xF7}},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MidiLogTest::RecordingLogger log;
        SysExAssembler assembly;
        std::vector<Message> received;
        for (const auto& event : c.events)
            assembly.take(MidiIO::Bytes(event), c.ignore,
                          [&](MidiIO::Bytes message) { received.emplace_back(message.begin(), message.end()); });
        EXPECT_EQ(received, c.expected);
        EXPECT_FALSE(assembly.pending());
        EXPECT_EQ(dropLines(log), c.dropsLogged);
    }
}

// A message past the longest is dropped whole and said, cut or ended; the
// next one comes whole. A port that opens again forgets what was pending.
TEST(SysExAssembler, AnOverlongMessageIsDroppedAndAResetForgetsThePendingOne)
{
    MidiLogTest::RecordingLogger log;
    SysExAssembler assembly(8);
    std::vector<Message> received;
    auto take = [&](const Message& event) {
        assembly.take(MidiIO::Bytes(event), 0,
                      [&](MidiIO::Bytes message) { received.emplace_back(message.begin(), message.end()); });
    };
    take({0xF0, 1, 2, 3, 4});
    take({5, 6, 7, 8, 0xF7});
    take({0xF0, 1, 2, 3, 4, 5, 6, 0xF7});
    take({0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    take({0xF0, 0x0A, 0xF7});
    take({0xF0, 0x0B});
    assembly.reset();
    take({0x0C, 0xF7});
    const std::vector<Message> expected{{0xF0, 1, 2, 3, 4, 5, 6, 0xF7}, {0xF0, 0x0A, 0xF7}, {0x0C, 0xF7}};
    EXPECT_EQ(received, expected);
    ASSERT_EQ(dropLines(log), 2);
    EXPECT_NE(log.records[0].message.find("longer than 8 bytes"), std::string::npos) << log.records[0].message;
    EXPECT_NE(log.records[1].message.find("more than 8 bytes by the start of the next one"), std::string::npos)
        << log.records[1].message;
}

} // namespace
