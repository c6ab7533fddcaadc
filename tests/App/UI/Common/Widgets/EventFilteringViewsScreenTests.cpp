/*
 * Checks a set of views that each hold back or redirect one kind of input: a table, a press
 * blocker, a view that ignores the mouse, a see-through cover and a list that does not scroll.
 * Where the result depends on which widget is hit, clicks go through the window so that Qt picks
 * the target; otherwise events go straight to a viewport. Counters in an outer widget or a
 * delegate show what got through. The table tests also cover Tab and arrow keys, and the selection
 * of many rows as ranges.
 */
#include "UI/Common/Widgets/EventFilteringViews.h"
#include "UI/Common/Style/OrvelColors.h"

#include "App/UI/ScreenTestSupport.h"

#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts what reaches it from its children.
class Clickable : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;
    int releases = 0;

protected:
    // Qt passes a mouse event on to the parent when a child ignores it, so these counts show what
    // the children let through. Not calling the base class leaves the event accepted here.
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++releases; }
};

struct TableReports : OrvelTableViewDelegate {
    int entered = 0;
    int exited = 0;
    int ended = 0;
    QList<int> rightClickRows;
    Qt::DropActions draggingEntered(QDragEnterEvent*) override
    {
        ++entered;
        // Both actions are offered, so an ignored drag in the test cannot be blamed on an empty
        // answer from the delegate.
        return Qt::CopyAction | Qt::MoveAction;
    }
    void draggingExited(QDragLeaveEvent*) override { ++exited; }
    void draggingEnded(QDropEvent*) override { ++ended; }
    void rightClick(OrvelTableView*, int row, QMouseEvent*) override { rightClickRows.append(row); }
};

class EventFilteringViewsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(app.hasGui()); }

    // A table of six rows of 24 points in a shown window.
    std::unique_ptr<OrvelTableView> makeTable()
    {
        auto table = std::make_unique<OrvelTableView>();
        // The view does not own its model. The tests keep the table in a local pointer, so it goes
        // before the fixture's model does.
        table->setModel(&model);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->verticalHeader()->setDefaultSectionSize(24);
        // This is an EXPECT because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(screentest::showAndExpose(*table, QRect(0, 0, 300, 300)));
        return table;
    }
    // The point is in viewport coordinates, so clicks at it have to be sent to the viewport and
    // not to the table.
    QPoint centreOfRow(QTableView& table, int row) { return table.visualRect(model.index(row, 0)).center(); }
    QStringList selected(QTableView& table)
    {
        QStringList rows;
        for (const auto& index : table.selectionModel()->selectedRows())
            rows << QString::number(index.row());
        return rows;
    }

    screentest::Application app;
    QStandardItemModel model{6, 2};
};

} // namespace

TEST_F(EventFilteringViewsTest, AControlPressOnARowGoesToTheDelegateAndSelectsNothing)
{
    auto table = makeTable();
    TableReports reports;
    QWidget* viewport = table->viewport();

    // Without a delegate: nothing at all.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centreOfRow(*table, 3));
    // The Control-press is swallowed even with nobody to report to, and does not fall back to
    // selecting the row.
    EXPECT_TRUE(selected(*table).isEmpty());

    table->setOrvelDelegate(&reports);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, centreOfRow(*table, 3));
    EXPECT_EQ(reports.rightClickRows, QList<int>{3});
    EXPECT_TRUE(selected(*table).isEmpty());

    // A plain press selects through the table, without a call.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, centreOfRow(*table, 3));
    EXPECT_EQ(selected(*table), QStringList{"3"});
    EXPECT_EQ(reports.rightClickRows.size(), 1);

    // Below the last row (row -1) a Control-press is an ordinary press: the
    // table's own handling clears the selection.
    const QPoint below(20, table->rowViewportPosition(5) + 24 + 40);
    ASSERT_EQ(table->rowAt(below.y()), -1);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, below);
    EXPECT_EQ(reports.rightClickRows.size(), 1);
}

TEST_F(EventFilteringViewsTest, ADragEnteringTheTableIsReportedAndAnsweredEmpty)
{
    auto table = makeTable();
    TableReports reports;
    table->setOrvelDelegate(&reports);
    table->setAcceptDrops(true);
    QMimeData data;
    data.setText(QStringLiteral("preset"));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(table->viewport(), &enter);
    EXPECT_EQ(reports.entered, 1);
    // The delegate is told about the drag, but its answer of copy or move is not passed on: the
    // event ends up ignored with no action.
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::IgnoreAction);
}

