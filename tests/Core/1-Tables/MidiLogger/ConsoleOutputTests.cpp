/*
 * Checks the text that a MIDI log record becomes on the console. Small builders fill the optional
 * sections of a record, lineCases pairs records and options with the exact line expected, and one
 * test compares them all. Further tests send records through cdprint into a captured sink and
 * through a whole logger with its filter. The last ones cover the name tables and time texts that
 * the lines are made of. Expected lines are matched to the character, blanks and semicolons
 * included.
 */
#include "LogTestSupport.h"

#include <gtest/gtest.h>

#include <regex>

using namespace MidiLog;
using ConsoleOutput::ConsoleOptions;
using MidiLogTest::engineOptions;
using MidiLogTest::recordAt;

namespace {

// The three counts are fixed, so lines with this section start "In:2;Out:3;detQ:1"; only the
// current pedal varies.
MidiLogEntry::DeviceManagerInfo deviceManagerInfo(std::uint16_t fidpid, std::string name)
{
    MidiLogEntry::DeviceManagerInfo d;
    d.inputs = 2;
    d.outputs = 3;
    d.detectionQueue = 1;
    d.currentFidpid = fidpid;
    d.currentName = std::move(name);
    return d;
}

// A pedal with its fields set away from their defaults. It shares serial and fidpid with
// connection() but has channel 2 instead of 1, so a line shows which of the two was printed.
MidiLogEntry::PedalInfo ruvenna()
{
    MidiLogEntry::PedalInfo p;
    p.serial = "00AB";
    p.fidpid = 0x1304;
    p.presetNumber = 5;
    p.deviceType = DC::Ruvenna;
    p.connected = true;
    p.channel = 2;
    p.dirty = true;
    p.storageState = StorageState::LOADED;
    p.pollingState = PollingState::RUNNING;
    return p;
}

MidiLogEntry::MidiDeviceInfo connection(bool connected)
{
    MidiLogEntry::MidiDeviceInfo m;
    m.serial = "00AB";
    m.fidpid = 0x1304;
    m.channel = 1;
    m.connected = connected;
    return m;
}

MidiLogEntry::MidiCommandData command(MidiCommandDataType type, std::string className)
{
    MidiLogEntry::MidiCommandData c;
    c.type = type;
    c.className = std::move(className);
    return c;
}

// The entry is held by value, so lineCases can go on changing its working record after adding a
// case. The text in what is printed when the line differs.
struct LineCase {
    const char* what;
    MidiLogEntry entry;
    ConsoleOptions options;
    std::string line;
};

std::vector<LineCase> lineCases()
{
    const ConsoleOptions engine = engineOptions();
    // Prints what the engine options leave out: a pedal's serial and fidpid, a connection's serial
    // and the current pedal's name.
    const ConsoleOptions showNames{"LOG ", false, false, false};
    const ConsoleOptions everything{"", true, false, false};
    std::vector<LineCase> cases;

    // The time is in seconds after the reference time and prints with two decimals. "Core Started"
    // appears twice in the line: first as context and operation, then as the message.
    auto e = recordAt(0.25, Context::Core, Operation::Started);
    e.message = "Core Started";
    cases.push_back({"engine start", e, engine, "LOG 0.25 Core Started MSG=Core Started"});

    e = recordAt(1.5, Context::DeviceManager, Operation::DeviceLost);
    e.isError = true;
    e.message = "gone";
    cases.push_back({"error marker", e, engine, "LOG 1.50 {{~~ERROR~~}} DeviceManager DeviceLost MSG=gone"});

    e = recordAt(2, Context::DeviceManager, Operation::CurrentDeviceChanged);
    e.deviceManager = deviceManagerInfo(0x1a05, "ABC");
    cases.push_back({"device manager, names hidden", e, engine,
                     "LOG 2.00 DeviceManager CurrentDeviceChanged DEVMAN=In:2;Out:3;detQ:1;current: 0x1a05"});
    // A shown name brings a blank of its own, so two blanks stand before the number; with names
    // hidden there is one.
    cases.push_back({"device manager, names shown", e, showNames,
                     "LOG 2.00 DeviceManager CurrentDeviceChanged DEVMAN=In:2;Out:3;detQ:1;current:ABC  0x1a05"});
    // A fidpid of 0 still prints, as an unpadded 0x0.
    e.deviceManager = deviceManagerInfo(0, "");
    cases.push_back({"device manager, no current pedal", e, engine,
                     "LOG 2.00 DeviceManager CurrentDeviceChanged DEVMAN=In:2;Out:3;detQ:1;current: 0x0"});

    // All three sections are filled, but the Device context lets only the pedal through.
    e = recordAt(0, Context::Device, Operation::PedalMarkedDirty);
    e.pedal = ruvenna();
    e.midiDevice = connection(true);
    e.deviceManager = deviceManagerInfo(1, "X");
    cases.push_back({"pedal object: pedal section only", e, engine,
                     "LOG 0.00 Device PedalMarkedDirty PEDAL=Ruvenna;Ch2;CONNECTED;Preset:5;POLL::RUNNING;"
                     "DATA::LOADED;DIRTY"});

    e = recordAt(3, Context::Device, Operation::PollingStatusChanged);
    // Channel, preset, polling and storage keep their defaults, which print as Ch0, Preset:-1,
    // POLL::INITIAL and DATA::UNDEFINED.
    MidiLogEntry::PedalInfo virt;
    virt.serial = "4866";
    virt.fidpid = 0x1202;
    virt.deviceType = DC::Tessaly;
    virt.isVirtual = true;
    // Set relative to the record's own time, not to the current time, so the line says 1.50s ago
    // whenever the test runs.
    virt.lastPolled = e.time - std::chrono::milliseconds(1500);
    e.pedal = virt;
    cases.push_back({"virtual pedal with names, fidpid and last poll", e, showNames,
                     "LOG 3.00 Device PollingStatusChanged PEDAL=Tessaly;4866;0x1202;Ch0;VIRTUAL;Preset:-1;"
                     "POLL::INITIAL;LAST_POLLED=1.50s ago;DATA::UNDEFINED;CLEAN"});
    // VIRTUAL stood in place of the connection word; without it the default of not connected shows
    // as DISCONNECTED.
    e.pedal->isVirtual = false;
    e.pedal->lastPolled.reset();
    // A number outside the enum must print UNKNOWN, and for polling and storage states even the
    // POLL:: and DATA:: prefixes go.
    e.pedal->pollingState = static_cast<PollingState>(9);
    e.pedal->storageState = static_cast<StorageState>(9);
    // Device type None has an empty name, which leaves the bare semicolon after PEDAL=.
    e.pedal->deviceType = DC::None;
    cases.push_back({"disconnected pedal, unknown states", e, engine,
                     "LOG 3.00 Device PollingStatusChanged PEDAL=;Ch0;DISCONNECTED;Preset:-1;UNKNOWN;UNKNOWN;CLEAN"});

    e = recordAt(0, Context::MidiDevice, Operation::Connected);
    e.midiDevice = connection(true);
    cases.push_back({"connection, names hidden", e, engine, "LOG 0.00 MidiDevice Connected MD=0x1304;Ch1;CONNECTED"});
    e.midiDevice = connection(false);
    cases.push_back(
        {"connection, names shown", e, showNames, "LOG 0.00 MidiDevice Connected MD=00AB; 0x1304;Ch1;DISCONNECTED"});
    // The record still holds its connection, but a pedal takes its place, so no MD section is
    // printed.
    e.pedal = ruvenna();
    cases.push_back({"connection context prints the pedal instead", e, engine,
                     "LOG 0.00 MidiDevice Connected PEDAL=Ruvenna;Ch2;CONNECTED;Preset:5;POLL::RUNNING;"
                     "DATA::LOADED;DIRTY"});

    // Four sections are filled and none is printed, since the Core context has no use for them.
    e = recordAt(0, Context::Core, Operation::Info);
    e.midiDevice = connection(true);
    e.deviceManager = deviceManagerInfo(1, "X");
    e.state.emplace();
    e.midiCommand = command(MidiCommandDataType::CC, "");
    cases.push_back({"sections of other contexts stay out", e, engine, "LOG 0.00 Core Info"});

    e = recordAt(0, Context::MidiCommand, Operation::Send);
    // With an empty class name the kind of command is printed instead, as MIDI::CC. Number and
    // value follow as 7=100.
    e.midiCommand = command(MidiCommandDataType::CC, "");
    e.midiCommand->channel = 2;
    e.midiCommand->ccNumber = 7;
    e.midiCommand->ccValue = 100;
    cases.push_back(
        {"control change without class name", e, engine, "LOG 0.00 MidiCommand Send MIDI=MIDI::CC;Ch2;7=100"});

    // A new command replaces the old one whole, so channel 2 of the case above is back to 0.
    e.midiCommand = command(MidiCommandDataType::PC, "MidiPC");
    e.midiCommand->program = 5;
    cases.push_back({"program change", e, engine, "LOG 0.00 MidiCommand Send MIDI=MidiPC;Ch0;Patch=5"});

    // Command, target and index numbers are printed by name: 2 is GET, 6 is PRESET, 1 is CURRENT.
    // The preset index follows in brackets, then the payload size, even when it is 0.
    e.midiCommand = command(MidiCommandDataType::RC, "GetPresetCommand");
    e.midiCommand->fidpid = 0x1305;
    e.midiCommand->cmd = 2;
    e.midiCommand->tgt = 6;
    e.midiCommand->idx = 1;
    e.midiCommand->presetIndex = 12;
    e.midiCommand->payloadSize = 0;
    cases.push_back({"protocol command", e, engine,
                     "LOG 0.00 MidiCommand Send MIDI=GetPresetCommand;Ch0;0x1305;CMD::GET TGT::PRESET IDX::CURRENT "
                     "(12);0 bytes"});

    // Numbers without a name print as undefined but keep their CMD::, TGT:: and IDX:: prefixes.
    e.midiCommand->cmd = 6;
    e.midiCommand->tgt = 16;
    e.midiCommand->idx = 255;
    e.midiCommand->presetIndex = -1;
    e.midiCommand->payloadSize = 42;
    cases.push_back({"protocol command, values without names", e, engine,
                     "LOG 0.00 MidiCommand Send MIDI=GetPresetCommand;Ch0;0x1305;CMD::undefined TGT::undefined "
                     "IDX::undefined (-1);42 bytes"});

    e.midiCommand = command(MidiCommandDataType::SYSEX, "");
    e.midiCommand->payloadSize = 42;
    cases.push_back({"sysex", e, engine, "LOG 0.00 MidiCommand Send MIDI=MIDI::SYSEX;Ch0;42 bytes"});

    // An unspecified kind has no details, yet the semicolon after the channel stays.
    e.midiCommand = command(MidiCommandDataType::UNSPECIFIED, "");
    cases.push_back({"unspecified command kind", e, engine, "LOG 0.00 MidiCommand Send MIDI=MIDI::UNSPECIFIED;Ch0;"});

    // State and preset each have a dirty flag of their own: here the state is DIRTY and its preset
    // CLEAN.
    e = recordAt(0, Context::CurrentState, Operation::StateSetParam);
    e.state.emplace();
    e.state->source = StateSource::DEVICE;
    e.state->dirty = true;
    e.preset.emplace();
    e.preset->number = 3;
    e.preset->name = "Clean Amp";
    e.preset->source = PresetSource::DEVICE_STORAGE;
    cases.push_back({"live state with its preset", e, engine,
                     "LOG 0.00 CurrentState StateSetParam STATE=ST_SRC::DEVICE;DIRTY PRESET=3;Clean "
                     "Amp;PSRC::DEVICE_STORAGE;CLEAN"});

    // Unlike the other sections, a preset prints in the Core context too. Without values it shows
    // number -1 and an empty name, hence the two semicolons. An unknown source keeps its PSRC::
    // prefix.
    e = recordAt(0, Context::Core, Operation::Unspecified);
    e.preset.emplace();
    e.preset->source = static_cast<PresetSource>(9);
    e.preset->dirty = true;
    cases.push_back({"preset of any context, unknown source", e, engine,
                     "LOG 0.00 Core UNSPECIFIED PRESET=-1;;PSRC::UNKNOWN;DIRTY"});

    // A record older than the reference time gets a negative time. Context 42 prints UNSPECIFIED,
    // while the real enum value Context::Unspecified prints "Unspecified", as the next case shows.
    e = recordAt(-0.5, static_cast<Context>(42), Operation::Info);
    cases.push_back({"time before the reference, unknown context", e, engine, "LOG -0.50 UNSPECIFIED Info"});

    // Fixes the order of the sections: DEVMAN, PEDAL, MIDI, STATE, PRESET, MSG. The connection is
    // filled as well but gives way to the pedal.
    e = recordAt(1, Context::Unspecified, Operation::Receive);
    e.isError = true;
    e.deviceManager = deviceManagerInfo(0x1304, "DM");
    e.pedal = ruvenna();
    e.midiDevice = connection(true);
    e.midiCommand = command(MidiCommandDataType::CC, "MidiCC");
    e.state.emplace();
    e.preset.emplace();
    e.message = "all";
    cases.push_back({"every section", e, everything,
                     "1.00 {{~~ERROR~~}} Unspecified Receive DEVMAN=In:2;Out:3;detQ:1;current:DM  0x1304"
                     " PEDAL=Ruvenna;00AB;0x1304;Ch2;CONNECTED;Preset:5;POLL::RUNNING;DATA::LOADED;DIRTY"
                     " MIDI=MidiCC;Ch0;0=0 STATE=ST_SRC::UNKNOWN;CLEAN PRESET=-1;;PSRC::UNDEFINED;CLEAN MSG=all"});
    // With the pedal gone, the connection appears in its place, between DEVMAN and MIDI.
    e.pedal.reset();
    cases.push_back({"every section, no pedal", e, everything,
                     "1.00 {{~~ERROR~~}} Unspecified Receive DEVMAN=In:2;Out:3;detQ:1;current:DM  0x1304"
                     " MD=00AB; 0x1304;Ch1;CONNECTED MIDI=MidiCC;Ch0;0=0 STATE=ST_SRC::UNKNOWN;CLEAN"
                     " PRESET=-1;;PSRC::UNDEFINED;CLEAN MSG=all"});
    return cases;
}

} // namespace

