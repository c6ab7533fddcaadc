// The updater's device search on the in-process MIDI service.

#include "UpdaterScannerSupport.h"

#include "DeviceManager/MidiDevice/MidiParser.h"
#include "Updater/plugins/Kavrinth/DcMidiTrigger.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace {

using namespace Updater;
using namespace UpdaterScan;

std::string hexOf(std::uint32_t h)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF, h >> 24);
    return text;
}

std::size_t countOf(const PedalSim::SimPedal& p, bool (*match)(const PedalSim::Message&))
{
    std::size_t n = 0;
    for (const auto& r : p.received())
        n += match(r.bytes) ? 1 : 0;
    return n;
}

bool isDspQuery(const PedalSim::Message& m) { return m.size() == 9 && m[6] == 0x42; }

TEST(UpdaterScanner, APedalOnItsOwnPortIsOnlineWithPluginConnectionAndVersions)
{
    ScanRig rig;
    const auto plugin = standIn(0x1303);
    auto osmuth = pedal("Osmuth", "0212");
    rig.hub->plug(osmuth);
    rig.scanner->startDemon();
    // Listed with its serial number; the plug-in and the DSP version come later in the round.
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth) && rig.device(*osmuth)->dspVersion[0] != 0; }));

    const auto listed = rig.scanner->doScan(1);
    ASSERT_EQ(listed.size(), 1u);
    const auto device = rig.device(*osmuth).value();
    EXPECT_TRUE(device.online);
    EXPECT_EQ(device.type, DC::Osmuth);
    EXPECT_EQ(device.getFidPid2Bytes(), 0x1303);
    ASSERT_TRUE(device.plugin);
    EXPECT_EQ(device.plugin->fidpid(), 0x130003u);
    ASSERT_TRUE(device.connection);
    EXPECT_TRUE(device.connection->isConnectionOpened());
    EXPECT_EQ(device.versionMajor, '2');
    EXPECT_EQ(device.versionMinorTens, '1');
    EXPECT_EQ(device.versionMinorUnits, '2');
    EXPECT_FALSE(device.isBeta);
    EXPECT_FALSE(device.isChained);
    EXPECT_EQ(device.dspVersion, (std::array<std::uint8_t, 4>{'0', '2', '1', '2'}));
    // The plug-in stays from round to round, and with it its user context.
    listed.front()->plugin->setUserCtxBool("localupdate", true);
    ASSERT_TRUE(rig.scanner->waitForRounds(2, 60s));
    EXPECT_EQ(rig.device(*osmuth)->plugin, device.plugin);
    EXPECT_TRUE(rig.device(*osmuth)->plugin->getUserCtxBool("localupdate", false));
    // Found again by its serial number.
    const auto found = rig.scanner->findDeviceByESN(bytesOf(serialText(*osmuth)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found, listed.front());
}

TEST(UpdaterScanner, APedalInItsBootloaderReadsItsVersionFromTheBootloader)
{
    ScanRig rig;
    auto ruvenna = pedal("Ruvenna", "9304", true);
    rig.hub->plug(ruvenna);
    ASSERT_EQ(rig.hub->inputPortNames(), std::vector<std::string>{"Ruvenna Update MIDI 1"});
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] {
        const auto d = rig.device(*ruvenna);
        return d && d->online && d->versionMajor == '3';
    }));
    const auto device = rig.device(*ruvenna).value();
    EXPECT_EQ(device.getFidPid2Bytes(), 0x1344);
    EXPECT_EQ(device.type, DC::Ruvenna);
    EXPECT_EQ(device.versionMinorTens, '0');
    EXPECT_EQ(device.versionMinorUnits, '4');
    EXPECT_TRUE(device.isBeta);
    ASSERT_TRUE(device.plugin);
    EXPECT_TRUE(device.plugin->isBootcode());
}

