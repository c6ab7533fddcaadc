#include "ApplicationPlugin.h"

#include <cstdio>
#include <stdexcept>

namespace Updater {

namespace {

std::string hexByte(std::uint8_t value)
{
    char text[3];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

std::map<std::string, std::any> asTable(const TableRows& rows)
{
    std::map<std::string, std::any> table;
    for (const auto& [key, value] : rows)
        table.emplace(key, value); // a repeated key keeps its first value
    return table;
}

} // namespace

TableRows standardTableRows(std::uint8_t family, std::uint8_t product, const TableVariants& v, TableKind kind)
{
    const std::string fam = hexByte(family);
    const std::string head = "F0 00 01 55 " + fam + " " + hexByte(product) + " ";
    const std::string anyProduct = "F0 00 01 55 " + fam + " .. ";
    const std::string sub = v.subCodeReplies ? "0C " : "";
    const std::string sixteen = ".. .. .. .. .. .. .. .. .. .. .. .. .. .. .. ..";
    auto text = [](std::string s) { return std::any(std::move(s)); };
    auto number = [](std::int32_t n) { return std::any(n); };

    TableRows rows{
        {"reset", text(head + "1B 09 58 F7")},
        {"identify", text("F0 7E 7F 06 01 F7")},
        {"identify.response", text("F0 7E .. 06 02 .. .. .. .. .. .. .. .. .. .. .. F7")},
        {"gender", text(head + "2F F7")},
        {"gender.response", text(head + "2F 00 vv 00 vv F7")},
    };
    if (!v.noDspRows) {
        const TableRows dsp{
            {"id.dsp0", text(head + "42 08 F7")},
            {"id.dsp1", text(head + "42 09 F7")},
            {"id.dsp*.response", text(head + "42 0[89] .. .. .. .. .. .. .. .. .. .. .. .. .. F7")},
            {"id.dsp0.response", text(head + "42 08..*F7")},
            {"id.dsp1.response", text(head + "42 09 .. .. .. .. .. .. .. .. .. .. .. .. .. F7")},
            {"id.dsp0.response.invalid", text(head + "42 08 02 F7")},
            {"id.dsp1.response.invalid", text(head + "42 09 02 F7")},
            {"id.dsp.offset.response_flag", number(10)},
            {"id.dsp.offset.bank_status", number(20)},
            {"id.dsp.offset.code_size", number(12)},
            {"id.dsp.offset.code_ver", number(8)},
        };
        rows.insert(rows.end(), dsp.begin(), dsp.end());
    }
    const TableRows middle{
        {"rawgender.read", text(head + "42 0D 0F NIB24 F7")},
        {"rawgender.read.response", text(head + "42 0D")},
        {"version.read.user.crc", text(head + "30 F7")},
        {"version.read.user.crc.response", text(head + "30 .. .. .. ..")},
        {"version.calc.user.crc", text(head + "31 F7")},
        {"version.calc.user.crc.response", text(head + "31 .. .. .. ..")},
        {"esn.read", text(head + "21 F7")},
        {"esn.read.response", text(head + "21 .. .. .. .. .. .. .. .. F7")},
        {"loader.set.dfu", text(head + "1C 01 F7")},
        {"loader.set.user", text(head + (v.userLoader03 ? "1C 03 F7" : "1C 00 F7"))},
        {"loader.set.boot", text(head + "1C 02 F7")},
        {"version.read.user", text(head + "2E F7")},
        {"version.read.user.response", text("(" + anyProduct + "2E .. .. .. .. F7|" + anyProduct + "2E 46 F7)")},
        {"gender.read", text(head + "2F F7")},
        {"gender.read.response", text("(" + head + "2F .. .. .. .. F7|" + head + "2F 46 F7)")},
        {"fwupdate.fwu.response.any", text(head + "4[23] " + sub + ".. F7")},
        {"fwupdate.fwu.response.good", text(anyProduct + "4[23] " + sub + "00 F7")},
        {"fwupdate.fwu.response.bad", text(anyProduct + "4[23] " + sub + "01 F7")},
        {"fwupdate.fwu.response.failed", text(anyProduct + "4[23] " + sub + "02 F7")},
        {"fwupdate.fwu.filecheck", text(head + "43 0C " + sixteen + " F7")},
    };
    rows.insert(rows.end(), middle.begin(), middle.end());
    const bool boot = kind == TableKind::Bootloader;
    const std::string& cabinetHead = boot ? head : anyProduct;
    const TableRows cabinet{
        {"fwupdate.ircab.response.any", text(cabinetHead + "6E .. .. F7")},
        {"fwupdate.ircab.response.good", text(anyProduct + "6E 00 00 F7")},
        {"fwupdate.ircab.response.bad", text(anyProduct + "6E 01 F7")},
        {"fwupdate.ircab.response.failed", text(anyProduct + "6E 01 00 F7")},
        {"fwupdate.ircab.filecheck", text(cabinetHead + "6E 01 .. .. .. .. .. .. .. .. .. .. .. F7")},
    };
    if (v.irCabinetRows && !boot)
        rows.insert(rows.end(), cabinet.begin(), cabinet.end());
    if (!v.noDspFirmwareRows) {
        const TableRows dspFirmware{
            {"fwupdate.fwd.filecheck", text(anyProduct + "42 0C " + sixteen + " F7")},
            {"fwupdate.fwd.response.any", text(head + "4[23] " + sub + ".. F7")},
            {"fwupdate.fwd.response.good", text(anyProduct + "4[23] " + sub + "00 F7")},
            {"fwupdate.fwd.response.bad", text(anyProduct + "4[23] " + sub + "01 F7")},
            {"fwupdate.fwd.response.failed", text(anyProduct + "4[23] " + sub + "02 F7")},
        };
        rows.insert(rows.end(), dspFirmware.begin(), dspFirmware.end());
    }
    if (v.irCabinetRows && boot)
        rows.insert(rows.end(), cabinet.begin(), cabinet.end());
    rows.push_back({"command.timeout.ms", number(2200)});
    rows.push_back({"command.timeout.s", number(2)});
    return rows;
}

const std::vector<ApplicationModel>& applicationModels()
{
    const TableVariants standard{};
    const TableVariants sub{.subCodeReplies = true};
    static const std::vector<ApplicationModel> models{
        {"GallowbyInterface", 0x1301, 0x13, 0x01, "Gallowby", false, sub},
        {"TindleInterface", 0x1302, 0x13, 0x02, "Tindle", false, sub},
        {"OsmuthInterface",
         0x1303,
         0x13,
         0x03,
         "Osmuth",
         false,
         {.subCodeReplies = true, .irCabinetRows = true, .userLoader03 = true}},
        {"RuvennaInterface", 0x1304, 0x13, 0x04, "Ruvenna", false, sub},
        {"HalvornInterface", 0x1305, 0x13, 0x05, "Halvorn", false, sub},
        {"RubrixInterface", 0x1501, 0x15, 0x01, "Rubrix", false, sub},
        {"KelvaneInterface", 0x1502, 0x15, 0x02, "Kelvane", false, sub},
        {"WendleInterface", 0x1503, 0x15, 0x03, "Wendle", true, standard},
        {"OstrelInterface", 0x1601, 0x16, 0x01, "Ostrel", false, {.subCodeReplies = true, .noDspRows = true}},
        {"NimbrelInterface", 0x1701, 0x17, 0x01, "Nimbrel", true, standard},
        {"DunmarchInterface", 0x1702, 0x17, 0x02, "Dunmarch", true, standard},
        {"TOBBInterface", 0x1703, 0x17, 0x03, "TOBB", true, standard},
        {"QuorInterface", 0x1704, 0x17, 0x04, "Quor", true, standard},
        {"LirraInterface", 0x1705, 0x17, 0x05, "Lirra", true, standard},
        {"MoorvaleInterface", 0x1706, 0x17, 0x06, "Moorvale", true, standard},
        {"WexleyInterface", 0x1707, 0x17, 0x07, "Wexley", true, standard},
        // The Parrow JQ is served by the Cendral JQ's class, device bytes and all.
        {"CendralJQInterface", 0x1801, 0x18, 0x01, "CendralJQ", true, standard},
        {"CendralJQInterface", 0x1802, 0x18, 0x01, "CendralJQ", true, standard},
        {"HathervaneInterface", 0x1901, 0x19, 0x01, "Hathervane", true, standard},
        {"HOLMInterface", 0x1902, 0x19, 0x02, "HOLM", true, standard},
        {"EssendraInterface", 0x1903, 0x19, 0x03, "Essendra", true, standard},
        {"TivikInterface", 0x1904, 0x19, 0x04, "Tivik", true, standard},
        {"CaspenInterface", 0x1905, 0x19, 0x05, "Caspen", true, standard},
        {"FennixInterface",
         0x3001,
         0x30,
         0x01,
         "Fennix",
         true,
         {.subCodeReplies = true, .noDspRows = true, .noDspFirmwareRows = true},
         "MIDIIN6 (Fennix)",
         "MIDIOUT6 (Fennix)"},
    };
    return models;
}

const ApplicationModel& applicationModel(std::uint16_t factoryFidpid)
{
    for (const auto& model : applicationModels())
        if (model.factoryFidpid == factoryFidpid)
            return model;
    throw std::out_of_range("no application-mode plug-in for this code");
}

ModelPlugin::ModelPlugin(const TableRows& rows, std::string word, std::vector<std::uint32_t> codes)
    : TableDeviceInterface(asTable(rows)), word_(std::move(word)), codes_(std::move(codes))
{
    order_.reserve(rows.size());
    for (const auto& row : rows)
        order_.push_back(row.first);
}

bool ModelPlugin::isNak(std::vector<std::uint8_t> reply) { return reply.size() < 8 || reply[7] == 0x46; }

std::int32_t ModelPlugin::lookupInt(std::string key) const
{
    const std::any value = lookup(key);
    if (!value.has_value())
        throw std::out_of_range("no row \"" + key + "\"");
    return std::any_cast<std::int32_t>(value);
}

std::string ModelPlugin::lookupStr(std::string key) const
{
    const std::any value = lookup(key);
    if (!value.has_value())
        throw std::out_of_range("no row \"" + key + "\"");
    return std::any_cast<std::string>(value);
}

ApplicationPlugin::ApplicationPlugin(const ApplicationModel& model)
    : ModelPlugin(standardTableRows(model.family, model.product, model.variants), model.word,
                  {(static_cast<std::uint32_t>(model.family) << 16) | model.product}),
      model_(model)
{
}

std::vector<std::uint8_t> ApplicationPlugin::lastProgrammingMsg() const
{
    if (!model_.longForm)
        return {};
    std::string text = "F0 00 01 55 " + hexByte(model_.family) + " " + hexByte(model_.product) + " 1B 02 00 F7";
    std::erase(text, ' ');
    return convertFromStringToArray(text);
}

std::string ApplicationPlugin::productInPortName() const
{
    if (!model_.longForm)
        return productPortName();
    return model_.inPortName ? model_.inPortName : model_.word;
}

std::string ApplicationPlugin::productOutPortName() const
{
    if (!model_.longForm)
        return productPortName();
    return model_.outPortName ? model_.outPortName : model_.word;
}

} // namespace Updater
