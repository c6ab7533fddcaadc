/*
 * Turns MIDI tasks into bytes, parses received system-exclusive frames back into commands, and
 * blocks a sender until its command is answered. getData builds the frame and waitForResponse then
 * holds the calling thread, while the receiving side stores a response, changes the state and
 * wakes the waiter through the shared SyncSource. State and activity change under the source's
 * mutex; the response has its own mutex, so it can be read whether or not the source is locked.
 * Control and program changes expect no answer and only pause.
 */
#include "DeviceManager/MidiComand.h"

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <typeinfo>

namespace {

// Splits a number into two seven-bit bytes, high part first, since data bytes inside a frame must
// stay below 0x80. 300 goes out as 2 and 44 (2 * 128 + 44). Only 14 bits survive, so values above
// 16383 lose their upper part.
void pushPair(Bytes& frame, int value)
{
    frame.push_back(static_cast<unsigned char>((value >> 7) & 0x7F));
    frame.push_back(static_cast<unsigned char>(value & 0x7F));
}

// Commands that answer or end an exchange; the parsing constructor reads no target, index or
// payload for them.
bool isStatusCommand(CMD cmd)
{
    switch (cmd) {
    case CMD::ACK:
    case CMD::NACK:
    case CMD::CANCEL:
    case CMD::INVALID:
    case CMD::INVALID_ALT:
    case CMD::END:
        return true;
    default:
        return false;
    }
}

} // namespace

const char* stateName(State state)
{
    switch (state) {
    case State::CREATED:
        return "CREATED";
    case State::WAIT_FOR_RESPONSE:
        return "WAIT_FOR_RESPONSE";
    case State::COMPLETE:
        return "COMPLETE";
    case State::FAILED:
        return "FAILED";
    case State::CANCELED:
        return "CANCELED";
    case State::STREAM_CONTROLLED:
        return "STREAM_CONTROLLED";
    }
    // Reached only by a number outside the enumeration. With no default label above, a compiler
    // can warn when a new state is left out.
    return "undefined";
}

const char* cmdName(CMD cmd)
{
    switch (cmd) {
    case CMD::RSVD:
        return "RSVD";
    case CMD::SET:
        return "SET";
    case CMD::GET:
        return "GET";
    case CMD::SUB:
        return "SUB";
    case CMD::LOAD:
        return "LOAD";
    case CMD::EXEC:
        return "EXEC";
    case CMD::BEGIN:
        return "BEGIN";
    case CMD::END:
        return "END";
    case CMD::INVALID:
        return "INVALID";
    case CMD::CANCEL:
        return "CANCEL";
    case CMD::ACK:
        return "ACK";
    case CMD::NACK:
        return "NACK";
    // AUDITION and INVALID_ALT also end here, as does a raw command byte taken from a received
    // frame that matches no enumerator.
    default:
        return "undefined";
    }
}

const char* tgtName(TGT tgt)
{
    switch (tgt) {
    case TGT::RSVD:
        return "RSVD";
    case TGT::STATE:
        return "STATE";
    case TGT::CONFIG:
        return "CONFIG";
    case TGT::STORE:
        return "STORE";
    case TGT::INFO:
        return "INFO";
    case TGT::DIAG:
        return "DIAG";
    case TGT::PRESET:
        return "PRESET";
    case TGT::CHANNEL:
        return "CHANNEL";
    default:
        return "undefined";
    }
}

const char* idxName(IDX idx)
{
    switch (idx) {
    case IDX::NOTHING:
        return "NOTHING";
    case IDX::CURRENT:
        return "CURRENT";
    case IDX::PENDING:
        return "PENDING";
    case IDX::DBG_EXEC_TEST:
        return "DBG_EXEC_TEST";
    case IDX::ALL:
        return "ALL";
    default:
        return "undefined";
    }
}

// Atomics cannot be copied, so their values are loaded one by one; the copy is no snapshot of both
// at a single moment.
PortTask::PortTask(const PortTask& other)
    : LogContext(other), state(other.state.load()), kind(other.kind), channel(other.channel),
      discard(other.discard.load())
{
}

// ---- MidiCommand

MidiCommand::MidiCommand(CMD cmd, TGT tgt, IDX idx) : PortTask(PortTaskType::Command), cmd(cmd), tgt(tgt), idx(idx) {}

MidiCommand::MidiCommand(const Bytes& message)
    : PortTask(PortTaskType::Command), cmd(CMD::RSVD), tgt(TGT::RSVD), idx(IDX::ABSENT)
{
    // Must come first: the fixed reads below go up to byte 8, and front and back need a non-empty
    // message.
    if (message.size() < 10)
        throw std::runtime_error("Wrong message size");
    if (message.front() != MidiProtocol::SysExStart || message.back() != MidiProtocol::SysExEnd)
        throw std::runtime_error("Not a sysex message");
    // headerMask already holds its default here, because member initialisers run before the
    // constructor body.
    if (!parseHeader(message, 0))
        throw std::runtime_error("Don't conform protocol");
    fidpid = static_cast<std::uint16_t>((message[4] << 8) + (message[5] & 0x7F));
    channel = message[7];
    cmd = static_cast<CMD>(message[8]);
    // A status frame keeps target RSVD, index ABSENT and an empty payload, whatever bytes follow
    // the command.
    if (isStatusCommand(cmd))
        return;
    // A short frame may lack its target or index byte; never read the final F7 as one.
    const std::size_t last = message.size() - 1;
    // In a 10-byte frame last is 9, so byte 9 is the closing F7 and the target stays RSVD. In a
    // 13-byte frame last is 12: bytes 9 and 10 are target and index, and byte 11 is the whole
    // payload.
    if (9 < last)
        tgt = static_cast<TGT>(message[9]);
    if (10 < last)
        idx = static_cast<IDX>(message[10]);
    if (11 < last)
        payload.assign(message.begin() + 11, message.begin() + static_cast<std::ptrdiff_t>(last));
}

