#pragma once

#include "JsonFileSystem.h"
#include "JsonPedal.h"
#include "SimPedal.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace PedalSim {

// The pedal's side of the JSON-over-SysEx protocol, written from its
// description: frame F0 00 01 55 family product 39 channel CMD TGT IDX data F7.
namespace JsonSysex {

enum Cmd : std::uint8_t {
    Set = 1,
    Get = 2,
    Load = 4,
    Exec = 5,
    Audition = 6,
    Begin = 74,
    End = 76,
    InvalidAlt = 122,
    Invalid = 124,
    Cancel = 125,
    Ack = 126,
    Nack = 127,
};
constexpr std::uint8_t Pending = 2;

struct Frame {
    std::uint16_t fidpid = 0; // family high, product low
    std::uint8_t channel = 0;
    std::uint8_t cmd = 0;
    std::uint8_t tgt = 0; // 0 when the frame has none
    std::uint8_t idx = 0;
    Message data; // everything between IDX and F7
};

// Empty unless the message is a well-formed frame of this protocol.
std::optional<Frame> parse(const Message& message);
// A status frame (ACK, NACK, INVALID, END...) carries no target or index.
Message build(std::uint16_t fidpid, std::uint8_t channel, std::uint8_t cmd, std::uint8_t tgt, std::uint8_t idx,
              const Message& data = {});
Message buildStatus(std::uint16_t fidpid, std::uint8_t channel, std::uint8_t cmd);
// A 14-bit value as two 7-bit bytes.
void appendPair(Message& out, unsigned value);
// JSON text as the pedal puts it in a frame, whose data bytes are all below
// 0x80: each UTF-8 character beyond ASCII becomes a \uXXXX escape (a
// surrogate pair beyond U+FFFF), a byte that is not UTF-8 \uFFFD. In JSON
// such characters stand only inside strings, so nothing else changes. What
// the pedal receives it reads with a JSON parser, which turns the escapes
// back into the letters it keeps.
std::string sevenBitText(const std::string& json);

} // namespace JsonSysex

struct JsonSysexOptions {
    // Data of a GET answer larger than this goes back as a stream.
    std::size_t streamChunk = 0x6000;
    // Send back every message first, as some pedals do.
    bool echo = false;
    // Stop a stream after this many chunks (-1: never): the pedal answers no
    // further chunk request, and acknowledges no further chunk of the host.
    int breakStreamAfter = -1;
    // Keep what the host SETs and answer a later GET of the same target and
    // index pair (the first two data bytes) with it, byte for byte, as a
    // pedal keeps a written preset.
    bool keepSets = false;
    // Pedal installed with a store: its CONFIG, STATE, USER and MISC answers
    // begin with four bytes (the index and length pairs) before the JSON.
    bool prefixReplies = false;
    // Its preset answers carry the index pair (and an empty length pair).
    bool presetPrefix = true;
    // Its STATE and PRESET answers write every comma as ", , , ".
    bool gapRuns = false;
    // Refuses this frame of every preset stream the host sends (0 the BEGIN,
    // 1 the first chunk, ..., then the END); -1 refuses none.
    int nackPresetStreamFrame = -1;
    // Answers the END of every preset stream the host sends this much later
    // (0: at once), having taken the stream whole, as over a slow link.
    std::chrono::milliseconds latePresetStreamEnd{0};
};

// A preset the host sent as a stream: BEGIN with the slot, chunks of SET (a
// write into the slot) or audition frames, END.
struct PresetStreamRecord {
    std::uint8_t command = 0; // of the chunks; 0 when there were none
    int slot = -1;
    std::string text;
    std::vector<std::size_t> chunkSizes;
    // Reached an acknowledged END.
    bool complete = false;
};

// Answers the protocol for one simulated pedal. Install it once; configure it
// from any thread.
class JsonSysexResponder : public std::enable_shared_from_this<JsonSysexResponder> {
public:
    enum class Answer { Ack, Nack, Invalid, Silent };

    using Options = JsonSysexOptions;

