/*
 * Turns structured log records into text lines and sends them to a replaceable sink. The name
 * tables map enum values to fixed words, and stringifyForConsole joins these with the record's
 * relative time and the sections its context calls for. The function object made by cdprint does
 * this rendering for each record and passes the line to CDPrint, which formats it and calls the
 * sink. The sink is shared by all threads under one lock, which is held while the sink runs;
 * rendering happens before that lock is taken.
 */
#include "MidiLogger/ConsoleOutput.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <iomanip>
#include <mutex>
#include <sstream>
#include <utility>

namespace MidiLog {

const LogClock::time_point referenceTime = LogClock::now();

namespace {

// Guards consoleSink and is held during the sink's call, so texts arrive one at a time. The mutex
// is not recursive: a sink must not call CDPrint or setSink.
std::mutex sinkLock;
ConsoleOutput::Sink consoleSink = [](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); };

// With the prefix "CTX::" and the name "Core" this gives "CTX::Core", or plain "Core" when
// withPrefix is false.
std::string named(const char* prefix, bool withPrefix, const char* name)
{
    return withPrefix ? std::string(prefix) + name : std::string(name);
}

const char* operationName(Operation operation)
{
    // Indexed by the numeric value of Operation, so the order must match the enum: QueueSend is 7
    // and names[7] is "QueueSend". A new operation needs its name at the same position and a
    // larger array size; enlarging the array without adding the name would leave a null pointer
    // there.
    static constexpr std::array<const char*, 43> names = {
        "UNSPECIFIED",
        "Debug",
        "Info",
        "Started",
        "Stopped",
        "Connected",
        "Disconnected",
        "QueueSend",
        "Send",
        "FlushSend",
        "WaitingForResponse",
        "ResponseTimedOut",
        "QueueReceive",
        "Receive",
        "DeviceScanStarted",
        "DeviceFound",
        "DeviceLost",
        "CurrentDeviceChanged",
        "PollingStatusChanged",
        "PollingForStateChanges",
        "PollingFoundStateChanges",
        "PedalMarkedDirty",
        "PedalMarkedClean",
        "PedalStorageStateChanged",
        "PedalApplyBackup",
        "PedalLoadManyPresets",
        "PedalWriteChangedPresets",
        "PedalSelectPreset",
        "PedalReceiveProgramChange",
        "PresetSetAsCurrent",
        "PresetMarkedDirty",
        "PresetMarkedClean",
        "PresetReload",
        "PresetRead",
        "PresetWrite",
        "PresetAudition",
        "PresetRenamed",
        "StateApplyingDiff",
        "StateSetParam",
        "StateSetCurrentPreset",
        "StateAssignParamsFromDevice",
        "NotifyCurrentState",
        "NotifyCurrentPreset",
    };
    // The enum can hold any 32-bit number, for instance after a cast, so both ends are checked: -1
    // and 43 both give "UNSPECIFIED".
    const auto v = static_cast<std::int32_t>(operation);
    return v >= 0 && v < static_cast<std::int32_t>(names.size()) ? names[static_cast<std::size_t>(v)] : names[0];
}

const char* contextName(Context context)
{
    // Without a default label, compilers can warn when a new enumerator has no case. Numbers
    // outside the enum leave the switch and get the upper-case "UNSPECIFIED", which differs from
    // the real value's "Unspecified".
    switch (context) {
    case Context::Unspecified:
        return "Unspecified";
    case Context::Core:
        return "Core";
    case Context::DeviceManager:
        return "DeviceManager";
    case Context::MidiDevice:
        return "MidiDevice";
    case Context::MidiCommand:
        return "MidiCommand";
    case Context::Device:
        return "Device";
    case Context::Preset:
        return "Preset";
    case Context::CurrentState:
        return "CurrentState";
    }
    return "UNSPECIFIED";
}

const char* cleanOrDirty(bool dirty) { return dirty ? "DIRTY" : "CLEAN"; }

} // namespace

// --- Name tables -------------------------------------------------------------

std::string stringify(Operation operation, bool withPrefix)
{
    return named("OP::", withPrefix, operationName(operation));
}

std::string stringify(Context context, bool withPrefix) { return named("CTX::", withPrefix, contextName(context)); }

