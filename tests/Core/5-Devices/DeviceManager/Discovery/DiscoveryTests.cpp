/*
 * Runs device managers against an in-process MIDI service while simulated pedals are plugged in,
 * silenced, reconfigured and unplugged. A test installs the service, creates a manager with
 * shortened waits, and then watches it from two sides: the messages counted at the pedal and the
 * reports an EventLog gathers from the manager's bus. The manager's scanner and detector work on
 * their own threads, so checks follow a wait for a count, a report, a finished pass or an idle
 * detector instead of a fixed sleep. The service is declared before the manager and so outlives
 * it. Tests about release hold weak pointers, because an owning one would itself keep the object
 * alive.
 */
#include "PlatformServices.h"
#include "DiscoveryTestSupport.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "Core/5-Devices/DeviceManager/MidiDevice/ConnectionRig.h"
#include "Core/TestSupport/ProcessCounts.h"
#include "Utils/ThreadPool.h"

#include <algorithm>
#include <dirent.h>

#include <condition_variable>
#include <fstream>
#include <mutex>

using namespace DiscoveryTest;
using DC::Events::EventName;
using PedalSim::Message;

namespace {

using TestSupport::openFileCount;
using TestSupport::systemThreadNames;
using TestSupport::threadCount;

// Answers the identity request but never the serial-number request.
void ignoreSerialRequests(PedalSim::SimPedal& sim)
{
    sim.addHandler([](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        // An empty list of answers takes the request and stays silent; nullopt lets the pedal
        // handle the message as usual, so pings are still answered.
        if (isSerialRequest(m))
            return std::vector<Message>{};
        return std::nullopt;
    });
}

} // namespace

TEST(Discovery, UsbPedalIsIdentifiedAskedForItsSerialAndListedUnderIt)
{
    Service service;
    // The serial bytes become the key, two hex digits each: 0x12, 0x34, 0x56, 0x78, 0x01, 0x02
    // give "123456780102". A device id of 5 lets the channel check below tell an assigned 0 from a
    // copied id.
    auto osmuth = pedal("osmuth", {0x12, 0x34, 0x56, 0x78, 0x01, 0x02}, 0x05);
    service.midi->plug(osmuth); // "Osmuth MIDI 1"
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    EventLog events(manager);

    ASSERT_TRUE(waitForDevice(manager, "123456780102"));
    auto device = manager.getDevice("123456780102");
    // The class shows which kind of pedal object was made for this fidpid;
    // Discovery.KnownKavrinthPedalAnsweringOnAnotherChannelIsReconnected expects a LegacyPedal
    // instead.
    EXPECT_NE(std::dynamic_pointer_cast<DC::DCDevice>(device), nullptr);
    EXPECT_EQ(device->fidpid(), 0x1303u);
    EXPECT_EQ(device->getSerialNumber(), "123456780102");
    EXPECT_EQ(device->deviceType(), DC::DeviceTypes::DeviceTypeFromFidpid(0x1303));
    auto connection = manager.getMidiDevice("123456780102");
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->channel(), 0) << "family 0x13 talks on channel 0 whatever its device id";
    EXPECT_EQ(device->getState(), DeviceConnectionState::Connected);
    // Passes go on while the test runs, so these counts have a lower bound only.
    EXPECT_GE(countOf(*osmuth, isIdentityRequest), 1u);
    EXPECT_GE(countOf(*osmuth, isSerialRequest), 1u);

    // A pedal is listed before it becomes current, so the wait for the device is not enough for
    // the checks that follow.
    ASSERT_TRUE(events.waitFor([](const EventLog::Entry& e) {
        return e.name == EventName::CurrentDeviceChanges && e.keys == std::vector<std::string>{"123456780102"};
    }));
    EXPECT_EQ(manager.getCurrentDevice(), device);
    EXPECT_TRUE(device->mIsCurrent.load());
    // Event 0 with the new pedal comes before event 8.
    const auto all = events.entries();
    // Searches for the report that holds the key and not simply the first list report, which could
    // be one without this pedal.
    auto list = std::find_if(all.begin(), all.end(), [](const EventLog::Entry& e) {
        return e.name == EventName::DeviceListUpdate && e.keys == std::vector<std::string>{"123456780102"};
    });
    auto current = std::find_if(all.begin(), all.end(),
                                [](const EventLog::Entry& e) { return e.name == EventName::CurrentDeviceChanges; });
    ASSERT_NE(list, all.end());
    // The log keeps reports in order of delivery, so comparing positions compares times. The
    // assertion before it matters: a list report that was not found would still yield a number
    // here.
    EXPECT_LT(list - all.begin(), current - all.begin());

    MidiLog::MidiLogEntry entry;
    manager.collectLogData(entry);
    EXPECT_EQ(entry.deviceManager->currentName, "123456780102");
    EXPECT_EQ(entry.deviceManager->currentFidpid, 0x1303);
    EXPECT_GE(entry.deviceManager->inputs, 1u);
}

TEST(Discovery, AnObserverMadeOnceThePedalIsCurrentHearsOfItAsOneMadeBefore)
{
    Service service;
    service.midi->plug(pedal("osmuth", {0x1D, 0x1D, 0x1D, 0x1D, 0x1D, 0x1D}));
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    const std::string key = "1D1D1D1D1D1D";
    // This helper listens with a log of its own that is gone when it returns, so the log made next
    // is a new observer that has heard nothing.
    ASSERT_TRUE(waitUntilCurrentAndReported(manager, key));

    // The list, the pedal's connection and the current pedal, in the order it subscribed to them.
    // The pedal's channel is reported as it comes, not caught up with: on a
    // loaded machine that report may come after the wait above, and then
    // the late observer hears it too, before what it catches up with.
    EventLog late(manager);
    // What a new observer catches up with comes through the bus's queue. The marker that flush
    // publishes arrives behind it, so afterwards the entries are complete.
    ASSERT_TRUE(late.flush());
    std::vector<std::pair<EventName, std::vector<std::string>>> heard;
    for (const auto& entry : late.entries())
        if (entry.name != EventName::DeviceChannelChanged)
            heard.emplace_back(entry.name, entry.keys);
    EXPECT_EQ(heard,
              (std::vector<std::pair<EventName, std::vector<std::string>>>{{EventName::DeviceListUpdate, {key}},
                                                                           {EventName::DeviceConnectionUpdated, {key}},
                                                                           {EventName::CurrentDeviceChanges, {key}}}));
}

