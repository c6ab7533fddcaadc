// Drops two Osmuth presets into the library stored in the data folder given
// as its argument, and is killed by its own store between the drop's two
// writes: once the first is committed, when the second would begin.
//
//     library-drop-probe DATA_FOLDER
//
// Ends with status 2 when it cannot start, 3 when the kill never came.

#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Core.h"
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include <signal.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>

namespace {

// The real binding, but once armed, the second write waits until the first
// is committed, then kills the process.
class KilledAtSecondWrite : public DataBaseBinding {
public:
    // The store is kept as a plain reference, so it must outlive this object and the writes it
    // hands out. The real binding is shared and stays alive with it.
    KilledAtSecondWrite(std::shared_ptr<DataBaseInterfaceOSX> real, DataBase& store)
        : real(std::move(real)), store(store)
    {
    }

    // Stays false while the library loads, so writes made during loading pass straight through and
    // are not counted. It is set just before the drop.
    std::atomic<bool> armed{false};

    void getPresetList(PresetListCompletion completion) override { real->getPresetList(std::move(completion)); }
    void getNodeList(std::weak_ptr<PresetLibrary> library, NodeListCompletion completion) override
    {
        real->getNodeList(std::move(library), std::move(completion));
    }
    void getPreset(std::string uuid, PresetCompletion completion) override
    {
        real->getPreset(std::move(uuid), std::move(completion));
    }
    void clearDataBase(std::function<void()> completion) override { real->clearDataBase(std::move(completion)); }
    PreparedWrite prepareSaveNodes(const std::vector<std::shared_ptr<PresetList::Node>>& nodes) override
    {
        // Preparing writes nothing and counts nothing. The count goes up when the returned write
        // is run, so what matters is the order of running, not of preparing.
        return counted(real->prepareSaveNodes(nodes));
    }
    PreparedWrite prepareSavePresets(const std::vector<std::shared_ptr<Preset>>& presets) override
    {
        return counted(real->prepareSavePresets(presets));
    }
    PreparedWrite prepareRemoveObjects(const std::vector<CoreTypes::UUID>& uuids) override
    {
        // Removals are passed on uncounted, armed or not, so they can neither use up the first
        // write nor trigger the kill.
        return real->prepareRemoveObjects(uuids);
    }
    void updatePreset(std::shared_ptr<Preset> preset, ErrorCompletion completion) override
    {
        real->updatePreset(std::move(preset), std::move(completion));
    }
    void savePedal(StoredPedal pedal, ErrorCompletion completion) override
    {
        real->savePedal(std::move(pedal), std::move(completion));
    }
    void readPedals(PedalsCompletion completion) override { real->readPedals(std::move(completion)); }
    void saveCache(std::string esn, std::shared_ptr<PresetCacheEntry> block, ErrorCompletion completion) override
    {
        real->saveCache(std::move(esn), std::move(block), std::move(completion));
    }
    void getCache(std::string esn, CacheCompletion completion) override
    {
        real->getCache(std::move(esn), std::move(completion));
    }

private:
    // The returned write captures this object as a raw pointer, so it must not be run after the
    // binding is gone.
    PreparedWrite counted(PreparedWrite write)
    {
        return [this, write = std::move(write)](ErrorCompletion completion) {
            // While unarmed, the test stops at its first half and the counter stays at 0. Once
            // armed, the first write raises it to 1 and goes through; the second raises it to 2
            // and is held back.
            if (!armed || ++writes < 2) {
                write(std::move(completion));
                return;
            }
            // The store's queue runs in order: its answer comes once the first write is committed.
            store.getPresetList([](std::vector<PresetRealmObject>, DCError) { raise(SIGKILL); });
        };
    }

    std::atomic<int> writes{0};
    std::shared_ptr<DataBaseInterfaceOSX> real;
    DataBase& store;
};

std::shared_ptr<Preset> osmuthPreset(const std::string& name)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = DC::Osmuth;
    // The name is pasted into the JSON without escaping, so it must hold no quote or backslash.
    // "Dropped A" gives {"info":{"name":"Dropped A"}}.
    preset->setJsonParameters("{\"info\":{\"name\":\"" + name + "\"}}");
    preset->setName(name, false);
    return preset;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string data = argv[1];
    // The other two folders are siblings made by suffix: /x/lib gives /x/lib-former and
    // /x/lib-tmp. Pass the argument without a trailing slash, or they would land inside the data
    // folder.
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(data, data + "-former", data + "-tmp");
    DataBase store(folders);
    if (store.start(DatabaseStartOption::Default).code != 0)
        return 2;
    const auto binding = std::make_shared<KilledAtSecondWrite>(DataBaseInterfaceOSX::init(store), store);
    // Installed before the manager and its library are created, so a binding they look up from
    // here on is the counting one.
    DataBaseBinding::setShared(binding);

    auto manager = std::make_shared<DataManager>();
    Core::Instance()->dataManager.store(manager);
    const auto library = manager->getPresetLibrary();
    std::promise<PresetList::NodePtr> loaded;
    auto observable = library->getPresetList();
    // Setting a promise twice throws, so lists after the first are ignored. The flag sits behind a
    // shared pointer so that copies of the callback share it.
    observable->onNext([&loaded, once = std::make_shared<bool>(false)](PresetList::NodePtr root) {
        if (!*once) {
            *once = true;
            loaded.set_value(root);
        }
    });
    // Asked for after the callback is in place, so the answer cannot arrive unheard.
    library->getLinkedLibraryNodesRequest();
    auto rootFuture = loaded.get_future();
    if (rootFuture.wait_for(std::chrono::seconds(60)) != std::future_status::ready)
        return 2;

    auto interactor = std::make_shared<PresetLibraryInterractor>();
    interactor->setModel(rootFuture.get(), library->getBin());
    manager->setDraggedPresets({osmuthPreset("Dropped A"), osmuthPreset("Dropped B")});
    // Armed last, once loading is over and the drag is set, so the drop's own first write is
    // number one.
    binding->armed = true;
    interactor->copyFromPedalPresets(nullptr, false);

    std::promise<void> never;
    // Nobody fulfils this promise: the wait keeps the process alive for up to a minute while the
    // writes run, and the kill is expected to end it here.
    never.get_future().wait_for(std::chrono::seconds(60));
    return 3;
}
