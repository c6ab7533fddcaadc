#pragma once

// Downloading a DfuSe file: memory layouts from the interface strings, pages
// erased and elements written block by block at the address pointer.

#include <cstdint>

namespace dfu {

struct dfu_if;
struct dfu_file;

enum dfuse_command { SET_ADDRESS = 0, ERASE_PAGE = 1, MASS_ERASE = 2, READ_UNPROTECT = 3 };

// The page start of the last ERASE_PAGE sent; the entry sets it to 1, which no
// page start equals, before every download.
extern std::uint32_t last_erased_page;

// 0 after a complete download; throws std::exception on every failure.
int dfuse_do_dnload(dfu_if* dif, int xfer_size, dfu_file* file, const char* dfuse_options);
// 1 when every later record has the first one's device, configuration and interface.
int dfuse_multiple_alt(dfu_if* dfu_root);

int dfuse_special_command(dfu_if* dif, std::uint32_t address, dfuse_command command);
int dfuse_download(dfu_if* dif, std::uint16_t length, unsigned char* data, std::uint16_t transaction);
// The bytes sent, or -1 when the device reports a failed status.
int dfuse_dnload_chunk(dfu_if* dif, unsigned char* data, int size, int transaction);
int dfuse_dnload_element(dfu_if* dif, std::uint32_t dwElementAddress, std::uint32_t dwElementSize, unsigned char* data,
                         int xfer_size);
// Takes `count` bytes from the front, into `dst` when it is set.
void dfuse_memcpy(unsigned char* dst, unsigned char** rptr, int* rem, int count);
std::uint32_t quad2uint(const unsigned char* p);

} // namespace dfu
