/*
 * Feeds hand-built reply frames straight into MidiDevice::inputDefault and checks what becomes of
 * the waiting task: its response, its state, its callback and the number of messages handed to the
 * fake input device. A table of cases drives the parameterised test, and the tests after it cover
 * logging, a device without a task, and empty results. Where a task is involved, it has to be made
 * current before the frame goes in.
 */
#include "ConnectionRig.h"

using namespace WireTest;

namespace {

// The rows fill this by position, so the order of the fields is part of the table. When responded
// is false, responseCmd and responseTgt are not compared, and the rows put RSVD and 0 there.
struct MatchCase {
    const char* name;
    CMD taskCmd;
    std::uint8_t taskTgt;
    CMD frameCmd;
    std::uint8_t frameTgt;
    // Copied to the fake's emptyResults. In the get4 and get4Empty rows it is the only input that
    // differs, and it turns a completed task into one still waiting.
    bool emptyResult;
    // Expected outcome.
    bool responded;
    // May differ from the frame's command: in setState a SET frame arrives, yet the task's
    // response is an ACK.
    CMD responseCmd;
    std::uint8_t responseTgt;
    State state;
    // Independent of whether the task was answered: setTime expects 2 with no response, setFile
    // expects 0 with one.
    std::size_t processed;
    // Completion does not imply a callback: setPresetOtherTask ends COMPLETE with none.
    std::size_t callbacks;
};

// The fidpid goes in high byte first, so 0x1305 becomes 13 05. Bytes between F0 and F7 must stay
// below 0x80, which limits tgt and both halves of fidpid.
Bytes frameBytes(CMD cmd, std::uint8_t tgt, unsigned fidpid)
{
    return {0xF0,
            0x00,
            0x01,
            0x55,
            static_cast<unsigned char>(fidpid >> 8),
            static_cast<unsigned char>(fidpid & 0xFF),
            0x39,
            0x00,
            static_cast<unsigned char>(cmd),
            tgt,
            0x01,
            0xF7};
}

class ReplyMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(ReplyMatching, FollowsTheReplyTable)
{
    const MatchCase& c = GetParam();
    auto device = std::make_shared<MidiDevice>(nullptr, nullptr);
    device->setFidpid(0x1305);
    auto fake = std::make_shared<FakeInputDevice>();
    fake->emptyResults = c.emptyResult;
    device->connect(fake);

    auto task = std::make_shared<MidiCommand>(c.taskCmd, static_cast<TGT>(c.taskTgt), IDX::CURRENT);
    // Nothing is sent in this test, so the waiting state is set by hand.
    task->state = State::WAIT_FOR_RESPONSE;
    std::size_t callbacks = 0;
    task->callback = [&](std::shared_ptr<MidiCommand>) { ++callbacks; };
    device->CurrentTask(task);
    device->inputDefault(std::make_shared<MidiCommand>(frameBytes(c.frameCmd, c.frameTgt, 0x1305)));

