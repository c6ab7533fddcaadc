/*
 * Drives a MidiDevice against a simulated pedal and checks what goes over the wire, what comes
 * back to the sender and which threads do the work. Each test builds a ConnectionRig, sets how the
 * responder answers, usually connects, then sends commands or pushes frames. Results are read from
 * three places: the messages the pedal received, the callback's value gathered by a Completion,
 * and the log. Since the device works on threads of its own, the tests wait for a count or a
 * completion before they look, and often send a program change last as a marker that earlier work
 * is over.
 */
#include "ConnectionRig.h"

#include <future>

#include "DeviceManager/DCDevice/Commands.h"

#include "UpdaterSetup/UpdaterSetup.h"

using namespace WireTest;
using PedalSim::JsonSysexResponder;
using Answer = JsonSysexResponder::Answer;

namespace {

std::shared_ptr<MidiCommand> getState() { return std::make_shared<MidiCommand>(CMD::GET, TGT::STATE, IDX::ALL); }

// The size counts payload bytes only; the frame around them adds 12 more, which the threshold
// tests depend on.
std::shared_ptr<PayloadCommand> setPreset(std::size_t payloadSize, unsigned char fill = 'x')
{
    auto command = std::make_shared<PayloadCommand>(CMD::SET, TGT::PRESET, IDX::CURRENT);
    command->payload.assign(payloadSize, fill);
    return command;
}

// Signed: the result is negative when b is the earlier point, so a wrong order on the wire fails
// the minimum checks below.
double msBetween(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

TEST(MidiDeviceSend, CommandWithoutReplyIsTriedTwiceAboutOneSecondApart)
{
    // Uses the timing a default-made Timing holds instead of the rig's shorter one, because the
    // gap between real tries is what is measured.
    ConnectionRig rig("Halvorn", MidiDevice::Timing{});
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    rig.connect();
    Completion completion;
    // The number of tries is left as the command has it, so the two sends and the two Timeout
    // records below pin down that default.
    auto command = getState();
    command->callback = completion.callback();
    rig.device->send(command);

    ASSERT_TRUE(completion.wait(1, 4000ms));
    EXPECT_EQ(completion.all().front(), nullptr); // every try failed
    const auto sent = rig.receivedWithCmd(PedalSim::JsonSysex::Get);
    ASSERT_EQ(sent.size(), 2u);
    const double gap = msBetween(sent[0].at, sent[1].at);
    // Only a lower bound: a busy machine may stretch the gap, but a retry must not go out before
    // the wait for the first reply is over.
    EXPECT_GE(gap, 1000.0);
    EXPECT_EQ(rig.log.count(MidiLog::Operation::WaitingForResponse, "Timeout"), 2u);
}

TEST(MidiDeviceSend, AckCompletesWithTheTasksTargetAndIndex)
{
    ConnectionRig rig;
    rig.connect();
    Completion completion;
    auto command = std::make_shared<MidiCommand>(CMD::LOAD, TGT::PRESET, IDX::CURRENT);
    command->index = 1;
    command->callback = completion.callback();
    rig.device->send(command);
    ASSERT_TRUE(completion.wait());
    auto response = command->getResponse();
    ASSERT_TRUE(response);
    EXPECT_EQ(response->cmd, CMD::ACK);
    EXPECT_EQ(response->tgt, TGT::PRESET);
    EXPECT_EQ(response->idx, IDX::CURRENT);
    EXPECT_EQ(command->state, State::COMPLETE);
    ASSERT_TRUE(completion.all().front());
    EXPECT_EQ(completion.all().front()->cmd, CMD::ACK); // the device object's result
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Load).size(), 1u);
}

TEST(MidiDeviceSend, NackIsLoggedAndEndsTheCommand)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Set, 1, Answer::Nack);
    rig.connect();
    auto command = std::make_shared<MidiCommand>(CMD::SET, TGT::STATE, IDX::CURRENT);
    Completion completion;
    command->callback = completion.callback();
    rig.device->send(command);
    ASSERT_TRUE(completion.wait());
    // The two results differ here: the callback gets null because the command failed, while
    // getResponse() still holds the NACK that ended it.
    EXPECT_EQ(completion.all().front(), nullptr);
    EXPECT_EQ(command->state, State::FAILED);
    ASSERT_TRUE(command->getResponse());
    EXPECT_EQ(command->getResponse()->cmd, CMD::NACK);
    // A retry would go out before anything queued after the command.
    rig.device->send(std::make_shared<MidiPC>(1));
    // Two messages are expected in all, the SET and then the program change. A retried SET would
    // come between them and make the count of SETs below 2.
    ASSERT_TRUE(rig.pedal->waitForCount(2, 2000ms));
    EXPECT_EQ(rig.pedal->received().back().bytes, (Bytes{0xC0, 1}));
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Set).size(), 1u);
    EXPECT_EQ(rig.log.count(MidiLog::Operation::Receive, "Recieved NACK for this sent command"), 1u);
}

