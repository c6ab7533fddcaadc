/*
 * Matches raw system-exclusive frames against byte patterns and reads product number, channel,
 * firmware version and serial digits from fixed offsets. The three reply recognisers share one
 * matcher, isSystemResponse. The readers check length, and for the version its digits, but not the
 * kind of frame, so run the matching recogniser first. No state is kept between calls.
 */
#include "DeviceManager/MidiDevice/MidiParser.h"

#include "DeviceManager/MidiProtocol.h"

#include <array>

namespace {

using namespace MidiProtocol;

constexpr unsigned char Any = AnyByte;

// Takes the half-open range from `from` to `to` and writes two upper-case digits a byte, high half
// first: 0x0A gives "0A". `to` must not exceed the message size, as nothing checks it here.
std::string hexDigits(const std::vector<unsigned char>& message, std::size_t from, std::size_t to)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = from; i < to; ++i) {
        text += digits[message[i] >> 4];
        text += digits[message[i] & 0x0F];
    }
    return text;
}

bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

} // namespace

bool isSystemResponse(const std::vector<unsigned char>& message, ServiceResponse kind)
{
    // Compared from byte 1 on; the first byte of the manufacturer ID is not compared.
    static const auto& identity =
        *new std::vector<unsigned char>{UniversalNonRealtime, Any, GeneralInformation, IdentityReply};
    // Like the other two patterns, allocated once and never freed, so a call during program exit
    // still finds it.
    static const auto& esn = *new std::vector<unsigned char>{Any, MakerId1, MakerId2, Any, Any, SerialNumber};
    static const auto& legacyEsn =
        *new std::vector<unsigned char>{Any, MakerId1, MakerId2, static_cast<unsigned char>(Family::Kavrinth), Any};
    if (message.size() < 15 || message.front() != SysExStart || message.back() != SysExEnd)
        return false;
    const std::vector<unsigned char>* pattern = nullptr;
    switch (kind) {
    case ServiceResponse::Identity:
        pattern = &identity;
        break;
    case ServiceResponse::ESN:
        pattern = &esn;
        break;
    case ServiceResponse::LegacyESN:
        pattern = &legacyEsn;
        break;
    default:
        return false;
    }
    // Pattern entry i stands against byte i + 1, past the start byte. The 15-byte minimum above
    // keeps the longest pattern, six entries, inside the message.
    for (std::size_t i = 0; i < pattern->size(); ++i) {
        if ((*pattern)[i] != Any && (*pattern)[i] != message[i + 1])
            return false;
    }
    return true;
}

namespace MidiParser {

bool isIdentityResponse(const std::vector<unsigned char>& message)
{
    return isSystemResponse(message, ServiceResponse::Identity);
}

bool isESNResponse(const std::vector<unsigned char>& message)
{
    return isSystemResponse(message, ServiceResponse::ESN);
}

bool isLegacyESNResponse(const std::vector<unsigned char>& message)
{
    // At exactly 15 bytes, the serial that parseLegacyESNResponse reads is bytes 6 to 13, or 16
    // digits.
    return message.size() == 15 && isSystemResponse(message, ServiceResponse::LegacyESN);
}

bool isIgnoredType(const std::vector<unsigned char>& message)
{
    // More than four bytes are needed because byte 4 is read below; shorter frames and other kinds
    // of message are not ignored.
    if (message.empty() || message[0] != SysExStart || message.size() <= 4)
        return false;
    return !(message[1] == UniversalNonRealtime && message[3] == GeneralInformation && message[4] == IdentityReply);
}

IdentityResponse parseIdentityResponse(const std::vector<unsigned char>& message)
{
    IdentityResponse response;
    // The revision bytes are 12 to 15, before the closing F7: a reply needs 17
    // bytes, and revision bytes that are not digits give the defaults too.
    if (message.size() < 17)
        return response;
    const unsigned char r1 = message[12], r2 = message[13], r3 = message[14], r4 = message[15];
    if (!isDigit(r1) || !isDigit(r2) || !isDigit(r3) || !isDigit(r4))
        return response;
    response.channel = message[2];
    // Byte 8 is the high half and byte 10 the low one: 0x12 and 0x34 give 0x1234.
    response.fidpid = static_cast<std::uint16_t>((message[8] << 8) + message[10]);
    // The digits "9205" give Version(2, 5, true) and "0112" gives Version(1, 12, false): the first
    // digit counts only as being '9' or not.
    response.version = DC::Version(r2 - '0', (r3 - '0') * 10 + (r4 - '0'), r1 == '9');
    return response;
}

ESNResponse parseESNResponse(const std::vector<unsigned char>& message)
{
    if (message.size() <= 10)
        return {};
    // Stops before the closing byte: a 15-byte reply gives bytes 8 to 13, or 12 digits.
    return {hexDigits(message, 8, message.size() - 1)};
}

ESNResponse parseLegacyESNResponse(const std::vector<unsigned char>& message)
{
    if (message.size() <= 7)
        return {};
    return {hexDigits(message, 6, message.size() - 1)};
}

} // namespace MidiParser
