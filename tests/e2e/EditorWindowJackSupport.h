#pragma once

// The main window as the application builds it, on the real engine against
// the pedal-sim program over JACK, for the tests of the editor's controls:
// the simulator started first, the window, a pedal made current and its
// editor shown; pointer events sent to the window's widgets. The engine stops
// before the window goes, as at the application's end.

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "Shell/ControllerFactory.h"
#include "UI/Controllers/EditorPanel/EditorView.h"
#include "UI/Controllers/EditorPanel/EditorPanelViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// Runs the Qt event loop, which the engine's main-thread work reaches through
// the hook, until `done`, within a generous bound.
inline bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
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

// The first whole line the simulator printed after the first `since`
// characters of its output that starts with `start`, once there is one
// (pumping the window's events meanwhile); empty when none came.
inline std::string lineAfter(SimProcess& sim, std::size_t since, const std::string& start)
{
    std::string found;
    pumpUntil([&] {
        sim.waitForOutput(
            [&](const std::string& text) {
                for (auto at = text.find(start, since); at != std::string::npos; at = text.find(start, at + 1)) {
                    if (at != 0 && text[at - 1] != '\n')
                        continue;
                    const auto end = text.find('\n', at);
                    if (end == std::string::npos)
                        return false;
                    found = text.substr(at, end - at);
                    return true;
                }
                return false;
            },
            20ms);
        return !found.empty();
    });
    return found;
}

// Pumps the window's events until the simulator printed `line`, after the
// first `since` characters of its output.
inline bool waitForLine(SimProcess& sim, const std::string& line, std::size_t since = 0)
{
    return lineAfter(sim, since, line + "\n") == line;
}

inline void mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// What the simulator printed of its state, for a failure's message: the
// lines of written members, parameter frames and knob turns, in order, and
// the last messages it took.
inline std::string stateLines(const SimProcess& sim, std::size_t lastMessages = 20)
{
    const std::string printed = sim.output();
    std::string kept;
    std::vector<std::string> last;
    std::size_t start = 0;
    while (start < printed.size()) {
        const auto end = printed.find('\n', start);
        const std::string line = printed.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.rfind("set ", 0) == 0 || line.rfind("param ", 0) == 0 || line.rfind("knob ", 0) == 0)
            kept += line + "\n";
        else if (line.rfind("in: ", 0) == 0) {
            last.push_back(line);
            if (last.size() > lastMessages)
                last.erase(last.begin());
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    for (const auto& line : last)
        kept += line + "\n";
    return kept;
}

// A left click in the middle of `widget`.
inline void click(QWidget* widget)
{
    const QPoint centre = widget->rect().center();
    mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
}

// A serial number no other test process uses: `lead` and this process's id;
// a byte-opcode pedal's is two bytes longer.
inline std::string uniqueSerial(const char* lead, bool byteOpcode)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.2s%02X%02X7C0103", lead, (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    return std::string(text) + (byteOpcode ? "0405" : "");
}

class EditorWindowTest : public ::testing::Test {
protected:
    // Starts the simulator with `simArgs`, then the engine on JACK and the window.
    void start(const std::vector<std::string>& simArgs)
    {
        E2E_JACK_BACKEND_OR_SKIP(jack);
        backend = jack;
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
        sim = std::make_unique<SimProcess>(simArgs);
        ASSERT_TRUE(sim->waitReady(15s)) << "pedal-sim did not get ready";

        platform.emplace([this](PlatformServices& services) {
            services.midi = backend;
            services.mainThread = OSAL::mainThreadHook();
        });
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = DeviceManager::create(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);

        factory.emplace(ControllerFactory::Startup{});
        delegate.emplace(nullptr);
        window.emplace();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(&*factory));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(&*window, false);
        window->resize(1400, 900);
        window->show();
        panel = controller->findChild<EditorPanelViewController*>();
        ASSERT_TRUE(panel);
    }

    // Makes the pedal of `serial` current once the engine has it connected,
    // and waits for its editor; the editor of a pedal with pages shows its first.
    void showPedal(const std::string& serial)
    {
        // A loaded machine may take a while to list the pedal.
        ASSERT_TRUE(pumpUntil(
            [&] {
                device = manager->getDevice(serial);
                return device && device->getState() == DeviceConnectionState::Connected;
            },
            90s))
            << "the engine did not find the pedal " << serial << "\n"
            << stateLines(*sim);
        // The first pedal listed is current at once. Another one gets a new
        // editor once the engine has read what the pedal holds, which takes a
        // loaded machine as long as the listing.
        const auto current = manager->getCurrentDevice();
        const QPointer<EditorView> before = current && current != device ? editor() : nullptr;
        manager->setCurrentDevice(device);
        ASSERT_TRUE(pumpUntil([&] { return editor() && (before.isNull() || editor() != before.data()); }, 90s))
            << "no editor was shown for " << serial << "; the pedal is "
            << (manager->getCurrentDevice() == device ? "current" : "not current") << ", "
            << (device->getState() == DeviceConnectionState::Connected ? "connected" : "not connected")
            << (panel->currentEditor() ? ", an editor is shown" : "");
        if (!editor()->tabs().empty()) {
            ASSERT_TRUE(pumpUntil([&] { return editor()->selectedPageIndex() == 0; }));
        }
    }

    EditorView* editor() const { return panel ? panel->currentEditor() : nullptr; }

    // The shown widgets of kind T in the editor for which `wanted` holds, once there is one.
    template <typename T>
    T* shown(const std::function<bool(T*)>& wanted, const char* what)
    {
        T* found = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            if (editor())
                for (T* view : editor()->findChildren<T*>())
                    if (view->isVisible() && wanted(view))
                        found = view;
            return found != nullptr;
        })) << "no "
            << what << " was shown";
        return found;
    }

    void TearDown() override
    {
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
        }
        device.reset();
        if (window) {
            window->hide();
            window.reset();
        }
        delegate.reset();
        factory.reset();
        // Events queued for the main thread hold their pedals (see MainWindowOnJack).
        OSAL::releaseMainThreadWork();
        manager.reset();
        sim.reset();
        platform.reset();
    }

    int argc = 1;
    char name[10] = "e2e_tests";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
    storetest::TempFolder folder;
    decltype(MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack)) backend;
    std::unique_ptr<SimProcess> sim;
    std::optional<Platform::ScopedServices> platform;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::optional<ControllerFactory> factory;
    std::optional<AppDelegate> delegate;
    std::optional<MainWindow> window;
    MainWindowController* controller = nullptr;
    EditorPanelViewController* panel = nullptr;
    std::shared_ptr<DC::BaseDevice> device;
};

} // namespace e2e
