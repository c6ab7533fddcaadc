/*
 * Checks a simulated pedal by itself, with a recording link in place of a MIDI transport. A test
 * hands the pedal a message with receive(), the pedal gives its answers to the link, and the test
 * takes them from there to compare them byte by byte. The cases go from the built-in identity and
 * serial answers to the behaviours that alter them, handlers that step in ahead of them, the log
 * of received messages, and the checks on configurations and model names. Nearly everything runs
 * on the test's own thread; one test adds a second thread to wait for a message.
 */
#include "SimPedal.h"

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

// Stands in for a transport: keeps what the pedal transmits.
struct RecordingLink : PedalLink {
    struct Sent {
        Message bytes;
        Milliseconds delay;
    };
    // The delay is only noted, not waited for, so a test can check a late answer without taking
    // that long.
    void transmit(Message message, Milliseconds delay) override
    {
        std::lock_guard lock(mutex);
        sent.push_back({std::move(message), delay});
    }
    std::vector<Sent> take()
    {
        std::lock_guard lock(mutex);
        // Handing the list over and leaving an empty one behind means a message is returned by one
        // take() only.
        return std::exchange(sent, {});
    }
    std::mutex mutex;
    std::vector<Sent> sent;
};

const Message kIdentityRequest{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

Model model(const char* name) { return findModel(name).value(); }

// One pedal wired to a recording link. Members are built in the order they are declared, link
// before pedal, and attach() runs in the constructor's body, when both exist.
struct Fixture {
    explicit Fixture(PedalConfig config, Behaviour behaviour = {})
        : pedal(std::make_shared<SimPedal>(std::move(config), behaviour))
    {
        pedal->attach(link);
    }
    // Relies on receive() having transmitted the answers before it returns, since take() follows
    // at once. The delays are dropped here; tests that look at them call receive() and take()
    // themselves.
    std::vector<Message> answersTo(const Message& request)
    {
        pedal->receive(request);
        std::vector<Message> out;
        for (auto& s : link->take())
            out.push_back(s.bytes);
        return out;
    }
    std::shared_ptr<RecordingLink> link = std::make_shared<RecordingLink>();
    std::shared_ptr<SimPedal> pedal;
};

// One model's settings and expected bytes. In the identity reply the third byte is the device id,
// family and product come after the manufacturer's 00 01 55, and the firmware digits travel as
// ASCII, so "0105" becomes 30 31 30 35. The serial's length goes with the family: eight bytes for
// 0x12, seven for 0x17 and six for the other families listed below.
struct AnswerCase {
    const char* model;
    std::uint8_t deviceId;
    const char* firmware;
    Message serial;
    Message serialRequest;
    Message identityReply;
    Message serialReply;
};

class BuiltInAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(BuiltInAnswers, AreByteExact)
{
    const auto& c = GetParam();
    Fixture f({model(c.model), c.deviceId, c.firmware, c.serial});
    // Comparing with a list of one also rules out a second reply.
    EXPECT_EQ(f.answersTo(kIdentityRequest), std::vector<Message>{c.identityReply});
    EXPECT_EQ(f.answersTo(c.serialRequest), std::vector<Message>{c.serialReply});
    // Addressed to its own device id, the identity request is answered the same way.
    EXPECT_EQ(f.answersTo({0xF0, 0x7E, c.deviceId, 0x06, 0x01, 0xF7}), std::vector<Message>{c.identityReply});
}

INSTANTIATE_TEST_SUITE_P(
    Families, BuiltInAnswers,
    ::testing::Values(
        // Family 0x12 gives the short serial reply: no reply code, 15 bytes.
        AnswerCase{
            "Parrow",
            0x03,
            "0105",
            {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08},
            {0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x21, 0xF7},
            {0xF0, 0x7E, 0x03, 0x06, 0x02, 0x00, 0x01, 0x55, 0x12, 0x00, 0x01, 0x00, 0x30, 0x31, 0x30, 0x35, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x12, 0x01, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xF7}},
        AnswerCase{
            "Cendral",
            0x00,
            "0312",
            {0x7F, 0x7E, 0x7D, 0x7C, 0x00, 0x00, 0x00, 0x01},
            {0xF0, 0x00, 0x01, 0x55, 0x12, 0x03, 0x21, 0xF7},
            {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x12, 0x00, 0x03, 0x00, 0x30, 0x33, 0x31, 0x32, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x12, 0x03, 0x7F, 0x7E, 0x7D, 0x7C, 0x00, 0x00, 0x00, 0x01, 0xF7}},
        AnswerCase{
            "Osmuth",
            0x00,
            "0105",
            {0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01},
            {0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0xF7},
            {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x13, 0x00, 0x03, 0x00, 0x30, 0x31, 0x30, 0x35, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0x00, 0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01, 0xF7}},
        AnswerCase{
            "TOBB",
            0x05,
            "9203",
            {0x7F, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
            {0xF0, 0x00, 0x01, 0x55, 0x17, 0x03, 0x21, 0xF7},
            {0xF0, 0x7E, 0x05, 0x06, 0x02, 0x00, 0x01, 0x55, 0x17, 0x00, 0x03, 0x00, 0x39, 0x32, 0x30, 0x33, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x17, 0x03, 0x21, 0x00, 0x7F, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0xF7}},
        AnswerCase{
            "Parrow JQ",
            0x00,
            "0210",
            {0x01, 0x02, 0x03, 0x04, 0x05, 0x06},
            {0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x21, 0xF7},
            {0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x18, 0x00, 0x02, 0x00, 0x30, 0x32, 0x31, 0x30, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x18, 0x02, 0x21, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF7}},
        AnswerCase{
            "Hathervane",
            0x0F,
            "0100",
            {0x40, 0x41, 0x42, 0x43, 0x44, 0x45},
            {0xF0, 0x00, 0x01, 0x55, 0x19, 0x01, 0x21, 0xF7},
            {0xF0, 0x7E, 0x0F, 0x06, 0x02, 0x00, 0x01, 0x55, 0x19, 0x00, 0x01, 0x00, 0x30, 0x31, 0x30, 0x30, 0xF7},
            {0xF0, 0x00, 0x01, 0x55, 0x19, 0x01, 0x21, 0x00, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0xF7}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores in these names, so the space has
        // to go: "Parrow JQ" becomes "ParrowJQ". The results must also differ from case to case.
        std::string name;
        for (const char* p = info.param.model; *p; ++p)
            if (*p != ' ')
                name.push_back(*p);
        return name;
    });

TEST(SimPedal, LeavesOtherRequestsUnanswered)
{
    // The first four requests below each differ in one byte from one this pedal would answer:
    // device id 3 for 2, product 4 for 3, family 0x17 for 0x13, and 0x56 for 0x55.
    Fixture f({model("Osmuth"), 0x02, "0105", {1, 2, 3, 4, 5, 6}});
    const std::vector<Message> others{
        {0xF0, 0x7E, 0x03, 0x06, 0x01, 0xF7},             // another device id
        {0xF0, 0x00, 0x01, 0x55, 0x13, 0x04, 0x21, 0xF7}, // another product
        {0xF0, 0x00, 0x01, 0x55, 0x17, 0x03, 0x21, 0xF7}, // another family
        {0xF0, 0x00, 0x01, 0x56, 0x13, 0x03, 0x21, 0xF7}, // another manufacturer
        {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0x00, 0xF7},       // one byte too many
        {0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7},             // an identity reply, not a request
        {0xB0, 0x07, 0x40},
        {},
    };
    for (const auto& m : others)
        EXPECT_TRUE(f.answersTo(m).empty()) << ::testing::PrintToString(m);
    // Unanswered does not mean unrecorded: even the empty message counts.
    EXPECT_EQ(f.pedal->receivedCount(), others.size());
}

// The fixtures here share one configuration, whose plain replies are 17 bytes for the identity and
// 15 for the serial number. Each behaviour is checked as a change from those.
TEST(SimPedal, BehavioursShapeTheBuiltInAnswers)
{
    const PedalConfig osmuth{model("Osmuth"), 0x00, "0105", {0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01}};
    const Message serialRequest{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21, 0xF7};

    Fixture silent(osmuth, Behaviour{.silent = true});
    EXPECT_TRUE(silent.answersTo(kIdentityRequest).empty());
    EXPECT_TRUE(silent.answersTo(serialRequest).empty());
    EXPECT_EQ(silent.pedal->receivedCount(), 2u); // still recorded

    // The limit is kept for each kind of request: the identity answer does not use up the serial
    // one.
    Fixture once(osmuth, Behaviour{.once = true});
    EXPECT_EQ(once.answersTo(kIdentityRequest).size(), 1u);
    EXPECT_EQ(once.answersTo(serialRequest).size(), 1u);
    EXPECT_TRUE(once.answersTo(kIdentityRequest).empty());
    EXPECT_TRUE(once.answersTo(serialRequest).empty());
    once.pedal->setBehaviour(Behaviour{.once = true}); // a new behaviour starts afresh
    EXPECT_EQ(once.answersTo(kIdentityRequest).size(), 1u);

    // The pedal passes its delay on to the link and does not sleep, so the message can be taken at
    // once.
    Fixture late(osmuth, Behaviour{.delay = 250ms});
    late.pedal->receive(kIdentityRequest);
    auto sent = late.link->take();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].delay, 250ms);

    // The last manufacturer byte turns from 0x55 into 0x54, at index 7 of the identity reply and
    // index 3 of the serial reply. The other bytes stay as they were.
    Fixture maker(osmuth, Behaviour{.corruption = Corruption::Manufacturer});
    EXPECT_EQ(maker.answersTo(kIdentityRequest),
              std::vector<Message>({{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x54, 0x13, 0x00, 0x03, 0x00, 0x30, 0x31,
                                     0x30, 0x35, 0xF7}}));
    EXPECT_EQ(maker.answersTo(serialRequest), std::vector<Message>({{0xF0, 0x00, 0x01, 0x54, 0x13, 0x03, 0x21, 0x00,
                                                                     0x12, 0x34, 0x5A, 0x6B, 0x7C, 0x01, 0xF7}}));

    // The last byte before F7 is left out and F7 itself is kept, so the frame still has its end.
    // The identity reply shrinks from 17 bytes to 16 by losing 0x35, the serial reply from 15 to
    // 14 by losing 0x01.
    Fixture shortReply(osmuth, Behaviour{.corruption = Corruption::Length});
    EXPECT_EQ(shortReply.answersTo(kIdentityRequest),
              std::vector<Message>(
                  {{0xF0, 0x7E, 0x00, 0x06, 0x02, 0x00, 0x01, 0x55, 0x13, 0x00, 0x03, 0x00, 0x30, 0x31, 0x30, 0xF7}}));
    EXPECT_EQ(shortReply.answersTo(serialRequest), std::vector<Message>({{0xF0, 0x00, 0x01, 0x55, 0x13, 0x03, 0x21,
                                                                          0x00, 0x12, 0x34, 0x5A, 0x6B, 0x7C, 0xF7}}));
}

// Handlers run in the order they were added, and what they return has three meanings: no value
// passes the message on, an empty list takes it without an answer, and a filled list is the
// answer. The built-in answers get their turn only when every handler has passed.
TEST(SimPedal, HandlersComeFirstAndMaySendUnasked)
{
    Fixture f({model("Hathervane"), 0x00, "0100", {1, 2, 3, 4, 5, 6}}, Behaviour{.delay = 5ms});
    int passed = 0;
    f.pedal->addHandler([&passed](const Message&, SimPedal&) -> std::optional<std::vector<Message>> {
        ++passed;
        return std::nullopt; // not mine: the next one decides
    });
    f.pedal->addHandler([](const Message& m, SimPedal& pedal) -> std::optional<std::vector<Message>> {
        if (m.size() > 4 && m[4] == 0x19 && m[6] == 0x39) {
            pedal.send({0xF0, 0x01, 0xF7}); // unsolicited, at once
            return std::vector<Message>{{0xF0, 0x02, 0xF7}, {0xF0, 0x03, 0xF7}};
        }
        if (m == Message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7})
            return std::vector<Message>{}; // taken, answered with nothing
        return std::nullopt;
    });

    f.pedal->receive({0xF0, 0x00, 0x01, 0x55, 0x19, 0x01, 0x39, 0x00, 0xF7});
    auto sent = f.link->take();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, (Message{0xF0, 0x01, 0xF7}));
    // send() does not apply the behaviour's 5 ms, and as it ran inside the handler its message
    // also comes first.
    EXPECT_EQ(sent[0].delay, 0ms);
    EXPECT_EQ(sent[1].bytes, (Message{0xF0, 0x02, 0xF7}));
    EXPECT_EQ(sent[1].delay, 5ms); // handler answers are late too
    EXPECT_EQ(sent[2].bytes, (Message{0xF0, 0x03, 0xF7}));

    // The second handler took this request with an empty list, which keeps the built-in identity
    // answer back.
    EXPECT_TRUE(f.answersTo(kIdentityRequest).empty());
    EXPECT_EQ(f.answersTo({0xF0, 0x00, 0x01, 0x55, 0x19, 0x01, 0x21, 0xF7}).size(), 1u); // built-in still there
    // Three messages came in, and the first handler saw each of them before anything else decided
    // on it.
    EXPECT_EQ(passed, 3);

    f.pedal->detach(f.link.get());
    // With the link gone there is nowhere to send, and send() says so by its result.
    EXPECT_FALSE(f.pedal->send({0xF0, 0xF7}));
}

