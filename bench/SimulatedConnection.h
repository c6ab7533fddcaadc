#pragma once

#include "PlatformServices.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "JsonSysex.h"
#include "VirtualMidi.h"

#include <atomic>
#include <memory>
#include <string>

namespace BenchRig {

// What the device manager's input routing passes on: system-exclusive frames
// that are not the engine's own echo.
inline void route(MidiInPort& port, MidiIO::Bytes message, double)
{
    if (!message.empty() && message[0] == 0xF0 && !port.isEchoCommand(message))
        port.push(std::vector<unsigned char>(message.begin(), message.end()));
}

// One simulated pedal on the in-process back end and a connection to it,
// started for `device` (the device object owns its connection; the
// connection holds it weakly).
struct SimulatedConnection {
    SimulatedConnection(const char* modelName, bool statefulPedal)
        : hub(std::make_shared<PedalSim::VirtualMidi>()),
          platform([this](PlatformServices& services) { services.midi = hub; })
    {
        const auto model = PedalSim::findModel(modelName).value();
        pedal = std::make_shared<PedalSim::SimPedal>(
            PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)});
        responder = statefulPedal ? PedalSim::JsonSysexResponder::installPedal(*pedal)
                                  : PedalSim::JsonSysexResponder::install(*pedal);
        hub->plug(pedal);
        const std::string name = PedalSim::usbPortName(model);
        in = std::make_shared<MidiInPort>(PortAddress(name, 0));
        out = MidiOutPort::makePort(PortAddress(name, 0));
        in->registerCallback([this](MidiInPort& port, MidiIO::Bytes message, double timeStamp) {
            replyBytes += message.size();
            route(port, std::move(message), timeStamp);
        });
        connection = std::make_shared<MidiDevice>(out, in);
        connection->setFidpid(model.fidpid);
        in->connect(connection);
    }
    ~SimulatedConnection()
    {
        connection->close();
        in->disconnected();
        in->removeDevice(connection);
        if (out)
            out->removeDevice(connection);
        connection.reset();
        in.reset();
        out.reset();
    }
    void start(std::shared_ptr<DC::IMidiInputDevice> device) { connection->connect(std::move(device)); }

    std::shared_ptr<PedalSim::VirtualMidi> hub;
    Platform::ScopedServices platform;
    std::shared_ptr<PedalSim::SimPedal> pedal;
    std::shared_ptr<PedalSim::JsonSysexResponder> responder;
    std::shared_ptr<MidiInPort> in;
    std::shared_ptr<MidiOutPort> out;
    std::shared_ptr<MidiDevice> connection;
    // The bytes of every message the pedal sent the engine.
    std::atomic<std::size_t> replyBytes{0};
};

} // namespace BenchRig
