#include "quirks.h"

#include "dfu.h"
#include "dfu_support.h"
#include "dfuse_mem.h"

namespace dfu {

std::uint16_t get_quirks(std::uint16_t vendor, std::uint16_t product, std::uint16_t release)
{
    std::uint16_t quirks = 0;
    if ((vendor == 0x1D50 || vendor == 0x1457) && product >= 0x5117 && product <= 0x5126)
        quirks |= QUIRK_POLLTIMEOUT;
    if (vendor == 0x16C0 && (product == 0x0762 || product == 0x076B || product == 0x076C))
        quirks |= QUIRK_POLLTIMEOUT;
    if (vendor == 0x1EAF && product == 0x0003 && release == 0x0200)
        quirks |= QUIRK_FORCE_DFU11;
    if (vendor == 0x0908 && (product == 0x02C4 || product == 0x02C5) && release == 0x0000)
        quirks |= QUIRK_POLLTIMEOUT;
    if (vendor == 0x0763 && product == 0x2806)
        quirks |= QUIRK_POLLTIMEOUT;
    if (vendor == 0x28E9 && product == 0x0189)
        quirks |= QUIRK_UTF8_SERIAL | QUIRK_DFUSE_LAYOUT | QUIRK_DFUSE_LEAVE;
    return quirks;
}

void fixup_dfuse_layout(dfu_if* dif, memsegment** segment_list)
{
    if (dif->vendor_id != 0x28E9 || dif->product_id != 0x0189 || dif->alternate_setting != 0)
        return;
    const std::string& part = dif->serial_number;
    if (part.size() != 4 || part[0] != '3' || part[3] != 'J')
        return;

    constexpr std::uint32_t flashStart = 0x8000000;
    memsegment* segment = find_segment(*segment_list, flashStart);
    if (segment == nullptr) {
        warnx("Could not fix GD32VF103 layout because there is no segment at 0x%08x", flashStart);
        return;
    }
    std::uint32_t kilobytes = 128;
    switch (part[2]) {
    case 'B':
        kilobytes = 128;
        break;
    case '8':
        kilobytes = 64;
        break;
    case '6':
        kilobytes = 32;
        break;
    case '4':
        kilobytes = 16;
        break;
    default:
        warnx("Unknown flash size '%c' in part number; defaulting to 128KB.", part[2]);
        break;
    }
    segment->page_size = 1024;
    segment->end_address = segment->start_address + kilobytes * 1024 - 1;
}

} // namespace dfu
