// The library panel's gestures, commands, menus, drag sessions and preset
// files, on a recording bridge: which command reaches the library logic, with
// which flat positions, and what the view controller and main window are asked.

#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"
#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/GuiApplicationScope.h"
#include "LibraryPanelTestSupport.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>

#include <gtest/gtest.h>

using namespace librarytest;
using Strings = std::vector<std::string>;
using Tab = LibraryStructs::SelectedTab;
using State = LibraryStructs::LibraryState;

namespace {

// Base fixture for the panel tests. Member order matters: the panel is built with a pointer to the
// recording bridge, so the bridge must be declared before it, and the application scope comes
// first so that it outlives both.
struct LibraryPanelTest : ::testing::Test {
    GuiApplicationScope app;
    RecordingBridge logic;
    Panel panel{&logic};

    // A flat library: an Osmuth folder, its presets and a user folder with
    // its own, a Parrow folder with one.
    //   0 Osmuth (open, 6)  1 A  2 B  3 F (open, 2)  4 C  5 D  6 E  7 Parrow (open, 1)  8 P
    void flatLibrary()
    {
        // No filter is set, so a row's place in this list equals its flat position, which the
        // tests below rely on. The count of 6 on row 0 covers rows 1 to 6, including F and the two
        // presets inside it.
        panel.library.set({pedalFolder(UIPedalType::osmuth, 0, 6, true), preset("A", 1), preset("B", 2),
                           folder("F", 3, 2, true), preset("C", 4), preset("D", 5), preset("E", 6),
                           pedalFolder(UIPedalType::parrow, 7, 1, true), preset("P", 8, UIPedalType::parrow)},
                          LibraryModelType::main);
    }
    // Writes the selection straight into the panel, so the bridge records nothing for it. The
    // indexes are shown rows, which differ from flat positions once a filter is set, and the set
    // keeps them ascending whatever order a test lists them in.
    void select(std::set<int> rows, TableViewType table = TableViewType::main)
    {
        panel.selection = SelectedNodesSet(table, std::move(rows));
    }
    Strings take()
    {
        // A moved-from vector has no guaranteed content, hence the clear that follows. Since the
        // record is emptied, each check sees just the calls made after the previous take().
        Strings calls = std::move(logic.calls);
        logic.calls.clear();
        return calls;
    }
};

} // namespace

TEST_F(LibraryPanelTest, DoubleClicksOpenPresetsAndFoldFoldersByTheirFlatPlace)
{
    flatLibrary();
    // A search shows rows 3, 4 and 8: the second shown row is C, position 4.
    panel.library.setFilter(std::vector<int>{3, 4, 8}, LibraryModelType::main);
    // The double click names a shown row and the bridge gets a flat position: row 0 is folder F at
    // 3 and row 1 is C at 4. Row 3 lies past the three shown rows and -1 is no row, so neither
    // produces a call.
    panel.doubleClick({TableViewType::main, 0});
    panel.doubleClick({TableViewType::main, 1});
    panel.doubleClick({TableViewType::main, 3});
    panel.doubleClick({TableViewType::main, -1});
    EXPECT_EQ(take(), (Strings{"switchFolded 3", "openNode 4"}));

    // Three tables: a folder does nothing, a preset opens.
    panel.library.set({pedalFolder(UIPedalType::osmuth, 0, 6, true)}, LibraryModelType::first);
    // Row and position differ here too: A is row 0 at position 1, F is row 1 at position 3. Only
    // A's double click is expected to reach the bridge. The third table is given no rows, so its
    // row 0 finds nothing.
    panel.library.set({preset("A", 1), folder("F", 3, 2, true)}, LibraryModelType::second);
    panel.state = State::tripleTable;
    panel.doubleClick({TableViewType::main, 0});
    panel.doubleClick({TableViewType::second, 1});
    panel.doubleClick({TableViewType::second, 0});
    panel.doubleClick({TableViewType::third, 0});
    EXPECT_EQ(take(), (Strings{"openNode 1"}));

    // Backups: a backup opens, a pedal group row folds; in three tables only presets act.
    panel.tab = Tab::backups;
    panel.backups.set({pedalFolder(UIPedalType::osmuth, 0, 1, true), backup("Gig", 1)}, LibraryModelType::main);
    // The state is still three tables at this point, so this click on the backup gives no call.
    // The same click after the switch to the default state is the one that records openBackupNode
    // 1.
    panel.doubleClick({TableViewType::main, 1});
    panel.state = State::defaultState;
    panel.doubleClick({TableViewType::main, 1});
    panel.doubleClick({TableViewType::main, 0});
    EXPECT_EQ(take(), (Strings{"openBackupNode 1", "switchFoldedBackup 0"}));
}

