/*
 * Drives the pedal picker's interactor and presenter against a device manager that the fixture
 * swaps into the Core singleton for the length of a test. Input goes in through presenter calls
 * such as pedalSelectedByUser, through the interactor, or through the manager itself. The outcome
 * is read from the manager's list and from what the registered callbacks and the prompt
 * subscription recorded. Some effects are there when the call returns, others travel over the main
 * queue, so tests pump that queue until a condition holds. The fixture wires the callbacks but
 * does not start the interactor: a test calls start() itself, after any set-up that has to come
 * first.
 */
#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Controllers/PedalPicker/PedalPickerPresenter.h"
#include "Core.h"
#include "Core/TestSupport/MainQueue.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Utils/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using DC::Events::EventName;
using namespace std::chrono_literals;
// Upper bound for one wait on the main queue. A wait ends as soon as its condition holds, so the
// length is felt when a test fails, not when it passes.
constexpr auto kLimit = 30s;

// A listed pedal whose connection and firmware answers the test sets.
class Pedal : public DC::BaseDevice {
public:
    Pedal(DC::DeviceType type, const std::string& key, std::int64_t created) : BaseDevice(type)
    {
        setSerialNumber(key);
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
        mCreationDate = created;
        setName("Pedal " + key);
    }
    // Shut down here, while the overrides and the two atomics below still exist: once this body
    // ends, virtual calls resolve to BaseDevice.
    ~Pedal() override { shutdownQueues(); }
    bool isHardwareConnected() const override { return connected; }
    bool isUpdateRequired() override { return updateRequired; }
    // The name in the setup is what lets a test tell whose updater was opened, for example "Pedal
    // ESN-1".
    std::unique_ptr<Updater::UpdaterSetup> getUpdaterSetup() override
    {
        auto setup = std::make_unique<Updater::UpdaterSetup>();
        setup->deviceName = getName();
        setup->fidpid = static_cast<std::uint16_t>(fidpid());
        return setup;
    }

    // Atomic, so a test can change the answer while another thread asks for it.
    std::atomic<bool> connected{true};
    std::atomic<bool> updateRequired{false};
};

std::shared_ptr<Pedal> pedal(DC::DeviceType type, const std::string& key, std::int64_t created)
{
    auto device = std::make_shared<Pedal>(type, key, created);
    // Has to follow make_shared: inside the constructor no shared_ptr owns the object yet.
    device->setSharedPtr(device);
    return device;
}

// The picker's core on a device manager of its own, with what its callbacks heard.
class PickerCore : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the manager exists before it is exchanged
    // into Core, and the interactor, declared after both, is built with Core already pointing at
    // it.
    PickerCore()
        : manager(DeviceManager::create(DeviceManagerSettingsDefault())),
          previous(Core::Instance()->deviceManager.exchange(manager))
    {
    }
    ~PickerCore() override
    {
        // The interactor goes first, while Core still holds the manager it was built with. The
        // previous manager is put back last, so later tests find the singleton as it was.
        interactor.reset();
        manager->terminate();
        Core::Instance()->deviceManager.store(previous);
    }

    void SetUp() override
    {
        // The two refer to each other: the presenter gets a plain pointer to the interactor, and
        // the interactor shares ownership of the presenter. The fixture's own pointer is
        // non-owning and is good for as long as the interactor keeps its presenter.
        auto owned = std::make_shared<PedalPickerPresenter>(interactor.get());
        presenter = owned.get();
        interactor->setPresenter(owned);
        presenter->registerModelUpdatedCallback([this](const PedalPickerPresenter::DeviceList& list) {
            std::lock_guard lock(mutex);
            lists.push_back(list);
        });
        presenter->registerCurrentDeviceUpdatedCallback([this](std::int32_t position) {
            std::lock_guard lock(mutex);
            positions.push_back(position);
        });
        presenter->registerConnectionUpdateCallback([this](std::int32_t position, bool connected) {
            std::lock_guard lock(mutex);
            connections.emplace_back(position, connected);
        });
        presenter->registerPrepareUpdaterWindowCallback([this] { ++windowsMade; });
        presenter->registerPresentUpdaterCallback([this] { ++updatersShown; });
        // Delivered on the main thread, so a prompt is recorded while a test pumps the queue. The
        // action is stored, not run, which lets a test play the user's answer later.
        prompts = DC::Events::subscribe<EventName::EventPrompt>(
            manager->eventBus,
            [this](const DTO::EventPromptDTO& prompt) {
                std::lock_guard lock(mutex);
                promptActions.push_back(prompt.action);
                promptDevices.push_back(prompt.device);
            },
            DC::Events::Delivery::MainThread);
    }

    // Lists the devices, and waits until the picker has the list.
    void list(const std::vector<std::shared_ptr<DC::Pedal>>& devices)
    {
        for (const auto& device : devices)
            manager->addPedalToList(device->getKey(), device);
        // Compares sizes with the manager instead of counting the devices passed in, so list({})
        // is useful too: it waits for the picker to catch up after a removal.
        ASSERT_TRUE(
            main.pumpUntil([&] { return presenter->deviceList().size() == manager->getDeviceList().size(); }, kLimit));
    }

    std::size_t heardLists()
    {
        std::lock_guard lock(mutex);
        return lists.size();
    }

    // Declared first, so it is in place before the manager is created and is destroyed after the
    // other members.
    TestMainQueue main;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::unique_ptr<PedalPickerInterractor> interactor = std::make_unique<PedalPickerInterractor>();
    PedalPickerPresenter* presenter = nullptr;
    DC::Events::Subscription prompts;

    std::mutex mutex;
    std::vector<PedalPickerPresenter::DeviceList> lists;
    std::vector<std::int32_t> positions;
    std::vector<std::pair<std::int32_t, bool>> connections;
    std::vector<std::function<void()>> promptActions;
    std::vector<std::shared_ptr<DC::Pedal>> promptDevices;
    std::atomic<int> windowsMade{0};
    std::atomic<int> updatersShown{0};
};

} // namespace

