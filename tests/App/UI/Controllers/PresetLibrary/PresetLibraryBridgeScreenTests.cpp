// The main window as the program builds it, over the real engine and a real
// store holding a library: the library's bridge hands the stored folders to
// the panel's adapter, narrows them by a search (the folders' counts following each
// key, past the first 65,536 rows too) and imports a file into a folder that the
// next start still finds.

#include "App/UI/ScreenTestSupport.h"
#include "App/UI/Controllers/PresetLibrary/LibrarySeed.h"
#include "Core.h"
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/DCPreset.h"
#include "PlatformServices.h"
#include "Supporting/AppDelegate.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "Controllers/PresetLibrary/ExchangeMessages.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <future>
#include <functional>
#include <map>
#include <optional>

namespace {

using namespace std::chrono_literals;
using PresetList::FolderNode;
using PresetList::Node;

using librarystoretest::pumpUntil;

// Stores an Osmuth folder of 300 presets ("Preset 1" to "Preset 150", "Lead
// 151" to "Lead 300") and a Parrow folder with "Pad" and "Express", as an
// earlier run of the program would have.
void seedLibrary()
{
    librarytest::seedLibrary([](const std::shared_ptr<Node>& root) {
        auto osmuth = std::make_shared<FolderNode>(DC::Osmuth);
        osmuth->isFolded = false;
        root->addChild(osmuth);
        for (int i = 1; i <= 300; ++i)
            osmuth->addChild(librarytest::presetNode(DC::Osmuth, (i <= 150 ? "Preset " : "Lead ") + std::to_string(i)));
        auto parrow = std::make_shared<FolderNode>(DC::Parrow);
        parrow->isFolded = false;
        root->addChild(parrow);
        parrow->addChild(librarytest::presetNode(DC::Parrow, "Pad"));
        parrow->addChild(librarytest::presetNode(DC::Parrow, "Express"));
    });
}

std::vector<std::string> shownNames(const PresetLibraryAdapter& adapter)
{
    std::vector<std::string> names;
    const auto& rows = adapter.dataTree();
    for (const int row : adapter.filterIndexes().value_or(std::vector<int>{}))
        names.push_back(rows.at(static_cast<std::size_t>(row))->name.value_or(QStringLiteral("-")).toStdString());
    return names;
}

// The count each folder cell of the library table shows, by the folder's name.
std::map<std::string, int> shownFolderCounts(OrvelTableView* table)
{
    std::map<std::string, int> counts;
    for (const int row : table->shownRows())
        if (auto* cell = qobject_cast<FolderTableCellView*>(table->viewAtRow(row)))
            counts[cell->shownName().toStdString()] = cell->labelCountItems()->stringValue().toInt();
    return counts;
}

// The main window as the program builds it over a store of its own, which
// `seed` fills before the window opens, and the window's library panel.
// `close` takes the window and the engine down and closes the store; the
// folders and the platform's services stay until the end of the test.
struct LibraryWindow {
    screentest::TemporarySettings settings;
    storetest::TempFolder temp;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    std::optional<Platform::ScopedServices> platform;
    std::optional<DataBase> store;
    std::shared_ptr<DeviceManager> devices;
    std::shared_ptr<DeviceManager> previousDevices;
    std::shared_ptr<DataManager> data;
    std::shared_ptr<DataManager> previousData;
    std::optional<ControllerFactory> factory;
    std::optional<AppDelegate> delegate;
    std::unique_ptr<MainWindow> window;
    MainWindowController* controller = nullptr;
    PresetLibraryViewController* library = nullptr;
    PresetLibraryPresenterWrapper* bridge = nullptr;
    PresetLibraryAdapter* adapter = nullptr;

