// The plug-in interface, its factory and the hex text helpers.

#include "Updater/plugins/PluginFactory.h"

#include <gtest/gtest.h>

namespace {

using namespace Updater;
using Bytes = std::vector<std::uint8_t>;

// A plug-in as the model plug-ins are made: a table of templates and numbers.
class TablePlugin final : public TableDeviceInterface {
public:
    explicit TablePlugin(Table table) : TableDeviceInterface(std::move(table)) {}
    bool isNak(std::vector<std::uint8_t> message) override { return message.size() < 8 || message[7] == 0x46; }
    std::string classVersion() override { return "0.0.0.1"; }
    std::string productPortName() const override { return "Test"; }
    std::string productName() const override { return "Test"; }
    std::uint32_t fidpid() override { return 0x190004; }
    bool isBootcode() const override { return false; }
};

std::shared_ptr<DeviceInterface> makeTablePlugin(TableDeviceInterface::Table table)
{
    return std::make_shared<TablePlugin>(std::move(table));
}

TEST(PluginFactory, CodesWithoutAPluginGiveNone)
{
    for (std::uint32_t code : {0x1203u, 0x1342u, 0x1906u, 0x1907u, 0x1946u, 0u, 0x1201u, 0x1202u})
        EXPECT_FALSE(getDeviceInterfaceFromFidPid(code)) << std::hex << code;
}

TEST(PluginFactory, AnOverrideSuppliesANewPluginPerCallForItsScope)
{
    {
        ScopedPluginOverride outer(0x1906, [] { return makeTablePlugin({{"id.dsp1", std::string("F0 F7")}}); });
        const auto first = getDeviceInterfaceFromFidPid(0x1906);
        const auto second = getDeviceInterfaceFromFidPid(0x1906);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        first->setUserCtxBool("localupdate", true);
        EXPECT_TRUE(first->getUserCtxBool("localupdate", false));
        EXPECT_FALSE(second->getUserCtxBool("localupdate", false)); // each starts with an empty context
        EXPECT_TRUE(second->getUserCtxBool("localupdate", true));
        {
            ScopedPluginOverride inner(0x1906, [] { return makeTablePlugin({}); });
            EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1906)->hasDSP());
        }
        EXPECT_TRUE(getDeviceInterfaceFromFidPid(0x1906)->hasDSP());
        EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1907));
    }
    EXPECT_FALSE(getDeviceInterfaceFromFidPid(0x1906));
}

TEST(PluginTable, TextsLoseTheirBlanksAndLookupsCopy)
{
    const auto plugin = makeTablePlugin({
        {"loader.set.boot", std::string("F0 00 01 55 19 04 1C 02 F7")},
        {"command.timeout.ms", std::int32_t{5500}},
    });
    EXPECT_EQ(plugin->lookupStr("loader.set.boot"), "F000015519041C02F7");
    EXPECT_EQ(convertFromStringToArray(plugin->lookupStr("loader.set.boot")),
              (Bytes{0xF0, 0x00, 0x01, 0x55, 0x19, 0x04, 0x1C, 0x02, 0xF7}));
    EXPECT_EQ(plugin->lookupInt("command.timeout.ms"), 5500);
    EXPECT_FALSE(plugin->lookup("reset").has_value());
    EXPECT_FALSE(plugin->hasDSP());
    EXPECT_TRUE(plugin->hasBootcode());
    EXPECT_TRUE(plugin->lastProgrammingMsg().empty());
    EXPECT_EQ(plugin->productInPortName(), "Test");
    EXPECT_EQ(plugin->rawFidpid(), 0x190004u);
    EXPECT_THROW(plugin->lookupInt("loader.set.boot"), std::bad_any_cast);
    EXPECT_THROW(plugin->lookupStr("command.timeout.ms"), std::bad_any_cast);
    // Keys the table does not hold never read outside it.
    EXPECT_EQ(plugin->lookupStr("reset"), "");
    EXPECT_EQ(plugin->lookupInt("reset"), 0);

    EXPECT_TRUE(plugin->isNak(Bytes(7, 0)));
    Bytes nine(9, 0);
    nine[7] = 0x46;
    EXPECT_TRUE(plugin->isNak(nine));
    nine[7] = 0x00;
    EXPECT_FALSE(plugin->isNak(nine));
}

TEST(PluginHexText, ConvertsBothWays)
{
    EXPECT_EQ(convertFromArrayToString({0xF0, 0x0A}), "f00a");
    EXPECT_EQ(convertFromArrayToString({}), "");
    EXPECT_EQ(convertFromStringToArray("F0000155"), (Bytes{0xF0, 0x00, 0x01, 0x55}));
    EXPECT_EQ(convertFromStringToArray("F00"), (Bytes{0xF0}));
    EXPECT_EQ(convertFromStringToArray(""), Bytes{});
    std::string text = "f00a-xz";
    convertStringToUpperCase(text);
    EXPECT_EQ(text, "F00A-XZ");
}

TEST(PluginDspVersion, TheCompactAndFamily15ModelsInBothModes)
{
    struct Case {
        std::uint32_t fidpid;
        bool need;
    };
    const Case cases[] = {{0x1301, true},  {0x1343, true},  {0x1543, true},  {0x1502, true}, {0x1542, true},
                          {0x1504, false}, {0x1701, false}, {0x1801, false}, {0x1201, false}};
    for (const auto& c : cases)
        EXPECT_EQ(needDspVersion(c.fidpid), c.need) << std::hex << c.fidpid;
}

} // namespace
