// The library panel as it draws: the library as one table and as three, the
// recycle bin's row and content after the library's rows, the backups tab
// and an empty library. The rows are handed to the adapter in code.

#include "App/UI/ScreenTestSupport.h"
#include "SystemLayer/AppSettings.h"
#include "UI/Common/Widgets/LoaderOverlayView.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelStyle.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"
#include "UI/Common/Widgets/LibraryCells/NestableCells/BackupTableCellView.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryViewController.h"

#include <QAccessible>
#include <QFocusFrame>

#include <gtest/gtest.h>

namespace {

using Rows = PresetLibraryAdapter::Rows;
using LibraryStructs::LibraryState;

std::shared_ptr<UIPedalModel> pedal(UIPedalType type, std::int64_t order, std::int64_t count, bool open)
{
    auto row = std::make_shared<UIPedalModel>(type);
    PresetLibraryPresenterWrapper::setupPedalLogoBackground(*row);
    row->order = order;
    row->count = count;
    row->isOpen = open;
    return row;
}

std::shared_ptr<UIFolderModel> folder(const char* name, std::int64_t order, std::int64_t level, std::int64_t count,
                                      bool open)
{
    auto row = std::make_shared<UIFolderModel>();
    row->name = QString::fromLatin1(name);
    row->order = order;
    row->levelNode = level;
    row->count = count;
    row->isOpen = open;
    return row;
}

std::shared_ptr<UIPresetModel> preset(const char* name, std::int64_t order, std::int64_t level, UIPedalType type,
                                      std::int64_t number, const char* engine, QColor color)
{
    auto row = std::make_shared<UIPresetModel>();
    row->name = QString::fromLatin1(name);
    row->order = order;
    row->levelNode = level;
    row->pedalType = type;
    row->number = number;
    row->engine = QString::fromLatin1(engine);
    row->color = color;
    return row;
}

struct Library {
    Rows flat, first, second, third;
};

// An Osmuth folder (open) with two presets and a user folder (open) with a
// preset; a folded Parrow folder; the bin holding one preset.
Library library()
{
    Library l;
    auto osmuth = pedal(UIPedalType::osmuth, 0, 3, true);
    auto a = preset("Warm Hall", 1, 1, UIPedalType::osmuth, 0, "H", QColor(0x4f, 0x9d, 0xde));
    auto b = preset("Shimmer Pad", 2, 1, UIPedalType::osmuth, 1, "S", QColor(0xc0, 0x6c, 0xe0));
    auto live = folder("Live Set", 3, 1, 1, true);
    auto c = preset("Spring Slap", 4, 2, UIPedalType::osmuth, 2, "R", QColor(0xe0, 0x9a, 0x3c));
    auto parrow = pedal(UIPedalType::parrow, 5, 2, false);
    auto bin = std::make_shared<UIBinModel>();
    bin->name = QStringLiteral("Recycle Bin");
    bin->order = 6;
    bin->count = 1;
    bin->isOpen = true;
    auto gone = preset("Old Lead", 7, 1, UIPedalType::osmuth, 5, "D", QColor(0x6c, 0xc0, 0x7a));
    gone->isDeleted = true;
    l.flat = {osmuth, a, b, live, c, parrow, bin, gone};
    l.first = {osmuth, parrow, bin};
    l.second = {a, b, live, gone};
    l.third = {c};
    return l;
}

struct Panel {
    explicit Panel(int width)
    {
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel"))
            .setValue(PresetLibraryViewController::mockDataVersionKey, 23);
        view.presenter = &bridge;
        EXPECT_TRUE(screentest::showAndExpose(view, QRect(0, 0, width, 520)));
        view.loadView();
        view.updateTableViewLayout(width);
        // This bridge has no library logic: its loads never end.
        bridge.getAdapter()->setPresetsLoading(false);
        bridge.getAdapter()->setBackupsLoading(false);
        view.loaderOverlayPresets()->setShown(false);
        view.loaderOverlayBackups()->setShown(false);
    }
    void deliver(const Library& l)
    {
        bridge.getAdapter()->updateTripleTree(l.first, l.second, l.third);
        bridge.getAdapter()->updateDataTree(l.flat, std::nullopt);
    }
    // Lets the queued overlay and placeholder changes land.
    void settle()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return view.loaderOverlayPresets()->isHidden(); }, 10000));
    }
    QStringList names(OrvelTableView* table)
    {
        QStringList shown;
        for (int row = 0; row < table->numberOfRows(); ++row)
            if (auto* cell = qobject_cast<NodeTableCellView*>(table->viewAtRow(row)))
                shown << (cell->titleNameLabel()->isVisible() ? cell->shownName() : QStringLiteral("(logo)"));
        return shown;
    }

    screentest::Application app;
    screentest::TemporarySettings settings;
    PresetLibraryPresenterWrapper bridge{nullptr};
    PresetLibraryViewController view;
};

} // namespace

