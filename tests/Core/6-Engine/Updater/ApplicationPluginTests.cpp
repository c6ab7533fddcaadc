// The application-mode plug-ins: one standard table over every model, its
// variants, the two class forms, and the simulator's table kept in step.

#include "FirmwareMode.h"
#include "Updater/Programmer.h"
#include "Updater/plugins/ApplicationPlugin.h"
#include "Updater/plugins/PluginFactory.h"
#include "Updater/plugins/tindle/TindleInterface.h"
#include "Updater/plugins/tivik/TivikInterface.h"

#include <gtest/gtest.h>

#include <regex>
#include <typeinfo>

namespace {

using namespace Updater;
using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> standardOrder{"reset",
                                             "identify",
                                             "identify.response",
                                             "gender",
                                             "gender.response",
                                             "id.dsp0",
                                             "id.dsp1",
                                             "id.dsp*.response",
                                             "id.dsp0.response",
                                             "id.dsp1.response",
                                             "id.dsp0.response.invalid",
                                             "id.dsp1.response.invalid",
                                             "id.dsp.offset.response_flag",
                                             "id.dsp.offset.bank_status",
                                             "id.dsp.offset.code_size",
                                             "id.dsp.offset.code_ver",
                                             "rawgender.read",
                                             "rawgender.read.response",
                                             "version.read.user.crc",
                                             "version.read.user.crc.response",
                                             "version.calc.user.crc",
                                             "version.calc.user.crc.response",
                                             "esn.read",
                                             "esn.read.response",
                                             "loader.set.dfu",
                                             "loader.set.user",
                                             "loader.set.boot",
                                             "version.read.user",
                                             "version.read.user.response",
                                             "gender.read",
                                             "gender.read.response",
                                             "fwupdate.fwu.response.any",
                                             "fwupdate.fwu.response.good",
                                             "fwupdate.fwu.response.bad",
                                             "fwupdate.fwu.response.failed",
                                             "fwupdate.fwu.filecheck",
                                             "fwupdate.fwd.filecheck",
                                             "fwupdate.fwd.response.any",
                                             "fwupdate.fwd.response.good",
                                             "fwupdate.fwd.response.bad",
                                             "fwupdate.fwd.response.failed",
                                             "command.timeout.ms",
                                             "command.timeout.s"};

const ApplicationPlugin& asApplication(const std::shared_ptr<DeviceInterface>& p)
{
    return dynamic_cast<const ApplicationPlugin&>(*p);
}

Bytes restart(std::uint8_t fam, std::uint8_t prd) { return {0xF0, 0x00, 0x01, 0x55, fam, prd, 0x1B, 0x02, 0x00, 0xF7}; }

TEST(ApplicationPlugins, EveryCodeOfTheFactoryAnswersItsRow)
{
    struct Row {
        std::uint16_t code;
        const char* className;
        std::uint32_t fidpid;
        std::size_t rows;
        bool longForm;
        bool dsp;
        const char* port;
        const char* in;
        const char* out;
        const char* name;
    };
    const Row rows[] = {
        {0x1301, "GallowbyInterface", 0x130001, 43, false, true, "Gallowby", "Gallowby", "Gallowby", "Gallowby"},
        {0x1302, "TindleInterface", 0x130002, 43, false, true, "Tindle", "Tindle", "Tindle", "Tindle"},
        {0x1303, "OsmuthInterface", 0x130003, 48, false, true, "Osmuth", "Osmuth", "Osmuth", "Osmuth"},
        {0x1304, "RuvennaInterface", 0x130004, 43, false, true, "Ruvenna", "Ruvenna", "Ruvenna", "Ruvenna"},
        {0x1305, "HalvornInterface", 0x130005, 43, false, true, "Halvorn", "Halvorn", "Halvorn", "Halvorn"},
        {0x1501, "RubrixInterface", 0x150001, 43, false, true, "Rubrix", "Rubrix", "Rubrix", "Rubrix"},
        {0x1502, "KelvaneInterface", 0x150002, 43, false, true, "Kelvane", "Kelvane", "Kelvane", "Kelvane"},
        {0x1503, "WendleInterface", 0x150003, 43, true, true, "", "Wendle", "Wendle", "Wendle"},
        {0x1601, "OstrelInterface", 0x160001, 32, false, false, "Ostrel", "Ostrel", "Ostrel", "Ostrel"},
        {0x1701, "NimbrelInterface", 0x170001, 43, true, true, "", "Nimbrel", "Nimbrel", "Nimbrel"},
        {0x1702, "DunmarchInterface", 0x170002, 43, true, true, "", "Dunmarch", "Dunmarch", "Dunmarch"},
        {0x1703, "TOBBInterface", 0x170003, 43, true, true, "", "TOBB", "TOBB", "TOBB"},
        {0x1704, "QuorInterface", 0x170004, 43, true, true, "", "Quor", "Quor", "Quor"},
        {0x1705, "LirraInterface", 0x170005, 43, true, true, "", "Lirra", "Lirra", "Lirra"},
        {0x1706, "MoorvaleInterface", 0x170006, 43, true, true, "", "Moorvale", "Moorvale", "Moorvale"},
        {0x1707, "WexleyInterface", 0x170007, 43, true, true, "", "Wexley", "Wexley", "Wexley"},
        {0x1801, "CendralJQInterface", 0x180001, 43, true, true, "", "CendralJQ", "CendralJQ", "CendralJQ"},
        {0x1802, "CendralJQInterface", 0x180001, 43, true, true, "", "CendralJQ", "CendralJQ", "CendralJQ"},
        {0x1901, "HathervaneInterface", 0x190001, 43, true, true, "", "Hathervane", "Hathervane", "Hathervane"},
        {0x1902, "HOLMInterface", 0x190002, 43, true, true, "", "HOLM", "HOLM", "HOLM"},
        {0x1903, "EssendraInterface", 0x190003, 43, true, true, "", "Essendra", "Essendra", "Essendra"},
        {0x1904, "TivikInterface", 0x190004, 43, true, true, "", "Tivik", "Tivik", "Tivik"},
        {0x1905, "CaspenInterface", 0x190005, 43, true, true, "", "Caspen", "Caspen", "Caspen"},
        {0x3001, "FennixInterface", 0x300001, 27, true, false, "", "MIDIIN6 (Fennix)", "MIDIOUT6 (Fennix)", "Fennix"},
    };
    ASSERT_EQ(std::size(rows), applicationModels().size());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.className);
        const auto p = getDeviceInterfaceFromFidPid(r.code);
        ASSERT_TRUE(p);
        EXPECT_NE(std::string(typeid(*p).name()).find(r.className), std::string::npos);
        EXPECT_EQ(p->fidpid(), r.fidpid);
        EXPECT_EQ(p->rawFidpid(), r.fidpid);
        EXPECT_EQ(asApplication(p).rowOrder().size(), r.rows);
        EXPECT_EQ(p->hasBootcode(), !r.longForm);
        EXPECT_EQ(p->hasDSP(), r.dsp);
        const auto fam = static_cast<std::uint8_t>(r.fidpid >> 16);
        const auto prd = static_cast<std::uint8_t>(r.fidpid);
        EXPECT_EQ(p->lastProgrammingMsg(), r.longForm ? restart(fam, prd) : Bytes{});
        EXPECT_EQ(p->productPortName(), r.port);
        EXPECT_EQ(p->productInPortName(), r.in);
        EXPECT_EQ(p->productOutPortName(), r.out);
        EXPECT_EQ(p->productName(), r.name);
        EXPECT_FALSE(p->isBootcode());
        EXPECT_EQ(p->classVersion(), "0.0.0.1");
        // Every text the engine turns into bytes is plain hex.
        for (const char* key : {"reset", "loader.set.user", "loader.set.boot", "loader.set.dfu"})
            EXPECT_TRUE(std::regex_match(p->lookupStr(key), std::regex("F0000155[0-9A-F]+F7"))) << key;
    }
    // A new plug-in each time.
    EXPECT_NE(getDeviceInterfaceFromFidPid(0x1904), getDeviceInterfaceFromFidPid(0x1904));
}

