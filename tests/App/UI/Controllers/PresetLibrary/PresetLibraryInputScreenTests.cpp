// The library panel in the main window as the program builds it, over the
// real engine and a store seeded with a library: keys, drags, menus, the
// search, the preset files and the bin's commands act on the stored library,
// a delete removes what it was asked for while the store moves the rows, and
// a restart over the same store shows what they left.

#include "App/UI/ScreenTestSupport.h"
#include "LibraryStoreTestSupport.h"
#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "Core.h"
#include "DataBaseInterface.h"
#include "DataManager/DataManager.h"
#include "DataManager/PresetLibrary.h"
#include "DeviceManager/DeviceManager.h"
#include "Models/DCPreset.h"
#include "PlatformServices.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "Supporting/AppDelegate.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/OrvelTextView.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"
#include "UI/Common/Sheets/SheetPresentation.h"
#include "UI/Common/Sheets/SheetWidgets.h"
#include "UI/Controllers/PresetLibrary/ImportPresetsViewController.h"
#include "UI/Controllers/PresetLibrary/LibrarySheetParts.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryDragAndDrop.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Controllers/PresetLibrary/PresetLibrarySearch.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>

namespace {

using PresetList::FolderNode;
using PresetList::Node;

using librarystoretest::presetNode;
using librarystoretest::pumpUntil;

using librarystoretest::storedLibrary;

// Every stored preset as "folder/name", in tree order.
std::vector<std::string> storedPresets()
{
    std::vector<std::string> presets;
    const std::function<void(const std::shared_ptr<Node>&)> walk = [&](const std::shared_ptr<Node>& node) {
        for (const auto& child : node->getChilds()) {
            if (child->nodeType == PresetList::NodeType::PresetLeaf)
                presets.push_back(node->getName() + "/" + child->getName());
            else
                walk(child);
        }
    };
    if (const auto root = storedLibrary())
        walk(root);
    return presets;
}

bool stored(const std::string& entry)
{
    const auto presets = storedPresets();
    return std::find(presets.begin(), presets.end(), entry) != presets.end();
}

// An Osmuth folder with "Crunch", "Lead 1", a user folder "Live" holding
// "Pad", and "Lead 2"; a Parrow folder with "Express".
void seedLibrary()
{
    auto root = storedLibrary();
    ASSERT_TRUE(root);
    auto osmuth = std::make_shared<FolderNode>(DC::Osmuth);
    osmuth->isFolded = false;
    root->addChild(osmuth);
    // Whole presets, as a pedal sends them, so that an exported file imports again.
    const std::string& whole = OsmuthDefaultPresets().front();
    osmuth->addChild(presetNode(DC::Osmuth, "Crunch", whole));
    osmuth->addChild(presetNode(DC::Osmuth, "Lead 1", whole));
    auto live = std::make_shared<FolderNode>(std::string("Live"));
    live->setPedalType(DC::Osmuth);
    live->isFolded = false;
    osmuth->addChild(live);
    live->addChild(presetNode(DC::Osmuth, "Pad", whole));
    osmuth->addChild(presetNode(DC::Osmuth, "Lead 2", whole));
    auto parrow = std::make_shared<FolderNode>(DC::Parrow);
    root->addChild(parrow);
    parrow->addChild(presetNode(DC::Parrow, "Express"));

    ASSERT_TRUE(librarystoretest::saveLibrary(root));
}

// The main window over the engine and a seeded store, the library loaded.
class LibraryWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        folders = std::make_shared<LinuxDefaultFolderProvider>(temp.path() + "/data", temp.path() + "/former",
                                                               temp.path() + "/tmp");
        platform = std::make_unique<Platform::ScopedServices>([this](PlatformServices& services) {
            services.folders = folders;
            services.mainThread = OSAL::mainThreadHook();
        });
        store = std::make_unique<DataBase>(folders);
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
        seedLibrary();
        // A stored content version: the seeded library is the user's.
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
            .setValue(PresetLibraryViewController::mockDataVersionKey, PresetLibraryViewController::mockBaseVersion);

