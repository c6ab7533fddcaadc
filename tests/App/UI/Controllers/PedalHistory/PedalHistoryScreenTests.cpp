// The history tab: its records, the adapter on a stepped tick, the list and
// the row painter's contents, and pictures of a mixed list.

#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"
#include "UI/Controllers/PedalHistory/TableViewFiles/Cells/HistoryTableRowView.h"

#include "App/UI/ScreenTestSupport.h"
#include "Controllers/RightPedalPanel/RightPedalPanelRig.h"

#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace RightPanelTest;

namespace {

// Builds a record as the core would deliver it. The date is in milliseconds and lies five minutes
// back, which is where the "5m ago" tooltip in the picture test comes from. The type is cast
// unchecked, so callers can pass any number.
PedalHistoryModel coreEntry(const std::string& name, int type = 0, int start = 0, int final = 0)
{
    PedalHistoryModel entry;
    entry.name = name;
    entry.type = static_cast<PedalHistoryType>(type);
    entry.startValue = start;
    entry.finalValue = final;
    entry.startValueText = std::to_string(start);
    entry.finalValueText = std::to_string(final);
    entry.presetNumberText = "P07";
    entry.date = QDateTime::currentMSecsSinceEpoch() - 5 * 60 * 1000;
    return entry;
}

// Goes through the presenter's own conversion, so the tests work on records made the way the
// presenter makes them. Each call returns a fresh record that the caller may change.
std::shared_ptr<UIHistoryPedalModel> row(const std::string& name, int type = 0, int start = 0, int final = 0)
{
    return PedalHistoryPresenterWrapper::convertHistoryObject(coreEntry(name, type, start, final));
}

// The tab on a bridge of its own, with the tick stepped by the test.
struct HistoryScreen {
    // The view and the wrapper know each other before the view loads, so whatever runs during
    // loading finds both links in place.
    HistoryScreen()
    {
        view.presenter = &wrapper;
        wrapper.linkController(&view);
        view.recordSelectHistory = [this] { ++selectRecorded; };
        view.loadViewIfNeeded();
    }
    PedalHistoryAdapter& adapter() { return *wrapper.getAdapter(); }
    // One row of each look, at positions the tests rely on: 0 is the clean row, 1 a level change,
    // 2 an applied preset, 3 the Mix row that gets rewritten, 4 a swap. The records are new on
    // each call, so changes to one list do not reach the next.
    QList<PedalHistoryAdapter::Entry> five()
    {
        QList<PedalHistoryAdapter::Entry> list;
        auto clean = row("clean");
        clean->isClean = true;
        list << clean << row("Level Trim", 0, 64, 200) << row("APPLY PRESET", 3) << row("Mix", 4, 40, 20)
             << row("SWAP PRESETS", 6);
        list[2]->stringValue = "lead tone";
        return list;
    }
    // Gives -2 unless exactly one row is selected, a value that can be mistaken neither for a row
    // nor for the index -1.
    int selectedRow() const
    {
        const auto rows = view.historyTableView()->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() : -2;
    }

    // Members are built in this order and destroyed in reverse, so the application exists before
    // the view and outlives it.
    screentest::Application app;
    // Has to stand before the wrapper, whose callback assigns to it and could otherwise reach a
    // function object that is not yet constructed. Because that callback captures this, a
    // HistoryScreen must stay where it was created.
    std::function<void()> tick;
    PedalHistoryPresenterWrapper wrapper{nullptr, [this](std::function<void()> t) { tick = std::move(t); }};
    PedalHistoryViewController view;
    int selectRecorded = 0;
};

} // namespace

