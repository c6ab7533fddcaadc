// The preset list in the real main window, built by the screen factory, on
// the real engine against a stateful simulated Osmuth over JACK: its slots
// listed, a double click loads one, a rename written and read back, copy and
// paste, a drag that swaps two slots, and File > Export Presets… with a file
// that is written and one that cannot be. Beside an Osmuth, a Parrow is not
// offered a paste of the Osmuth's presets, and a paste onto another slot than
// the one the pedal plays marks that slot alone.

#include "Core.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "EditorWindowJackSupport.h"
#include "EngineLogCapture.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/AppNotificationCenter.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Seams/FileDialogService.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Common/Widgets/ContextMenu/OrvelMenuItem.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QSettings>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace std::chrono_literals;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        e2e::processEventsOrWait();
    }
    return true;
}

// What a user's click, double click and keys send.
void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}
void click(QWidget* target, QPoint at)
{
    mouse(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
void doubleClick(QWidget* target, QPoint at)
{
    click(target, at);
    mouse(target, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
void key(QWidget* target, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(target, &release);
}
void type(QWidget* target, const QString& text)
{
    for (const QChar letter : text)
        key(target, letter.toUpper().unicode(), Qt::NoModifier, QString(letter));
}

QString labelText(QWidget* sheet, const char* name)
{
    auto* label = sheet ? sheet->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QString();
}

// Whether the simulator was sent, after `from`, a `command` (LOAD 4, GET 2)
// of a preset (6) whose data starts with the slot's two seven-bit bytes.
bool simWasSent(const std::string& output, int command, int slot, std::size_t from = 0)
{
    std::istringstream lines(output.substr(std::min(from, output.size())));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("in:", 0) != 0)
            continue;
        std::istringstream bytes(line.substr(3));
        std::vector<int> message;
        for (std::string hex; bytes >> hex;)
            message.push_back(std::stoi(hex, nullptr, 16));
        if (message.size() >= 14 && message[6] == 0x39 && message[8] == command && message[9] == 6 &&
            message[11] == ((slot >> 7) & 0x7F) && message[12] == (slot & 0x7F))
            return true;
    }
    return false;
}

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace

TEST(PedalPresetsInTheWindow, ListsLoadsRenamesPastesSwapsAndExports)
{
    // The pedal's slots are read and written message after message: on a
    // server cycling each millisecond, as USB-MIDI frames a pedal's
    // messages, each answer comes within one.
    e2e::PrivateJackServer jack("-1ms", 20000, e2e::PrivateJackServer::kOneMsPeriodFrames);
    E2E_PRIVATE_JACK_STARTED_OR_SKIP(jack);
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    storetest::TempFolder folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();

    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "2F%02X%02X7C0104", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;
    auto sim = std::make_unique<e2e::SimProcess>(
        std::vector<std::string>{"--stateful", "--trace", "Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.mainThread = OSAL::mainThreadHook();
    });
    // What the engine did, printed with what the pedal was sent where the
    // edits did not reach it.
    e2e::EngineLogCapture engineLog;
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    // The copy buffer and the drag store.
    const auto previousData = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>());
    const std::filesystem::path files = folder.path();

    {
        ControllerFactory factory{ControllerFactory::Startup{}};
        AppDelegate delegate{nullptr};
        MainWindow window;
        auto* controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&factory));
        window.setController(controller);
        controller->viewDidLoad();
        delegate.applicationDidFinishLaunching(&window, false);
        window.resize(1400, 900);
        window.show();
        auto* list = controller->findChild<PedalPresetsViewController*>();
        auto* panel = controller->findChild<RightPedalPanelViewController*>();
        ASSERT_TRUE(list && panel);
        ASSERT_TRUE(list->isVisible()) << "the presets tab shows the list, not a stand-in";
        auto* table = list->tableView();
        const auto rows = [&] { return list->adapter()->getPresetList(); };
        const auto nameOf = [&](int row) {
            const auto shown = rows();
            return row < static_cast<int>(shown.size())
                       ? shown[static_cast<std::size_t>(row)]->presetName.value_or(QString())
                       : QString();
        };
        const auto sheet = [&]() -> AlertMenuViewController* {
            const auto shown = controller->shownAlerts();
            return shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
        };
        const auto confirm = [&](const QString& title) {
            if (!pumpUntil([&] { return sheet() && labelText(sheet(), "title") == title; }, 30s))
                return false;
            sheet()->confirmButton()->click();
            return true;
        };

        std::shared_ptr<DC::BaseDevice> device;
        ASSERT_TRUE(pumpUntil([&] {
            device = manager->getDevice(serial);
            return device && device->getState() == DeviceConnectionState::Connected;
        })) << "the engine did not find the pedal";
        manager->setCurrentDevice(device);
        ASSERT_TRUE(pumpUntil([&] {
            const auto shown = rows();
            return shown.size() == 300 && !list->adapter()->getLoadingState() &&
                   std::all_of(shown.begin(), shown.end(), [](const auto& row) { return row->presetName; }) &&
                   nameOf(299) == "Preset 299" && list->adapter()->getCurrentDeviceConnected();
        })) << "the pedal's 300 slots were not listed\n"
            << sim->output();
        for (int row = 0; row < 300; ++row) {
            if (row != 127 && row != 255) {
                ASSERT_EQ(nameOf(row), QStringLiteral("Preset %1").arg(row));
            }
        }
        const auto centre = [&](int row) {
            table->scrollTo(table->model()->index(row, 0));
            return table->visualRect(table->model()->index(row, 0)).center();
        };

        // A double click on row 3: the simulator loads slot 3.
        doubleClick(table->viewport(), centre(3));
        EXPECT_TRUE(sim->waitForOutput([](const std::string& text) { return simWasSent(text, 4, 3); }, 60s))
            << sim->output();

        // Ctrl+R on slot 4, CLEAN and Return; WRITE, then READ: the pedal keeps the name.
        table->setFocus();
        click(table->viewport(), centre(4));
        key(table, Qt::Key_R, Qt::ControlModifier);
        auto* cell = list->cellAtRow(4);
        ASSERT_TRUE(cell && cell->nameTextView()->textView());
        type(cell->nameTextView()->textView(), QStringLiteral("CLEAN"));
        key(cell->nameTextView()->textView(), Qt::Key_Return);
        ASSERT_TRUE(pumpUntil([&] { return nameOf(4) == "CLEAN" && rows()[4]->isChanged; }));
        ASSERT_TRUE(pumpUntil([&] { return panel->writeButton()->isEnabled(); }));
        static_cast<OrvelButton*>(panel->writeButton())->click();
        ASSERT_TRUE(confirm(QStringLiteral("CONFIRMATION")));
        ASSERT_TRUE(pumpUntil([&] {
            const auto shown = rows();
            return std::none_of(shown.begin(), shown.end(), [](const auto& row) { return row->isChanged; });
        })) << sim->output()
            << engineLog.text();
        ASSERT_TRUE(pumpUntil([&] { return panel->readButton()->isEnabled(); }));
        // The list the window shows follows the pedal's list updates on the
        // main thread, seconds behind the pedal on a loaded machine: the
        // READ's own updates are watched, in the order the list gets them.
        // A list shown as loaded may still be the one from before the READ.
        std::vector<std::pair<std::size_t, DC::DeviceStorageState>> listUpdates;
        const auto watchedUpdates = DC::Events::subscribe<DC::Events::EventName::PresetListUpdate>(
            manager->eventBus,
            [&](const DTO::DevicePresetListUpdatedDTO& record) {
                if (record.device == device)
                    listUpdates.emplace_back(record.presets.size(), record.storageState);
            },
            DC::Events::Delivery::MainThread);
        const auto readShown = [&] {
            // The READ empties the list first, then fills it.
            const auto begun = std::find_if(listUpdates.begin(), listUpdates.end(), [](const auto& u) {
                return u.first == 0 && u.second != DC::DeviceStorageState::LOADED;
            });
            return begun != listUpdates.end() && std::any_of(begun, listUpdates.end(), [](const auto& u) {
                       return u.first == 300 && u.second == DC::DeviceStorageState::LOADED;
                   });
        };
        const std::size_t beforeRead = sim->output().size();
        static_cast<OrvelButton*>(panel->readButton())->click();
        ASSERT_TRUE(confirm(QStringLiteral("CONFIRMATION")));
        // The pedal is asked for its last slot, and the list then holds what it answered.
        ASSERT_TRUE(
            sim->waitForOutput([&](const std::string& text) { return simWasSent(text, 2, 299, beforeRead); }, 120s))
            << sim->output() << engineLog.text();
        ASSERT_TRUE(pumpUntil([&] {
            return readShown() && !list->adapter()->getLoadingState() && rows().size() == 300 &&
                   nameOf(299) == "Preset 299" && !rows()[299]->isChanged;
        })) << listUpdates.size()
            << " list updates seen";
        // What the pedal was sent says whether the WRITE carried the name.
        EXPECT_EQ(nameOf(4), "CLEAN") << sim->output() << engineLog.text();

        // Ctrl+C on slot 1, Ctrl+V on slot 2, REPLACE. The pedal's reports may
        // select its current slot while events run: each click is followed
        // by its key at once.
        click(table->viewport(), centre(1));
        key(table, Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(pumpUntil([&] { return list->adapter()->getShortcutsEnabled({2}).paste; }))
            << "the copy buffer stayed empty";
        click(table->viewport(), centre(2));
        key(table, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(list->adapter()->pasteTargetRow(), 2);
        ASSERT_TRUE(confirm(QStringLiteral("CONFIRM PRESET OVERWRITE")));
        ASSERT_TRUE(pumpUntil([&] { return nameOf(2) == "Preset 1 (1)"; })) << nameOf(2).toStdString();

        // Slot 1 dragged onto slot 5, SWAP: they change places.
        click(table->viewport(), centre(1));
        std::unique_ptr<QMimeData> drag(table->dragData(1));
        ASSERT_TRUE(drag);
        const QPoint target = centre(5);
        EXPECT_EQ(table->dragMoved(*drag, target), Qt::CopyAction);
        EXPECT_TRUE(table->dropped(*drag, target));
        list->draggingEnded(nullptr);
        ASSERT_TRUE(confirm(QStringLiteral("CONFIRM PRESET SWAP")));
        ASSERT_TRUE(pumpUntil([&] { return nameOf(5) == "Preset 1" && nameOf(1) == "Preset 5"; }))
            << nameOf(1).toStdString() << " / " << nameOf(5).toStdString();

        // Slots 1 and 2, File > Export Presets…: the file holds the pedal's two slots.
        QString answer = QString::fromStdString((files / "two.syx").string());
        FileDialogService::setSaveAnswer(
            [&answer](const FileDialogService::SaveRequest&) { return std::optional<QString>(answer); });
        table->selectRowIndexes({1, 2});
        AppNotificationCenter::defaultCenter().post(NotificationName::exportPresets);
        ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(files / "two.syx"); })) << sim->output();
        const std::string written = fileText(files / "two.syx");
        EXPECT_EQ(std::count(written.begin(), written.end(), '\xF0'), 2);
        for (const char* key : {"\"1\"", "\"2\""})
            EXPECT_NE(written.find(key), std::string::npos) << key;
        EXPECT_NE(written.find("Preset 1"), std::string::npos);
        EXPECT_NE(written.find("Preset 2"), std::string::npos);

        // A place that cannot be written: EXPORT FAILED, the old file as it was.
        answer = QString::fromStdString((files / "two.syx" / "inside.syx").string());
        table->selectRowIndexes({1, 2});
        AppNotificationCenter::defaultCenter().post(NotificationName::exportPresets);
        ASSERT_TRUE(pumpUntil([&] { return sheet() && labelText(sheet(), "title") == "EXPORT FAILED"; }));
        EXPECT_EQ(sheet()->confirmButton()->text(), "OK");
        sheet()->confirmButton()->click();
        EXPECT_EQ(fileText(files / "two.syx"), written);
        FileDialogService::setSaveAnswer(nullptr);
        window.hide();
        device.reset();
    }
    sim.reset();
    Core::Instance()->deviceManager.store(previous);
    Core::Instance()->dataManager.store(previousData);
    manager->terminate();
    manager.reset();
}

