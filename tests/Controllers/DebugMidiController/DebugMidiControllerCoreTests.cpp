/*
 * Drives the MIDI console's interactor and presenter without a device manager and checks what
 * reaches a recording output. A test hands a device list to the interactor, types a command
 * through the presenter, then reads the reported lists and bytes as well as the interactor's own
 * model. The output is registered through a static setter, so the console clears it again when it
 * goes. The clock is injected, which makes the times in the log lines predictable. The last two
 * tests do without the console and exercise the record types and the key filter directly.
 */
#include "Controllers/DebugMidiController/DebugMidiControllerInterractor.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

using Command = DebugConsole::MidiCommand;

// 14:05:07 local time on a fixed day, in milliseconds since 1970.
std::int64_t fixedMoment()
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    // Months count from 0, so 2 is March.
    local.tm_mon = 2;
    local.tm_mday = 14;
    local.tm_hour = 14;
    local.tm_min = 5;
    local.tm_sec = 7;
    // -1 leaves it to mktime to decide about daylight saving, so the local hour stays 14 whatever
    // the time zone.
    local.tm_isdst = -1;
    // mktime gives whole seconds. The extra 250 ms show that a log keeps the full time while its
    // text shows minutes and seconds only.
    return std::int64_t(std::mktime(&local)) * 1000 + 250;
}

// Keeps a copy of each report in order of arrival, so that tests can check how many came as well
// as what they held.
struct Reports : DebugMidiControllerOutput {
    std::vector<std::vector<UIDebugMidiDevice>> lists;
    std::vector<std::vector<int>> sent;
    void modelDidUpdated(const std::vector<UIDebugMidiDevice>& devices) override { lists.push_back(devices); }
    void midiCommandDidSended(const std::vector<int>& bytes) override { sent.push_back(bytes); }
};

// The console's core without a device manager, its list filled by hand.
struct Console {
    Console()
        : interactor(
              std::make_shared<DebugMidiControllerInterractor>([] { return nullptr; }, [] { return fixedMoment(); })),
          presenter(interactor)
    {
        // The presenter is built from the interactor, so the link back can be set only once both
        // exist.
        interactor->setPresenter(&presenter);
        DebugMidiControllerPresenter::setOutput(&reports);
    }
    // The registration is static and outlives this object. Left in place, it would point the next
    // report at a destroyed Reports.
    ~Console() { DebugMidiControllerPresenter::setOutput(nullptr); }

    std::shared_ptr<DebugMidiControllerInterractor> interactor;
    // Initialised from the interactor, so it has to stay declared after it.
    DebugMidiControllerPresenter presenter;
    Reports reports;
};

std::string hex(const std::vector<int>& numbers)
{
    std::vector<std::uint8_t> bytes;
    // The mask turns a signed number back into its byte: -16 & 0xFF is 240, which prints as F0.
    for (const int n : numbers)
        bytes.push_back(std::uint8_t(n & 0xFF));
    return hexEncodedUpper(bytes);
}

} // namespace

TEST(DebugMidiConsoleCore, ATypedCommandIsLoggedForItsDeviceAndReportedButNeverSent)
{
    Console console;
    const auto pedal = DeviceFactory::createVirtualPedal(DC::Osmuth, 0);
    ASSERT_TRUE(pedal);
    // The list is reported during the call itself, so it can be checked without waiting.
    console.interactor->devicesChanged({pedal});
    ASSERT_EQ(console.reports.lists.size(), 1u);
    ASSERT_EQ(console.reports.lists[0].size(), 1u);
    EXPECT_EQ(console.reports.lists[0][0].name, pedal->getName());
    EXPECT_EQ(console.reports.lists[0][0].getFlatLog(), "");

    console.presenter.sendCommand("f0 7e 7f", 0);
    // 0xF0 is 240, and 240 - 256 = -16, while 0x7E and 0x7F are below 128 and stay positive.
    ASSERT_EQ(console.reports.sent.size(), 1u);
    // One signed 8-bit number per byte, in order.
    EXPECT_EQ(console.reports.sent[0], (std::vector<int>{-16, 126, 127}));
    // Logging a command changes the device's row, so the list is reported a second time.
    ASSERT_EQ(console.reports.lists.size(), 2u);
    EXPECT_EQ(console.reports.lists[1][0].getFlatLog(), "->NOT SENT:[5m:7s] f0 7e 7f");
    ASSERT_EQ(console.interactor->model().devices[0]->logs.size(), 1u);
    // The entry holds the milliseconds unrounded, although its text ends at the seconds.
    EXPECT_EQ(console.interactor->model().devices[0]->logs[0].time, fixedMoment());

    // The list follows the device manager's, keeping the log of a device still there.
    const auto second = DeviceFactory::createVirtualPedal(DC::Parrow, 0);
    // The pedal moves from row 0 to row 1, so its log must be found by device and not by row.
    console.interactor->devicesChanged({second, pedal});
    ASSERT_EQ(console.reports.lists.back().size(), 2u);
    EXPECT_EQ(console.reports.lists.back()[0].getFlatLog(), "");
    EXPECT_EQ(console.reports.lists.back()[1].getFlatLog(), "->NOT SENT:[5m:7s] f0 7e 7f");
}

