// A rename of the slot an Osmuth plays, made in the real main window's
// preset list as a user makes it, over a slow link: the pedal-sim Osmuth
// answers each write of its live state late, and the Osmuth takes its
// settings one exchange at a time, each waited for. The window goes on
// answering input while those exchanges run; the slot shows as written
// until the last has gone, then as idle, with the new name.

#include "MainWindowJackSupport.h"

#include "DeviceManager/DCDevice/DCDevice.h"
#include "UI/Common/Widgets/CustomOrvelTextView.h"
#include "UI/Common/Widgets/PedalPresetCells/PedalPresetTableCellView.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <sstream>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}

// The writes of the live state (SET, target 1) the simulator traced after `from`.
int stateWritesIn(const std::string& output, std::size_t from)
{
    std::istringstream lines(output.substr(std::min(from, output.size())));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("in:", 0) != 0)
            continue;
        std::istringstream bytes(line.substr(3));
        std::vector<int> message;
        for (std::string hex; bytes >> hex;)
            message.push_back(std::stoi(hex, nullptr, 16));
        count += message.size() > 10 && message[6] == 0x39 && message[8] == 0x01 && message[9] == 0x01;
    }
    return count;
}

} // namespace

TEST(OsmuthRenameInTheWindow, TheWindowAnswersInputWhileTheSettingsGoOverASlowLink)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Each setting's answer comes 450 ms late, inside the second the engine
    // waits for it.
    e2e::MainWindowOnJack app(backend, {"--stateful", "--trace", "--late-state=450"}, "Osmuth:00:0500", 0x1303);
    ASSERT_TRUE(app.found) << "the engine did not find the pedal\n" << app.discoveryReport();
    auto* list = app.screen<PedalPresetsViewController>();
    ASSERT_TRUE(list);
    const auto json = std::dynamic_pointer_cast<DC::DCDevice>(app.device);
    ASSERT_TRUE(json);
    const auto rowShown = [&](int number) -> PedalPresetCellModelPtr {
        for (const auto& row : list->adapter()->getPresetList())
            if (row && row->presetNumber == number)
                return row;
        return nullptr;
    };
    int current = -1;
    ASSERT_TRUE(app.pumpUntil([&] {
        current = app.device->getCurrentStatePtr()->mCurrentPresetNumber.load();
        return current >= 0 && rowShown(current) && json->reportedPresetNumber() == current &&
               !json->isSelectionSettling() && !list->adapter()->getLoadingState();
    })) << app.listState(list->adapter()->getPresetList().size(), list->adapter()->getLoadingState());

    // The slot the pedal plays: a click on its row, Ctrl+R, a name, Return.
    auto* table = list->tableView();
    int row = -1;
    const auto& shown = list->adapter()->getPresetList();
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (shown[i] && shown[i]->presetNumber == current)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    table->setFocus();
    table->scrollTo(table->model()->index(row, 0));
    e2e::clickWidget(table->viewport()); // focus inside the list
    table->selectRowIndexes({row});
    key(table, Qt::Key_R, Qt::ControlModifier);
    auto* cell = list->cellAtRow(row);
    ASSERT_TRUE(cell && cell->nameTextView()->textView()) << "Ctrl+R opened no editor";
    QWidget* editor = cell->nameTextView()->textView();
    editor->setFocus();
    for (const QChar letter : QStringLiteral("SLOW"))
        key(editor, letter.unicode(), Qt::NoModifier, QString(letter));
    const std::size_t mark = app.sim.output().size();
    key(editor, Qt::Key_Return);

    // Back in the event loop while the pedal is still being sent its
    // settings: a posted event is handled, and more settings reach the
    // pedal after it. The slot shows as written meanwhile (for as long as
    // the settings take, some seconds), then as idle.
    bool handled = false;
    std::size_t handledAt = 0;
    QTimer::singleShot(0, [&] {
        handled = true;
        handledAt = app.sim.output().size();
    });
    ASSERT_TRUE(app.pumpUntil([&] { return handled; }));
    EXPECT_TRUE(app.pumpUntil([&] {
        const auto renamed = rowShown(current);
        return renamed && renamed->state == static_cast<int>(PresetState::WRITING);
    })) << "the slot did not show as written";
    ASSERT_TRUE(app.pumpUntil([&] {
        const auto renamed = rowShown(current);
        return renamed && renamed->state == static_cast<int>(PresetState::IDLE) &&
               renamed->presetName == QStringLiteral("SLOW");
    })) <<
        [&] {
            const auto renamed = rowShown(current);
            return !renamed ? std::string("no row")
                            : "state " + std::to_string(renamed->state) + ", name " +
                                  renamed->presetName.value_or(QString()).toStdString();
        }()
        << "\n"
        << app.sim.output().substr(mark, 4000);
    const int total = stateWritesIn(app.sim.output(), mark);
    const int after = stateWritesIn(app.sim.output(), handledAt);
    EXPECT_GT(total, 2) << "the Osmuth takes its settings one by one";
    EXPECT_GT(after, 0) << "the window waited for all " << total << " settings";
}
