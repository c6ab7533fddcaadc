#pragma once

// Messages of ".syx" exchange files, built byte by byte.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ExchangeMessages {

using Bytes = std::vector<std::uint8_t>;

// The maker's system-exclusive header with the model's fidpid.
inline Bytes header(std::uint16_t fidpid)
{
    return {0xF0, 0x00, 0x01, 0x55, static_cast<std::uint8_t>(fidpid >> 8), static_cast<std::uint8_t>(fidpid & 0xFF)};
}

// A JSON-protocol preset message of the model with the document.
inline Bytes jsonMessage(std::uint16_t fidpid, const std::string& json)
{
    auto bytes = header(fidpid);
    for (std::uint8_t b : {0x39, 0x7F, 0x01, 0x06, 0x01, 0x00, 0x00, 0x00, 0x00})
        bytes.push_back(b);
    bytes.insert(bytes.end(), json.begin(), json.end());
    bytes.push_back(0xF7);
    return bytes;
}

// A Kavrinth-platform preset message: opcode, number, image bytes 3 to 641
// (zero but the name), checksum, F7. `edit` changes the data (from the opcode on).
inline Bytes legacyMessage(std::uint16_t fidpid, const std::string& name, const std::function<void(Bytes&)>& edit = {})
{
    Bytes data(643, 0);
    data[0] = 0x62;
    for (std::size_t i = 0; i < 16; ++i)
        data[626 + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : ' ';
    if (edit)
        edit(data);
    auto bytes = header(fidpid);
    bytes.insert(bytes.end(), data.begin(), data.end() - 1);
    std::uint32_t sum = 0;
    for (std::size_t i = 9; i < bytes.size(); ++i)
        sum += bytes[i] & 0x7F;
    bytes.push_back(static_cast<std::uint8_t>(sum & 0x7F));
    bytes.push_back(0xF7);
    return bytes;
}

} // namespace ExchangeMessages