// The mutex is not copied; the new command gets its own. The response is fetched through
// getResponse so that the other command's lock is held during the read, and both commands then
// share the same response object.
MidiCommand::MidiCommand(const MidiCommand& other)
    : PortTask(other), fidpid(other.fidpid), cmd(other.cmd), tgt(other.tgt), idx(other.idx), index(other.index),
      length(other.length), lengthFlag(other.lengthFlag), replyExpected(other.replyExpected), payload(other.payload),
      tries(other.tries), replyWaitMs(other.replyWaitMs), abandoned(other.abandoned.load()),
      callOnFailure(other.callOnFailure), callback(other.callback), beforeRetry(other.beforeRetry),
      sendPause(other.sendPause), headerMask(other.headerMask), response_(other.getResponse())
{
}

Bytes MidiCommand::getData()
{
    // The body comes from the virtual getPayloadData, not from the payload member; a derived
    // command overrides it to send data, while the base class sends none.
    Bytes body = getPayloadData(-1, -1);
    Bytes frame;
    // 16 covers everything around the body: 11 bytes up to the index byte, two optional pairs of
    // 2, and the closing F7.
    frame.reserve(body.size() + 16);
    frame.insert(frame.end(),
                 {MidiProtocol::SysExStart, MidiProtocol::MakerId0, MidiProtocol::MakerId1, MidiProtocol::MakerId2});
    frame.push_back(static_cast<unsigned char>(fidpid >> 8));
    frame.push_back(static_cast<unsigned char>(fidpid & 0xFF));
    frame.push_back(MidiProtocol::JsonFrame);
    frame.push_back(channel);
    frame.push_back(static_cast<unsigned char>(static_cast<int>(cmd) & 0xFF));
    frame.push_back(static_cast<unsigned char>(tgt));
    frame.push_back(static_cast<unsigned char>(idx));
    // A negative index means there is none, and the pair is left out entirely; 0 is a real index
    // and is sent.
    if (index >= 0)
        pushPair(frame, index);
    if (lengthFlag)
        pushPair(frame, length > 0 ? length : 0);
    frame.insert(frame.end(), body.begin(), body.end());
    frame.push_back(0xF7);
    return frame;
}

Bytes MidiCommand::getPayloadData(int, int) { return {}; }

bool MidiCommand::parseHeader(const Bytes& bytes, std::size_t start) const
{
    // Start is compared first because the subtraction is unsigned: a start past the end would wrap
    // to a huge number and let the loop read out of bounds.
    if (start > bytes.size() || bytes.size() - start < headerMask.size())
        return false;
    // A mask byte of 0xFF accepts whatever stands at that place. Bytes after the mask are not
    // looked at.
    for (std::size_t i = 0; i < headerMask.size(); ++i) {
        if (headerMask[i] != 0xFF && headerMask[i] != bytes[start + i])
            return false;
    }
    return true;
}

void MidiCommand::push(const Bytes& bytes) { payload.insert(payload.end(), bytes.begin(), bytes.end()); }

bool MidiCommand::isFinished() const
{
    // With a reply expected, a final state alone does not finish the command; the response must be
    // stored as well. The receiver therefore needs both in place before it wakes the waiter.
    if (replyExpected && !getResponse())
        return false;
    const State s = state.load();
    return s == State::COMPLETE || s == State::FAILED || s == State::CANCELED;
}

std::shared_ptr<MidiCommand> MidiCommand::getResponse() const
{
    std::lock_guard lock(responseMutex_);
    return response_;
}

void MidiCommand::setResponse(std::shared_ptr<MidiCommand> response)
{
    std::lock_guard lock(responseMutex_);
    response_ = std::move(response);
}