TEST(MidiDeviceSend, GetIsAnsweredBySetOfTheSameTarget)
{
    ConnectionRig rig;
    rig.responder->setTargetData(1, {'{', '"', 'a', '"', ':', '1', '}'});
    rig.connect();
    Completion completion;
    auto state = getState();
    state->callback = completion.callback();
    rig.device->send(state);
    ASSERT_TRUE(completion.wait());
    // A SET of the state stands for an ACK of it; the device object gets the frame.
    auto response = state->getResponse();
    // The request asked for IDX::ALL, yet the stored response says IDX::CURRENT, so the index of a
    // state's response need not equal that of its request.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->cmd, CMD::ACK);
    EXPECT_EQ(response->tgt, TGT::STATE);
    EXPECT_EQ(response->idx, IDX::CURRENT);
    auto result = completion.all().front();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cmd, CMD::SET);
    EXPECT_EQ(result->payload, (Bytes{'{', '"', 'a', '"', ':', '1', '}'}));

    Completion presetDone;
    auto preset = std::make_shared<MidiCommand>(CMD::GET, TGT::PRESET, IDX::CURRENT);
    preset->callback = presetDone.callback();
    rig.device->send(preset);
    ASSERT_TRUE(presetDone.wait());
    ASSERT_TRUE(preset->getResponse());
    EXPECT_EQ(preset->getResponse()->cmd, CMD::SET); // a preset keeps the frame itself
}

TEST(MidiDeviceSend, InvalidOnlyWakesAndTheCommandTimesOut)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Set, 2, Answer::Invalid);
    rig.connect();
    Completion completion;
    auto command = std::make_shared<MidiCommand>(CMD::SET, TGT::CONFIG, IDX::CURRENT);
    // With a single try, one INVALID record followed by one Timeout record shows that the INVALID
    // reply did not end the command: it went on waiting until its time ran out.
    command->tries = 1;
    command->callback = completion.callback();
    rig.device->send(command);
    ASSERT_TRUE(completion.wait());
    EXPECT_EQ(completion.all().front(), nullptr);
    EXPECT_EQ(rig.log.count(MidiLog::Operation::Receive, "MIDIRC: Received INVALID command"), 1u);
    EXPECT_EQ(rig.log.count(MidiLog::Operation::WaitingForResponse, "Timeout"), 1u);
}

TEST(MidiDeviceSend, AbandonedCommandIsNotSentAgain)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    rig.connect();
    Completion completion;
    auto command = getState();
    command->callback = completion.callback();
    rig.device->send(command);
    // The first try must be on the wire before the command is abandoned. Otherwise the test could
    // not tell a suppressed retry from a command that was never sent.
    ASSERT_TRUE(rig.pedal->waitForCount(1, 1000ms));
    command->abandoned = true;
    rig.device->send(std::make_shared<MidiPC>(1)); // goes once the command is over
    ASSERT_TRUE(rig.pedal->waitForCount(2, 3000ms));
    EXPECT_EQ(rig.pedal->received().back().bytes, (Bytes{0xC0, 1}));
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Get).size(), 1u);
    EXPECT_TRUE(completion.all().empty()); // a sender that gave up is not called back
}

TEST(MidiDeviceSend, FrameAtTheThresholdGoesWholeAndOneByteMoreAsAStream)
{
    ConnectionRig rig;
    rig.connect();
    Completion whole;
    // A frame is 12 bytes longer than its payload: 11 before it, up to and including command,
    // target and index, and the closing 0xF7. So 24564 payload bytes give a frame of exactly
    // 0x6000 (24576) bytes, the largest that is still sent whole.
    auto exact = setPreset(0x6000 - 12);
    exact->callback = whole.callback();
    ASSERT_EQ(exact->getData().size(), 0x6000u);
    rig.device->send(exact);
    ASSERT_TRUE(whole.wait());
    auto sets = rig.receivedWithCmd(PedalSim::JsonSysex::Set);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].bytes.size(), 0x6000u);
    EXPECT_TRUE(rig.receivedWithCmd(PedalSim::JsonSysex::Begin).empty());

    // Forgets the frames of the first half, so that the counts of begin and end frames below
    // belong to the streamed command alone.
    rig.pedal->clearReceived();
    Completion streamed;
    // 24565 payload bytes would make a frame of 24577, one over the threshold, so the command goes
    // as begin, data and end frames. The other fill byte tells this payload from the first one.
    auto large = setPreset(0x6000 - 11, 'y');
    large->callback = streamed.callback();
    rig.device->send(large);
    ASSERT_TRUE(streamed.wait());
    ASSERT_TRUE(streamed.all().front()); // the stop frame's reply
    EXPECT_EQ(streamed.all().front()->cmd, CMD::ACK);
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Begin).size(), 1u);
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::End).size(), 1u);
    const auto streams = rig.responder->receivedStreams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0], Bytes(0x6000 - 11, 'y'));
}