TEST(UpdaterScanner, UnpluggingAPedalResetsTheBusAndTheOtherIsFoundAgain)
{
    ScanRig rig;
    auto osmuth = pedal("Osmuth");
    auto tobb = pedal("TOBB");
    const auto osmuthPair = rig.hub->plug(osmuth);
    rig.hub->plug(tobb);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth) && rig.isListed(*tobb); }));
    const auto before = rig.device(*tobb)->connection;

    ASSERT_TRUE(rig.hub->unplug(osmuthPair));
    ASSERT_TRUE(rig.waitFor([&] { return rig.scanner->busResets() > 0; }));
    EXPECT_FALSE(rig.device(*osmuth));
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*tobb); }));
    EXPECT_FALSE(rig.isListed(*osmuth));
    // Everything was made anew: the old connection was closed with its ports.
    EXPECT_FALSE(before->isConnectionOpened());
    EXPECT_TRUE(rig.device(*tobb)->connection->isConnectionOpened());
}

// A pedal that restarts goes and comes back under the same port name; while
// a flow holds the scanner it can do both between two rounds. The ports the
// scanner had open lead nowhere then: it must open them anew, not go on
// asking through them.
// A restarted pedal, back with new firmware before the next round: on a
// service whose gone ports fail their sends, and on one whose gone ports take
// them still (a JACK server), where only the port's identity tells.
TEST(UpdaterScanner, APedalBackUnderItsNameWhileTheScannerWasHeldIsFoundAgain)
{
    for (const bool goneTakeMessages : {false, true}) {
        SCOPED_TRACE(goneTakeMessages ? "gone ports take messages" : "gone ports refuse messages");
        ScanRig rig;
        rig.hub->setGonePortsTakeMessages(goneTakeMessages);
        auto osmuth = pedal("Osmuth", "0212");
        const auto first = rig.hub->plug(osmuth, "Osmuth MIDI 1");
        rig.scanner->startDemon();
        ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth); }));

        rig.scanner->pause();
        ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
        auto config = osmuth->config();
        config.firmware = "0213";
        osmuth->setConfig(config);
        ASSERT_TRUE(rig.hub->unplug(first));
        rig.hub->plug(osmuth, "Osmuth MIDI 1");
        rig.scanner->resume();
        EXPECT_TRUE(rig.waitFor([&] {
            const auto d = rig.device(*osmuth);
            return d && d->online && d->versionMinorUnits == '3';
        }));
    }
}

// A flow drops every port and looks its restarting pedal up: the scanner can
// open the pedal's old ports just before they go, and the pedal comes back
// under the same name before the next round lists the ports. Before the pedal
// went it answered nothing through them, and a JACK server takes what is sent
// on them still. The look-up still finds it.
TEST(UpdaterScanner, APedalThatLeftAndCameBackRightAfterAResetIsFoundByItsSerial)
{
    auto waits = fastTiming();
    waits.findAttempts = 2000; // a loaded machine's rounds
    ScanRig rig(waits);
    rig.hub->setGonePortsTakeMessages(true);
    auto osmuth = pedal("Osmuth", "0212");
    auto silent = osmuth->behaviour();
    silent.silent = true;
    osmuth->setBehaviour(silent);
    const auto first = rig.hub->plug(osmuth, "Osmuth MIDI 1");
    rig.scanner->startDemon();
    // The silent pedal's ports are open once a round has ended after them.
    ASSERT_TRUE(rig.waitFor([&] { return rig.scanner->recordCount("Osmuth MIDI 1") > 0; }));
    ASSERT_TRUE(rig.scanner->waitForRounds(1, 60s));

    rig.scanner->pause();
    ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
    ASSERT_TRUE(rig.hub->unplug(first));
    auto answering = osmuth->behaviour();
    answering.silent = false;
    osmuth->setBehaviour(answering);
    rig.hub->plug(osmuth, "Osmuth MIDI 1");
    rig.scanner->resume();
    const auto found = rig.scanner->findDeviceByESN(bytesOf(serialText(*osmuth)));
    ASSERT_TRUE(found);
    EXPECT_TRUE(rig.scanner->isListed(found));
}

