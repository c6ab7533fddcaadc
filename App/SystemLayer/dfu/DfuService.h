#pragma once

// The USB DFU download as the engine's platform service.

#include <string>

namespace dfu {

// Downloads the ".dfu" file at the path; the exit code of the transport, 0
// when the device was programmed. Whatever the transport throws is logged and
// gives 74: the update job that calls it goes on.
int downloadService(const std::string& path);

} // namespace dfu