TEST(MidiDeviceSend, LargePayloadGoesInChunksOfTheThreshold)
{
    ConnectionRig rig;
    rig.connect();
    Completion done;
    // The threshold limits the payload of a chunk here, not its whole frame: 0x6001 bytes split
    // into 0x6000 and 1, so the first chunk's frame is itself 12 bytes longer than 0x6000.
    auto large = setPreset(0x6001);
    large->callback = done.callback();
    rig.device->send(large);
    ASSERT_TRUE(done.wait());
    std::vector<std::size_t> chunks;
    // Taking the 12 framing bytes off each SET frame leaves the size of the data it carried.
    for (const auto& r : rig.receivedWithCmd(PedalSim::JsonSysex::Set))
        chunks.push_back(r.bytes.size() - 12);
    EXPECT_EQ(chunks, (std::vector<std::size_t>{0x6000, 1}));
    ASSERT_EQ(rig.responder->receivedStreams().size(), 1u);
    EXPECT_EQ(rig.responder->receivedStreams()[0].size(), 0x6001u);
}

TEST(MidiDeviceSend, RefusedStreamEndsWithAnEmptyReply)
{
    ConnectionRig rig;
    // Target 6 is the preset. Only the begin frame is refused, so the stream has to stop before
    // its first chunk; 0x7000 bytes are enough to make the command go as a stream.
    rig.responder->setAnswer(PedalSim::JsonSysex::Begin, 6, Answer::Nack);
    rig.connect();
    Completion done;
    auto large = setPreset(0x7000);
    large->callback = done.callback();
    rig.device->send(large);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(done.all().front(), nullptr);
    EXPECT_TRUE(rig.receivedWithCmd(PedalSim::JsonSysex::Set).empty()); // no chunk after the refusal
}

TEST(MidiDeviceReceive, IncomingStreamIsJoined)
{
    ConnectionRig rig;
    PedalSim::JsonSysexOptions options;
    options.streamChunk = 10;
    rig.responder->setOptions(options);
    Bytes data;
    // The letters 'a' to 'y' are all different, so a chunk that was lost, repeated or put in the
    // wrong place would show in the comparison of the joined data.
    for (int i = 0; i < 25; ++i)
        data.push_back(static_cast<unsigned char>('a' + i));
    rig.responder->setTargetData(6, data);
    rig.connect();
    Completion done;
    auto command = std::make_shared<MidiCommand>(CMD::GET, TGT::PRESET, IDX::CURRENT);
    command->callback = done.callback();
    rig.device->send(command);
    ASSERT_TRUE(done.wait());
    auto result = done.all().front();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->cmd, CMD::SET); // the device sees one SET with all the data
    EXPECT_EQ(result->payload, data);
    EXPECT_EQ(command->state, State::COMPLETE);
    // 25 bytes in chunks of 10 arrive as 10, 10 and 5, so three chunks plus the begin frame make
    // four requests.
    EXPECT_EQ(rig.responder->pendingRequests(), 4); // one after BEGIN, one after each of three chunks
    EXPECT_EQ(rig.device->messageMode(), MessageMode::Normal);
}

TEST(MidiDeviceReceive, BrokenIncomingStreamEndsFailedWithinAboutASecond)
{
    ConnectionRig rig("Halvorn", MidiDevice::Timing{});
    PedalSim::JsonSysexOptions options;
    // 40 bytes would take four chunks of 10; the break after one leaves the stream without its
    // end, so only a time-out can finish the command.
    options.streamChunk = 10;
    options.breakStreamAfter = 1;
    rig.responder->setOptions(options);
    rig.responder->setTargetData(6, Bytes(40, 'z'));
    rig.connect();
    Completion done;
    auto command = std::make_shared<MidiCommand>(CMD::GET, TGT::PRESET, IDX::CURRENT);
    // A single try, so that the time measured is that of one broken stream and not of a broken
    // stream and its repeat.
    command->tries = 1;
    command->callback = done.callback();
    const auto start = Clock::now();
    rig.device->send(command);
    ASSERT_TRUE(done.wait(1, 10000ms));
    const double took = msBetween(start, Clock::now());
    // The bound sits a little under a second to leave room for timer differences; the 10 s wait
    // above is the only upper limit.
    EXPECT_GE(took, 900.0);
    EXPECT_EQ(done.all().front(), nullptr);
    EXPECT_EQ(command->state, State::FAILED);
    EXPECT_TRUE(command->payload.empty()); // the partial data is dropped
    EXPECT_EQ(rig.device->messageMode(), MessageMode::Normal);

    // The output thread and the port lock are free again.
    Completion next;
    auto load = std::make_shared<MidiCommand>(CMD::LOAD, TGT::PRESET, IDX::CURRENT);
    load->callback = next.callback();
    rig.device->send(load);
    // One second is enough for an ordinary ACK. A device still stuck in the broken stream, or
    // still holding the port, would miss it.
    ASSERT_TRUE(next.wait(1, 1000ms));
    ASSERT_TRUE(next.all().front());
    EXPECT_EQ(next.all().front()->cmd, CMD::ACK);
}

