// A pedal that goes and comes back, in the real main window on the real
// engine against a tracing stateful pedal-sim over JACK, stopped and started
// again: the pedal is read as when it first came, and the editor, its changed
// badge and the history start anew from what it holds; an undo then writes
// nothing of the earlier connection. A WRITE the pedal's going cuts is said,
// the slot stays marked through the pedal's return and its fresh read, and
// WRITE then sends it. An Osmuth slot's LOAD is followed by its settings,
// those the slot holds, in its own words.

#include "DataManager/DataManager.h"
#include "EditorWindowJackSupport.h"
#include "JsonSysex.h"
#include "PedalPresetsJackSupport.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/Popups/DropDownMenu.h"
#include "UI/Common/Widgets/TabButton.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"
#include "UI/Controllers/PedalHistory/PedalHistoryViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using e2e::click;
using e2e::pumpUntil;
namespace J = PedalSim::JsonSysex;

// The bytes of a trace's "in:" line; empty for any other line.
PedalSim::Message bytesOf(const std::string& line)
{
    PedalSim::Message bytes;
    if (line.rfind("in: ", 0) != 0)
        return bytes;
    std::istringstream hex(line.substr(4));
    for (std::string byte; hex >> byte;)
        bytes.push_back(static_cast<unsigned char>(std::stoi(byte, nullptr, 16)));
    return bytes;
}

