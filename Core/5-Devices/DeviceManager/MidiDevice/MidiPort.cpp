/*
 * Carries MIDI messages between the back end's ports and the connections registered on them. Input
 * reaches a sink or function on the back end's thread; the push methods then turn a message into a
 * command or change and hand it to the connection found by fidpid or channel. They consult neither
 * the echo list nor the control-change window, so a caller that wants those filters asks
 * isEchoCommand and ignoreCC first. An output port opens in its constructor and an input port in
 * registerCallback. The connection tables, the echo records and the last error each have their own
 * mutex, and one global mutex serialises sends.
 */
#include "DeviceManager/MidiDevice/MidiPort.h"

#include "DeviceManager/Device/DeviceInfo.h"
#include "Utils/DroppedException.h"
#include "DeviceManager/DCDevice/FileCommand.h"
#include "DeviceManager/Legacy/LegacyMidiCommand.h"
#include "DeviceManager/MidiComand.h"
#include "MidiLogger/MidiLogger.h"

#include <algorithm>
#include <string_view>

namespace {

// The steady clock never jumps, so a change of the system time neither stretches nor cuts the
// control-change window.
std::int64_t steadyNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Channel messages from firmware older than the model's minimum are ignored.
bool firmwareTooOld(const MidiPortClient& device)
{
    // A model without device info has no known minimum and counts as new enough.
    const auto info = DC::CreateDeviceInfo(static_cast<unsigned>(device.fidpid()));
    return info && device.version() < info->minimumFirmware;
}

bool takesChannelMessages(const MidiPortClient& device)
{
    const unsigned fidpid = device.fidpid();
    return MidiProtocol::isFamily(fidpid, MidiProtocol::Family::Kavrinth) ||
           MidiProtocol::isFamily(fidpid, MidiProtocol::Family::JQ);
}

} // namespace

std::string PortAddress::hash() const
{
    std::string key = std::to_string(index);
    key += ':';
    key += name;
    key += '\0';
    return key;
}

// Built on first use, so it is ready even for a call made during static initialisation.
std::mutex& globalMidiSync()
{
    static std::mutex instance;
    return instance;
}

namespace CoreFoundation {
std::int64_t currentTimeMS()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
} // namespace CoreFoundation

unsigned char getFamilyFromMessage(const std::vector<unsigned char>& message)
{
    // at() throws on a frame that is too short; MidiInPort::push checks the length before it calls
    // this.
    return message.at(MidiProtocol::FamilyByte);
}

// ---- MidiPort

MidiPort::MidiPort(MidiPortDirection direction, PortAddress address)
    : direction_(direction), address_(std::move(address))
{
}

void MidiPort::connect(const std::shared_ptr<MidiPortClient>& device)
{
    if (!device)
        return;
    std::lock_guard lock(tablesMutex_);
    // A later connection with the same fidpid or channel replaces the entry. The two tables are
    // keyed separately, so one can change hands while the other does not.
    byFidpid_[device->fidpid()] = device;
    byChannel_[device->channel()] = device;
}

void MidiPort::removeDevice(const std::shared_ptr<MidiPortClient>& device)
{
    std::lock_guard lock(tablesMutex_);
    // Walks both tables instead of looking up keys, so the connection is found even if its fidpid
    // or channel reads differently now than at connect. A null device removes just the expired
    // entries.
    for (auto* table : {&byFidpid_, &byChannel_}) {
        for (auto it = table->begin(); it != table->end();) {
            auto held = it->second.lock();
            it = !held || held == device ? table->erase(it) : std::next(it);
        }
    }
}

std::shared_ptr<MidiPortClient> MidiPort::getDeviceForMidiChannel(int channel) const
{
    std::lock_guard lock(tablesMutex_);
    // An entry for the exact channel settles the answer, even when its connection has gone and the
    // result is null.
    if (auto it = byChannel_.find(channel); it != byChannel_.end())
        return it->second.lock();
    // With the fallback on, a message on channel 5 that has no entry goes to the connection on
    // channel 0.
    if (channelFallback_) {
        if (auto it = byChannel_.find(0); it != byChannel_.end())
            return it->second.lock();
    }
    return nullptr;
}

std::shared_ptr<MidiPortClient> MidiPort::getDeviceForFidpid(int fidpid) const
{
    std::lock_guard lock(tablesMutex_);
    auto it = byFidpid_.find(fidpid);
    return it == byFidpid_.end() ? nullptr : it->second.lock();
}