TEST(MidiDeviceReceive, UnusableStreamedAnswerIsAskedForAgainAsTheSameRead)
{
    ConnectionRig rig;
    PedalSim::JsonSysexOptions options;
    options.streamChunk = 10;
    rig.responder->setOptions(options);
    rig.responder->setTargetData(6, Bytes(25, 'u'));
    // The pedal's answer arrives complete, but the device object returns no result for it, so the
    // failure lies in the use of the answer and not in its transfer.
    rig.fake->emptyResults = true; // the device object can make nothing of the answer
    rig.connect();
    Completion done;
    auto read = std::make_shared<GetPresetCommand>(5);
    read->callback = done.callback();
    rig.device->send(read);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(done.all().front(), nullptr); // the read failed

    // Both tries went out as the read that was asked, and nothing else did.
    std::vector<Bytes> reads;
    for (const auto& r : rig.pedal->received()) {
        // Guards the reads of bytes 8 and 10 below, which hold the command and the index of a
        // frame.
        ASSERT_GT(r.bytes.size(), 10u);
        EXPECT_EQ(r.bytes[8], PedalSim::JsonSysex::Get) << "only reads reach the pedal";
        // The requests for further chunks are GET frames as well; index 1 picks out the reads
        // themselves, so only the two tries are collected.
        if (r.bytes[10] == 1)
            reads.push_back(r.bytes);
    }
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0], reads[1]);
    // From byte 9 on: target 6, index 1, the two payload bytes 0 and 5 for preset 5, and the
    // closing 0xF7.
    EXPECT_EQ(Bytes(reads[0].begin() + 9, reads[0].end()), (Bytes{6, 1, 0, 5, 0xF7}));
    // The joined answer is a SET with 25 bytes of data. If it were left in the command, the second
    // try would go out as that SET and write the answer back to the pedal instead of reading
    // again.
    EXPECT_EQ(read->cmd, CMD::GET);
    EXPECT_TRUE(read->payload.empty());
    // The device's threads fill this list, so it is read under the fake's mutex.
    std::lock_guard lock(rig.fake->mutex);
    ASSERT_EQ(rig.fake->processed.size(), 2u);
    EXPECT_EQ(rig.fake->processed[0]->cmd, CMD::SET); // the device object saw the answer as one SET
    EXPECT_EQ(rig.fake->processed[0]->payload, Bytes(25, 'u'));
}

TEST(MidiDeviceReceive, StreamLongerThanTheReplyTimeoutStillCountsAsAnswered)
{
    ConnectionRig rig; // reply time-out 300 ms
    PedalSim::JsonSysexOptions options;
    options.streamChunk = 4;
    rig.responder->setOptions(options);
    // 60 bytes in chunks of 4 make 15 chunks. With the begin and the end frame that is 17 answers,
    // or about 680 ms against a reply time-out of 300 ms.
    rig.responder->setTargetData(6, Bytes(60, 'q'));
    PedalSim::Behaviour slow;
    slow.delay = 40ms; // 17 answers of 40 ms: well over the time-out in all
    rig.pedal->setBehaviour(slow);
    rig.connect();
    Completion done;
    auto command = std::make_shared<MidiCommand>(CMD::GET, TGT::PRESET, IDX::CURRENT);
    command->callback = done.callback();
    rig.device->send(command);
    ASSERT_TRUE(done.wait(1, 3000ms));
    ASSERT_TRUE(done.all().front());
    EXPECT_EQ(done.all().front()->payload, Bytes(60, 'q'));
    // The wait has to last as long as the stream makes progress. A time-out counted from the first
    // GET would be logged here, and a retry would raise the number of GET frames above 17.
    EXPECT_EQ(rig.log.count(MidiLog::Operation::WaitingForResponse, "Timeout"), 0u);
    EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Get).size(), 17u); // one GET, 16 chunk requests
}

TEST(MidiDeviceReceive, ControlChangesCoalescePerController)
{
    ConnectionRig rig;
    std::mutex gateMutex;
    std::condition_variable gate;
    bool open = false;
    // Holds the device's delivery thread inside the first change, so that the pushes below pile up
    // while nothing can take them. Other controllers pass straight through.
    rig.fake->ccHook = [&](const MidiCC& change) {
        if (change.controller != 1)
            return;
        std::unique_lock lock(gateMutex);
        gate.wait(lock, [&] { return open; });
    };
    rig.connect();
    auto cc = [](int controller, int value) { return std::make_shared<MidiCC>(controller, value); };
    rig.device->push(cc(1, 0));
    // The fake must count a change before it calls the hook, since the hook is still blocked when
    // this wait succeeds.
    ASSERT_TRUE(rig.fake->waitForChanges(1)); // the thread is now busy with controller 1
    // The three values for controller 7 become one delivery of the last, 40. It still comes ahead
    // of controller 10, although 40 was pushed after it.
    rig.device->push(cc(7, 10));
    rig.device->push(cc(7, 20));
    rig.device->push(cc(10, 30));
    rig.device->push(cc(7, 40));
    {
        // The flag changes under the mutex the hook waits with; otherwise the change could fall
        // between the hook's check and its sleep, and the wake-up would be lost.
        std::lock_guard lock(gateMutex);
        open = true;
    }
    gate.notify_all();
    ASSERT_TRUE(rig.fake->waitForChanges(3));
    rig.device->push(cc(99, 1)); // delivered after anything still queued
    ASSERT_TRUE(rig.fake->waitForChanges(4));
    std::lock_guard lock(rig.fake->mutex);
    // The exact list proves both halves: no 10 or 20 for controller 7 slipped through, and nothing
    // else came before the marker 99.
    EXPECT_EQ(rig.fake->changes, (std::vector<std::pair<int, int>>{{1, 0}, {7, 40}, {10, 30}, {99, 1}}));
}

