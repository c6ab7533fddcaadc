/*
 * Seeds a temporary database with one pedal folder, 50 user folders and 5,000 presets, then times
 * reading it back through a new library object each round. Seeding and loading both go through the
 * binding that init sets up over the store, so that has to come first. Callbacks deliver the
 * results, and promises make the benchmark thread wait for them.
 */
#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <vector>

namespace {

// Loading a stored library of 5,000 presets (one pedal folder, 50 user folders
// of 100 presets) into the preset library's tree, as the library panel asks.
void BM_LoadLibraryOf5000PresetsIntoTheTree(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvel-library-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable copy ending in a null character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const std::string path = mkdtemp(name.data());
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(path, "", path + "/tmp");
    DataBase store(folders);
    store.start(DatabaseStartOption::Default);
    DataBaseInterfaceOSX::init(store);

    {
        auto interface = std::make_shared<DataBaseInterface>();
        auto library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
        auto root = std::make_shared<PresetList::Node>();
        auto pedal = std::make_shared<PresetList::FolderNode>(DC::DeviceType::Cendral);
        root->addChild(pedal);
        const std::string json(600, 'j');
        for (int f = 0; f < 50; ++f) {
            auto user = std::make_shared<PresetList::FolderNode>("Folder " + std::to_string(f));
            pedal->addChild(user);
            for (int p = 0; p < 100; ++p) {
                auto preset = std::make_shared<Preset>();
                preset->setJsonParameters(json);
                preset->setName("Preset " + std::to_string(p), false);
                user->addChild(std::make_shared<PresetList::PresetNode>(preset));
            }
        }
        std::promise<void> saved;
        // The save is taken as finished at the second callback; the equality test keeps a later
        // one from setting the promise again, which would throw.
        std::atomic<int> steps{0};
        library->addLibraryNodes(root, [&](DCError) {
            if (++steps == 2)
                saved.set_value();
        });
        saved.get_future().wait();
    }

    for (auto _ : state) {
        auto interface = std::make_shared<DataBaseInterface>();
        auto library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
        // Shared with the subscriber, so a delivery after this round's locals are gone still finds
        // them alive.
        auto loaded = std::make_shared<std::promise<std::size_t>>();
        auto once = std::make_shared<std::atomic<bool>>(false);
        library->getPresetList()->onNext([loaded, once](std::shared_ptr<PresetList::Node> tree) {
            // Only the first tree delivered counts, as a promise can be set just once.
            if (!once->exchange(true))
                loaded->set_value(PresetList::Node::getFlatArrayAllChilds(tree).size());
        });
        library->getLinkedLibraryNodesRequest();
        const std::size_t nodes = loaded->get_future().get();
        // The seeded tree has 1 root + 1 pedal folder + 50 user folders + 50 * 100 presets = 5052
        // nodes.
        if (nodes != 5052)
            state.SkipWithError("the tree did not come back whole");
        // Releasing the tree's owners is kept out of the load time.
        state.PauseTiming();
        library.reset();
        interface.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 5000);
    DataBaseBinding::setShared(nullptr);
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

} // namespace

// Real time counts the wait on the future, which the benchmark thread's CPU time would leave out.
BENCHMARK(BM_LoadLibraryOf5000PresetsIntoTheTree)->Unit(benchmark::kMillisecond)->UseRealTime();
