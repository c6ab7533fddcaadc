#pragma once

// Downloading a file to a plain USB DFU 1.1 device.

namespace dfu {

struct dfu_if;
struct dfu_file;

// Sends the file without its suffix in blocks of `xfer_size`, ends with an
// empty block and follows the device through manifestation. Not negative when
// it all completed; throws std::exception when a status request fails during
// the transfer or the empty block is refused.
int dfuload_do_dnload(dfu_if* dif, int xfer_size, dfu_file* file);

} // namespace dfu
