#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

Options parsed(const std::vector<std::string>& args)
{
    auto result = parseCommandLine(args);
    if (auto* fault = std::get_if<std::string>(&result))
        ADD_FAILURE() << *fault;
    return std::get_if<Options>(&result) ? std::get<Options>(result) : Options{};
}

TEST(CommandLine, ReadsPedalsWithTheirFields)
{
    auto o = parsed({"Osmuth", "Parrow:0a:9203:01020304050607 08", "0x1801:7f::01-02-03-04-05-06"});
    ASSERT_EQ(o.pedals.size(), 3u);
    EXPECT_FALSE(o.interfaceName);

    EXPECT_EQ(o.pedals[0].config.model.fidpid, 0x1303);
    EXPECT_EQ(o.pedals[0].config.deviceId, 0);
    EXPECT_EQ(o.pedals[0].config.firmware, "0105");
    EXPECT_EQ(o.pedals[0].config.serial, defaultSerial(o.pedals[0].config.model, 1));

    EXPECT_EQ(o.pedals[1].config.model.name, "Parrow");
    EXPECT_EQ(o.pedals[1].config.deviceId, 0x0A);
    EXPECT_EQ(o.pedals[1].config.firmware, "9203");
    EXPECT_EQ(o.pedals[1].config.serial, (Message{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_EQ(o.pedals[2].config.model.name, "Cendral JQ");
    EXPECT_EQ(o.pedals[2].config.deviceId, 0x7F);
    EXPECT_EQ(o.pedals[2].config.firmware, "0105");
    EXPECT_EQ(o.pedals[2].config.serial, (Message{1, 2, 3, 4, 5, 6}));
}

TEST(CommandLine, BehaviourFlagsApplyToThePedalsAfterThem)
{
    auto o = parsed({"--interface", "Osmuth", "--silent", "Tobb", "--normal", "--late", "300", "--once", "Lirra",
                     "--late=0", "--wrong=length", "Quor", "--wrong", "Wexley"});
    EXPECT_EQ(o.interfaceName, "Interface");
    ASSERT_EQ(o.pedals.size(), 5u);
    EXPECT_FALSE(o.pedals[0].behaviour.silent);
    EXPECT_TRUE(o.pedals[1].behaviour.silent);
    EXPECT_FALSE(o.pedals[2].behaviour.silent);
    EXPECT_EQ(o.pedals[2].behaviour.delay, 300ms);
    EXPECT_TRUE(o.pedals[2].behaviour.once);
    EXPECT_EQ(o.pedals[3].behaviour.delay, 0ms);
    EXPECT_EQ(o.pedals[3].behaviour.corruption, Corruption::Length);
    EXPECT_EQ(o.pedals[4].behaviour.corruption, Corruption::Manufacturer);
    EXPECT_EQ(parsed({"--interface=Desk box", "Osmuth"}).interfaceName, "Desk box");
}

TEST(CommandLine, RefusesBadInput)
{
    const std::vector<std::vector<std::string>> bad{
        {},
        {"--silent"},
        {"Nopedal"},
        {"Osmuth:80"},
        {"Osmuth:zz"},
        {"Osmuth:00:12a4"},
        {"Osmuth:00:0105:0102030405"},   // too short
        {"Osmuth:00:0105:010203040580"}, // not 7-bit
        {"Osmuth:00:0105:0102030"},      // odd digits
        {"Parrow:00:0105:010203040506"}, // family 12 needs 8 bytes
        {"Osmuth:1:2:3:4"},
        {"--late", "Osmuth"},
        {"--late"},
        {"--late=99999999", "Osmuth"},
        {"--wrong=often", "Osmuth"},
        {"--interface=", "Osmuth"},
        {"--bogus", "Osmuth"},
        {"--stateful", "--knob=Speed", "Quor"},
        {"--stateful", "--knob==1", "Quor"},
        {"--knob=Speed=1", "Quor"}, // a knob needs a pedal with a live state
        {"--ir-dir=/tmp/x", "Cendral JQ"},
        {"--stateful", "--ir-dir=", "Cendral JQ"},
        {"--ir-capacity=1000", "Cendral JQ"},
        {"--stateful", "--ir-capacity=-1", "Cendral JQ"},
        {"--stateful", "--ir-capacity=12k", "Cendral JQ"},
    };
    for (const auto& args : bad)
        EXPECT_TRUE(std::holds_alternative<std::string>(parseCommandLine(args))) << ::testing::PrintToString(args);
}

TEST(CommandLine, KnobsTurnedOnSignal)
{
    const auto o = parsed({"--stateful", "--knob=Head Pan 1=64", "--knob=[1]IMPULSE=\"/ir/a.flac\"", "Ruvenna"});
    EXPECT_EQ(o.knobs, (std::vector<std::pair<std::string, std::string>>{{"Head Pan 1", "64"},
                                                                         {"[1]IMPULSE", "\"/ir/a.flac\""}}));
}

TEST(CommandLine, TheIRFolderAndCapacity)
{
    const auto o = parsed({"--stateful", "--ir-dir=/tmp/ir sim", "--ir-capacity=2000000", "Cendral JQ"});
    EXPECT_EQ(o.irDir, std::optional<std::string>("/tmp/ir sim"));
    EXPECT_EQ(o.irCapacity, std::optional<long long>(2000000));
    EXPECT_FALSE(parsed({"--stateful", "Cendral JQ"}).irDir);
}

TEST(CommandLine, HelpAndModelListNeedNoPedal)
{
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--list-models"}).listModels);
    EXPECT_NE(modelListText().find("0x1303  Osmuth"), std::string::npos);
    EXPECT_NE(modelListText().find("CendralJQ MIDI 1"), std::string::npos);
    EXPECT_NE(usageText().find("--interface"), std::string::npos);
}

} // namespace
