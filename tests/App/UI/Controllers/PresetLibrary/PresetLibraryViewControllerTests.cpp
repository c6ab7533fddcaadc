// The library panel's view controller, offscreen: its first load against the
// store's content version, the saved tab, the loader overlays, the layouts by
// width, reloads that keep the adapter's selection, row heights, reused cells
// and the item counts of three tables.

#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/GuiApplicationScope.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/AppSettings.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Seams/ResizableCustomView.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/FolderTableCellView.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include "Controllers/PresetLibrary/PresetLibraryRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using LibraryStructs::LibraryState;
using LibraryStructs::TableViewType;
using namespace LibraryTest;
using Rows = PresetLibraryAdapter::Rows;

bool pumpUntil(const std::function<bool()>& done, TestMainQueue* queue = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        if (queue)
            queue->pumpOnce();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

QSettings defaults() { return QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")); }

// Settings of the test's own, emptied.
struct Settings {
    Settings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        defaults().clear();
    }
    storetest::TempFolder folder;
};

// A panel over a bridge without a library logic: its loads never end and
// its rows are whatever the test hands the adapter.
struct Panel {
    explicit Panel(int version = PresetLibraryViewController::mockBaseVersion)
    {
        defaults().setValue(PresetLibraryViewController::mockDataVersionKey, version);
        view.presenter = &bridge;
        view.resize(400, 700);
    }
    void load()
    {
        view.show();
        view.loadView();
    }
    PresetLibraryAdapter& adapter() { return *bridge.getAdapter(); }

    GuiApplicationScope app;
    Settings settings;
    PresetLibraryPresenterWrapper bridge{nullptr};
    PresetLibraryViewController view;
};

void postResize(const QString& name, double size, std::optional<int> state = std::nullopt,
                const QString& key = QStringLiteral("leftPanel"))
{
    QVariantMap info{{NotificationUserInfoKeys::panelSize, size}, {NotificationUserInfoKeys::panelKey, key}};
    if (state)
        info.insert(NotificationUserInfoKeys::panelState, *state);
    AppNotificationCenter::defaultCenter().post(name, {}, info);
}

std::shared_ptr<UINode> row(UINode* made, const char* name, std::int64_t order)
{
    made->name = QString::fromLatin1(name);
    made->order = order;
    return std::shared_ptr<UINode>(made);
}

} // namespace

TEST(PresetLibraryViewController, TheContentResetRunsOnlyOnAStoreWithoutPresets)
{
    struct Case {
        std::optional<int> storedVersion;
        bool storeHoldsPresets;
        bool resets;
    };
    GuiApplicationScope app;
    for (const Case& c : {Case{std::nullopt, false, true}, Case{23, false, false}, Case{std::nullopt, true, false},
                          Case{30, true, false}}) {
        Settings settings;
        if (c.storedVersion)
            defaults().setValue(PresetLibraryViewController::mockDataVersionKey, *c.storedVersion);
        Rig rig;
        auto osmuth = pedalFolder(rig.root, DC::Osmuth);
        osmuth->isFolded = false;
        presetIn(osmuth, "Mine");
        if (c.storeHoldsPresets)
            rig.store->stored.push_back(makePreset(DC::Osmuth, "Mine"));
        PresetLibraryPresenterWrapper bridge(rig.presenter);
        PresetLibraryViewController view;
        view.presenter = &bridge;
        view.resize(400, 700);
        view.loadView();
        if (c.resets) {
            ASSERT_TRUE(pumpUntil([&] { return rig.store->count("clearDataBase") == 1; }, &rig.main));
            ASSERT_TRUE(
                pumpUntil([] { return defaults().value(QStringLiteral("MockDataVersion")).toInt() == 23; }, &rig.main));
        } else {
            // The stored library is loaded as it is.
            ASSERT_TRUE(pumpUntil([&] { return bridge.getAdapter()->dataTree().size() == 2; }, &rig.main));
            EXPECT_EQ(rig.store->count("clearDataBase"), 0);
            EXPECT_EQ(defaults().value(QStringLiteral("MockDataVersion")).toInt(), c.storedVersion.value_or(23));
        }
    }
}

