#pragma once

#include "DeviceManager/MidiProtocol.h"
#include "MidiLogger/MidiLogger.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// What a command waits on for its reply; the receiving side of the connection
// changes a command's state under `mutex` and then wakes the waiter.
struct SyncSource {
    std::mutex mutex;
    std::condition_variable condition;
    int timeout = 1000; // milliseconds
    // Bumped whenever a streamed reply makes progress, so that a stream that
    // goes quiet can be told from one that is still arriving.
    std::uint64_t activity = 0;
    // Set when the connection closes: no wait for an answer goes on.
    bool closed = false;
};

enum class State : int {
    CREATED = 0,
    WAIT_FOR_RESPONSE = 1,
    COMPLETE = 2,
    FAILED = 3,
    CANCELED = 4,
    STREAM_CONTROLLED = 5,
};
const char* stateName(State state);

enum class PortTaskType : int { ChannelMessage = 0, Command = 1 };

enum class CMD : int {
    RSVD = 0,
    SET = 1,
    GET = 2,
    SUB = 3,
    LOAD = 4,
    EXEC = 5,
    AUDITION = 6,
    BEGIN = 74,
    END = 76,
    INVALID_ALT = 122,
    INVALID = 124,
    CANCEL = 125,
    ACK = 126,
    NACK = 127,
};

enum class TGT : std::uint8_t {
    RSVD = 0,
    STATE = 1,
    CONFIG = 2,
    STORE = 3,
    INFO = 4,
    DIAG = 5,
    PRESET = 6,
    CHANNEL = 7,
    FILE = 8,
    USER = 16,
    MISC = 17,
};

enum class IDX : std::uint8_t {
    NOTHING = 0,
    CURRENT = 1,
    PENDING = 2,
    DBG_EXEC_TEST = 112,
    ALL = 127,
    ABSENT = 255,
};

// Log names; "undefined" for values without one.
const char* cmdName(CMD cmd);
const char* tgtName(TGT tgt);
const char* idxName(IDX idx);

// A unit of work queued on a pedal's connection.
class PortTask : public MidiLog::LogContext<MidiLog::Context::MidiCommand> {
public:
    explicit PortTask(PortTaskType kind) : kind(kind) {}
    PortTask(const PortTask& other);
    virtual ~PortTask() = default;

    // The bytes to send.
    virtual Bytes getData() = 0;
    virtual bool waitForResponse(SyncSource& source) = 0;
    virtual void resetResponseTimeout(SyncSource& source) = 0;
    virtual void debugPrint() {}

    std::atomic<State> state{State::CREATED};
    const PortTaskType kind;
    std::uint8_t channel = 0;
    std::atomic<bool> discard{false};
};

class MidiCommand : public PortTask {
public:
    using Callback = std::function<void(std::shared_ptr<MidiCommand>)>;

    MidiCommand(CMD cmd, TGT tgt, IDX idx);
    // Parses an incoming message; throws std::runtime_error with "Wrong message
    // size", "Not a sysex message" or "Don't conform protocol".
    explicit MidiCommand(const Bytes& message);
    MidiCommand(const MidiCommand& other);

    Bytes getData() override;
    virtual Bytes getPayloadData(int offset, int length);
    bool waitForResponse(SyncSource& source) override;
    void resetResponseTimeout(SyncSource& source) override;
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    bool parseHeader(const Bytes& bytes, std::size_t start) const;
    void push(const Bytes& bytes);
    // Reads under the source's mutex when called by the waiter.
    bool isFinished() const;

    std::shared_ptr<MidiCommand> getResponse() const;
    void setResponse(std::shared_ptr<MidiCommand> response);

    std::uint16_t fidpid = 0;
    CMD cmd;
    TGT tgt;
    IDX idx;
    int index = -1;
    int length = -1;
    bool lengthFlag = false;
    bool replyExpected = true;
    Bytes payload;
    int tries = 2;
    // How long one try waits for the answer; 0 takes the connection's reply
    // time-out.
    int replyWaitMs = 0;
    // Set by a sender that gives up: the connection makes no further attempt.
    std::atomic<bool> abandoned{false};
    // When every try failed, the callback is called with an empty reply.
    bool callOnFailure = true;
    // A received report (SET of the live state, settings, misc or user
    // values) that repeats, byte for byte, the last one of its target on its
    // connection: the connection logs nothing for it.
    bool repeatsLastReport = false;
    // Set by a sender whose callback only notes the answer and wakes its
    // waiter: an answer that repeats the last report of its target is then
    // matched on the thread that received it, without the hop to the
    // connection's input queue.
    bool matchedWhereReceived = false;
    Callback callback;
    // Called on the connection's sender just before each try after the
    // first goes out: a peer that answers late answers every try it got.
    std::function<void()> beforeRetry;
    int sendPause = 50;
    Bytes headerMask{MidiProtocol::SysExStart, MidiProtocol::MakerId0, MidiProtocol::MakerId1, MidiProtocol::MakerId2,
                     MidiProtocol::AnyByte,    MidiProtocol::AnyByte,  MidiProtocol::JsonFrame};

private:
    mutable std::mutex responseMutex_;
    std::shared_ptr<MidiCommand> response_;
};

class MidiCC : public PortTask {
public:
    MidiCC(int controller, int value);
    // Parses a received control change; throws "Wrong message size", "Not a CC"
    // or "Midi byte out of range".
    explicit MidiCC(const Bytes& message);
    MidiCC(const MidiCC& other) = default;

    Bytes getData() override;
    bool waitForResponse(SyncSource& source) override;
    void resetResponseTimeout(SyncSource&) override {}
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    int controller = 0;
    int value = 0;
};

class MidiPC : public PortTask {
public:
    explicit MidiPC(int program);
    MidiPC(const MidiPC& other) = default;

    Bytes getData() override;
    bool waitForResponse(SyncSource& source) override;
    void resetResponseTimeout(SyncSource&) override {}
    void collectLogData(MidiLog::MidiLogEntry& entry) const override;

    int program = 0;
};

// True for the byte-opcode models (family Kavrinth).
bool isLegacyDevice(unsigned fidpid);

// True when every data byte of a MIDI message is below 0x80 (for a system-
// exclusive frame, every byte between F0 and F7).
bool hasSevenBitData(const Bytes& message);