TEST(SimPedal, RecordsWithTimeAndWaits)
{
    Fixture f({model("Osmuth"), 0x00, "0105", {1, 2, 3, 4, 5, 6}});
    const auto before = std::chrono::steady_clock::now();
    f.pedal->receive({0xB0, 0x01, 0x02});
    // Only a different message is recorded so far, so this wait runs out and returns nothing.
    EXPECT_FALSE(f.pedal->waitForMessage(kIdentityRequest, 20ms));

    // A waiter on another thread finds the message however the two meet.
    std::optional<Received> got;
    // The wait covers messages already recorded as well as new ones, so it makes no difference
    // whether receive() below runs first. The five seconds are only a ceiling.
    std::thread waiter([&] { got = f.pedal->waitForMessage(kIdentityRequest, 5000ms); });
    f.pedal->receive(kIdentityRequest);
    // The waiter writes got, so it may be read only after the join.
    waiter.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->bytes, kIdentityRequest);
    EXPECT_GE(got->at, before);

    // Waiting removes nothing from the log: both messages are still there, in order of arrival.
    auto all = f.pedal->received();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].bytes, (Message{0xB0, 0x01, 0x02}));
    EXPECT_LE(all[0].at, all[1].at);
    // A match recorded earlier is found at once.
    EXPECT_TRUE(f.pedal->waitForMessage([](const Message& m) { return m.size() == 3; }, 0ms));
    EXPECT_TRUE(f.pedal->waitForCount(2, 0ms));
    EXPECT_FALSE(f.pedal->waitForCount(3, 10ms));
    f.pedal->clearReceived();
    EXPECT_EQ(f.pedal->receivedCount(), 0u);
}