TEST(MidiDeviceSend, BatchGoesBeforeASingleTaskWithItsPauses)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    rig.connect();
    // The unanswered GET keeps the wire taken until its time-out, so the program change and the
    // batch are both queued before either can go.
    auto busy = getState();
    busy->tries = 1;
    rig.device->send(busy);
    ASSERT_TRUE(rig.pedal->waitForCount(1, 1000ms));
    // Queued before the batch, yet expected last on the wire: a batch overtakes single tasks that
    // are still waiting.
    rig.device->send(std::make_shared<MidiPC>(9));
    rig.device->sendSequence(
        {std::make_shared<MidiCC>(1, 1), std::make_shared<MidiCC>(2, 2), std::make_shared<MidiCC>(3, 3)});
    ASSERT_TRUE(rig.pedal->waitForCount(5, 2000ms));
    const auto all = rig.pedal->received();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[1].bytes, (Bytes{0xB0, 1, 1}));
    EXPECT_EQ(all[2].bytes, (Bytes{0xB0, 2, 2}));
    EXPECT_EQ(all[3].bytes, (Bytes{0xB0, 3, 3}));
    EXPECT_EQ(all[4].bytes, (Bytes{0xC0, 9}));
    // The batch in its order, then the pause after it (the in-process link
    // stamps each message when the engine sends it).
    EXPECT_GE(msBetween(all[3].at, all[4].at), 10.0);
}

TEST(MidiDeviceSend, EchoesAreFiltered)
{
    ConnectionRig rig;
    PedalSim::JsonSysexOptions options;
    options.echo = true;
    rig.responder->setOptions(options);
    rig.connect();
    // The counter lives outside the rig, so it is cleared after connecting to count this command's
    // echo alone.
    echoesDropped = 0;
    Completion done;
    auto command = std::make_shared<MidiCommand>(CMD::SET, TGT::STATE, IDX::CURRENT);
    command->callback = done.callback();
    rig.device->send(command);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(echoesDropped.load(), 1);
    std::lock_guard lock(rig.fake->mutex);
    ASSERT_EQ(rig.fake->processed.size(), 1u); // only the ACK reached the device object
    EXPECT_EQ(rig.fake->processed[0]->cmd, CMD::ACK);
    // Nothing may stay counted after the echo was dropped, or a later frame could be taken for an
    // echo.
    EXPECT_EQ(rig.in->echoCount(), 0u);
}

TEST(MidiDeviceSend, FrameWithEightBitDataIsNotSent)
{
    ConnectionRig rig;
    rig.connect();
    Completion done;
    auto command = setPreset(4);
    // Data bytes inside a system exclusive message must stay below 0x80. One bad byte of four is
    // enough to stop the whole frame: the sender gets null and the pedal sees nothing.
    command->payload[1] = 0xC3;
    command->callback = done.callback();
    rig.device->send(command);
    ASSERT_TRUE(done.wait());
    EXPECT_EQ(done.all().front(), nullptr);
    EXPECT_EQ(rig.pedal->receivedCount(), 0u);
    EXPECT_TRUE(rig.log.hasErrorContaining("0x80"));
}

// Overrides the whole frame, not just the payload, so the device is given nothing at all to send.
class EmptyFrameCommand : public MidiCommand {
public:
    EmptyFrameCommand() : MidiCommand(CMD::GET, TGT::STATE, IDX::ALL) {}
    Bytes getData() override { return {}; }
};

TEST(MidiDeviceSend, EmptyFrameIsNotSentAndCallsBackOnce)
{
    ConnectionRig rig;
    rig.connect();
    Completion done;
    auto command = std::make_shared<EmptyFrameCommand>();
    command->callback = done.callback();
    rig.device->send(command);
    ASSERT_TRUE(done.wait());
    rig.device->send(std::make_shared<MidiPC>(1)); // goes once the command is over
    ASSERT_TRUE(rig.pedal->waitForCount(1, 2000ms));
    // Checked only after the marker has reached the pedal, so a second callback for the empty
    // command would have had time to arrive.
    EXPECT_EQ(done.all().size(), 1u);
    EXPECT_EQ(done.all().front(), nullptr);
    ASSERT_EQ(rig.pedal->receivedCount(), 1u);
    EXPECT_EQ(rig.pedal->received()[0].bytes, (Bytes{0xC0, 1}));
}

