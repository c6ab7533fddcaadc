#include "DeviceInterface.h"

#include "Profiles/ModelProfile.h"

#include <algorithm>

namespace Updater {

void DeviceInterface::setUserCtxBool(const std::string& key, bool value) { userContext_.values[key] = value; }

bool DeviceInterface::getUserCtxBool(const std::string& key, bool fallback) const
{
    const auto found = userContext_.values.find(key);
    if (found == userContext_.values.end())
        return fallback;
    if (const bool* flag = std::any_cast<bool>(&found->second))
        return *flag;
    return fallback;
}

TableDeviceInterface::TableDeviceInterface(Table table) : table_(std::move(table))
{
    for (auto& [key, value] : table_)
        if (auto* text = std::any_cast<std::string>(&value))
            text->erase(std::remove(text->begin(), text->end(), ' '), text->end());
}

std::any TableDeviceInterface::lookup(std::string key) const
{
    const auto found = table_.find(key);
    return found == table_.end() ? std::any{} : found->second;
}

std::int32_t TableDeviceInterface::lookupInt(std::string key) const
{
    const auto found = table_.find(key);
    return found == table_.end() ? 0 : std::any_cast<std::int32_t>(found->second);
}

std::string TableDeviceInterface::lookupStr(std::string key) const
{
    const auto found = table_.find(key);
    return found == table_.end() ? std::string{} : std::any_cast<std::string>(found->second);
}

std::string convertFromArrayToString(std::vector<std::uint8_t> bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text += digits[byte >> 4];
        text += digits[byte & 0x0F];
    }
    return text;
}

std::vector<std::uint8_t> convertFromStringToArray(std::string text)
{
    std::vector<std::uint8_t> bytes;
    const auto value = [](char c) { return static_cast<unsigned char>(c) >= 'A' ? c - 0x37 : c - 0x30; };
    for (std::size_t i = 1; i < text.size(); i += 2)
        bytes.push_back(static_cast<std::uint8_t>(value(text[i - 1]) * 16 + value(text[i])));
    return bytes;
}

void convertStringToUpperCase(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
}

void removeSpaces(std::string&) {}

bool needDspVersion(std::uint32_t fidpid)
{
    // A loader's code (0x..4x) stands for its application's.
    return DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid & 0xFF0F)).firmware.dspVersion;
}

} // namespace Updater