        previousDevices =
            Core::Instance()->deviceManager.exchange(DeviceManager::create(DeviceManagerSettingsDefault()));
        previousData = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>());
        openWindow();
    }
    void TearDown() override
    {
        FileDialogService::setSaveAnswer(nullptr);
        FileDialogService::setOpenAnswer(nullptr);
        closeWindow();
        if (previousData || previousDevices) {
            Core::Instance()->dataManager.store(previousData);
            Core::Instance()->deviceManager.store(previousDevices);
        }
        DataBaseBinding::setShared(nullptr);
    }

    // The main window and its screens as the program builds them, until the
    // stored library is shown.
    void openWindow()
    {
        factory = std::make_unique<ControllerFactory>(ControllerFactory::Startup{});
        delegate = std::make_unique<AppDelegate>(nullptr);
        window = std::make_unique<MainWindow>();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(factory.get()));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(window.get(), false);
        ASSERT_TRUE(screentest::showAndExpose(*window, QRect(0, 0, 1400, 900)));
        library = nullptr;
        for (auto* widget : controller->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<PresetLibraryViewController*>(widget))
                library = found;
        ASSERT_TRUE(library && library->adapter());
        adapter = library->adapter();
        // The open Osmuth folder's presets are listed, the Parrow's folded.
        ASSERT_TRUE(pumpUntil([this] { return rowOf("Express") < 0 && rowsOf(UINodeType::preset) > 0; }));
        ASSERT_TRUE(pumpUntil([this] {
            return !adapter->getPresetsLoading() && !adapter->getBackupsLoading() &&
                   library->loaderOverlayPresets()->isHidden() && library->loaderOverlayBackups()->isHidden();
        }));
    }
    void closeWindow()
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        factory.reset();
        delegate.reset();
        library = nullptr;
        adapter = nullptr;
    }
    // The program ends once the library's writes are in, and starts again
    // over the same store: a new engine data manager reads the library anew.
    void restart()
    {
        std::promise<void> written;
        Core::Instance()->dataManager.load()->getPresetLibrary()->saveNodesToDatabase(
            {}, [&written](DCError) { written.set_value(); });
        ASSERT_EQ(written.get_future().wait_for(std::chrono::minutes(2)), std::future_status::ready);
        closeWindow();
        store->close();
        DataBaseBinding::setShared(nullptr);
        store = std::make_unique<DataBase>(folders);
        ASSERT_EQ(store->start(DatabaseStartOption::Default).code, 0);
        DataBaseInterfaceOSX::init(*store);
        Core::Instance()->dataManager.store(std::make_shared<DataManager>());
        openWindow();
    }

    OrvelTableView* table() const { return library->mainTableView(); }
    // The main table's row showing that name; -1 when none does.
    int rowOf(const char* name) const
    {
        const auto& rows = adapter->getModelForTableViewType(LibraryStructs::TableViewType::main);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row]->name && rows[row]->name->compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return static_cast<int>(row);
        return -1;
    }
    int rowsOf(UINodeType kind) const
    {
        const auto& rows = adapter->getModelForTableViewType(LibraryStructs::TableViewType::main);
        return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                              [kind](const auto& row) { return row && row->nodeType() == kind; }));
    }
    QPoint centre(int row) const { return table()->visualRect(table()->model()->index(row, 0)).center(); }
    void select(const char* name)
    {
        const int row = rowOf(name);
        ASSERT_GE(row, 0) << name;
        table()->setFocus();
        table()->selectRowIndexes({row});
        ASSERT_TRUE(pumpUntil([&] {
            return adapter->getCurrentSelectedNodes() &&
                   adapter->getCurrentSelectedNodes()->indexes == std::set<int>{row};
        }));
    }
    AlertMenuViewController* alert() const
    {
        const auto shown = controller->shownAlerts();
        return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.front());
    }
    static QString titleOf(AlertMenuViewController* sheet)
    {
        return sheet && sheet->titleLabel() ? sheet->titleLabel()->text() : QString();
    }
    void answerAlert(bool confirm)
    {
        AlertMenuViewController* sheet = alert();
        ASSERT_TRUE(sheet);
        (confirm ? sheet->confirmButton() : sheet->cancelButton())->click();
        ASSERT_TRUE(pumpUntil([&] { return !AlertMenuViewController::anotherAlertIsExist(); }));
    }

    screentest::Application app;
    screentest::TemporarySettings settings;
    storetest::TempFolder temp;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    std::unique_ptr<Platform::ScopedServices> platform;
    std::unique_ptr<DataBase> store;
    std::shared_ptr<DeviceManager> previousDevices;
    std::shared_ptr<DataManager> previousData;
    std::unique_ptr<ControllerFactory> factory;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<MainWindow> window;
    MainWindowController* controller = nullptr;
    PresetLibraryViewController* library = nullptr;
    PresetLibraryAdapter* adapter = nullptr;
};

} // namespace

