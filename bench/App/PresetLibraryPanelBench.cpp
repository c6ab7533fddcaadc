#include "BenchApplication.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Core.h"
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/DeviceManager.h"
#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryRouter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "LargeLibraryPanel.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

// The library panel over a library of 50,000 presets in 2,000 open user
// folders (52,000+ rows), each figure against one frame at 60 Hz (16.7 ms).

constexpr double frameMs = 1000.0 / 60.0;

namespace {

// The panel with the rows as the bridge delivered them, kept to deliver again.
struct LargePanel : LargeLibraryPanel {
    PresetLibraryAdapter::Rows rows = bridge.getAdapter()->dataTree();
};

LargePanel& panel()
{
    ensureApplication();
    static LargePanel* shared = new LargePanel;
    return *shared;
}

// A delivered flat list reloaded into the main table with its first screen of cells set up (ms).
void BM_LibraryPanelReloadsTheFlatList(benchmark::State& state)
{
    LargePanel& p = panel();
    auto* adapter = p.bridge.getAdapter();
    for (auto _ : state) {
        adapter->updateDataTree(p.rows, std::nullopt);
        benchmark::DoNotOptimize(p.view.mainTableView()->viewAtRow(0));
    }
    state.counters["rows"] = static_cast<double>(p.view.mainTableView()->numberOfRows());
    state.counters["cells"] = static_cast<double>(p.view.mainTableView()->shownRows().size());
}
BENCHMARK(BM_LibraryPanelReloadsTheFlatList)->Unit(benchmark::kMillisecond);

// One page of scrolling: cells recycled, set up and painted (ms per step).
void BM_LibraryPanelScrollsOnePage(benchmark::State& state)
{
    LargePanel& p = panel();
    p.bridge.getAdapter()->updateDataTree(p.rows, std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + table->viewport()->height();
        bar->setValue(next > bar->maximum() ? 0 : next);
        benchmark::DoNotOptimize(table->viewport()->grab());
    }
    state.counters["cells"] = static_cast<double>(table->findChildren<NodeTableCellView*>().size());
}
BENCHMARK(BM_LibraryPanelScrollsOnePage)->Unit(benchmark::kMillisecond);

// A select-all of every row mapped to the library's flat positions (ms).
void BM_LibraryPanelMapsASelectAll(benchmark::State& state)
{
    LargePanel& p = panel();
    auto* adapter = p.bridge.getAdapter();
    adapter->updateDataTree(p.rows, std::nullopt);
    std::set<int> all;
    for (int row = 0; row < static_cast<int>(p.rows.size()); ++row)
        all.insert(row);
    const LibraryStructs::SelectedNodesSet selection(LibraryStructs::TableViewType::main, all);
    std::size_t mapped = 0;
    for (auto _ : state) {
        // The lookup is built once per delivered list: each round delivers anew.
        state.PauseTiming();
        adapter->updateDataTree(p.rows, std::nullopt);
        state.ResumeTiming();
        const auto positions = adapter->getFlatIndex(selection, false);
        mapped = positions ? positions->size() : 0;
        benchmark::DoNotOptimize(mapped);
    }
    state.counters["mapped"] = static_cast<double>(mapped);
}
BENCHMARK(BM_LibraryPanelMapsASelectAll)->Unit(benchmark::kMillisecond);

// ---- opening the panel on the store

// A store in a folder of its own holding one open Osmuth folder of 2,000 open
// user folders of 25 presets (52,001 rows), or of as many folders of 25 as
// `presets` asks, the shared binding on it, the engine's managers over it and
// the main-thread hop into this application.
struct LargeStore {
    explicit LargeStore(int presets = 50000)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvel-panel-bench-XXXXXX").string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            return;
        path = name.data();
        // Settings of its own: the content version, and the library's tab as on a first start.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(path + "/config"));
        folders = std::make_shared<LinuxDefaultFolderProvider>(path + "/data", path + "/former", path + "/tmp");
        services = std::make_unique<Platform::ScopedServices>([this](PlatformServices& s) {
            s.folders = folders;
            s.mainThread = OSAL::mainThreadHook();
        });
        store = std::make_unique<DataBase>(folders);
        if (store->start(DatabaseStartOption::Default).code != 0)
            return;
        DataBaseInterfaceOSX::init(*store);
        previousData = Core::Instance()->dataManager.load();
        previousDevices = Core::Instance()->deviceManager.exchange(devices);
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
            .setValue(PresetLibraryViewController::mockDataVersionKey, PresetLibraryViewController::mockBaseVersion);
        seeded = seed(presets / 25);
    }
    ~LargeStore()
    {
        Core::Instance()->dataManager.store(previousData);
        Core::Instance()->deviceManager.store(previousDevices);
        devices->terminate();
        if (store)
            store->close();
        DataBaseBinding::setShared(nullptr);
        services.reset();
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }

