// The main window as the program builds it, over the real engine and a real
// store holding a library: the library's bridge hands the stored folders to
// the panel's adapter, narrows them by a search and imports a file into a
// folder that the next start still finds.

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

} // namespace

TEST(PresetLibraryBridgeInTheWindow, StoredFoldersReachTheAdapterAndASearchNarrowsThem)
{
    screentest::Application app;
    ASSERT_TRUE(app.hasGui());
    screentest::TemporarySettings settings;
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    storetest::TempFolder temp;
    auto folders = std::make_shared<LinuxDefaultFolderProvider>(temp.path() + "/data", temp.path() + "/former",
                                                                temp.path() + "/tmp");
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.folders = folders;
        services.mainThread = OSAL::mainThreadHook();
    });
    DataBase store(folders);
    ASSERT_EQ(store.start(DatabaseStartOption::Default).code, 0);
    DataBaseInterfaceOSX::init(store);
    seedLibrary();

    auto devices = DeviceManager::create(DeviceManagerSettingsDefault());
    auto previousDevices = Core::Instance()->deviceManager.exchange(devices);
    auto data = std::make_shared<DataManager>();
    auto previousData = Core::Instance()->dataManager.exchange(data);
    {
        ControllerFactory factory{ControllerFactory::Startup{}};
        AppDelegate delegate{nullptr};
        auto window = std::make_unique<MainWindow>();
        auto* controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&factory));
        window->setController(controller);
        controller->viewDidLoad();
        delegate.applicationDidFinishLaunching(window.get(), false);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1400, 900)));

        // The panel is not a class of its own to Qt's meta-objects: found by its C++ class.
        PresetLibraryViewController* library = nullptr;
        for (auto* widget : controller->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<PresetLibraryViewController*>(widget))
                library = found;
        ASSERT_TRUE(library && library->presenter);
        auto* bridge = library->presenter;
        auto* adapter = bridge->getAdapter();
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
        EXPECT_TRUE(screentest::saveScreen(*window, "library-bridge-window"));

        // A Parrow file imported, confirmed, into a folder of its own: the
        // library tab comes back and shows the folder with its presets.
        const std::string file = temp.path() + "/Night set.syx";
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
        auto* sheet = qobject_cast<ImportPresetsViewController*>(controller->importPresetsController.data());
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
        EXPECT_TRUE(screentest::saveScreen(*window, "import-progress"));
        // Escape takes nothing back now.
        QTest::keyClick(sheet, Qt::Key_Escape);
        // The tab comes back once the store has taken the import, and the sheet goes.
        EXPECT_TRUE(pumpUntil([&] { return !adapter->showsBackups(); }));
        ASSERT_TRUE(gone.count() > 0 || gone.wait(10000));
        EXPECT_FALSE(controller->importPresetsController);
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
        data->getPresetLibrary()->saveNodesToDatabase({}, [&](DCError) { written.set_value(); });
        ASSERT_EQ(written.get_future().wait_for(20s), std::future_status::ready);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Core::Instance()->dataManager.store(previousData);
    Core::Instance()->deviceManager.store(previousDevices);
    devices->terminate();
    store.close();
    DataBaseBinding::setShared(nullptr);

    // The next start finds the imported folder in the Parrow folder.
    DataBase reopened(folders);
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
