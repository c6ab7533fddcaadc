// The library panel's adapter: its state at creation, what the bridge's
// callbacks store and tell the view, the layout and tab switches, and the
// mapping of table rows to the library's flat positions and back.

#include "App/UI/GuiApplicationScope.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryAdapter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "Controllers/PresetLibrary/PresetLibraryRig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <thread>

namespace {

using LibraryStructs::LibraryState;
using LibraryStructs::SelectedNode;
using LibraryStructs::SelectedNodesSet;
using LibraryStructs::TableViewType;
using Rows = PresetLibraryAdapter::Rows;

// Runs the main loop until `done`, with a generous bound.
bool pumpUntil(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // The condition is tested before the clock, so one that already holds returns true however
        // late it is. Running out of time returns false instead of failing the test, and the
        // caller has to check the result.
        if (clock.elapsed() > 60000)
            return false;
        // Without the wait flag this returns as soon as no event is pending, so the loop polls
        // `done` instead of sleeping. The 20 ms caps one pass when events keep coming.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Records what the adapter tells its view, one line per call.
class Recorder : public PresetLibraryAdapterDelegate {
public:
    void modelUpdated() override
    {
        note("model");
        // One entry per model update, not per recorded line, so `onMain` runs parallel to the
        // "model" lines alone.
        onMain.push_back(std::this_thread::get_id() == mainThread);
    }
    void iconFilterUpdated(bool active) override { note(std::string("icon:") + (active ? "on" : "off")); }
    void unselectTableView(const SelectedNodesSet& set) override { note("unselect:" + describe(set)); }
    void startRenameNode(const SelectedNode& node) override
    {
        note("rename:" + std::to_string(static_cast<int>(node.tableViewType)) + ":" + std::to_string(node.indexRow));
    }
    void setSelectedNodes(const SelectedNodesSet& set) override { note("select:" + describe(set)); }
    // The callbacks with empty bodies leave no line. The exact list comparisons in the tests
    // therefore say nothing about whether these were called.
    void dragSessionUpdated(bool) override {}
    void applyBackup(const QString& name, UIPedalType type) override
    {
        note("apply:" + name.toStdString() + ":" + std::to_string(static_cast<int>(type)));
    }
    void renameBackup(const QString&, const QString&) override {}
    void dropBackupOnPedal(int) override {}
    void selectionUpdated(bool) override {}
    void backupDeteted(const QList<int>&) override {}
    void presetDeteted(const QList<int>&) override {}
    void showPresetsPlaceholderText(bool show) override { note(std::string("presets:") + (show ? "on" : "off")); }
    void showBackupsPlaceholderText(bool show) override { note(std::string("backups:") + (show ? "on" : "off")); }
    void currentDeviceConnectionUpdated(bool) override {}
    void autocompleteUpdated(const Rows&, const Rows&) override {}
    void activateLibraryTab() override {}

    // Writes the table's number, then the rows in braces with a comma after each one, the last
    // included: rows 0 and 1 of the main table become "0{0,1,}". The expected strings in the tests
    // depend on this form.
    static std::string describe(const SelectedNodesSet& set)
    {
        std::string text = std::to_string(static_cast<int>(set.tableViewType)) + "{";
        for (const int row : set.indexes)
            text += std::to_string(row) + ",";
        return text + "}";
    }
    void note(std::string line) { lines.push_back(std::move(line)); }
    // Hands over the lines so far and starts afresh, so each check sees just the calls since the
    // last one. `onMain` is not emptied here and has to be cleared separately.
    std::vector<std::string> take() { return std::exchange(lines, {}); }
    int count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }

    std::vector<std::string> lines;
    std::vector<bool> onMain;
    // Taken when the recorder is constructed, so a recorder must be created on the test's main
    // thread for `onMain` to mean anything.
    const std::thread::id mainThread = std::this_thread::get_id();
};

// `order` is the node's position in the library's flat list. Two separate objects with the same
// order stand for the same node, which the mapping and selection tests rely on.
std::shared_ptr<UIPresetModel> preset(const char* name, std::int64_t order)
{
    auto row = std::make_shared<UIPresetModel>();
    row->name = QString::fromLatin1(name);
    row->order = order;
    return row;
}

// `count` is the number of rows the folder's content takes up when unfolded, and `open` tells
// whether those rows are in the list now. The chevron test needs both.
std::shared_ptr<UIFolderModel> folder(const char* name, std::int64_t order, std::int64_t count = 0, bool open = false)
{
    auto row = std::make_shared<UIFolderModel>();
    row->name = QString::fromLatin1(name);
    row->order = order;
    row->count = count;
    row->isOpen = open;
    return row;
}

// Ten flat rows "r0".."r9", each with its own position.
Rows flatRows(int count = 10)
{
    Rows rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(preset(("r" + std::to_string(i)).c_str(), i));
    return rows;
}

// Members are built in the order of declaration, so the application scope exists before the
// adapter, and the view is complete when the constructor body hands its address over. No bridge is
// attached, so these tests see what the adapter does by itself.
struct AdapterRig {
    AdapterRig() { adapter.setDelegate(&view); }
    GuiApplicationScope app;
    PresetLibraryAdapter adapter;
    Recorder view;
};

} // namespace