    bool seed(int folders)
    {
        auto interface = std::make_shared<DataBaseInterface>();
        auto library = std::make_shared<PresetLibrary>(interface);
        interface->setPresetLibrary(library);
        auto root = std::make_shared<std::promise<PresetList::NodePtr>>();
        auto once = std::make_shared<std::atomic<bool>>(false);
        library->getPresetList()->onNext([root, once](PresetList::NodePtr tree) {
            if (!once->exchange(true))
                root->set_value(tree);
        });
        library->getLinkedLibraryNodesRequest();
        const PresetList::NodePtr tree = root->get_future().get();
        if (!tree)
            return false;
        auto pedal = std::make_shared<PresetList::FolderNode>(DC::Osmuth);
        pedal->isFolded = false;
        tree->addChild(pedal);
        int number = 0;
        for (int f = 0; f < folders; ++f) {
            auto folder = std::make_shared<PresetList::FolderNode>("Set " + std::to_string(f));
            folder->isFolded = false;
            pedal->addChild(folder);
            for (int p = 0; p < 25; ++p, ++number) {
                const std::string presetName = "Preset " + std::to_string(number);
                auto preset = std::make_shared<Preset>();
                preset->deviceType = DC::Osmuth;
                preset->setJsonParameters("{\"info\":{\"name\":\"" + presetName + "\"}}");
                preset->setName(presetName, false);
                folder->addChild(std::make_shared<PresetList::PresetNode>(preset));
            }
        }
        std::promise<bool> saved;
        std::atomic<int> steps{0};
        std::atomic<bool> failed{false};
        library->addLibraryNodes(tree, [&](DCError error) {
            if (error.code != 0)
                failed = true;
            if (++steps == 2)
                saved.set_value(!failed);
        });
        return saved.get_future().get();
    }

    std::string path;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    std::unique_ptr<Platform::ScopedServices> services;
    std::unique_ptr<DataBase> store;
    std::shared_ptr<DataManager> previousData;
    std::shared_ptr<DeviceManager> devices = DeviceManager::create(DeviceManagerSettingsDefault());
    std::shared_ptr<DeviceManager> previousDevices;
    bool seeded = false;
};

// Notes the main table's first paint with rows in it, and ends `loop` then.
class FirstRowsDrawn : public QObject {
public:
    FirstRowsDrawn(OrvelTableView* table, QEventLoop& loop) : table_(table), loop_(loop)
    {
        table->viewport()->installEventFilter(this);
    }
    bool drawn = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The paint runs as this returns; the loop ends when it is done.
        if (event->type() == QEvent::Paint && table_->numberOfRows() > 0 && !drawn) {
            drawn = true;
            loop_.quit();
        }
        return false;
    }

private:
    OrvelTableView* table_;
    QEventLoop& loop_;
};

// The main thread's spells of work between two waits of its event loop: the
// longest is the longest time the window could not answer input.
class MainThreadSpells {
public:
    MainThreadSpells()
    {
        auto* dispatcher = QAbstractEventDispatcher::instance();
        awake_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [this] {
            if (!inSpell_) {
                inSpell_ = true;
                clock_.start();
            }
        });
        blocking_ = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { endSpell(); });
        clock_.start();
        inSpell_ = true;
        cpuAtStart_ = threadCpuMs();
    }
    ~MainThreadSpells()
    {
        QObject::disconnect(awake_);
        QObject::disconnect(blocking_);
    }
    // Closes the spell under way; the figures stand from then on.
    void finish()
    {
        endSpell();
        cpuMs = threadCpuMs() - cpuAtStart_;
    }
    double longestMs = 0;
    double cpuMs = 0;

private:
    void endSpell()
    {
        if (!inSpell_)
            return;
        inSpell_ = false;
        longestMs = std::max(longestMs, static_cast<double>(clock_.nsecsElapsed()) / 1e6);
    }
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    }
    QMetaObject::Connection awake_;
    QMetaObject::Connection blocking_;
    QElapsedTimer clock_;
    bool inSpell_ = false;
    double cpuAtStart_ = 0;
};