TEST(ApplicationPlugins, RowsKeepTheStandardOrderInEveryVariant)
{
    EXPECT_EQ(asApplication(getDeviceInterfaceFromFidPid(0x1302)).rowOrder(), standardOrder);
    auto osmuth = standardOrder;
    osmuth.insert(osmuth.begin() + 36,
                  {"fwupdate.ircab.response.any", "fwupdate.ircab.response.good", "fwupdate.ircab.response.bad",
                   "fwupdate.ircab.response.failed", "fwupdate.ircab.filecheck"});
    EXPECT_EQ(asApplication(getDeviceInterfaceFromFidPid(0x1303)).rowOrder(), osmuth);
    auto ostrel = standardOrder;
    ostrel.erase(ostrel.begin() + 5, ostrel.begin() + 16);
    EXPECT_EQ(asApplication(getDeviceInterfaceFromFidPid(0x1601)).rowOrder(), ostrel);
    auto fennix = ostrel;
    fennix.erase(fennix.begin() + 25, fennix.begin() + 30);
    EXPECT_EQ(asApplication(getDeviceInterfaceFromFidPid(0x3001)).rowOrder(), fennix);
}

TEST(ApplicationPlugins, LookUpsGiveTheModelsTexts)
{
    struct Case {
        std::uint16_t code;
        const char* key;
        const char* text;
    };
    const Case cases[] = {
        {0x1302, "reset", "F000015513021B0958F7"},
        {0x1703, "reset", "F000015517031B0958F7"},
        {0x1303, "loader.set.user", "F000015513031C03F7"},
        {0x1303, "fwupdate.ircab.filecheck", "F000015513..6E01......................F7"},
        {0x1601, "fwupdate.fwd.response.bad", "F000015516..4[23]0C01F7"},
        {0x1905, "fwupdate.fwu.response.good", "F000015519..4[23]00F7"},
        {0x1705, "version.read.user.response", "(F000015517..2E........F7|F000015517..2E46F7)"},
        {0x1705, "id.dsp0.response", "F000015517054208..*F7"},
        {0x1902, "reset", "F000015519021B0958F7"},
        {0x1905, "loader.set.dfu", "F000015519051C01F7"},
        {0x1304, "fwupdate.fwd.response.good", "F000015513..4[23]0C00F7"},
        {0x1802, "reset", "F000015518011B0958F7"},
        {0x1802, "fwupdate.fwu.response.any", "F000015518014[23]..F7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(getDeviceInterfaceFromFidPid(c.code)->lookupStr(c.key), c.text) << c.key;

    const auto tindle = getDeviceInterfaceFromFidPid(0x1302);
    EXPECT_EQ(tindle->lookupInt("command.timeout.ms"), 2200);
    EXPECT_EQ(getDeviceInterfaceFromFidPid(0x1706)->lookupInt("id.dsp.offset.bank_status"), 20);
    EXPECT_THROW(tindle->lookupInt("reset"), std::bad_any_cast);
    EXPECT_THROW(tindle->lookupStr("command.timeout.ms"), std::bad_any_cast);
    EXPECT_THROW(tindle->lookupStr("no.such.row"), std::out_of_range);
    EXPECT_THROW(tindle->lookupInt("no.such.row"), std::out_of_range);
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x3001)->lookup("fwupdate.fwd.filecheck").has_value());
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x3001)->lookup("id.dsp0").has_value());
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1904)->lookup("fwupdate.ircab.filecheck").has_value());
    // A looked-up value is a copy.
    auto value = tindle->lookup("reset");
    std::any_cast<std::string&>(value) = "changed";
    EXPECT_EQ(tindle->lookupStr("reset"), "F000015513021B0958F7");
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1906));
}