TEST(MidiDeviceSend, ControlChangeGoesOnTheConnectionsChannel)
{
    ConnectionRig rig;
    rig.device->channel(3);
    rig.connect();
    rig.device->send(std::make_shared<MidiCC>(7, 100));
    ASSERT_TRUE(rig.pedal->waitForCount(1, 1000ms));
    // The command itself names no channel; the connection puts its own into the low half of the
    // status byte, 0xB0 | 3 = 0xB3. Controller 7 and value 100 (0x64) follow.
    EXPECT_EQ(rig.pedal->received()[0].bytes, (Bytes{0xB3, 0x07, 0x64}));
}

TEST(MidiDeviceSend, FlushDropsQueuedTasksButNotBatches)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    rig.connect();
    auto busy = getState();
    busy->tries = 1;
    rig.device->send(busy);
    // From here until the GET times out nothing queued can leave, so the flush finds all five
    // program changes still waiting.
    ASSERT_TRUE(rig.pedal->waitForCount(1, 1000ms));
    rig.device->sendSequence({std::make_shared<MidiCC>(5, 5)});
    for (int i = 0; i < 5; ++i)
        rig.device->send(std::make_shared<MidiPC>(i));
    rig.device->flushQueue();
    rig.device->send(std::make_shared<MidiPC>(42)); // queued after the flush
    ASSERT_TRUE(rig.pedal->waitForCount(3, 3000ms));
    const auto all = rig.pedal->received();
    // Left are the GET, the batch's control change and program change 42. Each of the five dropped
    // tasks leaves one FlushSend record in the log, and the batch leaves none.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].bytes, (Bytes{0xB0, 5, 5}));
    EXPECT_EQ(all[2].bytes, (Bytes{0xC0, 42}));
    const auto entries = rig.log.entries();
    EXPECT_EQ(
        std::count_if(entries.begin(), entries.end(),
                      [](const MidiLog::MidiLogEntry& e) { return e.operation == MidiLog::Operation::FlushSend; }),
        5);
}

TEST(MidiDeviceLifecycle, ConnectionStateChangesOncePerChange)
{
    ConnectionRig rig;
    // The state a listener finds when it hears of a change.
    std::vector<int> seen;
    // Asks the device for its state from inside the notification, which shows whether the new
    // state was set before the listener was told. 0 stands for connected and 1 for not connected.
    rig.fake->stateHook = [&](DeviceConnectionState) { seen.push_back(rig.device->getState()); };
    EXPECT_EQ(rig.device->getState(), 1);
    rig.connect();
    EXPECT_EQ(rig.device->getState(), 0);
    rig.device->disconnected();
    // The second call changes nothing and must not be reported, so the list below holds a single
    // Disconnected.
    rig.device->disconnected();
    EXPECT_EQ(rig.device->getState(), 1);
    rig.device->setConnection(rig.out, rig.in, DC::Version(1, 7));
    EXPECT_EQ(rig.device->getState(), 0);
    EXPECT_EQ(rig.device->version().text, "1.07");
    std::lock_guard lock(rig.fake->mutex);
    // The vector the hook writes to is declared after the rig and so is destroyed before it; a
    // report during the rig's ending would otherwise write to a dead object.
    rig.fake->stateHook = nullptr; // the rig's own ending reports too
    EXPECT_EQ(rig.fake->states,
              (std::vector<DeviceConnectionState>{DeviceConnectionState::Connected, DeviceConnectionState::Disconnected,
                                                  DeviceConnectionState::Connected}));
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 0})) << "each change is in place before it is reported";
}

TEST(MidiDeviceLifecycle, DescriptionsAndThreadNames)
{
    ConnectionRig rig;
    // The rig is not connected here: the descriptions come from the ports and the values set by
    // hand.
    rig.device->setSerialNumber("12345A6B7C01");
    rig.device->version(DC::Version(2, 13, true));
    const auto info = rig.device->getConnectionInfo();
    // The text counts channels from 1, while the wire counts from 0: the same default channel
    // gives a status byte of 0xC0 in the other tests.
    EXPECT_EQ(info.channel, "1");
    EXPECT_EQ(info.inputPort, rig.in->address().name + " port-" + std::to_string(rig.in->address().index));
    EXPECT_EQ(info.serialNumber, "12345A6B7C01");
    EXPECT_EQ(info.version.text, "2.13(beta)");
    Updater::UpdaterSetup setup;
    rig.device->fill(setup);
    EXPECT_EQ(setup.inPortName, rig.in->address().name);
    EXPECT_EQ(setup.inPortNumber, rig.in->address().index);
    EXPECT_EQ(setup.outPortName, rig.out->address().name);
    EXPECT_EQ(setup.outPortNumber, rig.out->address().index);
    EXPECT_EQ(MidiDevice::outputThreadName(0x1201), "MidiDevice::outputQueue(1201)");
    EXPECT_EQ(MidiDevice::outputThreadName(0x1A05), "MidiDevice::outputQueue(1A05)");
    EXPECT_EQ(MidiDevice::ccThreadName(0x1201), "MidiDevice::inputCCQueue(1201)");
    // The system names are kept short because Linux allows 15 characters for a thread's name;
    // these have 13 and 12.
    EXPECT_EQ(MidiDevice::outputThreadSystemName(0x1A05), "midi-out-1A05");
    EXPECT_EQ(MidiDevice::ccThreadSystemName(0x1A05), "midi-cc-1A05");
}