bool MidiCommand::waitForResponse(SyncSource& source)
{
    if (!replyExpected) {
        // Stores a made-up ACK so that getResponse is not empty, though the callback still gets
        // null. The pause is held to 0 to 50 ms, so a sendPause of 200 sleeps 50.
        setResponse(std::make_shared<MidiCommand>(CMD::ACK, tgt, idx));
        std::this_thread::sleep_for(std::chrono::milliseconds(std::clamp(sendPause, 0, 50)));
        if (callback)
            callback(nullptr);
        return true;
    }
    // The predicate runs with this lock held, so a state change made under the same mutex cannot
    // slip between the check and the sleep. isFinished takes the response mutex inside it.
    std::unique_lock lock(source.mutex);
    const auto limit = std::chrono::milliseconds(replyWaitMs > 0 ? replyWaitMs : source.timeout);
    // A closing connection ends the wait at once.
    source.condition.wait_for(lock, limit,
                              [&] { return isFinished() || state == State::STREAM_CONTROLLED || source.closed; });
    if (isFinished())
        return true;
    // A plain time-out returns false and leaves the state as it was, whereas a stream that goes
    // quiet is marked FAILED below.
    if (state != State::STREAM_CONTROLLED || source.closed)
        return false;
    // The pedal streams its answer: wait as long as the stream makes progress,
    // but give up when it stays quiet for a whole reply time-out.
    while (!isFinished()) {
        // Read under the lock, so progress made after this point differs from seen and ends the
        // wait. Each step of progress thus grants a fresh full limit.
        const std::uint64_t seen = source.activity;
        const bool moved = source.condition.wait_for(
            lock, limit, [&] { return isFinished() || source.activity != seen || source.closed; });
        // A closed source still counts as success if the answer was completed before the waiter
        // woke; the loop condition then ends it.
        if (!moved || (source.closed && !isFinished())) {
            state = State::FAILED;
            return false;
        }
    }
    return true;
}

// Moves the waiter from its single time-out to the progress-based wait, or renews that wait if it
// is already there.
void MidiCommand::resetResponseTimeout(SyncSource& source)
{
    {
        std::lock_guard lock(source.mutex);
        state = State::STREAM_CONTROLLED;
        ++source.activity;
    }
    // Notified after the lock is released, so the woken thread need not wait for it.
    source.condition.notify_one();
}

void MidiCommand::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::MidiCommandData data;
    data.type = MidiLog::MidiCommandDataType::RC;
    data.fidpid = fidpid;
    data.cmd = static_cast<std::int32_t>(cmd);
    data.tgt = static_cast<std::uint8_t>(tgt);
    data.idx = static_cast<std::uint8_t>(idx);
    data.presetIndex = index;
    data.payloadSize = payload.size();
    // Cast by number, so the logger's RequestState has to keep the same values as State.
    data.requestState = static_cast<MidiLog::RequestState>(state.load());
    // Gives the derived class's name for a derived command, in the compiler's own spelling.
    data.className = typeid(*this).name();
    entry.midiCommand = data;
}

// ---- MidiCC / MidiPC

MidiCC::MidiCC(int controller, int value) : PortTask(PortTaskType::ChannelMessage), controller(controller), value(value)
{
}

MidiCC::MidiCC(const Bytes& message) : PortTask(PortTaskType::ChannelMessage)
{
    if (message.size() < 3)
        throw std::runtime_error("Wrong message size");
    if (message[0] != 0xB0)
        throw std::runtime_error("Not a CC");
    if (message[1] > 0x7F || message[2] > 0x7F)
        throw std::runtime_error("Midi byte out of range");
}

Bytes MidiCC::getData()
{
    // The channel fills the low four bits of the status byte: channel 2 gives B2. The mask on
    // controller and value lets bit 7 through, so callers keep both within 0 to 127.
    return {static_cast<unsigned char>(0xB0 | (channel & 0x0F)), static_cast<unsigned char>(controller & 0xFF),
            static_cast<unsigned char>(value & 0xFF)};
}

bool MidiCC::waitForResponse(SyncSource&)
{
    // Nothing answers a channel message, so this pause only spaces out the sends, and the source
    // is left untouched.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

void MidiCC::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::MidiCommandData data;
    data.type = MidiLog::MidiCommandDataType::CC;
    data.channel = channel;
    data.ccNumber = controller;
    data.ccValue = value;
    entry.midiCommand = data;
}

MidiPC::MidiPC(int program) : PortTask(PortTaskType::ChannelMessage), program(program) {}

Bytes MidiPC::getData() { return {0xC0, static_cast<unsigned char>(program & 0x7F)}; }

bool MidiPC::waitForResponse(SyncSource&)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return true;
}

void MidiPC::collectLogData(MidiLog::MidiLogEntry& entry) const
{
    MidiLog::MidiLogEntry::MidiCommandData data;
    data.type = MidiLog::MidiCommandDataType::PC;
    data.channel = channel;
    data.program = program;
    entry.midiCommand = data;
}

// ---- helpers

bool isLegacyDevice(unsigned fidpid) { return MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Kavrinth); }

bool hasSevenBitData(const Bytes& message)
{
    // A lone status byte, or no byte at all, has no data to object to.
    if (message.size() < 2)
        return true;
    // Byte 0 is the status byte and is skipped. The last byte is skipped only in a complete F0 to
    // F7 frame; otherwise it is checked as data, so a frame cut short before its F7 is still
    // checked to its end.
    std::size_t end = message.size();
    if (message.front() == MidiProtocol::SysExStart && message.back() == MidiProtocol::SysExEnd)
        --end;
    return std::all_of(message.begin() + 1, message.begin() + static_cast<std::ptrdiff_t>(end),
                       [](unsigned char b) { return b < 0x80; });
}
