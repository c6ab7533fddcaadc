/*
 * Splits an outgoing command into a BEGIN frame, PENDING chunks and an END frame, and collects an
 * answer that arrives in pieces. The output stream keeps a byte offset into the wrapped command's
 * payload: getCommand reads at that offset and only next moves it, so a chunk can be built again
 * before next is called. Chunks share the wrapped command by pointer and cut their slice when
 * their bytes are asked for, so the payload must not change while streaming.
 */
#include "DeviceManager/MidiDevice/MidiStream.h"

#include <algorithm>

namespace {

using namespace MidiProtocol;

// Chunk and stop frames carry this model code whatever the pedal.
constexpr std::uint8_t StreamFamily = static_cast<std::uint8_t>(Family::Compact13);
constexpr std::uint8_t StreamProduct = 0x05;

} // namespace

StartStreamCommand::StartStreamCommand(const std::shared_ptr<MidiCommand>& command)
    : MidiCommand(CMD::BEGIN, command->tgt, command->idx)
{
    fidpid = command->fidpid;
    channel = command->channel;
    index = command->index;
    lengthFlag = command->lengthFlag;
    length = static_cast<int>(command->getData().size());
}

ChunkStreamCommand::ChunkStreamCommand(std::shared_ptr<MidiCommand> command, int offset, int chunkLength)
    : MidiCommand(CMD::SET, command->tgt, IDX::PENDING), offset(offset), chunkLength(chunkLength),
      command_(std::move(command))
{
    index = command_->index;
    lengthFlag = command_->lengthFlag;
}

// The arguments are ignored: the range is fixed at construction, and any caller gets this chunk's
// slice.
Bytes ChunkStreamCommand::getPayloadData(int, int) { return command_->getPayloadData(offset, chunkLength); }

Bytes ChunkStreamCommand::getData()
{
    const Bytes slice = getPayloadData(offset, chunkLength);
    // With nothing to carry there is no frame at all, rather than a header with an empty body.
    if (slice.empty())
        return {};
    Bytes frame{SysExStart,
                MakerId0,
                MakerId1,
                MakerId2,
                StreamFamily,
                StreamProduct,
                JsonFrame,
                channel,
                static_cast<unsigned char>(CMD::SET),
                static_cast<unsigned char>(tgt),
                static_cast<unsigned char>(IDX::PENDING)};
    // A slice of 100 bytes gives a frame of 112: 11 header bytes, the slice and the end byte.
    frame.insert(frame.end(), slice.begin(), slice.end());
    frame.push_back(SysExEnd);
    return frame;
}

StopStreamCommand::StopStreamCommand() : MidiCommand(CMD::END, TGT::RSVD, IDX::NOTHING) {}

// Carries no target or index: the frame ends right after the END code, 10 bytes in all.
Bytes StopStreamCommand::getData()
{
    return {SysExStart, MakerId0,     MakerId1,
            MakerId2,   StreamFamily, StreamProduct,
            JsonFrame,  channel,      static_cast<unsigned char>(CMD::END),
            SysExEnd};
}

// Members are initialised in declaration order, so total reads the parameter before command_ takes
// it over. Declaring command_ ahead of total would make this read a null pointer.
MidiOutputStream::MidiOutputStream(std::shared_ptr<MidiCommand> command, int chunkSize)
    : chunkSize(chunkSize), total(command->getPayloadData(-1, -1).size()), command_(std::move(command))
{
}

std::shared_ptr<StartStreamCommand> MidiOutputStream::getStartCommand() const
{
    return std::make_shared<StartStreamCommand>(command_);
}

std::shared_ptr<ChunkStreamCommand> MidiOutputStream::getCommand() const
{
    return std::make_shared<ChunkStreamCommand>(command_, offset, chunkSize);
}

void MidiOutputStream::next()
{
    offset += chunkSize;
    // With a total of 250 and chunks of 100, the offsets used are 0, 100 and 200; the third call
    // reaches 300 and ends the stream. A negative offset counts as 0, as it would otherwise
    // convert to a huge unsigned value.
    if (static_cast<std::uint64_t>(std::max(offset, 0)) >= total)
        state = 0;
}

MidiInputStream::MidiInputStream(std::shared_ptr<MidiCommand> command) : command_(std::move(command)) {}

void MidiInputStream::push(const Bytes& bytes) { data_.insert(data_.end(), bytes.begin(), bytes.end()); }

std::shared_ptr<MidiCommand> MidiInputStream::finish() const
{
    auto whole = std::make_shared<MidiCommand>(command_->cmd == CMD::GET ? CMD::SET : command_->cmd, command_->tgt,
                                               command_->idx);
    whole->fidpid = command_->fidpid;
    whole->channel = command_->channel;
    whole->index = command_->index;
    // Copied, not moved: the stream keeps its data until discard.
    whole->payload = data_;
    whole->state = State::COMPLETE;
    return whole;
}

std::shared_ptr<MidiCommand> MidiInputStream::getPendedRequest() const
{
    return std::make_shared<MidiCommand>(CMD::GET, command_->tgt, IDX::PENDING);
}
