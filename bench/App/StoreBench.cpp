/*
 * Times two jobs of the preset database: saving 10,000 presets in one call, and loading a stored
 * library until its folder tree stands again. Each benchmark opens a DataBase in a temporary
 * folder of its own and fills it with generated records, whose UUIDs are built from a group and an
 * index so that no two records share one. The database and the library report through completions,
 * so each step blocks on a future until its completion has fired.
 */
#include "DataBaseInterface.h"
#include "DataManager/PresetLibrary.h"
#include "DataManager/PresetList/PresetList.h"
#include "Models/DCPreset.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <vector>

namespace {

// Declare it before the DataBase that uses it: locals are destroyed in reverse order, so the store
// is gone before its folder is deleted.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvel-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs a writable,
        // null-terminated copy of the pattern.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        path = mkdtemp(name.data());
        folders = std::make_shared<LinuxDefaultFolderProvider>(path, "", path + "/tmp");
    }
    ~BenchFolder()
    {
        // With an error_code, a failed removal is not thrown out of the destructor.
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    std::string path;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
};

// Group 0xFFFD with index 203 gives 0000FFFD-0000-4000-8000-0000000000CB: 36 characters, which fit
// the buffer with their terminator.
std::string uuidFor(int group, int index)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-0000-4000-8000-%012X", group, index);
    return text;
}

// Turns a call that reports through a completion into a blocking one. The completion must run
// exactly once: if it never runs, get() blocks for good, and a second set_value throws. The
// promise is shared because std::function needs a copyable callable.
DCError wait(const std::function<void(DataBase::ErrorCompletion)>& call)
{
    auto done = std::make_shared<std::promise<DCError>>();
    auto result = done->get_future();
    call([done](DCError error) { done->set_value(error); });
    return result.get();
}

void BM_SavePresets10000(benchmark::State& state)
{
    BenchFolder folder;
    DataBase store(folder.folders);
    store.start(DatabaseStartOption::Default);
    const std::string json(600, 'j');
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<PresetRealmObject> records(10000);
        for (int i = 0; i < 10000; ++i) {
            // The round is the UUID group, so each iteration saves presets the store has not seen,
            // and the store grows during the run.
            records[i].uuid = uuidFor(round, i);
            records[i].presetName = "Preset " + std::to_string(i);
            records[i].engine = i % 16;
            records[i].json = json;
        }
        ++round;
        state.ResumeTiming();
        const DCError error = wait([&](auto completion) { store.savePresets(std::move(records), completion); });
        if (error.code != 0)
            state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
// Wall time is used because the CPU time of a thread blocked in wait leaves out the waiting.
BENCHMARK(BM_SavePresets10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads back a library of 25 pedal folders of N user folders of 99 presets
// each (5,026, 50,026 and 100,026 nodes) with its presets, and rebuilds the
// tree; the time should grow linearly with the node count.
void BM_ReadAndRebuildLibraryTree(benchmark::State& state)
{
    const int userFolders = static_cast<int>(state.range(0));
    BenchFolder folder;
    DataBase store(folder.folders);
    store.start(DatabaseStartOption::Default);
    std::vector<PresetRealmObject> presets;
    std::vector<NodeRealmObject> nodes;
    NodeRealmObject root;
    root.uuid = uuidFor(0xFFFF, 0);
    root.nodeTypeRaw = 0;
    int presetIndex = 0;
    for (int p = 0; p < 25; ++p) {
        NodeRealmObject pedal;
        pedal.uuid = uuidFor(0xFFFE, p);
        pedal.nodeTypeRaw = 1;
        pedal.pedalTypeRaw = p;
        pedal.parentUUID = root.uuid;
        root.appendChild(*pedal.uuid);
        for (int f = 0; f < userFolders; ++f) {
            NodeRealmObject user;
            // Unique while a pedal has at most 100 folders (the largest argument is 40): folder 3
            // of pedal 2 gets index 203.
            user.uuid = uuidFor(0xFFFD, p * 100 + f);
            user.nodeTypeRaw = 2;
            user.pedalTypeRaw = p;
            user.name = "Folder " + std::to_string(f);
            user.parentUUID = pedal.uuid;
            pedal.appendChild(*user.uuid);
            for (int k = 0; k < 99; ++k, ++presetIndex) {
                PresetRealmObject preset;
                preset.uuid = uuidFor(1, presetIndex);
                preset.presetName = "Preset " + std::to_string(presetIndex);
                preset.engine = k % 8;
                // As the application stores it: the document carries the preset's name.
                preset.json = "{\"0\":{\"info\":{\"name\":\"" + *preset.presetName + "\"}}}";
                NodeRealmObject leaf;
                leaf.uuid = uuidFor(2, presetIndex);
                leaf.nodeTypeRaw = 3;
                leaf.pedalTypeRaw = p;
                leaf.presetUUID = preset.uuid;
                leaf.parentUUID = user.uuid;
                user.appendChild(*leaf.uuid);
                presets.push_back(std::move(preset));
                nodes.push_back(std::move(leaf));
            }
            nodes.push_back(std::move(user));
        }
        nodes.push_back(std::move(pedal));
    }
    // Stored as a copy, so this must follow the loop that fills its child list.
    nodes.push_back(root);
    const auto count = static_cast<std::int64_t>(nodes.size());
    wait([&](auto completion) { store.savePresets(presets, completion); });
    wait([&](auto completion) { store.saveNodes(nodes, completion); });

    DataBaseInterfaceOSX::init(store);
    for (auto _ : state) {
        // A new interface and library in each iteration, so these objects hold nothing from the
        // round before.
        auto interface = std::make_shared<DataBaseInterface>();
        auto library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
        auto loaded = std::make_shared<std::promise<void>>();
        auto loadedFuture = loaded->get_future();
        library->getPresetList([loaded](auto, DCError) { loaded->set_value(); });
        loadedFuture.get();
        // The tree is requested only after the presets have arrived, so the time is the sum of
        // both reads.
        auto tree = std::make_shared<std::promise<std::shared_ptr<PresetList::Node>>>();
        auto treeFuture = tree->get_future();
        interface->getNodeList([tree](auto rebuilt, auto, DCError) { tree->set_value(rebuilt); });
        auto rebuilt = treeFuture.get();
        if (!rebuilt || rebuilt->children.size() != 25)
            state.SkipWithError("tree not rebuilt");
        benchmark::DoNotOptimize(rebuilt);
    }
    // The store is a local of this function, so the shared binding is reset while it still exists.
    DataBaseBinding::setShared(nullptr);
    state.SetItemsProcessed(state.iterations() * count);
    // The linear fit runs over nodes, not over the argument: 40 folders give 1 + 25 + 1,000 +
    // 99,000 = 100,026.
    state.SetComplexityN(count);
}
BENCHMARK(BM_ReadAndRebuildLibraryTree)
    ->Arg(2)
    ->Arg(20)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Complexity(benchmark::oN);

} // namespace