// A flow can pause the scanner in the round after a bus reset; its look-ups
// still end, with what is listed.
TEST(UpdaterScanner, AScanRightAfterABusResetEndsWhileTheScannerIsPaused)
{
    // The pause between rounds leaves the time to pause before the next round.
    auto waits = fastTiming();
    waits.roundPause = 2s;
    ScanRig rig(waits);
    auto osmuth = pedal("Osmuth");
    auto tobb = pedal("TOBB");
    const auto osmuthPair = rig.hub->plug(osmuth);
    rig.hub->plug(tobb);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth) && rig.isListed(*tobb); }));

    rig.scanner->pause();
    ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
    const int resets = rig.scanner->busResets();
    ASSERT_TRUE(rig.hub->unplug(osmuthPair));
    rig.scanner->resume();
    ASSERT_TRUE(rig.waitFor([&] { return rig.scanner->busResets() > resets; }));
    // Held before the next round can end the reset.
    rig.scanner->pause();
    auto scan = std::async(std::launch::async, [&] { return rig.scanner->doScan(1).size(); });
    const bool ended = scan.wait_for(60s) == std::future_status::ready;
    rig.scanner->resume();
    EXPECT_TRUE(ended);
    scan.wait();
}

TEST(UpdaterScanner, ASilentKavrinthPedalResetsTheBus)
{
    ScanRig rig;
    auto parrow = pedal("Parrow", "0200");
    rig.hub->plug(parrow);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*parrow); }));
    EXPECT_EQ(rig.device(*parrow)->type, DC::Parrow);
    EXPECT_EQ(rig.scanner->busResets(), 0);

    parrow->setBehaviour(PedalSim::Behaviour{true});
    ASSERT_TRUE(rig.waitFor([&] { return rig.scanner->busResets() > 0; }));
    EXPECT_FALSE(rig.device(*parrow));
}

TEST(UpdaterScanner, ASerialNumberThatNeverShowsUpIsNotFound)
{
    ScanRig rig;
    rig.hub->plug(pedal("Osmuth"));
    rig.scanner->startDemon();
    EXPECT_FALSE(rig.scanner->findDeviceByESN(bytesOf("0001020304")));
}

TEST(UpdaterScanner, PauseHoldsTheThreadResetAndKillRelease)
{
    ScanRig rig;
    auto osmuth = pedal("Osmuth");
    rig.hub->plug(osmuth);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth); }));

    // Paused from one thread: the scan thread stops at the start of its next round.
    std::thread([&] { rig.scanner->pause(); }).join();
    ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
    const int held = rig.scanner->rounds();
    const auto requests = osmuth->receivedCount();
    rig.hub->drain();
    EXPECT_EQ(rig.scanner->rounds(), held);
    EXPECT_EQ(osmuth->receivedCount(), requests);

    // reset from that thread: everything is dropped and the thread runs again.
    const auto before = rig.scanner->doScan(1);
    ASSERT_EQ(before.size(), 1u);
    std::thread([&] { rig.scanner->reset(); }).join();
    EXPECT_FALSE(before.front()->connection);
    EXPECT_FALSE(before.front()->online);
    ASSERT_TRUE(rig.scanner->waitForRounds(1, 60s));
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth); }));
    EXPECT_NE(rig.scanner->doScan(1).front(), before.front());

    // killDemon on a paused scanner returns.
    rig.scanner->pause();
    ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
    auto killed = std::async(std::launch::async, [&] { rig.scanner->killDemon(); });
    EXPECT_EQ(killed.wait_for(60s), std::future_status::ready);
}

TEST(UpdaterScannerIdentity, APedalBehindASharedPortGetsAProxySerialAndIsThenUnsupported)
{
    ScanRig rig;
    auto ruvenna = pedal("Ruvenna");
    rig.hub->plugInterface("Interface MIDI 1", {ruvenna});
    const std::string proxy = hexOf(ELFHash("Interface MIDI 1Interface MIDI 1ruvenna"));
    ASSERT_EQ(proxy.size(), 8u);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] {
        const auto d = rig.scanner->deviceCopy(proxy);
        return d && d->online;
    }));
    const auto device = rig.scanner->deviceCopy(proxy).value();
    EXPECT_TRUE(device.isConnectionUnsupported);
    EXPECT_EQ(device.type, DC::Ruvenna);
    const auto listed = rig.scanner->doScan(1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front()->esn, bytesOf(proxy));
    EXPECT_FALSE(rig.device(*ruvenna)); // its own serial is never taken

    // No more serial requests, and the port's records stay as many.
    const auto requests = countOf(*ruvenna, isSerialRequest);
    const auto records = rig.scanner->recordCount("Interface MIDI 1");
    EXPECT_LE(records, 2u);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(rig.scanner->waitForRounds(1, 60s));
        EXPECT_LE(rig.scanner->recordCount("Interface MIDI 1"), records);
    }
    EXPECT_EQ(countOf(*ruvenna, isSerialRequest), requests);
}

