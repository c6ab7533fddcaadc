/*
 * Exercises the MIDI input and output ports against an in-process hub. The routing tests push raw
 * bytes into an input port and read from fake input devices what reached each connection. Commands
 * and controller changes arrive later, so tests wait for a count; to show that something was
 * dropped, they send a marker after it and check that nothing came before the marker. The output
 * tests plug in a simulated pedal and use threads to check locking, reservations and the order of
 * what is sent.
 */
#include "PlatformServices.h"
#include "ConnectionRig.h"

#include "DeviceManager/Discovery/ConnectionRequest.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "DeviceManager/DCDevice/FileCommand.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include <optional>

using namespace WireTest;

#include <future>

namespace {

// Ports on the in-process back end, with connections that are not started.
class PortRouting : public testing::Test {
protected:
    void SetUp() override
    {
        // The hub has to exist before the services are set up, because the lambda hands this
        // pointer to them.
        hub = std::make_shared<PedalSim::VirtualMidi>();
        platform.emplace([this](PlatformServices& services) { services.midi = hub; });
        in = std::make_shared<MidiInPort>(PortAddress("Interface MIDI 1", 0));
    }
    // Undoes the setup in reverse: devices are closed and taken off the port, then the port goes,
    // and the replaced services are dropped last.
    void TearDown() override
    {
        for (auto& d : devices) {
            d->close();
            in->removeDevice(d);
        }
        devices.clear();
        in.reset();
        platform.reset();
    }
    // Optional so that the replacement can start in SetUp and end at a chosen point in TearDown,
    // after the port is gone.
    std::optional<Platform::ScopedServices> platform;
    // Model code, channel and version are set before the device joins the port, so it can be
    // routed to from the first message. The device has no output port. The returned fake records
    // what the device hands on.
    std::pair<std::shared_ptr<MidiDevice>, std::shared_ptr<FakeInputDevice>> addDevice(unsigned fidpid,
                                                                                       std::uint8_t channel)
    {
        auto device = std::make_shared<MidiDevice>(nullptr, in);
        device->setFidpid(fidpid);
        device->channel(channel);
        device->version(DC::Version(99, 0)); // above every model's minimum
        auto fake = std::make_shared<FakeInputDevice>();
        device->connect(fake);
        in->connect(device);
        devices.push_back(device);
        return {device, fake};
    }

    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::shared_ptr<MidiInPort> in;
    // Keeps the devices made by addDevice so that TearDown can close them.
    std::vector<std::shared_ptr<MidiDevice>> devices;
};

// Puts the six header bytes before the tail; 00 01 55 is the manufacturer id. The tail must bring
// its own closing F7, so an empty tail gives six bytes with no end mark.
Bytes frame(std::uint8_t family, std::uint8_t product, std::initializer_list<unsigned char> tail)
{
    Bytes m{0xF0, 0x00, 0x01, 0x55, family, product};
    m.insert(m.end(), tail);
    return m;
}

TEST_F(PortRouting, SystemExclusiveFramesGoToTheirPedalByModelCode)
{
    // The code joins bytes 4 and 5 of a frame: 0x13 and 0x05 make 0x1305.
    auto [device, fake] = addDevice(0x1305, 0);
    auto [jq, jqFake] = addDevice(0x1802, 1);
    in->push({0xF0, 0x00, 0x01, 0xF7});                                // too short to route
    in->push(frame(0x13, 0x05, {0x39, 0x00, 0x7E, 0xF7}));             // refused: too short a frame
    in->push(frame(0x13, 0x04, {0x39, 0x00, 0x01, 0x01, 0x01, 0xF7})); // nobody has 0x1304 here
    in->push(frame(0x14, 0x05, {0x39, 0x00, 0x01, 0x01, 0x01, 0xF7})); // unknown family
    in->push(frame(0x13, 0x05, {0x39, 0x00, 0x01, 0x01, 0x01, 0xF7})); // a SET with nothing in flight
    ASSERT_TRUE(fake->waitForProcessed(1));
    in->push(frame(0x18, 0x02, {0x50, 0x01, 0x02, 0x03, 0xF7}));       // file-system reply
    in->push(frame(0x18, 0x02, {0x39, 0x00, 0x01, 0x06, 0x01, 0xF7})); // ordinary frame
    ASSERT_TRUE(jqFake->waitForProcessed(2));
    // A frame wrongly handed on would be handled before this one.
    in->push(frame(0x13, 0x05, {0x39, 0x00, 0x01, 0x01, 0x01, 0xF7}));
    ASSERT_TRUE(fake->waitForProcessed(2));
    std::lock_guard lock(fake->mutex);
    // Two of the frames pushed for 0x1305 are valid, so a third entry here would mean that a
    // refused or foreign frame got through.
    EXPECT_EQ(fake->processed.size(), 2u);
    std::lock_guard jqLock(jqFake->mutex);
    ASSERT_EQ(jqFake->originals.size(), 2u);
    // Byte 6 makes the difference: 0x50 gives a FileCommand, 0x39 an ordinary command. The entries
    // stand in the order pushed.
    EXPECT_TRUE(std::dynamic_pointer_cast<FileCommand>(jqFake->originals[0]));
    EXPECT_FALSE(std::dynamic_pointer_cast<FileCommand>(jqFake->originals[1]));
}

TEST_F(PortRouting, RemovedConnectionGetsNothingMore)
{
    auto [device, fake] = addDevice(0x1201, 4);
    in->removeDevice(device);
    EXPECT_FALSE(in->getDeviceForFidpid(0x1201));
    EXPECT_FALSE(in->getDeviceForMidiChannel(4));
    // 0xC4 is a program change on channel 4, the one the removed device had.
    in->pushPatch({0xC4, 0x01});
    std::lock_guard lock(fake->mutex);
    EXPECT_TRUE(fake->patches.empty());
}

TEST_F(PortRouting, SixByteJqMessageIsNotAFileReply)
{
    auto [jq, fake] = addDevice(0x1802, 0);
    // Six bytes: no byte 6 to look at; the frame reader refuses it as too short.
    in->push(frame(0x18, 0x02, {}));
    // Serves as the marker: it must be the first command the fake sees, which also shows that the
    // six-byte message left nothing behind.
    in->push(frame(0x18, 0x02, {0x39, 0x00, 0x01, 0x06, 0x01, 0xF7}));
    ASSERT_TRUE(fake->waitForProcessed(1));
    std::lock_guard lock(fake->mutex);
    EXPECT_FALSE(std::dynamic_pointer_cast<FileCommand>(fake->originals[0]));
}

TEST_F(PortRouting, ByteOpcodeFramesBecomeLegacyCommands)
{
    auto [legacy, fake] = addDevice(0x1201, 0);
    in->push(frame(0x12, 0x01, {0x37, 0x01, 0x02, 0xF7}));
    // Nothing in flight and not a SET: the legacy reply is dropped before the
    // device, which sees the SET queued after it first.
    legacy->push(std::make_shared<MidiCommand>(CMD::SET, TGT::STATE, IDX::CURRENT));
    ASSERT_TRUE(fake->waitForProcessed(1));
    std::lock_guard lock(fake->mutex);
    ASSERT_EQ(fake->processed.size(), 1u);
    EXPECT_EQ(fake->processed[0]->cmd, CMD::SET);
    // Built straight from the bytes, without the port, to check that the legacy command takes its
    // model code from bytes 4 and 5.
    EXPECT_EQ(LegacyMidiCommand(frame(0x12, 0x01, {0x37, 0x01, 0x02, 0xF7})).fidpid, 0x1201);
}

TEST_F(PortRouting, ControlChangesFollowChannelFamilyAndFallback)
{
    auto [jq, jqFake] = addDevice(0x1802, 0);
    // The low half of the status byte is the channel, so 0xB5 means channel 5. Value 0x40 must not
    // show up later, while 0x41, sent with the fall-back on, must.
    in->pushCC({0xB5, 0x07, 0x40}); // channel 5: nobody, no fall-back
    in->setChannelFallback(true);
    in->pushCC({0xB5, 0x07, 0x41}); // now the channel-0 pedal takes it
    ASSERT_TRUE(jqFake->waitForChanges(1));
    // Controller 0 is reported twice over, as a plain change and as a bank, so both lists below
    // contain the 3.
    in->pushCC({0xB0, 0x00, 0x03}); // bank select
    ASSERT_TRUE(jqFake->waitForChanges(2));
    {
        std::lock_guard lock(jqFake->mutex);
        EXPECT_EQ(jqFake->changes, (std::vector<std::pair<int, int>>{{7, 0x41}, {0, 3}}));
        EXPECT_EQ(jqFake->banks, (std::vector<int>{3}));
    }
    in->pushCC({0xB0, 0x07}); // too short
    // The patch list is read without a wait, so this check relies on the program change reaching
    // the fake before pushPatch returns.
    in->pushPatch({0xC0, 0x05});
    std::lock_guard lock(jqFake->mutex);
    EXPECT_EQ(jqFake->patches, (std::vector<int>{5}));
    EXPECT_EQ(jqFake->banks, (std::vector<int>{3})); // controller 7 left the bank alone
}

TEST_F(PortRouting, JsonFamiliesTakeNoChannelMessages)
{
    auto [device, fake] = addDevice(0x1305, 2);
    auto [legacy, legacyFake] = addDevice(0x1201, 3);
    in->pushCC({0xB2, 0x07, 0x40});
    in->pushPatch({0xC2, 0x01});
    in->pushPatch({0xC3, 0x02});
    in->pushCC({0xB3, 0x00, 0x04});
    ASSERT_TRUE(legacyFake->waitForChanges(1));
    // Pushed to the device itself, since the port passes no controller changes to this family.
    device->push(std::make_shared<MidiCC>(99, 1)); // delivered after any change wrongly handed on
    ASSERT_TRUE(fake->waitForChanges(1));
    std::lock_guard lock(fake->mutex);
    EXPECT_EQ(fake->changes, (std::vector<std::pair<int, int>>{{99, 1}}));
    EXPECT_TRUE(fake->patches.empty());
    std::lock_guard legacyLock(legacyFake->mutex);
    EXPECT_EQ(legacyFake->patches, (std::vector<int>{2}));
    EXPECT_EQ(legacyFake->banks, (std::vector<int>{4}));
}

TEST_F(PortRouting, ChannelMessagesFromFirmwareBelowTheMinimumAreIgnored)
{
    auto [jq, fake] = addDevice(0x1802, 0);
    const DC::Version minimum = DC::CreateDeviceInfo(0x1802u)->minimumFirmware;
    // Without a minimum above 0.0 no version could fall below it, and the test would have nothing
    // to check.
    if (!(DC::Version(0, 0) < minimum))
        GTEST_SKIP() << "the model asks for no minimum firmware";
    jq->version(DC::Version(0, 0));
    in->pushCC({0xB0, 0x07, 0x40});
    in->pushPatch({0xC0, 0x01});
    // The version is judged as each message comes in, not when the device joined, so raising it
    // lets the next change through: 7 is lost and 8 arrives.
    jq->version(DC::Version(99, 0));
    in->pushCC({0xB0, 0x08, 0x41});
    jq->push(std::make_shared<MidiCC>(99, 1)); // delivered after any change wrongly handed on
    ASSERT_TRUE(fake->waitForChanges(2));
    std::lock_guard lock(fake->mutex);
    EXPECT_EQ(fake->changes, (std::vector<std::pair<int, int>>{{8, 0x41}, {99, 1}}));
    EXPECT_TRUE(fake->patches.empty());
}

TEST_F(PortRouting, EchoesMatchOncePerSendAndExpire)
{
    const Bytes sent{0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x39, 0x00, 0x01, 0x01, 0x01, 0xF7};
    // One entry is stored per send, even for equal bytes, and a match uses one up. Two sends
    // therefore allow two matches, and the third lookup fails.
    in->setEchoCommand(0x1305, sent);
    in->setEchoCommand(0x1305, sent);
    EXPECT_TRUE(in->isEchoCommand(sent));
    EXPECT_TRUE(in->isEchoCommand(sent));
    EXPECT_FALSE(in->isEchoCommand(sent));
    Bytes other = sent;
    // Same length but one byte different, so the comparison has to cover the content. The
    // shortened copy below checks the length.
    other[9] = 2;
    in->setEchoCommand(0x1305, sent);
    EXPECT_FALSE(in->isEchoCommand(other));
    EXPECT_FALSE(in->isEchoCommand(Bytes(sent.begin(), sent.end() - 1)));

    // Entries that never come back do not pile up: with a lifetime already
    // over, every earlier entry has expired.
    in->setEchoLifetime(-1ms);
    in->setEchoCommand(0x1305, other);
    // The last stored copy of the sent frame was never matched; adding the other frame clears it
    // out, which leaves one entry.
    EXPECT_EQ(in->echoCount(), 1u);
    EXPECT_FALSE(in->isEchoCommand(sent));
}

TEST_F(PortRouting, ControlChangeIgnoreWindow)
{
    EXPECT_FALSE(in->ignoreCC());
    in->setCCIgnoreTimeout(100);
    EXPECT_TRUE(in->ignoreCC());
    in->setCCIgnoreTimeout(0); // a window that is over at once
    EXPECT_FALSE(in->ignoreCC());
    // A window far beyond the 32-bit millisecond range still counts forwards.
    in->setCCIgnoreTimeout(0xFFFFFFF0u);
    // 0xFFFFFFF0 ms is nearly 50 days. Read as a signed 32-bit number it would be -16, and the
    // window would already be over.
    EXPECT_TRUE(in->ignoreCC());
}

TEST(PortKeys, NameAndIndexNeverRunTogether)
{
    // Joined without a separator, name and index would both read "MIDI 110", and the two ports
    // would share one key.
    const PortAddress a("MIDI 1", 10), b("MIDI 11", 0);
    EXPECT_NE(a.hash(), b.hash());
    EXPECT_NE(connectionKey(a), connectionKey(b));
    const std::string key = PortAddress("X", 2).hash();
    // The length is given because the key ends in a NUL character; without it the literal would
    // stop after three characters. connectionKey ends in the digit 0 instead.
    EXPECT_EQ(key, std::string("2:X\0", 4));
    EXPECT_EQ(key.back(), '\0');
    EXPECT_EQ(connectionKey(PortAddress("X", 2)), "2:X0");
    EXPECT_EQ(PortAddress("X", 2).hash(), PortAddress("X", 2).hash());
    EXPECT_NE(PortAddress("X", 2).hash(), PortAddress("X", 3).hash());
    EXPECT_EQ(getFamilyFromMessage({0xF0, 0x00, 0x01, 0x55, 0x18}), 0x18);
}

TEST(OutputPort, MakePortFailsForAMissingIndexAndLocksTimeOut)
{
    auto hub = std::make_shared<PedalSim::VirtualMidi>();
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = hub; });
    const auto model = PedalSim::findModel("Halvorn").value();
    hub->plug(
        std::make_shared<PedalSim::SimPedal>(PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)}));
    EXPECT_FALSE(MidiOutPort::makePort(PortAddress("nothing", 7)));
    auto port = MidiOutPort::makePort(PortAddress(PedalSim::usbPortName(model), 0));
    ASSERT_TRUE(port);
    EXPECT_FALSE(port->getLastError());

    // Two promises fix the order: held is set once the other thread owns the lock, and release
    // tells that thread to give it up.
    std::promise<void> held, release;
    std::thread holder([&] {
        port->tryLock(0);
        held.set_value();
        release.get_future().wait();
        port->unlock();
    });
    held.get_future().wait();
    const auto start = Clock::now();
    EXPECT_FALSE(port->tryLock(120));
    // Asks for 110 ms rather than the full 120 to leave some slack for timing.
    EXPECT_GE(Clock::now() - start, 110ms);
    std::thread releaser([&] { release.set_value(); });
    EXPECT_TRUE(port->tryLock(0)); // waits for the holder without limit
    port->unlock();
    // Both threads use locals by reference, so they must finish before the port is reset.
    holder.join();
    releaser.join();
    port.reset();
}