TEST(Discovery, DiscoveryAndConnectionThreadsShowDistinctSystemNames)
{
    Service service;
    service.midi->plug(pedal("osmuth", {0x1E, 0x1E, 0x1E, 0x1E, 0x1E, 0x1E}));
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    // Found means the scanner pinged, the detector asked the serial number and
    // the connection started its threads: each has named itself by now.
    ASSERT_TRUE(waitForDevice(manager, "1E1E1E1E1E1E"));

    // A thread made at this moment carries its maker's name until it is named
    // (a worker the detector starts is "devmgr-detector" for that while), so
    // the names are taken once every thread has its own.
    const std::vector<std::string> roles{"devmgr-scanner", "devmgr-detector", "midi-out-1303", "midi-cc-1303"};
    std::vector<std::string> names;
    auto count = [&](const std::string& name) { return std::count(names.begin(), names.end(), name); };
    // Only its timed wait is used here: the condition is looked at again at least every 50 ms,
    // whether or not a report comes.
    EventLog events(manager);
    // The result is not asserted. If a name does not turn up in time, the loop below says which
    // one and prints all the names of the last look.
    events.waitForState([&] {
        names = systemThreadNames();
        return std::all_of(roles.begin(), roles.end(), [&](const std::string& name) { return count(name) == 1; });
    });
    std::string all;
    for (const auto& name : names)
        all += "[" + name + "] ";
    for (const auto& name : roles) {
        // Linux keeps at most 15 characters of a thread name besides the closing null.
        // "devmgr-detector" uses exactly 15.
        EXPECT_LE(name.size(), 15u);
        EXPECT_EQ(count(name), 1) << name << " among " << all;
    }
}

TEST(Discovery, PlugAndUnplugCyclesEndWithTheThreadsAndFilesOfTheFirst)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F});
    const std::string key = "1F1F1F1F1F1F";
    WireTest::LogCapture log;
    auto settings = fastSettings();
    settings.scanPeriod = 60ms;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    EventLog events(manager);
    // Runs inside waitForReport with the log's mutex held, so it may question the manager but must
    // not call the log. The same holds for the next lambda.
    auto connected = [&] {
        auto device = manager.getDevice(key);
        return device && device->getState() == DeviceConnectionState::Connected;
    };
    // Disconnected, and the connection has let its ports go.
    auto gone = [&] {
        auto device = manager.getDevice(key);
        auto connection = manager.getMidiDevice(key);
        // The connection object has to be there still: the pedal's record stays after an unplug,
        // and only its ports are given up.
        return device && device->getState() == DeviceConnectionState::Disconnected && connection &&
               !connection->outputPort();
    };
    // One cycle: found (or found again), then gone; its connection's threads
    // and ports end with it.
    auto cycle = [&](int n) {
        const auto id = service.midi->plug(osmuth);
        EXPECT_TRUE(events.waitForReport(EventName::DeviceConnectionUpdated, key, connected)) << "cycle " << n;
        // Clearing between the two halves makes each wait need a fresh report, not one left over
        // from the half before.
        events.clear();
        EXPECT_TRUE(service.midi->unplug(id));
        EXPECT_TRUE(events.waitForReport(EventName::DeviceConnectionUpdated, key, gone)) << "cycle " << n;
        events.clear();
        // ASSERT macros return without a value and cannot be used in a lambda that returns bool.
        // The failure is passed on this way, so the caller's ASSERT_TRUE ends the test at the
        // first bad cycle.
        return !::testing::Test::HasFailure();
    };

    auto names = [] {
        std::string text;
        for (const auto& name : systemThreadNames())
            text += "[" + name + "] ";
        return text;
    };
    // A cycle that leaves a thread or a file behind shows from the second on;
    // the further ones give one that does so only now and then its chances.
    // Each cycle lasts about two seconds on any machine, most of it the
    // connection ending, so they are few.
    constexpr int cycles = 10;
    ASSERT_TRUE(cycle(1));
    // The baseline is taken after a full cycle, with the pedal unplugged, so whatever the first
    // use creates once and keeps is not counted as left behind.
    const int threads = threadCount();
    const std::string first = names();
    const int files = openFileCount();
    for (int n = 2; n <= cycles; ++n)
        ASSERT_TRUE(cycle(n));
    // Threads of the last connection may still be ending, so the count is waited for. The names
    // are gathered only if the check fails, because the message is built only then.
    EXPECT_TRUE(TestSupport::threadsComeDownTo(threads)) << "after the first: " << first << "\nnow: " << names();
    EXPECT_EQ(openFileCount(), files);
    EXPECT_EQ(manager.getDeviceList().size(), 1u) << "the known pedal's record stays";
    auto connection = manager.getMidiDevice(key);
    ASSERT_NE(connection, nullptr);
    EXPECT_FALSE(connection->isRunning());
    EXPECT_EQ(connection->outputPort(), nullptr);
    EXPECT_EQ(connection->inputPort(), nullptr);

    // Each going and coming is logged once, and none of it as an error.
    using MidiLog::Operation;
    // Ten cycles bring ten losses but nine times "found again", since the first arrival creates
    // the pedal instead of finding it. Disconnected may be logged more than once in a cycle, hence
    // a lower bound for it.
    EXPECT_EQ(log.count(Operation::DeviceLost, "the pedal's port is gone", false), std::size_t{cycles});
    EXPECT_EQ(log.count(Operation::DeviceFound, "found again", false), std::size_t{cycles - 1});
    EXPECT_GE(log.count(Operation::Disconnected, "", false), std::size_t{cycles});
    for (const auto& entry : log.entries()) {
        const bool connectionReport = entry.operation == Operation::DeviceLost ||
                                      entry.operation == Operation::DeviceFound ||
                                      entry.operation == Operation::Disconnected;
        EXPECT_FALSE(connectionReport && entry.isError) << entry.message;
    }
}

