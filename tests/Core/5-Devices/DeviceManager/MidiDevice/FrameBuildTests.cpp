/*
 * Sends one command over a simulated connection, once with an immediate ACK and once with no
 * answer, and checks that a second try reuses the frame already built instead of asking the
 * command for its payload again.
 */
#include "ConnectionRig.h"

using namespace WireTest;
using PedalSim::JsonSysexResponder;

namespace {

// A command that counts how often its frame is built.
class CountingCommand : public MidiCommand {
public:
    CountingCommand() : MidiCommand(CMD::SET, TGT::STATE, IDX::CURRENT) {}
    Bytes getPayloadData(int, int) override
    {
        ++builds;
        return {'{', '}'};
    }
    // Atomic, because the device may build the frame on a thread of its own while the test reads
    // the count.
    std::atomic<int> builds{0};
};

} // namespace

TEST(MidiDeviceFrames, EachCommandsFrameIsBuiltOnceForAllItsTries)
{
    const struct {
        const char* what;
        JsonSysexResponder::Answer answer;
        std::size_t sends;
    } cases[] = {
        {"answered at once", JsonSysexResponder::Answer::Ack, 1},
        {"never answered, so tried again", JsonSysexResponder::Answer::Silent, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConnectionRig rig;
        rig.responder->setAnswer(PedalSim::JsonSysex::Set, 1, c.answer);
        rig.connect();
        auto command = std::make_shared<CountingCommand>();
        // With two tries allowed, the silent case sends twice, while the ACK ends the other case
        // after one.
        command->tries = 2;
        Completion completion;
        command->callback = completion.callback();
        rig.device->send(command);
        ASSERT_TRUE(completion.wait(1, 10000ms));
        EXPECT_EQ(rig.receivedWithCmd(PedalSim::JsonSysex::Set).size(), c.sends);
        EXPECT_EQ(command->builds.load(), 1);
    }
}
