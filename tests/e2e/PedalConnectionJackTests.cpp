// A pedal connection over RtMidi on JACK, talking to the pedal-sim program.

#include "PlatformServices.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "DeviceManager/MidiDevice/MidiPort.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using e2e::jackReachable;
using e2e::jackRequired;
using Simulator = e2e::SimProcess;

class RecordingDevice : public DC::IMidiInputDevice {
public:
    void inputPatch(int) override {}
    void inputBank(int) override {}
    void inputCC(std::shared_ptr<MidiCC>) override {}
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override
    {
        return std::make_shared<MidiCommand>(*command);
    }
    void connectionStateChanged(DeviceConnectionState) override {}
};

TEST(PedalConnectionOnJack, CommandsAreAnsweredThroughRtMidi)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string interfaceName = "orvel-wire-" + std::to_string(getpid());
    Simulator sim({"--interface=" + interfaceName, "Halvorn:00:0105:12345A6B7C01"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", 0x1305);
    ASSERT_TRUE(link)
        << "the simulator's ports are missing, or the JACK server refused a client (the engine log says why)";
    auto& device = link->device;
    // The device object owns its connection; the connection holds it weakly.
    auto recorder = std::make_shared<RecordingDevice>();
    device->connect(recorder);

    e2e::Reply state;
    auto get = std::make_shared<MidiCommand>(CMD::GET, TGT::STATE, IDX::ALL);
    get->callback = state.callback();
    device->send(get);
    auto result = state.wait();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->cmd, CMD::SET);
    EXPECT_EQ((*result)->tgt, TGT::STATE);
    EXPECT_EQ((*result)->payload, (Bytes{'{', '}'}));

    e2e::Reply loaded;
    auto load = std::make_shared<MidiCommand>(CMD::LOAD, TGT::PRESET, IDX::CURRENT);
    load->index = 3;
    load->callback = loaded.callback();
    device->send(load);
    result = loaded.wait();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->cmd, CMD::ACK);
    EXPECT_EQ((*result)->tgt, TGT::PRESET);

    device->close();
    link->release();
    sim.stop();
}

} // namespace