// The result owns its connections, so a caller can use them after tablesMutex_ is released. A
// connection that calls removeDevice from there does not deadlock on it.
std::vector<std::shared_ptr<MidiPortClient>> MidiPort::devices() const
{
    std::lock_guard lock(tablesMutex_);
    std::vector<std::shared_ptr<MidiPortClient>> all;
    for (const auto& [fidpid, entry] : byFidpid_) {
        if (auto device = entry.lock())
            all.push_back(std::move(device));
    }
    return all;
}

// ---- MidiInPort

MidiInPort::MidiInPort(PortAddress address) : MidiPort(MidiPortDirection::Input, std::move(address))
{
    // input_ stays null when the back end cannot give an input; open() then returns false.
    if (auto backend = MidiIO::backend())
        input_ = backend->createInput(std::string(MidiIO::clientName), 100);
}

MidiInPort::~MidiInPort()
{
    if (input_) {
        // The callback captures this port, so it is cancelled first. Cancelling waits for a call
        // in progress, unless made from inside it, and no message then reaches a port being
        // destroyed.
        input_->cancelCallback();
        input_->closePort();
    }
}

bool MidiInPort::registerCallback(std::weak_ptr<MidiInputSink> sink)
{
    return open([this, sink = std::move(sink)](MidiIO::Bytes message, double timeStamp) {
        // The locked pointer keeps the sink alive until receive returns, even if its owner lets go
        // meanwhile.
        if (auto target = sink.lock())
            target->receive(*this, message, timeStamp);
    });
}

bool MidiInPort::registerCallback(Callback callback)
{
    // An empty function still opens the port, but nothing is handed on.
    if (!callback)
        return open(nullptr);
    return open([this, callback = std::move(callback)](MidiIO::Bytes message, double timeStamp) {
        callback(*this, message, timeStamp);
    });
}

bool MidiInPort::open(MidiIO::InputCallback callback)
{
    try {
        if (!input_ || address_.index < 0)
            return false;
        // System-exclusive and timing messages are let through; active sensing is left out.
        input_->ignoreTypes(false, false, true);
        if (!input_->openPort(static_cast<unsigned>(address_.index), std::string(MidiIO::inputPortName)))
            return false;
        // Set only once the port is open, so a failed open leaves no callback behind.
        if (callback)
            input_->setCallback([callback = std::move(callback)](MidiIO::Bytes message, double timeStamp) {
                // The size test comes first, so front() is never called on an empty message. A
                // message of exactly 65536 bytes still passes.
                if (message.size() > longestSysEx && message.front() == MidiProtocol::SysExStart) {
                    MidiLog::coreLog.opError_Receive("Dropped a system-exclusive message of " +
                                                     std::to_string(message.size()) + " bytes, longer than the " +
                                                     std::to_string(longestSysEx) + " a pedal may send");
                    return;
                }
                callback(message, timeStamp);
            });
        return true;
    } catch (...) {
        MidiLog::coreLog.opError_Info(droppedExceptionText("MidiInPort::registerCallback"));
        return false;
    }
}

