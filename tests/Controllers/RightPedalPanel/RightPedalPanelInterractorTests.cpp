/*
 * Drives the right pedal panel's presenter and interactor and checks what reaches the panel's
 * output. The event, firmware, suggestion and updater tests usually run on a PanelRig: they make a
 * pedal current, publish on the manager's bus or call a method, and then read the recorded lines
 * and models. Reports arrive asynchronously, so a test that expects silence first sends a marker
 * through the same queue and waits for it to come back. The tests of createModel and
 * isNewerFirmware call those functions directly and need no running interactor.
 */
#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"
#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"

#include "Core/5-Devices/DeviceManager/Discovery/DiscoveryTestSupport.h"
#include "Core/5-Devices/DeviceManager/Legacy/LegacyRig.h"
#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

using namespace RightPanelTest;
using DC::Events::EventName;

namespace {

// One row: the name that builds the rig's pedal, and the labels its panel must list. The vectors
// are compared element by element, so the order of the labels counts too.
struct KavrinthCase {
    const char* model;
    std::vector<std::string> modes;
};

} // namespace

TEST(RightPanelModel, KavrinthPedalsShowTheirDisplayModesAndIndex)
{
    // Index 1 is set in each round. It exists even in the shortest list here, the two labels of
    // Cendral, so one call fits the three rows.
    for (const KavrinthCase& c :
         {KavrinthCase{"Parrow", {"BPM", "MS", "NAME"}}, KavrinthCase{"Tessaly", {"BPM", "Hz", "NAME"}},
          KavrinthCase{"Cendral", {"TIME", "NAME"}}}) {
        SCOPED_TRACE(c.model);
        LegacyTest::LegacyRig rig(c.model);
        rig.pedal->setDisplayMode(1, true);
        const auto model = RightPedalPanelPresenter::createModel(*rig.pedal);
        EXPECT_EQ(model->displayModes, c.modes);
        EXPECT_EQ(model->displayModeSelected, 1);
        EXPECT_EQ(model->deviceName, rig.pedal->getName());
        EXPECT_FALSE(model->hasAvailableVersion);
    }
}

TEST(RightPanelModel, ConnectionTextsFollowTheInfoAndTheConnection)
{
    // Parrow JQ: no display modes, index 0.
    auto jq = makePedal(DC::ParrowJQ, "Parrow JQ", true);
    ASSERT_EQ(jq->fidpid(), 0x1802u);
    auto model = RightPedalPanelPresenter::createModel(*jq);
    EXPECT_TRUE(model->displayModes.empty());
    EXPECT_EQ(model->displayModeSelected, 0);
    EXPECT_TRUE(model->isHardwareConnected);
    EXPECT_EQ(model->channel, "1");
    EXPECT_EQ(model->inputPort, "Parrow JQ port-1");
    EXPECT_EQ(model->outputPort, "Parrow JQ port-2");
    EXPECT_EQ(model->serialNumber, "Parrow JQ-esn");
    // makePedal installs Version(1, 5), and the minor number is written with two digits, which
    // gives 1.05 and not 1.5.
    EXPECT_EQ(model->firmwareVersion, "1.05");
    // The model is built from the pedal alone, which does not know the newest release. Dots stand
    // for a version still to come; a dash is used when there is no connection info at all.
    EXPECT_EQ(model->latestFirmwareVersion, ". . .");

    // Info, but the pedal is not connected: no channel or ports.
    jq->connected = false;
    // A model is a snapshot, so the changed connection shows only after createModel is called
    // again. Serial number and firmware still come from the info, which the pedal keeps after the
    // connection is gone.
    model = RightPedalPanelPresenter::createModel(*jq);
    EXPECT_FALSE(model->isHardwareConnected);
    EXPECT_EQ(model->channel, "-");
    EXPECT_EQ(model->inputPort, "-");
    EXPECT_EQ(model->outputPort, "-");
    EXPECT_EQ(model->serialNumber, "Parrow JQ-esn");
    EXPECT_EQ(model->firmwareVersion, "1.05");
    EXPECT_EQ(model->latestFirmwareVersion, ". . .");

    // No info at all.
    jq->info.reset();
    model = RightPedalPanelPresenter::createModel(*jq);
    // The pointers lead into the model built just above, so this loop has to follow the last
    // assignment to model.
    for (const auto* text : {&model->channel, &model->inputPort, &model->outputPort, &model->serialNumber,
                             &model->firmwareVersion, &model->latestFirmwareVersion})
        EXPECT_EQ(*text, "-");
    // The name is taken from the pedal and not from its info, so it survives the loss of the info.
    EXPECT_EQ(model->deviceName, "Parrow JQ");
}

