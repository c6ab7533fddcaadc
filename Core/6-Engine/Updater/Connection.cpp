#include "Connection.h"

#include "Ports.h"
#include "Timing.h"
#include "plugins/Kavrinth/DcMidiTrigger.h"

namespace Updater {

bool Connection::sendWithoutResponse(const std::vector<std::uint8_t>&) { return false; }

MidiConnection::MidiConnection(std::shared_ptr<MidiPortIn> inPort, std::shared_ptr<MidiPortOut> outPort)
    : inPort_(std::move(inPort)), outPort_(std::move(outPort))
{
    kind = 1;
}

std::shared_ptr<MidiPortIn> MidiConnection::inPort()
{
    std::lock_guard lock(portsMutex_);
    return inPort_;
}

std::shared_ptr<MidiPortOut> MidiConnection::outPort()
{
    std::lock_guard lock(portsMutex_);
    return outPort_;
}

void MidiConnection::midiCallback(double, const std::vector<std::uint8_t>& message)
{
    std::shared_ptr<DcMidiTrigger> trigger;
    {
        std::lock_guard lock(replyMutex_);
        reply_ = message;
        replyArrived_ = true;
        trigger = trigger_.lock();
    }
    replyCondition_.notify_all();
    if (trigger)
        trigger->push(message);
}

void MidiConnection::dropPorts()
{
    std::shared_ptr<MidiPortIn> in;
    std::shared_ptr<MidiPortOut> out;
    {
        std::lock_guard lock(portsMutex_);
        in = std::move(inPort_);
        out = std::move(outPort_);
    }
    if (in)
        in->close();
    if (out)
        out->close();
}

bool MidiConnection::send(const std::vector<std::uint8_t>& message)
{
    const auto out = outPort();
    if (out && out->send(message))
        return true;
    dropPorts();
    return false;
}

bool MidiConnection::sendAndWait(const std::vector<std::uint8_t>& message, std::vector<std::uint8_t>* reply, int)
{
    if (reply)
        reply->clear();
    if (!isConnectionOpened())
        return false;
    {
        std::lock_guard lock(replyMutex_);
        replyArrived_ = false;
        reply_.clear();
    }
    if (!send(message))
        return false;
    std::unique_lock lock(replyMutex_);
    replyCondition_.wait_for(lock, Timing::current().connectionReplyWait, [this] { return replyArrived_; });
    if (reply)
        *reply = reply_;
    return replyArrived_;
}

bool MidiConnection::sendAndWait(const std::vector<std::uint8_t>& message,
                                 const std::shared_ptr<DcMidiTrigger>& trigger, int timeoutMs, bool releaseTrigger)
{
    {
        std::lock_guard lock(replyMutex_);
        trigger_ = trigger;
    }
    if (!isConnectionOpened())
        return false;
    {
        std::lock_guard lock(replyMutex_);
        replyArrived_ = false;
        reply_.clear();
    }
    if (trigger)
        trigger->setLastSent(message);
    if (!send(message))
        return false;
    const bool matched = trigger && trigger->wait(timeoutMs);
    if (releaseTrigger) {
        std::lock_guard lock(replyMutex_);
        trigger_.reset();
    }
    return matched;
}

bool MidiConnection::sendWithoutResponse(const std::vector<std::uint8_t>& message)
{
    {
        std::lock_guard lock(replyMutex_);
        trigger_.reset();
    }
    if (!outPort())
        return false;
    return send(message);
}

void MidiConnection::deactivate()
{
    std::shared_ptr<MidiPortIn> in;
    std::shared_ptr<MidiPortOut> out;
    {
        std::lock_guard lock(portsMutex_);
        if (inPort_ && inPort_->isOpened())
            in = std::move(inPort_);
        if (outPort_ && outPort_->isOpened())
            out = std::move(outPort_);
    }
    if (in)
        in->close();
    if (out)
        out->close();
}

bool MidiConnection::isConnectionOpened()
{
    std::lock_guard lock(portsMutex_);
    return inPort_ && outPort_ && inPort_->isOpened() && outPort_->isOpened();
}

bool MidiConnection::isPeerPresent()
{
    const auto out = outPort();
    return out && out->isListed();
}

} // namespace Updater
