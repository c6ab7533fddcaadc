// The boot-mode plug-ins: the standard table filled with each bootloader's
// bytes, the factory over every code, and the simulator's bootloaders kept in
// step with them.

#include "FirmwareMode.h"
#include "Updater/plugins/BootPlugin.h"
#include "Updater/plugins/PluginFactory.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <typeinfo>

namespace {

using namespace Updater;
using Bytes = std::vector<std::uint8_t>;

const BootPlugin& asBoot(const std::shared_ptr<DeviceInterface>& p) { return dynamic_cast<const BootPlugin&>(*p); }

TEST(BootPlugins, EveryBootCodeAnswersItsRow)
{
    struct Row {
        std::uint16_t code;
        const char* className;
        std::uint32_t fidpid;
        const char* word;
        const char* port;
        std::size_t rows;
        bool dsp;
    };
    const Row rows[] = {
        {0x1341, "Boot13Interface", 0x130041, "", "Velmora_Recover", 43, true},
        {0x1343, "Boot43Interface", 0x130043, "Osmuth", "Osmuth Update", 48, true},
        {0x1344, "Boot44Interface", 0x130044, "Ruvenna", "Ruvenna Update", 43, true},
        {0x1345, "Boot45Interface", 0x130045, "Halvorn", "Halvorn Update", 43, true},
        {0x1541, "Boot15Interface", 0x150041, "Rubrix", "Velmora_Recover", 43, true},
        {0x1542, "KelvaneBootInterface", 0x150042, "Kelvane", "Kelvane Update", 43, true},
        {0x1543, "WendleBootInterface", 0x150043, "Wendle", "Wendle Update", 43, true},
        {0x1641, "OstrelBootInterface", 0x160041, "Ostrel", "Ostrel Update", 32, false},
        {0x1741, "NimbrelBootInterface", 0x170041, "Nimbrel", "Nimbrel Update", 43, true},
        {0x1742, "DunmarchBootInterface", 0x170042, "Dunmarch", "Dunmarch Update", 43, true},
        {0x1743, "TOBBBootInterface", 0x170043, "TOBB", "TOBB Update", 43, true},
        {0x1744, "QuorBootInterface", 0x170044, "Quor", "Quor Update", 43, true},
        {0x1745, "LirraBootInterface", 0x170045, "Lirra", "Lirra Update", 43, true},
        {0x1746, "MoorvaleBootInterface", 0x170046, "Moorvale", "Moorvale Update", 43, true},
        {0x1747, "WexleyBootInterface", 0x170047, "Wexley", "Wexley Update", 43, true},
        {0x1841, "CendralJQBootInterface", 0x180041, "CendralJQ", "CendralJQ Update", 43, true},
        {0x1842, "CendralJQBootInterface", 0x180041, "CendralJQ", "CendralJQ Update", 43, true},
        {0x1941, "HathervaneBootInterface", 0x190041, "Hathervane", "Hathervane Update", 43, true},
        {0x1942, "HOLMBootInterface", 0x190042, "HOLM", "HOLM Update", 43, true},
        {0x1943, "EssendraBootInterface", 0x190043, "Essendra", "Essendra Update", 43, true},
        {0x1944, "TivikBootInterface", 0x190044, "Tivik", "Tivik Update", 43, true},
        {0x1945, "CaspenBootInterface", 0x190045, "Caspen", "Caspen Update", 43, true},
        {0x3041, "FennixBootInterface", 0x300041, "Fennix", "Fennix Update", 43, true},
    };
    ASSERT_EQ(std::size(rows), bootModels().size());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.className);
        const auto p = getDeviceInterfaceFromFidPid(r.code);
        ASSERT_TRUE(p);
        EXPECT_NE(std::string(typeid(*p).name()).find(r.className), std::string::npos);
        EXPECT_EQ(p->fidpid(), r.fidpid);
        EXPECT_EQ(p->rawFidpid(), r.code == 0x1341 ? 0u : r.fidpid);
        EXPECT_EQ(p->productName(), r.word);
        EXPECT_EQ(p->productPortName(), r.port);
        EXPECT_EQ(p->productInPortName(), r.port);
        EXPECT_EQ(p->productOutPortName(), r.port);
        EXPECT_EQ(asBoot(p).rowOrder().size(), r.rows);
        EXPECT_EQ(asBoot(p).rowOrder().back(), "command.timeout.s");
        EXPECT_EQ(p->hasDSP(), r.dsp);
        EXPECT_TRUE(p->isBootcode());
        EXPECT_TRUE(p->hasBootcode());
        EXPECT_TRUE(p->lastProgrammingMsg().empty());
        EXPECT_EQ(p->classVersion(), "0.0.0.1");
        EXPECT_EQ(p->lookupInt("command.timeout.ms"), 2200);
        EXPECT_EQ(p->lookupInt("command.timeout.s"), 2);
        EXPECT_THROW(p->lookupStr("command.timeout.ms"), std::bad_any_cast);
        EXPECT_FALSE(p->lookup("fwupdate.unk.response.any").has_value());
        EXPECT_EQ(p->lookup("fwupdate.ircab.response.any").has_value(), r.code == 0x1343);
        // The templates the engine sends carry the bootloader's own bytes.
        char head[16];
        std::snprintf(head, sizeof head, "F0000155%02X%02X", r.fidpid >> 16, r.fidpid & 0xFF);
        for (const char* key : {"reset", "loader.set.user", "loader.set.boot", "loader.set.dfu"})
            EXPECT_EQ(p->lookupStr(key).rfind(head, 0), 0u) << key;
    }
    const auto& shared = bootModel(0x1341);
    EXPECT_EQ(shared.secondCode, 0x130042u);
    EXPECT_TRUE(shared.sharedLoader);
    EXPECT_STREQ(shared.sharedPattern, "F000015513..F7");
}