TEST(RightPanelFirmware, NewerFirmwareDecision)
{
    // installed is what the pedal runs; major, minor and beta describe the version offered to it;
    // newer is the expected decision.
    struct Case {
        DC::DeviceType type;
        DC::Version installed;
        int major, minor;
        bool beta;
        bool newer;
    };
    // Minor numbers compare as whole numbers: 1.10 is newer than 1.9, although it would be smaller
    // as a decimal. The pedal type matters once a beta is installed: a CendralJQ on beta 1.12
    // takes release 1.5 as newer, while an Osmuth on beta 2.5 does not take release 2.5. An
    // offered beta of the installed number is not newer either, as the first and fourth rows show.
    const Case cases[] = {
        {DC::CendralJQ, DC::Version(1, 10), 1, 10, true, false},
        {DC::CendralJQ, DC::Version(1, 12, true), 1, 5, false, true},
        {DC::CendralJQ, DC::Version(1, 9), 1, 10, false, true},
        {DC::Parrow, DC::Version(2, 5), 2, 5, true, false},
        {DC::Osmuth, DC::Version(2, 5, true), 2, 5, false, false},
        {DC::Osmuth, DC::Version(1, 9), 1, 10, false, true},
        {DC::ParrowJQ, DC::Version(1, 9), 1, 10, false, true},
        {DC::Osmuth, DC::Version(1, 10), 1, 9, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.installed.text);
        EXPECT_EQ(RightPanel::isNewerFirmware(c.type, c.installed, *version(c.major, c.minor, c.beta)), c.newer);
    }
    EXPECT_EQ(version(1, 5)->toString(), "1.05");
    EXPECT_EQ(version(2, 10, true)->toString(), "2.10(beta)");
}

TEST(RightPanelFirmware, AConnectedCurrentPedalIsAskedAndTheAnswerReported)
{
    PanelRig rig;
    // The answer has to be in place before the pedal becomes current, because that change starts
    // the lookup and the repository replies on the spot with whatever it holds.
    rig.repository->answer = version(1, 10);
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(pedal));
    // makePedal put 1.05 on the pedal, so the offered 1.10 is reported as newer.
    ASSERT_TRUE(rig.waitLine("firmware:1.10:newer"));
    EXPECT_EQ(rig.repository->lookups(), std::vector<int>{static_cast<int>(pedal->fidpid())});

    // A reconnection asks again: its record shows ". . ." once more.
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{pedal});
    // Recorded lines are not cleared between steps, so the second answer is awaited as a total of
    // two.
    ASSERT_TRUE(rig.waitLine("firmware:1.10:newer", 2));
    EXPECT_EQ(rig.repository->lookups().size(), 2u);
    // The found version travels in a firmware report of its own. The newest model therefore still
    // holds the dots, even though the answer has already arrived.
    EXPECT_EQ(rig.output->models.back()->latestFirmwareVersion, ". . .");

    // An answer for another model than the current pedal's is dropped.
    rig.interactor.requestFirmwareVersion(0x1201);
    // The repository answers this lookup with 1.10 as well, so a missing check of the model id
    // would add a third line. The count proves that only once the queue has been flushed.
    ASSERT_TRUE(rig.flush());
    EXPECT_EQ(rig.output->count("firmware:1.10:newer"), 2u);
}

