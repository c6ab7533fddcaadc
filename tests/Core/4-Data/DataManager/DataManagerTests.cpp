/*
 * Runs a DataManager against an in-memory store, with plain device-base objects as its pedals. The
 * fixture puts its store and a pedal adapter in the shared places the database layer looks them
 * up, and restores the earlier ones when a test ends, so a DataManager belongs inside a test body.
 * The tests cover the drag buffers, the pedal map built from stored records, and which requests
 * reach the store. Answers that may come from another thread are awaited through a promise or the
 * store's own bounded wait.
 */
#include "LibraryStore.h"

#include "BackupRecord/Backup.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/Device/BaseDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using librarytest::LibraryStore;

namespace {

// A pedal of no kind: the device base with a serial number and a model code.
std::shared_ptr<DC::BaseDevice> fakePedal(const std::string& esn, std::uint16_t fidpid)
{
    auto pedal = std::make_shared<DC::BaseDevice>();
    pedal->setSerialNumber(esn);
    pedal->fidpid(fidpid);
    return pedal;
}

// Installs the test's store and a pedal adapter for the device base, and puts
// back what it found when it goes.
class InstalledStore {
public:
    explicit InstalledStore(std::shared_ptr<DataBaseBinding> store)
        : previousBinding(DataBaseBinding::shared()), previousAdapter(DataBaseInterface::getPedalAdapter())
    {
        // The initializer list has already read the old binding and adapter, so replacing both
        // here loses nothing.
        DataBaseBinding::setShared(std::move(store));
        DataBaseInterface::PedalAdapter adapter;
        // The two lambdas mirror each other: identify turns a device into the serial number and
        // model code to be stored, and make builds a device from such a pair. The cast narrows the
        // code to sixteen bits, the width fakePedal takes.
        adapter.identify = [](const DC::BaseDevice& device) {
            return StoredPedal{device.getSerialNumber(), static_cast<std::uint16_t>(device.fidpid())};
        };
        adapter.make = [](const StoredPedal& stored) { return fakePedal(stored.esn, stored.fidpid); };
        DataBaseInterface::setPedalAdapter(adapter);
    }
    ~InstalledStore()
    {
        DataBaseBinding::setShared(previousBinding);
        DataBaseInterface::setPedalAdapter(previousAdapter);
    }
    // A copy would put the same earlier values back a second time, at whatever moment it was
    // destroyed.
    InstalledStore(const InstalledStore&) = delete;
    InstalledStore& operator=(const InstalledStore&) = delete;

private:
    std::shared_ptr<DataBaseBinding> previousBinding;
    DataBaseInterface::PedalAdapter previousAdapter;
};

class DataManagerTest : public ::testing::Test {
protected:
    std::shared_ptr<LibraryStore> store = std::make_shared<LibraryStore>();
    // Declared after store because members are built in declaration order and this one needs it.
    // On the way out it goes first, so the earlier binding is back before the fixture lets go of
    // its store.
    InstalledStore installed{store};
};

} // namespace

TEST_F(DataManagerTest, TheDragStoreStartsEmptyAndIsSharedInPlace)
{
    DataManager manager;
    EXPECT_EQ(manager.getDraggedBackup(), nullptr);
    EXPECT_TRUE(manager.getDraggedPresets().empty());
    EXPECT_TRUE(manager.getDraggedFolders().empty());

    auto preset = std::make_shared<Preset>();
    auto folder = std::make_shared<PresetList::FolderNode>(std::string("F"));
    auto backup = std::make_shared<PresetList::BackupNode>(std::make_shared<Backup>("B", ""));
    manager.setDraggedFolders({folder});
    manager.setDraggedBackup(backup);
    // The same preset twice: the buffer keeps duplicates, so the size is 2.
    manager.setDraggedPresets({preset, preset});
    EXPECT_EQ(manager.getDraggedPresets().size(), 2u);
    // Setting presets leaves the folders and the backup.
    EXPECT_EQ(manager.getDraggedFolders().front(), folder);
    EXPECT_EQ(manager.getDraggedBackup(), backup);

    // Clearing the list handed out clears the buffer.
    manager.getDraggedPresets().clear();
    EXPECT_TRUE(manager.getDraggedPresets().empty());
    manager.setDraggedPresets({preset});
    // An empty list replaces the single preset; it is not ignored.
    manager.setDraggedPresets({});
    EXPECT_TRUE(manager.getDraggedPresets().empty());
    manager.setDraggedBackup(nullptr);
    EXPECT_EQ(manager.getDraggedBackup(), nullptr);
}

TEST_F(DataManagerTest, ADraggedPresetOutlivesItsTreeNode)
{
    DataManager manager;
    std::weak_ptr<Preset> watch;
    {
        auto folder = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
        auto preset = std::make_shared<Preset>();
        preset->setName("kept", false);
        folder->addChild(std::make_shared<PresetList::PresetNode>(preset));
        manager.setDraggedPresets({preset});
        // The weak pointer adds no owner. After the block the folder, the node and the local
        // pointer are gone, so only the drag buffer can still hold the preset.
        watch = preset;
        folder->children.front()->removePermanently();
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(manager.getDraggedPresets().front()->getName(), "kept");
}

TEST_F(DataManagerTest, KnownPedalsByTheirSerialNumber)
{
    // Three records, with A1 in two of them. The map keeps one entry per serial number and the
    // later record wins, so its size is 2 and A1 has the code 0x1203.
    store->pedals = {{"A1", 0x1201}, {"B2", 0x1802}, {"A1", 0x1203}};
    {
        DataManager manager;
        std::promise<DataManager::DeviceMap> known;
        manager.getDeviceList([&known](DataManager::DeviceMap devices) { known.set_value(std::move(devices)); });
        auto future = known.get_future();
        // The bounded wait makes a callback that never comes fail the test; get alone would block
        // for good.
        ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
        auto devices = future.get();
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices.at("A1")->fidpid(), 0x1203u);
    }

    // The three pedals are still in the store and are handed over together with the error, yet the
    // manager must answer with an empty map.
    store->pedalsError = DCErrorMake(DCErrorNoDatabase);
    DataManager manager;
    std::promise<DataManager::DeviceMap> failed;
    manager.getDeviceList([&failed](DataManager::DeviceMap devices) { failed.set_value(std::move(devices)); });
    auto future = failed.get_future();
    ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
    EXPECT_TRUE(future.get().empty());
}

TEST_F(DataManagerTest, SavesPedalsAndLeavesPresetCachesToTheDevices)
{
    DataManager manager;
    manager.savePedal(fakePedal("C3", 0x1201));
    bool restored = false;
    manager.storeCache("C3", {});
    manager.restoreCache("C3", [&restored](DataManager::PresetCache) { restored = true; });
    // The save may reach the store on another thread, so it is awaited before it is counted.
    EXPECT_TRUE(store->waitFor("savePedal:C3"));
    EXPECT_EQ(store->count("savePedal:C3"), 1);
    // restoreCache never calls back.
    EXPECT_FALSE(restored);
    EXPECT_NE(manager.getPresetLibrary(), nullptr);
    // Asking twice gives the same library and not a new one per call.
    EXPECT_EQ(manager.getPresetLibrary(), manager.getPresetLibrary());
}