    static std::shared_ptr<JsonSysexResponder> install(SimPedal& pedal, Options options = {});
    // The same, as a pedal of its model: GET, SET and LOAD of STATE, CONFIG,
    // STORE, PRESET, USER, MISC and INFO are answered from and kept in its
    // store. A Cendral JQ also answers from its file system.
    static std::shared_ptr<JsonSysexResponder> installPedal(SimPedal& pedal, Options options = {});
    // The Cendral JQ's file system; empty for every other pedal.
    std::shared_ptr<JsonFileSystem> fileSystem() const { return fileSystem_; }

    // Mis-answers the next requests of a command and target (see JsonPedalFault).
    void addFault(std::uint8_t cmd, std::uint8_t tgt, JsonPedalFault fault);
    // A member of the live state changed on the pedal (see
    // JsonPedalStore::setLive), then reported unasked as SET STATE with the
    // whole live state, as a GET STATE is answered. False without a store,
    // for a value that is not JSON, or when the pedal is not plugged in.
    bool turnKnob(SimPedal& pedal, const std::string& name, const std::string& json);
    // Runs `work` on the store under the responder's lock; nothing without a store.
    void withStore(const std::function<void(JsonPedalStore&)>& work);

    void setOptions(Options options);
    Options options() const;
    // How commands other than GET are answered (ACK by default), for every
    // target or for one command and target.
    void setDefaultAnswer(Answer answer);
    void setAnswer(std::uint8_t cmd, std::uint8_t tgt, Answer answer);
    // What a GET of the target answers with (a SET of the same target); "{}"
    // when nothing is set (and nothing was kept, see keepSets).
    void setTargetData(std::uint8_t tgt, Message data);

    // Streams the host sent, whole, in arrival order.
    std::vector<Message> receivedStreams() const;
    // Chunk requests the pedal answered while streaming.
    int pendingRequests() const;
    // Preset streams the host sent, in arrival order, broken ones included.
    std::vector<PresetStreamRecord> presetStreams() const;

private:
    explicit JsonSysexResponder(std::uint16_t fidpid, Options options);
    static std::shared_ptr<JsonSysexResponder> attach(SimPedal& pedal, std::shared_ptr<JsonSysexResponder> responder);
    std::optional<std::vector<Message>> handle(const Message& message, SimPedal& pedal);
    std::optional<JsonPedalFault> takeFault(std::uint8_t cmd, std::uint8_t tgt);
    // The store's answer to a GET, SET or LOAD; empty when the store does not take it.
    std::optional<std::vector<Message>> storeAnswer(const JsonSysex::Frame& frame, SimPedal& pedal);
    // The answer to a frame of a preset stream; empty when the frame is not one.
    std::optional<Message> presetStreamAnswer(const Message& message, const JsonSysex::Frame& frame);

    const std::uint16_t fidpid_;
    mutable std::mutex mutex_;
    Options options_;
    Answer defaultAnswer_ = Answer::Ack;
    std::map<std::pair<std::uint8_t, std::uint8_t>, Answer> answers_;
    std::map<std::uint8_t, Message> targetData_;
    // What the host SET, by target and the data's index pair.
    std::map<std::pair<std::uint8_t, Message>, Message> keptSets_;
    // Host to pedal.
    bool receiving_ = false;
    Message incoming_;
    std::vector<Message> streams_;
    // Pedal to host.
    bool sending_ = false;
    std::uint8_t sendingTgt_ = 0;
    Message outgoing_;
    std::size_t outgoingOffset_ = 0;
    int chunksSent_ = 0;
    int pendingRequests_ = 0;
    // Host to pedal, preset streams: the one being received is the last record.
    bool presetReceiving_ = false;
    int presetFrames_ = 0;
    std::vector<PresetStreamRecord> presetStreams_;
    std::unique_ptr<JsonPedalStore> store_;
    // Set once at installation; it has a lock of its own.
    std::shared_ptr<JsonFileSystem> fileSystem_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::deque<JsonPedalFault>> faults_;
};

} // namespace PedalSim
