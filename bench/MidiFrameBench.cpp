// Framing and parsing speed of the JSON-over-SysEx frame, and the round trip of
// one command through a pedal connection on the in-process back end, beside
// the same request and answer with no engine between (their ratio is what the
// engine adds).

#include "PlatformServices.h"
#include "DeviceManager/Device/IMidiInputDevice.h"
#include "DeviceManager/MidiComand.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "JsonSysex.h"
#include "SimulatedConnection.h"
#include "VirtualMidi.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <mutex>

namespace {

// A command whose JSON payload is fixed at construction, with a size close to the one asked for.
class JsonCommand : public MidiCommand {
public:
    JsonCommand(std::size_t size) : MidiCommand(CMD::SET, TGT::PRESET, IDX::CURRENT)
    {
        std::string json = "{\"name\":\"Bench\",\"values\":[";
        // Each step adds 7 characters and leaves a trailing comma, which the closing 0 makes
        // valid. The result lands near the request, not on it: for 1024, the 26 opening characters
        // grow in 142 steps to 1020, and the ending makes 1023.
        while (json.size() + 8 < size)
            json += "123,45,";
        json += "0]}";
        payload.assign(json.begin(), json.end());
        index = 5;
        lengthFlag = true;
        // Taken from the finished payload, so it must follow the assignment above.
        length = static_cast<int>(payload.size());
    }
    // Gives the whole payload whatever the arguments, as a new copy on each call.
    Bytes getPayloadData(int, int) override { return payload; }
};

void BM_BuildFrame(benchmark::State& state)
{
    JsonCommand command(static_cast<std::size_t>(state.range(0)));
    command.fidpid = 0x1305;
    std::size_t bytes = 0;
    for (auto _ : state) {
        Bytes frame = command.getData();
        // Counts the bytes of the frames really built, so the reported speed includes the framing
        // around the JSON and not just the requested size.
        bytes += frame.size();
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_BuildFrame)->Arg(1024)->Arg(24 * 1024)->Arg(100 * 1024);

void BM_ParseFrame(benchmark::State& state)
{
    JsonCommand command(static_cast<std::size_t>(state.range(0)));
    command.fidpid = 0x1305;
    // Built once outside the loop, so that only parsing is timed.
    const Bytes frame = command.getData();
    for (auto _ : state) {
        MidiCommand parsed(frame);
        benchmark::DoNotOptimize(parsed.payload.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_ParseFrame)->Arg(1024)->Arg(24 * 1024)->Arg(100 * 1024);

void BM_CheckSevenBit(benchmark::State& state)
{
    JsonCommand command(static_cast<std::size_t>(state.range(0)));
    const Bytes frame = command.getData();
    // The result is handed to DoNotOptimize because nothing else uses it, and an unused check
    // could be removed.
    for (auto _ : state)
        benchmark::DoNotOptimize(hasSevenBitData(frame));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_CheckSevenBit)->Arg(100 * 1024);

class EchoDevice : public DC::IMidiInputDevice {
public:
    void inputPatch(int) override {}
    void inputBank(int) override {}
    void inputCC(std::shared_ptr<MidiCC>) override {}
    // Hands back the very command it was given; the other inputs are ignored.
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override { return command; }
    void connectionStateChanged(DeviceConnectionState) override {}
};

void BM_CommandRoundTrip(benchmark::State& state)
{
    BenchRig::SimulatedConnection rig("Halvorn", false);
    auto echo = std::make_shared<EchoDevice>();
    rig.start(echo);
    auto& device = rig.connection;
    auto& pedal = rig.pedal;

    std::mutex mutex;
    std::condition_variable done;
    for (auto _ : state) {
        // Lives for one pass and is captured by reference, so the pass must not end before the
        // callback has run. It needs no lock here, as the command is not sent yet.
        bool answered = false;
        auto command = std::make_shared<MidiCommand>(CMD::LOAD, TGT::PRESET, IDX::CURRENT);
        command->index = 1;
        command->callback = [&](std::shared_ptr<MidiCommand>) {
            std::lock_guard lock(mutex);
            answered = true;
            done.notify_all();
        };
        device->send(command);
        // The answer may come before this lock is taken. The flag is then already true and the
        // wait returns at once, so an early notification is not lost.
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return answered; });
        // Empties the simulated pedal's record in each pass, so it does not grow with the number
        // of iterations.
        pedal->clearReceived();
    }
}
// Wall-clock time is used because the benchmark thread spends much of a pass blocked, which CPU
// time would not show.
BENCHMARK(BM_CommandRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same request and answer with nothing of the engine between: the frame
// goes straight to the back end's output and the answer is awaited in the
// input callback.
void BM_BareRequestReply(benchmark::State& state)
{
    auto hub = std::make_shared<PedalSim::VirtualMidi>();
    const auto model = PedalSim::findModel("Halvorn").value();
    auto pedal =
        std::make_shared<PedalSim::SimPedal>(PedalSim::PedalConfig{model, 0, "0105", PedalSim::defaultSerial(model)});
    auto responder = PedalSim::JsonSysexResponder::install(*pedal);
    hub->plug(pedal);
    const std::string name = PedalSim::usbPortName(model);
    auto input = hub->createInput("bench", 100);
    auto output = hub->createOutput("bench");
    // Input and output are looked up separately, as a name's index may differ between them. The
    // fallback is written 0u because both returns must have the same type for the lambda's return
    // type to be deduced.
    auto indexOf = [&](MidiIO::Port& port) {
        for (unsigned i = 0; i < port.getPortCount(); ++i)
            if (port.getPortName(i) == name)
                return i;
        return 0u;
    };
    input->ignoreTypes(false, true, true);
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    input->setCallback([&](MidiIO::Bytes message, double) {
        // The size test comes first so that byte 8 is read only when it exists. Messages other
        // than an acknowledgement do not end the wait.
        if (message.size() > 8 && message[0] == 0xF0 && message[8] == PedalSim::JsonSysex::Ack) {
            std::lock_guard lock(mutex);
            answered = true;
            done.notify_all();
        }
    });
    if (!input->openPort(indexOf(*input), "bench in") || !output->openPort(indexOf(*output), "bench out")) {
        state.SkipWithError("ports did not open");
        return;
    }
    MidiCommand request(CMD::LOAD, TGT::PRESET, IDX::CURRENT);
    request.index = 1;
    request.fidpid = model.fidpid;
    // Encoded once, so the loop times the exchange alone, whereas BM_CommandRoundTrip makes a new
    // command in each pass.
    const Bytes frame = request.getData();
    for (auto _ : state) {
        {
            std::lock_guard lock(mutex);
            // One flag serves the whole run, because the input callback stays installed. It must
            // be cleared before sending, or the last pass's answer would end this wait.
            answered = false;
        }
        output->sendMessage(MidiIO::Bytes(frame));
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return answered; });
        lock.unlock();
        pedal->clearReceived();
    }
    // The callback refers to the local mutex, condition and flag, which are destroyed before the
    // ports, so it is removed first.
    input->cancelCallback();
    input->closePort();
    output->closePort();
}
BENCHMARK(BM_BareRequestReply)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