TEST(OutputPort, ReservationsCountAndPingWaitsForALongTransfer)
{
    auto hub = std::make_shared<PedalSim::VirtualMidi>();
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = hub; });
    const auto model = PedalSim::findModel("Halvorn").value();
    auto pedal =
        std::make_shared<PedalSim::SimPedal>(PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)});
    hub->plug(pedal);
    auto out = MidiOutPort::makePort(PortAddress(PedalSim::usbPortName(model), 0));
    ASSERT_TRUE(out);
    auto in = std::make_shared<MidiInPort>(PortAddress(PedalSim::usbPortName(model), 0));
    {
        MidiDevice device(out, in);
        device.retainScanerBlock();
        // Blocks are counted: after two retains, one release still leaves the device excluded, and
        // the second frees it.
        device.retainScanerBlock();
        EXPECT_TRUE(device.isExcludedFromScan());
        EXPECT_TRUE(in->isScanPaused());
        device.releaseScanerBlock();
        EXPECT_TRUE(device.isExcludedFromScan());
        device.releaseScanerBlock();
        EXPECT_FALSE(device.isExcludedFromScan());

        // Returns a callable that ends the reservation; until it is called, the ping in the other
        // thread stays blocked.
        auto release = device.reserveForLongTransition();
        std::thread pinger([&] { out->ping(); });
        // A serial-number request takes no reservation: it goes while the ping waits.
        out->requestESN(0, 0x13, 0x05);
        ASSERT_TRUE(pedal->waitForCount(1, 1000ms));
        release();
        pinger.join();
        ASSERT_TRUE(pedal->waitForCount(2, 1000ms));
        // The order is the proof: the serial request comes first although the ping's thread was
        // started before it, and the identity request follows after the release.
        EXPECT_EQ(pedal->received()[0].bytes, (Bytes{0xF0, 0x00, 0x01, 0x55, 0x13, 0x05, 0x21, 0xF7}));
        EXPECT_EQ(pedal->received()[1].bytes, (Bytes{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}));
    }
    out.reset();
    in.reset();
}

} // namespace