std::string stringify(MidiCommandDataType type, bool withPrefix)
{
    // The starting name serves both the UNSPECIFIED enumerator and numbers outside the enum.
    const char* name = "UNSPECIFIED";
    switch (type) {
    case MidiCommandDataType::UNSPECIFIED:
        break;
    case MidiCommandDataType::CC:
        name = "CC";
        break;
    case MidiCommandDataType::PC:
        name = "PC";
        break;
    case MidiCommandDataType::RC:
        name = "RC";
        break;
    case MidiCommandDataType::SYSEX:
        name = "SYSEX";
        break;
    }
    return named("MIDI::", withPrefix, name);
}

std::string stringify(RequestState state, bool withPrefix)
{
    // No enumerator has this name, so "UNDEFINED" in a log means that the number matched none of
    // the known request states.
    const char* name = "UNDEFINED";
    switch (state) {
    case RequestState::CREATED:
        name = "CREATED";
        break;
    case RequestState::WAIT_FOR_RESPONSE:
        name = "WAIT_FOR_RESPONSE";
        break;
    case RequestState::COMPLETE:
        name = "COMPLETE";
        break;
    case RequestState::FAILED:
        name = "FAILED";
        break;
    case RequestState::CANCELED:
        name = "CANCELED";
        break;
    case RequestState::STREAM_CONTROLLED:
        name = "STREAM_CONTROLLED";
        break;
    }
    return named("STATE::", withPrefix, name);
}

std::string stringify(PollingState state, bool withPrefix)
{
    switch (state) {
    case PollingState::INITIAL:
        return named("POLL::", withPrefix, "INITIAL");
    case PollingState::RUNNING:
        return named("POLL::", withPrefix, "RUNNING");
    case PollingState::WAIT_PAUSE:
        return named("POLL::", withPrefix, "WAIT_PAUSE");
    case PollingState::PAUSED:
        return named("POLL::", withPrefix, "PAUSED");
    case PollingState::WAIT_STOP:
        return named("POLL::", withPrefix, "WAIT_STOP");
    case PollingState::STOPPED:
        return named("POLL::", withPrefix, "STOPPED");
    }
    // Reached only by numbers outside the enum; unlike the named states, the result has no
    // "POLL::" even when withPrefix is true.
    return "UNKNOWN";
}

std::string stringify(StorageState state, bool withPrefix)
{
    switch (state) {
    case StorageState::UNDEFINED:
        return named("DATA::", withPrefix, "UNDEFINED");
    case StorageState::NOT_LOADED:
        return named("DATA::", withPrefix, "NOT_LOADED");
    case StorageState::LOADING:
        return named("DATA::", withPrefix, "LOADING");
    case StorageState::LOADED:
        return named("DATA::", withPrefix, "LOADED");
    }
    return "UNKNOWN";
}

std::string stringify(PresetSource source, bool withPrefix)
{
    // "UNKNOWN" marks a number outside the enum, while "UNDEFINED" is a real source value.
    const char* name = "UNKNOWN";
    switch (source) {
    case PresetSource::LIBRARY:
        name = "LIBRARY";
        break;
    case PresetSource::BACKUP:
        name = "BACKUP";
        break;
    case PresetSource::DEVICE_STORAGE:
        name = "DEVICE_STORAGE";
        break;
    case PresetSource::UNDEFINED:
        name = "UNDEFINED";
        break;
    }
    return named("PSRC::", withPrefix, name);
}

std::string stringify(StateSource source, bool withPrefix)
{
    const char* name = "UNKNOWN";
    switch (source) {
    case StateSource::UNKNOWN:
        break;
    case StateSource::APP:
        name = "APP";
        break;
    case StateSource::DEVICE:
        name = "DEVICE";
        break;
    case StateSource::DEVICE_STORAGE:
        name = "DEVICE_STORAGE";
        break;
    }
    return named("ST_SRC::", withPrefix, name);
}

std::string stringify(DC::DeviceType type) { return DC::DeviceTypes::getName(type, false); }

std::string stringify(LogClock::time_point time, const char* format)
{
    const std::time_t t = LogClock::to_time_t(time);
    std::tm local{};
    // Fills the caller's own struct instead of the shared buffer that localtime uses, so several
    // threads can format times at once.
    localtime_r(&t, &local);
    std::ostringstream out;
    out << std::put_time(&local, format);
    return out.str();
}

std::string stringifyYmdHms(LogClock::time_point time) { return stringify(time, "%Y-%m-%d %H:%M:%S"); }

std::string stringifyHms(LogClock::time_point time) { return stringify(time, "%H:%M:%S"); }

