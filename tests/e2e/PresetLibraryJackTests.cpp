// The library panel's core and the pedal preset list's core (the real
// interactors and presenters) on the real engine against a stateful
// pedal-sim Osmuth over JACK, with the library in a store of the test's own:
// a library preset dragged onto a slot and written reaches the pedal, and
// slots dragged onto the library stay there after a restart.

#include "PlatformServices.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "Core.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "Models/PresetOperations.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <mutex>

namespace {

using namespace std::chrono_literals;
using namespace PresetList;
// Bounds flush()'s wait and is handed to the pump as its limit; a wait whose condition comes true
// ends then, so only a failing run spends the two minutes.
constexpr auto kLong = std::chrono::milliseconds(120000);

// Puts the low 14 bits of the process id into two 7-bit bytes, so that runs at once differ as a
// rule: pid 4660 gives 0x24 and 0x34, hence "2C24347C0106". The 12 characters and the terminator
// fit the buffer of 16.
std::string serialNumber()
{
    char text[16];
    std::snprintf(text, sizeof text, "2C%02X%02X7C0106", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    return text;
}

class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp writes the unique name over the X's in place, so it needs a writable string that
        // ends in them; path_ copies the result before the pattern goes.
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "orvel-library-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempFolder()
    {
        // With an error code given, a removal that fails is not thrown out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    std::string path_;
};

// A view that draws nothing. The tests note `trees` before an action and wait for it to grow,
// which tells them that a data tree has come since.
struct Rows : PresetLibraryViewOutput {
    void updateTripleTree(const Columns&) override {}
    void updateDataTree(const NodeList&, std::shared_ptr<const Indexes>) override { ++trees; }
    void updateBackupTree(const NodeList&) override {}
    void updateProgress(const std::string&, float, bool) override {}
    void showPresetsLoader(bool) override {}
    void showPresetsPlaceholder(bool) override {}
    void showBackupsLoader(bool) override {}
    void showBackupsPlaceholder(bool) override {}
    int trees = 0;
};

// The library's core over a store opened on `folders`.
struct Library {
    // The store is opened and bound, and this object's DataManager put into Core, before the
    // interactor is linked and started. EXPECT is used because gtest's ASSERT macros do not work
    // in a constructor.
    explicit Library(const std::shared_ptr<LinuxDefaultFolderProvider>& folders) : store(folders)
    {
        EXPECT_EQ(store.start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(store);
        previousData = Core::Instance()->dataManager.exchange(data);
        interactor->linkToPresetLibrary();
        interactor->setPresenter(presenter);
        presenter->setOutput(rows);
        interactor->start();
    }
    ~Library()
    {
        // The interactor stops before the flush, and the flush comes before the store closes, so
        // saves still under way have a store to go to.
        interactor->stop();
        flush();
        Core::Instance()->dataManager.store(previousData);
        store.close();
        DataBaseBinding::setShared(nullptr);
    }
    // Saves an empty set of nodes and waits for its callback, relying on earlier saves being done
    // by then. The wait blocks without pumping the main queue, so the callback must not depend on
    // that queue.
    void flush()
    {
        std::promise<void> done;
        data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { done.set_value(); });
        EXPECT_EQ(done.get_future().wait_for(kLong), std::future_status::ready);
    }
    // Finds the node by identity, not by name, and gives -1 if it is not listed. The row holds
    // only until the list changes, so callers ask for it right before use.
    int rowOf(const NodePtr& node) const
    {
        const auto& list = presenter->getFlatNodes();
        const auto at = std::find(list.begin(), list.end(), node);
        return at == list.end() ? -1 : static_cast<int>(at - list.begin());
    }
    // Null while no tree is loaded or the root has no such folder; names() turns that into an
    // empty list, so a comparison fails instead of crashing.
    NodePtr osmuthFolder() const
    {
        const auto root = interactor->getModel().root;
        if (root)
            for (const auto& child : root->children)
                if (child->getPedalType() == DC::Osmuth)
                    return child;
        return nullptr;
    }

    // Members are built in this order and destroyed in reverse: the store outlasts those below it,
    // and the interactor exists before the presenter that is built from it.
    DataBase store;
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>();
    std::shared_ptr<DataManager> previousData;
    std::shared_ptr<PresetLibraryInterractor> interactor = std::make_shared<PresetLibraryInterractor>();
    std::shared_ptr<PresetLibraryPresenter> presenter = std::make_shared<PresetLibraryPresenter>(interactor);
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
};

std::vector<std::string> names(const NodePtr& folder)
{
    std::vector<std::string> list;
    if (folder)
        for (const auto& child : folder->children)
            list.push_back(child->getName());
    return list;
}

} // namespace

TEST(PresetLibraryOnJack, LibraryPresetsReachThePedalAndDroppedSlotsStayInTheLibrary)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string serial = serialNumber();
    // The simulated pedal gets the serial that getDevice() is asked for below.
    e2e::SimProcess sim({"--stateful", "Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";
    TempFolder temp;
    auto folders =
        std::make_shared<LinuxDefaultFolderProvider>(temp.path_ + "/data", temp.path_ + "/former", temp.path_ + "/tmp");
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.folders = folders;
    });
    TestMainQueue main;
    const auto pumpUntil = [&](const std::function<bool()>& done) {
        return main.pumpUntil(
            [&] {
                // The predicate never holds, so each check first gives the simulator's output up
                // to 5 ms, which also keeps the loop from spinning.
                sim.waitForOutput([](const std::string&) { return false; }, 5ms);
                return done();
            },
            kLong);
    };
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    auto previous = Core::Instance()->deviceManager.exchange(manager);

