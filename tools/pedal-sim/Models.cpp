/*
 * Holds one fixed table of models and answers lookups from it, by name or by hexadecimal code.
 * Both sides of a name comparison are folded the same way, while a code is parsed from the text as
 * given.
 */
#include "Models.h"

#include <cctype>

namespace PedalSim {

const std::vector<Model>& models()
{
    // Built once, at the first call, so references into it stay valid while the program runs. An
    // entry without a third value keeps the default firmware of Model.
    static const std::vector<Model> table{
        {"Ruvenna", 0x1304, "0171"},
        {"Halvorn", 0x1305, "0122"},
        {"Tessaly", 0x1202, "0139"},
        {"Parrow", 0x1201, "0188"},
        {"Osmuth", 0x1303, "0133"},
        {"Cendral", 0x1203, "0149"},
        {"Nimbrel", 0x1701, "0105"},
        {"Wexley", 0x1707, "0121"},
        {"Quor", 0x1704, "0119"},
        {"Dunmarch", 0x1702, "0123"},
        {"TOBB", 0x1703, "0126"},
        {"Lirra", 0x1705, "0134"},
        {"Moorvale", 0x1706, "0120"},
        {"Tindle", 0x1302},
        {"Gallowby", 0x1301},
        {"Ostrel", 0x1601},
        {"Kelvane", 0x1502},
        {"Rubrix", 0x1501},
        {"Fennix", 0x3001},
        {"Hathervane", 0x1901, "0124"},
        {"Cendral JQ", 0x1801, "0212"},
        {"Holm", 0x1902},
        {"Essendra", 0x1903},
        {"Tivik", 0x1904},
        {"Parrow JQ", 0x1802, "0122"},
        {"SuperWendle+", 0x1503},
        {"Caspen", 0x1905},
    };
    return table;
}

namespace {

std::string folded(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

std::optional<std::uint16_t> parseHex16(std::string_view text)
{
    // A bare "0x" is not shortened; its x then fails the digit check below.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    // Four digits at most keep the value within 16 bits: "1303" grows as 1, 13, 130, 1303 in
    // hexadecimal.
    if (text.empty() || text.size() > 4)
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
        value = value * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    return static_cast<std::uint16_t>(value);
}

} // namespace

std::optional<Model> findModel(std::string_view nameOrFidpid)
{
    const std::string key = folded(nameOrFidpid);
    if (key.empty())
        return std::nullopt;
    for (const auto& model : models())
        if (folded(model.name) == key)
            return model;
    // Names go first, and codes are tried only when no name fits. Blanks are not removed here, so
    // "13 03" finds nothing.
    if (auto code = parseHex16(nameOrFidpid))
        for (const auto& model : models())
            if (model.fidpid == *code)
                return model;
    return std::nullopt;
}

std::string usbPortName(const Model& model)
{
    std::string base;
    for (char c : model.name)
        if (c != ' ')
            base.push_back(c);
    return base + " MIDI 1";
}

} // namespace PedalSim