TEST_F(EventFilteringViewsTest, EachViewStopsOnlyWhatItShould)
{
    Clickable outer;
    auto* blocker = new BlockUserInteractionView(&outer);
    blocker->setGeometry(10, 10, 100, 100);
    auto* ignorer = new MouseIgnoreView(&outer);
    ignorer->setGeometry(120, 10, 100, 100);
    auto* button = new QPushButton(QStringLiteral("READ"), &outer);
    button->setGeometry(10, 150, 120, 40);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    // The glass is created after the button and therefore lies above it. It spans (0, 140) to
    // (200, 200) and so covers the button completely.
    auto* glass = new InterractionTransparentView(&outer);
    glass->setGeometry(0, 140, 200, 60);
    ASSERT_TRUE(screentest::showAndExpose(outer, QRect(0, 0, 260, 220)));

    // A press on the blocker never reaches the view around it; its release does.
    QTest::mouseClick(outer.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(outer.presses, 0);
    // The blocker stops the left press alone. The count stays at 1 after the next click because
    // the ignoring view stops the release as well.
    EXPECT_EQ(outer.releases, 1);
    // The ignoring view stops both.
    QTest::mouseClick(outer.windowHandle(), Qt::LeftButton, {}, QPoint(150, 50));
    EXPECT_EQ(outer.presses, 0);
    EXPECT_EQ(outer.releases, 1);
    // A right press passes the blocker.
    QTest::mouseClick(outer.windowHandle(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_EQ(outer.presses, 1);
    // The glass over the button lets it be pressed.
    QTest::mouseClick(outer.windowHandle(), Qt::LeftButton, {}, QPoint(60, 170));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventFilteringViewsTest, ScrollingOverTheCollectionMovesNothing)
{
    QScrollArea area;
    auto* content = new QWidget;
    // The content is 1000 points tall in a window of 300, so the area could scroll if the wheel
    // event reached it.
    content->setFixedSize(200, 1000);
    auto* collection = new CollectionViewWithoutScroll(content);
    collection->setGeometry(0, 0, 200, 200);
    QStandardItemModel items(60, 1);
    collection->setModel(&items);
    area.setWidget(content);
    ASSERT_TRUE(screentest::showAndExpose(area, QRect(0, 0, 240, 300)));

    // An angle of -120 is one notch downwards. Qt offers an ignored wheel event to the parents, so
    // the collection has to consume it as well as not scroll itself.
    QWheelEvent wheel(QPointF(50, 50), collection->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(collection->viewport(), &wheel);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
    EXPECT_EQ(collection->verticalScrollBar()->value(), 0);
}

TEST_F(EventFilteringViewsTest, AViewJoinsItsCollectionOnce)
{
    OutletCollection collection;
    VLView view;
    EXPECT_EQ(view.bgColor(), OrvelColors::accent2());
    view.setContainer(&collection);
    view.setContainer(&collection);
    EXPECT_EQ(collection.views().size(), 1);
    view.setContainer(nullptr);
    // Passing null does not take the view out of the collection it has already joined.
    EXPECT_EQ(collection.views().size(), 1);
}

TEST_F(EventFilteringViewsTest, TabLeavesTheTableWhoseArrowsWalkItsRows)
{
    QWidget window;
    auto* before = new QPushButton(QStringLiteral("Before"), &window);
    auto* table = new OrvelTableView(&window);
    auto* after = new QPushButton(QStringLiteral("After"), &window);
    table->setModel(&model);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* column = new QVBoxLayout(&window);
    for (QWidget* part : {static_cast<QWidget*>(before), static_cast<QWidget*>(table), static_cast<QWidget*>(after)})
        column->addWidget(part);
    ASSERT_TRUE(screentest::showAndExpose(window, QRect(0, 0, 300, 400)));
    window.activateWindow();
    // Keyboard focus is only given in an active window, so the focus checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 10000));

    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(model.index(0, 0));
    QTest::keyClick(table, Qt::Key_Down);
    EXPECT_EQ(table->currentIndex().row(), 1);
    EXPECT_TRUE(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    // Tab moved the focus and not the current cell, so the table keeps its row for when the focus
    // returns.
    EXPECT_EQ(table->currentIndex().row(), 1);
    table->setFocus(Qt::TabFocusReason);
    QTest::keyClick(table, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus());
}

// An import selects thousands of rows at once: they are kept as one range for
// each run of neighbouring rows and read back from the ranges, in order and
// once each, whatever order and repeats they were given in.
TEST_F(EventFilteringViewsTest, ManyRowsAreSelectedAsRunsAndReadBackInOrder)
{
    QStandardItemModel rows(3000, 1);
    OrvelTableView table;
    table.setModel(&rows);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    QList<int> wanted;
    for (int row = 2999; row >= 1600; --row)
        wanted << row;
    for (int row = 0; row < 1500; ++row)
        wanted << row << row;
    // Rows -1 and 3000 lie outside 0 to 2999 and are dropped, and 7 is one more repeat. What is
    // left is 0 to 1499 and 1600 to 2999: two ranges with 1500 + 1400 = 2900 rows.
    wanted << -1 << 3000 << 7;
    table.selectRowIndexes(wanted);
    EXPECT_EQ(table.selectionModel()->selection().size(), 2);
    const QList<int> selected = table.selectedRowIndexes();
    ASSERT_EQ(selected.size(), 2900);
    EXPECT_EQ(selected.front(), 0);
    EXPECT_EQ(selected[1499], 1499);
    // The read-back jumps from 1499 to 1600 across the gap, although the upper run was given first
    // and in descending order.
    EXPECT_EQ(selected[1500], 1600);
    EXPECT_EQ(selected.back(), 2999);
    // Extending adds to them; a fresh selection replaces them.
    table.selectRowIndexes({1550}, true);
    EXPECT_EQ(table.selectedRowIndexes().size(), 2901);
    EXPECT_TRUE(table.selectedRowIndexes().contains(1550));
    table.selectRowIndexes({4, 5, 6});
    EXPECT_EQ(table.selectedRowIndexes(), (QList<int>{4, 5, 6}));
    EXPECT_EQ(table.selectionModel()->selection().size(), 1);
}