TEST_F(LibraryWindowTest, KeysRenameAndDeleteAndADragMovesInTheStore)
{
    // Ctrl+R, a new name and Return.
    select("Crunch");
    QTest::keyClick(table(), Qt::Key_R, Qt::ControlModifier);
    auto* cell = qobject_cast<NodeTableCellView*>(table()->viewAtRow(rowOf("Crunch")));
    ASSERT_TRUE(cell && cell->titleNameLabel()->textView());
    cell->titleNameLabel()->textView()->setPlainText(QStringLiteral("Clean"));
    QTest::keyClick(cell->titleNameLabel()->textView(), Qt::Key_Return);
    // The pedal folder's own name is empty.
    ASSERT_TRUE(pumpUntil([&] { return stored("/Clean"); })) << ::testing::PrintToString(storedPresets());
    EXPECT_FALSE(stored("/Crunch"));

    // Delete asks first; CANCEL keeps the preset, DELETE removes it.
    select("Lead 1");
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(titleOf(alert()), QStringLiteral("CONFIRMATION PRESET DELETE"));
    answerAlert(false);
    const std::size_t before = storedPresets().size();
    select("Lead 1");
    QTest::keyClick(table(), Qt::Key_Backspace);
    ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr; }));
    answerAlert(true);
    ASSERT_TRUE(pumpUntil([&] { return storedPresets().size() == before - 1; }));
    EXPECT_TRUE(pumpUntil([&] { return rowOf("Lead 1") < 0; }));

    // "Lead 2" dragged onto the user folder "Live" moves into it.
    const int dragged = rowOf("Lead 2");
    ASSERT_GE(dragged, 0);
    std::unique_ptr<QMimeData> drag(table()->dragData(dragged));
    ASSERT_TRUE(drag);
    const QPoint onFolder = centre(rowOf("Live"));
    EXPECT_EQ(table()->dragMoved(*drag, onFolder), Qt::MoveAction);
    auto* folderCell = qobject_cast<NodeTableCellView*>(table()->viewAtRow(rowOf("Live")));
    ASSERT_TRUE(folderCell);
    EXPECT_TRUE(folderCell->selectorFrameView()->isVisible());
    EXPECT_TRUE(screentest::saveScreen(*library, QStringLiteral("library-drag")));
    EXPECT_TRUE(table()->dropped(*drag, onFolder));
    ASSERT_TRUE(pumpUntil([&] { return stored("Live/Lead 2"); })) << storedPresets().size();
    EXPECT_FALSE(folderCell->selectorFrameView()->isVisible());

    // After a restart the library shows what was stored: the deleted preset stays gone.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_LT(rowOf("Lead 1"), 0);
    EXPECT_LT(rowOf("Crunch"), 0);
    EXPECT_GE(rowOf("Clean"), 0);
    EXPECT_GT(rowOf("Lead 2"), rowOf("Live"));
}