// The panel opened as the program opens it, over a library the store has not
// read yet: from the load that sends `initialDataLoad` to the first rows of
// the main table painted (ms, and the frames at 60 Hz that is). The main thread
// waits in its event loop as the program's does; `mainLongestMs` is its longest
// spell of work meanwhile (the window answers no input during one) and
// `mainCpuMs` the time it ran at all. The argument is the library's size in presets.
void BM_LibraryPanelOpensOnTheStore(benchmark::State& state)
{
    ensureApplication();
    LargeStore store(static_cast<int>(state.range(0)));
    if (!store.seeded) {
        state.SkipWithError("the store was not filled");
        return;
    }
    double rows = 0;
    double frames = 0;
    double longest = 0;
    double cpu = 0;
    for (auto _ : state) {
        // A library of its own each round: its presets are read from the store again.
        Core::Instance()->dataManager.store(std::make_shared<DataManager>());
        auto router = std::make_unique<PresetLibraryRouter>();
        auto* bridge = dynamic_cast<PresetLibraryPresenterWrapper*>(router->getPresenter());
        auto view = std::make_unique<PresetLibraryViewController>();
        view->presenter = bridge;
        view->resize(360, 900);
        QEventLoop loop;
        FirstRowsDrawn watch(view->mainTableView(), loop);
        QTimer giveUp;
        giveUp.setSingleShot(true);
        QObject::connect(&giveUp, &QTimer::timeout, &loop, &QEventLoop::quit);
        giveUp.start(120000);
        QElapsedTimer clock;
        clock.start();
        MainThreadSpells spells;
        // Showing the panel loads it, which sends the first load.
        view->show();
        if (!watch.drawn)
            loop.exec();
        spells.finish();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!watch.drawn) {
            state.SkipWithError("no rows were drawn");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        rows = view->mainTableView()->numberOfRows();
        frames += ms / frameMs;
        longest += spells.longestMs;
        cpu += spells.cpuMs;
        view.reset();
        router.reset();
        Core::Instance()->dataManager.store(nullptr);
    }
    state.counters["rows"] = rows;
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    state.counters["mainLongestMs"] = benchmark::Counter(longest, benchmark::Counter::kAvgIterations);
    state.counters["mainCpuMs"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LibraryPanelOpensOnTheStore)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

// The anchor of the panel's opening: SQLite itself reading the rows the
// library's load reads from that store (the presets, the nodes and their
// child lists), every column of every row looked at, nothing converted (ms).
// The argument is the library's size in presets.
void BM_SqliteReadsTheLibraryRows(benchmark::State& state)
{
    ensureApplication();
    LargeStore store(static_cast<int>(state.range(0)));
    const auto file = store.store ? store.store->url(DatabaseStartOption::Default) : std::nullopt;
    sqlite3* db = nullptr;
    if (!store.seeded || !file || sqlite3_open_v2(file->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(db);
        state.SkipWithError("the store was not filled");
        return;
    }
    const char* queries[] = {
        "SELECT \"uuid\", \"presetName\", \"engine\", \"json\" FROM \"PresetRealmObject\" ORDER BY rowid",
        "SELECT \"uuid\", \"pedalTypeRaw\", \"nodeTypeRaw\", \"directlyInBin\", \"parentUUID\", \"sortIndex\", "
        "\"isDeleted\", \"name\", \"presetUUID\", \"folderTypeRaw\", \"isFolded\" FROM \"NodeRealmObject\" ORDER BY "
        "rowid",
        "SELECT \"owner\", \"position\", \"value\" FROM \"NodeRealmObject_childsUUID\" ORDER BY rowid",
        "SELECT \"owner\", \"position\", \"value\" FROM \"NodeRealmObject_children\" ORDER BY rowid",
    };
    std::size_t bytes = 0;
    std::size_t rowsRead = 0;
    for (auto _ : state) {
        bytes = 0;
        rowsRead = 0;
        QElapsedTimer clock;
        clock.start();
        for (const char* sql : queries) {
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK)
                break;
            const int columns = sqlite3_column_count(select);
            while (sqlite3_step(select) == SQLITE_ROW) {
                ++rowsRead;
                for (int c = 0; c < columns; ++c) {
                    if (sqlite3_column_type(select, c) == SQLITE_TEXT) {
                        benchmark::DoNotOptimize(sqlite3_column_text(select, c));
                        bytes += static_cast<std::size_t>(sqlite3_column_bytes(select, c));
                    } else {
                        bytes += static_cast<std::size_t>(sqlite3_column_int64(select, c) & 1);
                    }
                }
            }
            sqlite3_finalize(select);
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_close_v2(db);
    state.counters["rows"] = static_cast<double>(rowsRead);
}
BENCHMARK(BM_SqliteReadsTheLibraryRows)
    ->Arg(50000)
    ->Arg(500000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
