/*
 * Checks how DfuSe memory-layout texts become linked lists of segments, how an address is looked
 * up in such a list, and how the list of one GD32 chip is corrected. The tests copy a list into
 * plain Segment values with segments(), so that whole layouts compare with == and print readably
 * when they differ. The lists come from parse_memory_layout as raw pointers and go back through
 * free_segment_list, so values are copied or compared before that call. Where warnings matter, a
 * Warnings object has to exist before the call that writes them.
 */
#include "DfuTestSupport.h"

#include "SystemLayer/dfu/libusb/dfu.h"
#include "SystemLayer/dfu/libusb/dfuse_mem.h"
#include "SystemLayer/dfu/libusb/quirks.h"

#include <gtest/gtest.h>

using namespace DfuTest;
using dfu::memsegment;

namespace {

struct Segment {
    std::uint32_t start, end;
    std::int32_t pageSize, type;
    bool operator==(const Segment&) const = default;
};

// Found by GoogleTest when a comparison fails; addresses print in hex, and the switch back to
// std::dec keeps page size and type decimal.
std::ostream& operator<<(std::ostream& out, const Segment& s)
{
    return out << std::hex << "{0x" << s.start << "-0x" << s.end << " page " << std::dec << s.pageSize << " type "
               << s.type << "}";
}

// Follows next_segment to the end, so a null list gives an empty vector; the texts that fail to
// parse rely on this.
std::vector<Segment> segments(const memsegment* list)
{
    std::vector<Segment> found;
    for (; list; list = list->next_segment)
        found.push_back({list->start_address, list->end_address, list->page_size, list->memory_type});
    return found;
}

// The layout of a text, with the warnings its parse wrote.
struct Parsed {
    std::vector<Segment> segments;
    std::vector<std::string> warnings;
};

Parsed parse(const char* text)
{
    Warnings warnings;
    memsegment* list = dfu::parse_memory_layout(text);
    // Copies the segments out while the list still exists; the next line frees it.
    Parsed parsed{segments(list), warnings.lines()};
    dfu::free_segment_list(list);
    return parsed;
}

} // namespace

TEST(DfuseLayout, TextsBecomeSegments)
{
    struct Case {
        const char* text;
        std::vector<Segment> segments;
        std::vector<std::string> warnings;
    };
    // End addresses are inclusive: 04*016Kg at 0x08000000 is 4 x 16384 = 0x10000 bytes and ends at
    // 0x0800FFFF, and the next group starts one byte later. The expected type matches the low
    // three bits of the type letter, so 'g' (0x67) gives 7 and 'a' (0x61) gives 1, except under
    // the name "Device Feature", where both letters give 5. A bad type drops the rest of its
    // address's groups, but a further address is still parsed, as the 0x20000000 segment shows.
    const Case cases[] = {
        {"@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg",
         {{0x08000000, 0x0800FFFF, 16384, 7}, {0x08010000, 0x0801FFFF, 65536, 7}, {0x08020000, 0x080FFFFF, 131072, 7}},
         {}},
        {"@Option Bytes  /0x1FFFF800/01*016 e",
         {{0x1FFFF800, 0x1FFFF80F, 16, 5}},
         {"Non-valid multiplier ' ', assuming bytes"}},
        {"@OTP /0x1FFF7800/01*512a",
         {{0x1FFF7800, 0x1FFF79FF, 512, 1}},
         {"Non-valid multiplier 'a', interpreted as type identifier instead"}},
        {"@Device Feature/0xFFFF0000/01*004Bg,01*004Ba",
         {{0xFFFF0000, 0xFFFF0003, 4, 5}, {0xFFFF0004, 0xFFFF0007, 4, 5}},
         {}},
        {"@Flash/0x08000000/02*001Kgg,02*001Kg", {}, {"Parsing type identifier 'gg' failed for segment 1"}},
        {"@Flash/0x08000000/02*001Kg,02*001Kgg/0x20000000/01*004Kf",
         {{0x08000000, 0x080007FF, 1024, 7}, {0x20000000, 0x20000FFF, 4096, 6}},
         {"Parsing type identifier 'gg' failed for segment 2"}},
        {"@Flash/0x08000000/01*001K,01*001Kg", {}, {"No valid type for segment 1"}},
        {"@RAM/0x20000000/01*001Mg/0x08000000/02*002Kb",
         {{0x20000000, 0x200FFFFF, 1048576, 7}, {0x08000000, 0x08000FFF, 2048, 2}},
         {}},
        {"Internal Flash/0x08000000/04*016Kg", {}, {"Could not read name, sscanf returned 0"}},
        {"", {}, {"Could not read name, sscanf returned -1"}},
    };
    for (const Case& c : cases) {
        const Parsed parsed = parse(c.text);
        EXPECT_EQ(parsed.segments, c.segments) << c.text;
        EXPECT_EQ(parsed.warnings, c.warnings) << c.text;
    }
}

