#pragma once

// Known device faults, by the identity of the device descriptor.

#include <cstdint>

namespace dfu {

struct dfu_if;
struct memsegment;

// The quirk bits (dfu.h) of every row of the table that applies.
std::uint16_t get_quirks(std::uint16_t vendor, std::uint16_t product, std::uint16_t release);

// Gives a GD32VF103's flash segment the size its part number (the serial
// number text) names, in 1024-byte pages; any other device is left alone.
void fixup_dfuse_layout(dfu_if* dif, memsegment** segment_list);

} // namespace dfu