TEST(RightPanelFirmware, NoAnswerAndVirtualPedalsSendNothing)
{
    PanelRig rig;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(pedal));
    ASSERT_TRUE(rig.flush());
    // The repository's answer is still null here. The lookup is made once all the same, and its
    // callback receives a null version that must not turn into a report.
    EXPECT_EQ(rig.repository->lookups().size(), 1u);

    // A high version is set so that the silence below cannot come from an empty answer: a lookup
    // that got through would have something to report.
    rig.repository->answer = version(9, 0);
    auto offline = makePedal(DC::Tobb, "Tobb", false);
    // This has to be set before the pedal becomes current, since becoming current is what would
    // start a lookup.
    offline->mIsVirtual = true;
    ASSERT_TRUE(rig.makeCurrent(offline));
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{offline});
    ASSERT_TRUE(rig.flush());
    EXPECT_EQ(rig.repository->lookups().size(), 1u);
    // Asked for directly, the answer still is not compared with a virtual pedal.
    rig.interactor.requestFirmwareVersion(static_cast<int>(offline->fidpid()));
    ASSERT_TRUE(rig.flush());
    // rfind with position 0 matches only at the start of the line, so this is a test for the
    // prefix. It covers the lines of both pedals since the rig began.
    for (const auto& line : rig.output->taken())
        EXPECT_EQ(line.rfind("firmware:", 0), std::string::npos) << line;
}

TEST(RightPanelEvents, OnlyTheCurrentPedalsReportsReachThePresenter)
{
    PanelRig rig;
    auto current = makePedal(DC::Osmuth, "Osmuth", false);
    // This pedal does not become current, so makeCurrent cannot register it. keep does that here,
    // and the rig's destructor then stops its interactions as well.
    auto other = rig.keep(makePedal(DC::Tobb, "Tobb", false));
    ASSERT_TRUE(rig.makeCurrent(current));

    DC::Events::publish<EventName::TimeFormatUpdated>(rig.bus(), DTO::TimeFormatUpdated{other, 2});
    DC::Events::publish<EventName::WriteButtonState>(rig.bus(), DTO::WriteButtonStateDTO{other, true});
    DC::Events::publish<EventName::DeviceChannelChanged>(rig.bus(), DTO::DeviceChannelChangedDTO{other, 3});
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{other});
    // The record names Tobb while the manager's current pedal is still Osmuth. The panel must not
    // switch on the record alone, or device:Tobb would appear.
    DC::Events::publish<EventName::CurrentDeviceChanges>(rig.bus(), DTO::CurrentDeviceChangedDTO{other});
    ASSERT_TRUE(rig.flush());
    const auto before = rig.output->taken();
    EXPECT_EQ(std::count(before.begin(), before.end(), "device:Tobb"), 0);
    EXPECT_EQ(std::count(before.begin(), before.end(), "mode:2"), 0);
    EXPECT_EQ(std::count(before.begin(), before.end(), "channel:3"), 0);

    DC::Events::publish<EventName::TimeFormatUpdated>(rig.bus(), DTO::TimeFormatUpdated{current, 2});
    DC::Events::publish<EventName::WriteButtonState>(rig.bus(), DTO::WriteButtonStateDTO{current, false});
    DC::Events::publish<EventName::DeviceChannelChanged>(rig.bus(), DTO::DeviceChannelChangedDTO{current, 3});
    // The channel event is published last, so once its line is there the mode and write lines are
    // in too and can be counted without another wait.
    ASSERT_TRUE(rig.waitLine("channel:3"));
    EXPECT_EQ(rig.output->count("mode:2"), 1u);
    EXPECT_EQ(rig.output->count("write:off"), 1u);
}