TEST_F(LibraryPanelTest, OpeningInThreeTablesKeepsTheRowToSelectAgain)
{
    flatLibrary();
    panel.library.set({pedalFolder(UIPedalType::osmuth, 0, 6, true)}, LibraryModelType::first);
    panel.library.set({preset("A", 1), preset("B", 2), folder("F", 3, 2, true)}, LibraryModelType::second);
    panel.state = State::tripleTable;
    // Unlike a double click in three tables, openNode also opens a folder: row 2 is F, sent as its
    // flat position 3. The row kept for selecting again is the shown row 2 with its table, not the
    // flat position.
    panel.openNode({TableViewType::second, 2});
    EXPECT_EQ(panel.restore, SelectedNode(TableViewType::second, 2));
    // The second table has three rows, so row 5 finds no node and no call is made.
    panel.openNode({TableViewType::second, 5});
    EXPECT_EQ(take(), (Strings{"openNode 3"}));

    panel.state = State::defaultState;
    // In the single table there is no row to restore, and the value left by the earlier opening
    // has to be gone, or a stale row of another table could be selected later.
    panel.openNode({TableViewType::main, 8});
    EXPECT_FALSE(panel.restore);
    EXPECT_EQ(take(), (Strings{"openNode 8"}));
}

TEST_F(LibraryPanelTest, AChevronFoldCarriesTheSelectionAcrossTheFoldedRows)
{
    // Eleven rows; the folder at 3 holds four.
    Rows rows;
    // The cast gives both branches of the conditional one type, as a folder pointer and a preset
    // pointer would not agree by themselves. Rows 4 to 7 are the four that the open folder at 3
    // covers.
    for (int i = 0; i < 11; ++i)
        rows.push_back(i == 3 ? std::shared_ptr<UINode>(folder("F", 3, 4, true)) : preset(nullptr, i));
    panel.library.set(rows, LibraryModelType::main);

    select({1, 3, 5, 9});
    panel.chevronClicked(3, TableViewType::main);
    // Closing the folder hides rows 4 to 7. Row 5 is among them and drops out, rows 1 and 3 stay,
    // and row 9 moves up by four to 5, so the 5 in the result is the old row 9. The new selection
    // is sent before the fold.
    EXPECT_EQ(take(), (Strings{"showSelectedNodes main 1,3,5", "switchFolded 3"}));

    // The same folder closed: rows after it move down by its count.
    rows[3] = folder("F", 3, 4, false);
    panel.library.set(rows, LibraryModelType::main);
    select({1, 3, 5});
    panel.chevronClicked(3, TableViewType::main);
    // Opening puts four rows below the folder: row 5 becomes 5 + 4 = 9, while 1 and the folder's
    // own row 3 lie at or before the fold and keep their places.
    EXPECT_EQ(take(), (Strings{"showSelectedNodes main 1,3,9", "switchFolded 3"}));

    // A preset row counts nothing: the selection is told again unchanged.
    select({1, 5});
    panel.chevronClicked(2, TableViewType::main);
    EXPECT_EQ(take(), (Strings{"showSelectedNodes main 1,5", "switchFolded 2"}));

    // Without a selection only the fold is asked.
    panel.selection.reset();
    panel.chevronClicked(3, TableViewType::main);
    EXPECT_EQ(take(), (Strings{"switchFolded 3"}));
}