TEST(ApplicationPlugins, RepliesMatchTheirPatterns)
{
    auto matches = [](std::uint16_t code, const char* key, const char* reply) {
        return std::regex_match(reply, std::regex(getDeviceInterfaceFromFidPid(code)->lookupStr(key)));
    };
    EXPECT_TRUE(matches(0x1502, "fwupdate.fwu.response.good", "F00001551502430C00F7"));
    for (const char* key : {"fwupdate.fwu.response.any", "fwupdate.fwu.response.good", "fwupdate.fwu.response.bad",
                            "fwupdate.fwu.response.failed"})
        EXPECT_FALSE(matches(0x1502, key, "F000015515024300F7")) << key;
    EXPECT_TRUE(matches(0x1904, "fwupdate.fwu.response.good", "F000015519044300F7"));
    EXPECT_TRUE(matches(0x1904, "fwupdate.fwu.response.any", "F000015519044300F7"));
    EXPECT_TRUE(matches(0x1503, "fwupdate.fwu.response.good", "F000015515434200F7"));
    EXPECT_TRUE(matches(0x1302, "fwupdate.fwu.response.good", "F00001551342430C00F7"));
    // The Parrow JQ's replies name its own product.
    EXPECT_TRUE(matches(0x1802, "fwupdate.fwu.response.good", "F000015518024300F7"));
    EXPECT_FALSE(matches(0x1802, "fwupdate.fwu.response.any", "F000015518024300F7"));

    auto plugin = getDeviceInterfaceFromFidPid(0x1302);
    const std::pair<Bytes, bool> naks[] = {
        {{}, true},
        {Bytes(7, 0x00), true},
        {{0xF0, 0x00, 0x01, 0x55, 0x13, 0x02, 0x2E, 0x46, 0xF7}, true},
        {{0xF0, 0x00, 0x01, 0x55, 0x13, 0x02, 0x2E, 0x00, 0xF7}, false},
    };
    for (const auto& [reply, nak] : naks)
        EXPECT_EQ(plugin->isNak(reply), nak) << reply.size();
}