TEST(PresetLibraryViewController, ASavedBackupsTabIsShownWithTheSearchBarCollapsed)
{
    Panel p;
    AppSettings::LeftPanel::saveSelectedTab(AppSettings::LeftPanel::SelectedTab::backups);
    p.load();
    EXPECT_TRUE(p.view.backupsTabButton()->selected());
    EXPECT_FALSE(p.view.libraryTabButton()->selected());
    EXPECT_EQ(p.view.searchBarHeightConstraint(), 0);
    EXPECT_EQ(p.view.searchBarLibraryOffsetConstraint(), 2);
    EXPECT_EQ(p.view.separatorLibraryOffsetConstraint(), 6);
    EXPECT_FALSE(p.view.searchBarView()->isEnabled());
    EXPECT_EQ(p.adapter().getSelectedTab(), 1);

    // Pressing the library tab stores it and opens the search bar again.
    p.view.libraryTabButton()->click();
    EXPECT_EQ(AppSettings::LeftPanel::getSelectedTab(), AppSettings::LeftPanel::SelectedTab::library);
    EXPECT_EQ(p.view.searchBarHeightConstraint(), 48);
    EXPECT_TRUE(p.view.searchBarView()->isEnabled());
    // A button id that names no tab changes nothing.
    p.view.tabButtonPressed(5);
    EXPECT_EQ(p.adapter().getSelectedTab(), 0);
}

TEST(PresetLibraryViewController, LoaderOverlaysFollowTheTabAndTheLoadingFlags)
{
    Panel p;
    p.load();
    // initialDataLoad flagged both loads; this bridge never ends them.
    ASSERT_TRUE(p.adapter().getPresetsLoading() && p.adapter().getBackupsLoading());
    auto shown = [&](LoaderOverlayView* overlay) { return !overlay->isHidden(); };
    struct Step {
        int tab;
        bool presets, backups;
    };
    for (const Step& s : {Step{0, true, false}, Step{1, false, true}, Step{0, true, false}}) {
        p.view.tabButtonPressed(s.tab);
        ASSERT_TRUE(pumpUntil([&] {
            return shown(p.view.loaderOverlayPresets()) == s.presets &&
                   shown(p.view.loaderOverlayBackups()) == s.backups;
        })) << s.tab;
    }
    // A presets placeholder asked for on the backups tab is taken as hidden.
    p.view.tabButtonPressed(1);
    p.view.showPresetsPlaceholderText(false);
    EXPECT_TRUE(p.view.presetsPlaceholderText()->isHidden());
}