TEST_F(LibraryPanelTest, AChevronFoldUnderAFilterOrInThreeTablesLetsTheSelectionGo)
{
    flatLibrary();
    // Shown: F (3), C (4), D (5), P (8); C and D selected. The folder's flat
    // place, 3, is also a shown row: D's. Remapping by it would select rows
    // the user never chose.
    panel.library.setFilter(std::vector<int>{3, 4, 5, 8}, LibraryModelType::main);
    // These are shown rows: 1 is C at position 4 and 2 is D at position 5. The chevron below
    // passes a flat position instead, and under a filter the two kinds of number can't be mixed.
    select({1, 2});
    panel.chevronClicked(3, TableViewType::main);
    EXPECT_EQ(take(), (Strings{"showSelectedNodes main -", "switchFolded 3"}));
    // The selection is still present but holds no rows, which is a different state from having no
    // selection at all. Commands must treat both as nothing to act on, as the Delete below shows.
    ASSERT_TRUE(panel.selection);
    EXPECT_TRUE(panel.selection->indexes.empty());
    // A Delete now removes nothing.
    panel.delete_();
    EXPECT_TRUE(take().empty());

    // The same in three tables.
    panel.library.setFilter(std::nullopt, LibraryModelType::main);
    panel.state = State::tripleTable;
    // Only the main model has been given rows in this test, so the folder at position 3 is found
    // in the main flat list even though the click and the selection belong to the second table.
    select({0, 1}, TableViewType::second);
    panel.chevronClicked(3, TableViewType::second);
    EXPECT_EQ(take(), (Strings{"showSelectedNodes second -", "switchFolded 3"}));

    // A place past the flat list finds no node: the selection stays.
    select({0}, TableViewType::second);
    // The flat list has nine rows, so position 40 matches none. The fold request is still passed
    // on unchanged, but no new selection is announced.
    panel.chevronClicked(40, TableViewType::second);
    EXPECT_EQ(take(), (Strings{"switchFolded 40"}));
    EXPECT_EQ(panel.selection->indexes, (std::set<int>{0}));
}

TEST_F(LibraryPanelTest, ACommittedRenameGoesToTheNodesFlatPlace)
{
    flatLibrary();
    panel.library.setFilter(std::vector<int>{5, 8}, LibraryModelType::main);
    // With positions 5 and 8 shown, row 1 is P at position 8, so the rename goes to 8. Row 2 is
    // past the end of the shown rows and its name is dropped without a call.
    panel.renameNode(1, QStringLiteral("Clean"), TableViewType::main);
    panel.renameNode(2, QStringLiteral("Lost"), TableViewType::main);
    EXPECT_EQ(take(), (Strings{"rename 8 Clean"}));
}

// Each case gives a key's scan code, its Qt key, the modifiers and the Caps Lock state. A scan
// code of 0 leaves the Qt key to decide, while 54 gives copy even when the layout reports J. An
// extra modifier or Caps Lock cancels the command, and Delete accepts no modifier, not even Ctrl.
TEST(LibraryKeys, CtrlAloneWithCVROrDeleteAloneAreTheOnlyCommands)
{
    using K = LibraryKeyCommand;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const struct {
        int scan;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool capsLock;
        std::optional<K> command;
    } cases[] = {
        {54, Qt::Key_C, ctrl, false, K::copy},
        {54, Qt::Key_J, ctrl, false, K::copy}, // the key's place wins over another layout's letter
        {0, Qt::Key_V, ctrl, false, K::paste},
        {27, Qt::Key_R, ctrl, false, K::rename},
        {0, Qt::Key_Delete, Qt::NoModifier, false, K::remove},
        {22, Qt::Key_Backspace, Qt::NoModifier, false, K::remove},
        {54, Qt::Key_C, ctrl, true, std::nullopt},
        {54, Qt::Key_C, ctrl | Qt::ShiftModifier, false, std::nullopt},
        {0, Qt::Key_Delete, Qt::ShiftModifier, false, std::nullopt},
        {0, Qt::Key_Delete, Qt::AltModifier, false, std::nullopt},
        {0, Qt::Key_Delete, ctrl, false, std::nullopt},
        {53, Qt::Key_X, ctrl, false, std::nullopt},
        {54, Qt::Key_C, Qt::NoModifier, false, std::nullopt},
    };
    for (const auto& c : cases) {
        // The trace prints the numeric Qt key. Several cases share a key, so a failure has to be
        // told apart by the modifiers and expected command as well.
        SCOPED_TRACE(c.key);
        EXPECT_EQ(libraryKeyCommand(c.scan, c.key, c.modifiers, c.capsLock), c.command);
    }
}