TEST(HistoryRecords, EqualityKindsAndAFreshRecord)
{
    UIHistoryPedalModel a;
    a.name = "Mix";
    a.presetNumber = 3;
    a.type = UIHistoryType::parameter;
    // The copy differs in start value, string and date and still counts as equal; a different
    // preset number is enough to break equality.
    UIHistoryPedalModel b = a;
    b.startValue = 9;
    b.stringValue = "other";
    b.date = QDateTime::fromSecsSinceEpoch(0);
    EXPECT_TRUE(a.isEqual(b));
    b.presetNumber = 4;
    EXPECT_FALSE(a.isEqual(b));

    // Numbers outside the known kinds give an empty result instead of a kind. The lower bound is
    // -1, which is valid and means none.
    EXPECT_FALSE(makeUIHistoryType(7));
    EXPECT_FALSE(makeUIHistoryType(-2));
    EXPECT_EQ(makeUIHistoryType(-1), UIHistoryType::none);

    const UIHistoryPedalModel fresh;
    EXPECT_EQ(fresh.presetNumber, -1);
    EXPECT_EQ(fresh.type, UIHistoryType::none);
    EXPECT_FALSE(fresh.image);
    EXPECT_FALSE(fresh.isStringParameter);
    EXPECT_FALSE(fresh.isClean);

    auto entry = coreEntry("Mix", 6);
    // Dates are milliseconds since the epoch: 1500 must come back as 1500, not as 1500000, which
    // reading it as seconds would give.
    entry.date = 1500;
    const auto converted = PedalHistoryPresenterWrapper::convertHistoryObject(entry);
    EXPECT_EQ(converted->date.toMSecsSinceEpoch(), 1500);
    EXPECT_EQ(PedalHistoryPresenterWrapper::iconNameHistory(6), "icon-arrows-up-down");
    EXPECT_TRUE(converted->image);
    EXPECT_FALSE(PedalHistoryPresenterWrapper::getIconHistory(7));
    // The kind -1 is valid, yet it has no icon, just like the unknown 7.
    EXPECT_FALSE(PedalHistoryPresenterWrapper::getIconHistory(-1));
}

TEST(HistoryRows, WhatEachKindShows)
{
    // Level Trim shows its raw values in decibels, here 64 as -2dB and 200 as 1dB, with a space on
    // the side facing the arrow. Mix, further down, shows its number as it is.
    auto rise = row("Level Trim", 0, 64, 200);
    auto content = HistoryTableRowView::setupCell(*rise);
    EXPECT_TRUE(content.showDelta);
    EXPECT_EQ(content.startText, "-2dB ");
    EXPECT_EQ(content.finalText, " 1dB");
    EXPECT_EQ(content.arrowName, "icon-arrow-green");
    content = HistoryTableRowView::setupCell(*row("Level Trim", 0, 200, 64));
    EXPECT_EQ(content.arrowName, "icon-arrow-red");
    EXPECT_EQ(content.startText, "1dB ");
    // Equal start and final values count as a rise, so the arrow is green; only a falling value,
    // such as 200 to 64, turns it red.
    content = HistoryTableRowView::setupCell(*row("Mix", 5, 5, 5));
    EXPECT_EQ(content.arrowName, "icon-arrow-green");
    EXPECT_EQ(content.startText, "5");
    EXPECT_EQ(content.title, "MIX");

    auto text = row("Type", 0);
    // The flag makes a parameter row show its string, capitalised, instead of numbers for start
    // and end. The preset number stays, whereas an applied preset shows its string without it.
    text->isStringParameter = true;
    text->stringValue = "hall";
    content = HistoryTableRowView::setupCell(*text);
    EXPECT_TRUE(content.showString);
    EXPECT_EQ(content.stringText, "Hall");
    EXPECT_TRUE(content.showNumber);

    auto applied = row("APPLY PRESET", 3);
    applied->stringValue = "clean";
    content = HistoryTableRowView::setupCell(*applied);
    EXPECT_TRUE(content.showString);
    EXPECT_FALSE(content.showNumber);
    for (int kind : {1, 2, 6, -1}) {
        // Copies a record of kind 0 and then overrides the kind, so only the type differs between
        // the rounds and the conversion plays no part.
        auto other = std::make_shared<UIHistoryPedalModel>(*row("X", 0));
        other->type = static_cast<UIHistoryType>(kind);
        content = HistoryTableRowView::setupCell(*other);
        EXPECT_FALSE(content.showString) << kind;
        EXPECT_FALSE(content.showDelta) << kind;
        EXPECT_TRUE(content.showNumber) << kind;
    }
    auto clean = row("clean");
    // The clean flag outranks the kind: this record is of kind 0, which would otherwise show a
    // delta.
    clean->isClean = true;
    content = HistoryTableRowView::setupCell(*clean);
    EXPECT_TRUE(content.clean);
    EXPECT_FALSE(content.showDelta || content.showString || content.showNumber);

    // A fixed time keeps the results independent of the clock. Minutes are cut, not rounded: 59
    // seconds give 0 and 90 give 1. The two calls lie on opposite sides of now, so the distance
    // counts and not its sign.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(HistoryTableRowView::stringFromTimeInterval(now.addSecs(-59), now), "0m ago");
    EXPECT_EQ(HistoryTableRowView::stringFromTimeInterval(now.addSecs(90), now), "1m ago");
}