TEST(ApplicationPlugins, TheLocalUpdateFlagIsKeptPerPlugin)
{
    auto plugin = getDeviceInterfaceFromFidPid(0x1904);
    EXPECT_TRUE(plugin->getUserCtxBool("localupdate", true));
    EXPECT_FALSE(plugin->getUserCtxBool("localupdate", false));
    plugin->setUserCtxBool("localupdate", true);
    plugin->setUserCtxBool("localupdate", false);
    EXPECT_FALSE(plugin->getUserCtxBool("localupdate", true));
    EXPECT_TRUE(getDeviceInterfaceFromFidPid(0x1904)->getUserCtxBool("localupdate", true));
}

TEST(ApplicationPlugins, TheSimulatorsUpdateTableAgreesWithThePlugins)
{
    // Every model the simulator updates, as the plug-ins describe it; the JQ
    // models update through a flow of their own.
    std::size_t compared = 0;
    for (const auto& model : applicationModels()) {
        const auto sim = PedalSim::updateModel(model.factoryFidpid);
        if (model.family == 0x18) {
            EXPECT_FALSE(sim);
            continue;
        }
        ASSERT_TRUE(sim) << model.className;
        const auto plugin = getDeviceInterfaceFromFidPid(model.factoryFidpid);
        EXPECT_EQ(sim->form == PedalSim::UpdateForm::Long, !plugin->hasBootcode()) << model.className;
        const auto good = plugin->lookupStr("fwupdate.fwu.response.good");
        EXPECT_EQ(sim->subCodeReplies, good.find("0C00F7") != std::string::npos) << model.className;
        EXPECT_EQ(plugin->lookupStr("loader.set.user").substr(14, 2), "0" + std::to_string(sim->userLoader))
            << model.className;
        ++compared;
    }
    EXPECT_EQ(compared, PedalSim::updateModels().size());
}

} // namespace