TEST_F(LibraryPanelTest, CommandsActOnTheSelectionOfTheShownTab)
{
    flatLibrary();
    // The rows cover the cases the commands tell apart: a pedal folder at 0, a named backup at 1,
    // a preset inside a backup at 2 and a backup without a name at 3.
    panel.backups.set(
        {pedalFolder(UIPedalType::osmuth, 0, 2, true), backup("Gig", 1), preset("In", 2), backup(nullptr, 3)},
        LibraryModelType::main);
    // Runs one command from a known start: the tab is set, the old selection is dropped and the
    // given rows are selected in the main table. No rows at all leaves the selection absent, while
    // an empty set leaves it present but empty. The calls are taken on return, so cases don't leak
    // into each other.
    const auto run = [&](Tab tab, std::optional<std::set<int>> rows, void (PresetLibraryPanelCommands::*command)()) {
        panel.tab = tab;
        panel.selection.reset();
        if (rows)
            select(*rows);
        (panel.*command)();
        return take();
    };
    using C = PresetLibraryPanelCommands;
    const Tab lib = Tab::library;
    const Tab bak = Tab::backups;
    // Delete looks at the lowest selected row alone to decide whether to go ahead, then sends the
    // whole set: {2, 7} starts with a preset, so the pedal folder at 7 is sent along. Paste,
    // rename and delete all act on that lowest row, so {5, 2, 8} pastes at 2. The backup rename
    // call carries name and description around the bar, both possibly empty.
    const struct {
        const char* what;
        Tab tab;
        std::optional<std::set<int>> rows;
        void (C::*command)();
        Strings calls;
    } cases[] = {
        {"delete: a pedal folder first stops it", lib, std::set<int>{0, 1}, &C::delete_, {}},
        {"delete: a user folder first", lib, std::set<int>{3, 4}, &C::delete_, {"presetDeteted 3,4"}},
        {"delete: a preset first", lib, std::set<int>{2, 7}, &C::delete_, {"presetDeteted 2,7"}},
        {"delete: a preset in a backup first", bak, std::set<int>{2, 3}, &C::delete_, {}},
        {"delete: a backup first", bak, std::set<int>{1, 2}, &C::delete_, {"backupDeteted 1,2"}},
        {"paste: at the first row", lib, std::set<int>{5, 2, 8}, &C::paste, {"paste 2"}},
        {"paste: a backup", bak, std::set<int>{3, 1}, &C::paste, {"pasteBackup 1"}},
        {"rename: the first row in place", lib, std::set<int>{6, 4}, &C::rename, {"startRenameNode main 4"}},
        {"rename: a backup, no description", bak, std::set<int>{1}, &C::rename, {"renameBackup Gig|"}},
        {"rename: a backup without a name", bak, std::set<int>{3}, &C::rename, {"renameBackup |"}},
        {"copy: library rows", lib, std::set<int>{1, 4}, &C::copy_, {"copy 1,4"}},
        {"copy: backups", bak, std::set<int>{1, 3}, &C::copy_, {"copyBackup 1,3"}},
        {"duplicate", lib, std::set<int>{1, 2}, &C::duplicate, {"duplicate 1,2"}},
        {"restore", lib, std::set<int>{4}, &C::restore, {"restore 4"}},
        {"delete permanently", lib, std::set<int>{4, 5}, &C::deletePermanently, {"removePermanently 4,5"}},
        {"delete all: the first row", lib, std::set<int>{5, 6}, &C::deleteAll, {"deleteAll 5"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.tab, c.rows, c.command), c.calls);
    }
    // With nothing selected, or an empty selection, nothing is sent or asked.
    using Command = void (C::*)();
    // Nine commands run in both tabs, each with an absent and with an empty selection. Those that
    // use the first row must check for emptiness before reading it. Export has no row in the table
    // above and is covered with rows in the file tests.
    for (const Command command :
         std::initializer_list<Command>{&C::copy_, &C::paste, &C::delete_, &C::duplicate, &C::restore,
                                        &C::deletePermanently, &C::deleteAll, &C::rename, &C::export_})
        for (const Tab tab : {lib, bak}) {
            EXPECT_TRUE(run(tab, std::nullopt, command).empty());
            EXPECT_TRUE(run(tab, std::set<int>{}, command).empty());
        }
}

TEST_F(LibraryPanelTest, ANewFolderGoesToTheRightClickedRowWhateverIsSelected)
{
    flatLibrary();
    select({1, 2});
    // No row has been right-clicked yet, so this call does nothing although two rows are selected.
    // After the right click on row 7 the folder goes to 7, not to 1, the first selected row.
    panel.createNewFolder();
    panel.setRightClickIndex({TableViewType::main, 7});
    panel.createNewFolder();
    EXPECT_EQ(take(), (Strings{"newEmptyFolder 7"}));
}