TEST(ConsoleOutput, LinesForRecords)
{
    for (const auto& c : lineCases())
        EXPECT_EQ(ConsoleOutput::stringifyForConsole(c.entry, c.options), c.line) << c.what;
}

TEST(ConsoleOutput, CdprintWritesOneLineToTheSink)
{
    MidiLogTest::CapturedConsole console;
    auto e = recordAt(0.25, Context::Core, Operation::Started);
    e.message = "Core Started";
    // cdprint returns a callable that can be used repeatedly; each call adds one line with its own
    // line break.
    const Output out = ConsoleOutput::cdprint(engineOptions());
    out(e);
    out(e);
    EXPECT_EQ(console.printed, "LOG 0.25 Core Started MSG=Core Started\nLOG 0.25 Core Started MSG=Core Started\n");

    // An empty sink discards the text.
    ConsoleOutput::setSink(nullptr);
    EXPECT_NO_THROW(out(e));
}

TEST(ConsoleOutput, EngineOutputEndToEnd)
{
    MidiLogTest::CapturedConsole console;
    auto logger = MidiLogger::make();
    // Records pass the filter first and are printed only if it lets them through. Output and
    // enabling are set before anything is logged below.
    logger->setOutput(MidiLogTest::engineFilter() >> ConsoleOutput::cdprint(engineOptions()));
    logger->setEnabled(true);

    // The base class supplies the log member and stamps its records with the MidiDevice context.
    // Neither this object nor coreLog is handed the logger, yet both reach its output.
    struct Connection : LogContext<Context::MidiDevice> {};
    Connection connection;
    // The engine filter holds this record back, so it must not show in the printed text.
    connection.log.opQueueSend() << "dropped";
    connection.log.opError_Send("no reply");
    coreLog.opStarted() << "Core Started";

    // The times come from the real clock, so only their form is checked. regex_match must cover
    // the whole text, and an extra line, such as the dropped one, would fail the test.
    const std::regex expected("LOG [0-9]+\\.[0-9]{2} \\{\\{~~ERROR~~\\}\\} MidiDevice Send MSG=no reply\n"
                              "LOG [0-9]+\\.[0-9]{2} Core Started MSG=Core Started\n");
    EXPECT_TRUE(std::regex_match(console.printed, expected)) << console.printed;
}