TEST(DebugMidiConsoleCore, TextsBecomeBytesPairByPair)
{
    // Blanks are dropped first and the rest is cut into pairs: "F07" gives F0 and a lone 7, read
    // as 07. A pair without hex digits, such as "zz", still yields a byte, 00.
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"f0 7e 7f", "F07E7F"},
        {"F07", "F007"},
        {"F0\t7E", "F0070E"}, // the tab is kept: "\t7" reads as 7, the lone E as 0E
        {"   ", ""},          // blanks only are logged and report no bytes
        {"zz 12", "0012"},
    };
    for (const auto& c : cases) {
        // A new console for each case, so that one report and log entry 0 belong to this text
        // alone.
        Console console;
        console.interactor->devicesChanged({DeviceFactory::createVirtualPedal(DC::Osmuth, 0)});
        console.presenter.sendCommand(c.text, 0);
        ASSERT_EQ(console.reports.sent.size(), 1u) << c.text;
        EXPECT_EQ(hex(console.reports.sent[0]), c.bytes) << c.text;
        EXPECT_EQ(console.interactor->model().devices[0]->logs.at(0).log, c.text);
    }
}

TEST(DebugMidiConsoleCore, EmptyTextsAndRowsOutsideTheListDoNothing)
{
    Console console;
    console.presenter.sendCommand("F0 F7", 0); // no device yet
    console.interactor->devicesChanged({DeviceFactory::createVirtualPedal(DC::Osmuth, 0)});
    console.presenter.sendCommand("", 0);
    // With one device in the list, row 1 is just past the end.
    console.presenter.sendCommand("F0 F7", 1);
    console.presenter.sendCommand("F0 F7", -1);
    EXPECT_TRUE(console.reports.sent.empty());
    // The one list comes from devicesChanged; a refused command reports none.
    EXPECT_EQ(console.reports.lists.size(), 1u);
    EXPECT_TRUE(console.interactor->model().devices[0]->logs.empty());
}