TEST(MidiDeviceLifecycle, TasksQueuedBeforeConnectAreDiscarded)
{
    ConnectionRig rig;
    rig.device->send(std::make_shared<MidiPC>(1));
    rig.connect();
    rig.device->send(std::make_shared<MidiPC>(2));
    rig.device->send(std::make_shared<MidiPC>(3));
    ASSERT_TRUE(rig.pedal->waitForCount(2, 2000ms));
    ASSERT_EQ(rig.pedal->receivedCount(), 2u);
    // Had the early task been kept, it would have gone out first and 0xC0 1 would stand here.
    EXPECT_EQ(rig.pedal->received()[0].bytes, (Bytes{0xC0, 2}));
    EXPECT_EQ(rig.pedal->received()[1].bytes, (Bytes{0xC0, 3}));
}

// A sender that waits for its answer anyway may send and wait on its own
// thread, but only in its turn: never past a task queued or on the wire
// before it, and a task queued meanwhile waits for it.
TEST(MidiDeviceSend, ACommandRunOnItsSendersThreadKeepsItsTurnAmongTheQueuedOnes)
{
    ConnectionRig rig;
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    rig.connect();
    // Makes a fresh deadline for each call, five seconds ahead, far longer than a wait in this
    // test lasts.
    const auto giveUpAt = [] { return Clock::now() + 5s; };

    // Idle: it runs here, and is answered by the time it returns.
    Completion answered;
    auto config = std::make_shared<MidiCommand>(CMD::GET, TGT::CONFIG, IDX::ALL);
    config->callback = answered.callback();
    ASSERT_TRUE(rig.device->runHereIfIdle(config, giveUpAt()));
    // Read without waiting: when runHereIfIdle returns true, the answer has been handled and the
    // callback has already run.
    ASSERT_EQ(answered.all().size(), 1u);
    EXPECT_TRUE(answered.all().front());
    EXPECT_EQ(config->state, State::COMPLETE);

    // A task on the wire: it is left to the queue, sent after that task.
    auto busy = getState();
    busy->tries = 1;
    rig.device->send(busy);
    ASSERT_TRUE(rig.pedal->waitForCount(2, 1000ms));
    auto second = std::make_shared<MidiCommand>(CMD::GET, TGT::CONFIG, IDX::ALL);
    // Refused at once although the deadline is seconds away and the wire would be free after the
    // busy task's time-out. The caller has to queue the command or try again itself.
    EXPECT_FALSE(rig.device->runHereIfIdle(second, giveUpAt()));
    EXPECT_EQ(rig.pedal->received().size(), 2u) << "refused, it sent nothing";

    // Idle again, one unanswered try runs here; a task queued meanwhile goes
    // out once its wait is over, not beside it.
    Completion givenUp;
    auto silent = getState();
    silent->tries = 1;
    silent->callback = givenUp.callback();
    // Needs a thread of its own, because the call returns only after the silent command's wait is
    // over, and the test must queue another task during that wait.
    auto sender = std::async(std::launch::async, [&] {
        // Until the busy task's wait has run out the wire is taken.
        while (!rig.device->runHereIfIdle(silent, giveUpAt()))
            std::this_thread::yield();
    });
    ASSERT_TRUE(rig.pedal->waitForCount(3, 2000ms));
    rig.device->send(std::make_shared<MidiPC>(4));
    ASSERT_TRUE(rig.pedal->waitForCount(4, 2000ms));
    // Joins the sender before its results are read below, so the callback has finished by then.
    sender.get();
    const auto all = rig.pedal->received();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2].bytes, silent->getData());
    EXPECT_EQ(all[3].bytes, (Bytes{0xC0, 4}));
    EXPECT_GE(msBetween(all[2].at, all[3].at), rig.device->timing().replyTimeoutMs)
        << "the queued task went out while the other waited for its answer";
    ASSERT_EQ(givenUp.all().size(), 1u);
    EXPECT_EQ(givenUp.all().front(), nullptr);
}

