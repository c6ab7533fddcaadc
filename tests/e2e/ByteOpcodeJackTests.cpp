// A byte-opcode pedal object over RtMidi on JACK, against the pedal-sim program.

#include "PlatformServices.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "JackTestSupport.h"
#include "Models/DCPreset.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

TEST(ByteOpcodeOnJack, PedalAnswersPresetGlobalsAndSettingsFrames)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // The process id keeps the port name apart from that of another run on the same JACK server.
    // The simulator's port is then looked up as this name followed by " MIDI 1".
    const std::string interfaceName = "orvel-kav-" + std::to_string(getpid());
    e2e::SimProcess sim({"--interface=" + interfaceName, "Parrow:00:9107:0102030405060708"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", 0x1201, DC::Version(9, 99));
    ASSERT_TRUE(link)
        << "the simulator's ports are missing, or the JACK server refused a client (the engine log says why)";
    auto& device = link->device;
    auto pedal = std::dynamic_pointer_cast<DC::LegacyPedal>(DeviceFactory::createKavrinth(device, nullptr));
    ASSERT_TRUE(pedal);
    device->connect(pedal);

    // A slot's image comes back whole, with its name and checksum.
    e2e::Reply preset;
    auto read = std::make_shared<LegacyGetPresetCommand>(7);
    // The callback is set before the command is sent, so a quick reply cannot arrive with nobody
    // listening.
    read->callback = preset.callback();
    device->send(read);
    auto result = preset.wait();
    // Two checks in order: that there is a result at all, and that the command pointer inside it
    // is not null.
    ASSERT_TRUE(result && *result);
    const auto image = std::dynamic_pointer_cast<LegacyGetPresetCommand>(*result);
    ASSERT_TRUE(image && image->preset);
    EXPECT_EQ(image->presetIndex, 7);
    EXPECT_EQ(image->preset->getName(), "SLOT 7");
    EXPECT_FLOAT_EQ(image->time, 500.0f);
    // This has to be an ASSERT, because the next line reads byte 642 and would run past the end of
    // a short payload.
    ASSERT_EQ(image->payload.size(), Legacy::PresetImageSize);
    // The checksum is worked out from the bytes between offsets 3 and 642, a span of 639, and
    // compared with the byte stored right behind them.
    EXPECT_EQ(image->payload[642], Legacy::Commands::presetCRC(image->payload.data() + 3, image->payload.data() + 642));

    // The globals block, and a settings write acknowledged with 'E' F7.
    e2e::Reply globals;
    auto ask = std::make_shared<LegacyGetGlobals>();
    ask->callback = globals.callback();
    device->send(ask);
    result = globals.wait();
    ASSERT_TRUE(result && *result);
    const auto block = std::dynamic_pointer_cast<LegacyGetGlobals>(*result);
    ASSERT_TRUE(block);
    EXPECT_FALSE(block->hexString.empty());
    // Read from the pedal object, not from the reply: the globals must have reached the pedal as
    // well as the callback.
    EXPECT_EQ(pedal->globals().fidpid(), 0x1201);

    e2e::Reply written;
    auto write = std::make_shared<LegacySetGlobals>(14, 1);
    write->callback = written.callback();
    device->send(write);
    result = written.wait();
    ASSERT_TRUE(result && *result);
    // The reply to a write carries the acknowledge code as its command, so it is not cast to
    // LegacySetGlobals as the replies above are cast to their own types.
    EXPECT_EQ((*result)->cmd, CMD::ACK);

    // Taken down from the user of the connection to its far end: the pedal first, then the link,
    // and the simulator last, so its ports are still there while the link closes. The device
    // reference points into the link and must not be used after the release.
    pedal->stopInteractions();
    pedal.reset();
    link->release();
    sim.stop();
}

} // namespace