// A row's texts are drawn whole where their advance fits, "#0A" of an
// applied preset among them, and cut at their end only where it does not.
TEST(HistoryRows, TextsThatFitAreDrawnWhole)
{
    // Fonts and their metrics need a running application object.
    screentest::Application app;
    const QFontMetrics metrics(OrvelFont::getFont(OrvelFontType::regular, 14));
    for (const QString text : {"#0A", "#1B", "#12", "#99C", "#07", "Lead tone", "APPLY PRESET", "SWAP PRESETS"}) {
        // The text gets exactly its own advance as width, the narrowest case in which it still has
        // to stay whole.
        const int advance = metrics.horizontalAdvance(text);
        EXPECT_EQ(HistoryTableRowView::fittedText(metrics, text, advance), text);
    }
    // The cut text ends in the ellipsis character U+2026, and the ellipsis itself has to fit
    // within the 40 pixels.
    const QString cut = HistoryTableRowView::fittedText(metrics, QStringLiteral("A LONG PRESET NAME"), 40);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), 40);
}

TEST(HistoryList, SelectionMarkOpacityAndDoubleClicks)
{
    HistoryScreen screen;
    ASSERT_TRUE(screentest::showAndExpose(screen.view, QRect(40, 40, 300, 300)));
    // The index -1 stands for no particular entry, and the list then falls back to its last one,
    // row 4 of five.
    screen.adapter().historyUpdated(screen.five(), -1);
    EXPECT_EQ(screen.selectedRow(), 4);
    EXPECT_EQ(screen.view.activeRow(), 4);

    // Disconnected: dimmed, and a double-click only records the event.
    screen.adapter().currentDeviceConnectionUpdated(false);
    EXPECT_DOUBLE_EQ(screen.view.rowOpacity(), 0.4);
    // Item views receive mouse events on their viewport, so the click goes there and its point is
    // in viewport coordinates.
    QTest::mouseDClick(screen.view.historyTableView()->viewport(), Qt::LeftButton, {}, QPoint(40, 16));
    EXPECT_EQ(screen.selectRecorded, 1);
    screen.adapter().currentDeviceConnectionUpdated(true);
    EXPECT_DOUBLE_EQ(screen.view.rowOpacity(), 1.0);
    // Below the last row: only the event.
    QTest::mouseDClick(screen.view.historyTableView()->viewport(), Qt::LeftButton, {}, QPoint(40, 290));
    EXPECT_EQ(screen.selectRecorded, 2);

    // The pedal at entry 2: selected, shown and marked; a rewrite shows at
    // the next tick, which keeps the mark on row 2.
    screen.adapter().historyUpdated(screen.five(), 2);
    EXPECT_EQ(screen.selectedRow(), 2);
    EXPECT_EQ(screen.view.activeRow(), 2);
    // Created after the list was set, so it counts only the resets caused by the rewrite and the
    // ticks.
    QSignalSpy resets(screen.view.listModel(), &QAbstractItemModel::modelReset);
    // Entry 3 ran from 40 to 20; the rewrite makes it 40 to 90. Until the tick only needToUpdate()
    // changes, and the model is not reset.
    auto rewrite = row("Mix", 4, 40, 90);
    screen.adapter().historyRewrited(*rewrite, 3);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_TRUE(screen.adapter().needToUpdate());
    // Calling an empty std::function throws, so the test first makes sure that the wrapper handed
    // over its tick.
    ASSERT_TRUE(screen.tick);
    screen.tick();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(screen.adapter().getHistory()[3]->finalValue, 90);
    EXPECT_EQ(screen.adapter().getHistory()[3]->startValue, 40);
    EXPECT_EQ(screen.view.activeRow(), 2);
    EXPECT_EQ(screen.selectedRow(), 2);
    // The first tick used up the pending update, so a second one must not reset the model again.
    screen.tick();
    EXPECT_EQ(resets.count(), 1) << "nothing waits";
}