    // Declared outside both blocks because it is filled before the restart and compared after it.
    std::vector<std::string> expectedTop;
    {
        Library library(folders);
        PedalPresetsInterractor list;
        auto listPresenter = std::make_shared<PedalPresetsPresenter>(&list);
        list.setPresenter(listPresenter);
        // Guards `shown`, which the model callback replaces and the checks read.
        std::mutex mutex;
        PedalPresetsModel shown;
        listPresenter->registerModelUpdatedCallback([&](PedalPresetsModel model, std::uint16_t) {
            std::lock_guard lock(mutex);
            shown = std::move(model);
        });
        list.start();
        // The lock is held only while the condition is evaluated, not while the queue is pumped,
        // so a callback that the pump runs can take the mutex.
        const auto listed = [&](const std::function<bool(const PedalPresetsModel&)>& done) {
            return pumpUntil([&] {
                std::lock_guard lock(mutex);
                return done(shown);
            });
        };
        // The size is checked as well because all_of is true for an empty list; a slot that is
        // null or has no name yet means the list is still incomplete.
        const auto filled = [](const PedalPresetsModel& model) {
            return !model.isLoading && model.presets.size() == 300u &&
                   std::all_of(model.presets.begin(), model.presets.end(),
                               [](const auto& slot) { return slot && !slot->getName().empty(); });
        };

        std::shared_ptr<DC::BaseDevice> device;
        ASSERT_TRUE(pumpUntil([&] {
            device = manager->getDevice(serial);
            return device && device->getState() == DeviceConnectionState::Connected;
        }));
        manager->setCurrentDevice(device);
        ASSERT_TRUE(listed([&](const PedalPresetsModel& model) { return model.device == device && filled(model); }))
            << sim.output();

        // The library holds "LIB" in its Osmuth folder: slot 0 renamed, dropped outside any row.
        int trees = library.rows->trees;
        library.presenter->initialDataLoad();
        // The count was taken before the load was asked for, so an update that arrives at once is
        // not missed.
        ASSERT_TRUE(pumpUntil([&] { return library.rows->trees > trees; }));
        list.startDragSession({0});
        trees = library.rows->trees;
        library.presenter->copyFromPedalPresets(-1);
        const auto osmuth = library.osmuthFolder();
        // Nothing is pumped between the drop and these checks: the copy has to be in the model
        // when copyFromPedalPresets returns.
        ASSERT_TRUE(osmuth);
        ASSERT_EQ(names(osmuth).size(), 1u);
        library.presenter->rename(library.rowOf(osmuth->children.front()), "LIB");
        ASSERT_TRUE(pumpUntil([&] { return library.rows->trees > trees; }));
        ASSERT_EQ(names(osmuth), (std::vector<std::string>{"LIB"}));

        // Dragged onto slot 6 and written: the pedal keeps it there.
        library.presenter->startDragSession({library.rowOf(osmuth->children.front())}, false);
        // The call names only the target slot; which preset to copy comes from the drag session,
        // so it has to run before endDragSession.
        list.copyFromPresetLibrary(6);
        library.presenter->endDragSession();
        ASSERT_TRUE(listed([](const PedalPresetsModel& model) {
            // The size test comes first so that index 6 exists. The changed flag shows an edit not
            // yet written to the pedal.
            return model.presets.size() > 6 && model.presets[6]->getName() == "LIB" && model.presets[6]->getIsChanged();
        }));
        list.writePedalPresetRequest();
        ASSERT_TRUE(listed([](const PedalPresetsModel& model) {
            return std::none_of(model.presets.begin(), model.presets.end(),
                                [](const auto& slot) { return slot && slot->getIsChanged(); });
        }));
        list.readPedalPresetRequest();
        ASSERT_TRUE(listed([&](const PedalPresetsModel& model) {
            return filled(model) && model.presets[6]->getName() == "LIB" && !model.presets[6]->getIsChanged();
        })) << sim.output();
        // The device's own list is checked too, besides the model the presenter hands to the view.
        EXPECT_EQ(device->getPresetList().at(6)->getName(), "LIB");

        // Slots 1 and 2 dropped outside any row: at the top of the Osmuth folder.
        std::vector<std::string> dragged;
        {
            // The names are copied under the lock, which is released before the drop, so a model
            // update during the drop can take it.
            std::lock_guard lock(mutex);
            dragged = {shown.presets[1]->getName(), shown.presets[2]->getName()};
        }
        list.startDragSession({1, 2});
        library.presenter->copyFromPedalPresets(-1);
        // The newly dropped slots keep their order and go ahead of what the folder held.
        expectedTop = {dragged[0], dragged[1], "LIB"};
        ASSERT_EQ(names(osmuth), expectedTop);
        // The model callback refers to locals of this block, so the list is stopped before they
        // go.
        list.stop();
    }

    // A restart: the store opened anew and the tree read again.
    {
        // The first Library has closed its store by now. This one has a new DataManager,
        // interactor and presenter and no pedal list beside it, so the names below come from the
        // store.
        Library library(folders);
        const int trees = library.rows->trees;
        library.presenter->initialDataLoad();
        ASSERT_TRUE(pumpUntil([&] { return library.rows->trees > trees; }));
        EXPECT_EQ(names(library.osmuthFolder()), expectedTop);
    }

    // Core gets its former manager back before this one is terminated, so it does not hand out a
    // terminated one; the simulator stops last, once the engine no longer uses it.
    Core::Instance()->deviceManager.store(previous);
    manager->terminate();
    sim.stop();
}
