// The updater's device record and its MIDI connection on the in-process service.

#include "UpdaterScannerSupport.h"

#include "Updater/Connection.h"
#include "Updater/DeviceInfo.h"
#include "Updater/Ports.h"
#include "Updater/plugins/Kavrinth/DcMidiTrigger.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Updater;
using namespace UpdaterScan;
using Bytes = std::vector<std::uint8_t>;

int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// One pedal and a connection over its two ports.
struct ConnectionFixture : ::testing::Test {
    ConnectionFixture() : timing(fastTiming())
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        services.emplace([this](PlatformServices& s) { s.midi = hub; });
        sim = pedal("Halvorn");
        pair = hub->plug(sim);
        const std::string name = PedalSim::usbPortName(sim->config().model);
        in = std::make_shared<MidiPortIn>(name, indexOf(hub->inputPortNames(), name));
        out = std::make_shared<MidiPortOut>(name, indexOf(hub->outputPortNames(), name));
        connection = std::make_shared<MidiConnection>(in, out);
        std::weak_ptr<MidiConnection> weak = connection;
        in->setCallback([weak](MidiIO::Bytes message, double) {
            if (auto c = weak.lock())
                c->midiCallback(0, Bytes(message.begin(), message.end()));
        });
        EXPECT_TRUE(in->open());
        EXPECT_TRUE(out->open());
    }
    ~ConnectionFixture() override
    {
        in->close();
        out->close();
    }

    ScopedTiming timing;
    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> services;
    std::shared_ptr<PedalSim::SimPedal> sim;
    PedalSim::VirtualMidi::PortId pair = 0;
    std::shared_ptr<MidiPortIn> in;
    std::shared_ptr<MidiPortOut> out;
    std::shared_ptr<MidiConnection> connection;
    const Bytes identity{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
};

TEST_F(ConnectionFixture, AReplyIsReturnedHoweverSoonItComes)
{
    EXPECT_TRUE(connection->isConnectionOpened());
    for (int i = 0; i < 20; ++i) {
        Bytes reply{0x01};
        ASSERT_TRUE(connection->sendAndWait(identity, &reply, 1));
        EXPECT_EQ(reply, sim->identityReply());
    }
}

TEST_F(ConnectionFixture, ASilentDeviceFailsAfterTheReplySlotWhateverTheTimeOut)
{
    sim->setBehaviour(PedalSim::Behaviour{true});
    for (int timeout : {1, 100000}) {
        const auto start = std::chrono::steady_clock::now();
        Bytes reply{0x01};
        EXPECT_FALSE(connection->sendAndWait(identity, &reply, timeout));
        EXPECT_GE(std::chrono::steady_clock::now() - start, Timing::current().connectionReplyWait);
        EXPECT_TRUE(reply.empty());
    }
}

TEST_F(ConnectionFixture, AFailedSendClosesTheConnectionForGood)
{
    ASSERT_TRUE(hub->unplug(pair));
    Bytes reply;
    EXPECT_FALSE(connection->sendAndWait(identity, &reply, 1000));
    EXPECT_FALSE(connection->isConnectionOpened());
    EXPECT_FALSE(connection->sendWithoutResponse(identity));
    EXPECT_FALSE(connection->sendAndWait(identity, std::make_shared<DcMidiTrigger>("F0 7E"), 1000, true));
    // Closed ports stay closed: their clients are gone.
    EXPECT_FALSE(in->open());
    EXPECT_FALSE(out->open());
}

TEST_F(ConnectionFixture, ALinkedTriggerKeepsCollectingAReleasedOneDoesNot)
{
    auto kept = std::make_shared<DcMidiTrigger>("F0 7E .. 06 02");
    ASSERT_TRUE(connection->sendAndWait(identity, kept, 60000, false));
    ASSERT_TRUE(sim->send(sim->identityReply()));
    hub->drain();
    DcMidiData first;
    DcMidiData second;
    EXPECT_TRUE(kept->dequeue(first));
    EXPECT_TRUE(kept->dequeue(second));
    EXPECT_EQ(second.data(), sim->identityReply());

    auto released = std::make_shared<DcMidiTrigger>("F0 7E .. 06 02");
    ASSERT_TRUE(connection->sendAndWait(identity, released, 60000, true));
    ASSERT_TRUE(sim->send(sim->identityReply()));
    hub->drain();
    EXPECT_TRUE(released->dequeue(first));
    EXPECT_FALSE(released->dequeue(second));
}

TEST_F(ConnectionFixture, DeactivateClosesOnceAndTwiceDoesNothing)
{
    connection->deactivate();
    EXPECT_FALSE(connection->isConnectionOpened());
    EXPECT_FALSE(in->isOpened());
    EXPECT_FALSE(out->isOpened());
    connection->deactivate();
    EXPECT_FALSE(connection->isConnectionOpened());
    EXPECT_FALSE(connection->sendWithoutResponse(identity));
}

TEST(UpdaterDeviceInfo, EqualBySerialAloneAndGenderIgnoresTheBootloaderBit)
{
    DeviceInfo a(nullptr);
    DeviceInfo b(std::make_shared<MidiConnection>(nullptr, nullptr));
    EXPECT_EQ(a.getGender(), 0x7F003F);
    a.esn = {'0', '1'};
    b.esn = {'0', '1'};
    b.family = 0x13;
    b.product = 0x04;
    b.versionMajor = '2';
    EXPECT_TRUE(a == b);
    b.esn.push_back('2');
    EXPECT_TRUE(a != b);

    a.family = 0x13;
    a.product = 0x41;
    b.family = 0x13;
    b.product = 0x01;
    EXPECT_EQ(a.getGender(), b.getGender());
    EXPECT_EQ(a.getGender(), 0x130001);
    EXPECT_EQ(a.getFidPid2Bytes(), 0x1341);
    EXPECT_TRUE(a.isBootloader());
    EXPECT_FALSE(b.isBootloader());
}

TEST(UpdaterPorts, APortLockIsTakenOnceAndReleasedByItsHolder)
{
    ScopedTiming timing(fastTiming());
    MidiPortOut port("Nowhere", 0);
    ASSERT_TRUE(port.lock());
    port.unlock();
    port.unlock(); // not locked any more: nothing
    EXPECT_TRUE(port.lock());
    port.unlock();
}

} // namespace