TEST_F(LibraryWindowTest, DeleteRemovesTheItemsItWasAskedForWhateverTheStoreDoesMeanwhile)
{
    // "Crunch" and "Lead 2" selected; Delete asks first.
    const int crunch = rowOf("Crunch");
    const int lead2 = rowOf("Lead 2");
    ASSERT_TRUE(crunch >= 0 && lead2 >= 0);
    table()->setFocus();
    table()->selectRowIndexes({crunch, lead2});
    ASSERT_TRUE(pumpUntil([&] {
        return adapter->getCurrentSelectedNodes() &&
               adapter->getCurrentSelectedNodes()->indexes == std::set<int>{crunch, lead2};
    }));
    QTest::keyClick(table(), Qt::Key_Delete);
    ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr; }));

    // While the sheet is open the store changes the rows: a slot dropped from
    // the pedal lands at the top of the Osmuth folder, and "Crunch" goes.
    const auto interactor = adapter->getWrapper()->getLibraryPresenter()->getInterractor();
    std::shared_ptr<Node> osmuth, crunchNode;
    for (const auto& child : interactor->getModel().root->getChilds())
        if (child->getPedalType() == DC::Osmuth)
            osmuth = child;
    ASSERT_TRUE(osmuth);
    for (const auto& child : osmuth->getChilds())
        if (child->getName() == "Crunch")
            crunchNode = child;
    ASSERT_TRUE(crunchNode);
    const auto dropped = presetNode(DC::Osmuth, "Dropped")->preset;
    Core::Instance()->dataManager.load()->setDraggedPresets({dropped});
    interactor->copyFromPedalPresets(osmuth, false);
    interactor->removePermanently({crunchNode});
    ASSERT_TRUE(pumpUntil([&] { return rowOf("Dropped") >= 0 && rowOf("Crunch") < 0 && !stored("/Crunch"); }))
        << ::testing::PrintToString(storedPresets());
    ASSERT_EQ(rowOf("Dropped"), crunch) << "the row the sheet was opened for shows another preset now";

    // DELETE removes "Lead 2", which it was opened for, and nothing else.
    answerAlert(true);
    ASSERT_TRUE(pumpUntil([&] { return !stored("/Lead 2") && rowOf("Lead 2") < 0; }))
        << ::testing::PrintToString(storedPresets());
    auto left = storedPresets();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"/Dropped", "/Express", "/Lead 1", "Live/Pad"}));
    EXPECT_GE(rowOf("Dropped"), 0);
    EXPECT_GE(rowOf("Lead 1"), 0);
    EXPECT_GE(rowOf("Live"), 0);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-delete-by-identity")));
}

namespace {

// The row's menu item of that title; none when the menu has none.
OrvelMenuItem* menuItem(const char* title)
{
    auto* menu = dynamic_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
    if (!menu)
        return nullptr;
    for (OrvelMenuItem* item : menu->items())
        if (!item->isSeparator && item->titleLabel()->text() == QLatin1String(title))
            return item;
    return nullptr;
}

} // namespace

