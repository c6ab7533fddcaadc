#include "DcMidiData.h"

#include "HexUtil.h"
#include "Utils/StringFormatter.h"

#include <algorithm>

DcMidiData::DcMidiData(const std::string& text) { HexUtil::message(text, bytes_); }

void DcMidiData::fill(const std::string& text, const std::vector<int>& values)
{
    std::string filled;
    filled.reserve(text.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'v' && i + 1 < text.size() && text[i + 1] == 'v' && next < values.size()) {
            filled += HexString::make_hex_string(values[next++], true);
            ++i;
        } else {
            filled += text[i];
        }
    }
    HexUtil::message(filled, bytes_);
}

int DcMidiData::toInt(int offset, int count, int fallback) const
{
    if (offset < 0 || count < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(count) > bytes_.size())
        return fallback;
    const auto at = [&](int i) { return static_cast<int>(bytes_[static_cast<std::size_t>(offset + i)]); };
    switch (count) {
    case 1:
        return at(0);
    case 2:
        return at(0) * 128 + at(1);
    case 3:
        return at(0) * 65536 + at(1) * 256 + at(2);
    case 4:
        return static_cast<int>((static_cast<std::uint32_t>(at(0)) << 24) | (static_cast<std::uint32_t>(at(1)) << 16) |
                                (static_cast<std::uint32_t>(at(2)) << 8) | static_cast<std::uint32_t>(at(3)));
    default:
        return fallback;
    }
}

std::string DcMidiData::toAsciiString(int offset, unsigned count) const
{
    if (count == 0 || offset < 0)
        return {};
    const std::size_t from = static_cast<std::size_t>(offset);
    const std::size_t to = std::min(bytes_.size(), from + count - 1);
    if (from >= to)
        return {};
    return HexString::make_hex_string(bytes_.data() + from, bytes_.data() + to, true, true);
}

std::string DcMidiData::toString(char) const
{
    return HexString::make_hex_string(bytes_.data(), bytes_.data() + bytes_.size(), true, true);
}

bool DcMidiData::match(const std::string& pattern) const
{
    std::vector<std::uint8_t> wanted;
    if (!HexUtil::message(pattern, wanted) || wanted.size() != bytes_.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (wanted[i] != 0xFF && wanted[i] != bytes_[i])
            return false;
    return true;
}

bool DcMidiData::operator==(const char* text) const
{
    return DcMidiData(std::string(text ? text : "")).bytes_ == bytes_;
}
