// The Kavrinth bootloader control against a pedal on the in-process service
// whose answers each test writes.

#include "UpdaterScannerSupport.h"

#include "Updater/Connection.h"
#include "Updater/Ports.h"
#include "Updater/plugins/Kavrinth/DcBootControl.h"
#include "Updater/plugins/Kavrinth/HexUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Updater;
using namespace UpdaterScan;
using Message = PedalSim::Message;
using Script = std::function<std::optional<std::vector<Message>>(const Message&)>;

Message bytes(const std::string& text)
{
    std::vector<std::uint8_t> out;
    HexUtil::message(text, out);
    return out;
}

// A Parrow whose answers come from the test's script, and a control on a
// connection over its two ports.
struct BootControlFixture : ::testing::Test {
    BootControlFixture() : timing(shortLimits())
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        services.emplace([this](PlatformServices& s) { s.midi = hub; });
        sim = pedal("Parrow");
        sim->addHandler([this](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
            std::lock_guard lock(scriptMutex);
            return script ? script(m) : std::nullopt;
        });
        hub->plug(sim);
        const std::string name = PedalSim::usbPortName(sim->config().model);
        const auto names = hub->inputPortNames();
        const int index = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
        in = std::make_shared<MidiPortIn>(name, index);
        out = std::make_shared<MidiPortOut>(name, index);
        connection = std::make_shared<MidiConnection>(in, out);
        std::weak_ptr<MidiConnection> weak = connection;
        in->setCallback([weak](MidiIO::Bytes message, double) {
            if (auto c = weak.lock())
                c->midiCallback(0, std::vector<std::uint8_t>(message.begin(), message.end()));
        });
        EXPECT_TRUE(in->open());
        EXPECT_TRUE(out->open());
    }
    ~BootControlFixture() override
    {
        in->close();
        out->close();
    }
    static Timing shortLimits()
    {
        auto t = fastTiming();
        t.waitScale = 0;
        // Long enough for a loaded machine's answers, short for those a test leaves out.
        t.kavrinth.identify = 1000;
        t.kavrinth.bootcodeCheck = 1000;
        t.kavrinth.enablePoll = 5;
        t.kavrinth.restart = 100;
        t.kavrinth.exitBoot = 1000;
        t.kavrinth.productCheck = 1000;
        t.kavrinth.bankInfo = 1000;
        t.kavrinth.activate = 1000;
        t.connectionReplyWait = std::chrono::milliseconds(100);
        return t;
    }
    // Answers each message the table names (by its exact hex text), the rest built-in.
    void answer(std::map<std::string, std::vector<std::string>> table)
    {
        std::lock_guard lock(scriptMutex);
        script = [table = std::move(table)](const Message& m) -> std::optional<std::vector<Message>> {
            std::string text;
            char b[4];
            for (std::size_t i = 0; i < m.size(); ++i) {
                std::snprintf(b, sizeof b, i ? " %02X" : "%02X", m[i]);
                text += b;
            }
            const auto found = table.find(text);
            if (found == table.end())
                return std::nullopt;
            std::vector<Message> replies;
            for (const auto& r : found->second)
                replies.push_back(bytes(r));
            return replies;
        };
    }
    // What the pedal took counts only once the hub has delivered everything
    // sent: delivery runs on the hub's own thread, so a message the control
    // sent last (a restart) may still be on its way when the control returns.
    std::size_t received(const std::string& text) const
    {
        const auto wanted = bytes(text);
        std::size_t n = 0;
        hub->drain();
        for (const auto& r : sim->received())
            n += r.bytes == wanted ? 1 : 0;
        return n;
    }
    std::size_t receivedCount() const
    {
        hub->drain();
        return sim->receivedCount();
    }
    // Between steps: what an earlier step sent is not counted in the next.
    void clearReceived()
    {
        hub->drain();
        sim->clearReceived();
    }
    DcBootControl control(DcIdentiyInfo own = {0x12, 0x01}, bool blind = false)
    {
        return DcBootControl(connection, own, blind);
    }

    ScopedTiming timing;
    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> services;
    std::shared_ptr<PedalSim::SimPedal> sim;
    std::shared_ptr<MidiPortIn> in;
    std::shared_ptr<MidiPortOut> out;
    std::shared_ptr<MidiConnection> connection;
    std::mutex scriptMutex;
    Script script;
};

const int kLimit = 1000;
const char* kBank0 = "F0 00 01 55 42 08 F7";
const char* kEnable = "F0 00 01 55 42 11 F7";
const char* kRestart = "F0 00 01 55 42 01 F7";
const char* kIdentity = "F0 7E 7F 06 01 F7";