TEST(PresetLibraryAdapter, StartsEmptyInTheOneTableLibraryTab)
{
    GuiApplicationScope app;
    PresetLibraryAdapter adapter;
    EXPECT_EQ(adapter.getLibraryState(), LibraryState::defaultState);
    EXPECT_EQ(adapter.getSelectedTab(), 0);
    EXPECT_FALSE(adapter.getPresetsLoading());
    EXPECT_FALSE(adapter.getBackupsLoading());
    EXPECT_TRUE(adapter.importDataModel.empty());
    EXPECT_EQ(adapter.draggedBackupIndex, -1);
    EXPECT_FALSE(adapter.getCurrentSelectedNodes());
    EXPECT_FALSE(adapter.restoreSelectedNodeInTripleTableState);
    EXPECT_FALSE(adapter.selectedNodesForMenu);
    EXPECT_FALSE(adapter.rightClickIndex);
    EXPECT_TRUE(adapter.useFilter());
    // No bridge yet: nothing to ask, nothing happens.
    adapter.resetDataBase();
    for (const auto type : {TableViewType::main, TableViewType::second, TableViewType::third})
        EXPECT_TRUE(adapter.getModelForTableViewType(type).empty());
}

TEST(PresetLibraryAdapter, LayoutSwitchesRedrawAndTellTheBridgeWhichListsToBuild)
{
    GuiApplicationScope app;
    LibraryTest::Rig rig;
    // Declared before the bridge, so the view is destroyed after it.
    Recorder view;
    PresetLibraryPresenterWrapper bridge(rig.presenter);
    auto* adapter = bridge.getAdapter();
    adapter->setDelegate(&view);

    // Planted by hand so that the next layout change can be seen to clear it.
    adapter->restoreSelectedNodeInTripleTableState = SelectedNode(TableViewType::second, 1);
    adapter->updateLibraryTableState(LibraryState::minSize);
    // The flag does not mean the tripleTable layout alone: minSize sets it too, and of the three
    // layouts used here just defaultState turns it off.
    EXPECT_TRUE(rig.presenter->isTripleTable);
    EXPECT_FALSE(adapter->restoreSelectedNodeInTripleTableState);
    adapter->updateLibraryTableState(LibraryState::defaultState);
    EXPECT_FALSE(rig.presenter->isTripleTable);
    // The state in force again: still a redraw, still a rebuild.
    adapter->updateLibraryTableState(LibraryState::defaultState);
    adapter->updateLibraryTableState(LibraryState::tripleTable);
    EXPECT_TRUE(rig.presenter->isTripleTable);
    // Four layout calls, four redraws and no other call to the view. The repeated defaultState is
    // counted as well, so an early return for an unchanged state would break this.
    EXPECT_EQ(view.take(), (std::vector<std::string>(4, "model")));

    // Three empty lists still redraw.
    adapter->updateTripleTree({}, {}, {});
    EXPECT_EQ(view.take(), std::vector<std::string>{"model"});
}

