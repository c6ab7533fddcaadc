#pragma once

// The one entry of the USB DFU transport.

namespace dfu {

// Downloads the ".dfu" file at the path to the one DFU-capable device attached,
// switching it from run-time to DFU mode first when needed. 0 when the
// download completed; 64 for a transfer size of 0; 74 for a USB or device
// failure; 76 for a device that stays in run-time mode or in error. A refused
// file, a device the file is not for and a refused DfuSe step throw
// std::exception. One download runs at a time.
int dfu_main(const char* path);

// Does nothing; the entry calls it once.
void print_version();

} // namespace dfu