// The device is added before start(), and the list and position are checked right after it without
// pumping: the first state is handed over inside the call.
TEST_F(PickerCore, TheFirstStateAndEachListBecomeTilesOfTheirDevices)
{
    auto tessaly = pedal(DC::Tessaly, "ESN-1", 1);
    tessaly->connected = false;
    manager->addDeviceToList(tessaly->getKey(), tessaly);
    interactor->start();
    // The first state: the list, and the current pedal's position.
    ASSERT_EQ(heardLists(), 1u);
    EXPECT_EQ(positions, std::vector<std::int32_t>{0});

    auto jq = PedalPickerPresenter::makeVirtualPedal(0x1801);
    ASSERT_TRUE(jq);
    // A virtual pedal's key is its fidpid in decimal: 0x1801 is 4096 + 2048 + 1 = 6145.
    EXPECT_EQ(jq->getKey(), "6145");
    list({jq});
    // Each with the serial number that tells two pedals of one model apart.
    const PedalPickerItem expected[] = {{0x1202, 2, false, false, false, "ESN-1"},
                                        {0x1801, 20, true, false, true, "6145"}};
    ASSERT_EQ(presenter->deviceList().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(PedalPickerPresenter::itemOf(presenter->deviceList()[i]), expected[i]) << i;
    // itemOf reads the connection when it is called, so the flipped flag shows without a new list
    // being sent.
    tessaly->connected = true;
    EXPECT_TRUE(PedalPickerPresenter::itemOf(tessaly).isPedalConnected);
}

TEST_F(PickerCore, AClickMakesAPedalCurrentExceptOneThatNeedsAnUpdate)
{
    interactor->start();
    auto osmuth = pedal(DC::Osmuth, "ESN-1", 1);
    auto old = pedal(DC::Ruvenna, "ESN-2", 2);
    old->updateRequired = true;
    list({osmuth, old});
    ASSERT_EQ(manager->getCurrentDevice(), osmuth);

    // Position 1 is the pedal that needs an update. The click raises a prompt in place of the
    // switch, and the prompt has to be pumped for.
    presenter->pedalSelectedByUser(1);
    ASSERT_TRUE(main.pumpUntil([&] { return !promptDevices.empty(); }, kLimit));
    EXPECT_EQ(promptDevices.front(), old);
    EXPECT_EQ(manager->getCurrentDevice(), osmuth);

    // Positions outside the list reach nothing.
    presenter->pedalSelectedByUser(2);
    presenter->pedalSelectedByUser(-1);
    presenter->pedalClosedByUser(5, 0);
    EXPECT_EQ(manager->getDeviceList().size(), 2u);

    auto tobb = pedal(DC::Tobb, "ESN-3", 3);
    list({tobb});
    // The same position 2 that reached nothing above, when the list held two pedals, is now the
    // third pedal.
    presenter->pedalSelectedByUser(2);
    EXPECT_EQ(manager->getCurrentDevice(), tobb);
    // The underline follows the device manager's report, with the position by key.
    ASSERT_TRUE(main.pumpUntil([&] { return !positions.empty() && positions.back() == 2; }, kLimit));
}

TEST_F(PickerCore, CurrentDeviceReportsThatCameLateOrNameAnUnlistedPedal)
{
    interactor->start();
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    auto b = pedal(DC::Tobb, "ESN-2", 2);
    list({a, b});
    ASSERT_TRUE(main.pumpUntil([&] { return !positions.empty(); }, kLimit));
    // Drops the report of the first current pedal, so that what is compared below comes from the
    // two changes that follow.
    positions.clear();
    // A report of a device that is no longer current is ignored.
    manager->setCurrentDevice(b);
    manager->setCurrentDevice(a);
    // Waiting for an empty queue as well gives the report about b its chance to arrive. When it is
    // handled a is current again, so position 0 is all that may be heard.
    ASSERT_TRUE(main.pumpUntil([&] { return main.pending() == 0 && !positions.empty(); }, kLimit));
    EXPECT_EQ(positions, std::vector<std::int32_t>{0});
    // A current pedal the picker does not list is position -1.
    presenter->currentDeviceUpdated(pedal(DC::Quor, "elsewhere", 9));
    EXPECT_EQ(positions.back(), -1);
    // A connection report: a virtual pedal counts as connected; an unlisted one is not reported.
    auto virtualPedal = PedalPickerPresenter::makeVirtualPedal(0x1304);
    list({virtualPedal});
    // The virtual pedal was listed after a and b, so it is position 2. The unlisted pedal leaves
    // no entry between {2, true} and {0, false}.
    presenter->connectionUpdate(virtualPedal);
    presenter->connectionUpdate(pedal(DC::Quor, "elsewhere", 9));
    a->connected = false;
    presenter->connectionUpdate(a);
    EXPECT_EQ(connections, (std::vector<std::pair<std::int32_t, bool>>{{2, true}, {0, false}}));
}

TEST_F(PickerCore, VirtualPedalsAreOnePerModelAndOneAmongTheLargeFirstGenerationModels)
{
    interactor->start();
    auto connected = pedal(DC::CendralJQ, "ESN-1", 1);
    list({connected});
    const auto add = [&](std::uint32_t fidpid) {
        auto device = PedalPickerPresenter::makeVirtualPedal(fidpid);
        ASSERT_TRUE(device);
        presenter->addPedalRequest(device);
    };
    add(0x1801);
    add(0x1303);
    // Asking for 0x1801 again leaves one entry of that model. It stands behind 0x1303 in the list,
    // although it was first asked for before it.
    add(0x1801);
    auto devices = manager->getDeviceList();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0], connected);
    EXPECT_EQ(devices[1]->fidpid(), 0x1303u);
    EXPECT_EQ(devices[2]->fidpid(), 0x1801u);
    EXPECT_TRUE(devices[2]->isVirtual());

    // Two different models, yet the list grows by one, from three to four, and the entry that
    // remains is the one asked for last.
    add(0x1201);
    add(0x1202);
    devices = manager->getDeviceList();
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices[3]->deviceType(), DC::Tessaly);
    EXPECT_EQ(devices[3]->getKey(), "");
    // A fidpid no model has makes nothing.
    EXPECT_EQ(PedalPickerPresenter::makeVirtualPedal(0x7777), nullptr);
}