TEST(PresetLibraryPanelScreen, OneTableShowsTheOutlineWithTheBinAfterTheLibrary)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    p.deliver(library());
    p.settle();
    OrvelTableView* table = p.view.mainTableView();
    EXPECT_EQ(p.names(table), (QStringList{"(logo)", "Warm Hall", "Shimmer Pad", "Live Set", "Spring Slap", "(logo)",
                                           "Recycle Bin", "Old Lead"}));
    // Indented by level; the bin and its preset follow the library's rows.
    auto* inner = qobject_cast<NodeTableCellView*>(table->viewAtRow(3));
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->leftConstraint(), 4 + 16);
    EXPECT_EQ(table->rowHeight(0), 42);
    EXPECT_EQ(table->rowHeight(6), 34);
    EXPECT_TRUE(p.view.secondScrollViewTableView()->isHidden());
    EXPECT_TRUE(p.view.presetsPlaceholderText()->isHidden());
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-bin"));
}

TEST(PresetLibraryPanelScreen, ASearchThatMatchesNothingSaysSo)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    p.deliver(library());
    p.settle();
    EXPECT_TRUE(p.view.noMatchText()->isHidden());
    // A search that keeps rows shows them and no text.
    p.bridge.getAdapter()->filterUpdated(std::vector<int>{1}, false);
    EXPECT_TRUE(p.view.noMatchText()->isHidden());
    // One that keeps none says so, and the search stays usable to change it.
    p.bridge.getAdapter()->filterUpdated(std::vector<int>{}, false);
    EXPECT_EQ(p.view.mainTableView()->numberOfRows(), 0);
    EXPECT_FALSE(p.view.noMatchText()->isHidden());
    EXPECT_EQ(p.view.noMatchText()->text(), QStringLiteral("NO MATCHING PRESETS"));
    EXPECT_TRUE(p.view.presetsPlaceholderText()->isHidden());
    EXPECT_TRUE(p.view.searchBarView()->isEnabled());
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-search-no-match"));
    // Not over the backups tab, and gone once the search is cleared.
    p.view.backupsTabButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return p.view.noMatchText()->isHidden(); }, 10000));
    p.view.libraryTabButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p.view.noMatchText()->isHidden(); }, 10000));
    p.bridge.getAdapter()->filterUpdated(std::nullopt, false);
    EXPECT_TRUE(p.view.noMatchText()->isHidden());
}

TEST(PresetLibraryPanelScreen, ThreeTablesShowSuccessiveLevelsSideBySide)
{
    Panel p(900);
    ASSERT_TRUE(p.app.hasGui());
    p.deliver(library());
    p.settle();
    EXPECT_EQ(p.view.state(), LibraryState::tripleTable);
    EXPECT_EQ(p.names(p.view.mainTableView()), (QStringList{"(logo)", "(logo)", "Recycle Bin"}));
    EXPECT_EQ(p.names(p.view.secondTableView()), (QStringList{"Warm Hall", "Shimmer Pad", "Live Set", "Old Lead"}));
    EXPECT_EQ(p.names(p.view.thirdTableView()), QStringList{"Spring Slap"});
    // A third of the width each; no indentation in three tables.
    const int first = p.view.mainTableView()->width();
    EXPECT_NEAR(p.view.secondTableView()->width(), first, 2);
    EXPECT_NEAR(p.view.thirdTableView()->width(), first, 2);
    auto* live = qobject_cast<NodeTableCellView*>(p.view.secondTableView()->viewAtRow(2));
    ASSERT_TRUE(live);
    EXPECT_EQ(live->leftConstraint(), 4);
    // Selected rows in the first table.
    p.bridge.getAdapter()->storeSelectedRows({0}, LibraryStructs::TableViewType::main);
    p.view.modelUpdated();
    EXPECT_EQ(p.view.mainTableView()->selectedRowIndexes(), QList<int>{0});
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-three-tables"));
}