namespace {

// The window of the editor's tests, with a copy buffer of its own.
class PedalPresetsOfTwoModels : public e2e::EditorWindowTest {
protected:
    void SetUp() override { previousData = Core::Instance()->dataManager.exchange(std::make_shared<DataManager>()); }
    void TearDown() override
    {
        EditorWindowTest::TearDown();
        Core::Instance()->dataManager.store(previousData);
    }
    std::shared_ptr<DataManager> previousData;
};

} // namespace

// An Osmuth's slot copied, then the Parrow made current: its slot menu shows
// Paste disabled and Ctrl+V asks for no overwrite; the buffer is kept, and
// the Osmuth, current again, is offered it. Pasted there onto a slot the
// pedal does not play, it marks that slot, not the current preset.
TEST_F(PedalPresetsOfTwoModels, APasteIsOfferedForThePedalsModelAndMarksOnlyItsSlot)
{
    const std::string osmuth = e2e::uniqueSerial("2E", false);
    const std::string parrow = e2e::uniqueSerial("33", true);
    start({"--stateful", "Osmuth:00:0500:" + osmuth, "Parrow:00:0300:" + parrow});
    if (HasFatalFailure() || IsSkipped())
        return;
    auto* list = controller->findChild<PedalPresetsViewController*>();
    ASSERT_TRUE(list);
    auto* table = list->tableView();
    const auto listed = [&](int count) {
        const auto shown = list->adapter()->getPresetList();
        return static_cast<int>(shown.size()) >= count && !list->adapter()->getLoadingState() &&
               std::all_of(shown.begin(), shown.begin() + count, [](const auto& row) { return row->presetName; }) &&
               list->adapter()->getCurrentDeviceConnected();
    };
    const auto centre = [&](int row) {
        table->scrollTo(table->model()->index(row, 0));
        return table->visualRect(table->model()->index(row, 0)).center();
    };
    const auto pasteRow = [&]() -> OrvelMenuItem* {
        auto* menu = qobject_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
        if (!menu)
            return nullptr;
        for (OrvelMenuItem* row : menu->items())
            if (row->titleLabel() && row->titleLabel()->stringValue() == QStringLiteral("Paste"))
                return row;
        return nullptr;
    };
    const auto rightClick = [&](int row) {
        const QPoint at = centre(row);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(table->viewport()->mapToGlobal(at)),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(table->viewport()->mapToGlobal(at)),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &release);
    };

    // Ctrl+C on the Osmuth's slot 1.
    showPedal(osmuth);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pumpUntil([&] { return listed(4); }, 120s)) << "the Osmuth's slots were not listed";
    click(table->viewport(), centre(1));
    table->setFocus();
    key(table, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return list->adapter()->getShortcutsEnabled({2}).paste; }))
        << "the copy buffer stayed empty";

    // The Parrow: slot 1B's menu has Paste disabled, Ctrl+V there asks nothing.
    showPedal(parrow);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pumpUntil([&] { return listed(4); }, 120s)) << "the Parrow's slots were not listed";
    EXPECT_FALSE(list->adapter()->getShortcutsEnabled({3}).paste);
    rightClick(3);
    OrvelMenuItem* paste = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (paste = pasteRow()) != nullptr; })) << "no slot menu with a Paste row";
    EXPECT_FALSE(paste->isActive) << "Paste is offered for an Osmuth's preset";
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    click(table->viewport(), centre(3));
    table->setFocus();
    key(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(list->adapter()->pasteTargetRow(), -1);
    EXPECT_TRUE(controller->shownAlerts().isEmpty()) << "an overwrite was asked for";
    EXPECT_EQ(Core::Instance()->dataManager.load()->getDraggedPresets().size(), 1u) << "the buffer was used up";

    // The Osmuth again: its own preset is offered. Ctrl+V on slot 2, REPLACE:
    // slot 2 is marked and WRITE offered; the preset the pedal plays is not
    // marked, so the strip shows no changed badge.
    showPedal(osmuth);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(pumpUntil([&] { return listed(4) && list->adapter()->getShortcutsEnabled({2}).paste; }))
        << "the Osmuth is not offered its own preset";
    auto* top = controller->findChild<PresetTopPanelViewController*>();
    auto* panel = controller->findChild<RightPedalPanelViewController*>();
    ASSERT_TRUE(top && panel);
    const int playing = device->getCurrentStatePtr()->mCurrentPresetNumber.load();
    ASSERT_NE(playing, 2);
    ASSERT_FALSE(top->changedBadge()->isVisible()) << "the Osmuth's preset was marked before the paste";
    ASSERT_FALSE(panel->writeButton()->isEnabled());
    click(table->viewport(), centre(2));
    table->setFocus();
    key(table, Qt::Key_V, Qt::ControlModifier);
    AlertMenuViewController* alert = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        const auto shown = controller->shownAlerts();
        alert = shown.isEmpty() ? nullptr : qobject_cast<AlertMenuViewController*>(shown.back());
        return alert && labelText(alert, "title") == "CONFIRM PRESET OVERWRITE";
    })) << "no overwrite was asked for";
    alert->confirmButton()->click();
    ASSERT_TRUE(pumpUntil([&] {
        const auto shown = list->adapter()->getPresetList();
        return shown.size() > 2 && shown[2]->isChanged;
    })) << "the pasted slot is not marked";
    // WRITE is offered by the report that follows the pedal's mark.
    ASSERT_TRUE(pumpUntil([&] { return panel->writeButton()->isEnabled(); }));
    EXPECT_FALSE(top->changedBadge()->isVisible()) << "the preset the pedal plays was marked changed";
    EXPECT_FALSE(device->isChanged());
    EXPECT_EQ(device->getCurrentStatePtr()->mCurrentPresetNumber.load(), playing);
}