namespace {
// Equal bytes give equal hashes, but different frames may share one, so isEchoCommand compares the
// bytes too.
std::size_t hashOf(MidiIO::Bytes bytes)
{
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
} // namespace

// The caller holds portMutex_. A matched echo leaves only echoesByHash_; its record in echoesSent_
// stays until it expires here. The sequence number keeps the two apart: if the same frame went out
// as 7 and 8 and one echo took 7, the expiry of record 7 finds 8 at the head and leaves it
// pending.
void MidiInPort::dropExpiredEchoes(SteadyClock::time_point now)
{
    while (!echoesSent_.empty() && now - echoesSent_.front().at > echoLifetime_) {
        const SentEcho oldest = echoesSent_.front();
        echoesSent_.pop_front();
        // No list means that its echoes were all matched before they expired.
        auto list = echoesByHash_.find(oldest.hash);
        if (list == echoesByHash_.end())
            continue;
        // Everything sent before it has expired already, so if it is still
        // pending it heads its list.
        if (!list->second.empty() && list->second.front().sequence == oldest.sequence) {
            list->second.pop_front();
            --echoCount_;
        }
        if (list->second.empty())
            echoesByHash_.erase(list);
    }
}

void MidiInPort::setEchoCommand(std::uint16_t, const std::vector<unsigned char>& frame)
{
    const auto now = SteadyClock::now();
    const std::size_t hash = hashOf(frame);
    std::lock_guard lock(portMutex_);
    // Expiring before adding limits the records to roughly what was sent within one lifetime.
    dropExpiredEchoes(now);
    const std::uint64_t sequence = nextEchoSequence_++;
    echoesByHash_[hash].push_back({sequence, frame});
    echoesSent_.push_back({now, sequence, hash});
    ++echoCount_;
}

// A match uses up one expected echo, the oldest with the same bytes. After a frame is sent twice,
// two equal messages count as echoes and a third is taken as real input.
bool MidiInPort::isEchoCommand(MidiIO::Bytes message)
{
    try {
        const auto now = SteadyClock::now();
        const std::size_t hash = hashOf(message);
        std::lock_guard lock(portMutex_);
        dropExpiredEchoes(now);
        auto list = echoesByHash_.find(hash);
        if (list == echoesByHash_.end())
            return false;
        auto& pending = list->second;
        auto it = std::find_if(pending.begin(), pending.end(),
                               [&](const PendingEcho& echo) { return std::ranges::equal(echo.bytes, message); });
        if (it == pending.end())
            return false;
        pending.erase(it);
        --echoCount_;
        if (pending.empty())
            echoesByHash_.erase(list);
        return true;
    } catch (...) {
        // After a failure the message counts as real input, not as an echo.
        MidiLog::coreLog.opError_Receive(droppedExceptionText("MidiInPort::isEchoCommand"));
        return false;
    }
}

// Nothing is expired here, so echoes past their lifetime count until the next setEchoCommand or
// isEchoCommand.
std::size_t MidiInPort::echoCount() const
{
    std::lock_guard lock(portMutex_);
    return echoCount_;
}

void MidiInPort::setCCIgnoreTimeout(unsigned milliseconds)
{
    // Each call replaces the deadline, even with an earlier one. Set to 300 at 1000 ms, changes
    // are ignored up to 1299 and taken again from 1300; 0 ends the window at once.
    ccIgnoreUntil_ = steadyNowMs() + static_cast<std::int64_t>(milliseconds);
}

bool MidiInPort::ignoreCC() const { return ccIgnoreUntil_.load() > steadyNowMs(); }

void MidiInPort::push(const std::vector<unsigned char>& message)
{
    try {
        // The family byte read below needs five bytes.
        if (message.size() < 5)
            return;
        std::shared_ptr<MidiCommand> command;
        using MidiProtocol::Family;
        switch (static_cast<Family>(getFamilyFromMessage(message))) {
        case Family::Kavrinth:
            command = std::make_shared<LegacyMidiCommand>(message);
            break;
        case Family::Compact13:
        case Family::Compact17:
        case Family::Compact19:
            command = std::make_shared<MidiCommand>(message);
            break;
        case Family::JQ:
            // The five bytes checked above need not reach the code byte, hence the second length
            // test.
            if (message.size() > MidiProtocol::CodeByte &&
                message[MidiProtocol::CodeByte] == MidiProtocol::FileSystemReply)
                command = std::make_shared<FileCommand>(message);
            else
                command = std::make_shared<MidiCommand>(message);
            break;
        default:
            return;
        }
        // The command class has read the fidpid from the frame; with no connection under it the
        // command is dropped.
        if (auto device = getDeviceForFidpid(command->fidpid))
            device->push(command);
    } catch (...) {
        // a frame its command class refuses is dropped
        MidiLog::coreLog.opError_Receive(droppedExceptionText("MidiInPort::push"));
    }
}

void MidiInPort::pushCC(const std::vector<unsigned char>& message)
{
    try {
        if (message.size() < 3)
            return;
        // The low four bits of the status byte are the channel: B3 07 64 is controller 7 set to
        // 100 on channel 3.
        const int channel = message[0] & 0x0F;
        auto change = std::make_shared<MidiCC>(message[1], message[2]);
        change->channel = static_cast<std::uint8_t>(channel);
        auto device = getDeviceForMidiChannel(channel);
        if (!device || firmwareTooOld(*device) || !takesChannelMessages(*device))
            return;
        device->push(change);
        // Controller 0 is MIDI bank select, so the connection gets it twice: first as a plain
        // change, then as a bank.
        if (message[1] == 0)
            device->pushBank(message[2]);
    } catch (...) {
        MidiLog::coreLog.opError_Receive(droppedExceptionText("MidiInPort::pushCC"));
    }
}

void MidiInPort::pushPatch(const std::vector<unsigned char>& message)
{
    try {
        if (message.empty())
            return;
        // C2 05 is program 5 on channel 2.
        auto device = getDeviceForMidiChannel(message[0] & 0x0F);
        if (!device || firmwareTooOld(*device) || !takesChannelMessages(*device))
            return;
        if (message.size() >= 2)
            device->pushPatch(message[1]);
    } catch (...) {
        MidiLog::coreLog.opError_Receive(droppedExceptionText("MidiInPort::pushPatch"));
    }
}

void MidiInPort::disconnected()
{
    // Only the input is shut here; the connections are told by MidiOutPort::disconnected.
    if (input_) {
        input_->cancelCallback();
        input_->closePort();
    }
}

// ---- MidiOutPort

MidiOutPort::MidiOutPort(PortAddress address) : MidiPort(MidiPortDirection::Output, std::move(address))
{
    auto backend = MidiIO::backend();
    if (backend)
        output_ = backend->createOutput(std::string(MidiIO::clientName));
    if (!output_) {
        errorCallback(MidiIO::ErrorType::DriverError, "the MIDI service cannot be reached");
        return;
    }
    // Set before openPort, so that a reason reported while opening is kept.
    output_->setErrorCallback([this](MidiIO::ErrorType type, const std::string& text) { errorCallback(type, text); });
    if (address_.index < 0 ||
        !output_->openPort(static_cast<unsigned>(address_.index), std::string(MidiIO::outputPortName))) {
        // Taken only after openPort has returned: errorCallback locks the same mutex and would
        // deadlock if the back end reported from inside the call. A reason it has already stored
        // is kept over this general one.
        std::lock_guard lock(errorMutex_);
        if (!lastError_)
            lastError_ = MidiPortError{MidiIO::ErrorType::InvalidParameter, "the port could not be opened"};
    }
}

MidiOutPort::~MidiOutPort()
{
    if (output_) {
        // The callback captures this port, and errorMutex_ and lastError_ are destroyed before
        // output_. A report made while output_ goes would otherwise touch dead members.
        output_->setErrorCallback(nullptr);
        output_->closePort();
    }
}

std::shared_ptr<MidiOutPort> MidiOutPort::makePort(const PortAddress& address)
{
    auto port = std::make_shared<MidiOutPort>(address);
    // Any stored report counts, a warning included; the port is then closed and destroyed on
    // return.
    if (port->getLastError())
        return nullptr;
    return port;
}

void MidiOutPort::errorCallback(MidiIO::ErrorType type, const std::string& message)
{
    std::lock_guard lock(errorMutex_);
    // Only the latest report is kept, and a later success does not clear it.
    lastError_ = MidiPortError{type, message};
}

std::optional<MidiPortError> MidiOutPort::getLastError() const
{
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

void MidiOutPort::send(const std::vector<unsigned char>& message)
{
    try {
        // One message at a time goes out across all output ports. Neither portLock_ nor
        // longTransition_ is taken here, so a thread that holds either can still send.
        std::lock_guard lock(globalMidiSync());
        if (output_)
            output_->sendMessage(message);
    } catch (...) {
        MidiLog::coreLog.opError_Send(droppedExceptionText("MidiOutPort::send"));
    }
}

void MidiOutPort::ping()
{
    // Waits until a long transition ends. A thread that holds longTransitionLock must not call
    // this, as the mutex is not recursive.
    std::lock_guard lock(longTransition_);
    using namespace MidiProtocol;
    send({SysExStart, UniversalNonRealtime, AllDevices, GeneralInformation, IdentityRequest, SysExEnd});
}

// Unlike ping, does not wait for a long transition.
void MidiOutPort::requestESN(std::uint8_t, std::uint8_t family, std::uint8_t product)
{
    using namespace MidiProtocol;
    send({SysExStart, MakerId0, MakerId1, MakerId2, family, product, SerialNumber, SysExEnd});
}

bool MidiOutPort::tryLock(int milliseconds)
{
    // Zero or a negative time waits without limit. Each true result must be paired with unlock();
    // false means that the time ran out and nothing is held.
    if (milliseconds < 1) {
        portLock_.lock();
        return true;
    }
    return portLock_.try_lock_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

void MidiOutPort::unlock() { portLock_.unlock(); }

// To be released by the same thread, through longTransitionUnlock.
void MidiOutPort::longTransitionLock() { longTransition_.lock(); }

void MidiOutPort::longTransitionUnlock() { longTransition_.unlock(); }

void MidiOutPort::disconnected()
{
    // The connections are told before the port closes, and with tablesMutex_ free, since devices()
    // returns a copy.
    for (const auto& device : devices())
        device->disconnected();
    if (output_)
        output_->closePort();
}