TEST_F(LibraryWindowTest, TheBinsRestoreAndDeleteAllAreStoredAndHoldAfterARestart)
{
    // "Lead 1" and the folder "Live" with "Pad" put in the bin, and stored so.
    const auto interactor = adapter->getWrapper()->getLibraryPresenter()->getInterractor();
    const auto& model = interactor->getModel();
    ASSERT_TRUE(model.root && model.bin);
    std::shared_ptr<Node> osmuth;
    for (const auto& child : model.root->getChilds())
        if (child->getPedalType() == DC::Osmuth)
            osmuth = child;
    ASSERT_TRUE(osmuth);
    std::shared_ptr<Node> lead, live;
    for (const auto& child : osmuth->getChilds()) {
        if (child->getName() == "Lead 1")
            lead = child;
        if (child->getName() == "Live")
            live = child;
    }
    ASSERT_TRUE(lead && live);
    for (const auto& node : {lead, live}) {
        node->setDeleted(true);
        model.bin->addChild(node);
    }
    model.bin->isFolded = false;
    model.bin->getChilds().front()->isFolded = false;
    Core::Instance()->dataManager.load()->getPresetLibrary()->saveNodes({lead, live});
    ASSERT_TRUE(pumpUntil([&] { return !stored("/Lead 1"); })) << "the bin's preset was not stored there";
    ASSERT_TRUE(stored("Live/Pad"));
    interactor->updatePresenterModel();
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(UINodeType::bin) == 1 && rowOf("Pad") > rowOf("Live"); }));
    const auto binRow = [&] {
        const auto& rows = adapter->getModelForTableViewType(LibraryStructs::TableViewType::main);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row]->nodeType() == UINodeType::bin)
                return static_cast<int>(row);
        return -1;
    };
    ASSERT_GT(rowOf("Lead 1"), binRow());
    ASSERT_GT(rowOf("Live"), binRow());

    // Restore on the preset: back in its pedal folder, in the rows and in the store.
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, centre(rowOf("Lead 1")));
    OrvelMenuItem* restore = menuItem("Restore");
    ASSERT_TRUE(restore);
    EXPECT_TRUE(menuItem("Delete All"));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-menu-bin")));
    restore->button()->click();
    ASSERT_TRUE(pumpUntil([&] { return stored("/Lead 1"); })) << ::testing::PrintToString(storedPresets());
    ASSERT_TRUE(pumpUntil([&] { return rowOf("Lead 1") >= 0 && rowOf("Lead 1") < binRow(); }));
    EXPECT_EQ(lead->parent.lock(), osmuth);

    // Delete All on the folder's row: the bin is empty and its row goes; the
    // folder and its preset leave the store.
    ASSERT_TRUE(pumpUntil([&] { return !ContextMenuObserver::shared().openMenu(); }));
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, centre(rowOf("Live")));
    OrvelMenuItem* all = menuItem("Delete All");
    ASSERT_TRUE(all);
    all->button()->click();
    ASSERT_TRUE(pumpUntil([&] { return !stored("Live/Pad"); })) << ::testing::PrintToString(storedPresets());
    ASSERT_TRUE(pumpUntil([&] { return rowsOf(UINodeType::bin) == 0 && rowOf("Live") < 0 && rowOf("Pad") < 0; }));
    EXPECT_TRUE(model.bin->getChilds().empty());
    EXPECT_TRUE(stored("/Lead 1"));

    // A restart shows the same.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_GE(rowOf("Lead 1"), 0);
    EXPECT_LT(rowOf("Live"), 0);
    EXPECT_LT(rowOf("Pad"), 0);
    EXPECT_EQ(rowsOf(UINodeType::bin), 0);
    EXPECT_EQ(storedPresets(), (std::vector<std::string>{"/Crunch", "/Lead 1", "/Lead 2", "/Express"}));
}

TEST_F(LibraryWindowTest, MenusOpenAtThePointerAndTheSearchNarrowsAndTintsTheFilter)
{
    // A right click on a preset outside the selection: the preset menu for it alone.
    select("Pad");
    const int lead = rowOf("Lead 1");
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, centre(lead));
    QPointer<PopupWindowView> open = ContextMenuObserver::shared().openMenu();
    ASSERT_TRUE(open);
    EXPECT_EQ(adapter->selectedNodesForMenu->indexes, std::set<int>{lead});
    EXPECT_EQ(table()->selectedRowIndexes(), QList<int>{rowOf("Pad")}) << "the table keeps its selection";
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-menu-preset")));
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return open.isNull(); }));
    EXPECT_FALSE(adapter->selectedNodesForMenu);

    // By name, "lead": the rows narrow and the filter button is tinted.
    library->setCurrentSearchCategory(SearchCategory::BY_NAME);
    library->searchPatternUpdated(QStringLiteral("lead"));
    ASSERT_TRUE(pumpUntil([&] { return adapter->filterIsActive && rowOf("Pad") < 0; }));
    EXPECT_GE(rowOf("Lead 2"), 0);
    EXPECT_TRUE(library->searchBarView()->filterButton()->contentTintColor().has_value());
    // The filter popup opens inside the panel, over the tables.
    library->searchBarView()->filterButton()->click();
    ASSERT_TRUE(library->search()->filterVC());
    ASSERT_TRUE(pumpUntil([&] { return library->search()->filterVC()->isVisible(); }));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-filter")));
    library->search()->detectClickOutside(library->search()->filterVC());
    library->searchPatternUpdated(QString());
    ASSERT_TRUE(pumpUntil([&] { return !adapter->filterIsActive && rowOf("Pad") >= 0; }));

    // A backup row's menu: Upload to is off without a pedal.
    library->tabButtonPressed(1);
    ASSERT_TRUE(pumpUntil([&] { return adapter->showsBackups() && !adapter->getBackupsLoading(); }));
    auto backup = std::make_shared<UIBackupModel>();
    backup->name = QStringLiteral("Gig backup");
    backup->descriptionBackup = QStringLiteral("Saturday");
    backup->date = QStringLiteral("12/19/2026");
    backup->pedalType = UIPedalType::osmuth;
    adapter->updateBackupTree({backup});
    ASSERT_TRUE(
        pumpUntil([&] { return table()->numberOfRows() == 1 && library->backupsPlaceholderText()->isHidden(); }));
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, centre(0));
    auto* menu = dynamic_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
    ASSERT_TRUE(menu);
    const auto items = menu->items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front()->titleLabel()->text(), QStringLiteral("Upload to"));
    EXPECT_FALSE(items.front()->isActive);
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-menu-backup")));
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    library->tabButtonPressed(0);
}

