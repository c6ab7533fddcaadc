/*
 * Runs the presenter on a node tree built in memory and lets a test read back what it showed and
 * stored. A test fills root with the helper functions and calls load(); the tree then goes from
 * the store through the library and interactor to the presenter and ends in Output, whose counters
 * tell the waits that a rebuild is done. Waits for the presenter pump the main queue, while waits
 * for writes and for the bus block on a future. Rig replaces the shared store and data manager
 * while it lives, so only one may exist at a time.
 */
#pragma once

// The library panel's core (interactor and presenter) over a recording store
// of the test's own, on a device manager and data manager of its own, with
// the main-thread hop pumped by the test and everything the presenter
// publishes recorded.

#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"

#include "Controllers/PedalPresets/PedalPresetsRig.h"
#include "Core/4-Data/DataManager/LibraryStore.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace LibraryTest {

using namespace PresetList;
using namespace std::chrono_literals;
using DC::Events::EventName;
// A limit, not a delay: the waits end as soon as their condition holds.
constexpr auto kWait = std::chrono::milliseconds(20000);

// What the presenter published, as the bridge would receive it.
struct Output : PresetLibraryViewOutput {
    void updateTripleTree(const Columns& given) override
    {
        std::lock_guard lock(mutex);
        tables = given;
    }
    void updateDataTree(const NodeList& given, std::shared_ptr<const Indexes> passing) override
    {
        std::lock_guard lock(mutex);
        rows = given;
        indexes = std::move(passing);
        // What the bridge reads: every row's position is in place by now.
        sortIndexes.clear();
        // The numbers are copied because rows holds only pointers to shared nodes, whose sortIndex
        // a later rebuild can change.
        for (const auto& node : given)
            sortIndexes.push_back(node->sortIndex);
        // Raised under the same lock as the rows, so whoever sees the new count also finds the new
        // rows.
        ++trees;
    }
    void updateBackupTree(const NodeList& given) override
    {
        std::lock_guard lock(mutex);
        backups = given;
        ++backupTrees;
    }
    void updateProgress(const std::string& message, float progress, bool finished) override
    {
        // std::to_string writes six decimals: 0.5 is recorded as 0.500000.
        note("progress:" + message + ":" + std::to_string(progress) + (finished ? ":finished" : ""));
    }
    void showPresetsLoader(bool shown) override { note(std::string("presetsLoader:") + (shown ? "on" : "off")); }
    void showPresetsPlaceholder(bool shown) override
    {
        note(std::string("presetsPlaceholder:") + (shown ? "on" : "off"));
    }
    void showBackupsLoader(bool shown) override { note(std::string("backupsLoader:") + (shown ? "on" : "off")); }
    void showBackupsPlaceholder(bool shown) override
    {
        note(std::string("backupsPlaceholder:") + (shown ? "on" : "off"));
    }

    void note(std::string line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    int treeCount()
    {
        std::lock_guard lock(mutex);
        return trees;
    }
    NodeList shownRows()
    {
        std::lock_guard lock(mutex);
        return rows;
    }

    std::mutex mutex;
    Columns tables;
    NodeList rows;
    std::vector<std::uint16_t> sortIndexes;
    std::shared_ptr<const Indexes> indexes;
    NodeList backups;
    std::vector<std::string> lines;
    int trees = 0;
    int backupTrees = 0;
};

inline std::shared_ptr<Preset> makePreset(DC::DeviceType type, const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    // The name goes into the JSON unescaped, so it must hold no quote or backslash.
    preset->setJsonParameters("{\"info\":{\"name\":\"" + name + "\"}}");
    preset->setName(name, false);
    return preset;
}

inline std::shared_ptr<FolderNode> pedalFolder(const NodePtr& root, DC::DeviceType type)
{
    auto folder = std::make_shared<FolderNode>(type);
    root->addChild(folder);
    return folder;
}

inline std::shared_ptr<FolderNode> userFolder(const NodePtr& parent, const std::string& name)
{
    auto folder = std::make_shared<FolderNode>(name);
    parent->addChild(folder);
    return folder;
}

inline std::shared_ptr<PresetNode> presetIn(const NodePtr& folder, const std::string& name)
{
    // The preset takes its device type from the folder, which must therefore already answer with
    // the right one.
    auto node = std::make_shared<PresetNode>(makePreset(folder->getPedalType(), name));
    folder->addChild(node);
    return node;
}

inline std::vector<std::string> childNames(const NodePtr& node)
{
    std::vector<std::string> names;
    for (const auto& child : node->children)
        names.push_back(child->getName());
    return names;
}

inline std::vector<std::string> idsOf(const NodeList& nodes)
{
    std::vector<std::string> ids;
    for (const auto& node : nodes)
        ids.push_back(node->uuid.getString());
    return ids;
}

class Rig {
public:
    Rig()
    {
        DataBaseBinding::setShared(store);
        previousData = Core::Instance()->dataManager.exchange(data);
        // root is read when the library asks for the tree, not here, so a test can go on filling
        // it until load().
        store->tree = [this](PresetLibrary&) { return root; };
        interactor->linkToPresetLibrary();
        interactor->setPresenter(presenter);
        presenter->setOutput(output);
        interactor->start();
        // Only these four events are recorded. The handler runs on the bus's queue, hence the
        // lock.
        published = DC::Events::subscribeMessages(
            bus(),
            {EventName::LRPanelGotFocus, EventName::CopyBufferUpdated, EventName::DragSessionStarted,
             EventName::DragSessionEnded},
            [this](const DC::Events::Message& message) {
                std::lock_guard lock(mutex);
                messages.push_back(message);
            },
            DC::Events::Delivery::BusQueue);
    }
    ~Rig()
    {
        // The subscription goes first, as its handler uses this object's mutex and messages. The
        // interactor and devices are stopped while the test's data manager is still in place; only
        // then does the earlier one return.
        published.reset();
        interactor->stop();
        for (const auto& device : devices)
            device->stopInteractions();
        Core::Instance()->dataManager.store(previousData);
        DataBaseBinding::setShared(nullptr);
    }

    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }
    PresetLibrary& library() { return *data->getPresetLibrary(); }