// validate() gives a value when a configuration is wrong and none when it is right, and the
// constructor throws for the same wrong ones.
TEST(SimPedal, RefusesConfigurationsThatCannotBeSent)
{
    const Model osmuth = model("Osmuth");
    const Model parrow = model("Parrow");
    // In order: a device id above 0x7F, firmware of three characters, a letter in the firmware, a
    // serial byte above 0x7F, five serial bytes where the Osmuth takes six, six where the Parrow
    // takes eight, and an empty model. Values above 0x7F cannot be data in a system-exclusive
    // frame, because the top bit marks a status byte.
    const std::vector<PedalConfig> bad{
        {osmuth, 0x80, "0105", {1, 2, 3, 4, 5, 6}},  {osmuth, 0x00, "105", {1, 2, 3, 4, 5, 6}},
        {osmuth, 0x00, "01a5", {1, 2, 3, 4, 5, 6}},  {osmuth, 0x00, "0105", {1, 2, 3, 4, 5, 0x80}},
        {osmuth, 0x00, "0105", {1, 2, 3, 4, 5}},     {parrow, 0x00, "0105", {1, 2, 3, 4, 5, 6}},
        {Model{}, 0x00, "0105", {1, 2, 3, 4, 5, 6}},
    };
    for (const auto& config : bad) {
        EXPECT_TRUE(validate(config));
        EXPECT_THROW(SimPedal pedal(config), std::invalid_argument);
    }
    EXPECT_FALSE(validate({parrow, 0x7F, "9999", defaultSerial(parrow)}));
    // The number 300 does not fit into seven bits, yet each byte of the serial made from it must.
    EXPECT_FALSE(validate({osmuth, 0x00, "0105", defaultSerial(osmuth, 300)}));
    EXPECT_NE(defaultSerial(osmuth, 1), defaultSerial(osmuth, 2));
}

