#include "DfuFile.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace Updater {

namespace {

constexpr std::size_t kSuffixSize = 16;
constexpr std::uint16_t kDfuseVersion = 0x011A;
constexpr std::size_t kFilePrefix = 11;
constexpr std::size_t kImagePrefix = 274;
constexpr std::size_t kElementHeader = 8;

std::uint32_t crcByte(std::uint32_t crc, std::uint8_t byte)
{
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit)
        crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    return crc;
}

std::uint32_t le32(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string checkDfuse(const std::uint8_t* data, std::size_t size)
{
    if (size < kFilePrefix + kImagePrefix + kElementHeader)
        return "the DfuSe image is too short";
    if (std::string(data, data + 5) != "DfuSe" || data[5] != 0x01)
        return "no DfuSe file prefix";
    const int images = data[10];
    std::size_t at = kFilePrefix;
    for (int image = 0; image < images; ++image) {
        if (size - at < kImagePrefix)
            return "an image prefix runs past the end";
        if (std::string(data + at, data + at + 6) != "Target")
            return "no image prefix";
        const std::uint32_t elements = le32(data + at + 270);
        at += kImagePrefix;
        for (std::uint32_t element = 0; element < elements; ++element) {
            if (size - at < kElementHeader)
                return "an element header runs past the end";
            const std::uint32_t length = le32(data + at + 4);
            at += kElementHeader;
            if (length > size - at)
                return "an element runs past the end";
            at += length;
        }
    }
    return {};
}

} // namespace

std::string checkDfuFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "the file cannot be read";
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (image.size() < kSuffixSize)
        return "no DFU suffix";
    const std::uint8_t* suffix = image.data() + image.size() - kSuffixSize;
    if (suffix[8] != 'U' || suffix[9] != 'F' || suffix[10] != 'D')
        return "no DFU suffix";
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i + 4 < image.size(); ++i)
        crc = crcByte(crc, image[i]);
    if (crc != le32(suffix + 12))
        return "the DFU suffix's CRC does not match";
    const std::size_t suffixLength = suffix[11];
    if (suffixLength < kSuffixSize || suffixLength > image.size())
        return "the DFU suffix's length is wrong";
    // The download goes only to the device the suffix names: an image that
    // names none (0xFFFF, "any") would go to whatever DFU device is found.
    const auto product = static_cast<std::uint16_t>(suffix[2] | (suffix[3] << 8));
    const auto vendor = static_cast<std::uint16_t>(suffix[4] | (suffix[5] << 8));
    if (vendor == 0xFFFF || product == 0xFFFF)
        return "the DFU suffix names no vendor and product";
    const std::uint16_t version = static_cast<std::uint16_t>(suffix[6] | (suffix[7] << 8));
    if (version == kDfuseVersion)
        return checkDfuse(image.data(), image.size() - suffixLength);
    return {};
}

} // namespace Updater