    void open(const std::function<void()>& seed)
    {
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        folders = std::make_shared<LinuxDefaultFolderProvider>(temp.path() + "/data", temp.path() + "/former",
                                                               temp.path() + "/tmp");
        platform.emplace([&](PlatformServices& services) {
            services.folders = folders;
            services.mainThread = OSAL::mainThreadHook();
        });
        store.emplace(folders);
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
        seed();

        devices = DeviceManager::create(DeviceManagerSettingsDefault());
        previousDevices = Core::Instance()->deviceManager.exchange(devices);
        data = std::make_shared<DataManager>();
        previousData = Core::Instance()->dataManager.exchange(data);
        factory.emplace(ControllerFactory::Startup{});
        delegate.emplace(nullptr);
        window = std::make_unique<MainWindow>();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&*factory));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(window.get(), false);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1400, 900)));

        // The panel is not a class of its own to Qt's meta-objects: found by its C++ class.
        for (auto* widget : controller->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<PresetLibraryViewController*>(widget))
                library = found;
        ASSERT_TRUE(library && library->presenter);
        bridge = library->presenter;
        adapter = bridge->getAdapter();
    }

    void close()
    {
        if (!store)
            return;
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delegate.reset();
        factory.reset();
        if (devices) {
            Core::Instance()->dataManager.store(previousData);
            Core::Instance()->deviceManager.store(previousDevices);
            devices->terminate();
        }
        store->close();
        store.reset();
        DataBaseBinding::setShared(nullptr);
    }

    ~LibraryWindow() { close(); }
};

} // namespace