TEST(PresetLibraryPanelScreen, TheBackupsTabListsBackupsWithoutTheSearchBar)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    Rows backups;
    const char* names[] = {"Before the tour", "Studio"};
    const char* notes[] = {"All 300 slots and the globals", "Dry presets only"};
    for (int i = 0; i < 2; ++i) {
        auto row = std::make_shared<UIBackupModel>();
        row->name = QString::fromLatin1(names[i]);
        row->descriptionBackup = QString::fromLatin1(notes[i]);
        row->date = i == 0 ? QStringLiteral("03/14/2026") : QStringLiteral("11/02/2026");
        row->pedalType = UIPedalType::osmuth;
        row->levelNode = 1;
        row->order = i;
        backups.push_back(row);
    }
    p.bridge.getAdapter()->updateBackupTree(backups);
    p.view.backupsTabButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.view.mainTableView()->numberOfRows() == 2; }, 10000));
    p.settle();
    EXPECT_EQ(p.view.searchBarHeightConstraint(), 0);
    EXPECT_TRUE(p.view.backupsTabButton()->selected());
    EXPECT_EQ(p.view.mainTableView()->rowHeight(0), 58);
    auto* first = qobject_cast<BackupTableCellView*>(p.view.mainTableView()->viewAtRow(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), QStringLiteral("Before the tour"));
    // The tab asked for its placeholder before the rows were in: none shows under them.
    EXPECT_TRUE(p.view.backupsPlaceholderText()->isHidden());
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-backups"));
    // Without rows it says so, and not on the library tab.
    p.bridge.getAdapter()->updateBackupTree({});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.view.backupsPlaceholderText()->isHidden(); }, 10000));
    EXPECT_EQ(p.view.backupsPlaceholderText()->text(), QStringLiteral("NO BACKUPS"));
    p.view.libraryTabButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.view.backupsPlaceholderText()->isHidden(); }, 10000));
}

// While a tab's list waits for its rows, its indicator covers that list only:
// a click on the other tab, delivered where the window would deliver a
// user's, switches the tab.
TEST(PresetLibraryPanelScreen, ATabClickWhileAListLoadsSwitchesTheTab)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    p.deliver(library());
    p.settle();
    const auto clickAsAUser = [&](TabButton* tab) {
        QWindow* window = p.view.window()->windowHandle();
        const QPoint at = tab->mapTo(p.view.window(), tab->rect().center());
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
    };
    for (const bool backupsLoad : {true, false}) {
        SCOPED_TRACE(backupsLoad ? "the backups load" : "the library loads");
        TabButton* from = backupsLoad ? p.view.backupsTabButton() : p.view.libraryTabButton();
        TabButton* to = backupsLoad ? p.view.libraryTabButton() : p.view.backupsTabButton();
        LoaderOverlayView* overlay = backupsLoad ? p.view.loaderOverlayBackups() : p.view.loaderOverlayPresets();
        from->click();
        (backupsLoad ? p.bridge.getAdapter()->setBackupsLoading(true) : p.bridge.getAdapter()->setPresetsLoading(true));
        overlay->setShown(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isVisible(); }, 10000));
        ASSERT_TRUE(from->selected());
        // The indicator stands over the list, below the tabs.
        EXPECT_GE(overlay->mapTo(&p.view, QPoint(0, 0)).y(), to->mapTo(&p.view, QPoint(0, to->height())).y());
        EXPECT_TRUE(screentest::saveScreen(p.view, backupsLoad ? "library-panel-backups-loading"
                                                               : "library-panel-library-loading"));
        clickAsAUser(to);
        EXPECT_TRUE(to->selected());
        EXPECT_FALSE(from->selected());
        (backupsLoad ? p.bridge.getAdapter()->setBackupsLoading(false)
                     : p.bridge.getAdapter()->setPresetsLoading(false));
        overlay->setShown(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return overlay->isHidden(); }, 10000));
    }
}

TEST(PresetLibraryPanelScreen, AnEmptyLibrarySaysSoAndDisablesTheSearch)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    p.bridge.getAdapter()->updateDataTree({}, std::nullopt);
    p.settle();
    EXPECT_FALSE(p.view.presetsPlaceholderText()->isHidden());
    EXPECT_EQ(p.view.presetsPlaceholderText()->text(), QStringLiteral("NO PRESETS"));
    EXPECT_FALSE(p.view.searchBarView()->isEnabled());
    // The backups tab's own text comes on a later turn of the loop.
    p.view.backupsTabButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !p.view.backupsPlaceholderText()->isHidden(); }, 10000));
    EXPECT_EQ(p.view.backupsPlaceholderText()->text(), QStringLiteral("NO BACKUPS"));
    EXPECT_TRUE(p.view.presetsPlaceholderText()->isHidden());
    p.view.libraryTabButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.view.backupsPlaceholderText()->isHidden(); }, 10000));
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-empty"));

    // Every control a user acts on carries a name.
    for (QWidget* widget : p.view.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->focusPolicy() == Qt::NoFocus)
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        ASSERT_TRUE(face);
        EXPECT_FALSE(face->text(QAccessible::Name).isEmpty())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
    }
}

