#pragma once

#include "DeviceManager/MidiComand.h"

#include <cstdint>
#include <memory>

// Opens an outgoing stream: BEGIN with the wrapped command's target and index;
// its length is the size of the wrapped command's whole frame.
class StartStreamCommand : public MidiCommand {
public:
    explicit StartStreamCommand(const std::shared_ptr<MidiCommand>& command);
};

// One piece of the wrapped command's payload: SET, its target, PENDING.
class ChunkStreamCommand : public MidiCommand {
public:
    ChunkStreamCommand(std::shared_ptr<MidiCommand> command, int offset, int chunkLength);
    Bytes getData() override;
    Bytes getPayloadData(int offset, int length) override;

    int offset;
    int chunkLength;

private:
    std::shared_ptr<MidiCommand> command_;
};

// Closes an outgoing stream: END.
class StopStreamCommand : public MidiCommand {
public:
    StopStreamCommand();
    Bytes getData() override;
};

class MidiOutputStream {
public:
    MidiOutputStream(std::shared_ptr<MidiCommand> command, int chunkSize);

    std::shared_ptr<StartStreamCommand> getStartCommand() const;
    std::shared_ptr<ChunkStreamCommand> getCommand() const;
    void next();
    bool isFinished() const { return state != 1; }
    void cancel() { state = -1; }
    const std::shared_ptr<MidiCommand>& command() const { return command_; }

    int state = 1;
    int chunkSize;
    int offset = 0;
    std::uint64_t total;

private:
    std::shared_ptr<MidiCommand> command_;
};

// An answer the pedal streams to a waiting command. The data is kept here, not
// in the command, so that the command stays the request it was: a retry sends
// the same read again.
class MidiInputStream {
public:
    explicit MidiInputStream(std::shared_ptr<MidiCommand> command);

    void push(const Bytes& bytes);
    // The whole answer as one message for the device object: a copy of the
    // command answered, carrying the data received, a GET turned into a SET.
    std::shared_ptr<MidiCommand> finish() const;
    std::shared_ptr<MidiCommand> getPendedRequest() const;
    // Drops what was received so far.
    void discard() { data_.clear(); }
    const Bytes& data() const { return data_; }
    const std::shared_ptr<MidiCommand>& command() const { return command_; }

private:
    std::shared_ptr<MidiCommand> command_;
    Bytes data_;
};