TEST_F(LibraryPanelTest, MenusFollowTheRowsTheTabAndTheFlags)
{
    const auto menu = [&](Rows rows) { return panel.defineContextMenu(rows); };
    // value() throws when no menu is defined for the rows, so a missing menu fails the test
    // instead of being read as some kind.
    const auto kind = [&](Rows rows) { return menu(std::move(rows)).value().menu; };
    const Rows presets{preset("A", 1), preset("B", 2)};

    // The flags are still at their defaults here. Later lines switch them on or off and never
    // back, so the order of the checks in this test matters.
    EXPECT_EQ(menu({preset("A", 1)})->enabledItems, (std::vector<bool>{true, true, false, true, true, true}));
    EXPECT_EQ(kind(presets), ContextMenuKind::multiPresetMenu);
    EXPECT_FALSE(menu(presets)->enabledItems[0]) << "Rename is off for several presets";
    panel.flags.copyBufferNotEmpty = true;
    EXPECT_TRUE(menu({folder("F", 3)})->enabledItems[1]) << "Paste follows the preset copy buffer";
    EXPECT_EQ(kind({folder("F", 3), preset("A", 1)}), ContextMenuKind::folderAndPresetMenu);
    // A pedal folder decides the kind even with a preset beside it, whereas a user folder with a
    // preset gives the mixed menu. Alone, the pedal folder gets its own menu.
    EXPECT_EQ(kind({pedalFolder(UIPedalType::osmuth, 0), preset("A", 1)}), ContextMenuKind::multiPedalMenu);
    EXPECT_EQ(kind({pedalFolder(UIPedalType::osmuth, 0)}), ContextMenuKind::pedalMenu);
    EXPECT_EQ(kind({deleted(preset("A", 9)), deleted(folder("G", 10))}), ContextMenuKind::deletedNodeMenu);
    // Deleted and live rows have no menu in common, so the mix yields none. The bin's own row and
    // an empty list yield none either, and callers have to handle the empty result.
    EXPECT_FALSE(menu({deleted(preset("A", 9)), preset("B", 2)}));
    EXPECT_FALSE(menu({bin(8)}));
    EXPECT_FALSE(menu({}));

    panel.tab = Tab::backups;
    EXPECT_FALSE(menu({pedalFolder(UIPedalType::osmuth, 0)}));
    // The same two presets that have a multi-preset menu in the library keep just the fifth item
    // enabled when the backups tab is shown.
    EXPECT_EQ(menu(presets)->enabledItems, (std::vector<bool>{false, false, false, false, true, false}));
    panel.flags.currentDeviceConnected = false;
    panel.flags.copyBufferBackupNotEmpty = true;
    EXPECT_EQ(menu({backup("Gig", 1)})->enabledItems, (std::vector<bool>{false, true, true, true, true, true}));
}

