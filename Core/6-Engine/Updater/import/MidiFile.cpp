#include "MidiFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Updater {

std::vector<SyxMessage> loadMidiFile(const std::string& path)
{
    if (path.empty())
        return {};
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {};
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.empty())
        return {};
    return splitOnStatus(bytes);
}

std::vector<SyxMessage> splitOnStatus(const std::vector<std::uint8_t>& bytes)
{
    std::vector<SyxMessage> messages;
    SyxMessage current;
    for (const std::uint8_t byte : bytes) {
        if (byte < 0x80 || current.empty()) {
            current.push_back(byte);
        } else if (byte == 0xF7) {
            current.push_back(byte);
            messages.push_back(std::move(current));
            current.clear();
        } else {
            messages.push_back(std::move(current));
            current = {byte};
        }
    }
    if (!current.empty())
        messages.push_back(std::move(current));
    return messages;
}

namespace {

constexpr std::size_t kJQFrameHeader = 10;

bool isBlankFragment(const SyxMessage& message)
{
    return !message.empty() && std::all_of(message.begin(), message.end(), [](std::uint8_t b) {
        return b == '\n' || b == '\r' || b == ' ' || b == '\t';
    });
}

// A JQ data frame (byte 6 'P', byte 7 01) holds its 10-byte header, then the
// packed payload and F7: one that ends inside the header has no payload to read.
bool isShortJQDataFrame(const SyxMessage& m)
{
    return m.size() >= 8 && m[4] == 0x18 && m[6] == 0x50 && m[7] == 0x01 && m.size() < kJQFrameHeader + 1;
}

// The Kavrinth bootloader's own messages carry no device bytes.
bool isBootGroupMessage(const SyxMessage& m) { return m.size() > 4 && m[4] == 0x42; }

} // namespace

std::vector<SyxMessage> loadFirmwareMessages(const std::string& path)
{
    auto messages = loadMidiFile(path);
    std::erase_if(messages, isBlankFragment);
    return messages;
}

std::string checkFirmwareMessages(const std::vector<SyxMessage>& raw, const FirmwareFileRules& rules)
{
    std::vector<const SyxMessage*> messages;
    for (const auto& message : raw)
        if (!isBlankFragment(message))
            messages.push_back(&message);
    if (messages.empty())
        return "no messages";
    bool longEnough = false;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const SyxMessage& m = *messages[i];
        const std::string where = "message " + std::to_string(i + 1);
        if (m.front() != 0xF0)
            return where + ": stray bytes outside a message";
        if (m.size() < 6 || m[1] != 0x00 || m[2] != 0x01 || m[3] != 0x55)
            return where + ": not a message of the maker";
        if (m.back() != 0xF7)
            return where + ": incomplete, no F7";
        if (std::any_of(m.begin() + 1, m.end() - 1, [](std::uint8_t b) { return b >= 0x80; }))
            return where + ": a data byte of 0x80 or more";
        if (isShortJQDataFrame(m))
            return where + ": a data frame shorter than its header";
        longEnough = longEnough || m.size() >= 7;
    }
    const SyxMessage& first = *messages.front();
    // A device of unknown model (family 0x7F) has nothing to compare with.
    if (rules.family == 0x7F)
        return longEnough ? std::string() : std::string("no message of 7 bytes or more");
    if (first[4] != rules.family)
        return "the file is for another family of devices";
    const bool dspPart = first.size() > 6 && first[6] == 0x42;
    if (!dspPart && (first[5] & 0x0F) != (rules.product & 0x0F))
        return "the file is for another model";
    if (!longEnough)
        return "no message of 7 bytes or more";
    return {};
}

std::string checkModelBytes(const std::vector<SyxMessage>& raw, const FirmwareFileRules& rules)
{
    // A pedal in its bootloader reports its product with the bootloader's bit.
    const auto product = [](std::uint8_t p) { return static_cast<std::uint8_t>(p & ~0x40); };
    bool sawHeader = false;
    std::size_t index = 0;
    for (const auto& m : raw) {
        if (isBlankFragment(m))
            continue;
        ++index;
        if (rules.family == 0x12 && isBootGroupMessage(m))
            continue;
        if (m.size() < 7)
            return "message " + std::to_string(index) + ": no device bytes";
        if (m[4] != rules.family || product(m[5]) != product(rules.product))
            return "message " + std::to_string(index) + ": for another model";
        sawHeader = true;
    }
    return sawHeader ? std::string() : std::string("no message names the model");
}