TEST_F(PickerCore, AVirtualPedalAddedToAnEmptyListBecomesCurrent)
{
    interactor->start();
    // No position is clicked here: the request alone makes the pedal current in the manager, and
    // the picker's position 0 follows over the queue.
    presenter->addPedalRequest(PedalPickerPresenter::makeVirtualPedal(0x1901));
    ASSERT_TRUE(manager->getCurrentDevice());
    ASSERT_TRUE(main.pumpUntil([&] { return !positions.empty(); }, kLimit));
    EXPECT_EQ(positions.back(), 0);
}

TEST_F(PickerCore, ClosingTheOnlyPedalLeavesNoCurrentPedal)
{
    interactor->start();
    auto only = PedalPickerPresenter::makeVirtualPedal(0x1304);
    list({only});
    ASSERT_EQ(manager->getCurrentDevice(), only);
    // The arguments are the closed position and the next one. Position 1 does not exist in a list
    // of one, so no pedal becomes current.
    presenter->pedalClosedByUser(0, 1);
    EXPECT_TRUE(manager->getDeviceList().empty());
    EXPECT_EQ(manager->getCurrentDevice(), nullptr);

    // With a next pedal the next one becomes current; a next of -1 is none.
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    auto b = pedal(DC::Tobb, "ESN-2", 2);
    auto c = pedal(DC::Quor, "ESN-3", 3);
    list({a, b, c});
    // The next position counts in the list as it was before the removal: 2 is c, which moves to
    // position 1 once a is gone.
    presenter->pedalClosedByUser(0, 2);
    EXPECT_EQ(manager->getCurrentDevice(), c);
    // Adds nothing, but waits until the picker lists b and c. Before that, position 1 would still
    // mean b.
    list({});
    // Closes c, and b stays listed without becoming current.
    presenter->pedalClosedByUser(1, -1);
    EXPECT_EQ(manager->getDeviceList(), std::vector<std::shared_ptr<DC::BaseDevice>>{b});
    EXPECT_EQ(manager->getCurrentDevice(), nullptr);
}