TEST(HistoryList, MessagesTakeEffectInTheirOrder)
{
    HistoryScreen screen;
    // No tick is stepped in this test, so the add and the clear must show their results without
    // one. The added record becomes entry 5 behind the five existing ones and is selected.
    screen.adapter().historyUpdated(screen.five(), 3);
    // An add, then a clear in the same turn: nothing of the gone pedal stays.
    screen.adapter().historyAdded(row("Mix"));
    screen.adapter().clearHistoryList();
    EXPECT_TRUE(screen.adapter().getHistory().empty());
    EXPECT_EQ(screen.view.listModel()->rowCount(), 0);
    EXPECT_EQ(screen.adapter().getSelectedHistoryIndex(), 5) << "a clear keeps the index";
    // The new index comes from the list, not from the one that was kept: the first entry after a
    // clear is 0, where counting on from 5 would give 6.
    screen.adapter().historyAdded(row("Mix"));
    EXPECT_EQ(screen.adapter().getSelectedHistoryIndex(), 0);
    EXPECT_EQ(screen.view.activeRow(), 0);
}

TEST(HistoryList, TheScrollerFollowsThePanelState)
{
    HistoryScreen screen;
    // The policy is checked right after each post without running the event loop, so the view has
    // to react during the post itself.
    auto post = [](QVariantMap info) {
        AppNotificationCenter::defaultCenter().post(NotificationName::rightPanelDidResize, {}, info);
    };
    auto* table = screen.view.historyTableView();
    post({{"panelSize", 300.0}, {"panelState", 0}});
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    post({{"panelSize", 300.0}, {"panelState", 1}});
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Going back to state 0 turns the bar off first; otherwise the policy left by state 1 would
    // hide a state 2 that does nothing.
    post({{"panelSize", 300.0}, {"panelState", 0}});
    post({{"panelSize", 300.0}, {"panelState", 2}});
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    post({{"panelSize", 300.0}, {"panelState", 0}});
    // State 3 changes nothing, and neither does a message without panelSize, even though its state
    // 1 would turn the bar on. Both therefore leave the policy at off.
    post({{"panelSize", 300.0}, {"panelState", 3}});
    post({{"panelState", 1}});
    EXPECT_EQ(table->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(HistoryList, Pictures)
{
    HistoryScreen screen;
    // At the right panel's default width.
    ASSERT_TRUE(screentest::showAndExpose(screen.view, QRect(40, 40, 264, 250)));
    screen.adapter().currentDeviceConnectionUpdated(true);
    // Adds an applied preset as row 5 and a string parameter as row 6. Marking entry 4 leaves
    // these two below the active row in the picture.
    auto list = screen.five();
    auto applied = row("APPLY PRESET", 3);
    applied->stringValue = "#0A";
    list << applied;
    auto text = row("Type", 0);
    text->isStringParameter = true;
    text->stringValue = "hall";
    list << text;
    screen.adapter().historyUpdated(list, 4);
    // Lets queued layout and paint events run, so the picture shows the new state and not the one
    // before it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(screentest::saveScreen(screen.view, "history-tab"));
    screen.adapter().currentDeviceConnectionUpdated(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screentest::saveScreen(screen.view, "history-tab-disconnected"));
    // The clean row has no tooltip at all, while an ordinary row gives its age.
    EXPECT_EQ(screen.view.listModel()->data(screen.view.listModel()->index(0, 0), Qt::ToolTipRole), QVariant());
    EXPECT_EQ(screen.view.listModel()->data(screen.view.listModel()->index(1, 0), Qt::ToolTipRole).toString(),
              "5m ago");
}