TEST(PresetLibraryBridgeInTheWindow, StoredFoldersReachTheAdapterAndASearchNarrowsThem)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    LibraryWindow w;
    ASSERT_NO_FATAL_FAILURE(w.open(seedLibrary));
    auto* bridge = w.bridge;
    auto* adapter = w.adapter;
    std::vector<std::string> loaders;
    bridge->bindShowPresetsLoaderAction([&](bool on) { loaders.push_back(on ? "presets:on" : "presets:off"); });
    bridge->bindShowBackupsLoaderAction([&](bool on) { loaders.push_back(on ? "backups:on" : "backups:off"); });
    bridge->initialDataLoad();
    // Both folders, the Osmuth's presets (one pedal folder is open at a
    // time: the Parrow's is folded); then both loaders hide.
    ASSERT_TRUE(pumpUntil([&] { return adapter->dataTree().size() == 302; })) << adapter->dataTree().size();
    ASSERT_TRUE(pumpUntil([&] {
        return std::count(loaders.begin(), loaders.end(), "presets:off") > 0 &&
               std::count(loaders.begin(), loaders.end(), "backups:off") > 0;
    }));
    EXPECT_EQ(loaders.front(), "presets:on");
    EXPECT_EQ(adapter->dataTree()[0]->pedalType, UIPedalType::osmuth);
    const auto parrow = std::dynamic_pointer_cast<UIPedalModel>(adapter->dataTree()[301]);
    ASSERT_TRUE(parrow);
    EXPECT_EQ(parrow->pedalType, UIPedalType::parrow);
    EXPECT_FALSE(parrow->isOpen);
    EXPECT_EQ(parrow->count, 2);
    EXPECT_FALSE(adapter->filterIndexes());

    bridge->searchTextUpdated(QStringLiteral("pres"));
    ASSERT_TRUE(pumpUntil([&] { return adapter->filterIndexes().has_value(); }));
    // The Osmuth folder and its 150 "Preset" rows; the folded Parrow folder
    // stands for its "Express".
    const auto names = shownNames(*adapter);
    ASSERT_EQ(names.size(), 1u + 150u + 1u);
    EXPECT_EQ(names[1], "Preset 1");
    EXPECT_EQ(names[150], "Preset 150");
    EXPECT_EQ(names[151], "-");
    EXPECT_EQ(bridge->getCounter(301), 1);

    bridge->searchTextUpdated(QString());
    ASSERT_TRUE(pumpUntil([&] { return !adapter->filterIndexes().has_value(); }));
    EXPECT_EQ(adapter->dataTree().size(), 302u);
    EXPECT_TRUE(screentest::saveScreen(*w.window, "library-bridge-window"));

    // A Parrow file imported, confirmed, into a folder of its own: the
    // library tab comes back and shows the folder with its presets.
    const std::string file = w.temp.path() + "/Night set.syx";
    {
        const auto fidpid = static_cast<std::uint16_t>(DC::DeviceTypes::FidPidFromType(DC::Parrow));
        std::ofstream out(file, std::ios::binary);
        for (const char* name : {"Hall", "Room"}) {
            const auto message = ExchangeMessages::legacyMessage(fidpid, name);
            out.write(reinterpret_cast<const char*>(message.data()), static_cast<std::streamsize>(message.size()));
        }
    }
    bridge->controllerPressedShowBackups();
    bridge->importPresetsFromFile(QString::fromStdString(file));
    ASSERT_TRUE(pumpUntil([&] { return adapter->importDataModel.size() == 3; }));
    // The window's import sheet: IMPORT, into a folder of its own.
    auto* sheet = qobject_cast<ImportPresetsViewController*>(w.controller->importPresetsController.data());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(pumpUntil([&] { return sheet->presentation()->progress() == 1.0; }));
    sheet->importAsFolderButton()->setChecked(true);
    QSignalSpy gone(sheet->presentation(), &SheetPresentation::slidOut);
    QTest::mouseClick(sheet->importButton(), Qt::LeftButton);
    // It stays, saying how far the import is, until the store has it.
    EXPECT_TRUE(sheet->isImporting());
    EXPECT_TRUE(sheet->progressBar()->isVisible());
    EXPECT_EQ(sheet->progressTextField()->text(), QStringLiteral("IMPORTING 2 OF 2 PRESETS"));
    EXPECT_FALSE(sheet->importButton()->isEnabled());
    EXPECT_FALSE(sheet->cancelButton()->isEnabled());
    EXPECT_FALSE(sheet->importAsFolderButton()->isVisible());
    EXPECT_TRUE(screentest::saveScreen(*w.window, "import-progress"));
    // Escape takes nothing back now.
    QTest::keyClick(sheet, Qt::Key_Escape);
    // The tab comes back once the store has taken the import, and the sheet goes.
    EXPECT_TRUE(pumpUntil([&] { return !adapter->showsBackups(); }));
    ASSERT_TRUE(gone.count() > 0 || gone.wait(10000));
    EXPECT_FALSE(w.controller->importPresetsController);
    const auto folderRows = [&] {
        std::vector<std::string> names;
        const auto& rows = adapter->dataTree();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->name == QStringLiteral("NIGHT SET"))
                for (std::size_t j = i; j < std::min(rows.size(), i + 3); ++j)
                    names.push_back(rows[j]->name.value_or(QString()).trimmed().toStdString());
        return names;
    };
    ASSERT_TRUE(pumpUntil([&] { return folderRows().size() == 3; }));
    EXPECT_EQ(folderRows(), (std::vector<std::string>{"NIGHT SET", "Hall", "Room"}));
    // Every write asked so far is in before the program goes.
    std::promise<void> written;
    w.data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { written.set_value(); });
    ASSERT_EQ(written.get_future().wait_for(20s), std::future_status::ready);
    w.close();

    // The next start finds the imported folder in the Parrow folder.
    DataBase reopened(w.folders);
    ASSERT_EQ(reopened.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(reopened);
    const auto root = librarystoretest::storedLibrary();
    ASSERT_TRUE(root);
    std::shared_ptr<Node> imported;
    for (const auto& pedal : root->children)
        if (pedal->getPedalType() == DC::Parrow)
            for (const auto& child : pedal->children)
                if (child->getName() == "NIGHT SET")
                    imported = child;
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->children.size(), 2u);
    reopened.close();
    DataBaseBinding::setShared(nullptr);
}