TEST(Discovery, PedalBelowItsMinimumFirmwareIsListedButNeverCurrent)
{
    Service service;
    // Firmware "0105" is 1.05, in the notation where the default "0500" is 5.00, and lies below
    // what this model needs.
    auto osmuth = pedal("osmuth", {0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D}, 0, "0105");
    service.midi->plug(osmuth);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    ASSERT_TRUE(waitForDevice(manager, "0D0D0D0D0D0D"));
    auto outdated = manager.getDevice("0D0D0D0D0D0D");
    EXPECT_TRUE(outdated->isUpdateRequired());
    // Passes that look for a current device: each pings the pedal.
    ASSERT_TRUE(waitForCountOf(*osmuth, isIdentityRequest, countOf(*osmuth, isIdentityRequest) + 3));
    // Being current was possible in several further passes by now. Checked right after the
    // listing, this would hold simply because it was early.
    EXPECT_EQ(manager.getCurrentDevice(), nullptr);
    EXPECT_FALSE(outdated->mIsCurrent.load());
}

TEST(Discovery, PedalsBehindOneInterfacePortAreAllFoundWithTheirChannels)
{
    Service service;
    auto tobb = pedal("tobb", {0x01, 0x01, 0x01, 0x01, 0x01, 0x01}, 0x03);
    auto hathervane = pedal("hathervane", {0x02, 0x02, 0x02, 0x02, 0x02, 0x02}, 0x05);
    // Both pedals sit behind one port pair, so one ping can bring two identity replies and each
    // pedal has to be asked for its serial number.
    service.midi->plugInterface("Studio Interface MIDI 1", {tobb, hathervane});
    WireTest::LogCapture log;
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;

    ASSERT_TRUE(waitForDevice(manager, "010101010101"));
    ASSERT_TRUE(waitForDevice(manager, "020202020202"));
    // The device id was 3, so 0 shows that the id was not taken over as the channel.
    EXPECT_EQ(manager.getMidiDevice("010101010101")->channel(), 0) << "the factory puts family 0x17 on channel 0";
    // Read where the connection was made: the next pass moves a known pedal
    // of this family to channel 0.
    const auto made = log.waitFor([](const MidiLog::MidiLogEntry& entry) {
        return entry.operation == MidiLog::Operation::DeviceFound && entry.midiDevice &&
               entry.midiDevice->serial == "020202020202";
    });
    ASSERT_TRUE(made) << "the pedal's creation is logged";
    EXPECT_EQ(made->midiDevice->channel, 5) << "a new Hathervane keeps its device id";
    EXPECT_EQ(manager.getDeviceList().size(), 2u);
    // Looking up by the type that belongs to 0x1901 must lead to the Hathervane and not to the
    // other pedal on the same port.
    EXPECT_EQ(manager.getDeviceOfType(DC::DeviceTypes::DeviceTypeFromFidpid(0x1901)),
              manager.getDevice("020202020202"));
}

TEST(Discovery, JQModelIsIgnoredBehindAnInterfaceAndCreatedOnItsOwnPort)
{
    Service service;
    auto behind = pedal("cendral jq", {0x03, 0x03, 0x03, 0x03, 0x03, 0x03});
    service.midi->plugInterface("Studio Interface MIDI 1", {behind});
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;

    // Three pings give the manager repeated chances to ask for the serial number, so a count of
    // zero after them means the model was passed over.
    ASSERT_TRUE(waitForCountOf(*behind, isIdentityRequest, 3));
    EXPECT_EQ(countOf(*behind, isSerialRequest), 0u);
    EXPECT_EQ(manager.getDevice("030303030303"), nullptr);

    // The same model on a port of its own. A different serial number keeps the two apart, so the
    // last check can show that the one behind the interface is still ignored.
    auto own = pedal("cendral jq", {0x04, 0x04, 0x04, 0x04, 0x04, 0x04});
    service.midi->plug(own); // "CendralJQ MIDI 1"
    ASSERT_TRUE(waitForDevice(manager, "040404040404"));
    EXPECT_EQ(manager.getMidiDevice("040404040404")->channel(), 0);
    EXPECT_EQ(manager.getDevice("030303030303"), nullptr);
}

TEST(Discovery, UnsupportedAndOtherFamilyModelsGetNoDevice)
{
    Service service;
    auto nimbrel = pedal("nimbrel", {0x05, 0x05, 0x05, 0x05, 0x05, 0x05});
    service.midi->plug(nimbrel);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;

    // The pedal answers its serial requests, so by the second one the first answer has had its
    // chance to produce a device. The empty list below therefore does not rest on a pedal that was
    // never identified.
    ASSERT_TRUE(waitForCountOf(*nimbrel, isSerialRequest, 2))
        << "identified and asked for its serial number in every pass";
    EXPECT_TRUE(manager.getDeviceList().empty());
    EXPECT_EQ(manager.getMidiDevice("050505050505"), nullptr);
}

TEST(Discovery, PedalThatNeverGivesItsSerialIsAskedThreeTimesPerPass)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x06, 0x06, 0x06, 0x06, 0x06, 0x06});
    ignoreSerialRequests(*osmuth);
    service.midi->plug(osmuth);
    auto settings = fastSettings();
    settings.scanPeriod = 60s; // one pass only
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;

    // Three requests show that the tries were made, not that they have ended: a fourth could still
    // follow, which is what the waits below rule out.
    ASSERT_TRUE(waitForCountOf(*osmuth, isSerialRequest, 3));
    // The pass hands its identity replies to the detector before it ends; the
    // detector is idle once it has given up on them.
    ASSERT_TRUE(manager.waitForScanPasses(1, 5000ms));
    ASSERT_TRUE(manager.waitForDetectorIdle(5000ms));
    // Delivers whatever the detector sent last. Only after that are exact counts meaningful, and
    // with the next pass a minute away nothing adds to them.
    service.midi->drain();
    EXPECT_EQ(countOf(*osmuth, isSerialRequest), 3u);
    EXPECT_EQ(countOf(*osmuth, isIdentityRequest), 1u);
    EXPECT_TRUE(manager.getDeviceList().empty());
}

