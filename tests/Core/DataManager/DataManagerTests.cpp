/*
 * Runs DataManager against an in-memory LibraryStore put in place of the shared database. The
 * fixture installs the store and a pedal adapter before each test and takes both away afterwards.
 * Tests seed the store or read its call counts directly, then drive the manager through its public
 * calls. Pedal lists come back through callbacks, so those tests wait on a future, while saving a
 * pedal gives no signal and is polled for.
 */
#include "LibraryStore.h"

#include "BackupManager/Backup.h"
#include "DataManager/DataManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;
using librarytest::LibraryStore;

namespace {

// Device objects are the device layer's: a record of our own stands in,
// seen through the interface's adapter.
struct FakePedal {
    std::string esn;
    std::uint16_t fidpid = 0;
};

std::shared_ptr<DC::BaseDevice> asDevice(const std::shared_ptr<FakePedal>& pedal)
{
    // The aliasing constructor shares ownership with the FakePedal pointer, so the record is still
    // destroyed as a FakePedal. The BaseDevice pointer is only a disguise: nothing may call
    // through it, and it has to be cast back before its fields are read.
    return std::shared_ptr<DC::BaseDevice>(pedal, reinterpret_cast<DC::BaseDevice*>(pedal.get()));
}

class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DataBaseBinding::setShared(store);
        DataBaseInterface::PedalAdapter adapter;
        adapter.identify = [](const DC::BaseDevice& device) {
            // Undoes the cast in asDevice, so it holds only for devices made there or by the make
            // function below.
            const auto& pedal = reinterpret_cast<const FakePedal&>(device);
            return StoredPedal{pedal.esn, pedal.fidpid};
        };
        adapter.make = [](const StoredPedal& stored) {
            return asDevice(std::make_shared<FakePedal>(FakePedal{stored.esn, stored.fidpid}));
        };
        DataBaseInterface::setPedalAdapter(adapter);
    }
    void TearDown() override
    {
        // Both settings are made through static calls and would outlive the fixture, leaving the
        // next test with this test's store.
        DataBaseBinding::setShared(nullptr);
        DataBaseInterface::setPedalAdapter({});
    }

    std::shared_ptr<LibraryStore> store = std::make_shared<LibraryStore>();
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
    // The same preset twice is deliberate: the buffer keeps duplicates, hence the size of 2.
    manager.setDraggedPresets({preset, preset});
    EXPECT_EQ(manager.getDraggedPresets().size(), 2u);
    // Setting presets leaves the folders and the backup.
    EXPECT_EQ(manager.getDraggedFolders().front(), folder);
    EXPECT_EQ(manager.getDraggedBackup(), backup);

    // Clearing the list handed out clears the buffer.
    manager.getDraggedPresets().clear();
    EXPECT_TRUE(manager.getDraggedPresets().empty());
    manager.setDraggedPresets({preset});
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
        watch = preset;
        // The node is detached here and the local pointers end with the block, which leaves the
        // manager's drag list to keep the preset alive.
        folder->children.front()->removePermanently();
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(manager.getDraggedPresets().front()->getName(), "kept");
}

TEST_F(DataManagerTest, KnownPedalsByTheirSerialNumber)
{
    // Serial A1 is listed twice. The map has one entry per serial and the later record wins, so
    // three records give two devices and A1 ends up with 0x1203, not 0x1201.
    store->pedals = {{"A1", 0x1201}, {"B2", 0x1802}, {"A1", 0x1203}};
    {
        DataManager manager;
        std::promise<DataManager::DeviceMap> known;
        manager.getDeviceList([&known](DataManager::DeviceMap devices) { known.set_value(std::move(devices)); });
        auto future = known.get_future();
        ASSERT_EQ(future.wait_for(5s), std::future_status::ready);
        auto devices = future.get();
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(reinterpret_cast<const FakePedal&>(*devices.at("A1")).fidpid, 0x1203);
    }

    // The three pedals are still in the store, but the error takes precedence: the callback is
    // still called, with an empty map, so a caller waiting for it is not left hanging.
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
    manager.savePedal(asDevice(std::make_shared<FakePedal>(FakePedal{"C3", 0x1201})));
    bool restored = false;
    manager.storeCache("C3", {});
    manager.restoreCache("C3", [&restored](DataManager::PresetCache) { restored = true; });
    // Up to 2500 rounds of 2 ms allow about 5 seconds for the save to reach the store, and the
    // loop ends as soon as it is counted.
    for (int i = 0; i < 2500 && store->count("savePedal:C3") == 0; ++i)
        std::this_thread::sleep_for(2ms);
    EXPECT_EQ(store->count("savePedal:C3"), 1);
    // restoreCache never calls back.
    EXPECT_FALSE(restored);
    EXPECT_NE(manager.getPresetLibrary(), nullptr);
    EXPECT_EQ(manager.getPresetLibrary(), manager.getPresetLibrary());
}