TEST(BootPlugins, TheFactoryServesExactlyItsFortySevenCodes)
{
    const std::set<std::uint32_t> expected{
        0x1301, 0x1302, 0x1303, 0x1304, 0x1305, 0x1341, 0x1343, 0x1344, 0x1345, 0x1501, 0x1502, 0x1503,
        0x1541, 0x1542, 0x1543, 0x1601, 0x1641, 0x1701, 0x1702, 0x1703, 0x1704, 0x1705, 0x1706, 0x1707,
        0x1741, 0x1742, 0x1743, 0x1744, 0x1745, 0x1746, 0x1747, 0x1801, 0x1802, 0x1841, 0x1842, 0x1901,
        0x1902, 0x1903, 0x1904, 0x1905, 0x1941, 0x1942, 0x1943, 0x1944, 0x1945, 0x3001, 0x3041};
    ASSERT_EQ(expected.size(), 47u);
    std::set<std::uint32_t> served;
    for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
        if (getDeviceInterfaceFromFidPid(code))
            served.insert(code);
    EXPECT_EQ(served, expected);
    for (std::uint32_t code : {0x1342u, 0x1740u, 0x1748u, 0x1906u, 0x1946u, 0x1947u})
        EXPECT_FALSE(served.count(code)) << std::hex << code;
}

TEST(BootPlugins, RowsKeepTheStandardOrderWithTheCabinetRowsLast)
{
    const auto plugin = getDeviceInterfaceFromFidPid(0x1344);
    const auto ruvenna = asBoot(plugin).rowOrder();
    auto osmuth = ruvenna;
    osmuth.insert(osmuth.begin() + 41,
                  {"fwupdate.ircab.response.any", "fwupdate.ircab.response.good", "fwupdate.ircab.response.bad",
                   "fwupdate.ircab.response.failed", "fwupdate.ircab.filecheck"});
    EXPECT_EQ(asBoot(getDeviceInterfaceFromFidPid(0x1343)).rowOrder(), osmuth);
    EXPECT_EQ(ruvenna[40], "fwupdate.fwd.response.failed");
    auto ostrel = ruvenna;
    ostrel.erase(ostrel.begin() + 5, ostrel.begin() + 16);
    EXPECT_EQ(asBoot(getDeviceInterfaceFromFidPid(0x1641)).rowOrder(), ostrel);
}

