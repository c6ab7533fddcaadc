#include "MidiLogger/ConsoleOutput.h"
#include "MidiLogger/MidiLogger.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace MidiLog;

struct Connection : LogContext<Context::MidiDevice> {
    void collectLogData(MidiLogEntry& e) const override
    {
        e.midiDevice.emplace();
        e.midiDevice->serial = "00AB12";
        e.midiDevice->fidpid = 0x1304;
        e.midiDevice->connected = true;
    }
};

struct Command : LogContext<Context::MidiCommand> {
    void collectLogData(MidiLogEntry& e) const override
    {
        e.midiCommand.emplace();
        e.midiCommand->type = MidiCommandDataType::RC;
        e.midiCommand->fidpid = 0x1304;
        e.midiCommand->cmd = 2;
        e.midiCommand->tgt = 6;
        e.midiCommand->idx = 1;
        e.midiCommand->presetIndex = 12;
        e.midiCommand->className = "GetPresetCommand";
    }
};

// A logger configured the way the engine configures it, printing into a sink that drops the text.
struct EngineLogger {
    EngineLogger()
    {
        previousSink = ConsoleOutput::setSink([](std::string_view text) { benchmark::DoNotOptimize(text.data()); });
        const Filter filter =
            _Filters::any(
                {Filters.pedal, Filters.presets, Filters.currentState, Filters.errors,
                 _Filters::any({Operation::Connected, Operation::Disconnected, Operation::Started, Operation::Stopped}),
                 Filters.info, Filters.debug, _Filters::is(Context::Core)}) &&
            !Filters.noisy;
        logger->setOutput(filter >> ConsoleOutput::cdprint({"LOG ", false, true, true}));
        logger->setEnabled(true);
    }
    ~EngineLogger() { ConsoleOutput::setSink(std::move(previousSink)); }

    std::shared_ptr<MidiLogger> logger = MidiLogger::make();
    ConsoleOutput::Sink previousSink;
};

// A queued-send record with a command: built, then dropped by the filter.
void BM_LogFilteredOut(benchmark::State& state)
{
    EngineLogger engine;
    Connection connection;
    Command command;
    for (auto _ : state)
        connection.log.opQueueSend(command) << "slot " << 12;
}
BENCHMARK(BM_LogFilteredOut);

// The same call while the logger is disabled: nothing is built.
void BM_LogDisabled(benchmark::State& state)
{
    EngineLogger engine;
    engine.logger->setEnabled(false);
    Connection connection;
    Command command;
    for (auto _ : state)
        connection.log.opQueueSend(command) << "slot " << 12;
}
BENCHMARK(BM_LogDisabled);

// A record that passes the filter and is rendered into a console line.
void BM_LogRendered(benchmark::State& state)
{
    EngineLogger engine;
    Connection connection;
    Command command;
    for (auto _ : state)
        connection.log.opError_Send("Timeout", command);
}
BENCHMARK(BM_LogRendered);

} // namespace