std::string stringifySecondsFrom(LogClock::time_point time, LogClock::time_point from, int precision)
{
    // Seconds held as a double keep the fraction. With precision 2, a time 1.5 s after `from`
    // gives "1.50", and one 0.25 s before it gives "-0.25".
    const std::chrono::duration<double> seconds = time - from;
    std::ostringstream out;
    out << std::fixed << std::setprecision(precision) << seconds.count();
    return out.str();
}

std::string stringifySecondsFromRef(LogClock::time_point time, int precision)
{
    return stringifySecondsFrom(time, referenceTime, precision);
}

// --- Console line ------------------------------------------------------------

namespace ConsoleOutput {

// The time, context and operation are always printed; other parts appear only if the record has
// them and, for most sections, if the context matches or showAllSections is set. With no prefix,
// an Info record from Core, 1.5 s after the reference time and with the message "hi", becomes
// "1.50 Core Info MSG=hi".
std::string stringifyForConsole(const MidiLogEntry& entry, const ConsoleOptions& options)
{
    const Context ctx = entry.context;
    const bool all = options.showAllSections;
    std::ostringstream out;

    out << options.prefix << stringifySecondsFromRef(entry.time, 2);
    if (entry.isError)
        out << " {{~~ERROR~~}}";
    out << ' ' << stringify(ctx, false) << ' ' << stringify(entry.operation, false);

    if (entry.deviceManager && (all || ctx == Context::DeviceManager)) {
        const auto& dm = *entry.deviceManager;
        out << " DEVMAN="
            << "In:" << dm.inputs << ";Out:" << dm.outputs << ";detQ:" << dm.detectionQueue << ";current:";
        if (!options.hideNames)
            out << dm.currentName << ' ';
        // std::hex stays in force on the stream, so it is switched back to decimal at once;
        // otherwise later channels and preset numbers would print in hex. There is no zero
        // padding: 258 prints as 0x102.
        out << " 0x" << std::hex << dm.currentFidpid << std::dec;
    }

    // Remembers that the pedal section was written, because it already shows the serial, channel
    // and connection that the plain device section would repeat.
    bool pedalPrinted = false;
    if (entry.pedal && (all || ctx == Context::Device || ctx == Context::MidiDevice || ctx == Context::DeviceManager)) {
        pedalPrinted = true;
        const auto& p = *entry.pedal;
        out << " PEDAL=" << stringify(p.deviceType);
        if (!options.hideNames)
            out << ';' << p.serial;
        if (!options.hidePedalFidpid)
            out << ";0x" << std::hex << p.fidpid << std::dec;
        out << ";Ch" << p.channel;
        // A connected pedal shows CONNECTED even if it is also virtual; VIRTUAL appears only for
        // one that is not connected.
        out << (p.connected ? ";CONNECTED" : p.isVirtual ? ";VIRTUAL" : ";DISCONNECTED");
        out << ";Preset:" << p.presetNumber;
        out << ';' << stringify(p.pollingState, true);
        // The age is measured up to the record's own time, not the time of printing, so it stays
        // correct if the record is rendered later.
        if (p.lastPolled)
            out << ";LAST_POLLED=" << stringifySecondsFrom(entry.time, *p.lastPolled, 2) << "s ago";
        out << ';' << stringify(p.storageState, true);
        out << ';' << cleanOrDirty(p.dirty);
    }

    if (entry.midiDevice && !pedalPrinted && (all || ctx == Context::MidiDevice || ctx == Context::DeviceManager)) {
        const auto& md = *entry.midiDevice;
        out << " MD=";
        if (!options.hideNames)
            out << md.serial << "; ";
        out << "0x" << std::hex << md.fidpid << std::dec << ";Ch" << md.channel << ';'
            << (md.connected ? "CONNECTED" : "DISCONNECTED");
    }

    if (entry.midiCommand && (all || ctx == Context::MidiCommand)) {
        const auto& c = *entry.midiCommand;
        // A class name, when the command has one, takes the place of the generic "MIDI::" type
        // name.
        out << " MIDI=" << (c.className.empty() ? stringify(c.type, true) : c.className);
        out << ";Ch" << c.channel << ';';
        // The type decides which fields are read, since the others keep their defaults or have no
        // meaning for it. A CC command with number 7 and value 100 prints "7=100".
        switch (c.type) {
        case MidiCommandDataType::CC:
            out << c.ccNumber << '=' << c.ccValue;
            break;
        case MidiCommandDataType::PC:
            out << "Patch=" << c.program;
            break;
        case MidiCommandDataType::RC:
            out << "0x" << std::hex << c.fidpid << std::dec << ';'
                << "CMD::" << MidiCommandDebug::commandToString(c.cmd) << ' '
                << "TGT::" << MidiCommandDebug::targetToString(c.tgt) << ' '
                << "IDX::" << MidiCommandDebug::idxToString(c.idx) << " (" << c.presetIndex << ')' << ';'
                << c.payloadSize << " bytes";
            break;
        case MidiCommandDataType::SYSEX:
            out << c.payloadSize << " bytes";
            break;
        case MidiCommandDataType::UNSPECIFIED:
            break;
        }
    }

    if (entry.state && (all || ctx == Context::CurrentState))
        out << " STATE=" << stringify(entry.state->source, true) << ';' << cleanOrDirty(entry.state->dirty);

    // Unlike the sections above, a preset is printed whatever the context, so a pedal operation
    // that carries one shows it too.
    if (entry.preset) {
        const auto& p = *entry.preset;
        out << " PRESET=" << p.number << ';' << p.name << ';' << stringify(p.source, true) << ';'
            << cleanOrDirty(p.dirty);
    }

    if (!entry.message.empty())
        out << " MSG=" << entry.message;

    return out.str();
}

Output cdprint(ConsoleOptions options)
{
    // The returned function owns its options, so it can outlive the caller's. The line goes in as
    // an argument, never as the format, so a percent sign in a preset name or message is printed
    // as it stands. The newline travels in the same call, which keeps lines from different threads
    // apart.
    return [options = std::move(options)](const MidiLogEntry& entry) {
        const std::string line = stringifyForConsole(entry, options);
        CDPrint("%s\n", line.c_str());
    };
}

// Waits for a sink call in progress, so once this returns CDPrint no longer uses the old sink.
// Passing the returned sink back in restores the earlier output.
Sink setSink(Sink sink)
{
    std::lock_guard guard(sinkLock);
    return std::exchange(consoleSink, std::move(sink));
}

} // namespace ConsoleOutput

} // namespace MidiLog

