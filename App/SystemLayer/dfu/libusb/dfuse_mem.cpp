#include "dfuse_mem.h"

#include "dfu_support.h"

#include <cctype>
#include <optional>
#include <string>

namespace dfu {

namespace {

// A decimal number as scanf's %d reads it: blanks, a sign, digits.
bool readDecimal(const std::string& text, std::size_t& pos, long long& value)
{
    std::size_t at = pos;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return false;
    long long number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number = number * 10 + (text[at] - '0');
        if (number > 0xFFFFFFFFLL)
            number = 0xFFFFFFFFLL;
        ++at;
    }
    value = negative ? -number : number;
    pos = at;
    return true;
}

// "/0x", a hexadecimal address and "/"; the position moves past them.
std::optional<std::uint32_t> readAreaStart(const std::string& text, std::size_t& pos)
{
    if (text.compare(pos, 3, "/0x") != 0)
        return std::nullopt;
    std::size_t at = pos + 3;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0)
        at += 2;
    if (at >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[at])))
        return std::nullopt;
    std::uint32_t address = 0;
    while (at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at]))) {
        const char digit = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
        address = address * 16 + static_cast<std::uint32_t>(digit <= '9' ? digit - '0' : digit - 'a' + 10);
        ++at;
    }
    if (at >= text.size() || text[at] != '/')
        return std::nullopt;
    pos = at + 1;
    return address;
}

struct Group {
    long long count = 0;
    long long size = 0;
    char multiplier = 0;
    std::string typeText;
};

// A count, "*", a size, one multiplier character and the type text up to the
// next "," or "/"; false when the count, size or multiplier is missing.
bool readGroup(const std::string& text, std::size_t& pos, Group& group)
{
    std::size_t at = pos;
    if (!readDecimal(text, at, group.count))
        return false;
    if (at >= text.size() || text[at] != '*')
        return false;
    ++at;
    if (!readDecimal(text, at, group.size))
        return false;
    if (at >= text.size())
        return false;
    group.multiplier = text[at++];
    const std::size_t typeEnd = text.find_first_of(",/", at);
    group.typeText = text.substr(at, (typeEnd == std::string::npos ? text.size() : typeEnd) - at);
    pos = at + group.typeText.size();
    return true;
}

} // namespace

memsegment* parse_memory_layout(const char* intf_desc)
{
    const std::string text = intf_desc != nullptr ? intf_desc : "";
    const std::size_t nameEnd = std::min(text.find('/', 1), text.size());
    if (text.empty() || text[0] != '@' || nameEnd <= 1) {
        // What scanf would have returned: end of input, or no conversion.
        warnx("Could not read name, sscanf returned %d", text.size() <= 1 ? -1 : 0);
        return nullptr;
    }
    const std::string name = text.substr(1, nameEnd - 1);

    memsegment* segment_list = nullptr;
    std::size_t pos = nameEnd;
    int segmentNumber = 0;
    while (const auto areaStart = readAreaStart(text, pos)) {
        std::uint32_t address = *areaStart;
        Group group;
        while (readGroup(text, pos, group)) {
            ++segmentNumber;
            char type = 0;
            if (!group.typeText.empty()) {
                if (group.typeText.size() != 1 || group.typeText[0] == '/') {
                    warnx("Parsing type identifier '%s' failed for segment %i", group.typeText.c_str(), segmentNumber);
                    continue;
                }
                type = group.typeText[0];
            }
            if (name == "Device Feature")
                type = 'e';

            auto size = static_cast<std::uint32_t>(group.size);
            switch (group.multiplier) {
            case 'B':
                break;
            case 'K':
                size *= 1024;
                break;
            case 'M':
                size *= 1048576;
                break;
            case 'a':
            case 'b':
            case 'c':
            case 'd':
            case 'e':
            case 'f':
            case 'g':
                if (type == 0) {
                    warnx("Non-valid multiplier '%c', interpreted as type identifier instead", group.multiplier);
                    type = group.multiplier;
                    break;
                }
                [[fallthrough]];
            default:
                warnx("Non-valid multiplier '%c', assuming bytes", group.multiplier);
                break;
            }
            if (type == 0) {
                warnx("No valid type for segment %d\n", segmentNumber);
                continue;
            }

            const std::uint32_t length = static_cast<std::uint32_t>(group.count) * size;
            add_segment(&segment_list,
                        memsegment{address, address + length - 1, static_cast<std::int32_t>(size), type & 7, nullptr});
            address += length;

            if (pos < text.size() && text[pos] == ',')
                ++pos;
            else
                break;
        }
    }
    return segment_list;
}

void add_segment(memsegment** segment_list, memsegment segment)
{
    auto* copy = new memsegment(segment);
    copy->next_segment = nullptr;
    memsegment** end = segment_list;
    while (*end != nullptr)
        end = &(*end)->next_segment;
    *end = copy;
}

memsegment* find_segment(memsegment* segment_list, std::uint32_t address)
{
    for (memsegment* segment = segment_list; segment != nullptr; segment = segment->next_segment)
        if (segment->start_address <= address && segment->end_address >= address)
            return segment;
    return nullptr;
}

void free_segment_list(memsegment* segment_list)
{
    while (segment_list != nullptr) {
        memsegment* next = segment_list->next_segment;
        delete segment_list;
        segment_list = next;
    }
}

} // namespace dfu