TEST(BootPlugins, LookUpsGiveTheBootloadersTexts)
{
    struct Case {
        std::uint16_t code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {0x1344, "reset", "F000015513441B0958F7"},
        {0x1344, "gender.read.response", "(F000015513442F........F7|F000015513442F46F7)"},
        {0x1344, "rawgender.read.response", "F00001551344420D"},
        {0x1344, "fwupdate.fwu.response.good", "F000015513..4[23]0C00F7"},
        {0x1343, "loader.set.user", "F000015513431C03F7"},
        {0x1343, "fwupdate.ircab.response.any", "F000015513436E....F7"},
        {0x1343, "fwupdate.ircab.filecheck", "F000015513436E01......................F7"},
        {0x1343, "fwupdate.ircab.response.good", "F000015513..6E0000F7"},
        {0x1343, "fwupdate.fwu.response.any", "F000015513434[23]0C..F7"},
        {0x1345, "esn.read", "F0000155134521F7"},
        {0x1345, "fwupdate.fwd.response.failed", "F000015513..4[23]0C02F7"},
        {0x1341, "reset", "F000015513411B0958F7"},
        {0x1541, "reset", "F000015515411B0958F7"},
        {0x1944, "fwupdate.fwu.response.any", "F000015519444[23]..F7"},
        {0x1944, "loader.set.dfu", "F000015519441C01F7"},
        {0x1741, "rawgender.read", "F00001551741420D0FNIB24F7"},
        {0x1746, "reset", "F000015517461B0958F7"},
        {0x1744, "version.read.user.response", "(F000015517..2E........F7|F000015517..2E46F7)"},
        {0x1742, "fwupdate.fwd.response.bad", "F000015517..4[23]01F7"},
        {0x1747, "loader.set.user", "F000015517471C00F7"},
        {0x1745, "id.dsp0.response", "F000015517454208..*F7"},
        {0x3041, "fwupdate.fwu.response.any", "F000015530414[23]0C..F7"},
        {0x3041, "id.dsp1", "F000015530414209F7"},
        {0x1542, "fwupdate.fwd.response.failed", "F000015515..4[23]0C02F7"},
        {0x1542, "esn.read", "F0000155154221F7"},
        {0x1543, "fwupdate.fwu.response.any", "F000015515434[23]..F7"},
        {0x1641, "fwupdate.fwu.response.good", "F000015516..4[23]0C00F7"},
        {0x1641, "loader.set.user", "F000015516411C00F7"},
        {0x1941, "rawgender.read.response", "F00001551941420D"},
        {0x1942, "loader.set.user", "F000015519421C00F7"},
        {0x1945, "reset", "F000015519451B0958F7"},
        {0x1943, "fwupdate.fwu.response.good", "F000015519..4[23]00F7"},
        // Both JQ models' bootloader is addressed as the Cendral JQ's.
        {0x1842, "reset", "F000015518411B0958F7"},
        {0x1842, "loader.set.boot", "F000015518411C02F7"},
        {0x1841, "loader.set.boot", "F000015518411C02F7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getDeviceInterfaceFromFidPid(c.code)->lookupStr(c.key), c.text) << std::hex << c.code << " " << c.key;
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1641)->lookup("id.dsp1").has_value());
    EXPECT_EQ(getDeviceInterfaceFromFidPid(0x1743)->lookupInt("id.dsp.offset.code_ver"), 8);
}

TEST(BootPlugins, RepliesMatchTheirPatterns)
{
    auto matches = [](std::uint16_t code, const char* key, const char* reply) {
        return std::regex_match(reply, std::regex(getDeviceInterfaceFromFidPid(code)->lookupStr(key)));
    };
    EXPECT_TRUE(matches(0x1344, "fwupdate.fwu.response.good", "F00001551344430C00F7"));
    EXPECT_FALSE(matches(0x1344, "fwupdate.fwu.response.good", "F000015513444300F7"));
    // The Parrow JQ's bootloader answers for its own product.
    EXPECT_TRUE(matches(0x1842, "fwupdate.fwu.response.good", "F000015518424300F7"));
    EXPECT_FALSE(matches(0x1842, "fwupdate.fwu.response.any", "F000015518424300F7"));

    auto plugin = getDeviceInterfaceFromFidPid(0x1944);
    const std::pair<Bytes, bool> naks[] = {
        {{}, true},
        {Bytes(7, 0x00), true},
        {{0xF0, 0x00, 0x01, 0x55, 0x19, 0x44, 0x2E, 0x46, 0xF7}, true},
        {{0xF0, 0x00, 0x01, 0x55, 0x19, 0x44, 0x2E, 0x00, 0xF7}, false},
        {{0xF0, 0x00, 0x01, 0x55, 0x17, 0x44, 0x2E, 0x01, 0x02, 0x03, 0x04, 0xF7}, false},
    };
    for (const auto& [reply, nak] : naks)
        EXPECT_EQ(plugin->isNak(reply), nak) << reply.size();
}

TEST(BootPlugins, TheSimulatorsBootloadersAgreeWithThePlugins)
{
    // The simulator answers in a bootloader as the table of its application's
    // model says; the JQ models update through a flow of their own.
    std::size_t compared = 0;
    for (const auto& model : bootModels()) {
        if (model.family == 0x18)
            continue;
        SCOPED_TRACE(model.className);
        const auto plugin = getDeviceInterfaceFromFidPid(model.factoryFidpid);
        const auto good = plugin->lookupStr("fwupdate.fwu.response.good");
        const auto user = plugin->lookupStr("loader.set.user").substr(14, 2);
        // The recovery loader of family 0x13 serves two models.
        std::vector<std::uint16_t> apps{static_cast<std::uint16_t>(model.factoryFidpid - 0x40)};
        if (model.factoryFidpid == 0x1341)
            apps.push_back(0x1302);
        for (const std::uint16_t app : apps) {
            const auto sim = PedalSim::updateModel(app);
            ASSERT_TRUE(sim) << std::hex << app;
            EXPECT_EQ(sim->subCodeReplies, good.find("0C00F7") != std::string::npos);
            char loader[3];
            std::snprintf(loader, sizeof loader, "%02X", sim->userLoader);
            EXPECT_EQ(user, loader);
            ++compared;
        }
    }
    // Every bootloader but the JQ models' two codes, the shared one twice.
    EXPECT_EQ(compared, bootModels().size() - 2 + 1);
}

} // namespace