// A left click at `at` in `widget`.
void clickAt(QWidget* widget, QPoint at)
{
    e2e::mouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    e2e::mouse(widget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// The trace's lines from `from` on.
std::vector<std::string> linesOf(const std::string& trace, std::size_t from)
{
    std::vector<std::string> lines;
    std::istringstream in(trace.substr(std::min(from, trace.size())));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A message that changes what a pedal holds: a byte-opcode pedal's parameter
// frame (but a press of its name button, which shows a name) or image write,
// a JSON-protocol pedal's SET, LOAD, audition or stream.
bool isWrite(const PedalSim::Message& m)
{
    if (m.size() > 8 && m[0] == 0xF0 && m[4] == 0x12 && m[5] == 0x01)
        return m[6] == 0x62 || (m[6] == 0x30 && m[7] != 0x53);
    const auto frame = J::parse(m);
    return frame &&
           (frame->cmd == J::Set || frame->cmd == J::Load || frame->cmd == J::Audition || frame->cmd == J::Begin);
}

// The text of the settings a JSON-protocol pedal was sent (SET STATE), in order.
std::vector<std::string> settingsSent(const std::string& trace, std::size_t from)
{
    std::vector<std::string> sent;
    for (const auto& line : linesOf(trace, from))
        if (const auto frame = J::parse(bytesOf(line)); frame && frame->cmd == J::Set && frame->tgt == 1)
            sent.emplace_back(frame->data.begin(), frame->data.end());
    return sent;
}

// Whether the pedal was sent, after `from`, a JSON-protocol command of a preset (6) for the slot.
bool presetCommandSent(const std::string& trace, std::uint8_t cmd, int slot, std::size_t from)
{
    for (const auto& line : linesOf(trace, from))
        if (const auto frame = J::parse(bytesOf(line)); frame && frame->cmd == cmd && frame->tgt == 6 &&
                                                        frame->data.size() >= 2 &&
                                                        ((frame->data[0] << 7) | frame->data[1]) == slot)
            return true;
    return false;
}

class ReplugInTheWindow : public e2e::EditorWindowTest {
protected:
    // Opens the list's menu and chooses the first row `pick` accepts; its title, or empty.
    QString choose(DropDownControlView* list, const std::function<bool(const QString& title)>& pick)
    {
        click(list->mainContainer);
        EXPECT_TRUE(list->dropdownOpened());
        DropDownMenu* menu = list->menu();
        if (!menu)
            return {};
        for (EditorDropDownMenuItem* row : menu->rows()) {
            if (pick(row->linkedChoice.title)) {
                const QString title = row->linkedChoice.title;
                row->button()->click();
                return title;
            }
        }
        return {};
    }

    DropDownControlView* list(const QString& caption)
    {
        return shown<DropDownControlView>([&](DropDownControlView* view) { return view->name->text() == caption; },
                                          caption.toUtf8().constData());
    }

    template <typename Screen>
    Screen* screen() const
    {
        return controller->findChild<Screen*>();
    }

    // Ctrl+Z as the keyboard gives it to the window.
    void pressUndo()
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendEvent(&*window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier);
        QCoreApplication::sendEvent(&*window, &release);
    }

    // The pedal goes (its simulator is stopped) and comes back on a new one.
    void replug(const std::vector<std::string>& simArgs)
    {
        goAway();
        if (!HasFatalFailure())
            comeBack(simArgs);
    }
    void goAway()
    {
        sim->stop();
        ASSERT_TRUE(pumpUntil([&] { return device->getState() == DeviceConnectionState::Disconnected; }, 60s))
            << "the engine did not see the pedal go";
    }
    void comeBack(const std::vector<std::string>& simArgs)
    {
        sim = std::make_unique<e2e::SimProcess>(simArgs);
        ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready again";
        ASSERT_TRUE(pumpUntil([&] { return device->getState() == DeviceConnectionState::Connected; }, 90s))
            << "the engine did not find the pedal again\n"
            << e2e::stateLines(*sim);
        ASSERT_EQ(manager->getDevice(device->getSerialNumber()), device) << "another pedal object";
    }

    // The history tab's rows.
    int historyRows()
    {
        auto* history = screen<PedalHistoryViewController>();
        return history ? history->historyTableView()->model()->rowCount() : -1;
    }
};

struct Model {
    const char* name;      // the simulator's model
    const char* firmware;  // four digits
    const char* lead;      // the serial number's first byte
    const char* caption;   // an editor list of the pedal's working copy
    const char* readsCopy; // the trace line of the read of the working copy
    bool byteOpcode;
    const char* knob;     // a knob of the working copy, and the text of its value
    const char* knobText; // on the simulated pedal, which is not its parameter's default
};

// The Parrow, the Osmuth and the Cendral JQ stopped and started again.
TEST_F(ReplugInTheWindow, APedalBackAfterItWentIsReadAfreshAndItsEditorAndHistoryStartAnew)
{
    const Model models[] = {
        {"Parrow", "0300", "33", "EFFECT TYPE", "in: F0 00 01 55 12 01 63 01 48 F7", true, "TIME", "500"},
        {"Osmuth", "0500", "34", "CAB", "in: F0 00 01 55 13 03 39 00 02 06 01 02 2C F7", false, "LEVEL", "20"},
        {"Cendral JQ", "0500", "35", "EFFECT TYPE", "in: F0 00 01 55 18 01 39 00 02 01 7F F7", false, "DECAY", "2900"},
    };
    for (const Model& model : models) {
        SCOPED_TRACE(model.name);
        const std::string serial = e2e::uniqueSerial(model.lead, model.byteOpcode);
        const std::vector<std::string> args{"--stateful", "--trace",
                                            std::string(model.name) + ":00:" + model.firmware + ":" + serial};
        if (!sim) {
            start(args);
            if (HasFatalFailure() || IsSkipped())
                return;
        } else {
            // The next model on a simulator of its own; the last one's goes.
            sim->stop();
            sim = std::make_unique<e2e::SimProcess>(args);
            ASSERT_TRUE(sim->waitReady(15s));
        }
        showPedal(serial);
        if (HasFatalFailure())
            return;
        auto* top = screen<PresetTopPanelViewController>();
        auto* panel = screen<RightPedalPanelViewController>();
        ASSERT_TRUE(top && panel);
        click(panel->historyTabButton());
        PedalPresetsAdapter* presets = e2e::pedalPresetsAdapterOf(panel);
        ASSERT_TRUE(presets);
        // Read whole: the working copy (the history's starting point, on a
        // model that keeps one) and the slots.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return device->mAllPresetsLoaded.load() &&
                       device->mStorageState.load() == DC::DeviceStorageState::LOADED && !presets->getLoadingState();
            },
            120s))
            << "the pedal was not read\n"
            << e2e::stateLines(*sim);
        const int startingRows = historyRows();
        DropDownControlView* edited = list(QString::fromLatin1(model.caption));
        ASSERT_TRUE(edited);
        const QString first = edited->mainContainer->middleText;
        auto* knob = shown<RadialSliderControlView>(
            [&](RadialSliderControlView* view) { return view->name->text() == QLatin1String(model.knob); }, model.knob);
        ASSERT_TRUE(knob);
        ASSERT_TRUE(pumpUntil([&] { return knob->valueText->text() == QLatin1String(model.knobText); }))
            << knob->valueText->text().toStdString();

        // Two picks in the editor: the badge shows, undo is offered, the history
        // has them (one entry, should they fold into one).
        const QString one = choose(edited, [&](const QString& title) { return title != first; });
        ASSERT_FALSE(one.isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return !edited->dropdownOpened() && edited->mainContainer->middleText == one; }));
        const QString two = choose(edited, [&](const QString& title) { return title != first && title != one; });
        ASSERT_FALSE(two.isEmpty());
        ASSERT_TRUE(pumpUntil([&] {
            return edited->mainContainer->middleText == two && top->changedBadge()->isVisible() &&
                   top->buttonPreviousPreset()->isEnabled() && historyRows() > startingRows;
        })) << "rows "
            << historyRows() << ", badge " << top->changedBadge()->isVisible() << ", undo "
            << top->buttonPreviousPreset()->isEnabled() << "\n"
            << e2e::stateLines(*sim);

        replug(args);
        if (HasFatalFailure())
            return;
        // Read as when it first came: its working copy is asked again, and the
        // editor shows what it holds, unchanged, with a history of its own.
        ASSERT_TRUE(pumpUntil(
            [&] {
                return sim->output().find(std::string(model.readsCopy) + "\n") != std::string::npos &&
                       device->mAllPresetsLoaded.load() &&
                       device->mStorageState.load() == DC::DeviceStorageState::LOADED &&
                       edited->mainContainer->middleText == first &&
                       knob->valueText->text() == QLatin1String(model.knobText) && historyRows() == startingRows &&
                       top->changedBadge()->isHidden() && !top->buttonPreviousPreset()->isEnabled() &&
                       !device->isChanged();
            },
            120s))
            << "shown " << edited->mainContainer->middleText.toStdString() << " and "
            << knob->valueText->text().toStdString() << ", rows " << historyRows() << ", badge "
            << top->changedBadge()->isVisible() << ", undo " << top->buttonPreviousPreset()->isEnabled() << "\n"
            << e2e::stateLines(*sim, 40);
        if (startingRows > 0) {
            EXPECT_TRUE(device->history().entries().front().isClean);
        }
        for (const auto& [number, slot] : device->getPresetList())
            EXPECT_FALSE(slot && slot->getIsChanged()) << "slot " << number << " marked by the earlier connection";

        // Ctrl+Z: nothing of the earlier connection goes to the pedal. A new
        // pick after it is the first thing written, and the history's first step.
        const std::size_t mark = sim->output().size();
        pressUndo();
        const QString again = choose(edited, [&](const QString& title) { return title != first; });
        ASSERT_FALSE(again.isEmpty());
        ASSERT_TRUE(pumpUntil([&] {
            return historyRows() == startingRows + 1 && edited->mainContainer->middleText == again;
        })) << "rows "
            << historyRows();
        std::string firstWrite;
        ASSERT_TRUE(pumpUntil([&] {
            for (const auto& line : linesOf(sim->output(), mark))
                if (isWrite(bytesOf(line))) {
                    firstWrite = line;
                    return true;
                }
            return false;
        })) << "the pick was not sent\n"
            << e2e::stateLines(*sim);
        if (model.byteOpcode)
            EXPECT_EQ(firstWrite.rfind("in: F0 00 01 55 12 01 30 13 ", 0), 0u) << firstWrite;
        else
            EXPECT_EQ(J::parse(bytesOf(firstWrite))->tgt, 1) << "not the pick's setting: " << firstWrite;
        EXPECT_EQ(device->getSelectedHistoryIndex(), -1) << "an entry was restored";
    }
}