TEST(RightPanelEvents, APanelStartedOnceItsPedalWasFoundAndMadeCurrentShowsItConnected)
{
    // A pedal found over MIDI and made current before the panel subscribes,
    // as when the window is built after discovery.
    DiscoveryTest::Service service;
    service.midi->plug(DiscoveryTest::pedal("osmuth", {0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C}));
    auto manager = DeviceManager::create(DiscoveryTest::fastSettings());
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    // Waiting until the pedal has been reported makes sure that the announcement is over before
    // the panel subscribes. The panel then has to find the current pedal by itself when it starts.
    ASSERT_TRUE(DiscoveryTest::waitUntilCurrentAndReported(*manager, "1C1C1C1C1C1C"));
    const auto device = manager->getCurrentDevice();

    TestMainQueue main;
    auto repository = std::make_shared<AnsweringRepository>();
    Updater::FirmwareRepository::setInstance(repository);
    auto output = std::make_shared<RecordingOutput>();
    RightPedalPanelInterractor interactor;
    auto presenter = std::make_shared<RightPedalPanelPresenter>(&interactor);
    presenter->setOutput(output);
    interactor.setPresenter(presenter);
    interactor.start();
    const bool shown = main.pumpUntil(
        [&] {
            // Reports may be recorded on another thread, so the models are searched under the
            // output's mutex.
            std::lock_guard lock(output->mutex);
            return std::any_of(output->models.begin(), output->models.end(), [&](const auto& model) {
                return model->deviceName == device->getName() && model->isHardwareConnected;
            });
        },
        generous);
    // The interactor is closed before the repository and the device manager it works with are
    // taken away. The result is checked after this cleanup, so a panel that showed nothing still
    // leaves the previous manager in place for later tests.
    interactor.close();
    Updater::FirmwareRepository::setInstance(nullptr);
    Core::Instance()->deviceManager.store(previous);
    manager->terminate();
    EXPECT_TRUE(shown) << "the panel never showed the current pedal";
}

// No current pedal, whether its tab was closed or discovery's pause for the
// updater let go of every pedal: the panel gets the model of no pedal, newer
// than the pedal's. A late report of no pedal, once another pedal is current,
// leaves that one shown.
TEST(RightPanelEvents, NoCurrentPedalIsReportedAsNoPedal)
{
    // Copies the newest model pointer under the lock, so the caller can read the model after the
    // lock is gone. The result is null while nothing has been recorded.
    const auto lastModel = [](PanelRig& rig) {
        std::lock_guard lock(rig.output->mutex);
        return rig.output->models.empty() ? nullptr : rig.output->models.back();
    };
    for (const bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "discovery paused" : "tab closed");
        PanelRig rig;
        auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
        ASSERT_TRUE(rig.makeCurrent(pedal));
        // Kept as the reference for the sequence comparison below; a model sent later must carry a
        // higher number.
        const auto shown = lastModel(rig);
        ASSERT_TRUE(shown && shown->hasPedal);
        if (paused)
            rig.manager().pauseScaner();
        else
            rig.manager().removeDeviceFromList(pedal, nullptr);
        ASSERT_TRUE(rig.pump([&] {
            const auto model = lastModel(rig);
            return model && !model->hasPedal;
        }));
        const auto none = lastModel(rig);
        EXPECT_GT(none->sequence, shown->sequence);
        EXPECT_FALSE(none->isHardwareConnected);
        EXPECT_EQ(none->serialNumber, "-");
        EXPECT_EQ(none->firmwareVersion, "-");
        EXPECT_TRUE(none->displayModes.empty());
        // Gives back the pause taken above, so that the count is balanced before the rig goes.
        if (paused)
            rig.manager().resumeScaner();
    }

    PanelRig rig;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(pedal));
    // The manager still has its current pedal, which makes this null record out of date. The flush
    // works for the same reason: its marker is reported for the manager's current pedal.
    DC::Events::publish<EventName::CurrentDeviceChanges>(rig.bus(), DTO::CurrentDeviceChangedDTO{nullptr});
    ASSERT_TRUE(rig.flush());
    std::lock_guard lock(rig.output->mutex);
    for (const auto& model : rig.output->models)
        EXPECT_TRUE(model->hasPedal);
}