TEST(DfuseLayout, FindSegmentGivesTheFirstThatHoldsTheAddress)
{
    // The two segments overlap on purpose: 2 x 256 bytes cover 0x1000 to 0x11FF and 1 x 512 bytes
    // cover 0x1100 to 0x12FF. 0x11FF lies in both, so the answer depends on list order.
    memsegment* list = dfu::parse_memory_layout("@A/0x1000/02*256Bg/0x1100/01*512Bg");
    ASSERT_EQ(segments(list).size(), 2u);
    EXPECT_EQ(dfu::find_segment(list, 0x1000), list);
    EXPECT_EQ(dfu::find_segment(list, 0x11FF), list);
    EXPECT_EQ(dfu::find_segment(list, 0x1200), list->next_segment);
    EXPECT_EQ(dfu::find_segment(list, 0x12FF), list->next_segment);
    // One past the inclusive end of the last segment, and below it one before the first start:
    // both miss.
    EXPECT_EQ(dfu::find_segment(list, 0x1300), nullptr);
    EXPECT_EQ(dfu::find_segment(list, 0x0FFF), nullptr);
    dfu::free_segment_list(list);
}

TEST(DfuseLayout, TheGd32LayoutFollowsThePartNumber)
{
    struct Case {
        const char* serial;
        std::uint32_t end;
        std::vector<std::string> warnings;
    };
    // The third character of the part number picks the flash size: '8' gives 64 KB, so the end is
    // 0x08000000 + 65536 - 1 = 0x0800FFFF. An unknown character falls back to 128 KB with a
    // warning.
    const Case cases[] = {
        {"3CBJ", 0x08000000 + 128 * 1024 - 1, {}},
        {"3C8J", 0x08000000 + 64 * 1024 - 1, {}},
        {"3C4J", 0x08000000 + 16 * 1024 - 1, {}},
        {"3C9J", 0x08000000 + 128 * 1024 - 1, {"Unknown flash size '9' in part number; defaulting to 128KB."}},
    };
    for (const Case& c : cases) {
        dfu::dfu_if dif{};
        dif.vendor_id = 0x28E9;
        dif.product_id = 0x0189;
        dif.serial_number = c.serial;
        memsegment* list = dfu::parse_memory_layout("@Internal Flash  /0x08000000/512*002Kg");
        // Built after the layout was parsed, so that what it holds comes from the fixup.
        Warnings warnings;
        dfu::fixup_dfuse_layout(&dif, &list);
        ASSERT_EQ(segments(list).size(), 1u);
        // The text promised 512 pages of 2048 bytes; the corrected list has 1024-byte pages and
        // the end taken from the part number.
        EXPECT_EQ(segments(list)[0], (Segment{0x08000000, c.end, 1024, 7})) << c.serial;
        EXPECT_EQ(warnings.lines(), c.warnings) << c.serial;
        dfu::free_segment_list(list);
    }

    // Another part number, another alternate setting or no flash segment: left as it is.
    dfu::dfu_if other{};
    other.vendor_id = 0x28E9;
    other.product_id = 0x0189;
    other.serial_number = "4CBJ";
    memsegment* list = dfu::parse_memory_layout("@Internal Flash  /0x08000000/512*002Kg");
    dfu::fixup_dfuse_layout(&other, &list);
    // The ids match but the part number starts with 4C, so the page size from the text stays.
    EXPECT_EQ(segments(list)[0].pageSize, 2048);
    dfu::free_segment_list(list);

    other.serial_number = "3CBJ";
    list = dfu::parse_memory_layout("@RAM/0x20000000/01*032Kg");
    Warnings warnings;
    dfu::fixup_dfuse_layout(&other, &list);
    EXPECT_EQ(warnings.lines(),
              std::vector<std::string>{"Could not fix GD32VF103 layout because there is no segment at 0x08000000"});
    dfu::free_segment_list(list);
}
