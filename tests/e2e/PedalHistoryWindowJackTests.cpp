// The history tab of the right panel in the real main window on the real
// engine against a stateful pedal-sim over JACK: a knob turned on the pedal
// becomes a row that takes the mark, a double-click on the clean row returns
// the pedal to its first value, and the rows dim and restore nothing once the
// pedal has gone.

#include "MainWindowJackSupport.h"

#include "UI/Common/Widgets/TabButton.h"
#include "PedalPresetsJackSupport.h"
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include <QApplication>
#include <QTableView>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using namespace std::chrono_literals;

// A double-click in the middle of the table's row, as the mouse gives it.
void doubleClickRow(QTableView* table, int row)
{
    const QPoint centre = table->visualRect(table->model()->index(row, 0)).center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, centre, table->viewport()->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(table->viewport(), &twice);
}

TEST(PedalHistoryInTheWindow, AKnobTurnIsListedRestoredFromTheCleanRowAndDimmedOnceThePedalGoes)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    e2e::MainWindowOnJack app(backend, {"--stateful", "--trace", "--knob=Drive=77"}, "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
    auto* panel = app.screen<RightPedalPanelViewController>();
    auto* history = app.screen<PedalHistoryViewController>();
    ASSERT_TRUE(panel && history);
    e2e::clickWidget(panel->historyTabButton());
    ASSERT_TRUE(app.pumpUntil([&] { return history->isVisible(); })) << "the history tab was not shown";
    QTableView* table = history->historyTableView();
    PedalHistoryAdapter* adapter = history->adapter();
    ASSERT_TRUE(adapter);

    // The clean row first, marked.
    ASSERT_TRUE(app.pumpUntil([&] { return table->model()->rowCount() >= 1 && adapter->getCurrentDeviceConnected(); }))
        << "no clean row";
    EXPECT_TRUE(adapter->getHistory().front()->isClean);
    EXPECT_EQ(table->model()->rowCount(), 1);
    // The engine follows the pedal's own changes once its slots are read and
    // it has polled the live state after that.
    PedalPresetsAdapter* presets = e2e::pedalPresetsAdapterOf(panel);
    ASSERT_TRUE(app.pumpUntil([&] { return !presets->getLoadingState() && presets->getPresetList().size() == 300; }))
        << "the slots were not listed: " << app.listState(presets->getPresetList().size(), presets->getLoadingState());
    const std::size_t listed = app.sim.output().size();
    ASSERT_TRUE(app.pumpUntilTrace([&](const std::string& text) {
        return text.find(" 39 00 02 01 ", listed) != std::string::npos;
    })) << "the live state was not polled\n"
        << app.sim.output().substr(listed);
    const auto drive = app.device->getCurrentStatePtr()->getParameterValue("Drive");
    ASSERT_TRUE(drive);
    const int first = drive->load();
    ASSERT_NE(first, 77);

    // The knob turned on the pedal: a parameter row, which takes the mark.
    ASSERT_TRUE(app.sim.signal(SIGUSR1));
    ASSERT_TRUE(app.pumpUntil([&] { return table->model()->rowCount() == 2 && history->activeRow() == 1; }))
        << "rows: " << table->model()->rowCount() << ", marked: " << history->activeRow() << ", Drive " << drive->load()
        << "\n"
        << app.sim.output().substr(app.sim.output().size() > 3000 ? app.sim.output().size() - 3000 : 0);
    EXPECT_EQ(adapter->getHistory().at(1)->type, UIHistoryType::parameter);
    EXPECT_EQ(drive->load(), 77);
    EXPECT_EQ(table->selectionModel()->selectedRows().value(0).row(), 1);

    // A double-click on the clean row sends the first value back; the mark moves there.
    std::size_t mark = app.sim.output().size();
    doubleClickRow(table, 0);
    const std::string sent = "set Drive " + std::to_string(first) + "\n";
    EXPECT_TRUE(app.pumpUntilTrace([&](const std::string& text) { return text.find(sent, mark) != std::string::npos; }))
        << app.sim.output().substr(mark);
    EXPECT_TRUE(app.pumpUntil([&] { return history->activeRow() == 0; })) << "marked: " << history->activeRow();
    EXPECT_EQ(app.device->getSelectedHistoryIndex(), 0);
    EXPECT_DOUBLE_EQ(history->rowOpacity(), 1.0);

    // The pedal goes: the rows dim, and a double-click restores nothing.
    app.sim.stop();
    ASSERT_TRUE(app.pumpUntil([&] { return !adapter->getCurrentDeviceConnected(); }));
    EXPECT_DOUBLE_EQ(history->rowOpacity(), 0.4);
    doubleClickRow(table, 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.device->getSelectedHistoryIndex(), 0);
    EXPECT_EQ(history->activeRow(), 0);
    EXPECT_EQ(drive->load(), first);
}

} // namespace