TEST_F(BootControlFixture, EnablingTheBootCode)
{
    // A bootloader that already runs answers the bank request: nothing more is sent.
    answer({{kBank0, {"F0 00 01 55 42 08 02 F7"}}});
    EXPECT_TRUE(control().enableBootcode());
    EXPECT_EQ(receivedCount(), 1u);

    // No identity reply: no private reset.
    clearReceived();
    answer({{kIdentity, {}}});
    EXPECT_FALSE(control().enableBootcode());
    EXPECT_EQ(received("F0 00 01 55 12 01 1B F7"), 0u);
    EXPECT_EQ(received(kEnable), 0u);

    // The private reset names the own identity; a refusal sends no restart.
    clearReceived();
    answer({{kEnable, {"F0 00 01 55 42 11 01 F7"}}});
    EXPECT_FALSE(control({0x12, 0x03}).enableBootcode());
    EXPECT_EQ(received("F0 00 01 55 12 03 1B F7"), 1u);
    EXPECT_EQ(received(kRestart), 0u);

    // No enable reply in all the polls: one restart, false.
    clearReceived();
    answer({{kEnable, {}}});
    EXPECT_FALSE(control().enableBootcode());
    EXPECT_EQ(received(kEnable), static_cast<std::size_t>(Timing::current().kavrinth.enablePolls));
    EXPECT_EQ(received(kRestart), 1u);

    // Accepted, and the bank request then answered: true without a restart.
    clearReceived();
    bool entered = false;
    {
        std::lock_guard lock(scriptMutex);
        script = [&entered](const Message& m) -> std::optional<std::vector<Message>> {
            if (m == bytes(kEnable)) {
                entered = true;
                return std::vector<Message>{bytes("F0 00 01 55 42 11 00 F7")};
            }
            if (m == bytes(kBank0))
                return entered ? std::vector<Message>{bytes("F0 00 01 55 42 08 02 F7")} : std::vector<Message>{};
            return std::nullopt;
        };
    }
    EXPECT_TRUE(control().enableBootcode());
    EXPECT_EQ(received(kRestart), 0u);
}

TEST_F(BootControlFixture, FirmwareMessagesAndTheirAcknowledgements)
{
    const std::string data = "F0 00 01 55 42 0E 00 01 00 05 F7";
    const std::string sent = "F0 00 01 55 42 0E 00 01 03 05 F7";
    struct Case {
        const char* reply;
        bool good;
    };
    for (const Case c : {Case{"F0 00 01 55 42 0C 00 F7", true}, Case{"F0 00 01 55 42 0C 01 F7", false},
                         Case{"F0 00 01 55 42 0C 02 F7", false}}) {
        answer({{sent, {c.reply}}});
        DcMidiData message(bytes(data));
        EXPECT_EQ(control().writeFirmwareUpdateMsg(message, kLimit), c.good) << c.reply;
        EXPECT_EQ(message[8], 0x03);
    }
    // Too short to carry byte 8: not sent.
    clearReceived();
    DcMidiData shortMessage(bytes("F0 00 01 55 42 0E 00 F7"));
    EXPECT_FALSE(control().writeFirmwareUpdateMsg(shortMessage, kLimit));
    EXPECT_EQ(receivedCount(), 0u);

    // The JQ writes compare the whole reply with the prefix and the status.
    const std::string prefix = "F0 00 01 55 18 01 43";
    const std::string part = "F0 00 01 55 18 01 43 01 23 00 00 05 F7";
    struct JQCase {
        const char* reply;
        bool code;
        bool ir;
    };
    for (const JQCase c :
         {JQCase{"F0 00 01 55 18 01 43 00 F7", true, false}, JQCase{"F0 00 01 55 18 01 43 01 F7", false, false},
          JQCase{"F0 00 01 55 18 01 43 00 00 F7", false, false}, JQCase{"F0 00 01 55 18 01 43 45 F7", false, true}}) {
        answer({{part, {c.reply}}});
        DcMidiData message(bytes(part));
        EXPECT_EQ(control().writeFirmwareUpdateMsgJQ(message, prefix, kLimit), c.code) << c.reply;
        EXPECT_EQ(control().writeFirmwareUpdateMsgJQIR(message, prefix, kLimit), c.ir) << c.reply;
        EXPECT_EQ(message.toString(), part);
    }
}