// A poll's answer that repeats the last report of its target is matched on
// the thread that received it, but never before frames still waiting in the
// input queue; every other frame goes through the queue, in the order the
// frames came.
TEST(MidiDeviceReceive, ARepeatedAnswerToAPollIsMatchedWhereItCameButNeverAheadOfTheQueue)
{
    auto timing = ConnectionRig::fastTiming();
    // Ten seconds keep an unanswered poll open until the test pushes its answer by hand; with the
    // short time-out it could expire first, and the report would then answer nothing.
    timing.replyTimeoutMs = 10000;
    ConnectionRig rig("Halvorn", timing);
    rig.responder->setAnswer(PedalSim::JsonSysex::Get, 1, Answer::Silent);
    std::mutex mutex;
    std::condition_variable released;
    bool blocking = false;
    std::vector<std::pair<int, std::thread::id>> handled; // target and thread, in order
    // The test's thread plays the receiving thread, since it calls push itself. A frame handled
    // with this id was matched on the spot; another id means the queue's thread.
    const auto here = std::this_thread::get_id();
    rig.fake->processHook = [&](const MidiCommand& frame) {
        std::unique_lock lock(mutex);
        handled.emplace_back(static_cast<int>(frame.tgt), std::this_thread::get_id());
        // The queue's thread is held; this one, which lets it go, never.
        if (handled.back().second != here)
            released.wait(lock, [&] { return !blocking; });
    };
    rig.connect();
    const auto fidpid = static_cast<std::uint16_t>(rig.device->fidpid());
    auto report = [&](TGT tgt, const std::string& text) {
        auto frame = std::make_shared<MidiCommand>(CMD::SET, tgt, IDX::ALL);
        // The frame carries the device's own id, as a report from that pedal would.
        frame->fidpid = fidpid;
        frame->payload.assign(text.begin(), text.end());
        return frame;
    };
    std::size_t sent = 0;
    auto poll = [&](bool whereReceived) {
        auto request = getState();
        request->tries = 1;
        request->matchedWhereReceived = whereReceived;
        rig.device->send(request);
        // Waits until the pedal has the request, so that the report pushed next meets a poll
        // already on the wire. EXPECT is used because a failed ASSERT returns without a value,
        // which this lambda cannot do.
        EXPECT_TRUE(rig.pedal->waitForCount(++sent, 2000ms));
        return request;
    };
    auto lastHandled = [&] {
        std::lock_guard lock(mutex);
        return handled.back();
    };
    const int state = static_cast<int>(TGT::STATE);

    auto processed = [&] {
        std::lock_guard lock(rig.fake->mutex);
        return rig.fake->processed.size();
    };

    // The first report is new: the queue's.
    auto request = poll(true);
    rig.device->push(report(TGT::STATE, R"({"Level":1})"));
    ASSERT_TRUE(rig.fake->waitForProcessed(1));
    EXPECT_NE(lastHandled().second, here);

    // The same again, for a poll: matched here, and the poll is answered.
    // (Until the queue's task of the frame before has quite ended it goes
    // behind it, to the queue, and the next poll tries again.)
    bool matchedHere = false;
    for (int attempt = 0; attempt < 20 && !matchedHere; ++attempt) {
        request = poll(true);
        const auto before = processed();
        rig.device->push(report(TGT::STATE, R"({"Level":1})"));
        ASSERT_TRUE(rig.fake->waitForProcessed(before + 1));
        matchedHere = lastHandled() == std::make_pair(state, here);
        if (matchedHere) {
            // No wait is needed: the match ran inside push on this thread, so the poll is complete
            // when push returns.
            EXPECT_EQ(request->state, State::COMPLETE);
        }
    }
    EXPECT_TRUE(matchedHere);

    // The same for a request that did not ask for it: the queue's.
    request = poll(false);
    // Text and target are the same as in the match above; only the request's flag differs, so the
    // flag alone sends the frame to the queue.
    auto before = processed();
    rig.device->push(report(TGT::STATE, R"({"Level":1})"));
    ASSERT_TRUE(rig.fake->waitForProcessed(before + 1));
    EXPECT_NE(lastHandled().second, here);

    // Behind a frame the queue is still handling it waits its turn.
    request = poll(true);
    {
        // Set before the pushes, so the queue's thread stops in the hook with the display frame
        // and stays there while the state report comes in.
        std::lock_guard lock(mutex);
        blocking = true;
    }
    before = processed();
    const auto display = static_cast<TGT>(MidiProtocol::Opcode::SetDisplayMode);
    rig.device->push(report(display, R"({"mode":2})"));
    // This report repeats the last one and its poll allows a match on the spot; only the frame
    // still being handled keeps it off this thread.
    rig.device->push(report(TGT::STATE, R"({"Level":1})"));
    {
        std::lock_guard lock(mutex);
        blocking = false;
    }
    released.notify_all();
    ASSERT_TRUE(rig.fake->waitForProcessed(before + 2));
    std::lock_guard lock(mutex);
    // Handled frames and processed frames grow together, so the count taken before the two pushes
    // is also the position of the first of them in this list.
    ASSERT_EQ(handled.size(), before + 2);
    EXPECT_EQ(handled[before].first, static_cast<int>(display));
    EXPECT_EQ(handled[before + 1].first, state);
    EXPECT_NE(handled[before + 1].second, here);
}

} // namespace