TEST(RightPanelEvents, CloseRemovesEverySubscription)
{
    PanelRig rig;
    auto current = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(current));
    rig.interactor.close();
    // The number of lines after closing is the baseline; a subscription left behind would add to
    // it.
    const auto before = rig.output->taken().size();

    // flush is no use here, because the panel that would report its marker is closed. A separate
    // main-thread subscriber takes that role: its event is published after the others, so once it
    // fires they have had their turn.
    std::atomic<bool> probed{false};
    auto probe = DC::Events::subscribe<EventName::BackupListUpdate>(
        rig.bus(), [&] { probed = true; }, DC::Events::Delivery::MainThread);
    DC::Events::publish<EventName::CurrentDeviceChanges>(rig.bus(), DTO::CurrentDeviceChangedDTO{current});
    DC::Events::publish<EventName::DeviceConnectionUpdated>(rig.bus(), DTO::DeviceConnectionUpdatedDTO{current});
    DC::Events::publish<EventName::PedalPanelEvent202>(rig.bus(), DTO::ShowUpdaterDTO{current});
    DC::Events::publish<EventName::TimeFormatUpdated>(rig.bus(), DTO::TimeFormatUpdated{current, 1});
    DC::Events::publish<EventName::WriteButtonState>(rig.bus(), DTO::WriteButtonStateDTO{current, true});
    DC::Events::publish<EventName::DeviceChannelChanged>(rig.bus(), DTO::DeviceChannelChangedDTO{current, 4});
    DC::Events::publish<EventName::BackupListUpdate>(rig.bus());
    ASSERT_TRUE(rig.pump([&] { return probed.load(); }));
    EXPECT_EQ(rig.output->taken().size(), before);
    // Event 202 opens the updater when the panel listens, and this shows that it no longer does.
    // The rig's destructor closes the interactor a second time, so close must stand being
    // repeated.
    EXPECT_FALSE(rig.interactor.isUpdaterPresented());
}