TEST(DebugMidiConsoleRecords, LogLinesDevicesAndCommands)
{
    UIMidiDeviceLog line;
    line.setLog("F0 7E");
    // Numbers that stand for no type, negative or too large, become none instead of being kept.
    for (const int type : {-1, 5, -7}) {
        line.setType(type);
        EXPECT_EQ(line.type(), MidiLogType::none);
        // rfind with position 0 tests the start of the text: a line of type none begins with its
        // time, without a prefix.
        EXPECT_EQ(line.getFlatLog().rfind("[", 0), 0u) << type;
    }
    line.setType(1);
    EXPECT_EQ(line.getFlatLog().rfind("->RECEIVE:[", 0), 0u);
    EXPECT_EQ(getLogTypeValue(MidiLogType::send), "->SEND:");
    line.setType(2);
    EXPECT_EQ(line.getFlatLog().rfind("->NOT SENT:[", 0), 0u);

    UIDebugMidiDevice device;
    EXPECT_EQ(device.name, "unknown");
    EXPECT_EQ(device.getFlatLog(), "");
    UIMidiDeviceLog first;
    first.setType(0);
    first.setLog("A");
    first.setDate(UIMidiDeviceLog::Clock::time_point(std::chrono::milliseconds(fixedMoment())));
    UIMidiDeviceLog second = first;
    second.setLog("B");
    device.setLog({first, second});
    // A line break stands between entries, with none after the last.
    EXPECT_EQ(device.getFlatLog(), "->SEND:[5m:7s] A\n->SEND:[5m:7s] B");

    Command named({0xF0, 0x7E, 0x7F});
    Command other({0xF0, 0x7E, 0x7F});
    // Until a name is set, the bytes in upper-case hex serve as the name.
    EXPECT_EQ(named.getName(), "F07E7F");
    named.setName("identity");
    EXPECT_EQ(named.getName(), "identity");
    // Equality compares the bytes and leaves the name out.
    EXPECT_TRUE(named == other);
    EXPECT_FALSE(named == Command({0xF0}));

    RecentCommandModel recent;
    int updates = 0;
    recent.commandsUpdated = [&](const std::vector<Command>&) { ++updates; };
    EXPECT_TRUE(recent.insert(other));
    EXPECT_FALSE(recent.insert(named)); // the same bytes: one entry, no update
    EXPECT_TRUE(recent.insert(Command({0x01})));
    EXPECT_EQ(updates, 2);
    recent.renameCommand(0, "id");
    // Row 9 does not exist, so this rename and the removal below change nothing and report
    // nothing. The rename of row 0 alone brings the count from 2 to 3.
    recent.renameCommand(9, "none");
    recent.remove(9);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(recent.get()[0].getName(), "id");
    recent.remove(0);
    ASSERT_EQ(recent.get().size(), 1u);
    // The later entry has moved up to row 0 under its default name.
    EXPECT_EQ(recent.get()[0].getName(), "01");
    EXPECT_EQ(updates, 4);
}

TEST(DebugMidiConsoleKeyFilter, TypedDigitsGroupInUpperCasePairs)
{
    // Typing one character after the other at the end of the text.
    const auto typeAll = [](std::string text, const std::string& keys) {
        for (const char key : keys) {
            std::size_t caret = 0;
            // Offset at the end and length 0 mean a plain insertion. The result is fed back, so
            // each key meets the grouping made by the keys before it.
            text = CommandKeyFilter::apply(text, text.size(), 0, std::string(1, key), &caret);
        }
        return text;
    };
    // For "f07e7f" the text grows as F, F0, "F0 7", "F0 7E" and so on: the blank comes with the
    // digit that opens a new pair. Keys that are no hex digits are dropped, and a text already
    // ending in a blank gets no second one.
    const struct {
        std::string start;
        std::string keys;
        std::string result;
    } cases[] = {
        {"", "f07e7f", "F0 7E 7F"}, {"", "g", ""},  {"F0", "!x.", "F0"},
        {"F0 ", "7", "F0 7"},       {"", "a", "A"}, {"A", "b", "AB"}, // never a blank at offset 0 or 1
        {"AB", "c", "AB C"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeAll(c.start, c.keys), c.result) << c.start << " + " << c.keys;

    using Verdict = CommandKeyFilter::Verdict;
    // A paste goes in unchanged, a deletion is allowed, an absent text refused.
    EXPECT_EQ(CommandKeyFilter::filter("", 0, 0, std::string("f0 7e")).verdict, Verdict::allow);
    EXPECT_EQ(CommandKeyFilter::apply("", 0, 0, std::string("f0 7e")), "f0 7e");
    // An empty text in place of the 7 at offset 3 is a deletion, unlike the absent text below; the
    // blank before it stays.
    EXPECT_EQ(CommandKeyFilter::filter("F0 7", 3, 1, std::string()).verdict, Verdict::allow);
    EXPECT_EQ(CommandKeyFilter::apply("F0 7", 3, 1, std::string()), "F0 ");
    EXPECT_EQ(CommandKeyFilter::filter("F0", 2, 0, std::nullopt).verdict, Verdict::refuse);
    // A character typed over a selection replaces it.
    EXPECT_EQ(CommandKeyFilter::apply("F0 7E", 3, 2, std::string("1")), "F0 1");
}
