#pragma once

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"

#include <memory>
#include <string>
#include <vector>

namespace JobTest {

// A JSON-protocol device connected to a simulated pedal of its model that
// answers from its store (and, for a Cendral JQ, from its file system). The
// connection is up before the device object is attached, so nothing is read
// on connection: the tests see only the traffic of what they run.
struct SimulatedPedal {
    explicit SimulatedPedal(const char* model, MidiDevice::Timing timing = WireTest::ConnectionRig::fastTiming())
        : rig(model, timing, true)
    {
        // Current firmware: a pedal that needs an update is sent nothing.
        rig.device->version(DC::Version(99, 0));
        rig.device->connect(nullptr);
        device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(rig.device, nullptr));
        rig.device->connect(device);
    }
    ~SimulatedPedal()
    {
        device->stopInteractions();
        device.reset();
    }

    // Returns once the pedal has handled everything sent to it so far: the
    // connection sends in order, and the pedal answers in order.
    void settle()
    {
        WireTest::Completion completion;
        auto probe = std::make_shared<MidiCommand>(CMD::GET, TGT::INFO, IDX::ALL);
        probe->callback = completion.callback();
        rig.device->send(probe);
        EXPECT_TRUE(completion.wait());
    }

    std::shared_ptr<PedalSim::JsonFileSystem> files() const { return rig.responder->fileSystem(); }

    // File-system frames the pedal received (header 18 01, then 'P', or a
    // JSON frame on target 8), in order.
    std::vector<PedalSim::Message> fileFrames() const
    {
        std::vector<PedalSim::Message> out;
        for (const auto& r : rig.pedal->received()) {
            const auto& m = r.bytes;
            if (m.size() > 9 && m[4] == 0x18 && m[5] == 0x01 && (m[6] == 0x50 || (m[6] == 0x39 && m[9] == 0x08)))
                out.push_back(m);
        }
        return out;
    }

    WireTest::ConnectionRig rig;
    std::shared_ptr<DC::DCDevice> device;
};

} // namespace JobTest