// Names are matched whole, without regard to case or spaces, and codes are hexadecimal with or
// without 0x. The code has the family in its high byte and the product in its low byte, so 0x1303
// is family 0x13, product 0x03.
TEST(Models, FoundByNameOrCode)
{
    EXPECT_EQ(findModel("Osmuth")->fidpid, 0x1303);
    EXPECT_EQ(findModel("cendraljq")->fidpid, 0x1801);
    EXPECT_EQ(findModel("Cendral JQ")->fidpid, 0x1801);
    // Must not be taken for the Cendral JQ, whose name begins the same way.
    EXPECT_EQ(findModel("Cendral")->fidpid, 0x1203);
    EXPECT_EQ(findModel("tobb")->name, "TOBB");
    EXPECT_EQ(findModel("0x1902")->name, "Holm");
    EXPECT_EQ(findModel("1802")->name, "Parrow JQ");
    // Well formed as a code, but no model has it.
    EXPECT_FALSE(findModel("0x1234"));
    EXPECT_FALSE(findModel(""));
    EXPECT_FALSE(findModel("Osmuth2"));
    EXPECT_EQ(models().size(), 27u);
    EXPECT_EQ(usbPortName(*findModel("Osmuth")), "Osmuth MIDI 1");
    // The port name drops the model's space, while the one before "MIDI" stays.
    EXPECT_EQ(usbPortName(*findModel("Parrow JQ")), "ParrowJQ MIDI 1");
}

} // namespace