TEST(PresetLibraryAdapter, PlaceholdersFollowTheTabTheListAndTheLoadingFlag)
{
    AdapterRig r;
    auto& a = r.adapter;
    // A refresh decides its own tab's text by the rows alone.
    a.updateDataTree({}, std::nullopt);
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "presets:on"}));
    // Setting the flag tells the view nothing by itself; the text changes with the next tab
    // update, which is why no extra line shows up below.
    a.setPresetsLoading(true);
    a.updateModelsForLibrary();
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "presets:off", "backups:off"}));
    a.setBackupsLoading(false);
    a.updateModelsForBackups();
    // Both lists are empty, but the presets text stays off because its tab is not the one shown.
    // The backups text comes on since nothing is loading there.
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "presets:off", "backups:on"}));
    EXPECT_EQ(a.getSelectedTab(), 1);
    a.updateDataTree({}, std::nullopt);
    // The library's tree arrives while the backups tab is open: its text is switched off despite
    // the empty rows, and the backups text is not touched.
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "presets:off"}));
    a.setBackupsLoading(true);
    a.updateModelsForBackups();
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "presets:off", "backups:off"}));
    // A tab switch forgets the selection.
    a.storeSelectedRows({1}, TableViewType::main);
    a.updateModelsForLibrary();
    EXPECT_FALSE(a.getCurrentSelectedNodes());
}

TEST(PresetLibraryAdapter, AFilterSwitchedOnDropsTheVisibleSelection)
{
    AdapterRig r;
    auto& a = r.adapter;
    a.updateDataTree(flatRows(4), std::nullopt);
    r.view.take();
    a.filterUpdated(std::vector<int>{1, 3}, true);
    // Nothing was selected yet, so there is no unselect call; the second filter below has a stored
    // selection and gets one.
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "icon:on"}));
    EXPECT_TRUE(a.filterIsActive);
    a.storeSelectedRows({0, 1}, TableViewType::main);
    a.filterUpdated(std::vector<int>{1}, true);
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "icon:on", "unselect:0{0,1,}"}));
    // The record stays until the view's own selection events replace it.
    ASSERT_TRUE(a.getCurrentSelectedNodes());
    a.filterUpdated(std::nullopt, false);
    // Switching the filter off sends no unselect, although the record of rows 0 and 1 is still
    // there.
    EXPECT_EQ(r.view.take(), (std::vector<std::string>{"model", "icon:off"}));
    EXPECT_EQ(a.getModelForTableViewType(TableViewType::main).size(), 4u);
}

TEST(PresetLibraryAdapter, RenameRequestsOpenTheEditorLaterInTheTableOfTheirNumber)
{
    AdapterRig r;
    // The first number is the row, the second the table: 2 is the third table. A number without a
    // table, such as 7 below, falls back to the main table, 0.
    r.adapter.requestRename(4, 2);
    r.adapter.requestRename(5, 7);
    // Still empty right after the calls, since the requests wait for the event loop. They then
    // arrive in the order they were made.
    EXPECT_TRUE(r.view.lines.empty());
    EXPECT_TRUE(pumpUntil([&] { return r.view.lines.size() == 2; }));
    EXPECT_EQ(r.view.lines, (std::vector<std::string>{"rename:2:4", "rename:0:5"}));
}