namespace {

// A main window whose content holds the menus.
struct LibraryMenuTest : LibraryPanelTest {
    // The window is shown because a Qt child counts as visible only while its ancestors are, and
    // openMenu() depends on that. The central widget belongs to the window once it is set.
    LibraryMenuTest()
    {
        window.setCentralWidget(new QWidget);
        window.resize(800, 600);
        window.show();
    }
    // Finds the menu by visibility, as a closed menu may still be a child of the content widget
    // for a while. Returns null when none is showing, which the tests use to prove that no menu
    // opened.
    OrvelContextMenu* openMenu() const
    {
        const auto menus = window.centralWidget()->findChildren<OrvelContextMenu*>();
        for (OrvelContextMenu* menu : menus)
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    QMainWindow window;
};

} // namespace

TEST_F(LibraryMenuTest, ARightClickOpensTheMenuForTheSelectionOrTheClickedRowAlone)
{
    flatLibrary();
    const QPoint at = window.centralWidget()->mapToGlobal(QPoint(40, 40));

    // Inside a selection of three: the menu is for all three.
    panel.rightMouseUp({TableViewType::main, 2}, {1, 2, 4}, at);
    ASSERT_TRUE(panel.selectedNodesForMenu);
    EXPECT_EQ(panel.selectedNodesForMenu->indexes, (std::set<int>{1, 2, 4}));
    EXPECT_EQ(panel.rightClickIndex, SelectedNode(TableViewType::main, 2));
    ASSERT_NE(openMenu(), nullptr);
    openMenu()->closePopupWindow();
    // The menu's rows are released some time after the close, not within it, so the test has to
    // run the event loop until they are gone before it opens the next menu.
    ASSERT_TRUE(waitUntil([&] { return !panel.selectedNodesForMenu; }));

    // Outside it: the clicked row alone, which becomes the selection.
    panel.rightMouseUp({TableViewType::main, 5}, {1, 2, 4}, at);
    ASSERT_TRUE(panel.selection);
    EXPECT_EQ(panel.selection->indexes, (std::set<int>{5}));
    EXPECT_EQ(panel.selectedNodesForMenu->indexes, (std::set<int>{5}));

    // Its Delete asks for the confirmation of the clicked row, and the
    // menu's rows are let go once it has closed.
    OrvelContextMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    OrvelMenuItem* remove = contextmenutest::rowTitled(*menu, QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    // Drops what opening the menu recorded, so the last check sees only what the Delete item
    // causes.
    take();
    // The click doesn't run the command at once. The wait that follows lets the item and the menu
    // finish, and the release of the menu's rows marks the end.
    remove->button()->click();
    ASSERT_TRUE(waitUntil([&] { return !panel.selectedNodesForMenu; }));
    EXPECT_EQ(take(), (Strings{"presetDeteted 5"}));
}

TEST_F(LibraryMenuTest, AChosenItemActsOnTheMenusRowsThoughTheSelectionWentWhileItShowed)
{
    flatLibrary();
    const QPoint at = window.centralWidget()->mapToGlobal(QPoint(40, 40));
    panel.rightMouseUp({TableViewType::main, 5}, {}, at);
    OrvelContextMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    OrvelMenuItem* remove = contextmenutest::rowTitled(*menu, QStringLiteral("Delete"));
    ASSERT_NE(remove, nullptr);
    // The pedal list took the export focus during the item's blink: the
    // library's selection is gone when the command runs.
    remove->button()->click();
    // This has to come after the click and before the event loop runs again, the gap in which the
    // selection can be lost. An empty set is used here, which would make Delete do nothing if the
    // command read it directly.
    panel.selection = SelectedNodesSet(TableViewType::main);
    take();
    ASSERT_TRUE(waitUntil([&] { return !panel.selectedNodesForMenu; }));
    // The menu's rows are first put back as the selection and announced, then the command runs on
    // them. In the test above the selection was still in place, so no showSelectedNodes appears
    // there.
    EXPECT_EQ(take(), (Strings{"showSelectedNodes main 5", "presetDeteted 5"}));
    ASSERT_TRUE(panel.selection);
    EXPECT_EQ(panel.selection->indexes, (std::set<int>{5}));
}

TEST_F(LibraryMenuTest, NoMenuOpensOnTheBinsRowOrRowsNoMenuIsMadeFor)
{
    panel.library.set({preset("A", 0), bin(1), deleted(preset("Old", 2))}, LibraryModelType::main);
    const QPoint at = window.centralWidget()->mapToGlobal(QPoint(40, 40));
    const SelectedNodesSet before(TableViewType::main, {0});
    panel.selection = before;
    // Four selections without a menu: the bin alone, the bin with a preset, a live row with a
    // deleted one, and no row. Each returns false and must leave both the selection and the menu's
    // rows as they were, since the selection is replaced only when a menu opens.
    EXPECT_FALSE(panel.rightClickWithSelected({TableViewType::main, {1}}, at));
    EXPECT_FALSE(panel.rightClickWithSelected({TableViewType::main, {0, 1}}, at));
    EXPECT_FALSE(panel.rightClickWithSelected({TableViewType::main, {0, 2}}, at));
    EXPECT_FALSE(panel.rightClickWithSelected({TableViewType::main, {}}, at));
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(panel.selection->indexes, before.indexes);
    EXPECT_FALSE(panel.selectedNodesForMenu);
}

TEST_F(LibraryPanelTest, DragSessionsNameTheDraggedRowsOfTheShownTab)
{
    flatLibrary();
    panel.backups.set({backup("Gig", 0), backup("Live", 1)}, LibraryModelType::main);
    select({1, 4});
    panel.startDragSession();
    // A drag given a row uses that row and ignores the selection: 6 is sent while 1 and 4 are
    // selected. Without an argument the selected rows are sent. Both calls name the shown tab, as
    // the same numbers mean different nodes in each list.
    panel.startDragSession(6);
    panel.tab = Tab::backups;
    select({1});
    panel.startDragSession();
    panel.startDragSession(0);
    panel.reorderNodesList(3);
    // The position is handed on as it is, -1 included; the panel doesn't filter it.
    panel.copyFromPedalPresets(-1);
    panel.endDragSession();
    EXPECT_EQ(take(), (Strings{"startDragSession 1,4 library", "startDragSessionSingle 6 library",
                               "startDragSession 1 backups", "startDragSessionSingle 0 backups", "reorderNodesList 3",
                               "copyFromPedalPresets -1", "endDragSession"}));
}

namespace {

// The dialog answers and the last folder are static, so they are shared by all tests in the
// process. The folder is forgotten before each test as well as after, so no test depends on what
// ran earlier.
struct LibraryFileTest : LibraryPanelTest {
    LibraryFileTest() { FileDialogService::forgetLastFolder(); }
    ~LibraryFileTest() override
    {
        // The answers are lambdas that refer to local variables of the test body. They have to be
        // removed here, or a later dialog would call into variables that no longer exist.
        FileDialogService::setSaveAnswer(nullptr);
        FileDialogService::setOpenAnswer(nullptr);
        FileDialogService::forgetLastFolder();
    }
};

} // namespace

// The panels open in the home folder, then in the folder of the file last
// chosen in either while it is there, not where the program was started.
TEST_F(LibraryFileTest, ThePanelsOpenWhereTheLastFileWasChosenElseAtHome)
{
    flatLibrary();
    select({1});
    std::vector<QString> folders;
    std::optional<QString> saved;
    FileDialogService::setSaveAnswer([&](const FileDialogService::SaveRequest& request) {
        folders.push_back(request.folder);
        return saved;
    });
    std::optional<QStringList> opened;
    FileDialogService::setOpenAnswer([&](const FileDialogService::OpenRequest& request) {
        folders.push_back(request.folder);
        return opened;
    });
    storetest::TempFolder sets;
    // A folder below the temporary one, so that it can be removed later in the test while its
    // parent remains. It is created first because a remembered folder counts only while it exists.
    const QString setsFolder = QString::fromStdString(sets.path()) + QStringLiteral("/sets");
    ASSERT_TRUE(QDir().mkpath(setsFolder));

    panel.showSaveDialog(QStringLiteral("LEAD"));
    // A cancelled panel changes nothing.
    panel.importPresets();
    // From here on each save dialog answers with this path. The dialog that gives the answer still
    // opens at home; the import after it is the first to open in the new folder.
    saved = setsFolder + QStringLiteral("/LEAD.syx");
    panel.showSaveDialog(QStringLiteral("LEAD"));
    panel.importPresets();
    opened = QStringList{QString::fromStdString(sets.path()) + QStringLiteral("/live.syx")};
    panel.importPresets();
    // Opens in the parent, where live.syx was chosen, and its answer moves the remembered folder
    // back to the sets folder. That is why removing the sets folder next sends the last dialog
    // home. Neither file is ever created: the folder alone has to exist.
    panel.showSaveDialog(QStringLiteral("LEAD"));
    // A folder that has gone since: home again.
    ASSERT_TRUE(QDir(setsFolder).removeRecursively());
    panel.showSaveDialog(QStringLiteral("LEAD"));
    const QString home = QDir::homePath();
    EXPECT_EQ(folders, (std::vector<QString>{home, home, home, setsFolder, setsFolder,
                                             QString::fromStdString(sets.path()), home}));
}

TEST_F(LibraryFileTest, ExportAsksForTheRowsBytesThenWritesWhereTheUserSaid)
{
    flatLibrary();
    panel.backups.set({backup("Gig", 0)}, LibraryModelType::main);
    select({4, 1});
    // Export runs in two steps. This one only requests the bytes of the selected rows, in
    // ascending order; the save dialog is a separate call that takes the suggested name.
    panel.export_();
    panel.tab = Tab::backups;
    select({0});
    panel.export_();
    EXPECT_EQ(take(), (Strings{"readLibraryPresetsToVectorRequest 1,4", "readBackupsToVectorRequest 0"}));

    std::vector<FileDialogService::SaveRequest> asked;
    std::optional<QString> answer = QStringLiteral("/tmp/out/LEAD.syx");
    FileDialogService::setSaveAnswer([&](const FileDialogService::SaveRequest& request) {
        asked.push_back(request);
        return answer;
    });
    panel.showSaveDialog(QStringLiteral("LEAD"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Export preset(s)"));
    EXPECT_EQ(asked[0].extension, QStringLiteral("syx"));
    EXPECT_EQ(asked[0].suggestedName, QStringLiteral("LEAD.syx"));
    // A file that cannot be written is said so.
    logic.fileWritten = false;
    panel.showSaveDialog(QStringLiteral("LEAD"));
    // A cancelled panel writes nothing.
    answer.reset();
    panel.showSaveDialog(QStringLiteral("LEAD"));
    EXPECT_EQ(take(), (Strings{"saveLibraryPresetVectorToFile /tmp/out/LEAD.syx",
                               "saveLibraryPresetVectorToFile /tmp/out/LEAD.syx", "exportFailed"}));
}

TEST_F(LibraryFileTest, ImportProposesTheFilesNameAndHandsThePresetsToTheSheet)
{
    std::vector<FileDialogService::OpenRequest> asked;
    std::optional<QString> answer;
    // The return type is spelled out because the two return statements have different types and
    // couldn't be deduced to one.
    FileDialogService::setOpenAnswer([&](const FileDialogService::OpenRequest& request) -> std::optional<QStringList> {
        asked.push_back(request);
        if (!answer)
            return std::nullopt;
        return QStringList{*answer};
    });
    // Cancelled: nothing is read.
    panel.importPresets();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].title, QStringLiteral("Import Presets to Library"));
    EXPECT_EQ(asked[0].extension, QStringLiteral("syx"));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(panel.importAsFolderName.isEmpty());

    const struct {
        const char* path;
        const char* folder;
    } names[] = {{"/home/me/abc.syx", "ABC"}, {"/home/me/a.b.syx", "A.B"}, {"/home/me/live set.syx", "LIVE SET"}};
    // Only the last extension is removed and the rest is put in capitals, so a.b.syx becomes A.B.
    // Each import replaces the proposed name, which leaves LIVE SET for the sheet opened below.
    for (const auto& name : names) {
        answer = QString::fromUtf8(name.path);
        panel.importPresets();
        EXPECT_EQ(panel.importAsFolderName.toStdString(), name.folder);
    }
    // Discards the read requests of the three imports above.
    take();

    // The file's presets: the sheet opens with the name, which is then forgotten.
    panel.showImportDialog({folder("ABC", 0), preset("One", 1)});
    EXPECT_EQ(panel.importAsFolderName, QString());
    panel.importPresetsFromFile(QStringLiteral("/home/me/two.syx"));
    panel.showImportDialog({preset("Two", 0)});
    // The second import replaces the first one's two nodes instead of adding to them, so one node
    // is left.
    ASSERT_EQ(panel.importDataModel.size(), 1u);
    EXPECT_EQ(panel.importDataModel[0]->name, QStringLiteral("Two"));
    // A file that held nothing to import is said so.
    panel.importPresetsFromFile(QStringLiteral("/home/me/text.syx"));
    // On failure the proposed name is cleared as well, so it can't turn up as the folder name of a
    // later import.
    panel.importPresetsFromFileFailed(QStringLiteral("/home/me/text.syx"));
    EXPECT_TRUE(panel.importAsFolderName.isEmpty());
    EXPECT_EQ(take(), (Strings{"showImportSheet LIVE SET", "importPresetsFromFile /home/me/two.syx",
                               "showImportSheet TWO", "importPresetsFromFile /home/me/text.syx", "importFailed"}));
}

TEST(LibraryExportFocus, OnlyTheOtherPanelsPostTakesItAway)
{
    // Focus counts as moved only when the post names the right panel. The library's own side, a
    // post without the key and a value that isn't a string all leave the export focus where it is.
    EXPECT_TRUE(PresetLibraryPanelCommands::exportFocusMovedAway({{QStringLiteral("panel"), QStringLiteral("right")}}));
    EXPECT_FALSE(PresetLibraryPanelCommands::exportFocusMovedAway({{QStringLiteral("panel"), QStringLiteral("left")}}));
    EXPECT_FALSE(PresetLibraryPanelCommands::exportFocusMovedAway({}));
    EXPECT_FALSE(PresetLibraryPanelCommands::exportFocusMovedAway({{QStringLiteral("panel"), 1}}));
}
