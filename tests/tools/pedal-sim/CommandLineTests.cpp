/*
 * Checks how a command line becomes pedals and settings, and how a simulated pedal answers an
 * updater's queries. Most tests pass an argument list through a small helper that unwraps the
 * parser's result, a variant holding either the options or a fault text. Refusals are tested on
 * that variant directly. Arguments are read in order: a behaviour flag reaches only the pedals
 * named after it, so the position of each word in these lists matters. The last test builds pedals
 * without the parser and hands them raw messages.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

using namespace PedalSim;
using namespace std::chrono_literals;

namespace {

// Uses ADD_FAILURE because googletest's fatal assertions need a function returning void. A refused
// command line therefore marks the test failed but still returns.
Options parsed(const std::vector<std::string>& args)
{
    auto result = parseCommandLine(args);
    if (auto* fault = std::get_if<std::string>(&result))
        ADD_FAILURE() << *fault;
    // After a fault the caller gets default options. That is why the tests assert the number of
    // pedals before they index into them.
    return std::get_if<Options>(&result) ? std::get<Options>(result) : Options{};
}

TEST(CommandLine, ReadsPedalsWithTheirFields)
{
    // The fields are model, device ID in hex, firmware and serial, parted by colons. The model may
    // be a name or its hex code, as 0x1801 for the Cendral JQ. A field left out or empty takes its
    // default: the third pedal's empty firmware becomes 0212. Spaces and dashes between the
    // serial's bytes are dropped.
    auto o = parsed({"Osmuth", "Parrow:0a:9203:01020304050607 08", "0x1801:7f::01-02-03-04-05-06"});
    ASSERT_EQ(o.pedals.size(), 3u);
    EXPECT_FALSE(o.interfaceName);

    EXPECT_EQ(o.pedals[0].config.model.fidpid, 0x1303);
    EXPECT_EQ(o.pedals[0].config.deviceId, 0);
    EXPECT_EQ(o.pedals[0].config.firmware, "0133") << "the Osmuth's default is one Orvel supports";
    EXPECT_EQ(o.pedals[0].config.serial, defaultSerial(o.pedals[0].config.model, 1));

    EXPECT_EQ(o.pedals[1].config.model.name, "Parrow");
    EXPECT_EQ(o.pedals[1].config.deviceId, 0x0A);
    EXPECT_EQ(o.pedals[1].config.firmware, "9203");
    EXPECT_EQ(o.pedals[1].config.serial, (Message{1, 2, 3, 4, 5, 6, 7, 8}));

    EXPECT_EQ(o.pedals[2].config.model.name, "Cendral JQ");
    EXPECT_EQ(o.pedals[2].config.deviceId, 0x7F);
    EXPECT_EQ(o.pedals[2].config.firmware, "0212");
    EXPECT_EQ(o.pedals[2].config.serial, (Message{1, 2, 3, 4, 5, 6}));
}

TEST(CommandLine, BehaviourFlagsApplyToThePedalsAfterThem)
{
    // Two ways of giving a value are mixed on purpose. A bare --interface takes the default name
    // and leaves Osmuth to be read as a pedal, while --late takes the word after it as its value.
    // --normal stands between Tobb and Lirra, so silence ends with Tobb.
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
    // The bare --wrong before Wexley replaces the length fault that Quor was given, and picks the
    // manufacturer fault as its default.
    EXPECT_EQ(o.pedals[4].behaviour.corruption, Corruption::Manufacturer);
    EXPECT_EQ(parsed({"--interface=Desk box", "Osmuth"}).interfaceName, "Desk box");
    // Late live-state writes, for the pedals after the flag, until --normal.
    o = parsed({"--stateful", "Quor", "--late-state=400", "Osmuth", "Lirra", "--normal", "Tobb"});
    ASSERT_EQ(o.pedals.size(), 4u);
    // Quor comes before the flag and keeps 0, although --stateful is already on.
    EXPECT_EQ(o.pedals[0].behaviour.stateWriteDelay, 0ms);
    EXPECT_EQ(o.pedals[1].behaviour.stateWriteDelay, 400ms);
    EXPECT_EQ(o.pedals[2].behaviour.stateWriteDelay, 400ms);
    EXPECT_EQ(o.pedals[1].behaviour.delay, 0ms) << "every other answer stays on time";
    EXPECT_EQ(o.pedals[3].behaviour.stateWriteDelay, 0ms);
    // Late writes into a slot, the same way.
    o = parsed({"--stateful", "--late-writes=60000", "Osmuth", "--normal", "Tobb"});
    ASSERT_EQ(o.pedals.size(), 2u);
    EXPECT_EQ(o.pedals[0].behaviour.presetWriteDelay, 60000ms);
    // The delay of slot writes and that of live-state writes are separate settings, so setting one
    // leaves the other at 0.
    EXPECT_EQ(o.pedals[0].behaviour.stateWriteDelay, 0ms);
    EXPECT_EQ(o.pedals[1].behaviour.presetWriteDelay, 0ms);
}

TEST(CommandLine, RefusesBadInput)
{
    // Rows need to be wrong in one way only, or a rule could stop being enforced without a failure
    // here. The first two show that a pedal is required, with or without flags. Device ID 80 is
    // one past the highest 7-bit value, 7F.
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
        {"--late-state=300", "Osmuth"}, // the live state is kept only with --stateful
        {"--stateful", "--late-state=", "Osmuth"},
        {"--stateful", "--late-state=3s", "Osmuth"},
        {"--late-writes=300", "Osmuth"}, // slots are kept only with --stateful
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
    // Only the kind of result is checked, not the wording of the fault. The loop goes on after a
    // failure, so the arguments are printed to tell which row was accepted.
    for (const auto& args : bad)
        EXPECT_TRUE(std::holds_alternative<std::string>(parseCommandLine(args))) << ::testing::PrintToString(args);
}

TEST(CommandLine, KnobsTurnedOnSignal)
{
    // The name may hold spaces and brackets, and the value stays text with its quotes kept. The
    // pairs come out in the order given.
    const auto o = parsed({"--stateful", "--knob=Head Pan 1=64", "--knob=[1]IMPULSE=\"/ir/a.flac\"", "Ruvenna"});
    EXPECT_EQ(o.knobs, (std::vector<std::pair<std::string, std::string>>{{"Head Pan 1", "64"},
                                                                         {"[1]IMPULSE", "\"/ir/a.flac\""}}));
}

TEST(CommandLine, TheIRFolderAndCapacity)
{
    const auto o = parsed({"--stateful", "--ir-dir=/tmp/ir sim", "--ir-capacity=2000000", "Cendral JQ"});
    EXPECT_EQ(o.irDir, std::optional<std::string>("/tmp/ir sim"));
    EXPECT_EQ(o.irCapacity, std::optional<long long>(2000000));
    // Without the flag the folder is unset rather than an empty string, and --ir-dir= with nothing
    // after it is refused.
    EXPECT_FALSE(parsed({"--stateful", "Cendral JQ"}).irDir);
}

TEST(CommandLine, HelpAndModelListNeedNoPedal)
{
    // These two are accepted with no pedal named, where an empty command line is refused.
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--list-models"}).listModels);
    EXPECT_NE(modelListText().find("0x1303  Osmuth"), std::string::npos);
    EXPECT_NE(modelListText().find("CendralJQ MIDI 1"), std::string::npos);
    EXPECT_NE(usageText().find("--interface"), std::string::npos);
}

} // namespace

namespace {

TEST(CommandLine, BootAndDspApplyToThePedalsAfterThem)
{
    // Ruvenna precedes both flags and stays untouched. Tindle, Rubrix and Parrow start in boot
    // mode, and --normal ends that before Holm.
    auto o = parsed({"Ruvenna", "--dsp=0412", "--boot", "Tindle", "Rubrix", "Parrow", "--normal", "Holm"});
    ASSERT_EQ(o.pedals.size(), 5u);
    EXPECT_FALSE(o.pedals[0].config.boot);
    EXPECT_EQ(o.pedals[0].config.dsp, "");
    EXPECT_TRUE(o.pedals[1].config.boot);
    EXPECT_EQ(o.pedals[1].config.dsp, "0412");
    EXPECT_FALSE(o.pedals[4].config.boot);
    // What they report and the ports they show.
    EXPECT_EQ(reportedProduct(o.pedals[0].config), 0x04);
    EXPECT_EQ(reportedProduct(o.pedals[1].config), 0x41); // the recovery loader shared with Gallowby
    EXPECT_EQ(reportedProduct(o.pedals[2].config), 0x41);
    EXPECT_EQ(reportedProduct(o.pedals[3].config), 0x41); // a Kavrinth bootloader too, on the model's ports
    // The name depends on the model alone, so it can be asked for Holm and others that are not in
    // boot mode. The cases cover a shared recovery port, the model's usual port and an update port
    // of its own.
    EXPECT_EQ(bootPortName(o.pedals[1].config.model), "Velmora_Recover MIDI 1");
    EXPECT_EQ(bootPortName(o.pedals[3].config.model), "Parrow MIDI 1");
    EXPECT_EQ(bootPortName(o.pedals[4].config.model), "HOLM Update MIDI 1");
    EXPECT_EQ(bootPortName(findModel("TOBB").value()), "TOBB Update MIDI 1");
    EXPECT_EQ(bootPortName(findModel("Ruvenna").value()), "Ruvenna Update MIDI 1");

    // A DSP version needs four decimal digits: these are too short, hold a letter, or are empty.
    for (const char* bad : {"--dsp=041", "--dsp=04a2", "--dsp="}) {
        const auto result = parseCommandLine({bad, "Ruvenna"});
        EXPECT_TRUE(std::holds_alternative<std::string>(result)) << bad;
    }
}

TEST(CommandLine, FirmwareFaultsApplyToThePedalsAfterThemAndRecordIsGlobal)
{
    // Faults add up along the line: TOBB has its own and still the nack of 2 set before Tivik,
    // while Tivik gets none of those that follow it. --record comes after the last pedal and still
    // counts, as it belongs to the whole run.
    auto o = parsed({"Kelvane", "--fw-nack=2", "--fw-silent-after=5", "Tivik", "--fw-fail=3", "--fw-wrong=4",
                     "--fw-vanish=6", "--kav-refuse", "TOBB", "--normal", "Holm", "--record=/tmp/rec"});
    ASSERT_EQ(o.pedals.size(), 4u);
    EXPECT_EQ(o.pedals[0].faults.nack, 0);
    EXPECT_EQ(o.pedals[1].faults.nack, 2);
    EXPECT_EQ(o.pedals[1].faults.silentAfter, 5);
    EXPECT_EQ(o.pedals[1].faults.fail, 0);
    EXPECT_EQ(o.pedals[2].faults.fail, 3);
    EXPECT_EQ(o.pedals[2].faults.wrong, 4);
    EXPECT_EQ(o.pedals[2].faults.vanish, 6);
    EXPECT_EQ(o.pedals[2].faults.nack, 2);
    EXPECT_TRUE(o.pedals[2].faults.refuseBoot);
    EXPECT_FALSE(o.pedals[1].faults.refuseBoot);
    EXPECT_EQ(o.pedals[3].faults.nack, 0);
    EXPECT_FALSE(o.pedals[3].faults.refuseBoot);
    EXPECT_EQ(o.recordDir, std::optional<std::string>("/tmp/rec"));
    // 0 is what a pedal without the flag holds, so it is refused as a value. --fw-late is not a
    // known flag.
    for (const char* bad : {"--fw-nack=0", "--fw-nack=x", "--fw-nack=", "--fw-late=3", "--record="}) {
        const auto result = parseCommandLine({bad, "Tivik"});
        EXPECT_TRUE(std::holds_alternative<std::string>(result)) << bad;
    }
}

TEST(SimPedalUpdater, AnswersTheUpdatersQueries)
{
    // The pedal is asked directly, with no hub or ports. In boot mode it answers to product 0x41,
    // so the queries carry that code.
    PedalConfig config;
    config.model = findModel("Tindle").value();
    config.serial = defaultSerial(config.model);
    config.firmware = "9107";
    config.boot = true;
    SimPedal loader(config);
    const auto recovery = loader.updaterReply({0xF0, 0x00, 0x01, 0x55, 0x13, 0x41, 0x2F, 0xF7});
    ASSERT_TRUE(recovery);
    EXPECT_EQ(*recovery, (Message{0xF0, 0x00, 0x01, 0x55, 0x13, 0x41, 0x2F, 0x00, 0x13, 0x00, 0x02, 0xF7}));
    const auto version = loader.updaterReply({0xF0, 0x00, 0x01, 0x55, 0x13, 0x41, 0x2E, 0xF7});
    ASSERT_TRUE(version);
    // The version goes out as one number per digit: 9107 becomes 9, 1, 0, 7.
    EXPECT_EQ(*version, (Message{0xF0, 0x00, 0x01, 0x55, 0x13, 0x41, 0x2E, 0x09, 1, 0, 7, 0xF7}));
    const auto dsp = loader.updaterReply({0xF0, 0x00, 0x01, 0x55, 0x13, 0x41, 0x42, 0x09, 0xF7});
    ASSERT_TRUE(dsp);
    ASSERT_EQ(dsp->size(), 22u);
    EXPECT_EQ((*dsp)[20], 1);
    // Here the same digits are sent as characters. No DSP version was configured, and the reply
    // carries the firmware's.
    EXPECT_EQ(Message(dsp->begin() + 8, dsp->begin() + 12), (Message{'9', '1', '0', '7'}));
    // Not for another model's code, and no DSP outside families 13 and 15.
    EXPECT_FALSE(loader.updaterReply({0xF0, 0x00, 0x01, 0x55, 0x13, 0x02, 0x2E, 0xF7}));
    config.model = findModel("Nimbrel").value();
    // The default serial is derived from the model, so it has to be set again whenever the model
    // changes.
    config.serial = defaultSerial(config.model);
    config.boot = false;
    EXPECT_FALSE(SimPedal(config).updaterReply({0xF0, 0x00, 0x01, 0x55, 0x17, 0x01, 0x42, 0x08, 0xF7}));
    EXPECT_FALSE(SimPedal(config).updaterReply({0xF0, 0x00, 0x01, 0x55, 0x17, 0x01, 0x2E, 0xF7}));
}

} // namespace