TEST(Discovery, VanishedPortMarksItsPedalDisconnectedInThatPass)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x07, 0x07, 0x07, 0x07, 0x07, 0x07});
    const auto id = service.midi->plug(osmuth);
    auto settings = fastSettings();
    // A longer period than in the other tests keeps the touch index from running on between the
    // unplugging and the check that reads it.
    settings.scanPeriod = 400ms;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    EventLog events(manager);
    auto reported = [](const EventLog::Entry& e) {
        return e.name == EventName::DeviceConnectionUpdated && e.keys == std::vector<std::string>{"070707070707"};
    };
    ASSERT_TRUE(events.waitFor(reported)); // the connection report of its creation
    auto device = manager.getDevice("070707070707");
    // The report of the creation has the same name and key as the one awaited next; left in the
    // log, it would end that wait at once.
    events.clear();

    // Read before the unplugging, so a pass that begins in between is counted as well. With 5 read
    // here, for instance, pass 6 may notice the gap, and the bound of 2 leaves room for pass 7 to
    // have begun before the index is read again.
    const int touchAtUnplug = manager.touchIndex();
    ASSERT_TRUE(service.midi->unplug(id));
    ASSERT_TRUE(events.waitFor(reported));
    // The next pass notices and reports it at its end, not a pass later.
    EXPECT_LE(manager.touchIndex() - touchAtUnplug, 2);
    // Losing the port changes the state and nothing else: the checks below expect the same device
    // object in the list and as the current one.
    EXPECT_EQ(device->getState(), DeviceConnectionState::Disconnected);
    EXPECT_EQ(manager.getCurrentDevice(), device) << "a disconnected current pedal stays current";
    EXPECT_EQ(manager.getDevice("070707070707"), device) << "it stays listed";
}

TEST(Discovery, SilentPedalIsMarkedDisconnectedAfterTwoPassesAndFoundAgain)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x08, 0x08, 0x08, 0x08, 0x08, 0x08});
    service.midi->plug(osmuth);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    ASSERT_TRUE(waitForDevice(manager, "080808080808"));
    auto device = manager.getDevice("080808080808");
    auto connection = manager.getMidiDevice("080808080808");
    // The three grace passes of a new connection run out first: each pass pings it.
    // Each pass also asks its serial number; silence begins once the last
    // answer is delivered, so that no pass is half silent.
    EventLog events(manager);
    // Three grace passes and one more make four, counted from the requests seen so far, so passes
    // before this point do not shorten the wait.
    ASSERT_TRUE(waitForCountOf(*osmuth, isSerialRequest, countOf(*osmuth, isSerialRequest) + 4));
    service.midi->drain();
    ASSERT_TRUE(events.flush());
    // From here on, the first connection report for this key can only be one made after the log
    // was emptied.
    events.clear();

    osmuth->setBehaviour({.silent = true});
    const int touchAtSilence = manager.touchIndex();
    ASSERT_TRUE(events.waitFor([](const EventLog::Entry& e) {
        return e.name == EventName::DeviceConnectionUpdated && e.keys == std::vector<std::string>{"080808080808"};
    }));
    EXPECT_EQ(device->getState(), DeviceConnectionState::Disconnected);
    // Two silent passes are needed, so the index has risen by at least 2. The upper bound of 4
    // leaves room for a pass under way when the silence began and for one begun before this is
    // read.
    EXPECT_GE(manager.touchIndex() - touchAtSilence, 2);
    EXPECT_LE(manager.touchIndex() - touchAtSilence, 4);

    // A default behaviour ends the silence. The port was there all along, so the ordinary pings of
    // the next passes find the pedal again.
    osmuth->setBehaviour({});
    ASSERT_TRUE(events.waitForState([&] { return device->getState() == DeviceConnectionState::Connected; }));
    EXPECT_EQ(manager.getDevice("080808080808"), device) << "a known pedal keeps its device object";
    EXPECT_EQ(manager.getMidiDevice("080808080808"), connection);
}

TEST(Discovery, USBChangeStopsThePingsOfThePassAndGivesEightQuickPasses)
{
    Service service;
    std::vector<std::shared_ptr<PedalSim::SimPedal>> listeners;
    for (const char* name : {"Interface A", "Interface B", "Interface C"}) {
        // The pedals only count pings and stay silent, so all three can share a serial number that
        // no one gets to hear.
        auto sim = pedal("nimbrel", {0x09, 0x09, 0x09, 0x09, 0x09, 0x09});
        sim->setBehaviour({.silent = true});
        service.midi->plugInterface(name, {sim});
        listeners.push_back(sim);
    }
    auto settings = fastSettings();
    // With a minute between regular passes, further pings within seconds can only come from the
    // USB change.
    settings.scanPeriod = 60s;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    auto& first = *listeners[0];
    auto& last = *listeners[2];

    ASSERT_TRUE(waitForCountOf(first, isIdentityRequest, 1));
    // Called as soon as the first port has been pinged, while the pass has not yet come to the
    // third. The second ping of the first port then belongs to the first quick pass.
    manager.usbStateUpdated();
    ASSERT_TRUE(waitForCountOf(first, isIdentityRequest, 2));
    EXPECT_EQ(countOf(last, isIdentityRequest), 0u) << "the rest of the pass was not pinged";

    ASSERT_TRUE(waitForCountOf(last, isIdentityRequest, 8, 8000ms));
    // The interrupted pass and the eight quick ones.
    const auto nextWait = manager.waitForScanPasses(9, 8000ms);
    ASSERT_TRUE(nextWait);
    EXPECT_EQ(*nextWait, settings.scanPeriod) << "then back to the scan period";
    EXPECT_EQ(manager.scanPassesFinished(), 9);
    // The interrupted pass reached the first port but not the last, hence nine pings for the one
    // and eight for the other.
    EXPECT_EQ(countOf(last, isIdentityRequest), 8u);
    EXPECT_EQ(countOf(first, isIdentityRequest), 9u);
}