TEST(PresetLibraryAdapter, BackupTreesFromAWorkerAreAppliedOnTheMainThreadInOrder)
{
    AdapterRig r;
    r.adapter.updateModelsForBackups();
    r.view.take();
    // The tab switch above already added an entry, which would otherwise stand in front of the two
    // the worker causes.
    r.view.onMain.clear();
    std::thread worker([&] {
        r.adapter.updateBackupTree({folder("first", 0)});
        r.adapter.updateBackupTree({folder("second", 0), folder("third", 1)});
    });
    worker.join();
    // The worker has finished, yet nothing is applied until the main thread runs its event loop.
    EXPECT_TRUE(r.adapter.backupTree().empty());
    // Waits for both trees; stopping at the first redraw could leave the one-row tree in place for
    // the checks below.
    ASSERT_TRUE(pumpUntil([&] { return r.view.count("model") == 2; }));
    ASSERT_EQ(r.adapter.backupTree().size(), 2u);
    EXPECT_EQ(r.adapter.backupTree()[0]->name, QStringLiteral("second"));
    EXPECT_EQ(r.view.onMain, (std::vector<bool>{true, true}));
    EXPECT_EQ(r.view.lines, (std::vector<std::string>{"model", "backups:off", "model", "backups:off"}));
}

TEST(PresetLibraryAdapter, RowsOfEveryTableMapToTheirFlatPositions)
{
    AdapterRig r;
    auto& a = r.adapter;
    const Rows flat = flatRows();
    a.updateDataTree(flat, std::nullopt);
    // Three tables: the third lists r7, r8, r9 as fresh rows of the same nodes.
    a.updateTripleTree({preset("r0", 0), preset("r1", 1)}, {preset("r4", 4)},
                       {preset("r7", 7), preset("r8", 8), preset("r9", 9)});
    a.updateLibraryTableState(LibraryState::tripleTable);
    // Rows 0 and 2 of the third table are r7 and r9. They are other objects than those in the flat
    // list, so the match goes by the node's order, not by pointer.
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::third, {0, 2}), false), (std::vector<int>{7, 9}));
    // Rows past the end are passed over; no record maps to none, an empty one to nothing.
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::third, {2, 9}), false), (std::vector<int>{9}));
    EXPECT_FALSE(a.getFlatIndex(std::nullopt, false));
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::main, {}), false), std::vector<int>{});
    EXPECT_EQ(a.findAbsoluteNodeIndex(SelectedNode(TableViewType::second, 0), false), 4);
    EXPECT_FALSE(a.findAbsoluteNodeIndex(SelectedNode(TableViewType::second, 1), false));

    // One table with a search: row 1 of the narrowed list is the node at 6.
    a.updateLibraryTableState(LibraryState::defaultState);
    a.filterUpdated(std::vector<int>{2, 6, 8}, true);
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::main, {1}), false), (std::vector<int>{6}));
    EXPECT_EQ(a.getConter(1), 0) << "without a bridge no count";
    a.filterUpdated(std::nullopt, false);
    a.updateDataTree(flatRows(5), std::nullopt);
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::main, {3, 9}), false), (std::vector<int>{3}));

    // minSize shows nothing, so nothing maps.
    a.updateLibraryTableState(LibraryState::minSize);
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::main, {0}), false), std::vector<int>{});

    // The backups tab: its main table maps into the backups list, the others hold nothing.
    a.updateBackupTree({folder("b0", 0), folder("b1", 1)});
    // Even when called on the main thread, a backup tree is applied later, so the loop has to run
    // before the rows can be mapped.
    ASSERT_TRUE(pumpUntil([&] { return a.backupTree().size() == 2; }));
    a.updateModelsForBackups();
    // minSize was the last layout set, yet the backups still map: that layout empties the
    // library's tables, not this lookup.
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::main, {1}), true), (std::vector<int>{1}));
    EXPECT_EQ(a.getFlatIndex(SelectedNodesSet(TableViewType::second, {0}), true), std::vector<int>{});
}

