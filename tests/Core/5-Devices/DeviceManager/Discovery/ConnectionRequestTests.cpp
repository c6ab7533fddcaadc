/*
 * Tests the waiting and bookkeeping of pedal discovery: replies collected per input, the wait for
 * a serial number, and the gate kept for each key. The fixture swaps in virtual MIDI, so an input
 * port exists without hardware. Waits that must run out are checked against a bound a little below
 * their time, such as 55 ms for 60.
 */
#include "PlatformServices.h"
#include "DeviceManager/Discovery/ConnectionRequest.h"
#include "DeviceManager/Discovery/LoadingController.h"
#include "DeviceManager/Discovery/SystemRequests.h"
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <optional>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

class ConnectionRequestTest : public testing::Test {
protected:
    void SetUp() override
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        platform.emplace([this](PlatformServices& services) { services.midi = hub; });
        // Made after the virtual MIDI service is in place; TearDown goes the other way and drops
        // the port before the service.
        input = std::make_shared<MidiInPort>(PortAddress("X", 2));
    }
    void TearDown() override
    {
        input.reset();
        platform.reset();
    }
    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<MidiInPort> input;
};

TEST_F(ConnectionRequestTest, PedalsOnOneInputShareAnEntryKey)
{
    ConnectionRequest request(nullptr, false);
    MidiParser::IdentityResponse a, b;
    a.fidpid = 0x1305;
    b.fidpid = 0x1701;
    request.addResponse(input, a);
    request.addResponse(input, b);
    const auto entries = request.getConnectionMap();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].response.fidpid, 0x1305);
    EXPECT_EQ(entries[1].response.fidpid, 0x1701);
    // The key comes from the input's address alone, so the fidpid is what tells these two pedals
    // apart.
    EXPECT_EQ(entries[0].hash(), entries[1].hash());
    EXPECT_EQ(entries[0].hash().find('\0'), std::string::npos);
    EXPECT_EQ(entries[0].hash(), connectionKey(input->address()));
}

TEST_F(ConnectionRequestTest, FirstReplyWaitEndsAtTheReplyOrAfterItsTime)
{
    // With true the wait ends at the first reply; with false, as further down, it takes its full
    // time even when a reply is already there.
    ConnectionRequest waiting(nullptr, true);
    // The reply may land before or during the wait, and the result has to be true either way.
    std::thread replier([&] { waiting.addResponse(input, {}); });
    EXPECT_TRUE(waiting.waitForFirstResponse());
    replier.join();

    ConnectionRequest silent(nullptr, true);
    auto start = Clock::now();
    EXPECT_FALSE(silent.waitForFirstResponse());
    EXPECT_GE(Clock::now() - start, 290ms);

    ConnectionRequest interface(nullptr, false);
    interface.addResponse(input, {});
    start = Clock::now();
    EXPECT_TRUE(interface.waitForFirstResponse());
    EXPECT_GE(Clock::now() - start, 290ms); // every device behind an interface gets its time
}

TEST(ESNRequest, ResponseBeforeWaitAndTimeOut)
{
    ESNRequest answered;
    std::string seen;
    answered.callback = [&](const std::string& serial) { seen = serial; };
    EXPECT_TRUE(answered.setResponse("12345A6B7C01"));
    // The reply came before the wait and is kept, so the wait succeeds.
    EXPECT_TRUE(answered.wait());
    EXPECT_EQ(seen, "12345A6B7C01");
    EXPECT_EQ(answered.response(), "12345A6B7C01");

    ESNRequest unanswered;
    unanswered.timeout = 60;
    auto start = Clock::now();
    EXPECT_FALSE(unanswered.wait());
    EXPECT_GE(Clock::now() - start, 55ms);
    EXPECT_EQ(ESNRequest().timeout, 500);
}

TEST(LoadingController, KeepsTheFirstProcessOfAKey)
{
    LoadingController controller;
    auto first = controller.createProcess("ABC");
    auto second = controller.createProcess("ABC");
    EXPECT_NE(first, second);
    // The second call returned a new gate, but lookups still find the first, so whoever holds the
    // second one shares it with nobody.
    EXPECT_EQ(controller.getProcess("ABC"), first);
    EXPECT_TRUE(first->acquireFor(1ms)); // a gate with one count
    EXPECT_FALSE(first->acquireFor(1ms));
    first->release();
}

} // namespace