TEST(Discovery, PausesAreCountedAndACycleLeaksNothing)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A});
    service.midi->plug(osmuth);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    ASSERT_TRUE(waitForDevice(manager, "0A0A0A0A0A0A"));
    // Weak pointers, so the test itself does not keep the pedal or its connection from being
    // released.
    std::weak_ptr<DC::BaseDevice> oldDevice = manager.getDevice("0A0A0A0A0A0A");
    std::weak_ptr<MidiDevice> oldConnection = manager.getMidiDevice("0A0A0A0A0A0A");
    EventLog events(manager);

    // Two pauses, so that the count is tested as well: the first resume brings it to 1 and must
    // not restart anything.
    manager.pauseScaner();
    manager.pauseScaner();
    EXPECT_EQ(manager.pauseCount(), 2);
    EXPECT_FALSE(manager.isScaning());
    EXPECT_TRUE(manager.isInputDisabled());
    EXPECT_TRUE(manager.getDeviceList().empty());
    EXPECT_EQ(manager.getCurrentDevice(), nullptr);
    ASSERT_TRUE(events.waitFor([](const EventLog::Entry& e) {
        return e.name == EventName::CurrentDeviceChanges && e.keys == std::vector<std::string>{""};
    }));
    // The log adds one key per listed device, so the report of an emptied list has no keys.
    EXPECT_TRUE(events.waitFor(
        [](const EventLog::Entry& e) { return e.name == EventName::DeviceListUpdate && e.keys.empty(); }));
    // Event records delivered, and any queue that ended on its own thread joined:
    // nothing else may still hold the dropped pedal.
    ASSERT_TRUE(events.flush());
    DC::ThreadJoiner::joinAll();
    EXPECT_TRUE(oldDevice.expired() && oldConnection.expired()) << "the dropped pedal and its connection are released";

    manager.resumeScaner();
    EXPECT_EQ(manager.pauseCount(), 1);
    EXPECT_FALSE(manager.isScaning()) << "two pauses need two resumes";
    // Brings the count from 1 to 0 and starts scanning. The extra call after it would give -1 if
    // the count were not held at 0, and a later pause would then only reach 0.
    manager.resumeScaner();
    manager.resumeScaner(); // one too many: the count stays at 0
    EXPECT_EQ(manager.pauseCount(), 0);
    EXPECT_TRUE(manager.isScaning());
    EXPECT_FALSE(manager.isInputDisabled());
    ASSERT_TRUE(waitForDevice(manager, "0A0A0A0A0A0A")) << "found again after the resume";
    EXPECT_NE(manager.getDevice("0A0A0A0A0A0A"), nullptr);

    // Once the pedal is found again, each further cycle ends where the one before did.
    auto settled = [&] {
        EXPECT_TRUE(manager.waitForDetectorIdle(5000ms));
        EXPECT_TRUE(events.flush());
        DC::ThreadJoiner::joinAll();
    };
    settled();
    // Taken with the pedal connected, and compared below in the same state, so the connection's
    // own threads are on both sides.
    const int threadsConnected = threadCount();
    manager.pauseScaner();
    manager.resumeScaner();
    ASSERT_TRUE(waitForDevice(manager, "0A0A0A0A0A0A"));
    settled();
    // The lambda after << runs only if the check fails and then lists the threads that are still
    // there.
    EXPECT_TRUE(TestSupport::threadsComeDownTo(threadsConnected)) << [] {
        std::string t;
        for (auto& n : systemThreadNames())
            t += n + " ";
        return t;
    }();
}

TEST(Discovery, ConcurrentPausesAreAllCounted)
{
    Service service;
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    std::vector<std::thread> callers;
    // Four threads pause at the same time. A lost increment would show in the count, and scanning
    // would start before the fourth resume.
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&] { manager.pauseScaner(); });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(manager.pauseCount(), 4);
    // Three of four resumes leave the count at 1, so scanning must still be off.
    for (int i = 0; i < 3; ++i)
        manager.resumeScaner();
    EXPECT_FALSE(manager.isScaning());
    manager.resumeScaner();
    EXPECT_TRUE(manager.isScaning());
}

TEST(Discovery, SecondManagerGoingLeavesTheFirstOneReceiving)
{
    Service service;
    auto first = DeviceManager::create(fastSettings());
    {
        // Lives and ends inside these braces, on the same MIDI service as the first manager. Its
        // end must not switch off the input of the first.
        const auto console = DeviceManager::create(fastSettings()); // starts its threads and ends them again
    }
    EXPECT_FALSE(first->isInputDisabled());
    // Plugged in only after the second manager has gone, so it is the first one's own scanning
    // that has to find it.
    auto osmuth = pedal("osmuth", {0x0B, 0x0B, 0x0B, 0x0B, 0x0B, 0x0B});
    service.midi->plug(osmuth);
    EXPECT_TRUE(waitForDevice(*first, "0B0B0B0B0B0B"));
}

TEST(Discovery, NoMidiServiceScansNoPorts)
{
    // A service that hands out no clients: both factories return null, and the manager has to run
    // without any.
    class NoService : public MidiIO::Backend {
    public:
        std::string name() const override { return "none"; }
        std::unique_ptr<MidiIO::Input> createInput(const std::string&, unsigned) override { return nullptr; }
        std::unique_ptr<MidiIO::Output> createOutput(const std::string&) override { return nullptr; }
    };
    Platform::ScopedServices platform(
        [](PlatformServices& services) { services.midi = std::make_shared<NoService>(); });
    {
        const auto managerMade = DeviceManager::create(fastSettings());
        DeviceManager& manager = *managerMade;
        // Counts two passes beyond those already finished, so a scanner that stopped after its
        // first attempt would fail here.
        EXPECT_TRUE(waitForMorePasses(manager, 2)) << "passes go on with no ports";
        EXPECT_TRUE(manager.getDeviceList().empty());
    }
}

TEST(Discovery, AServiceThatRefusedTheScannersClientsIsAskedAgain)
{
    // As a loaded JACK server may: the first two clients are refused.
    class RefusingAtFirst : public MidiIO::Backend {
    public:
        explicit RefusingAtFirst(std::shared_ptr<PedalSim::VirtualMidi> midi) : midi_(std::move(midi)) {}
        std::string name() const override { return midi_->name(); }
        std::unique_ptr<MidiIO::Input> createInput(const std::string& client, unsigned limit) override
        {
            // The counter covers inputs and outputs together and rises on every call, not only on
            // refusals. The values 0 and 1 before the increment are refused; from 2 on, calls go
            // through to the real service. It is atomic, so calls from different threads are
            // counted correctly.
            return refused_++ < 2 ? nullptr : midi_->createInput(client, limit);
        }
        std::unique_ptr<MidiIO::Output> createOutput(const std::string& client) override
        {
            return refused_++ < 2 ? nullptr : midi_->createOutput(client);
        }

    private:
        std::shared_ptr<PedalSim::VirtualMidi> midi_;
        std::atomic<int> refused_{0};
    };
    auto midi = std::make_shared<PedalSim::VirtualMidi>();
    auto refusing = std::make_shared<RefusingAtFirst>(midi);
    Platform::ScopedServices platform([refusing](PlatformServices& services) { services.midi = refusing; });
    midi->plug(pedal("osmuth", {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}));
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    // The pedal can be found only through clients obtained after the two refusals, so this fails
    // if the scanner asks just once.
    EXPECT_TRUE(waitForDevice(manager, "0C0C0C0C0C0C"));
}