// The ring the application's style draws round the control with the focus:
// shown, on `target`, and painted in the ring's colour at the middle of its
// top edge in a picture of `top`. Empty when all is so.
static std::string ringProblem(QWidget& top, QWidget* target)
{
    QFocusFrame* ring = top.findChild<QFocusFrame*>(QStringLiteral("focusRing"));
    if (!ring || !ring->isVisible())
        return "no ring shown";
    if (ring->widget() != target)
        return "the ring is round another widget";
    // As the panel shows it: the ring lies along the control's inner edge.
    const QImage picture = top.grab().toImage();
    const QPoint edge = target->mapTo(&top, QPoint(target->width() / 2, 0));
    const QColor seen = picture.pixelColor(edge);
    if (seen.rgb() != OrvelColors::focusRing().rgb())
        return "the ring's top edge is " + seen.name().toStdString() + " on " + target->metaObject()->className();
    return {};
}

// Tab enters the library table and leaves it again at the next press; the
// arrow keys walk its rows; a ring shows where the focus is.
TEST(PresetLibraryPanelScreen, TabLeavesTheLibraryTableWhoseArrowsWalkItsRows)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    OrvelStyle::install();
    p.deliver(library());
    p.settle();
    p.view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p.view, 10000));
    OrvelTableView* table = p.view.mainTableView();
    const auto inTable = [table] {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == table || table->isAncestorOf(focus));
    };

    table->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->hasFocus(); }, 10000));
    EXPECT_EQ(ringProblem(p.view, table), "");
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-focus-on-table"));
    table->setCurrentIndex(table->model()->index(0, 0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_TRUE(table->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* next = QApplication::focusWidget();
    ASSERT_TRUE(next);
    EXPECT_FALSE(inTable()) << next->metaObject()->className() << " " << next->objectName().toStdString();
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_EQ(ringProblem(p.view, next), "");
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-focus-after-table"));

    // Round the panel's whole chain and back to the table: no stop inside it
    // (its rows' cells hold widgets of their own).
    QStringList inside;
    int stops = 0;
    do {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* at = QApplication::focusWidget();
        ASSERT_TRUE(at);
        if (at != table && table->isAncestorOf(at))
            inside << QString::fromLatin1(at->metaObject()->className());
        ++stops;
    } while (QApplication::focusWidget() != table && stops < 60);
    EXPECT_TRUE(inside.isEmpty()) << inside.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(table->hasFocus()) << "Tab came back to the table after " << stops << " presses";

    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_FALSE(inTable()) << QApplication::focusWidget()->metaObject()->className();
    EXPECT_EQ(ringProblem(p.view, QApplication::focusWidget()), "");
    EXPECT_TRUE(screentest::saveScreen(p.view, "library-panel-focus-before-table"));
}

// A reader hears a pedal folder as the pedal picker names its model, whatever
// title the folder carries; a user folder keeps the name it was given.
TEST(PresetLibraryPanelScreen, AReaderHearsPedalFoldersByTheirModelsNames)
{
    Panel p(360);
    ASSERT_TRUE(p.app.hasGui());
    auto jq = pedal(UIPedalType::cendralJQ, 0, 2, true);
    jq->name = QStringLiteral("CendralJQ"); // as the library names the folder
    auto a = preset("Glass", 1, 1, UIPedalType::cendralJQ, 0, "H", QColor(0x4f, 0x9d, 0xde));
    auto mine = folder("CendralJQ", 2, 1, 0, false);
    auto osmuth = pedal(UIPedalType::osmuth, 3, 0, false);
    Library l;
    l.flat = {jq, a, mine, osmuth};
    l.first = {jq, osmuth};
    l.second = {a, mine};
    p.deliver(l);
    p.settle();

    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(p.view.mainTableView());
    ASSERT_TRUE(table && table->tableInterface());
    QStringList heard;
    for (int row = 0; row < table->tableInterface()->rowCount(); ++row)
        if (QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 0))
            heard << cell->text(QAccessible::Name);
    EXPECT_EQ(heard.join(QStringLiteral(", ")).toStdString(), "Cendral JQ, Glass, CendralJQ, Osmuth");
}
