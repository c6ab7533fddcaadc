/*
 * Defines the record that travels through the structured log and the enums that classify it.
 * MidiLogger sets the time, context, operation, message and error flag, then lets the contexts add
 * to the record through collectLogData before it goes to the output. Filters decide on these
 * values and on which optional sections are present, and the console renderer turns them into
 * text. An empty section means nothing was supplied, which is different from a section holding
 * default values.
 */
#pragma once

#include "Registry/DeviceType.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace MidiLog {

// Besides naming the origin, the context selects what a console line shows: a Device record prints
// its pedal section but leaves out a MIDI command unless all sections are requested.
enum class Context : std::int32_t {
    Unspecified = 0,
    Core = 1,
    DeviceManager = 2,
    MidiDevice = 3,
    MidiCommand = 4,
    Device = 5,
    Preset = 6,
    CurrentState = 7,
};

// The numbers index the name array in ConsoleOutput.cpp, so they must stay gapless from 0. A new
// operation takes 43 and needs its name added at the end of that array.
enum class Operation : std::int32_t {
    Unspecified = 0,
    Debug = 1,
    Info = 2,
    Started = 3,
    Stopped = 4,
    Connected = 5,
    Disconnected = 6,
    QueueSend = 7,
    Send = 8,
    FlushSend = 9,
    WaitingForResponse = 10,
    ResponseTimedOut = 11,
    QueueReceive = 12,
    Receive = 13,
    DeviceScanStarted = 14,
    DeviceFound = 15,
    DeviceLost = 16,
    CurrentDeviceChanged = 17,
    PollingStatusChanged = 18,
    PollingForStateChanges = 19,
    PollingFoundStateChanges = 20,
    PedalMarkedDirty = 21,
    PedalMarkedClean = 22,
    PedalStorageStateChanged = 23,
    PedalApplyBackup = 24,
    PedalLoadManyPresets = 25,
    PedalWriteChangedPresets = 26,
    PedalSelectPreset = 27,
    PedalReceiveProgramChange = 28,
    PresetSetAsCurrent = 29,
    PresetMarkedDirty = 30,
    PresetMarkedClean = 31,
    PresetReload = 32,
    PresetRead = 33,
    PresetWrite = 34,
    PresetAudition = 35,
    PresetRenamed = 36,
    StateApplyingDiff = 37,
    StateSetParam = 38,
    StateSetCurrentPreset = 39,
    StateAssignParamsFromDevice = 40,
    NotifyCurrentState = 41,
    NotifyCurrentPreset = 42,
};

// Tells readers of MidiCommandData which of its fields carry meaning.
enum class MidiCommandDataType : std::int32_t {
    UNSPECIFIED = 0,
    CC = 1,
    PC = 2,
    RC = 3,
    SYSEX = 4,
};

// The record keeps its own copies of the state values of commands, pedals,
// presets and live state, so the log does not depend on those classes. The
// numbers are the same as theirs: fill the fields with a static_cast.

// Request state of a queued command.
enum class RequestState : std::int32_t {
    CREATED = 0,
    WAIT_FOR_RESPONSE = 1,
    COMPLETE = 2,
    FAILED = 3,
    CANCELED = 4,
    STREAM_CONTROLLED = 5,
};

// Polling state of a JSON-protocol pedal.
enum class PollingState : std::int32_t {
    INITIAL = 0,
    RUNNING = 1,
    WAIT_PAUSE = 2,
    PAUSED = 3,
    WAIT_STOP = 4,
    STOPPED = 5,
};

// State of a pedal's preset storage.
enum class StorageState : std::int32_t {
    UNDEFINED = 0,
    NOT_LOADED = 1,
    LOADING = 2,
    LOADED = 3,
};

// Where a preset comes from.
enum class PresetSource : std::int32_t {
    LIBRARY = 0,
    BACKUP = 1,
    DEVICE_STORAGE = 2,
    // Not zero, so a zeroed value would read as LIBRARY; PresetData therefore names UNDEFINED as
    // its default explicitly.
    UNDEFINED = 3,
};

