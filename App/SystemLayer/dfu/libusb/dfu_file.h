#pragma once

// A ".dfu" file read whole into memory: its DFU suffix (device release,
// product, vendor, DFU version, signature, length, CRC-32) checked, and a
// vendor prefix at its start recognised.

#include <cstdint>
#include <vector>

namespace dfu {

struct dfu_file {
    // The file to read; "-" reads standard input. Not owned.
    const char* path = nullptr;
    // The whole file as read, prefix and suffix included.
    std::vector<std::uint8_t> image{};
    std::int64_t total_size = 0;
    // 0, 8 or 16.
    std::int32_t prefix_size = 0;
    // 0 without a suffix, else the suffix's bLength.
    std::int32_t suffix_size = 0;
    // From an 8-byte prefix; 0 otherwise.
    std::uint32_t prefix_load_address = 0;
    // 1: the 8-byte prefix; 2: the 16-byte header.
    std::uint32_t prefix_kind = 0;
    std::uint32_t suffix_crc = 0;
    // 0 without a suffix; 0x011A marks a DfuSe file.
    std::uint16_t bcdDFU = 0;
    // 0xFFFF (any) without a suffix.
    std::uint16_t idVendor = 0xFFFF;
    std::uint16_t idProduct = 0xFFFF;
    std::uint16_t bcdDevice = 0xFFFF;
};

constexpr std::uint16_t dfuse_file_version = 0x011A;

// Requirement values of dfu_load_file.
enum suffix_requirement { NO_SUFFIX = 0, NEEDS_SUFFIX = 1, MAYBE_SUFFIX = 2 };
enum prefix_requirement { NO_PREFIX = 0, NEEDS_PREFIX = 1, MAYBE_PREFIX = 2 };

// Fills the record from the file at its path. suffix_req 0 refuses a file with
// a valid suffix, 1 and 2 one without; prefix_req 0 refuses a file with a
// prefix, 1 one without, 2 demands nothing. Every refusal, and an unreadable
// file, throws std::exception and leaves the record partly filled.
void dfu_load_file(dfu_file* file, int suffix_req, int prefix_req);

// 0 when the prefix and suffix sizes fit the image, 1 otherwise; records a
// recognised prefix.
int probe_prefix(dfu_file* file);

// The CRC-32 of the DFU suffix (reflected 0xEDB88320, no final inversion)
// after one more byte; a run starts at 0xFFFFFFFF.
std::uint32_t crc32_byte(std::uint32_t crc, std::uint8_t byte);

// Writes `count` bytes to the descriptor and returns the CRC updated over
// them; a short write throws std::exception.
std::uint32_t dfu_file_write_crc(int fd, std::uint32_t crc, const void* buffer, int count);

// Reports `done` of `total` bytes of a phase ("Download", "Erase   ") to the
// updater's progress handler, at most once per 1/25 step and wall-clock second.
void dfu_progress_bar(const char* desc, unsigned long long done, unsigned long long total);

} // namespace dfu