// At the end every output closes beside the others: a close that waits for
// its client's next cycle, as an output on JACK does, then costs one such
// wait for all of them instead of one for each.
TEST(Discovery, TheEndClosesThePedalsOutputsSideBySide)
{
    // Shared by the three outputs and the test, and guarded by its mutex. Shared pointers keep it
    // alive after the manager and its outputs have gone, when the results are read.
    struct Meeting {
        std::mutex mutex;
        std::condition_variable changed;
        int closing = 0;
        bool met = false;
        // Needed beside met: closed one after another, the first two outputs would each time out
        // and the third would still set met.
        bool waitedInVain = false;
    };
    // Each output closed for good waits until all three are closing at once.
    class WaitingOutput final : public MidiIO::Output {
    public:
        WaitingOutput(std::unique_ptr<MidiIO::Output> inner, std::shared_ptr<Meeting> meeting)
            : inner_(std::move(inner)), meeting_(std::move(meeting))
        {
        }
        unsigned getPortCount() override { return inner_->getPortCount(); }
        std::string getPortName(unsigned index) override { return inner_->getPortName(index); }
        bool openPort(unsigned index, const std::string& name) override { return inner_->openPort(index, name); }
        void closePort() override
        {
            // A close that is not final, or one of an output that is not open, goes straight
            // through. Otherwise such a close would be counted as one of the three.
            if (MidiIO::closingForGood() && inner_->isPortOpen()) {
                std::unique_lock lock(meeting_->mutex);
                // The first two outputs raise the count to 1 and 2 and wait; the third makes it 3,
                // sets met and wakes them. If the closes come in sequence, the first finds no
                // partner and gives up after 20 s.
                if (++meeting_->closing == 3)
                    meeting_->met = true;
                meeting_->changed.notify_all();
                if (!meeting_->changed.wait_for(lock, 20s, [this] { return meeting_->met; }))
                    meeting_->waitedInVain = true;
            }
            // Outside the lock, which ended with the block above, so the real closes do not wait
            // for each other on the meeting's mutex.
            inner_->closePort();
        }
        bool isPortOpen() const override { return inner_->isPortOpen(); }
        void setErrorCallback(MidiIO::ErrorCallback callback) override
        {
            inner_->setErrorCallback(std::move(callback));
        }
        bool sendMessage(MidiIO::Bytes message) override { return inner_->sendMessage(message); }

    private:
        std::unique_ptr<MidiIO::Output> inner_;
        std::shared_ptr<Meeting> meeting_;
    };
    class Waiting final : public MidiIO::Backend {
    public:
        Waiting(std::shared_ptr<PedalSim::VirtualMidi> midi, std::shared_ptr<Meeting> meeting)
            : midi_(std::move(midi)), meeting_(std::move(meeting))
        {
        }
        std::string name() const override { return midi_->name(); }
        std::unique_ptr<MidiIO::Input> createInput(const std::string& client, unsigned limit) override
        {
            return midi_->createInput(client, limit);
        }
        std::unique_ptr<MidiIO::Output> createOutput(const std::string& client) override
        {
            auto inner = midi_->createOutput(client);
            // A refusal by the inner service is passed on as null; a wrapper around nothing would
            // call through an empty pointer.
            return inner ? std::make_unique<WaitingOutput>(std::move(inner), meeting_) : nullptr;
        }

    private:
        std::shared_ptr<PedalSim::VirtualMidi> midi_;
        std::shared_ptr<Meeting> meeting_;
    };
    auto midi = std::make_shared<PedalSim::VirtualMidi>();
    auto meeting = std::make_shared<Meeting>();
    auto waiting = std::make_shared<Waiting>(midi, meeting);
    Platform::ScopedServices platform([waiting](PlatformServices& services) { services.midi = waiting; });
    const std::vector<std::string> serials{"0D0D0D0D0D01", "0D0D0D0D0D02", "0D0D0D0D0D03"};
    // The counter is the last serial byte as well as the number in the port name, so pedal 2 has
    // the key "0D0D0D0D0D02" on "Osmuth MIDI 2". Three pedals of one model would otherwise share a
    // port name.
    for (std::uint8_t i = 1; i <= 3; ++i)
        midi->plug(pedal("osmuth", {0x0D, 0x0D, 0x0D, 0x0D, 0x0D, i}), "Osmuth MIDI " + std::to_string(i));
    {
        const auto managerMade = DeviceManager::create(fastSettings());
        DeviceManager& manager = *managerMade;
        for (const auto& serial : serials)
            ASSERT_TRUE(waitForDevice(manager, serial)) << serial;
        // All three pedals are connected by now, so three outputs are open. Ending the manager
        // inside the braces completes the closes before the results are read.
        manager.terminate();
    }
    std::lock_guard lock(meeting->mutex);
    EXPECT_EQ(meeting->closing, 3);
    EXPECT_TRUE(meeting->met);
    EXPECT_FALSE(meeting->waitedInVain) << "the outputs closed one after another";
}