// The right panel's filter popup, at the window's default size: a window of
// its own size over the content, under the panel's filter button and within
// the window, nothing of it clipped by the panel, which is narrower. (Its
// choice lists, which a connected pedal fills, are the filter screen's.)
TEST_F(LibraryWindowTest, TheRightPanelsFilterPopupOpensWholeUnderItsButton)
{
    window->resize(1314, 700);
    ASSERT_TRUE(pumpUntil([&] { return window->size() == QSize(1314, 700); }));
    auto* panel = window->findChild<RightPedalPanelViewController*>();
    ASSERT_TRUE(panel);
    // The panel's search bar takes input once a pedal is connected; here none is.
    panel->searchBarView()->setIsEnabled(true);
    auto* button = panel->searchBarView()->filterButton();
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
    button->click();
    ASSERT_TRUE(pumpUntil([&] { return panel->filterVC() && panel->filterVC()->isVisible(); }));
    FilterPopup* popup = panel->filterVC();
    const auto inWindow = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
    const QRect shown = inWindow(popup);
    const QRect buttonRect = inWindow(button);
    const QRect bar = inWindow(panel->searchBarView());
    EXPECT_GT(shown.width(), panel->width()) << "the popup is wider than the panel";
    EXPECT_TRUE(window->rect().contains(shown)) << "within the window";
    EXPECT_EQ(shown.right(), buttonRect.right()) << "its right edge under the button's";
    EXPECT_GE(shown.top(), bar.bottom() - 6) << "just under the search bar";
    EXPECT_LE(shown.top(), bar.bottom() + 8) << "just under the search bar";
    EXPECT_FALSE(panel->isAncestorOf(popup)) << "not held, and so not clipped, by the panel";
    auto* apply = popup->findChild<QWidget*>(QStringLiteral("applyButton"));
    ASSERT_TRUE(apply);
    EXPECT_EQ(apply->visibleRegion().boundingRect(), apply->rect()) << "APPLY shows whole";
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("right-panel-filter")));

    panel->detectClickOutside(popup);
}

namespace {

struct ImportSheetRecorder : ImportPresetsViewDelegate {
    void importPressed() override {}
    void closeImportPressed() override {}
    void showImportDialog(const QString& folderName) override { names.push_back(folderName); }
    std::vector<QString> names;
};

} // namespace