    // Loads `root` through the library and waits for the rows it gives.
    void load()
    {
        const int before = output->treeCount();
        interactor->startDataUpdate();
        // A failed ASSERT leaves load() only, not the test that called it. The count was read
        // before the update, so a rebuild that is over before the wait starts still counts.
        ASSERT_TRUE(main.pumpUntil([&] { return output->treeCount() > before; }, kWait));
    }
    // Pumps until the presenter rebuilt after `before` rebuilds.
    bool waitRebuild(int before)
    {
        return main.pumpUntil([&] { return output->treeCount() > before; }, kWait);
    }
    bool pumpUntil(const std::function<bool()>& done) { return main.pumpUntil(done, kWait); }

    // The node lists stored since `from`, once every write asked before has run.
    std::vector<std::vector<std::string>> savesSince(std::size_t from)
    {
        // The empty marker node is saved last, so its callback means that the writes asked for
        // earlier have run. Its own list is cut off by end() - 1: with from = 2 and three lists
        // stored, the marker makes four and only the third is returned. It stays in the store, so
        // take a new start count for the next call.
        auto marker = std::make_shared<Node>();
        std::promise<void> done;
        library().saveNodesToDatabase({marker}, [&](DCError) { done.set_value(); });
        EXPECT_EQ(done.get_future().wait_for(kWait), std::future_status::ready);
        std::lock_guard lock(store->mutex);
        std::vector<std::vector<std::string>> saved(store->savedNodes.begin() + static_cast<long>(from),
                                                    store->savedNodes.end() - 1);
        return saved;
    }
    // The number of node lists stored once every write asked before has run.
    std::size_t settled()
    {
        // Called for its wait alone. The marker it leaves is counted: two stored lists give 3, and
        // savesSince(3) then starts behind the marker.
        savesSince(0);
        return savedCount();
    }
    std::size_t savedCount()
    {
        std::lock_guard lock(store->mutex);
        return store->savedNodes.size();
    }

    // Records of event E published since the last clear, once `count` came.
    template <EventName E>
    std::vector<DC::Events::RecordOf<E>> publishedOf(std::size_t count)
    {
        std::vector<DC::Events::RecordOf<E>> out;
        // On a timeout this returns what has come, so callers must check the size; more than count
        // is possible too. An event the constructor doesn't subscribe to never arrives and uses up
        // the whole wait.
        main.pumpUntil(
            [&] {
                // The condition is tested repeatedly and reads all messages each time; without
                // this, records would pile up twice.
                out.clear();
                std::lock_guard lock(mutex);
                for (const auto& message : messages)
                    if (message.name() == E)
                        out.push_back(message.record<E>());
                return out.size() >= count;
            },
            count == 0 ? std::chrono::milliseconds(0) : kWait);
        return out;
    }
    // Every message published so far has been delivered.
    void flushBus()
    {
        // An extra event is sent through the same queue, and its arrival shows that those
        // published before it were handled. It isn't one of the recorded four, so it leaves
        // nothing in messages.
        std::promise<void> done;
        auto once = DC::Events::subscribe<EventName::DeviceStartLoadPreset>(
            bus(), [&] { done.set_value(); }, DC::Events::Delivery::BusQueue);
        DC::Events::publish<EventName::DeviceStartLoadPreset>(bus());
        EXPECT_EQ(done.get_future().wait_for(kWait), std::future_status::ready);
    }
    void clearMessages()
    {
        // Events still queued would land after the clearing; flushBus() first avoids that.
        std::lock_guard lock(mutex);
        messages.clear();
    }

    std::shared_ptr<PresetsTest::Pedal> pedal(DC::DeviceType type, int slots, const std::string& serial)
    {
        auto device = PresetsTest::Pedal::make(type, slots);
        device->setSerialNumber(serial);
        // Kept so that the destructor can stop it. The device is listed but not made current here;
        // a test does that itself.
        devices.push_back(device);
        recorder.manager->addDeviceToList(serial, device);
        return device;
    }

    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<librarytest::LibraryStore> store = std::make_shared<librarytest::LibraryStore>();
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>();
    std::shared_ptr<DataManager> previousData;
    NodePtr root = std::make_shared<Node>();
    // Declared before the presenter, whose initialiser uses it: members are built in the order
    // they are declared.
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    std::shared_ptr<Output> output = std::make_shared<Output>();
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;

    std::mutex mutex;
    std::vector<DC::Events::Message> messages;
    DC::Events::Subscription published;
};

} // namespace LibraryTest