// Typing a search one key at a time, as the search field hands it on: each
// folder cell shown counts what the search keeps of that folder now, not what
// it kept when the cell was set up at an earlier key.
TEST(PresetLibraryBridgeInTheWindow, FolderCellsCountWhatEachKeysSearchKeeps)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    LibraryWindow w;
    // An open Osmuth folder of open folders: "Bulk" of 65,536 "Take N", so
    // that the rows after it stand further than a 16-bit row number reaches;
    // "Set 0" to "Set 9" of three "Preset N" each (Set 2 holds Preset 20 to
    // 22), then "Set 20" to "Set 24" of two "Tone" each, which a search for
    // "set 2" finds by name alone.
    const auto seed = [] {
        librarytest::seedLibrary([](const std::shared_ptr<Node>& root) {
            auto osmuth = std::make_shared<FolderNode>(DC::Osmuth);
            osmuth->isFolded = false;
            root->addChild(osmuth);
            auto bulk = std::make_shared<FolderNode>("Bulk");
            bulk->isFolded = false;
            osmuth->addChild(bulk);
            for (int k = 0; k < 0x10000; ++k)
                bulk->addChild(librarytest::presetNode(DC::Osmuth, "Take " + std::to_string(k)));
            for (int set = 0; set < 25; ++set) {
                if (set >= 10 && set < 20)
                    continue;
                auto folder = std::make_shared<FolderNode>("Set " + std::to_string(set));
                folder->isFolded = false;
                osmuth->addChild(folder);
                for (int k = 0; k < (set < 10 ? 3 : 2); ++k)
                    folder->addChild(librarytest::presetNode(
                        DC::Osmuth, set < 10 ? "Preset " + std::to_string(set * 10 + k) : "Tone " + std::to_string(k)));
            }
        });
    };
    ASSERT_NO_FATAL_FAILURE(w.open(seed));
    auto* bridge = w.bridge;
    auto* adapter = w.adapter;
    OrvelTableView* table = w.library->mainTableView();
    bridge->initialDataLoad();
    // The Osmuth folder, Bulk and its takes, 15 folders, 30 presets and 10 tones.
    ASSERT_TRUE(pumpUntil([&] { return adapter->dataTree().size() == 0x10000u + 57u; })) << adapter->dataTree().size();

    // Types on up to `text`, a key at a time; then the counts the cells
    // show once the table shows the rows the last key kept.
    std::string typed;
    const auto typeUpTo = [&](const std::string& text, std::size_t rows, const std::map<std::string, int>& counts) {
        for (std::size_t end = typed.size() + 1; end <= text.size(); ++end)
            bridge->searchTextUpdated(QString::fromStdString(text.substr(0, end)));
        ASSERT_TRUE(pumpUntil([&] { return shownNames(*adapter).size() == rows; })) << text;
        ASSERT_TRUE(pumpUntil([&] {
            const auto shown = shownFolderCounts(table);
            return std::all_of(counts.begin(), counts.end(), [&](const auto& c) { return shown.count(c.first); });
        })) << text;
        const auto shown = shownFolderCounts(table);
        for (const auto& [name, count] : counts)
            EXPECT_EQ(shown.at(name), count) << name << " after \"" << text << "\"";
        typed = text;
    };
    // "set 2": Set 0 keeps Preset 2, Set 2 its three; Set 20 to 24 are
    // kept by their names with nothing inside.
    typeUpTo("set 2", 1u + 2u + 4u + 5u, {{"Set 0", 1}, {"Set 2", 3}, {"Set 20", 0}, {"Set 24", 0}});
    // "set 22": Set 2 keeps Preset 22 alone; Set 22 its name.
    typeUpTo("set 22", 1u + 2u + 1u, {{"Set 2", 1}, {"Set 22", 0}});
    EXPECT_TRUE(screentest::saveScreen(*w.window, "library-search-folder-counts"));

    bridge->searchTextUpdated(QString());
    ASSERT_TRUE(pumpUntil([&] { return !adapter->filterIndexes().has_value(); }));
    ASSERT_TRUE(pumpUntil([&] { return shownFolderCounts(table).count("Bulk") == 1; }));
    EXPECT_EQ(shownFolderCounts(table)["Bulk"], 0x10000);
}