TEST_F(PickerCore, OneUpdaterAtATimeAndANewOneAfterItClosed)
{
    interactor->start();
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    auto b = pedal(DC::Tobb, "ESN-2", 2);
    list({a, b});

    interactor->prepareUpdater(a);
    // Asked while a's updater is on its way, so it is dropped, not queued: one window is made, and
    // the setup keeps a's name.
    interactor->prepareUpdater(b);
    ASSERT_TRUE(main.pumpUntil([&] { return updatersShown == 1; }, kLimit));
    EXPECT_EQ(windowsMade, 1);
    EXPECT_TRUE(PedalPickerInterractor::isUpdaterPresented());
    ASSERT_TRUE(interactor->getUpdaterSetup());
    EXPECT_EQ(interactor->getUpdaterSetup()->deviceName, "Pedal ESN-1");
    // The scanner is paused while the updater is open: every pedal left the list.
    EXPECT_EQ(manager->pauseCount(), 1);
    EXPECT_TRUE(manager->getDeviceList().empty());
    // Dropped as well, since the updater is open. The final count of two windows is one for a and
    // one for b after the close.
    interactor->prepareUpdater(b);

    // Closed (twice, as a careless caller might): the scanner resumes once.
    presenter->closeUpdater();
    presenter->closeUpdater();
    ASSERT_TRUE(main.pumpUntil([] { return !PedalPickerInterractor::isUpdaterPresented(); }, kLimit));
    EXPECT_EQ(manager->pauseCount(), 0);

    interactor->prepareUpdater(b);
    ASSERT_TRUE(main.pumpUntil([&] { return updatersShown == 2; }, kLimit));
    EXPECT_EQ(interactor->getUpdaterSetup()->deviceName, "Pedal ESN-2");
    presenter->closeUpdater();
    ASSERT_TRUE(main.pumpUntil([] { return !PedalPickerInterractor::isUpdaterPresented(); }, kLimit));
    EXPECT_EQ(windowsMade, 2);
}

TEST_F(PickerCore, TheUpdaterWorkerIsAnEngineThreadUntilItIsJoined)
{
    // Counts the running engine threads by name, so a second worker would show as 2 and not just
    // as present.
    const auto listed = [] {
        const auto running = DC::ThreadFactory::runningEngineThreads();
        return std::count(running.begin(), running.end(), "picker-updater");
    };
    interactor->start();
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    list({a});
    interactor->prepareUpdater(a);
    ASSERT_TRUE(main.pumpUntil([&] { return updatersShown == 1; }, kLimit));
    EXPECT_EQ(listed(), 1);
    interactor->stop();
    // Read without pumping or waiting, so stop() must have ended the worker by the time it
    // returns.
    EXPECT_EQ(listed(), 0);
}

TEST_F(PickerCore, TheUpdatePromptsActionOpensTheUpdater)
{
    interactor->start();
    auto old = pedal(DC::Osmuth, "ESN-1", 1);
    old->updateRequired = true;
    list({old});
    presenter->pedalSelectedByUser(0);
    ASSERT_TRUE(main.pumpUntil([&] { return !promptActions.empty(); }, kLimit));
    // Takes the stored action and runs it, as the user would by accepting the prompt. The prompt
    // by itself opens no updater.
    promptActions.front()();
    ASSERT_TRUE(main.pumpUntil([&] { return updatersShown == 1; }, kLimit));
    presenter->closeUpdater();
    ASSERT_TRUE(main.pumpUntil([] { return !PedalPickerInterractor::isUpdaterPresented(); }, kLimit));
}

TEST_F(PickerCore, StoppingWithTheUpdaterOpenEndsTheWorkerAndLeavesTheScannerPaused)
{
    interactor->start();
    auto a = pedal(DC::Osmuth, "ESN-1", 1);
    list({a});
    interactor->prepareUpdater(a);
    ASSERT_TRUE(main.pumpUntil([&] { return updatersShown == 1; }, kLimit));

    int served = 0;
    // The presented flag is down as soon as stop() returns, with no pumping. Unlike
    // closeUpdater(), it leaves the pause count at 1.
    interactor->stop([&] { ++served; });
    EXPECT_FALSE(PedalPickerInterractor::isUpdaterPresented());
    EXPECT_EQ(manager->pauseCount(), 1);
    // Nothing opens after the stop.
    interactor->prepareUpdater(a);
    EXPECT_FALSE(PedalPickerInterractor::isUpdaterPresented());
    EXPECT_EQ(windowsMade, 1);
    // Stopping an interactor that has already stopped has to return as well.
    interactor->stop();
}