TEST_F(LibraryWindowTest, ExportWritesAFileThatImportsBackAndFileErrorsAreSaid)
{
    const std::filesystem::path files = temp.path() + "/files";
    std::filesystem::create_directories(files);
    QString saveTo = QString::fromStdString((files / "pad set.syx").string());
    FileDialogService::setSaveAnswer([&saveTo](const FileDialogService::SaveRequest& request) {
        EXPECT_EQ(request.title, QStringLiteral("Export preset(s)"));
        EXPECT_TRUE(request.suggestedName.endsWith(QStringLiteral(".syx")));
        return std::optional<QString>(saveTo);
    });
    select("Pad");
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresets);
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(files / "pad set.syx"); }));
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::file_size(files / "pad set.syx") > 0; }));

    // Imported back: the preview is asked for with the file's name.
    ImportSheetRecorder sheet;
    adapter->setImportDelegate(&sheet);
    QString openFrom = saveTo;
    FileDialogService::setOpenAnswer([&openFrom](const FileDialogService::OpenRequest& request) {
        EXPECT_EQ(request.title, QStringLiteral("Import Presets to Library"));
        return std::optional<QStringList>(QStringList{openFrom});
    });
    AppNotificationCenter::defaultCenter().post(NotificationName::importPresets);
    ASSERT_TRUE(pumpUntil([&] { return !sheet.names.empty(); }))
        << adapter->importDataModel.size() << " " << titleOf(alert()).toStdString() << " "
        << std::filesystem::file_size(files / "pad set.syx");
    EXPECT_EQ(sheet.names, std::vector<QString>{QStringLiteral("PAD SET")});
    ASSERT_FALSE(adapter->importDataModel.empty());

    // A text file named .syx: IMPORT FAILED, and the store is as it was.
    const auto presets = storedPresets();
    {
        std::ofstream text(files / "notes.syx");
        text << "just some words\n";
    }
    openFrom = QString::fromStdString((files / "notes.syx").string());
    AppNotificationCenter::defaultCenter().post(NotificationName::importPresets);
    ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(titleOf(alert()), QStringLiteral("IMPORT FAILED"));
    answerAlert(true);
    EXPECT_EQ(storedPresets(), presets);
    EXPECT_EQ(sheet.names.size(), 1u);

    // A file that cannot be written there: EXPORT FAILED.
    saveTo = QString::fromStdString((files / "pad set.syx" / "inside.syx").string());
    select("Pad");
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresets);
    ASSERT_TRUE(pumpUntil([&] { return alert() != nullptr; }));
    EXPECT_EQ(titleOf(alert()), QStringLiteral("EXPORT FAILED"));
    answerAlert(true);
    adapter->setImportDelegate(nullptr);
}