TEST(UpdaterScannerIdentity, AModelWithoutAPatternGetsTheEmptyProxyThenItsSerial)
{
    ScanRig rig;
    auto halvorn = pedal("Halvorn");
    rig.hub->plug(halvorn);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*halvorn); }));
    const auto empty = rig.scanner->deviceCopy("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->esn.empty());
    for (const auto& d : rig.scanner->doScan(1))
        EXPECT_FALSE(d->esn.empty());
    EXPECT_EQ(rig.scanner->doScan(1).size(), 1u);
    EXPECT_FALSE(rig.device(*halvorn)->isChained);
}

TEST(UpdaterScannerIdentity, TwoPedalsOnOnePortAreBothFoundAndChained)
{
    ScanRig rig;
    auto halvorn = pedal("Halvorn");
    auto kelvane = pedal("Kelvane");
    rig.hub->plugInterface("Interface MIDI 1", {halvorn, kelvane});
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*halvorn) && rig.isListed(*kelvane); }));
    EXPECT_TRUE(rig.device(*halvorn)->isChained);
    EXPECT_TRUE(rig.device(*kelvane)->isChained);
    EXPECT_EQ(rig.device(*halvorn)->type, DC::Halvorn);
    EXPECT_EQ(rig.device(*kelvane)->type, DC::Kelvane);
    // Repeated answers are merged: the list holds the two and this round's fresh records at most.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(rig.scanner->waitForRounds(1, 60s));
        EXPECT_LE(rig.scanner->recordCount("Interface MIDI 1"), 4u);
    }
    EXPECT_EQ(rig.scanner->doScan(1).size(), 2u);
}

TEST(UpdaterScannerIdentity, AnOldParrowWaitsTheWholeSlotForItsSerialAtZeroNot)
{
    for (const char* firmware : {"0105", "0000"}) {
        ScanRig rig;
        std::mutex mutex;
        std::vector<std::pair<ResponseType, bool>> waits;
        rig.scanner->setWaitObserver([&](ResponseType kind, bool arrived) {
            std::lock_guard lock(mutex);
            if (kind == ResponseType::ESN || kind == ResponseType::OldESN)
                waits.emplace_back(kind, arrived);
        });
        auto parrow = pedal("Parrow", firmware);
        rig.hub->plug(parrow);
        rig.scanner->startDemon();
        ASSERT_TRUE(rig.waitFor([&] {
            std::lock_guard lock(mutex);
            return waits.size() >= 3 && rig.isListed(*parrow);
        }));
        rig.scanner->killDemon();
        const bool old = std::string(firmware) == "0105";
        std::lock_guard lock(mutex);
        for (const auto& [kind, arrived] : waits) {
            EXPECT_EQ(kind, old ? ResponseType::OldESN : ResponseType::ESN) << firmware;
            EXPECT_EQ(arrived, !old) << firmware; // the late kind is never signalled
        }
    }
}

TEST(UpdaterScannerIdentity, TheRecoveryLoaderTakesItsModelFromItsReply)
{
    struct Case {
        const char* model;
        DC::DeviceType type;
    };
    for (const Case c : {Case{"Tindle", DC::Tindle}, Case{"Gallowby", DC::Gallowby}}) {
        ScanRig rig;
        auto loader = pedal(c.model, "0105", true);
        rig.hub->plug(loader);
        ASSERT_EQ(rig.hub->inputPortNames(), std::vector<std::string>{"Velmora_Recover MIDI 1"});
        rig.scanner->startDemon();
        ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*loader) && rig.device(*loader)->type == c.type; }))
            << c.model;
        EXPECT_EQ(rig.device(*loader)->getFidPid2Bytes(), 0x1341);
        // Kept round after round.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(rig.scanner->waitForRounds(1, 60s));
            EXPECT_EQ(rig.device(*loader)->type, c.type) << c.model;
        }
    }
}

