// A 300-slot byte-opcode pedal's preset list: verified from its cache (15
// batch values, no slot read) and read whole from an empty cache (15 batch
// values and 300 short images), against an in-process simulator that answers
// at once. The reading itself has no fixed pauses: the counters give the
// frames each pass exchanged, and "fixed_pause_ms" the pauses it waits for
// whatever the pedal does.

#include "ByteOpcode.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "Models.h"
#include "PlatformServices.h"
#include "VirtualMidi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

using namespace std::chrono_literals;

void routeFrames(MidiInPort& port, MidiIO::Bytes bytes, double)
{
    if (!bytes.empty() && bytes[0] == 0xF0 && !port.isEchoCommand(bytes))
        port.push(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

int indexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// A Cendral on the in-process hub, its pedal object built on the connection.
struct CendralRig {
    CendralRig()
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        platform.emplace([this](PlatformServices& services) { services.midi = hub; });
        const auto model = PedalSim::findModel("Cendral").value();
        sim = std::make_shared<PedalSim::SimPedal>(
            PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)});
        responder = PedalSim::ByteOpcodeResponder::install(*sim);
        hub->plug(sim);
        const std::string port = PedalSim::usbPortName(model);
        in = std::make_shared<MidiInPort>(PortAddress(port, indexOf(hub->inputPortNames(), port)));
        out = MidiOutPort::makePort(PortAddress(port, indexOf(hub->outputPortNames(), port)));
        in->registerCallback(&routeFrames);
        device = std::make_shared<MidiDevice>(out, in);
        device->setFidpid(model.fidpid);
        device->version(DC::Version(9, 99));
        device->setSerialNumber("BENCH0000000001");
        in->connect(device);
        out->connect(device);
        pedal = std::dynamic_pointer_cast<DC::LegacyPedal>(DeviceFactory::createKavrinth(device, nullptr));
        device->connect(pedal);
    }
    ~CendralRig()
    {
        pedal->stopInteractions();
        pedal.reset();
        in->disconnected();
        in->removeDevice(device);
        out->removeDevice(device);
        device.reset();
        platform.reset();
    }

    // One whole-list read, to its end.
    void read()
    {
        const std::size_t before = sim->receivedCount();
        pedal->loadAllPresets();
        // The read has begun once its first request is out.
        sim->waitForCount(before + 1, 10s);
        pedal->waitForPresetReadEnd(120s);
    }

    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<PedalSim::SimPedal> sim;
    std::shared_ptr<PedalSim::ByteOpcodeResponder> responder;
    std::shared_ptr<MidiInPort> in;
    std::shared_ptr<MidiOutPort> out;
    std::shared_ptr<MidiDevice> device;
    std::shared_ptr<DC::LegacyPedal> pedal;
};

void BM_VerifyUnchangedCendralFromCache(benchmark::State& state)
{
    CendralRig rig;
    rig.read(); // fills the cache
    for (auto _ : state) {
        rig.sim->clearReceived();
        rig.read();
    }
    state.counters["frames"] = static_cast<double>(rig.sim->receivedCount());
    state.counters["fixed_pause_ms"] = 0;
}
BENCHMARK(BM_VerifyUnchangedCendralFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadCendralFromEmptyCache(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<CendralRig>();
        state.ResumeTiming();
        rig->read();
        state.PauseTiming();
        state.counters["frames"] = static_cast<double>(rig->sim->receivedCount());
        rig.reset();
        state.ResumeTiming();
    }
    state.counters["fixed_pause_ms"] = 0;
}
BENCHMARK(BM_ReadCendralFromEmptyCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