// An Osmuth: a slot pasted, WRITE, and the pedal stops as the write is
// confirmed. The alert names the slot; it stays marked while the pedal is
// away and through its fresh read once it is back; WRITE then stores it. A
// LOAD is followed by the settings the slot holds, in its own words: none for
// a slot of the pedal's own that holds none of them, all three for the slot
// written whole.
TEST_F(ReplugInTheWindow, AnOsmuthWriteCutByThePedalsGoingIsSaidAndSentOnceItIsBack)
{
    // The copy buffer.
    struct DataOfTheTest {
        std::shared_ptr<DataManager> previous = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>());
        ~DataOfTheTest() { Core::Instance()->dataManager.store(previous); }
    } data;
    const std::string serial = e2e::uniqueSerial("36", false);
    // Its writes into a slot answered a minute late: it goes before it answers.
    start({"--stateful", "--trace", "--late-writes=60000", "Osmuth:00:0500:" + serial});
    if (HasFatalFailure() || IsSkipped())
        return;
    showPedal(serial);
    if (HasFatalFailure())
        return;
    auto* panel = screen<RightPedalPanelViewController>();
    auto* listView = screen<PedalPresetsViewController>();
    ASSERT_TRUE(panel && listView);
    QTableView* table = listView->tableView();
    PedalPresetsAdapter* presets = listView->adapter();
    const auto rows = [&] { return presets->getPresetList(); };
    const auto nameOf = [&](int row) {
        const auto shown = rows();
        return row < static_cast<int>(shown.size())
                   ? shown[static_cast<std::size_t>(row)]->presetName.value_or(QString())
                   : QString();
    };
    const auto marked = [&](int row) {
        const auto shown = rows();
        return row < static_cast<int>(shown.size()) && shown[static_cast<std::size_t>(row)]->isChanged;
    };
    const auto listed = [&] {
        const auto shown = rows();
        return shown.size() == 300 && !presets->getLoadingState() &&
               std::all_of(shown.begin(), shown.end(), [](const auto& row) { return row->presetName; }) &&
               device->mStorageState.load() == DC::DeviceStorageState::LOADED;
    };
    const auto sheet = [&]() -> AlertMenuViewController* {
        const auto shown = controller->shownAlerts();
        return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
    };
    const auto sheetTitled = [&](const char* title) {
        return pumpUntil([&] { return sheet() && sheet()->titleLabel()->text() == QLatin1String(title); }, 60s);
    };
    const auto centre = [&](int row) {
        table->scrollTo(table->model()->index(row, 0));
        return table->visualRect(table->model()->index(row, 0)).center();
    };
    // A selection made in the list ends with its history entry, after what it sends.
    const auto selected = [&](int slot) {
        const auto entries = device->history().entries();
        return !entries.empty() && entries.back().type == PedalHistoryType::PRESET_APPLIED &&
               entries.back().presetNumber == slot;
    };
    const auto doubleClick = [&](int row) {
        const QPoint at = centre(row);
        clickAt(table->viewport(), at);
        e2e::mouse(table->viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        e2e::mouse(table->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    };
    const auto key = [&](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::ControlModifier);
        QCoreApplication::sendEvent(table, &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::ControlModifier);
        QCoreApplication::sendEvent(table, &release);
    };
    ASSERT_TRUE(pumpUntil(listed, 120s)) << "the slots were not listed\n" << e2e::stateLines(*sim);

    // Slot 1 copied onto slot 7: marked, WRITE offered.
    table->setFocus();
    clickAt(table->viewport(), centre(1));
    key(Qt::Key_C);
    ASSERT_TRUE(pumpUntil([&] { return presets->getShortcutsEnabled({7}).paste; })) << "the copy buffer stayed empty";
    clickAt(table->viewport(), centre(7));
    key(Qt::Key_V);
    ASSERT_TRUE(sheetTitled("CONFIRM PRESET OVERWRITE"));
    sheet()->confirmButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return nameOf(7) == "Preset 1 (1)" && marked(7); }))
        << nameOf(7).toStdString() << (marked(7) ? " marked" : "") << ", row 1 " << nameOf(1).toStdString();
    ASSERT_TRUE(pumpUntil([&] { return panel->writeButton()->isEnabled(); }));

    // A slot of the pedal's own holds none of the three settings: its LOAD sends none.
    std::size_t mark = sim->output().size();
    doubleClick(3);
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Load, 3, mark) && selected(3); }))
        << e2e::stateLines(*sim);
    EXPECT_TRUE(settingsSent(sim->output(), mark).empty())
        << "a setting the slot does not hold: " << settingsSent(sim->output(), mark).front();

    // WRITE, CONFIRM: the pedal has the slot's write, and goes before it answers.
    mark = sim->output().size();
    static_cast<OrvelButton*>(panel->writeButton())->click();
    ASSERT_TRUE(sheetTitled("CONFIRMATION"));
    sheet()->confirmButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Set, 7, mark); }, 60s))
        << e2e::stateLines(*sim);
    goAway();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(sheetTitled("PRESETS NOT WRITTEN")) << "the cut write said nothing";
    EXPECT_NE(sheet()->descriptionLabel()->text().indexOf(QStringLiteral("07 Preset 1 (1)")), -1)
        << sheet()->descriptionLabel()->text().toStdString();
    EXPECT_TRUE(marked(7)) << "marked while the pedal is away";
    sheet()->confirmButton()->click();
    // Back, on time.
    comeBack({"--stateful", "--trace", "Osmuth:00:0500:" + serial});
    if (HasFatalFailure())
        return;

    // Read afresh (its last slot asked for, the list shown whole after that),
    // slot 7 keeps the edit and its mark; no other slot is marked.
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Get, 299, 0); }, 120s))
        << "the slots were not asked for again\n"
        << e2e::stateLines(*sim);
    ASSERT_TRUE(pumpUntil([&] { return listed() && nameOf(0) == "Preset 0"; }, 120s))
        << "the slots were not read again\n"
        << e2e::stateLines(*sim);
    const auto kept = device->getPresetList().at(7);
    EXPECT_EQ(kept->getName(), "Preset 1 (1)");
    EXPECT_TRUE(kept->getIsChanged()) << "the edit lost its mark";
    EXPECT_EQ(nameOf(7), "Preset 1 (1)");
    EXPECT_TRUE(marked(7));
    for (int row = 0; row < 300; ++row) {
        if (row != 7) {
            EXPECT_FALSE(marked(row)) << row;
        }
    }
    ASSERT_TRUE(pumpUntil([&] { return panel->writeButton()->isEnabled(); })) << "WRITE is not offered";

    // WRITE stores it now.
    mark = sim->output().size();
    static_cast<OrvelButton*>(panel->writeButton())->click();
    ASSERT_TRUE(sheetTitled("CONFIRMATION"));
    sheet()->confirmButton()->click();
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Set, 7, mark) && !marked(7); }, 60s))
        << e2e::stateLines(*sim);
    EXPECT_FALSE(sheet() && sheet()->titleLabel()->text() == "PRESETS NOT WRITTEN");

    // Written whole, the slot holds all three settings: its LOAD is followed
    // by each, one at a time, in the slot's words.
    doubleClick(2);
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Load, 2, mark) && selected(2); }));
    mark = sim->output().size();
    doubleClick(7);
    ASSERT_TRUE(pumpUntil([&] { return presetCommandSent(sim->output(), J::Load, 7, mark) && selected(7); }, 60s))
        << e2e::stateLines(*sim);
    const std::vector<std::string> words{R"({"state":{"Amp Disable":"normal"}})",
                                         R"({"state":{"MIDI Expression Enable":true}})",
                                         R"({"state":{"MIDI Vol Pedal Posn":"pre"}})"};
    EXPECT_EQ(settingsSent(sim->output(), mark), words);
}

} // namespace
