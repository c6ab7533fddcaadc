#pragma once

namespace DC {

// How its firmware is updated.
struct FirmwareTraits {};

} // namespace DC
