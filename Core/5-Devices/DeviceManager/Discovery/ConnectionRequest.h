#pragma once

#include "DeviceManager/MidiDevice/MidiParser.h"
#include "DeviceManager/MidiDevice/MidiPort.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One identity reply on one port pair.
struct ConnectionEntry {
    ConnectionEntry() = default;
    ConnectionEntry(MidiParser::IdentityResponse response, std::shared_ptr<MidiInPort> input,
                    std::shared_ptr<MidiOutPort> output);

    // The input port's key without its NUL, then "0": pedals answering on one
    // input port share it.
    std::string hash() const;

    MidiParser::IdentityResponse response;
    std::shared_ptr<MidiInPort> input;
    std::shared_ptr<MidiOutPort> output;
};

using ConnectionMap = std::vector<ConnectionEntry>;

// The key of a port's entries and serial-number requests, from its address.
std::string connectionKey(const PortAddress& inputAddress);

// One pinged output port: collects the identity replies that arrive meanwhile.
class ConnectionRequest {
public:
    static constexpr std::chrono::milliseconds firstReplyWait{300};

    ConnectionRequest(std::shared_ptr<MidiOutPort> output, bool waitForReply);

    void addResponse(std::shared_ptr<MidiInPort> input, const MidiParser::IdentityResponse& response);
    ConnectionMap getConnectionMap() const;
    bool waitForFirstResponse();
    void debugPrint() const {}
    const std::shared_ptr<MidiOutPort>& output() const { return output_; }

private:
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::atomic<bool> gotReply_{false};
    ConnectionMap entries_;
    bool waitForReply_;
    std::shared_ptr<MidiOutPort> output_;
};