TEST(UpdaterScannerIdentity, AnExclusiveConnectionReceivesEveryMessage)
{
    ScanRig rig;
    auto osmuth = pedal("Osmuth");
    rig.hub->plug(osmuth);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth); }));
    const auto device = rig.scanner->findDeviceByESN(bytesOf(serialText(*osmuth)));
    ASSERT_TRUE(device);
    const auto connection = rig.device(*osmuth)->connection;
    ASSERT_TRUE(connection);
    connection->setExclusive(true);
    // The pedal's answers to the scanner's own identity requests now reach the connection.
    auto trigger = std::make_shared<DcMidiTrigger>("F0 7E .. 06 02 00 01 55");
    ASSERT_TRUE(connection->sendAndWait({0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, trigger, 60000, false));
    ASSERT_TRUE(rig.scanner->waitForRounds(3, 60s));
    int replies = 0;
    DcMidiData reply;
    while (trigger->dequeue(reply))
        ++replies;
    EXPECT_GE(replies, 3);
    connection->setExclusive(false);
}

TEST(UpdaterScannerMends, AParrowIsFoundByTheSerialTheMainDiscoveryReads)
{
    ScanRig rig;
    auto parrow = pedal("Parrow", "0200");
    rig.hub->plug(parrow);
    rig.scanner->startDemon();
    const auto setupSerial = MidiParser::parseLegacyESNResponse(parrow->serialReply()).serial;
    ASSERT_FALSE(setupSerial.empty());
    const auto found = rig.scanner->findDeviceByESN(bytesOf(setupSerial));
    ASSERT_TRUE(found);
    EXPECT_EQ(rig.scanner->deviceCopy(setupSerial)->type, DC::Parrow);
}

TEST(UpdaterScannerMends, HolmAndEssendraInTheirBootloaderAreListed)
{
    struct Case {
        const char* model;
        DC::DeviceType type;
        int fidpid;
    };
    for (const Case c : {Case{"Holm", DC::Holm, 0x1942}, Case{"Essendra", DC::Essendra, 0x1943}}) {
        ScanRig rig;
        auto p = pedal(c.model, "0105", true);
        rig.hub->plug(p);
        rig.scanner->startDemon();
        ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*p); })) << c.model;
        EXPECT_EQ(rig.device(*p)->type, c.type);
        EXPECT_EQ(rig.device(*p)->getFidPid2Bytes(), c.fidpid);
    }
}