TEST_F(LibraryWindowTest, ChangesTheStoreRefusesSayLibraryNotSavedAndTheRowsAndARestartShowTheStore)
{
    // A file to import, exported while the store still writes; its folder
    // takes the file's name, which no row has (rows are found ignoring case).
    const std::filesystem::path files = temp.path() + "/files";
    std::filesystem::create_directories(files);
    const QString file = QString::fromStdString((files / "live-set.syx").string());
    FileDialogService::setSaveAnswer(
        [&](const FileDialogService::SaveRequest&) { return std::optional<QString>(file); });
    FileDialogService::setOpenAnswer(
        [&](const FileDialogService::OpenRequest&) { return std::optional<QStringList>(QStringList{file}); });
    select("Pad");
    AppNotificationCenter::defaultCenter().post(NotificationName::exportPresets);
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(files / "live-set.syx"); }));
    const auto presets = storedPresets();
    const auto pedalFolderRow = [&] {
        const auto& rows = adapter->getModelForTableViewType(LibraryStructs::TableViewType::main);
        for (std::size_t row = 0; row < rows.size(); ++row)
            if (rows[row]->nodeType() == UINodeType::pedal)
                return static_cast<int>(row);
        return -1;
    };

    std::vector<std::pair<QString, QPixmap>> shots;
    {
        storetest::StoreRefusesWrites refusal;
        ASSERT_TRUE(refusal.refusing);
        // Each change: one LIBRARY NOT SAVED with the store's reason; once it
        // is answered, the rows show what the store holds.
        const auto refused = [&](const char* change, const std::function<void()>& make,
                                 const std::function<bool()>& shownAsStored) {
            SCOPED_TRACE(change);
            make();
            ASSERT_TRUE(pumpUntil([&] { return titleOf(alert()) == QStringLiteral("LIBRARY NOT SAVED"); }))
                << titleOf(alert()).toStdString();
            // Pictured once it has slid in; kept in memory: no file can be written now.
            ASSERT_TRUE(pumpUntil(
                [&] { return alert()->presentation()->animation()->state() != QAbstractAnimation::Running; }));
            shots.emplace_back(QString::fromLatin1(change), window->grab());
            EXPECT_TRUE(alert()->descriptionLabel()->text().startsWith(
                QStringLiteral("THE LIBRARY COULD NOT BE SAVED: SQLite: ")))
                << alert()->descriptionLabel()->text().toStdString();
            answerAlert(true);
            ASSERT_TRUE(pumpUntil(shownAsStored));
            EXPECT_EQ(storedPresets(), presets);
            // Said once.
            EXPECT_FALSE(alert());
        };

        // A drop of a pedal's preset on the folder "Live".
        refused(
            "drop",
            [&] {
                auto preset = presetNode(DC::Osmuth, "Dropped")->preset;
                Core::Instance()->dataManager.load()->setDraggedPresets({preset});
                const int live = rowOf("Live");
                ASSERT_GE(live, 0);
                adapter->copyFromPedalPresets(*adapter->findAbsoluteNodeIndex(
                    LibraryStructs::SelectedNode(LibraryStructs::TableViewType::main, live), adapter->libraryModel()));
            },
            [&] { return rowOf("Dropped") < 0 && rowOf("Live") >= 0; });

        // Ctrl+R on "Crunch", a new name and Return.
        refused(
            "rename",
            [&] {
                select("Crunch");
                QTest::keyClick(table(), Qt::Key_R, Qt::ControlModifier);
                auto* cell = qobject_cast<NodeTableCellView*>(table()->viewAtRow(rowOf("Crunch")));
                ASSERT_TRUE(cell && cell->titleNameLabel()->textView());
                cell->titleNameLabel()->textView()->setPlainText(QStringLiteral("Clean"));
                QTest::keyClick(cell->titleNameLabel()->textView(), Qt::Key_Return);
            },
            [&] { return rowOf("Clean") < 0 && rowOf("Crunch") >= 0; });

        // New Folder of the pedal folder's menu.
        refused(
            "new folder",
            [&] {
                const int folder = pedalFolderRow();
                ASSERT_GE(folder, 0);
                adapter->setRightClickIndex(LibraryStructs::SelectedNode(LibraryStructs::TableViewType::main, folder));
                adapter->createNewFolder();
            },
            [&] { return rowOf("New folder") < 0 && rowOf("Live") >= 0; });

        // Last, the file imported into a folder of its own, through the preview's IMPORT.
        refused(
            "import",
            [&] {
                AppNotificationCenter::defaultCenter().post(NotificationName::importPresets);
                ImportPresetsViewController* sheet = nullptr;
                ASSERT_TRUE(pumpUntil([&] {
                    sheet = controller->findChild<ImportPresetsViewController*>();
                    return sheet && sheet->isVisible();
                }));
                if (!sheet->importAsFolderButton()->isChecked())
                    sheet->importAsFolderButton()->click();
                sheet->importButton()->click();
            },
            // The pedal folder may show folded then: the import's unfolding
            // was not stored either.
            [&] { return rowOf("live-set") < 0 && rowsOf(UINodeType::pedal) > 0; });
    }
    // With files written again: the alerts as they were shown, the rows
    // after them, and a restart shows the same library.
    const QString artifacts = QStringLiteral(ORVEL_SCREEN_ARTIFACTS_DIR);
    for (const auto& [change, shot] : shots)
        EXPECT_TRUE(QDir().mkpath(artifacts) && shot.save(artifacts + QStringLiteral("/library-not-saved-") +
                                                          QString(change).replace(' ', '-') + QStringLiteral(".png")));
    EXPECT_TRUE(screentest::saveScreen(*window, QStringLiteral("library-not-saved-rows")));
    restart();
    EXPECT_EQ(storedPresets(), presets);
    for (const char* name : {"Crunch", "Lead 1", "Live", "Pad", "Lead 2"})
        EXPECT_GE(rowOf(name), 0) << name;
    for (const char* name : {"Dropped", "live-set", "Clean", "New folder"})
        EXPECT_LT(rowOf(name), 0) << name;
}