    // Read without any wait: the checks rely on inputDefault having matched the reply and run the
    // callback before it returned.
    auto response = task->getResponse();
    EXPECT_EQ(static_cast<bool>(response), c.responded);
    // An unexpected or missing response has already failed above; this guard keeps a null one from
    // being dereferenced.
    if (response && c.responded) {
        EXPECT_EQ(response->cmd, c.responseCmd);
        EXPECT_EQ(static_cast<int>(response->tgt), c.responseTgt);
    }
    EXPECT_EQ(task->state, c.state);
    EXPECT_EQ(fake->processed.size(), c.processed);
    EXPECT_EQ(callbacks, c.callbacks);
    device->close();
}

constexpr State W = State::WAIT_FOR_RESPONSE;
constexpr State C = State::COMPLETE;

// The lambda at the end turns each row's name into the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, ReplyMatching,
    testing::Values(
        // An ACK takes the task's target and index.
        MatchCase{"ack", CMD::LOAD, 6, CMD::ACK, 0, false, true, CMD::ACK, 6, C, 1, 1},
        // A refusal calls the sender back (with an empty reply).
        MatchCase{"nack", CMD::SET, 6, CMD::NACK, 0, false, true, CMD::NACK, 0, State::FAILED, 1, 1},
        MatchCase{"setPreset", CMD::GET, 6, CMD::SET, 6, false, true, CMD::SET, 6, C, 1, 1},
        MatchCase{"setPresetOtherTask", CMD::GET, 1, CMD::SET, 6, false, true, CMD::SET, 6, C, 1, 0},
        MatchCase{"setG", CMD::GET, 0x67, CMD::SET, 0x67, false, true, CMD::SET, 0x67, C, 1, 1},
        MatchCase{"setState", CMD::GET, 1, CMD::SET, 1, false, true, CMD::ACK, 1, C, 1, 1},
        MatchCase{"setConfig", CMD::GET, 2, CMD::SET, 2, false, true, CMD::ACK, 2, C, 1, 1},
        MatchCase{"setMisc", CMD::GET, 17, CMD::SET, 17, false, true, CMD::ACK, 17, C, 1, 1},
        MatchCase{"setUserAnyTask", CMD::GET, 17, CMD::SET, 16, false, true, CMD::ACK, 16, C, 1, 1},
        MatchCase{"setStore", CMD::GET, 3, CMD::SET, 3, false, true, CMD::ACK, 3, C, 1, 1},
        MatchCase{"setFile", CMD::EXEC, 8, CMD::SET, 8, false, true, CMD::ACK, 3, C, 0, 1},
        MatchCase{"setTime", CMD::GET, 1, CMD::SET, 0x69, false, false, CMD::RSVD, 0, W, 2, 0},
        MatchCase{"setOther", CMD::GET, 1, CMD::SET, 4, false, false, CMD::RSVD, 0, W, 0, 0},
        MatchCase{"get4", CMD::GET, 0x34, CMD::GET, 0x34, false, true, CMD::GET, 0x34, C, 1, 1},
        MatchCase{"get4Empty", CMD::GET, 0x34, CMD::GET, 0x34, true, false, CMD::RSVD, 0, W, 1, 0},
        MatchCase{"getUser", CMD::GET, 16, CMD::GET, 16, false, true, CMD::ACK, 16, C, 1, 1},
        MatchCase{"getOther", CMD::GET, 5, CMD::GET, 5, false, false, CMD::RSVD, 0, W, 0, 0},
        MatchCase{"invalid", CMD::GET, 1, CMD::INVALID, 0, false, false, CMD::RSVD, 0, W, 0, 0},
        MatchCase{"invalidAlt", CMD::GET, 1, CMD::INVALID_ALT, 0, false, false, CMD::RSVD, 0, W, 0, 0},
        MatchCase{"unhandled", CMD::GET, 1, CMD::SUB, 1, false, false, CMD::RSVD, 0, W, 0, 0}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(ReplyMatchingLog, InvalidAndUnhandledAreLoggedAsErrors)
{
    LogCapture log;
    auto device = std::make_shared<MidiDevice>(nullptr, nullptr);
    device->setFidpid(0x1305);
    device->CurrentTask(std::make_shared<MidiCommand>(CMD::GET, TGT::STATE, IDX::ALL));
    device->inputDefault(std::make_shared<MidiCommand>(frameBytes(CMD::INVALID, 0, 0x1305)));
    device->inputDefault(std::make_shared<MidiCommand>(frameBytes(CMD::SUB, 1, 0x1305)));
    // A count of exactly one for each text also shows that the INVALID frame is not reported as
    // unhandled as well.
    EXPECT_EQ(log.count(MidiLog::Operation::Receive, "MIDIRC: Received INVALID command"), 1u);
    EXPECT_EQ(log.count(MidiLog::Operation::Receive, "MIDIRC: Received unhandled command"), 1u);
}

TEST(ReplyMatchingIdle, WithoutATaskOnlySetFramesReachTheDevice)
{
    auto device = std::make_shared<MidiDevice>(nullptr, nullptr);
    device->setFidpid(0x1305);
    auto fake = std::make_shared<FakeInputDevice>();
    device->connect(fake);
    device->inputDefault(std::make_shared<MidiCommand>(frameBytes(CMD::ACK, 0, 0x1305)));
    EXPECT_TRUE(fake->processed.empty());
    // The SET frame, sent to the same connected fake, shows that the empty list above came from
    // the ACK being held back and not from a missing connection.
    device->inputDefault(std::make_shared<MidiCommand>(frameBytes(CMD::SET, 1, 0x1305)));
    EXPECT_EQ(fake->processed.size(), 1u);
    device->close();
}

TEST(ReplyMatchingLegacy, EmptyResultLeavesTheTaskWaiting)
{
    // In the table's setConfig, setUserAnyTask and setMisc rows, SET frames for these targets
    // complete the task; here, with emptyResults on and another fidpid on the device, it must stay
    // waiting.
    for (std::uint8_t tgt : {std::uint8_t{2}, std::uint8_t{16}, std::uint8_t{17}}) {
        auto device = std::make_shared<MidiDevice>(nullptr, nullptr);
        device->setFidpid(0x1201);
        auto fake = std::make_shared<FakeInputDevice>();
        fake->emptyResults = true;
        device->connect(fake);
        auto task = std::make_shared<MidiCommand>(CMD::GET, static_cast<TGT>(tgt), IDX::ALL);
        task->state = State::WAIT_FOR_RESPONSE;
        device->CurrentTask(task);
        device->inputDefault(std::make_shared<MidiCommand>(frameBytes(CMD::SET, tgt, 0x1305)));
        // The cast makes a failure print the target as a number; a std::uint8_t would be streamed
        // as a character.
        EXPECT_EQ(task->state, State::WAIT_FOR_RESPONSE) << int(tgt);
        EXPECT_FALSE(task->getResponse()) << int(tgt);
        device->close();
    }
}

} // namespace