TEST(Discovery, KnownKavrinthPedalAnsweringOnAnotherChannelIsReconnected)
{
    Service service;
    // This serial number has eight bytes, so the key is 16 digits long. Device id 2 becomes the
    // channel, unlike the families that are put on channel 0.
    auto parrow = pedal("parrow", {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0x02);
    service.midi->plug(parrow, "Parrow Interface");
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    ASSERT_TRUE(waitForDevice(manager, "0102030405060708"));
    auto device = manager.getDevice("0102030405060708");
    EXPECT_NE(std::dynamic_pointer_cast<DC::LegacyPedal>(device), nullptr);
    auto connection = manager.getMidiDevice("0102030405060708");
    EXPECT_EQ(connection->channel(), 2);

    EventLog events(manager);
    // Changes only the device id in a copy of the configuration. The serial number stays, and by
    // it the manager recognises the pedal as one it knows.
    auto config = parrow->config();
    config.deviceId = 0x06;
    parrow->setConfig(config);
    // Reported as disconnected on the old channel, then connected on the new one.
    ASSERT_TRUE(events.waitForState(
        [&] { return connection->channel() == 6 && device->getState() == DeviceConnectionState::Connected; }));
    // The known connection moves to the new channel; it is not replaced by another object.
    EXPECT_EQ(manager.getMidiDevice("0102030405060708"), connection);
}

TEST(Discovery, KnownJsonPedalReportsItsChannelAndKeepsChannelZero)
{
    Service service;
    auto hathervane = pedal("hathervane", {0x0C, 0x0C, 0x0C, 0x0C, 0x0C, 0x0C}, 0x04);
    service.midi->plug(hathervane);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    EventLog events(manager);
    ASSERT_TRUE(waitForDevice(manager, "0C0C0C0C0C0C"));
    auto device = manager.getDevice("0C0C0C0C0C0C");
    // The event is expected to carry 5 for a stored channel of 4, one more than the device holds,
    // whereas the connection itself ends up on channel 0.
    device->mChannel = 4;
    ASSERT_TRUE(events.waitFor(
        [](const EventLog::Entry& e) { return e.name == EventName::DeviceChannelChanged && e.channel == 5; }));
    // The connection's channel is set after the event is published, by the
    // detector's hand-over, which is over once the detector is idle.
    ASSERT_TRUE(manager.waitForDetectorIdle(5000ms));
    EXPECT_EQ(manager.getMidiDevice("0C0C0C0C0C0C")->channel(), 0);
}

TEST(Discovery, RepliesOutsideTheirRequestWindowAreDropped)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x0E, 0x0E, 0x0E, 0x0E, 0x0E, 0x0E});
    // Never answers a ping: every reply below comes unasked.
    osmuth->addHandler([](const Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<Message>> {
        if (isIdentityRequest(m))
            return std::vector<Message>{};
        return std::nullopt;
    });
    service.midi->plug(osmuth);
    auto settings = fastSettings();
    settings.scanPeriod = 60s;
    const auto managerMade = DeviceManager::create(settings);
    DeviceManager& manager = *managerMade;
    ASSERT_TRUE(waitForCountOf(*osmuth, isIdentityRequest, 1));
    ASSERT_TRUE(manager.waitForScanPasses(1, 5000ms)); // the pass is over

    // The pedal's own identity and serial replies come first, then a note-on message, a timing
    // clock and some SysEx frames, among them the identity request itself. None of them answers
    // something the manager is waiting for.
    for (const Message& m : {osmuth->identityReply(), osmuth->serialReply(), Message{0x90, 0x40, 0x7F}, Message{0xF8},
                             Message{0xF0, 0x01, 0x02, 0xF7}, Message{0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7},
                             Message{0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}})
        ASSERT_TRUE(osmuth->send(m));
    service.midi->drain();
    // Handed on, worked through by the detector, and what it sent delivered.
    ASSERT_TRUE(manager.waitForInputHandled(5000ms));
    ASSERT_TRUE(manager.waitForDetectorIdle(5000ms));
    service.midi->drain();
    EXPECT_EQ(countOf(*osmuth, isSerialRequest), 0u) << "an identity reply outside a ping starts nothing";
    EXPECT_TRUE(manager.getDeviceList().empty());
}

TEST(Discovery, PedalRemovedFromTheListIsCreatedAgainOnItsOpenPort)
{
    Service service;
    auto osmuth = pedal("osmuth", {0x0F, 0x0F, 0x0F, 0x0F, 0x0F, 0x0F});
    service.midi->plug(osmuth);
    const auto managerMade = DeviceManager::create(fastSettings());
    DeviceManager& manager = *managerMade;
    EventLog events(manager);
    ASSERT_TRUE(waitForDevice(manager, "0F0F0F0F0F0F"));
    std::weak_ptr<DC::BaseDevice> removed = manager.getDevice("0F0F0F0F0F0F");
    // Waits until the pedal is current, so the removal also has to clear the current device and
    // the next check shows that it did.
    ASSERT_TRUE(events.waitForState([&] { return manager.getCurrentDevice() == removed.lock(); }));
    std::weak_ptr<MidiDevice> oldConnection = manager.getMidiDevice("0F0F0F0F0F0F");
    manager.removeDeviceFromList(removed.lock(), nullptr);
    EXPECT_EQ(manager.getCurrentDevice(), nullptr);

    ASSERT_TRUE(waitForDevice(manager, "0F0F0F0F0F0F"));
    auto again = manager.getDevice("0F0F0F0F0F0F");
    // The old device may be gone, in which case lock() gives null; the new one must differ from it
    // in either case.
    EXPECT_NE(again, removed.lock());
    // The detector's reply that made the new connection held the old one last.
    ASSERT_TRUE(manager.waitForDetectorIdle(5000ms));
    EXPECT_TRUE(oldConnection.expired()) << "the old connection is closed and released";
    // Old and new connection use the same port. Further pings counted from here show that closing
    // the old one did not close it for the new one.
    const auto pings = countOf(*osmuth, isIdentityRequest);
    EXPECT_TRUE(waitForCountOf(*osmuth, isIdentityRequest, pings + 2)) << "the port stays open for the new connection";
    EXPECT_EQ(again->getState(), DeviceConnectionState::Connected);
    EXPECT_EQ(manager.getCurrentDevice(), again);
}

