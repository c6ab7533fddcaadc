#pragma once

// A DfuSe interface's memory layout, read from its interface string
// ("@Name/0xADDRESS/COUNT*SIZEmt,..." per area), as a list of segments.

#include <cstdint>

namespace dfu {

constexpr int DFUSE_READABLE = 1;
constexpr int DFUSE_ERASABLE = 2;
constexpr int DFUSE_WRITEABLE = 4;

struct memsegment {
    std::uint32_t start_address;
    // The segment's last address (inclusive).
    std::uint32_t end_address;
    std::int32_t page_size;
    // DFUSE_READABLE, DFUSE_ERASABLE and DFUSE_WRITEABLE.
    std::int32_t memory_type;
    memsegment* next_segment;
};

// The segments the text describes, in its order; none when it has no name or
// yields no segment. Unreadable groups are skipped with a warning each.
memsegment* parse_memory_layout(const char* intf_desc);
// Appends a copy of the segment at the end of the list.
void add_segment(memsegment** segment_list, memsegment segment);
// The first segment with start <= address <= end, or none.
memsegment* find_segment(memsegment* segment_list, std::uint32_t address);
void free_segment_list(memsegment* segment_list);

} // namespace dfu
