// The editor panel in the real main window, built by the screen factory, on
// the real engine against the pedal-sim program over JACK: the current
// pedal's editor appears in the bottom panel with its tabs, a tab click
// reaches the editor model, the full-screen panel state stacks the pages, and
// the panel empties when the lost pedal leaves the device list.

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "Editor/EditorModel.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "Shell/ControllerFactory.h"
#include "UI/Controllers/EditorPanel/EditorModelWrapper.h"
#include "UI/Controllers/EditorPanel/EditorPage.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QMouseEvent>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>

namespace {

using namespace std::chrono_literals;

// Runs one scenario for each pedal model: a simulator process plays the pedal, an engine made for
// the test takes the shared place in Core, and the real window is built on top of it. What the
// engine sends to the main thread arrives while pumpUntil turns the event loop, so states that
// depend on it are waited for rather than read once. The window lives in an inner scope that
// closes before the previous engine is put back and the test's own is terminated. A Case with no
// tabs takes a separate branch of checks.
struct Case {
    const char* model;
    std::uint16_t fidpid;
    // The page tabs, none for a model with a central view of its own.
    std::vector<QString> tabs;
};

// GoogleTest finds this overload through the argument's namespace and uses it to show the
// parameter; without it a failure would print the struct as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.model; }

// Runs the Qt event loop, which the engine's main-thread work reaches through
// the hook, until `done`, within a generous bound.
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // handling any event, and one met during the last pass still counts after the limit.
    while (!done()) {
        if (clock.elapsed() > limit.count())
            return false;
        // The 50 ms bound how long a busy queue is served before the condition is looked at again.
        // With nothing pending the call returns at once, so the loop polls.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void click(QWidget* widget)
{
    // The floating-point rectangle gives the true middle: a 100 by 30 widget is hit at (50, 15),
    // where the integer QRect would give (49, 14).
    const QPointF centre = QRectF(widget->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack and its handlers have run when the call returns.
    QCoreApplication::sendEvent(widget, &press);
    // The last button argument is the state after the event: the left button is held after a
    // press, and none is after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

class EditorPanelInTheWindow : public ::testing::TestWithParam<Case> {};

TEST_P(EditorPanelInTheWindow, ShowsTheCurrentPedalsEditorAndEmptiesWhenItGoes)
{
    const Case c = GetParam();
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    // QApplication keeps referring to argc and argv, so both must outlive it; declared earlier in
    // the same scope, they do.
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    storetest::TempFolder folder;
    // The path applies only to QSettings objects made later, so it has to be set first. On Linux
    // the clear() below then empties a file in the temporary folder and not the user's own
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();

    char serialText[16];
    // The process id is split into two 7-bit halves, which keeps each byte below 0x80. Process
    // 4660 (0x1234) gives 0x24 and 0x34, hence "2D24347C0103". The 12 digits and the terminator
    // fit the 16 characters.
    std::snprintf(serialText, sizeof serialText, "2D%02X%02X7C0103", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    // The high byte of the identity number decides the length: 0x1201 gets four more digits, 16 in
    // all, while 0x1304 and 0x1801 stay at 12.
    const std::string serial = std::string(serialText) + ((c.fidpid >> 8) == 0x12 ? "0405" : "");
    char code[8];
    std::snprintf(code, sizeof code, "0x%04X", c.fidpid);
    auto sim = std::make_unique<e2e::SimProcess>(
        std::vector<std::string>{"--stateful", std::string(code) + ":00:0500:" + serial});
    ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.mainThread = OSAL::mainThreadHook();
    });
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    // The swap comes before the window is built, so that whatever looks the engine up through Core
    // finds this one. The old pointer is kept to be put back at the end.
    const auto previous = Core::Instance()->deviceManager.exchange(manager);

    {
        // The window as the application builds it, its screens from the factory.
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
        auto* panel = controller->findChild<EditorPanelViewController*>();
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->parentWidget(), controller->editorBottomPanel);

        std::shared_ptr<DC::BaseDevice> device;
        // The lookup gives null until the pedal is listed, so the pointer is tested before its
        // state. The last lookup stays in `device` for the steps below.
        ASSERT_TRUE(pumpUntil([&] {
            device = manager->getDevice(serial);
            return device && device->getState() == DeviceConnectionState::Connected;
        })) << "the engine did not find the pedal";
        manager->setCurrentDevice(device);

        ASSERT_TRUE(pumpUntil([&] { return panel->currentEditor() != nullptr; })) << "no editor was shown";
        EditorView* editor = panel->currentEditor();
        EXPECT_EQ(editor->width(), 784);
        EXPECT_EQ(editor->height(), controller->editorBottomPanel->height());
        // The editor has a fixed width and is centred: in a panel 1400 wide its left edge would be
        // at (1400 - 784) / 2 = 308.
        EXPECT_EQ(editor->x(), (panel->width() - 784) / 2);

        std::vector<QString> tabs;
        for (const auto* tab : editor->tabs())
            tabs.push_back(tab->name());
        EXPECT_EQ(tabs, c.tabs);
        if (c.tabs.empty()) {
            EXPECT_TRUE(editor->customCentralPanel->isVisible());
            EXPECT_DOUBLE_EQ(viewAlpha(editor->tabsContainer), 0);
        } else {
            ASSERT_TRUE(pumpUntil([&] { return editor->selectedPageIndex() == 0; }));
            EXPECT_EQ(editor->pages()[0]->parentWidget(), editor->tabsContainer);
            const auto model = editor->model()->model();
            click(editor->tabs()[1]);
            ASSERT_TRUE(pumpUntil([&] { return editor->selectedPageIndex() == 1; }));
            // The view's index and the model's are checked separately, since a tab could change on
            // screen without the choice reaching the model.
            EXPECT_EQ(model->selectedTab.load(), 1);
            // The second tab of this model is its head page. The pattern is anchored and takes one
            // digit, so "HEAD CONFIG" does not match, and hidden labels are left out. The list
            // comparison also fixes the order in which the labels are found.
            if (std::string(c.model) == "Ruvenna") {
                QStringList heads;
                for (auto* label : editor->pages()[1]->findChildren<QLabel*>())
                    if (label->isVisible() &&
                        QRegularExpression(QStringLiteral("^HEAD [0-9]$")).match(label->text()).hasMatch())
                        heads << label->text();
                EXPECT_EQ(heads, (QStringList{"HEAD 1", "HEAD 2", "HEAD 3", "HEAD 4"}));
            }
            // The checks below follow without turning the event loop, so they need the observers
            // to have run by the time post returns.
            AppNotificationCenter::defaultCenter().post(NotificationName::bottomPanelDidResize, {},
                                                        {{NotificationUserInfoKeys::panelState, 2}});
            EXPECT_EQ(editor->state(), ResizableCustomViewState::fullScreen);
            for (auto* page : editor->pages())
                EXPECT_EQ(page->parentWidget(), editor->verticalStack);
        }

        // The pedal goes. The engine keeps a known pedal listed once it is
        // lost; taking it off the list leaves the list empty, and the panel
        // empties.
        sim.reset();
        ASSERT_TRUE(pumpUntil([&] { return device->getState() != DeviceConnectionState::Connected; }))
            << "the pedal was not lost";
        // `editor` is a raw pointer used again below, which holds only while the panel keeps this
        // editor. After the removal it is no longer touched and the panel is asked instead.
        EXPECT_TRUE(panel->currentEditor()) << "a lost pedal's editor stays while it is listed";
        // ... and takes no edit, dimmed as the slot list is; the pedal
        // commands are off.
        EXPECT_TRUE(pumpUntil([&] { return !editor->isEnabled(); })) << "the lost pedal's editor takes edits";
        EXPECT_LT(viewAlpha(editor), 1.0);
        auto* commands = controller->findChild<RightPedalPanelViewController*>();
        ASSERT_TRUE(commands);
        EXPECT_TRUE(pumpUntil([&] {
            return !commands->writeButton()->isEnabled() && !commands->readButton()->isEnabled();
        })) << "WRITE or READ stays on";
        manager->removeDeviceFromList(device, nullptr);
        EXPECT_TRUE(pumpUntil([&] { return panel->currentEditor() == nullptr; })) << "the editor stayed";
        // A null current editor alone would not show that the view is gone; this also requires
        // that no editor is left as a direct child of the panel.
        EXPECT_TRUE(panel->findChildren<EditorView*>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        device.reset();
    }
    // The previous engine goes back first, so that lookups through Core no longer reach the one
    // about to be terminated.
    Core::Instance()->deviceManager.store(previous);
    manager->terminate();
    // Events queued for the main thread hold their pedals (see MainWindowOnJack).
    OSAL::releaseMainThreadWork();
    manager.reset();
}

// The three models cover the branches: tabs with a short serial, tabs with a long one, and no
// tabs. The last argument turns the model into the test's name suffix, so the names must be unique
// and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Models, EditorPanelInTheWindow,
    ::testing::Values(Case{"Ruvenna", 0x1304, {"DELAY & REVERB", "HEAD CONFIG", "SOS", "PATCH SETUP", "GLOBAL SETUP"}},
                      Case{"Parrow", 0x1201, {"GENERAL", "EFFECT", "COMMON"}}, Case{"CendralJQ", 0x1801, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.model); });

} // namespace