TEST(UpdaterScannerMends, KelvanesDspVersionIsReadNimbrelsNotAsked)
{
    ScanRig rig;
    PedalSim::PedalConfig config;
    config.model = PedalSim::findModel("Kelvane").value();
    config.serial = PedalSim::defaultSerial(config.model, 3);
    config.dsp = "0312";
    auto kelvane = std::make_shared<PedalSim::SimPedal>(config);
    auto nimbrel = pedal("Nimbrel");
    rig.hub->plug(kelvane);
    rig.hub->plug(nimbrel);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] {
        const auto d = rig.device(*kelvane);
        return d && d->dspVersion[0] != 0 && rig.isListed(*nimbrel);
    }));
    EXPECT_EQ(rig.device(*kelvane)->dspVersion, (std::array<std::uint8_t, 4>{'0', '3', '1', '2'}));
    EXPECT_EQ(rig.device(*nimbrel)->dspVersion, (std::array<std::uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(countOf(*nimbrel, isDspQuery), 0u);
    EXPECT_GT(countOf(*kelvane, isDspQuery), 0u);
}

// An identity reply that comes after its wait, while the next port is being
// asked, pairs the pedal's input with that other port's output. The pedal's
// record is then paired again through its own output: only that pairing may
// carry its serial number, its connection and its queries.
TEST(UpdaterScannerMends, ALateIdentityReplyLeavesThePedalOnItsOwnPorts)
{
    ScanRig rig;
    auto osmuth = pedal("Osmuth");
    auto tobb = pedal("TOBB");
    std::atomic<bool> held{true};
    // The Osmuth's first identity reply is held back and goes out once the
    // Tobb, on the port asked next, is asked; the Tobb never answers.
    osmuth->addHandler(
        [&](const PedalSim::Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<PedalSim::Message>> {
            if (m == PedalSim::identityRequest(0x7F) && held)
                return std::vector<PedalSim::Message>{};
            return std::nullopt;
        });
    tobb->addHandler(
        [&](const PedalSim::Message& m, PedalSim::SimPedal&) -> std::optional<std::vector<PedalSim::Message>> {
            if (m == PedalSim::identityRequest(0x7F) && held.exchange(false))
                osmuth->send(osmuth->identityReply());
            return std::vector<PedalSim::Message>{};
        });
    rig.hub->plug(osmuth, "Osmuth MIDI 1");
    rig.hub->plug(tobb, "TOBB MIDI 1");
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return !held && rig.isListed(*osmuth); }));
    ASSERT_TRUE(rig.scanner->waitForRounds(2, 60s));

    const auto device = rig.device(*osmuth).value();
    ASSERT_TRUE(device.connection);
    const auto connection = std::static_pointer_cast<MidiConnection>(device.connection);
    ASSERT_TRUE(connection->outPort() && connection->inPort());
    EXPECT_EQ(connection->outPort()->name, "Osmuth MIDI 1");
    EXPECT_EQ(connection->inPort()->name, "Osmuth MIDI 1");
    // The record paired through the Tobb's output went: the port keeps the
    // pedal's record and at most this round's fresh one.
    EXPECT_LE(rig.scanner->recordCount("Osmuth MIDI 1"), 2u);
    // Its DSP version was read through its own output.
    EXPECT_EQ(device.dspVersion, (std::array<std::uint8_t, 4>{'0', '1', '0', '5'}));
}