// A pedal holds its manager while it reports, so the manager's last owner can
// let go on one of the manager's own threads: here the detector's, while it
// makes the pedal. The manager then ends, and its threads with it, without
// ending the process.
TEST(Discovery, AManagerLetGoLastOnItsDetectorsThreadEndsWithItsThreads)
{
    // Three flags set in turn: the detector's thread reports that it holds the manager, the test
    // tells it to go on, and the thread reports that it has let go.
    struct Handover {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;     // guarded by mutex
        bool released = false; // guarded by mutex
        bool letGo = false;    // guarded by mutex
    };
    const auto handover = std::make_shared<Handover>();
    auto settings = fastSettings();
    constexpr std::uint16_t osmuthFidpid = 0x1303;
    // Wraps the factory for this one fidpid. The lambda takes its own copy of the original before
    // the assignment replaces it, so make() still builds the usual pedal.
    settings.supportedDevices[osmuthFidpid] =
        [handover, make = settings.supportedDevices.at(osmuthFidpid)](std::shared_ptr<MidiDevice> connection,
                                                                      std::shared_ptr<Process> process,
                                                                      std::weak_ptr<DC::DeviceHost> host) {
            // Makes the detector's thread an owner of the manager until held is reset below.
            auto held = host.lock();
            std::unique_lock lock(handover->mutex);
            handover->held = true;
            handover->changed.notify_all();
            // The wait gives up the mutex while it blocks, so the test can drop its own pointer
            // and set released.
            handover->changed.wait(lock, [&] { return handover->released; });
            // Unlocked before the pedal is made and the manager ends, so neither of them runs with
            // the handover's mutex held.
            lock.unlock();
            auto made = make(std::move(connection), std::move(process), host);
            held.reset(); // the last owner
            lock.lock();
            handover->letGo = true;
            handover->changed.notify_all();
            return made;
        };

    Service service;
    service.midi->plug(pedal("osmuth", {0x0D, 0x0D, 0x0D, 0x0D, 0x0D, 0x0D}));
    auto manager = DeviceManager::create(settings);
    const std::weak_ptr<DeviceManager> watched = manager;
    {
        std::unique_lock lock(handover->mutex);
        ASSERT_TRUE(handover->changed.wait_for(lock, 30s, [&] { return handover->held; }));
    }
    // The test gives up its pointer while the factory is still blocked, which leaves the
    // detector's thread as the one that keeps the manager alive.
    manager.reset();
    ASSERT_FALSE(watched.expired()) << "the detector's thread holds the manager";
    {
        std::lock_guard lock(handover->mutex);
        handover->released = true;
    }
    handover->changed.notify_all();

    {
        std::unique_lock lock(handover->mutex);
        ASSERT_TRUE(handover->changed.wait_for(lock, 60s, [&] { return handover->letGo; }));
    }
    // letGo is set only after held was reset, so by now the last owner has gone.
    EXPECT_TRUE(watched.expired());
    DC::ThreadJoiner::joinAll(); // the thread the manager ended on, and through it the manager's own
    // rfind with position 0 matches only at the start of a name. Other engine threads may go on;
    // those named after a manager or a connection may not.
    for (const auto& name : DC::ThreadFactory::runningEngineThreads())
        EXPECT_TRUE(name.rfind("devmgr-", 0) != 0 && name.rfind("midi-", 0) != 0) << name << " outlived its manager";
}

// With the debug console open the process holds two device managers, each
// with a pedal object of its own for the one pedal. Every pedal reports to the
// engine's manager: the console's manager is handed it for its pedals, and a
// manager handed none hands its pedals itself. Once the engine's manager has
// gone, the console's pedal reports to no one.
TEST(Discovery, TheConsolesManagerHandsItsPedalsTheEnginesManager)
{
    // Notes which devices' preset lists are announced on one bus, so the test can tell the
    // engine's bus from the console's.
    struct PresetLists {
        explicit PresetLists(DC::Events::EventBus& bus) : bus(bus)
        {
            subscription = DC::Events::subscribe<EventName::PresetListUpdate>(
                bus,
                [state = state](const DTO::DevicePresetListUpdatedDTO& record) {
                    std::lock_guard lock(state->mutex);
                    state->devices.push_back(DC::deviceOf(record.device));
                    state->changed.notify_all();
                },
                DC::Events::Delivery::BusQueue);
        }
        // Whether the device's list was heard once all published before the call is.
        bool heard(const std::shared_ptr<DC::BaseDevice>& device)
        {
            // A record without a device serves as a marker. It comes through the bus's queue
            // behind everything published before, so once the null device is noted, all earlier
            // records are too.
            DC::Events::publish<EventName::PresetListUpdate>(bus, std::make_shared<DTO::DevicePresetListUpdatedDTO>());
            std::unique_lock lock(state->mutex);
            EXPECT_TRUE(state->changed.wait_for(
                lock, 30s, [&] { return std::count(state->devices.begin(), state->devices.end(), nullptr) > 0; }));
            // Markers are taken out so that the next call waits for its own. Devices stay, so a
            // device once heard remains heard, and a false result covers the whole time since the
            // subscription.
            std::erase(state->devices, nullptr);
            return std::count(state->devices.begin(), state->devices.end(), device) > 0;
        }

        struct State {
            std::mutex mutex;
            std::condition_variable changed;
            std::vector<std::shared_ptr<DC::BaseDevice>> devices;
        };
        DC::Events::EventBus& bus;
        std::shared_ptr<State> state = std::make_shared<State>();
        DC::Events::Subscription subscription;
    };

    Service service;
    service.midi->plug(pedal("osmuth", {0x2C, 0x2C, 0x2C, 0x2C, 0x2C, 0x2C}));
    const std::string key = "2C2C2C2C2C2C";
    auto engine = DeviceManager::create(fastSettings());
    auto settings = fastSettings();
    // Hands the engine's manager to the console's for its pedals. The pointer is weak, so the
    // console does not keep the engine's manager alive.
    settings.pedalsHost = std::weak_ptr<DC::DeviceHost>(engine);
    const auto console = DeviceManager::create(settings);
    ASSERT_TRUE(waitForDevice(*engine, key));
    ASSERT_TRUE(waitForDevice(*console, key));
    const auto ours = engine->getDevice(key);
    const auto theirs = console->getDevice(key);
    // One pedal, two managers, two device objects: the rest of the test depends on their being
    // different.
    ASSERT_NE(ours, theirs);
    const DC::DeviceHost* const enginesHost = engine.get();
    EXPECT_EQ(ours->host().get(), enginesHost);
    EXPECT_EQ(theirs->host().get(), enginesHost);

    PresetLists onEngine(engine->eventBus), onConsole(console->eventBus);
    // The console's pedal reports, and the report must arrive on the engine's bus and not on that
    // of the manager that made the pedal.
    theirs->notifyPresets();
    EXPECT_TRUE(onEngine.heard(theirs));
    EXPECT_FALSE(onConsole.heard(theirs));

    // This observer refers to the engine's bus, so its subscription is dropped before the engine's
    // manager goes, and it is not asked again afterwards.
    onEngine.subscription.reset();
    std::weak_ptr<DeviceManager> gone = engine;
    engine->terminate();
    engine.reset();
    // Two pedals that had this manager as their host are still held by the test, so neither of
    // them may own it.
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(theirs->host().get(), nullptr);
    // A report with no host left must go nowhere: it neither fails nor falls back to the console's
    // own bus.
    theirs->notifyPresets();
    EXPECT_FALSE(onConsole.heard(theirs));
}