TEST(RightPanelSuggestions, EnginesWhoseNameHoldsTheTextInAnyCase)
{
    PanelRig rig;
    rig.presenter->autocompleteUpdated("rev");
    EXPECT_TRUE(rig.suggestions.empty()) << "no current pedal";

    ASSERT_TRUE(rig.makeCurrent(makePedal(DC::ParrowJQ, "Parrow JQ")));
    rig.presenter->autocompleteUpdated("rev");
    // The callback overwrites rig.suggestions on the next request, so the first result is copied
    // before the second is asked for. No pumping is needed, as the result is there when the call
    // returns.
    const auto lower = rig.suggestions;
    rig.presenter->autocompleteUpdated("REV");
    const auto upper = rig.suggestions;

    // The catalogue of this pedal type is the reference: a suggestion's id is the key under which
    // its name, letter and color are found.
    const auto catalogue = Engine::getEngineList().at(DC::ParrowJQ);
    std::vector<std::string> names;
    for (const auto& engine : lower)
        names.push_back(engine.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Reverse", "Reverb"}));
    ASSERT_EQ(upper.size(), lower.size());
    for (std::size_t i = 0; i < lower.size(); ++i) {
        EXPECT_EQ(upper[i].id, lower[i].id);
        const auto& source = catalogue.at(lower[i].id);
        EXPECT_EQ(lower[i].name, source.name);
        EXPECT_EQ(lower[i].letter, source.letter);
        EXPECT_EQ(lower[i].color, source.color);
        EXPECT_EQ(lower[i].linked, nullptr);
    }
    // Suggestions come in rising order of id, which is why Reverse stands before Reverb here
    // although the alphabet has it the other way round.
    EXPECT_LT(lower[0].id, lower[1].id);

    // An empty text is contained in every name, yet it must clear the suggestions and not list the
    // whole catalogue.
    rig.presenter->autocompleteUpdated("");
    EXPECT_TRUE(rig.suggestions.empty());
}

TEST(RightPanelUpdater, TheGateOpensOnceAndResumesDiscoveryWhenClosed)
{
    PanelRig rig;
    auto pedal = makePedal(DC::Osmuth, "Osmuth", false);
    ASSERT_TRUE(rig.makeCurrent(pedal));

    rig.presenter->showUpdater();
    // waitFor blocks without pumping the main queue, so this report has to arrive without the main
    // thread's help.
    ASSERT_TRUE(rig.output->waitFor("showUpdater"));
    EXPECT_TRUE(rig.interactor.isUpdaterPresented());
    EXPECT_EQ(rig.manager().pauseCount(), 1);
    ASSERT_NE(rig.interactor.getUpdaterSetup(), nullptr);
    EXPECT_EQ(rig.interactor.getUpdaterSetup()->deviceName, "Osmuth");

    // A second request while it is open does nothing.
    rig.presenter->showUpdater();
    // setupsMade counts calls of the pedal's getUpdaterSetup. Still 1 means that the second
    // request stopped before it asked for a setup or paused discovery again.
    EXPECT_EQ(pedal->setupsMade.load(), 1);
    EXPECT_EQ(rig.manager().pauseCount(), 1);

    rig.presenter->closeUpdater();
    // The worker is joined before the count is read, so the pause has been given back by then
    // whichever thread does it.
    rig.interactor.joinUpdaterWorker();
    EXPECT_EQ(rig.manager().pauseCount(), 0);
    EXPECT_FALSE(rig.interactor.isUpdaterPresented());
    EXPECT_EQ(rig.interactor.getUpdaterSetup(), nullptr);
    // A close with no updater open gives back no second permit.
    rig.presenter->closeUpdater();

    // Discovery's pause let go of every pedal: the pedal comes back first.
    ASSERT_TRUE(rig.makeCurrent(pedal));
    rig.presenter->showUpdater();
    ASSERT_TRUE(rig.output->waitFor("showUpdater", 2));
    // Both numbers are totals: two openings made two setups, while the pause count is back at 1
    // because the first pause was returned.
    EXPECT_EQ(pedal->setupsMade.load(), 2);
    EXPECT_EQ(rig.manager().pauseCount(), 1);
    EXPECT_TRUE(rig.interactor.isUpdaterPresented());
    // The counter is raised on the bus queue and not by this test's pumping, so just a lower bound
    // is checked.
    EXPECT_EQ(rig.clearCacheSeen.load() >= 1, true);
}

TEST(RightPanelUpdater, Event202PreparesAndCloseEndsTheWorkerWithoutResuming)
{
    PanelRig rig;
    // The pedal is kept but not made current: the event carries the pedal whose updater is to be
    // prepared.
    auto pedal = rig.keep(makePedal(DC::Osmuth, "Osmuth", false));
    DC::Events::publish<EventName::PedalPanelEvent202>(rig.bus(), DTO::ShowUpdaterDTO{pedal});
    // This report needs the main queue, unlike the one after a direct showUpdater call, so the
    // test pumps and does not merely wait.
    ASSERT_TRUE(rig.pump([&] { return rig.output->count("showUpdater") == 1; }));
    EXPECT_EQ(rig.manager().pauseCount(), 1);
    EXPECT_EQ(pedal->setupsMade.load(), 1);

    // The screen closes with the updater open: the worker ends, discovery stays paused.
    rig.interactor.close();
    EXPECT_EQ(rig.manager().pauseCount(), 1);
    // close left the pause standing, so the test returns it itself.
    rig.manager().resumeScaner();
}

TEST(RightPanelDisplayModes, AKavrinthPedalTakesAModeOfItsList)
{
    LegacyTest::LegacyRig rig("Parrow");
    rig.recorder.manager->setCurrentDevice(rig.pedal);
    // No presenter is set and start is not called: displayModeUpdated finds the current pedal
    // without either.
    RightPedalPanelInterractor interactor;
    interactor.displayModeUpdated(2);
    EXPECT_EQ(rig.pedal->getDisplayModeIndex(), 2);
    // Parrow has three modes, with indexes 0 to 2. Index 5 is ignored and the pedal stays at 2;
    // the 0 that follows shows that a refused index does not block later ones.
    interactor.displayModeUpdated(5);
    EXPECT_EQ(rig.pedal->getDisplayModeIndex(), 2);
    interactor.displayModeUpdated(0);
    EXPECT_EQ(rig.pedal->getDisplayModeIndex(), 0);
}

TEST(RightPanelWriteButton, AsksTheCurrentPedal)
{
    PanelRig rig;
    // Without a current pedal the answer is false. Later the pedal is asked at each call, so a
    // changed state shows without any event.
    EXPECT_FALSE(rig.interactor.isWriteButtonEnabled());
    auto pedal = makePedal(DC::Osmuth, "Osmuth", true);
    ASSERT_TRUE(rig.makeCurrent(pedal));
    EXPECT_TRUE(rig.interactor.isWriteButtonEnabled());
    pedal->writeEnabled = false;
    EXPECT_FALSE(rig.interactor.isWriteButtonEnabled());
}
