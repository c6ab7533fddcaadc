#include "DeviceManager/Discovery/MidiInputRouter.h"

#include "Utils/DroppedException.h"
#include "DeviceManager/MidiProtocol.h"
#include "Logger.h"
#include "Utils/Analytic/Profiler.h"
#include "Utils/ThreadHold.h"

#include <cstdio>
#include <future>
#include <utility>

namespace {

using namespace MidiProtocol;

// The program's own discovery requests; AnyByte matches any byte.
const std::vector<std::vector<unsigned char>> defaultMessageIgnoreList = {
    {SysExStart, UniversalNonRealtime, AllDevices, GeneralInformation, IdentityRequest, SysExEnd},
    {SysExStart, MakerId0, MakerId1, MakerId2, AnyByte, AnyByte, SerialNumber, SysExEnd},
};

bool matchesPattern(MidiIO::Bytes message, const std::vector<unsigned char>& pattern)
{
    if (message.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != AnyByte && pattern[i] != message[i])
            return false;
    }
    return true;
}

} // namespace

MidiInputRouter::MidiInputRouter(Hooks hooks) : hooks_(std::move(hooks)) {}

MidiInputRouter::~MidiInputRouter() { stop(); }

bool MidiInputRouter::waitUntilHandled(std::chrono::milliseconds limit)
{
    auto handled = std::make_shared<std::promise<void>>();
    auto done = handled->get_future();
    if (!queue_.async([handled] { handled->set_value(); }))
        return false;
    if (done.wait_for(limit) != std::future_status::ready)
        return false;
    try {
        done.get();
    } catch (const std::future_error&) {
        return false; // stopped before the marker's turn: it was discarded
    }
    // A message handed on where it came, begun before the call, is over too.
    waitForRoutingElsewhere();
    return true;
}

void MidiInputRouter::stop()
{
    disabled_ = true;
    queue_.stop();
    waitForRoutingElsewhere();
}

void MidiInputRouter::waitForRoutingElsewhere()
{
    // Not from a hook: this thread is the one handing a message on.
    if (ThreadHold::heldHere(routingThread_))
        return;
    std::lock_guard routing(routing_);
}

bool MidiInputRouter::routeHere(MidiInPort& port, MidiIO::Bytes message, double timeStamp)
{
    // Replies for the scanner and the detector, and everything but
    // system-exclusive frames, keep the queue: their hooks may take long.
    if (message.size() < 5 || message.front() != SysExStart || queued_.load() != 0)
        return false;
    std::unique_lock routing(routing_, std::try_to_lock);
    if (!routing.owns_lock() || queued_.load() != 0)
        return false;
    std::vector<unsigned char> bytes(message.begin(), message.end());
    if (MidiParser::isIdentityResponse(bytes) || MidiParser::isESNResponse(bytes) ||
        MidiParser::isLegacyESNResponse(bytes))
        return false;
    ThreadHold here(routingThread_);
    if (disabled_)
        return true;
    auto listed = hooks_.listedPort ? hooks_.listedPort(port.address().hash()) : nullptr;
    if (listed && listed.get() == &port)
        route(timeStamp, bytes, listed);
    return true;
}

void MidiInputRouter::receive(MidiInPort& port, MidiIO::Bytes message, double timeStamp)
{
    if (disabled_)
        return;
    Util::Logger::getInstance().addLog(Util::LoggerTag::Midi, "Received:", message);
    if (!message.empty()) {
        const unsigned char status = message.front();
        if (status >= 0xA0 && status <= 0xAF)
            return;
        if (status >= 0xB0 && status <= 0xBF && port.ignoreCC())
            return;
        if (status >= 0xF0) {
            for (const auto& pattern : defaultMessageIgnoreList) {
                if (matchesPattern(message, pattern))
                    return;
            }
        }
    }
    if (port.isEchoCommand(message))
        return;
    // With nothing before it on the queue a pedal's frame is handed on here,
    // on the thread it came on: most are the answers to polls, which would
    // each wake the queue's thread for a comparison.
    if (routeHere(port, message, timeStamp))
        return;
    // The only copy: the bytes outlive the call on the router's queue.
    std::vector<unsigned char> bytes(message.begin(), message.end());
    // Counted until handed on, or dropped with the queue.
    ++queued_;
    std::shared_ptr<void> counted(nullptr, [this](void*) { --queued_; });
    // The queue task finds the port again by its key, so that a port taken
    // off the list meanwhile gets nothing more.
    queue_.async([this, key = port.address().hash(), raw = &port, bytes = std::move(bytes), timeStamp,
                  counted = std::move(counted)] {
        std::lock_guard routing(routing_);
        ThreadHold here(routingThread_);
        auto listed = hooks_.listedPort ? hooks_.listedPort(key) : nullptr;
        if (!listed || listed.get() != raw)
            return; // removed meanwhile
        route(timeStamp, bytes, listed);
    });
}

void MidiInputRouter::route(double, const std::vector<unsigned char>& message, const std::shared_ptr<MidiInPort>& port)
{
    try {
        if (!port || message.empty())
            return;
        auto listed = hooks_.listedPort ? hooks_.listedPort(port->address().hash()) : nullptr;
        if (listed != port)
            return;
        switch (message.front() >> 4) {
        case 0xB:
            port->pushCC(message);
            return;
        case 0xC:
            port->pushPatch(message);
            return;
        case 0xF:
            break;
        default:
            DCLog("Undefined first byte from midi input");
            Util::Logger::print(L"Undefined first byte from midi input");
            return;
        }
        if ((message.front() & 0x0F) != 0)
            return;
        if (message.size() < 5)
            return;
        if (message[1] == UniversalNonRealtime && message[3] == GeneralInformation && message[4] == IdentityRequest)
            return; // a device inquiry, ours or another program's

        if (MidiParser::isIdentityResponse(message)) {
            const auto reply = MidiParser::parseIdentityResponse(message);
            if (hooks_.identityReply)
                hooks_.identityReply(port, reply);
            return;
        }
        const bool esn = MidiParser::isESNResponse(message);
        if (esn || MidiParser::isLegacyESNResponse(message)) {
            const auto reply =
                esn ? MidiParser::parseESNResponse(message) : MidiParser::parseLegacyESNResponse(message);
            if (hooks_.serialReply)
                hooks_.serialReply(port, reply);
            return;
        }
        auto event = Profiler::Instance().createEvent(true);
        event->name = "Input";
        event->type = 0xffea55e4;
        Profiler::Instance().addEvent(port, event);
        port->push(message);
    } catch (...) {
        // input that cannot be read is dropped
        log.opError_Receive(droppedExceptionText("MidiInputRouter::route"));
    }
}
