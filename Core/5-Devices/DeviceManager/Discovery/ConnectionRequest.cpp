/*
 * Gathers the identity replies to one pinged output port. addResponse pairs each reply's input
 * port with the request's output port and wakes waitForFirstResponse. getConnectionMap hands out a
 * copy, so later replies do not change it.
 */
#include "DeviceManager/Discovery/ConnectionRequest.h"

#include <thread>

ConnectionEntry::ConnectionEntry(MidiParser::IdentityResponse response, std::shared_ptr<MidiInPort> input,
                                 std::shared_ptr<MidiOutPort> output)
    : response(std::move(response)), input(std::move(input)), output(std::move(output))
{
}

std::string connectionKey(const PortAddress& inputAddress)
{
    std::string key = inputAddress.hash();
    // Cuts at the first NUL: a hash of "in", NUL, "x" gives "in0".
    if (auto nul = key.find('\0'); nul != std::string::npos)
        key.resize(nul);
    return key + "0";
}

std::string ConnectionEntry::hash() const { return input ? connectionKey(input->address()) : std::string("0"); }

ConnectionRequest::ConnectionRequest(std::shared_ptr<MidiOutPort> output, bool waitForReply)
    : waitForReply_(waitForReply), output_(std::move(output))
{
}

void ConnectionRequest::addResponse(std::shared_ptr<MidiInPort> input, const MidiParser::IdentityResponse& response)
{
    {
        std::lock_guard lock(mutex_);
        entries_.emplace_back(response, std::move(input), output_);
        if (waitForReply_)
            gotReply_ = true;
    }
    if (waitForReply_)
        condition_.notify_all();
}

ConnectionMap ConnectionRequest::getConnectionMap() const
{
    std::lock_guard lock(mutex_);
    return entries_;
}

bool ConnectionRequest::waitForFirstResponse()
{
    // Without waiting for a reply the full 300 ms pass, and true does not mean that one came.
    if (!waitForReply_) {
        std::this_thread::sleep_for(firstReplyWait);
        return true;
    }
    std::unique_lock lock(mutex_);
    // The predicate catches a reply that arrived before the wait began.
    return condition_.wait_for(lock, firstReplyWait, [this] { return gotReply_.load(); });
}
