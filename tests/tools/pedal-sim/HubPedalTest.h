#pragma once

// The engine's side of one simulated pedal's ports on the in-process hub:
// a port pair to the pedal, and what arrives on it kept in order.

#include "SimPedal.h"
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace PedalSim {

class HubPedalTest : public testing::Test {
protected:
    // Plugs `pedal` into the hub and opens a port pair to it.
    void plugAndOpen()
    {
        hub.plug(pedal);
        in = hub.createInput("test", 100);
        out = hub.createOutput("test");
        in->ignoreTypes(false, false, true);
        in->setCallback([this](MidiIO::Bytes m, double) {
            std::lock_guard lock(mutex);
            inbox.emplace_back(m.begin(), m.end());
            arrived.notify_all();
        });
        ASSERT_TRUE(in->openPort(0, "in"));
        ASSERT_TRUE(out->openPort(0, "out"));
    }
    void clearInbox()
    {
        std::lock_guard lock(mutex);
        inbox.clear();
    }
    // What has arrived once `count` messages are there, or when `limit` is up.
    std::vector<Message> waitForInbox(std::size_t count, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        arrived.wait_for(lock, limit, [&] { return inbox.size() >= count; });
        return inbox;
    }

    VirtualMidi hub;
    std::shared_ptr<SimPedal> pedal;
    std::unique_ptr<MidiIO::Input> in;
    std::unique_ptr<MidiIO::Output> out;
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<Message> inbox;
};

} // namespace PedalSim
