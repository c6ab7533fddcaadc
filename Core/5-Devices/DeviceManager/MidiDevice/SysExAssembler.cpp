/*
 * Walks each event as runs of data bytes separated by status bytes, and keeps the unfinished
 * message in members between events. A start byte opens a message, data is appended, and an end
 * byte hands it to the sink; another status byte is delivered alone or breaks the message off.
 * Ignored and overlong messages are still followed to their end, without being stored, so that
 * their bytes are not taken for ordinary messages.
 */
#include "DeviceManager/MidiDevice/SysExAssembler.h"

#include "MidiLogger/MidiLogger.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace MidiIO {

namespace {

constexpr unsigned char kStart = 0xF0;
constexpr unsigned char kEnd = 0xF7;

void logDrop(const std::string& text) { MidiLog::coreLog.opError(MidiLog::Operation::Info, text, {}); }

bool isRealTime(unsigned char byte) { return byte >= 0xF8; }

} // namespace

void SysExAssembler::reset()
{
    pending_.clear();
    inMessage_ = false;
    ignoring_ = false;
    overlong_ = false;
}

void SysExAssembler::takeEvent(Bytes event, unsigned ignore, Sink sink)
{
    if (event.empty())
        return;
    // Ordinary events skip the scan and go out in one piece.
    if (!inMessage_ && event.front() != kStart) {
        deliverPlain(event, ignore, sink);
        return;
    }
    std::size_t at = 0;
    while (at < event.size()) {
        if (!inMessage_) {
            // What follows a message's end, or a broken one's, in the same event.
            if (event[at] != kStart) {
                deliverPlain(event.subspan(at), ignore, sink);
                return;
            }
            // The start byte is consumed here, since the scan below stops at any byte from 0x80 up
            // and would take it for the start of another message.
            begin(ignore);
            ++at;
            continue;
        }
        const auto* const from = event.data() + at;
        const auto* const to =
            std::find_if(from, event.data() + event.size(), [](unsigned char b) { return b >= 0x80; });
        append(Bytes(from, static_cast<std::size_t>(to - from)));
        at = static_cast<std::size_t>(to - event.data());
        if (at == event.size())
            return; // the rest comes in a later event
        const unsigned char status = event[at];
        if (isRealTime(status)) {
            // F0 01 F8 02 F7 delivers F8 first, then F0 01 02 F7.
            deliverPlain(event.subspan(at, 1), ignore, sink);
            ++at;
        } else if (status == kEnd) {
            append(event.subspan(at, 1));
            finish(sink);
            ++at;
        } else {
            char text[96];
            if (status == kStart)
                std::snprintf(text, sizeof text, "the start of the next one");
            else
                std::snprintf(text, sizeof text, "a status byte (0x%02X)", status);
            // The position stays put; clearing inMessage_ sends the same byte through the branch
            // at the top of the loop.
            dropPending(text);
            // Read again: a start begins the next message, another status an ordinary one.
        }
    }
}

void SysExAssembler::begin(unsigned ignore)
{
    pending_.clear();
    inMessage_ = true;
    // Fixed at the start byte, so a change of flags midway does not affect this message.
    ignoring_ = (ignore & IgnoreSysEx) != 0;
    overlong_ = false;
    append(Bytes(&kStart, 1));
}

void SysExAssembler::append(Bytes bytes)
{
    if (ignoring_ || overlong_ || bytes.empty())
        return;
    // The limit counts the start and end bytes; a message of exactly the limit passes. Beyond it
    // the stored part is released at once, and the drop is logged when the message ends.
    if (pending_.size() + bytes.size() > longest_) {
        overlong_ = true;
        pending_.clear();
        return;
    }
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

void SysExAssembler::finish(Sink sink)
{
    inMessage_ = false;
    if (ignoring_)
        return;
    if (overlong_) {
        logDrop("MIDI input: a system-exclusive message longer than " + std::to_string(longest_) +
                " bytes was dropped");
        return;
    }
    // The sink gets a view into pending_, valid only during the call, so clearing must come after
    // it.
    sink(Bytes(pending_));
    pending_.clear();
}

void SysExAssembler::dropPending(const char* why)
{
    if (!ignoring_) {
        const std::string size = overlong_ ? "more than " + std::to_string(longest_) : std::to_string(pending_.size());
        logDrop("MIDI input: a system-exclusive message cut short after " + size + " bytes by " + why + " was dropped");
    }
    pending_.clear();
    inMessage_ = false;
    overlong_ = false;
}

void SysExAssembler::deliverPlain(Bytes message, unsigned ignore, Sink sink)
{
    // Needs at least one byte; the callers pass no empty message.
    const unsigned char status = message.front();
    if (((status == 0xF1 || status == 0xF8) && (ignore & IgnoreTiming)) || (status == 0xFE && (ignore & IgnoreSensing)))
        return;
    sink(message);
}

} // namespace MidiIO
