#include "BootPlugin.h"

#include <stdexcept>

namespace Updater {

namespace {

std::uint32_t modelCode(std::uint8_t family, std::uint8_t product)
{
    return (static_cast<std::uint32_t>(family) << 16) | product;
}

std::vector<std::uint32_t> modelCodes(const BootModel& model)
{
    std::vector<std::uint32_t> codes{modelCode(model.family, model.product)};
    if (model.secondCode)
        codes.push_back(*model.secondCode);
    return codes;
}

} // namespace

const std::vector<BootModel>& bootModels()
{
    const TableVariants standard{};
    const TableVariants sub{.subCodeReplies = true};
    static const std::vector<BootModel> models{
        // The recovery loader of Gallowby and Tindle, which names no model.
        {"Boot13Interface", 0x1341, 0x13, 0x41, "", "Velmora_Recover", sub, 0, 0x130042, true, "F000015513..F7"},
        {"Boot43Interface",
         0x1343,
         0x13,
         0x43,
         "Osmuth",
         "Osmuth Update",
         {.subCodeReplies = true, .irCabinetRows = true, .userLoader03 = true}},
        {"Boot44Interface", 0x1344, 0x13, 0x44, "Ruvenna", "Ruvenna Update", sub},
        {"Boot45Interface", 0x1345, 0x13, 0x45, "Halvorn", "Halvorn Update", sub},
        // Rubrix's recovery loader.
        {"Boot15Interface", 0x1541, 0x15, 0x41, "Rubrix", "Velmora_Recover", sub},
        {"KelvaneBootInterface", 0x1542, 0x15, 0x42, "Kelvane", "Kelvane Update", sub},
        {"WendleBootInterface", 0x1543, 0x15, 0x43, "Wendle", "Wendle Update", standard},
        {"OstrelBootInterface",
         0x1641,
         0x16,
         0x41,
         "Ostrel",
         "Ostrel Update",
         {.subCodeReplies = true, .noDspRows = true}},
        {"NimbrelBootInterface", 0x1741, 0x17, 0x41, "Nimbrel", "Nimbrel Update", standard},
        {"DunmarchBootInterface", 0x1742, 0x17, 0x42, "Dunmarch", "Dunmarch Update", standard},
        {"TOBBBootInterface", 0x1743, 0x17, 0x43, "TOBB", "TOBB Update", standard},
        {"QuorBootInterface", 0x1744, 0x17, 0x44, "Quor", "Quor Update", standard},
        {"LirraBootInterface", 0x1745, 0x17, 0x45, "Lirra", "Lirra Update", standard},
        {"MoorvaleBootInterface", 0x1746, 0x17, 0x46, "Moorvale", "Moorvale Update", standard},
        {"WexleyBootInterface", 0x1747, 0x17, 0x47, "Wexley", "Wexley Update", standard},
        // Both JQ models' bootloader, addressed as the Cendral JQ's.
        {"CendralJQBootInterface", 0x1841, 0x18, 0x41, "CendralJQ", "CendralJQ Update", standard},
        {"CendralJQBootInterface", 0x1842, 0x18, 0x41, "CendralJQ", "CendralJQ Update", standard},
        {"HathervaneBootInterface", 0x1941, 0x19, 0x41, "Hathervane", "Hathervane Update", standard},
        {"HOLMBootInterface", 0x1942, 0x19, 0x42, "HOLM", "HOLM Update", standard},
        {"EssendraBootInterface", 0x1943, 0x19, 0x43, "Essendra", "Essendra Update", standard},
        {"TivikBootInterface", 0x1944, 0x19, 0x44, "Tivik", "Tivik Update", standard},
        {"CaspenBootInterface", 0x1945, 0x19, 0x45, "Caspen", "Caspen Update", standard},
        {"FennixBootInterface", 0x3041, 0x30, 0x41, "Fennix", "Fennix Update", sub},
    };
    return models;
}

const BootModel& bootModel(std::uint16_t factoryFidpid)
{
    for (const auto& model : bootModels())
        if (model.factoryFidpid == factoryFidpid)
            return model;
    throw std::out_of_range("no boot-mode plug-in for this code");
}

BootPlugin::BootPlugin(const BootModel& model)
    : ModelPlugin(standardTableRows(model.family, model.product, model.variants, TableKind::Bootloader), model.word,
                  modelCodes(model)),
      model_(model)
{
}

} // namespace Updater