// --- Command value names -----------------------------------------------------

namespace MidiCommandDebug {

// The whole number is compared here, whereas targetToString and idxToString look only at the low
// byte: 257 is "undefined" as a command but "STATE" as a target.
std::string commandToString(int cmd)
{
    switch (cmd) {
    case 0:
        return "RSVD";
    case 1:
        return "SET";
    case 2:
        return "GET";
    case 3:
        return "SUB";
    case 4:
        return "LOAD";
    case 5:
        return "EXEC";
    case 74:
        return "BEGIN";
    case 76:
        return "END";
    case 124:
        return "INVALID";
    case 125:
        return "CANCEL";
    case 126:
        return "ACK";
    case 127:
        return "NACK";
    default:
        return "undefined";
    }
}

std::string targetToString(int tgt)
{
    // Masking also makes negative input well defined: -1 becomes 255, which has no name and gives
    // "undefined".
    switch (tgt & 0xFF) {
    case 0:
        return "RSVD";
    case 1:
        return "STATE";
    case 2:
        return "CONFIG";
    case 3:
        return "STORE";
    case 4:
        return "INFO";
    case 5:
        return "DIAG";
    case 6:
        return "PRESET";
    case 7:
        return "CHANNEL";
    default:
        return "undefined";
    }
}

std::string idxToString(int idx)
{
    switch (idx & 0xFF) {
    case 0:
        return "NOTHING";
    case 1:
        return "CURRENT";
    case 2:
        return "PENDING";
    case 112:
        return "DBG_EXEC_TEST";
    case 127:
        return "ALL";
    default:
        return "undefined";
    }
}

} // namespace MidiCommandDebug

// Formats in two passes, first to learn the length and then to fill a string of that size, so long
// lines are not cut. Empty text and formatting errors, where the size is 0 or negative, never
// reach the sink.
void CDPrint(const char* format, ...)
{
    std::lock_guard guard(MidiLog::sinkLock);
    // Checked before va_start, so this early return needs no va_end and skips the formatting cost.
    if (!MidiLog::consoleSink)
        return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up the argument list it is given, so it gets a copy and `args` stays
    // fresh for the second pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size > 0) {
        std::string text(static_cast<std::size_t>(size), '\0');
        // The extra byte is for the terminator, which lands on the string's own closing null. For
        // "abc" and a newline the size is 4 and the limit 5.
        std::vsnprintf(text.data(), text.size() + 1, format, args);
        // The text is a local string, so a sink that needs it after the call must copy it.
        MidiLog::consoleSink(text);
    }
    va_end(args);
}