TEST(PresetLibraryViewController, TheLayoutFollowsThePanelWidth)
{
    Panel p;
    p.load();
    int updates = 0;
    QObject::connect(&p.adapter(), &PresetLibraryAdapter::modelUpdated, [&] { ++updates; });
    using namespace NotificationName;
    postResize(leftPanelDidResize, 794);
    EXPECT_EQ(p.view.state(), LibraryState::tripleTable);
    EXPECT_EQ(p.adapter().getLibraryState(), LibraryState::tripleTable);
    EXPECT_FALSE(p.view.secondScrollViewTableView()->isHidden());
    postResize(leftPanelFrameWasAffectedByRightPanel, 793.5);
    EXPECT_EQ(p.view.state(), LibraryState::defaultState);
    EXPECT_TRUE(p.view.thirdScrollViewTableView()->isHidden());

    // Collapsed to 0: one table, no scroller; a later width shows it again.
    postResize(leftPanelDidResize, 0);
    EXPECT_EQ(p.view.firstScrollViewTableView()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    updates = 0;
    postResize(leftPanelDidResize, 300);
    EXPECT_EQ(p.view.firstScrollViewTableView()->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(updates, 0);

    // A panel collapsing, another panel, or a report without its values: nothing.
    postResize(panelWillResizeToSize, 1000, 0);
    postResize(panelWillResizeToSize, 1000, 1, QStringLiteral("rightPanel"));
    postResize(panelWillResizeToSize, 1000);
    EXPECT_EQ(p.view.state(), LibraryState::defaultState);
    // 900 then 1000 while dragging: the three tables are set up once.
    postResize(panelWillResizeToSize, 900, 1);
    postResize(panelWillResizeToSize, 1000, 2);
    EXPECT_EQ(p.view.state(), LibraryState::tripleTable);
    EXPECT_EQ(updates, 1);

    // Back to one table: the second table's rows are deselected once the adapter knows.
    Rows first{row(new UIFolderModel, "F", 0)};
    Rows second{row(new UIPresetModel, "a", 1), row(new UIPresetModel, "b", 2)};
    p.adapter().updateTripleTree(first, second, {});
    p.view.secondTableView()->selectRowIndexes({0, 1});
    ASSERT_EQ(p.adapter().getCurrentSelectedNodes()->tableViewType, TableViewType::second);
    p.view.updateTableViewLayout(500);
    EXPECT_TRUE(p.view.secondTableView()->selectedRowIndexes().isEmpty());
    // Reported deselected once the adapter had the one-table layout.
    ASSERT_TRUE(p.adapter().getCurrentSelectedNodes());
    EXPECT_EQ(p.adapter().getCurrentSelectedNodes()->tableViewType, TableViewType::second);
    EXPECT_TRUE(p.adapter().getCurrentSelectedNodes()->indexes.empty());
}

// The panel in a left side panel beside a centre of the main window's least
// width: a window of 1236 leaves it 451 of a stored 900.
TEST(PresetLibraryViewController, TheLayoutGoesByTheWidthTheWindowGivesThePanel)
{
    GuiApplicationScope app;
    Settings settings;
    defaults().setValue(PresetLibraryViewController::mockDataVersionKey, 23);
    PresetLibraryPresenterWrapper bridge{nullptr};
    QWidget window;
    auto* side = new ResizableCustomView(&window);
    auto* centre = new QWidget(&window);
    centre->setMinimumWidth(static_cast<int>(Constants::LayoutMainWindow::minWidthCentralPanel));
    auto* row = new QHBoxLayout(&window);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(side);
    row->addWidget(centre, 1);
    auto* view = new PresetLibraryViewController;
    view->presenter = &bridge;
    createDefaultConstraints(view, side);
    view->loadView();
    window.resize(1236, 700);
    // As at the program's start: the stored width is reported before the window shows.
    side->setupResizableView(AppSettings::Layout::LayoutKey::leftPanelConstraint, 900.0, AppSettings::PanelType::left,
                             ResizableCustomViewState::defaultState, true);
    window.show();
    ASSERT_EQ(side->width(), 451);
    EXPECT_EQ(view->state(), LibraryState::defaultState);
    EXPECT_TRUE(view->secondScrollViewTableView()->isHidden());

    // The size setting again, as the right panel's resize reports it.
    postResize(NotificationName::leftPanelFrameWasAffectedByRightPanel, 900);
    EXPECT_EQ(view->state(), LibraryState::defaultState);

    // Room for the whole setting: three tables; less again: one.
    window.resize(1800, 700);
    ASSERT_TRUE(pumpUntil([&] { return side->width() == 900; }));
    EXPECT_EQ(view->state(), LibraryState::tripleTable);
    window.resize(1236, 700);
    ASSERT_TRUE(pumpUntil([&] { return side->width() == 451; }));
    EXPECT_EQ(view->state(), LibraryState::defaultState);

    // An animation to 1000 shows three tables as it starts; squeezed to 451,
    // it ends in one. It is run to its end here, without its timer.
    side->updatedResizableConstraint(1000);
    EXPECT_EQ(view->state(), LibraryState::tripleTable);
    QPropertyAnimation* animation = side->sizeAnimation();
    ASSERT_TRUE(animation);
    animation->setCurrentTime(animation->totalDuration());
    ASSERT_FALSE(side->isAnimating());
    EXPECT_EQ(side->width(), 451);
    EXPECT_EQ(view->state(), LibraryState::defaultState);
}

TEST(PresetLibraryViewController, ReloadsSelectTheAdaptersRowsAndRowsTakeTheHeightOfTheirKind)
{
    Panel p;
    p.load();
    p.view.updateTableViewLayout(400);
    auto bin = std::make_shared<UIBinModel>();
    bin->order = 4;
    p.adapter().updateDataTree({row(new UIPedalModel(UIPedalType::osmuth), "P", 0), row(new UIFolderModel, "F", 1),
                                row(new UIPresetModel, "a", 2), row(new UIBackupModel, "B", 3), bin},
                               std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    ASSERT_EQ(table->numberOfRows(), 5);
    EXPECT_EQ((std::vector<int>{table->rowHeight(0), table->rowHeight(1), table->rowHeight(2), table->rowHeight(3),
                                table->rowHeight(4)}),
              (std::vector<int>{42, 42, 34, 58, 34}));

    p.adapter().storeSelectedRows({1, 3}, TableViewType::main);
    p.view.modelUpdated();
    EXPECT_EQ(table->selectedRowIndexes(), (QList<int>{1, 3}));
    // A selection of another table: this one keeps its rows but the last one chosen.
    p.adapter().storeSelectedRows({0}, TableViewType::second);
    p.view.modelUpdated();
    EXPECT_EQ(table->selectedRowIndexes().size(), 1);
}

// Reloads of lists of other lengths whose rows' kinds differ place by place:
// each row takes its kind's height, whatever the row at its place was before.
TEST(PresetLibraryViewController, EveryReloadGivesEachRowTheHeightOfItsKind)
{
    Panel p;
    p.load();
    p.view.updateTableViewLayout(400);
    const Rows rows{row(new UIPedalModel(UIPedalType::osmuth), "P", 0),
                    row(new UIFolderModel, "F", 1),
                    row(new UIPresetModel, "a", 2),
                    row(new UIPresetModel, "b", 3),
                    row(new UIFolderModel, "G", 4),
                    row(new UIPresetModel, "c", 5),
                    row(new UIBackupModel, "B", 6)};
    const std::vector<int> heightOf{42, 42, 34, 34, 42, 34, 58};
    p.adapter().updateDataTree(rows, std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    const std::vector<std::optional<std::vector<int>>> shown{
        std::vector<int>{2, 3, 6}, std::vector<int>{0, 1, 4, 6}, std::vector<int>{3, 5}, std::nullopt,
        std::vector<int>{1, 6},    std::vector<int>{1, 6},       std::vector<int>{},     std::nullopt};
    for (std::size_t step = 0; step < shown.size(); ++step) {
        SCOPED_TRACE(step);
        p.adapter().filterUpdated(shown[step], shown[step].has_value());
        std::vector<int> expected = heightOf;
        if (shown[step]) {
            expected.clear();
            for (const int at : *shown[step])
                expected.push_back(heightOf[static_cast<std::size_t>(at)]);
        }
        std::vector<int> heights;
        for (int r = 0; r < table->numberOfRows(); ++r)
            heights.push_back(table->rowHeight(r));
        EXPECT_EQ(heights, expected);
    }
}

TEST(PresetLibraryViewController, AFilterReloadKeepsTheCellsOfRowsStillShownWithHeightsByKindAndNewCounts)
{
    Panel p;
    p.load();
    p.view.updateTableViewLayout(400);
    auto folder = std::make_shared<UIFolderModel>();
    folder->name = QStringLiteral("F");
    folder->order = 1;
    folder->count = 2;
    const Rows rows{row(new UIPedalModel(UIPedalType::osmuth), "P", 0),
                    folder,
                    row(new UIPresetModel, "a", 2),
                    row(new UIPresetModel, "b", 3),
                    row(new UIFolderModel, "G", 4),
                    row(new UIPresetModel, "c", 5)};
    p.adapter().updateDataTree(rows, std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    ASSERT_EQ(table->numberOfRows(), 6);
    std::vector<QWidget*> before;
    for (int r = 0; r < 6; ++r)
        before.push_back(table->viewAtRow(r));
    ASSERT_TRUE(std::all_of(before.begin(), before.end(), [](QWidget* cell) { return cell != nullptr; }));
    const auto heights = [&] {
        std::vector<int> all;
        for (int r = 0; r < table->numberOfRows(); ++r)
            all.push_back(table->rowHeight(r));
        return all;
    };
    const auto names = [&] {
        std::vector<QString> all;
        for (int r = 0; r < table->numberOfRows(); ++r)
            if (auto* cell = qobject_cast<NodeTableCellView*>(table->viewAtRow(r)))
                all.push_back(cell->shownName());
        return all;
    };

    // The filter narrows the list: the rows still shown keep their cells,
    // and the heights are those of the rows now shown; the folder's count
    // changed meanwhile and shows anew.
    folder->count = 7;
    p.adapter().filterUpdated(std::vector<int>{1, 2, 4, 5}, true);
    ASSERT_EQ(table->numberOfRows(), 4);
    EXPECT_EQ(heights(), (std::vector<int>{42, 34, 42, 34}));
    EXPECT_EQ(names(), (std::vector<QString>{"F", "a", "G", "c"}));
    EXPECT_EQ(
        (std::vector<QWidget*>{table->viewAtRow(0), table->viewAtRow(1), table->viewAtRow(2), table->viewAtRow(3)}),
        (std::vector<QWidget*>{before[1], before[2], before[4], before[5]}));
    auto* shownFolder = qobject_cast<FolderTableCellView*>(table->viewAtRow(0));
    ASSERT_TRUE(shownFolder);
    EXPECT_EQ(shownFolder->labelCountItems()->text(), QStringLiteral("7"));
    // Cells of rows gone are hidden, not left over the rows.
    EXPECT_FALSE(before[0]->isVisible());
    EXPECT_FALSE(before[3]->isVisible());

    // The same positions again (a letter that narrows no further): the same
    // rows and cells, the selection cleared as a reload clears it, and the
    // count that changed shown.
    table->selectRowIndexes({1});
    folder->count = 9;
    p.adapter().filterUpdated(std::vector<int>{1, 2, 4, 5}, true);
    EXPECT_EQ(heights(), (std::vector<int>{42, 34, 42, 34}));
    EXPECT_EQ(names(), (std::vector<QString>{"F", "a", "G", "c"}));
    EXPECT_EQ(table->viewAtRow(1), before[2]);
    EXPECT_TRUE(table->selectedRowIndexes().isEmpty());
    shownFolder = qobject_cast<FolderTableCellView*>(table->viewAtRow(0));
    ASSERT_TRUE(shownFolder);
    EXPECT_EQ(shownFolder->labelCountItems()->text(), QStringLiteral("9"));

    // Positions out of order, twice or past the end give the rows in list
    // order, once each.
    p.adapter().filterUpdated(std::vector<int>{5, 1, 1, 9}, true);
    EXPECT_EQ(heights(), (std::vector<int>{42, 34}));
    EXPECT_EQ(names(), (std::vector<QString>{"F", "c"}));
    // And off again: every row, of its own height.
    p.adapter().filterUpdated(std::nullopt, false);
    EXPECT_EQ(heights(), (std::vector<int>{42, 42, 34, 34, 42, 34}));
    EXPECT_EQ(names(), (std::vector<QString>{"P", "F", "a", "b", "G", "c"}));
}

TEST(PresetLibraryViewController, LongListsReuseFewerThanAHundredCells)
{
    Panel p;
    p.load();
    p.view.updateTableViewLayout(400);
    Rows rows;
    for (int i = 0; i < 20000; ++i)
        rows.push_back(row(new UIPresetModel, ("Preset " + std::to_string(i)).c_str(), i));
    p.adapter().updateDataTree(rows, std::nullopt);
    OrvelTableView* table = p.view.mainTableView();
    auto cells = [&] { return table->findChildren<NodeTableCellView*>().size(); };
    EXPECT_GT(cells(), 0);
    EXPECT_LT(cells(), 100);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum() / 2);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    EXPECT_LT(cells(), 100);
    auto* last = qobject_cast<NodeTableCellView*>(table->viewAtRow(19999));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->shownName(), QStringLiteral("Preset 19999"));
}

TEST(PresetLibraryViewController, AFolderOfTheThreeTablesCountsItsOwnNodesContent)
{
    GuiApplicationScope app;
    Settings settings;
    defaults().setValue(PresetLibraryViewController::mockDataVersionKey, 23);
    Rig rig;
    // Osmuth (open): "A", then "F" (folded) with "C1", "C2" and a folder of three presets.
    auto osmuth = pedalFolder(rig.root, DC::Osmuth);
    osmuth->isFolded = false;
    presetIn(osmuth, "A");
    auto f = userFolder(osmuth, "F");
    presetIn(f, "C1");
    presetIn(f, "C2");
    auto g = userFolder(f, "G");
    for (const char* name : {"G1", "G2", "G3"})
        presetIn(g, name);
    PresetLibraryPresenterWrapper bridge(rig.presenter);
    PresetLibraryViewController view;
    view.presenter = &bridge;
    view.resize(900, 700);
    view.show();
    view.loadView();
    view.updateTableViewLayout(900);
    ASSERT_TRUE(pumpUntil([&] { return view.secondTableView()->numberOfRows() == 2; }, &rig.main));
    auto* cell = qobject_cast<FolderTableCellView*>(view.secondTableView()->viewAtRow(1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->shownName(), QStringLiteral("F"));
    // Its own three direct entries, not the count of the flat list's row 1 ("A").
    EXPECT_EQ(cell->labelCountItems()->text(), QStringLiteral("3"));
}
