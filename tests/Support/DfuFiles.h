#pragma once

// ".dfu" files for tests, built from the USB DFU 1.1 suffix layout and the
// DfuSe file format: a suffix with its CRC-32 (computed bit by bit here), the
// DfuSe file prefix, images ("Target", alternate setting, elements) and the
// vendor prefixes a loader recognises.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace DfuFiles {

using Bytes = std::vector<std::uint8_t>;

// CRC-32, reflected polynomial 0xEDB88320, from 0xFFFFFFFF, not inverted at the end.
inline std::uint32_t suffixCrc(const Bytes& bytes, std::size_t count)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

inline void putLe16(Bytes& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void putLe32(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// By default the identity of the fake pedal in DFU mode (FakeDfuBus.h).
struct Suffix {
    std::uint16_t vendor = 0x1FB9;
    std::uint16_t product = 0xDF13;
    std::uint16_t release = 0xFFFF;
    std::uint16_t dfuVersion = 0x0100;
    std::uint8_t length = 16;
};

// The payload with a suffix appended; the CRC covers all but its own 4 bytes.
inline Bytes withSuffix(Bytes payload, const Suffix& suffix = {})
{
    putLe16(payload, suffix.release);
    putLe16(payload, suffix.product);
    putLe16(payload, suffix.vendor);
    putLe16(payload, suffix.dfuVersion);
    payload.push_back('U');
    payload.push_back('F');
    payload.push_back('D');
    payload.push_back(suffix.length);
    putLe32(payload, suffixCrc(payload, payload.size()));
    return payload;
}

// Bytes 0, 1, 2, ... of the given length.
inline Bytes counting(std::size_t length, std::uint8_t from = 0)
{
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(from + i * 7 + i / 251);
    return bytes;
}

struct Element {
    std::uint32_t address = 0;
    Bytes data;
};

struct Image {
    std::uint8_t alternate = 0;
    std::vector<Element> elements;
};

// A DfuSe file body: "DfuSe" prefix, then each image with its elements.
inline Bytes dfuseBody(const std::vector<Image>& images, const Bytes& trailing = {})
{
    Bytes body{'D', 'f', 'u', 'S', 'e', 0x01};
    putLe32(body, 0); // the file size, which readers do not use
    body.push_back(static_cast<std::uint8_t>(images.size()));
    for (const Image& image : images) {
        Bytes prefix{'T', 'a', 'r', 'g', 'e', 't', image.alternate};
        putLe32(prefix, 1);
        prefix.resize(266, 0); // the 255-byte target name, left empty
        std::uint32_t size = 0;
        for (const Element& e : image.elements)
            size += 8 + static_cast<std::uint32_t>(e.data.size());
        putLe32(prefix, size);
        putLe32(prefix, static_cast<std::uint32_t>(image.elements.size()));
        body.insert(body.end(), prefix.begin(), prefix.end());
        for (const Element& e : image.elements) {
            putLe32(body, e.address);
            putLe32(body, static_cast<std::uint32_t>(e.data.size()));
            body.insert(body.end(), e.data.begin(), e.data.end());
        }
    }
    body.insert(body.end(), trailing.begin(), trailing.end());
    return body;
}

inline Bytes dfuseFile(const std::vector<Image>& images, Suffix suffix = {}, const Bytes& trailing = {})
{
    suffix.dfuVersion = 0x011A;
    return withSuffix(dfuseBody(images, trailing), suffix);
}

// A file under the tests' temporary folder, removed with the object.
class TempFile {
public:
    explicit TempFile(const Bytes& bytes, const std::string& name = "image.dfu")
    {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("dfu-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + "-" + name);
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~TempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

} // namespace DfuFiles