std::string checkFirmwareFile(const std::string& path, const FirmwareFileRules& rules)
{
    const auto raw = loadMidiFile(path);
    if (raw.empty())
        return "no messages";
    const bool ownModelCheck = rules.family == 0x12 || rules.family == 0x18;
    if (auto fault = checkFirmwareMessages(raw, ownModelCheck ? FirmwareFileRules{0x7F, 0} : rules); !fault.empty())
        return fault;
    return ownModelCheck ? checkModelBytes(raw, rules) : std::string();
}

std::string extractFileName(const SyxMessage& message)
{
    const std::string text(message.begin(), message.end());
    const auto start = text.find("/ir/");
    if (start == std::string::npos)
        return {};
    const auto end = text.find('"', start + 4);
    if (end == std::string::npos)
        return {};
    return text.substr(start + 4, end - start - 4);
}

SyxMessage encodeFrame(const std::vector<std::uint8_t>& payload)
{
    const std::size_t length = payload.size();
    SyxMessage frame{0xF0,
                     0x00,
                     0x01,
                     0x55,
                     0x18,
                     0x01,
                     0x50,
                     0x01,
                     static_cast<std::uint8_t>((length >> 7) & 0x7F),
                     static_cast<std::uint8_t>(length & 0x7F)};
    const auto packed = FileBufferConverter::Syx8to7(payload);
    frame.insert(frame.end(), packed.begin(), packed.end());
    frame.push_back(0xF7);
    return frame;
}

namespace FileBufferConverter {

std::vector<std::uint8_t> Syx8to7(const std::vector<std::uint8_t>& bytes)
{
    std::vector<std::uint8_t> out;
    out.reserve(bytes.size() + (bytes.size() + 6) / 7);
    for (std::size_t start = 0; start < bytes.size(); start += 7) {
        const std::size_t count = std::min<std::size_t>(7, bytes.size() - start);
        std::uint8_t header = 0;
        for (std::size_t k = 0; k < count; ++k)
            if (bytes[start + k] & 0x80)
                header |= static_cast<std::uint8_t>(1u << (6 - k));
        out.push_back(header);
        for (std::size_t k = 0; k < count; ++k)
            out.push_back(bytes[start + k] & 0x7F);
    }
    return out;
}

std::vector<std::uint8_t> Syx7to8(const std::vector<std::uint8_t>& packed)
{
    std::vector<std::uint8_t> out;
    out.reserve(packed.size());
    for (std::size_t start = 0; start < packed.size(); start += 8) {
        const std::uint8_t header = packed[start];
        for (std::size_t k = 1; k < 8 && start + k < packed.size(); ++k) {
            const bool top = header & (1u << (7 - k));
            out.push_back(static_cast<std::uint8_t>((packed[start + k] & 0x7F) | (top ? 0x80 : 0x00)));
        }
    }
    return out;
}

std::vector<SyxMessage> remapSyxVector(const std::vector<SyxMessage>& messages, int)
{
    constexpr std::size_t frame = 2048;
    SyxMessage head;
    SyxMessage tail;
    bool haveHead = false;
    std::vector<std::uint8_t> stream;
    for (const auto& m : messages) {
        if (m.size() <= 9 || m[6] != 0x50 || (m[7] == 0x01 && m.size() < kJQFrameHeader + 1))
            continue;
        if (m[7] == 0x00 && m[8] == '{') {
            if (!haveHead) {
                head = m;
                haveHead = true;
            } else {
                tail = m;
            }
        } else if (m[7] == 0x01) {
            const auto payload = Syx7to8(std::vector<std::uint8_t>(m.begin() + 10, m.end() - 1));
            stream.insert(stream.end(), payload.begin(), payload.end());
        }
    }
    std::vector<SyxMessage> out{head};
    for (std::size_t start = 0; start < stream.size(); start += frame) {
        const std::size_t count = std::min(frame, stream.size() - start);
        out.push_back(encodeFrame(std::vector<std::uint8_t>(stream.begin() + start, stream.begin() + start + count)));
    }
    out.push_back(tail);
    return out;
}

} // namespace FileBufferConverter

} // namespace Updater
