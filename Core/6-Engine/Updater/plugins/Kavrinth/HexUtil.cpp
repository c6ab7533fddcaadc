#include "HexUtil.h"

#include "Utils/StringFormatter.h"

#include <algorithm>

namespace HexUtil {

namespace {

std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

} // namespace

bool DcChar::operator==(char c) const
{
    if (values_.empty())
        return true;
    return std::find(values_.begin(), values_.end(), static_cast<signed char>(c)) != values_.end();
}

int GetHexVal(char c)
{
    const int value = static_cast<signed char>(c);
    if (value < 0x3A)
        return value - 48;
    if (value < 0x61)
        return value - 55;
    return value - 87;
}

bool message(std::string text, std::vector<std::uint8_t>& bytes)
{
    bytes.clear();
    text = withoutBlanks(std::move(text));
    if (text.size() % 2 != 0)
        return false;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2)
        bytes.push_back(
            static_cast<std::uint8_t>(((GetHexVal(text[i]) & 0x0F) << 4) | (GetHexVal(text[i + 1]) & 0x0F)));
    return true;
}

bool pattern(std::string text, std::vector<DcChar>& matchers)
{
    matchers.clear();
    text = withoutBlanks(std::move(text));
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            std::vector<signed char> values;
            for (++i; i < text.size() && text[i] != ']'; ++i)
                values.push_back(static_cast<signed char>(GetHexVal(text[i])));
            matchers.emplace_back(std::move(values));
        } else if (c == '.') {
            matchers.emplace_back();
        } else {
            matchers.emplace_back(static_cast<signed char>(GetHexVal(c) & 0x0F));
        }
    }
    return true;
}

} // namespace HexUtil

std::string buildString(std::string text, std::vector<std::uint8_t> bytes)
{
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const std::string marker = "0%" + std::to_string(k + 1);
        const std::string value = HexString::make_hex_string(bytes[k], true);
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + value.size()))
            text.replace(at, marker.size(), value);
    }
    return text;
}