TEST(PresetLibraryAdapter, NodesTheLibraryChoosesAreSelectedInTheFirstTableShowingThem)
{
    AdapterRig r;
    auto& a = r.adapter;
    a.updateDataTree(flatRows(), std::nullopt);
    a.updateTripleTree({preset("r0", 0)}, {preset("r3", 3), preset("r4", 4)}, {preset("r4", 4)});
    r.view.take();
    // One table: a node absent from its list changes nothing.
    a.setSelectedNode(preset("x", 42));
    EXPECT_TRUE(r.view.take().empty());
    EXPECT_FALSE(a.getCurrentSelectedNodes());

    a.updateLibraryTableState(LibraryState::tripleTable);
    r.view.take();
    a.setSelectedNode(preset("r4", 4));
    // r4 is listed in the second and the third table; the second comes first and wins, with r4 at
    // its row 1.
    EXPECT_EQ(r.view.take(), std::vector<std::string>{"select:1{1,}"});
    ASSERT_TRUE(a.restoreSelectedNodeInTripleTableState);
    EXPECT_EQ(*a.restoreSelectedNodeInTripleTableState, SelectedNode(TableViewType::second, 1));

    // Several nodes: none in the first table, so the second; the restore row is kept.
    a.setSelectedNodes({preset("r3", 3), preset("r4", 4), preset("x", 42)});
    EXPECT_EQ(r.view.take(), std::vector<std::string>{"select:1{0,1,}"});
    EXPECT_EQ(a.getCurrentSelectedNodes()->indexes, (std::set<int>{0, 1}));
    EXPECT_EQ(*a.restoreSelectedNodeInTripleTableState, SelectedNode(TableViewType::second, 1));
}

TEST(PresetLibraryAdapter, AChevronClickRemapsTheSelectionAcrossTheFold)
{
    AdapterRig r;
    auto& a = r.adapter;
    struct Case {
        bool open;
        std::set<int> selected;
        std::string expected;
    };
    // The folder at row 3 holds four rows, 4 to 7. Closing it keeps 1 and 3, gives row 5 inside
    // the fold no row of its own, and moves 9 up to 9 - 4 = 5. Opening it keeps 1 and 3 and moves
    // 5 down to 5 + 4 = 9.
    for (const Case& c : {Case{true, {1, 3, 5, 9}, "select:0{1,3,5,}"}, Case{false, {1, 3, 5}, "select:0{1,3,9,}"}}) {
        Rows rows = flatRows();
        rows[3] = folder("F", 3, 4, c.open);
        a.updateDataTree(rows, std::nullopt);
        a.storeSelectedRows(c.selected, TableViewType::main);
        r.view.take();
        a.chevronClicked(3, TableViewType::main);
        EXPECT_EQ(r.view.take(), std::vector<std::string>{c.expected});
    }
    // No record: nothing to remap.
    a.updateModelsForLibrary();
    r.view.take();
    a.chevronClicked(3, TableViewType::main);
    EXPECT_TRUE(r.view.take().empty());
}

TEST(PresetLibraryAdapter, ADroppedBackupIsOfferedForUploadWithItsFieldsSetMeanwhile)
{
    AdapterRig r;
    auto backup = std::make_shared<UIBackupModel>();
    backup->name = QStringLiteral("Gig");
    backup->pedalType = UIPedalType::osmuth;
    r.adapter.updateBackupTree({folder("other", 0), backup});
    ASSERT_TRUE(pumpUntil([&] { return r.adapter.backupTree().size() == 2; }));
    r.view.take();
    // Only two backups exist, so index 5 is past the end and the view hears nothing.
    r.adapter.uploadTo(5);
    EXPECT_TRUE(r.view.take().empty());
    r.adapter.uploadTo(1);
    EXPECT_EQ(r.view.take(), std::vector<std::string>{"apply:Gig:4"});
    // After the call the drag fields are back at their idle values, -1 and an empty name, so no
    // later drop can pick up this backup.
    EXPECT_EQ(r.adapter.draggedBackupIndex, -1);
    EXPECT_TRUE(r.adapter.draggedBackupName.isEmpty());
}