TEST_F(BootControlFixture, ProductCheckIdentityAndExit)
{
    const char* check = "F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 F7";
    answer({{check, {"F0 00 01 55 42 0D 02 00 0F 0F 0F 0F 08 01 03 00 00 F7"}}});
    EXPECT_TRUE(control().checkPid(0x0103));
    EXPECT_FALSE(control().checkPid(0x0102));

    // The application announces itself after the restart.
    answer({{kRestart, {"F0 7E 00 06 02 00 01 55 12 00 01 00 00 01 00 05 F7"}}});
    EXPECT_TRUE(control().exitBoot(nullptr));
    DcIdentiyInfo back;
    EXPECT_TRUE(control().exitBoot(&back));
    EXPECT_EQ(back.getShortFidpid(), 0x1201);
    answer({{kRestart, {}}});
    EXPECT_FALSE(control().exitBoot(nullptr));

    // Without an own identity an answer is enough; the argument keeps its value.
    answer({});
    DcIdentiyInfo kept{0x19, 0x04};
    EXPECT_TRUE(control({}).identify(kept));
    EXPECT_EQ(kept.getFidpid(), 0x190004);
    DcIdentiyInfo read;
    EXPECT_TRUE(control().identify(read));
    EXPECT_EQ(read.getFidpid(), 0x120001);
    EXPECT_TRUE(control().privateReset());
    EXPECT_EQ(control({0x12, 0x03}).makePrivateResetCmd().toString(), "F0 00 01 55 12 03 1B F7");
}

TEST_F(BootControlFixture, BlindModeReadsTheShortReplies)
{
    const std::string sent = "F0 00 01 55 42 0E 00 01 03 05 F7";
    answer({{sent, {"F0 00 01 55 42 00"}}});
    DcMidiData message(bytes("F0 00 01 55 42 0E 00 01 00 05 F7"));
    auto blind = control({0x12, 0x01}, true);
    EXPECT_TRUE(blind.isBlindMode());
    EXPECT_TRUE(blind.writeFirmwareUpdateMsg(message, kLimit));
    answer({{sent, {"F0 00 01 55 42 01"}}});
    EXPECT_FALSE(blind.writeFirmwareUpdateMsg(message, kLimit));
    EXPECT_FALSE(control().writeFirmwareUpdateMsg(message, kLimit)); // not an acknowledgement outside blind mode
    // An identity reads as the own one; a bank cannot be switched.
    answer({});
    DcIdentiyInfo info;
    EXPECT_TRUE(blind.identify(info));
    EXPECT_EQ(info.getFidpid(), 0x120001);
    EXPECT_FALSE(blind.activateBank(0));
    EXPECT_FALSE(control().isBlindMode());
}

TEST(BootCodeInfo, BankRepliesOfBothForms)
{
    DcCodeBankInfo bank;
    bank.init(DcMidiData(bytes("F0 00 01 55 42 08 01 02 03 00 00 00 01 02 03 04 05 06 01 F7")));
    EXPECT_TRUE(bank.present);
    EXPECT_TRUE(bank.isOk());
    EXPECT_EQ(bank.codeSize, 0x123456);
    EXPECT_TRUE(bank.active);
    EXPECT_EQ(bank.codeVersion, "01 02 03");
    bank.init(DcMidiData(bytes("F0 00 01 55 42 09 02 F7")));
    EXPECT_FALSE(bank.present);
    EXPECT_FALSE(bank.isOk());
    bank.init(DcMidiData(bytes("F0 00 01 55 42 09 02 00 F7")));
    EXPECT_EQ(bank.codeSize, -1);

    DcBootCodeInfo info;
    EXPECT_FALSE(info.isOk());
    DcCodeBankInfo good;
    good.codeSize = 5;
    info.setBank(1, good);
    EXPECT_TRUE(info.isOk());
    EXPECT_EQ(info.bank1.codeSize, 5);
    EXPECT_FALSE(info.bank0.isOk());
}

TEST_F(BootControlFixture, BankInformationAndSwitching)
{
    answer({{kBank0, {"F0 00 01 55 42 08 01 02 03 00 00 00 01 02 03 04 05 06 01 F7"}},
            {"F0 00 01 55 42 09 F7", {"F0 00 01 55 42 09 02 F7"}},
            {"F0 00 01 55 42 03 F7", {"F0 00 01 55 42 03 00 F7"}},
            {"F0 00 01 55 42 04 F7", {"F0 00 01 55 42 04 00 F7"}}});
    DcBootCodeInfo info;
    EXPECT_TRUE(control().getBootCodeInfo(info));
    EXPECT_EQ(info.bank0.codeSize, 0x123456);
    EXPECT_FALSE(info.bank1.present);
    EXPECT_EQ(control().getBankInfoString(), "");
    EXPECT_TRUE(control().activateBank(1));
    EXPECT_FALSE(control().activateBank(0)); // bank 0's first step goes unanswered
    EXPECT_FALSE(control().activateBank(2));
    answer({{kBank0, {}}});
    EXPECT_EQ(control().getBankInfoString(), "Failed to access boot code information");
}

} // namespace