// A flow pauses the scanner and goes on with the device it looked up: the
// round under way must be over first, or it goes on asking the pedal (and a
// bus reset in it drops the flow's record and connection).
TEST(UpdaterScannerMends, PauseReturnsOnceTheRoundUnderWayHasEnded)
{
    ScanRig rig;
    auto osmuth = pedal("Osmuth");
    std::atomic<bool> armed{false};
    std::promise<std::size_t> pausedAt;
    // Paused from the pedal's side while the scanner waits for its identity reply.
    osmuth->addHandler(
        [&](const PedalSim::Message& m, PedalSim::SimPedal& p) -> std::optional<std::vector<PedalSim::Message>> {
            if (m == PedalSim::identityRequest(0x7F) && armed.exchange(false)) {
                rig.scanner->pause();
                pausedAt.set_value(p.receivedCount());
            }
            return std::nullopt;
        });
    rig.hub->plug(osmuth);
    rig.scanner->startDemon();
    ASSERT_TRUE(rig.waitFor([&] { return rig.isListed(*osmuth); }));
    armed = true;
    auto paused = pausedAt.get_future();
    ASSERT_EQ(paused.wait_for(60s), std::future_status::ready);
    const auto count = paused.get();
    ASSERT_TRUE(rig.scanner->waitUntilHeld(60s));
    rig.hub->drain();
    EXPECT_EQ(osmuth->receivedCount(), count);
    // A record the scanner still lists; after a reset it lists none.
    const auto listed = rig.scanner->doScan(1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_TRUE(rig.scanner->isListed(listed.front()));
    rig.scanner->reset();
    EXPECT_FALSE(rig.scanner->isListed(listed.front()));
}

// A MIDI service that refuses some of the clients asked of it, by their
// order, as a loaded JACK server refuses new clients for a while.
class RefusingService final : public MidiIO::Backend {
public:
    RefusingService(std::shared_ptr<PedalSim::VirtualMidi> hub, std::set<int> refused)
        : hub_(std::move(hub)), refused_(std::move(refused))
    {
    }
    std::string name() const override { return hub_->name(); }
    std::unique_ptr<MidiIO::Input> createInput(const std::string& client, unsigned limit) override
    {
        return refuse() ? nullptr : hub_->createInput(client, limit);
    }
    std::unique_ptr<MidiIO::Output> createOutput(const std::string& client) override
    {
        return refuse() ? nullptr : hub_->createOutput(client);
    }
    int refusals() const { return refusals_; }

private:
    bool refuse()
    {
        const bool refused = refused_.count(++asked_) > 0;
        refusals_ += refused ? 1 : 0;
        return refused;
    }
    std::shared_ptr<PedalSim::VirtualMidi> hub_;
    const std::set<int> refused_;
    std::atomic<int> asked_{0};
    std::atomic<int> refusals_{0};
};

// Clients the service refused are asked for again in a later round, without
// a bus reset: the scanner's two listing clients (asked first), or the
// clients of the pedal's output and input ports (asked next), whose replies
// then reach the scanner through the input's late client.
TEST(UpdaterScannerMends, ClientsTheServiceRefusedAreMadeInALaterRound)
{
    for (const std::set<int>& refused : {std::set<int>{1, 2}, std::set<int>{3, 4}}) {
        const ScopedTiming timing(fastTiming());
        auto hub = std::make_shared<PedalSim::VirtualMidi>();
        auto service = std::make_shared<RefusingService>(hub, refused);
        const Platform::ScopedServices services([&](PlatformServices& s) { s.midi = service; });
        auto osmuth = pedal("Osmuth");
        hub->plug(osmuth);
        DeviceScanner scanner;
        scanner.startDemon();
        EXPECT_TRUE(scanner.waitForDevice(
            serialText(*osmuth), [](const DeviceInfo& d) { return d.online && d.connection; }, 120s))
            << "refused " << *refused.begin();
        EXPECT_EQ(service->refusals(), 2);
        EXPECT_EQ(scanner.busResets(), 0);
        scanner.killDemon();
    }

    // A port closed makes no client again.
    auto hub = std::make_shared<PedalSim::VirtualMidi>();
    const Platform::ScopedServices services([&](PlatformServices& s) { s.midi = hub; });
    hub->plug(pedal("Osmuth"));
    auto in = std::make_shared<MidiPortIn>("Osmuth MIDI 1", 0);
    ASSERT_TRUE(in->open());
    in->close();
    EXPECT_FALSE(in->open());
    EXPECT_FALSE(in->isOpened());
}

TEST(UpdaterScannerIdentity, PortNamesAndProxySerials)
{
    DeviceScanner scanner;
    EXPECT_TRUE(scanner.isValidConnection(DC::Ruvenna, "Ruvenna MIDI 1"));
    EXPECT_TRUE(scanner.isValidConnection(DC::Gallowby, "Velmora_Recover MIDI 1"));
    EXPECT_TRUE(scanner.isValidConnection(DC::CendralJQ, "CendralJQ Update MIDI 1"));
    EXPECT_FALSE(scanner.isValidConnection(DC::Ruvenna, "Interface MIDI 1"));
    EXPECT_FALSE(scanner.isValidConnection(DC::Halvorn, "Halvorn MIDI 1"));
    MidiPortData record(std::make_shared<MidiPortIn>("A", 0));
    record.type = DC::Halvorn;
    EXPECT_EQ(scanner.generateProxyESN(record), "");
    record.type = DC::Ruvenna;
    record.outPort = std::make_shared<MidiPortOut>("B", 0);
    EXPECT_EQ(scanner.generateProxyESN(record), hexOf(ELFHash("ABruvenna")));
    // The hash as the maker computes it: bytes signed, the top nibble folded back.
    EXPECT_EQ(ELFHash(""), 0u);
    EXPECT_EQ(ELFHash("a"), 0x61u);
    EXPECT_EQ(ELFHash("abcdefgh"), 0x089ABAA8u);
    EXPECT_EQ(ELFHash("\xE9"), 0x0FFFFF19u); // a byte above 7F counts as negative
}

} // namespace