TEST(ConsoleOutput, NameTables)
{
    EXPECT_EQ(stringify(Operation::NotifyCurrentPreset, true), "OP::NotifyCurrentPreset");
    EXPECT_EQ(stringify(Operation::PedalReceiveProgramChange, false), "PedalReceiveProgramChange");
    // Casts outside an enum must give a fallback text, negative ones included. The texts differ by
    // enum: UNSPECIFIED, UNDEFINED or UNKNOWN. Polling and storage states lose their prefix with
    // it; the others keep theirs.
    EXPECT_EQ(stringify(static_cast<Operation>(43), true), "OP::UNSPECIFIED");
    EXPECT_EQ(stringify(static_cast<Operation>(-1), false), "UNSPECIFIED");
    EXPECT_EQ(stringify(Context::CurrentState, true), "CTX::CurrentState");
    EXPECT_EQ(stringify(Context::Unspecified, false), "Unspecified");
    EXPECT_EQ(stringify(static_cast<Context>(8), true), "CTX::UNSPECIFIED");
    EXPECT_EQ(stringify(MidiCommandDataType::SYSEX, true), "MIDI::SYSEX");
    EXPECT_EQ(stringify(static_cast<MidiCommandDataType>(7), true), "MIDI::UNSPECIFIED");
    EXPECT_EQ(stringify(RequestState::STREAM_CONTROLLED, true), "STATE::STREAM_CONTROLLED");
    EXPECT_EQ(stringify(static_cast<RequestState>(6), true), "STATE::UNDEFINED");
    EXPECT_EQ(stringify(PollingState::WAIT_STOP, true), "POLL::WAIT_STOP");
    EXPECT_EQ(stringify(static_cast<PollingState>(9), true), "UNKNOWN");
    EXPECT_EQ(stringify(StorageState::NOT_LOADED, false), "NOT_LOADED");
    EXPECT_EQ(stringify(static_cast<StorageState>(-1), true), "UNKNOWN");
    EXPECT_EQ(stringify(PresetSource::BACKUP, true), "PSRC::BACKUP");
    EXPECT_EQ(stringify(static_cast<PresetSource>(9), true), "PSRC::UNKNOWN");
    EXPECT_EQ(stringify(StateSource::APP, true), "ST_SRC::APP");
    EXPECT_EQ(stringify(static_cast<StateSource>(5), true), "ST_SRC::UNKNOWN");
    EXPECT_EQ(stringify(DC::CendralJQ), "Cendral JQ");

    EXPECT_EQ(MidiCommandDebug::commandToString(127), "NACK");
    EXPECT_EQ(MidiCommandDebug::commandToString(74), "BEGIN");
    // Command numbers have gaps: 74 and 127 have names, 122 and 6 have none.
    EXPECT_EQ(MidiCommandDebug::commandToString(122), "undefined");
    EXPECT_EQ(MidiCommandDebug::commandToString(6), "undefined");
    EXPECT_EQ(MidiCommandDebug::targetToString(7), "CHANNEL");
    // The high byte of a target is ignored, so 0x106 reads as 6, PRESET.
    EXPECT_EQ(MidiCommandDebug::targetToString(0x106), "PRESET");
    EXPECT_EQ(MidiCommandDebug::targetToString(8), "undefined");
    EXPECT_EQ(MidiCommandDebug::targetToString(17), "undefined");
    EXPECT_EQ(MidiCommandDebug::idxToString(112), "DBG_EXEC_TEST");
    EXPECT_EQ(MidiCommandDebug::idxToString(127), "ALL");
    // An index isn't cut to 7 bits: 255 would otherwise become 127 and print ALL.
    EXPECT_EQ(MidiCommandDebug::idxToString(255), "undefined");
}

TEST(ConsoleOutput, TimeTexts)
{
    const auto t = LogClock::now();
    // The result is the first time minus the second, with the given number of decimals; it is
    // negative when the first is earlier, as in -0.250 below.
    EXPECT_EQ(stringifySecondsFrom(t + std::chrono::milliseconds(1500), t, 2), "1.50");
    EXPECT_EQ(stringifySecondsFrom(t, t, 2), "0.00");
    EXPECT_EQ(stringifySecondsFrom(t, t + std::chrono::milliseconds(250), 3), "-0.250");
    EXPECT_EQ(stringifySecondsFromRef(referenceTime + std::chrono::seconds(2), 1), "2.0");

    // The expected text is made from the same instant with the C library's local time, so the test
    // holds in any time zone.
    std::time_t now = LogClock::to_time_t(t);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[32];
    std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &local);
    EXPECT_EQ(stringifyYmdHms(t), expected);
    std::strftime(expected, sizeof expected, "%H:%M:%S", &local);
    EXPECT_EQ(stringifyHms(t), expected);
    // tm_year counts from 1900, so the offset is added back before comparing.
    EXPECT_EQ(stringify(t, "%Y"), std::to_string(local.tm_year + 1900));
}
