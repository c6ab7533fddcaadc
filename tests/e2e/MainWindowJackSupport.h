#pragma once

// The real main window, its screens from the screen factory, on the real
// engine against one pedal-sim program over JACK: the settings and the data
// folder are the test's own, and the simulator's output is read while the
// test waits, so that a long trace never holds the simulator up.

#include "Core.h"
#include "DataBaseInterface.h"
#include "DefaultFolderProvider.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "Logger.h"
#include "MidiLogger/ConsoleOutput.h"
#include "MidiLogger/MidiLogger.h"
#include "PlatformServices.h"
#include "SystemLayer/DataBase.h"
#include "SystemLayer/DefaultFolderProvider.h"
#include "SystemLayer/OSAL/DataBaseInterfaceOSX.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "Shell/ControllerFactory.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSettings>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2e {

using namespace std::chrono_literals;

// A serial number of this process's own, so that parallel runs never share a pedal.
inline std::string windowSerialFor(std::uint16_t fidpid, const char* prefix)
{
    char text[16];
    std::snprintf(text, sizeof text, "%s%02X%02X7C0103", prefix, (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    return std::string(text) + ((fidpid >> 8) == 0x12 ? "0405" : "");
}

// The data folder (backups) inside the test's temporary folder.
class FolderIn : public DefaultFolderProvider {
public:
    explicit FolderIn(std::string folder) : folder_(std::move(folder)) { std::filesystem::create_directories(folder_); }
    std::string getLocalFolder() override { return folder_; }

private:
    std::string folder_;
};

// The library's SQLite store in a temporary folder of the test's own, opened
// as the application opens it and reached through the shared database
// binding until it goes.
class LibraryStoreOfTheTest {
public:
    LibraryStoreOfTheTest()
        : folders(std::make_shared<LinuxDefaultFolderProvider>(folder.path() + "/data", folder.path() + "/former",
                                                               folder.path() + "/tmp")),
          store(folders)
    {
        opened = store.start(DatabaseStartOption::Default).code == 0;
        if (opened)
            DataBaseInterfaceOSX::init(store);
    }
    ~LibraryStoreOfTheTest() { DataBaseBinding::setShared(nullptr); }

    storetest::TempFolder folder;
    std::shared_ptr<LinuxDefaultFolderProvider> folders;
    DataBase store;
    bool opened = false;
};

// A left click in the middle of `widget`, as the mouse gives it.
inline void clickWidget(QWidget* widget, QEvent::Type kind = QEvent::MouseButtonPress)
{
    const QPointF centre = QRectF(widget->rect()).center();
    if (kind == QEvent::MouseButtonDblClick) {
        QMouseEvent twice(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &twice);
        return;
    }
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

class MainWindowOnJack {
public:
    // `pedal` is the simulator's pedal argument without its serial number,
    // e.g. "Parrow:03:0190"; the test's QApplication must exist.
    // `windowOpened` is told once the window and its screens are made, before
    // the pedal is looked for.
    MainWindowOnJack(std::shared_ptr<MidiIO::Backend> backend, std::vector<std::string> simOptions,
                     const std::string& pedal, std::uint16_t fidpid,
                     const std::function<void(MainWindowOnJack&)>& windowOpened = {})
        : serial(windowSerialFor(fidpid, "2E")), sim(withPedal(std::move(simOptions), pedal + ":" + serial)),
          platform([this, backend](PlatformServices& services) {
              services.midi = backend;
              services.mainThread = OSAL::mainThreadHook();
              services.folders = std::make_shared<FolderIn>(folder.path() + "/data/Orvel");
          })
    {
        // Screens reach the process's shared factory too (a sheet closes
        // through it): made with the standard steps, it would start an engine
        // of its own in place of the test's, with other device and data
        // managers, at the first such call.
        ControllerFactory::setStartup({});
        engineLog->setOutput([lines = engineLines](const MidiLog::MidiLogEntry& entry) {
            static const MidiLog::ConsoleOutput::ConsoleOptions options;
            std::lock_guard lock(lines->mutex);
            lines->kept.push_back(MidiLog::ConsoleOutput::stringifyForConsole(entry, options));
            if (lines->kept.size() > 200)
                lines->kept.pop_front();
        });
        engineLog->setEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
        QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();
        // Starting several pedals' ports under sanitizers on a loaded machine
        // takes its time: the wait bounds only a simulator that never starts.
        simReady = sim.waitReady(90s);
        if (!simReady)
            return;
        auto settings = DeviceManagerSettingsDefault();
        // The application scans every 5 s; once a second finds the pedal and
        // sees it go without a long wait.
        settings.scanPeriod = 1000ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = DeviceManager::create(settings);
        previous = Core::Instance()->deviceManager.exchange(manager);

        factory = std::make_unique<ControllerFactory>(ControllerFactory::Startup{});
        delegate = std::make_unique<AppDelegate>(nullptr);
        openWindow();
        if (windowOpened)
            windowOpened(*this);

        found = pumpUntil([&] {
            device = manager->getDevice(serial);
            return device && device->getState() == DeviceConnectionState::Connected;
        });
        if (found)
            manager->setCurrentDevice(device);
    }

    ~MainWindowOnJack()
    {
        engineLog->setOutput({});
        window.reset();
        delegate.reset();
        factory.reset();
        device.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
        }
        // As the application ends: events queued for the main thread since
        // the test last ran its loop hold their pedals, whose threads would
        // outlive the engine's shutdown.
        OSAL::releaseMainThreadWork();
        sim.stop();
    }

    // The window and its screens from the factory, as the application builds
    // them; a window shown before goes first.
    void openWindow()
    {
        window.reset();
        window = std::make_unique<MainWindow>();
        controller = new MainWindowController;
        controller->setTerminate([] {});
        controller->setScreens(MainWindowController::factoryScreens(factory.get()));
        window->setController(controller);
        controller->viewDidLoad();
        delegate->applicationDidFinishLaunching(window.get(), false);
        window->resize(1400, 900);
        window->show();
    }

    // Runs the Qt event loop, which the engine's main-thread work reaches
    // through the hook, and reads the simulator's output until `done`,
    // within a generous bound.
    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 120s)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done()) {
            if (clock.elapsed() > limit.count())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            drainSim();
        }
        return true;
    }
    // Until the simulator's output satisfies `done`.
    bool pumpUntilTrace(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit = 120s)
    {
        return pumpUntil([&] { return done(sim.output()); }, limit);
    }
    // Reads what the simulator printed so far, without waiting.
    void drainSim()
    {
        sim.waitForOutput([](const std::string&) { return false; }, 3ms);
    }

    // What a failed wait for the slots prints: the lists' sizes and the end of the trace.
    std::string listState(std::size_t rows, bool loading)
    {
        const std::string& text = sim.output();
        return "rows " + std::to_string(rows) + (loading ? " loading" : "") + ", engine slots " +
               std::to_string(device ? device->getPresetList().size() : 0) + "\n" +
               text.substr(text.size() > 1500 ? text.size() - 1500 : 0);
    }

    // What a failed wait for the pedal prints: how far discovery came, the
    // engine's last log entries and the simulator's output.
    std::string discoveryReport()
    {
        std::string text = std::string(simReady ? "" : "pedal-sim never printed \"ready\"\n") +
                           "scanner passes: " + std::to_string(manager ? manager->scanPassesFinished() : -1) +
                           ", paused " + std::to_string(manager ? manager->pauseCount() : -1) + ", devices " +
                           std::to_string(manager ? manager->getDeviceList().size() : 0) + "\nengine log:\n";
        {
            std::lock_guard lock(engineLines->mutex);
            for (const auto& line : engineLines->kept)
                text += "  " + line + "\n";
        }
        const std::string debug = Util::Logger::getInstance().getAll();
        text += "debug log:\n" + debug.substr(debug.size() > 3000 ? debug.size() - 3000 : 0);
        const std::string& printed = sim.output();
        return text + "\npedal-sim:\n" + printed.substr(printed.size() > 3000 ? printed.size() - 3000 : 0);
    }

    template <typename Screen>
    Screen* screen() const
    {
        return controller->findChild<Screen*>();
    }

    struct Lines {
        std::mutex mutex;
        std::deque<std::string> kept;
    };
    // First, so that it logs from the start and stops last.
    std::shared_ptr<Lines> engineLines = std::make_shared<Lines>();
    std::shared_ptr<MidiLog::MidiLogger> engineLog = MidiLog::MidiLogger::make();
    storetest::TempFolder folder;
    std::string serial;
    SimProcess sim;
    bool simReady = false;
    Platform::ScopedServices platform;
    std::shared_ptr<DeviceManager> manager, previous;
    std::unique_ptr<ControllerFactory> factory;
    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<MainWindow> window;
    MainWindowController* controller = nullptr;
    std::shared_ptr<DC::BaseDevice> device;
    // The pedal was found and made current.
    bool found = false;

private:
    static std::vector<std::string> withPedal(std::vector<std::string> options, std::string pedal)
    {
        options.push_back(std::move(pedal));
        return options;
    }
};

} // namespace e2e