// Who changed a pedal's live state last.
enum class StateSource : std::int32_t {
    // Being negative, this needs the signed underlying type and cannot serve directly as an array
    // index.
    UNKNOWN = -1,
    APP = 0,
    DEVICE = 1,
    DEVICE_STORAGE = 2,
};

using LogClock = std::chrono::system_clock;
using LogTimePoint = std::chrono::time_point<LogClock, std::chrono::microseconds>;

// Drops anything finer than a microsecond. The system clock can be set back, so a later record may
// carry an earlier time.
inline LogTimePoint logNow() { return std::chrono::time_point_cast<std::chrono::microseconds>(LogClock::now()); }

// One structured log record.
struct MidiLogEntry {
    struct DeviceManagerInfo {
        std::uint64_t inputs = 0;
        std::uint64_t outputs = 0;
        std::uint64_t detectionQueue = 0;
        std::uint16_t currentFidpid = 0;
        std::string currentName;
    };

    struct MidiDeviceInfo {
        std::string serial;
        std::int32_t fidpid = 0;
        std::int32_t channel = 0;
        bool connected = false;
    };

    // If a record has both this and a MidiDeviceInfo, the console line prints only this one
    // whenever it shows the pedal section.
    struct PedalInfo {
        std::string serial;
        std::uint16_t fidpid = 0;
        std::int32_t presetNumber = -1;
        DC::DeviceType deviceType = DC::None;
        bool connected = false;
        bool isVirtual = false;
        std::int32_t channel = 0;
        bool dirty = false;
        StorageState storageState = StorageState::UNDEFINED;
        PollingState pollingState = PollingState::INITIAL;
        // When empty, the console line leaves out the LAST_POLLED part.
        std::optional<LogTimePoint> lastPolled;
    };

    // One struct serves all command types: a PC command is described by `program`, a CC command by
    // `ccNumber` and `ccValue`, and the remaining fields keep their defaults.
    struct MidiCommandData {
        MidiCommandDataType type = MidiCommandDataType::UNSPECIFIED;
        std::int32_t channel = 0;
        std::int32_t ccNumber = 0;
        std::int32_t ccValue = 0;
        std::int32_t program = 0;
        std::uint16_t fidpid = 0;
        std::int32_t cmd = 0; // CMD value of the frame
        std::uint8_t tgt = 0; // TGT value
        std::uint8_t idx = 0; // IDX value
        std::int32_t presetIndex = -1;
        std::uint64_t payloadSize = 0;
        RequestState requestState = RequestState::CREATED;
        // If not empty, shown in the console line instead of the type name.
        std::string className;
    };

    struct PresetData {
        std::string name;
        std::int32_t number = -1;
        PresetSource source = PresetSource::UNDEFINED;
        bool dirty = false;
    };

    struct CurrentStateInfo {
        StateSource source = StateSource::UNKNOWN;
        bool dirty = false;
    };

    // Defaults to the clock's epoch, so a record built by hand needs a time, or its relative time
    // comes out as a huge negative number.
    LogTimePoint time{};
    Context context = Context::Unspecified;
    Operation operation = Operation::Unspecified;
    std::optional<DeviceManagerInfo> deviceManager;
    std::optional<MidiDeviceInfo> midiDevice;
    // Presence alone matters to filtering: the `pedal` filter passes a record from any context
    // once this is set, and `presets` treats the preset section likewise.
    std::optional<PedalInfo> pedal;
    std::optional<MidiCommandData> midiCommand;
    std::optional<PresetData> preset;
    std::optional<CurrentStateInfo> state;
    std::string message;
    // Independent of the operation: a Send record, for example, can be an error and then passes
    // both the `errors` and `exchange` filters.
    bool isError = false;
};

} // namespace MidiLog
