#include "JsonSysex.h"

namespace PedalSim {

namespace JsonSysex {

namespace {
bool isStatus(std::uint8_t cmd)
{
    return cmd == Ack || cmd == Nack || cmd == Cancel || cmd == Invalid || cmd == InvalidAlt || cmd == End;
}
} // namespace

std::optional<Frame> parse(const Message& m)
{
    if (m.size() < 10 || m[0] != 0xF0 || m.back() != 0xF7 || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x55 ||
        m[6] != 0x39)
        return std::nullopt;
    Frame frame;
    frame.fidpid = static_cast<std::uint16_t>((m[4] << 8) | m[5]);
    frame.channel = m[7];
    frame.cmd = m[8];
    if (isStatus(frame.cmd) || m.size() < 12)
        return frame;
    frame.tgt = m[9];
    frame.idx = m[10];
    frame.data.assign(m.begin() + 11, m.end() - 1);
    return frame;
}

void appendPair(Message& out, unsigned value)
{
    out.push_back(static_cast<unsigned char>((value >> 7) & 0x7F));
    out.push_back(static_cast<unsigned char>(value & 0x7F));
}

std::string sevenBitText(const std::string& json)
{
    std::string out;
    out.reserve(json.size());
    const auto escape = [&out](unsigned unit) {
        static const char hex[] = "0123456789ABCDEF";
        out += "\\u";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += hex[(unit >> shift) & 0xF];
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(json.data());
    const std::size_t size = json.size();
    for (std::size_t at = 0; at < size;) {
        const unsigned lead = bytes[at];
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++at;
            continue;
        }
        // The length of the sequence and the smallest code it may carry.
        const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        const unsigned least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        unsigned code = length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool whole = length != 0 && at + length <= size;
        for (std::size_t k = 1; whole && k < length; ++k) {
            whole = (bytes[at + k] & 0xC0) == 0x80;
            code = (code << 6) | (bytes[at + k] & 0x3F);
        }
        if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            escape(0xFFFD);
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            escape(0xD800 + ((code - 0x10000) >> 10));
            escape(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            escape(code);
        }
        at += length;
    }
    return out;
}

Message build(std::uint16_t fidpid, std::uint8_t channel, std::uint8_t cmd, std::uint8_t tgt, std::uint8_t idx,
              const Message& data)
{
    Message m{0xF0,
              0x00,
              0x01,
              0x55,
              static_cast<unsigned char>(fidpid >> 8),
              static_cast<unsigned char>(fidpid & 0xFF),
              0x39,
              channel,
              cmd,
              tgt,
              idx};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(0xF7);
    return m;
}

Message buildStatus(std::uint16_t fidpid, std::uint8_t channel, std::uint8_t cmd)
{
    return {
        0xF0, 0x00,    0x01, 0x55, static_cast<unsigned char>(fidpid >> 8), static_cast<unsigned char>(fidpid & 0xFF),
        0x39, channel, cmd,  0xF7};
}

} // namespace JsonSysex

using namespace JsonSysex;

std::shared_ptr<JsonSysexResponder> JsonSysexResponder::install(SimPedal& pedal, Options options)
{
    return attach(pedal,
                  std::shared_ptr<JsonSysexResponder>(new JsonSysexResponder(pedal.config().model.fidpid, options)));
}

std::shared_ptr<JsonSysexResponder> JsonSysexResponder::installPedal(SimPedal& pedal, Options options)
{
    std::shared_ptr<JsonSysexResponder> responder(new JsonSysexResponder(pedal.config().model.fidpid, options));
    responder->store_ = std::make_unique<JsonPedalStore>(pedal.config().model);
    if (pedal.config().model.fidpid == 0x1801)
        responder->fileSystem_ = std::make_shared<JsonFileSystem>(pedal.config().model.fidpid);
    return attach(pedal, responder);
}

std::shared_ptr<JsonSysexResponder> JsonSysexResponder::attach(SimPedal& pedal,
                                                               std::shared_ptr<JsonSysexResponder> responder)
{
    std::weak_ptr<JsonSysexResponder> weak = responder;
    pedal.addHandler([weak](const Message& message, SimPedal& target) -> std::optional<std::vector<Message>> {
        if (auto self = weak.lock())
            return self->handle(message, target);
        return std::nullopt;
    });
    return responder;
}

void JsonSysexResponder::addFault(std::uint8_t cmd, std::uint8_t tgt, JsonPedalFault fault)
{
    std::lock_guard lock(mutex_);
    faults_[{cmd, tgt}].push_back(fault);
}

void JsonSysexResponder::withStore(const std::function<void(JsonPedalStore&)>& work)
{
    std::lock_guard lock(mutex_);
    if (store_ && work)
        work(*store_);
}

std::optional<JsonPedalFault> JsonSysexResponder::takeFault(std::uint8_t cmd, std::uint8_t tgt)
{
    auto it = faults_.find({cmd, tgt});
    if (it == faults_.end() || it->second.empty())
        return std::nullopt;
    JsonPedalFault fault = it->second.front();
    if (fault.times > 0 && --it->second.front().times == 0)
        it->second.pop_front();
    return fault;
}

bool JsonSysexResponder::turnKnob(SimPedal& pedal, const std::string& name, const std::string& json)
{
    const std::uint8_t channel = pedal.config().deviceId;
    Message report;
    {
        std::lock_guard lock(mutex_);
        if (!store_ || !store_->setLive(name, json))
            return false;
        constexpr std::uint8_t state = 1, all = 127;
        Message data;
        if (options_.prefixReplies)
            data.insert(data.end(), 4, 0);
        const std::string text = sevenBitText(store_->text(state));
        data.insert(data.end(), text.begin(), text.end());
        report = build(fidpid_, channel, Set, state, all, data);
    }
    return pedal.send(report);
}

std::optional<std::vector<Message>> JsonSysexResponder::storeAnswer(const Frame& frame, SimPedal& pedal)
{
    constexpr std::uint8_t preset = 6;
    const std::uint8_t t = frame.tgt;
    constexpr std::uint8_t storeObject = 3;
    const bool kept = t == 1 || t == 2 || t == storeObject || t == 4 || t == preset || t == 16 || t == 17;
    const bool request = (frame.cmd == Get && frame.idx != Pending) || frame.cmd == Load ||
                         (frame.cmd == Set && !(receiving_ && frame.idx == Pending)) ||
                         (frame.cmd == Audition && t == preset && frame.idx != Pending);
    if (!store_ || !kept || !request)
        return std::nullopt;

    const auto fault = takeFault(frame.cmd, t);
    using Kind = JsonPedalFault::Kind;
    std::vector<Message> out;
    if (fault && fault->kind == Kind::Drop)
        return out;
    const std::uint16_t fid = fault && fault->kind == Kind::OtherFidpid
                                  ? static_cast<std::uint16_t>(fidpid_ == 0x1305 ? 0x1304 : 0x1305)
                                  : fidpid_;
    const int slot = frame.data.size() >= 2 ? (frame.data[0] << 7) | frame.data[1] : 0;
    if (fault && fault->kind == Kind::Nack) {
        out.push_back(buildStatus(fid, frame.channel, Nack));
    } else if (frame.cmd == Get) {
        std::string text;
        Message data;
        constexpr std::uint8_t user = 16;
        const std::uint8_t answeredTarget = fault && fault->kind == Kind::OtherTarget ? user : t;
        if (answeredTarget == preset) {
            const int answered = fault && fault->kind == Kind::OtherIndex ? slot + 1 : slot;
            text = store_->presetText(answered);
            if (options_.presetPrefix) {
                appendPair(data, static_cast<unsigned>(answered));
                appendPair(data, 0);
            }
        } else {
            text = store_->text(answeredTarget);
            // The store object always follows four bytes.
            if (options_.prefixReplies || answeredTarget == storeObject)
                data.insert(data.end(), 4, 0);
        }
        // The store keeps the letters themselves; the frame carries them escaped.
        text = sevenBitText(text);
        if (options_.gapRuns && (t == preset || t == 1))
            for (auto at = text.find(','); at != std::string::npos; at = text.find(',', at + 6))
                text.replace(at, 1, ", , , ");
        if (fault && fault->kind == Kind::Malformed)
            text.resize(text.size() / 2);
        data.insert(data.end(), text.begin(), text.end());
        out.push_back(build(fid, frame.channel, Set, answeredTarget, frame.idx, data));
    } else {
        bool ok = false;
        if (frame.cmd == Load)
            ok = t == preset && store_->load(slot);
        else if (frame.cmd == Audition)
            ok = frame.data.size() >= 4 && store_->audition(std::string(frame.data.begin() + 4, frame.data.end()));
        else
            ok = store_->set(t, frame.data);
        out.push_back(buildStatus(fid, frame.channel, ok ? Ack : Nack));
    }
    if (fault && fault->kind == Kind::Late) {
        for (const auto& message : out)
            pedal.send(message, fault->delay);
        out.clear();
    }
    return out;
}

JsonSysexResponder::JsonSysexResponder(std::uint16_t fidpid, Options options) : fidpid_(fidpid), options_(options) {}

void JsonSysexResponder::setOptions(Options options)
{
    std::lock_guard lock(mutex_);
    options_ = options;
}

JsonSysexResponder::Options JsonSysexResponder::options() const
{
    std::lock_guard lock(mutex_);
    return options_;
}

void JsonSysexResponder::setDefaultAnswer(Answer answer)
{
    std::lock_guard lock(mutex_);
    defaultAnswer_ = answer;
}

void JsonSysexResponder::setAnswer(std::uint8_t cmd, std::uint8_t tgt, Answer answer)
{
    std::lock_guard lock(mutex_);
    answers_[{cmd, tgt}] = answer;
}

void JsonSysexResponder::setTargetData(std::uint8_t tgt, Message data)
{
    std::lock_guard lock(mutex_);
    targetData_[tgt] = std::move(data);
}

std::vector<Message> JsonSysexResponder::receivedStreams() const
{
    std::lock_guard lock(mutex_);
    return streams_;
}

int JsonSysexResponder::pendingRequests() const
{
    std::lock_guard lock(mutex_);
    return pendingRequests_;
}

std::vector<PresetStreamRecord> JsonSysexResponder::presetStreams() const
{
    std::lock_guard lock(mutex_);
    return presetStreams_;
}

std::optional<Message> JsonSysexResponder::presetStreamAnswer(const Message& message, const Frame& frame)
{
    constexpr std::uint8_t preset = 6, current = 1, streamChannel = 0x7F;
    constexpr std::size_t chunkLimit = 512;
    const bool begin = frame.cmd == Begin && frame.tgt == preset && frame.idx == current &&
                       frame.channel == streamChannel && frame.data.size() == 2;
    // Everything else belongs to a preset stream only while one is being received.
    if (!begin && !presetReceiving_)
        return std::nullopt;
    const bool chunk = (frame.cmd == Set || frame.cmd == Audition) && frame.tgt == preset && frame.idx == Pending;
    // END carries the target and index kind of the stream's pieces: F0 .. 39 7F 4C 06 02 F7.
    const bool end = frame.cmd == End && message.size() == 12 && message[9] == preset && message[10] == Pending;
    if (!begin && !chunk && !end)
        return std::nullopt;

    auto answer = [&](bool ok) {
        if (!ok)
            presetReceiving_ = false;
        return buildStatus(fidpid_, frame.channel, ok ? Ack : Nack);
    };
    const int frameNumber = begin ? 0 : presetFrames_;
    presetFrames_ = frameNumber + 1;
    if (options_.nackPresetStreamFrame == frameNumber) {
        if (begin)
            presetStreams_.push_back({0, (frame.data[0] << 7) | frame.data[1], {}, {}, false});
        return answer(false);
    }
    if (begin) {
        presetReceiving_ = true;
        presetStreams_.push_back({0, (frame.data[0] << 7) | frame.data[1], {}, {}, false});
        return answer(true);
    }
    if (frame.channel != streamChannel)
        return answer(false);
    PresetStreamRecord& stream = presetStreams_.back();
    if (chunk) {
        // The slot of the BEGIN, the length pair of the text that follows, at most 512 bytes.
        if (frame.data.size() < 4)
            return answer(false);
        const int slot = (frame.data[0] << 7) | frame.data[1];
        const std::size_t length = static_cast<std::size_t>((frame.data[2] << 7) | frame.data[3]);
        const bool sameCommand = stream.command == 0 || stream.command == frame.cmd;
        if (slot != stream.slot || length != frame.data.size() - 4 || length > chunkLimit || !sameCommand)
            return answer(false);
        stream.command = frame.cmd;
        stream.text.append(frame.data.begin() + 4, frame.data.end());
        stream.chunkSizes.push_back(length);
        return answer(true);
    }
    presetReceiving_ = false;
    bool ok = true;
    if (store_ && !stream.text.empty())
        ok = stream.command == Audition ? store_->audition(stream.text) : store_->storePreset(stream.slot, stream.text);
    stream.complete = ok;
    return answer(ok);
}

std::optional<std::vector<Message>> JsonSysexResponder::handle(const Message& message, SimPedal& pedal)
{
    if (fileSystem_)
        if (auto answer = fileSystem_->handle(message))
            return answer;
    auto frame = parse(message);
    if (!frame)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    // The host addresses the pieces of its own streams with a fixed model code.
    const bool streamPiece = receiving_ && (frame->cmd == End || (frame->cmd == Set && frame->idx == Pending));
    if (frame->fidpid != fidpid_ && !streamPiece)
        return std::nullopt;

    std::vector<Message> out;
    if (options_.echo)
        out.push_back(message);
    if (auto streamed = presetStreamAnswer(message, *frame)) {
        if (frame->cmd == End && options_.latePresetStreamEnd.count() > 0)
            pedal.send(*streamed, options_.latePresetStreamEnd);
        else
            out.push_back(*streamed);
        return out;
    }
    const std::uint8_t ch = frame->channel;
    auto status = [&](std::uint8_t cmd) { out.push_back(buildStatus(fidpid_, ch, cmd)); };
    auto answer = [&](Answer a) {
        switch (a) {
        case Answer::Ack:
            status(Ack);
            break;
        case Answer::Nack:
            status(Nack);
            break;
        case Answer::Invalid:
            status(Invalid);
            break;
        case Answer::Silent:
            break;
        }
    };
    auto configured = [&](std::uint8_t cmd, std::uint8_t tgt) {
        auto it = answers_.find({cmd, tgt});
        return it == answers_.end() ? defaultAnswer_ : it->second;
    };
    if (auto stored = storeAnswer(*frame, pedal)) {
        out.insert(out.end(), stored->begin(), stored->end());
        return out;
    }

    switch (frame->cmd) {
    case Begin:
        receiving_ = true;
        incoming_.clear();
        answer(configured(Begin, frame->tgt));
        break;
    case Set:
        if (receiving_ && frame->idx == Pending) {
            incoming_.insert(incoming_.end(), frame->data.begin(), frame->data.end());
            ++chunksSent_;
            if (options_.breakStreamAfter >= 0 && chunksSent_ > options_.breakStreamAfter)
                break;
            status(Ack);
        } else {
            const Answer a = configured(Set, frame->tgt);
            if (options_.keepSets && a == Answer::Ack && frame->data.size() >= 2)
                keptSets_[{frame->tgt, Message(frame->data.begin(), frame->data.begin() + 2)}] = frame->data;
            answer(a);
        }
        break;
    case End:
        if (receiving_) {
            receiving_ = false;
            streams_.push_back(incoming_);
            incoming_.clear();
            chunksSent_ = 0;
            status(Ack);
        }
        break;
    case Get: {
        if (frame->idx == Pending && sending_ && frame->tgt == sendingTgt_) {
            ++pendingRequests_;
            if (outgoingOffset_ >= outgoing_.size()) {
                sending_ = false;
                status(End);
                break;
            }
            if (options_.breakStreamAfter >= 0 && chunksSent_ >= options_.breakStreamAfter)
                break;
            const std::size_t n = std::min(options_.streamChunk, outgoing_.size() - outgoingOffset_);
            Message data;
            appendPair(data, static_cast<unsigned>(chunksSent_));
            appendPair(data, static_cast<unsigned>(n));
            data.insert(data.end(), outgoing_.begin() + static_cast<std::ptrdiff_t>(outgoingOffset_),
                        outgoing_.begin() + static_cast<std::ptrdiff_t>(outgoingOffset_ + n));
            outgoingOffset_ += n;
            ++chunksSent_;
            out.push_back(build(fidpid_, ch, Set, frame->tgt, Pending, data));
            break;
        }
        const Answer a = configured(Get, frame->tgt);
        if (a != Answer::Ack) {
            answer(a);
            break;
        }
        auto it = targetData_.find(frame->tgt);
        Message data = it == targetData_.end() ? Message{'{', '}'} : it->second;
        if (options_.keepSets && frame->data.size() >= 2) {
            auto kept = keptSets_.find({frame->tgt, Message(frame->data.begin(), frame->data.begin() + 2)});
            if (kept != keptSets_.end())
                data = kept->second;
        }
        if (data.size() > options_.streamChunk) {
            sending_ = true;
            sendingTgt_ = frame->tgt;
            outgoing_ = data;
            outgoingOffset_ = 0;
            chunksSent_ = 0;
            out.push_back(build(fidpid_, ch, Begin, frame->tgt, frame->idx));
        } else {
            out.push_back(build(fidpid_, ch, Set, frame->tgt, frame->idx, data));
        }
        break;
    }
    default:
        if (frame->cmd == Ack || frame->cmd == Nack)
            break; // the host does not answer with status frames
        answer(configured(frame->cmd, frame->tgt));
        break;
    }
    return out;
}

} // namespace PedalSim
