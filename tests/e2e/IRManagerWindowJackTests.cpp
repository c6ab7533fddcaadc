// The impulse-response manager window in the real main window, on the real
// engine, against pedal-sim as a Cendral JQ keeping its IR files in a folder:
// a WAV dragged from the computer tree onto a pedal folder or onto the top
// level lands there as the pedal's FLAC, with the upload panel reporting the
// run; files that do not convert, a full memory and a cancelled transfer
// leave nothing behind.

#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "IRJackSupport.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/QSettingsStore.h"
#include "Supporting/AppDelegate.h"
#include "UI/Common/AppNotifications.h"
#include "UI/Common/ControllerFactory.h"
#include "UI/Common/EventFilteringViews.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMimeData>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace std::chrono_literals;
using AudioFixtures::TempFolder;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s)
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

// The engine on JACK with a stateful Cendral JQ that keeps its files in
// `dir`, the main window built by the factory, and the computer browser
// opening `computer`.
class ManagerOnJack {
public:
    ManagerOnJack(std::shared_ptr<MidiIO::Backend> backend, const std::string& dir, const std::string& computer,
                  const std::string& work, std::vector<std::string> extra = {})
        : platform([&](PlatformServices& services) {
              services.midi = backend;
              services.mainThread = OSAL::mainThreadHook();
              services.folders = std::make_shared<irjack::TestFolders>(work + "/");
              services.settings = std::make_shared<QSettingsStore>();
          })
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(settingsFolder.path()));
        QSettings store(QStringLiteral("Velmora"), QStringLiteral("Orvel"));
        store.clear();
        store.setValue(QStringLiteral("ir_manager_local_path"), QString::fromStdString(computer));
        char serial[24];
        std::snprintf(serial, sizeof serial, "2D%02X%02X7C0118", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
        serial_ = serial;
        std::vector<std::string> args{"--stateful", "--ir-dir=" + dir};
        args.insert(args.end(), extra.begin(), extra.end());
        args.push_back("0x1801:00:0500:" + serial_);
        sim.emplace(args);
        if (!sim->waitReady(15s))
            return;
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 100ms;
        settings.scannerStartDelay = 0ms;
        settings.detectorStartDelay = 0ms;
        settings.replyWait = 250ms;
        settings.esnTimeoutMs = 1000;
        manager = std::make_shared<DeviceManager>(settings);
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
        std::shared_ptr<DC::BaseDevice> device;
        if (!pumpUntil([&] {
                device = manager->getDevice(serial_);
                return device && device->getState() == DeviceConnectionState::Connected;
            }))
            return;
        manager->setCurrentDevice(device);
        ready = true;
    }
    ~ManagerOnJack()
    {
        if (controller && controller->irManagerWindow)
            controller->irManagerWindow->close();
        pumpUntil([&] { return !controller || !controller->irManagerWindow; }, 5s);
        window.reset();
        delegate.reset();
        factory.reset();
        if (manager) {
            Core::Instance()->deviceManager.store(previous);
            manager->terminate();
        }
        if (sim)
            sim->stop();
    }

    // Opens the manager as the menu does; the window once its trees are in.
    IRManagerWindow* open(const std::string& pedalFolder, const std::string& computerEntry)
    {
        AppNotificationCenter::defaultCenter().post(NotificationName::showIRManager);
        IRManagerWindow* shown = controller->irManagerWindow;
        if (!shown || !shown->isVisible())
            return nullptr;
        if (!pumpUntil([&] {
                return shown->deviceMemoryOutlineView->treeModel()->indexOfUrl(pedalFolder).isValid() &&
                       shown->computerMemoryOutlineView->treeModel()->indexOfUrl(computerEntry).isValid();
            })) {
            for (IROutlineView* view : {shown->computerMemoryOutlineView, shown->deviceMemoryOutlineView})
                for (const auto& node : view->treeModel()->topLevel())
                    ADD_FAILURE() << view->objectName().toStdString() << " shows " << node->url.value_or("?");
            return nullptr;
        }
        return shown;
    }

    // Drags the computer entry at `path` onto the pedal folder at `target`
    // (none: the top level), as the trees' drag and drop does.
    static bool drag(IRManagerWindow& window, const std::string& path, const std::optional<std::string>& target)
    {
        IRTreeModel* computer = window.computerMemoryOutlineView->treeModel();
        std::unique_ptr<QMimeData> data(computer->mimeData({computer->indexOfUrl(path)}));
        const QModelIndex at =
            target ? window.deviceMemoryOutlineView->treeModel()->indexOfUrl(*target) : QModelIndex();
        return window.validateDrop(at, *data) && window.acceptDrop(at, *data);
    }

    // A new run shows the panel from 0 %.
    static bool runStarted(IRManagerWindow& window)
    {
        return pumpUntil([&] {
            const QString text = window.uploadFileProgressTextField->text();
            return window.uploadFileView->isVisible() && text != QStringLiteral("ERROR") &&
                   text != QStringLiteral("Done: 100%");
        });
    }

    // Every text the upload panel's fields showed until `done`.
    static bool watchUpload(IRManagerWindow& window, std::vector<QString>& names, std::vector<QString>& progress,
                            const std::function<bool()>& done, std::chrono::milliseconds limit = 200s)
    {
        const auto note = [](std::vector<QString>& seen, const QString& text) {
            if (!text.isEmpty() && (seen.empty() || seen.back() != text))
                seen.push_back(text);
        };
        return pumpUntil(
            [&] {
                note(names, window.uploadFileNameTextField->text());
                note(progress, window.uploadFileProgressTextField->text());
                return done();
            },
            limit);
    }

    bool ready = false;
    MainWindowController* controller = nullptr;

private:
    storetest::TempFolder settingsFolder;
    Platform::ScopedServices platform;
    std::string serial_;
    std::optional<e2e::SimProcess> sim;
    std::shared_ptr<DeviceManager> manager;
    std::shared_ptr<DeviceManager> previous;
    std::optional<ControllerFactory> factory;
    std::optional<AppDelegate> delegate;
    std::optional<MainWindow> window;
};

struct Application {
    int argc = 1;
    char name[10] = "e2e_tests";
    char* argv[2] = {name, nullptr};
    QApplication application{argc, argv};
};

bool contains(const std::vector<QString>& texts, const QString& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The upload's percentages, as they were shown, rise.
bool rises(const std::vector<QString>& texts, const QString& prefix)
{
    std::vector<int> values;
    for (const QString& text : texts)
        if (text.startsWith(prefix))
            values.push_back(text.mid(prefix.size()).chopped(1).toInt());
    return values.size() >= 2 && std::is_sorted(values.begin(), values.end()) && values.front() < values.back();
}

TEST(IRManagerWindowOnJack, AWavDraggedOntoAFolderOrTheTopLevelLandsAsThePedalsFlac)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    const std::string wav = computer.file("Big Room.wav");
    irjack::writeBigRoom(wav);
    ManagerOnJack rig(backend, dir.path(), computer.path(), work.path());
    ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
    IRManagerWindow* window = rig.open("/ir/HALLS", wav);
    ASSERT_NE(window, nullptr) << "the manager did not show both trees";
    EXPECT_EQ(window->computerMemoryTextField->text(), QString::fromStdString(
                                                           std::filesystem::path(computer.path()).filename().string()).toUpper());

    std::vector<QString> names, progress;
    ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
    ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
        return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
    })) << "no completion";
    EXPECT_TRUE(contains(names, QStringLiteral("PREPARE UPLOADING")));
    EXPECT_TRUE(contains(names, QString::fromStdString(wav).toUpper()));
    EXPECT_TRUE(rises(progress, QStringLiteral("Uploading file: "))) << progress.size();
    EXPECT_TRUE(window->isClosable());
    ASSERT_TRUE(pumpUntil([&] { return !window->uploadFileView->isVisible(); }));
    IROutlineView* pedal = window->deviceMemoryOutlineView;
    ASSERT_TRUE(pumpUntil([&] {
        const QModelIndex stored = pedal->treeModel()->indexOfUrl("/ir/HALLS/BIG ROOM");
        return stored.isValid() && pedal->selectedRows() == std::set<int>{pedal->rowForIndex(stored)};
    })) << "BIG ROOM is not selected in HALLS";
    const std::string stored = dir.file("ir/HALLS/BIG ROOM");
    ASSERT_TRUE(std::filesystem::exists(stored));
    ASSERT_TRUE(irjack::toolPresent("flac") && irjack::toolPresent("ffprobe"));
    EXPECT_EQ(irjack::run("flac -t -s '" + stored + "'").first, 0);
    EXPECT_EQ(irjack::probe(stored), "codec_name=flac\nsample_rate=48000\nchannels=2\n");

    // At the top level the pedal proposes a folder of its own.
    ASSERT_TRUE(ManagerOnJack::drag(*window, wav, std::nullopt));
    ASSERT_TRUE(pumpUntil([&] { return window->copyToRootView->isVisible(); })) << "no folder question";
    EXPECT_TRUE(window->copyToRootNameTextField->text().contains(QStringLiteral("NEW FOLDER")))
        << window->copyToRootNameTextField->text().toStdString();
    window->copyToRootYesButton->click();
    names.clear();
    progress.clear();
    ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
        return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
    }));
    EXPECT_TRUE(pumpUntil([&] { return std::filesystem::exists(dir.file("ir/NEW FOLDER/BIG ROOM")); }));
    EXPECT_TRUE(pumpUntil([&] { return pedal->treeModel()->indexOfUrl("/ir/NEW FOLDER/BIG ROOM").isValid(); }));
}

TEST(IRManagerWindowOnJack, BadFilesAFullMemoryAndACancelLeaveNothing)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    Application app;
    TempFolder dir, computer, work;
    std::filesystem::create_directories(dir.file("ir/HALLS"));
    std::ofstream(computer.file("notes.wav")) << "these are words, not sound\n";
    std::ofstream(computer.file("empty.wav")).flush();
    const std::string wav = computer.file("Big Room.wav");
    irjack::writeBigRoom(wav);
    {
        ManagerOnJack rig(backend, dir.path(), computer.path(), work.path());
        ASSERT_TRUE(rig.ready) << "the engine did not find the pedal";
        IRManagerWindow* window = rig.open("/ir/HALLS", wav);
        ASSERT_NE(window, nullptr);
        for (const char* bad : {"notes.wav", "empty.wav"}) {
            const std::string path = computer.file(bad);
            ASSERT_TRUE(ManagerOnJack::drag(*window, path, "/ir/HALLS")) << bad;
            ASSERT_TRUE(pumpUntil([&] { return window->convertFileView->isVisible(); })) << bad;
            EXPECT_EQ(window->convertFileNameTextField->text(), QString::fromStdString(path).toUpper());
            EXPECT_FALSE(window->convertFileMessageTextField->text().isEmpty());
            window->convertFileOkButton->click();
            ASSERT_TRUE(pumpUntil([&] {
                return window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%") ||
                       window->uploadFileProgressTextField->text() == QStringLiteral("ERROR");
            })) << bad;
            EXPECT_TRUE(window->isClosable());
            ASSERT_TRUE(pumpUntil([&] { return !window->uploadFileView->isVisible(); }));
        }
        // Cancelled in the middle of the transfer.
        std::vector<QString> names, progress;
        ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
        ASSERT_TRUE(ManagerOnJack::runStarted(*window));
        bool pressed = false;
        ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
            if (!pressed && window->uploadFileProgressTextField->text().startsWith(QStringLiteral("Uploading file: ")) &&
                window->uploadFileCancelButton->isEnabled()) {
                window->uploadFileCancelButton->click();
                pressed = true;
            }
            return window->uploadFileProgressTextField->text() == QStringLiteral("ERROR") ||
                   window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
        }));
        EXPECT_TRUE(pressed);
        // (The failed file's own text may stand for less than one turn of
        // the event loop before the run's end replaces it.)
        EXPECT_TRUE(contains(progress, QStringLiteral("ERROR")));
        EXPECT_TRUE(window->isClosable());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/BIG ROOM")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/NOTES")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/EMPTY")));
    {
        // Too little room on the pedal.
        ManagerOnJack rig(backend, dir.path(), computer.path(), work.path(), {"--ir-capacity=20000"});
        ASSERT_TRUE(rig.ready);
        IRManagerWindow* window = rig.open("/ir/HALLS", wav);
        ASSERT_NE(window, nullptr);
        std::vector<QString> names, progress;
        ASSERT_TRUE(ManagerOnJack::drag(*window, wav, "/ir/HALLS"));
        ASSERT_TRUE(ManagerOnJack::runStarted(*window));
        ASSERT_TRUE(ManagerOnJack::watchUpload(*window, names, progress, [&] {
            return window->uploadFileProgressTextField->text() == QStringLiteral("ERROR") ||
                   window->uploadFileProgressTextField->text() == QStringLiteral("Done: 100%");
        }));
        // (The failed file's own text may stand for less than one turn of
        // the event loop before the run's end replaces it.)
        EXPECT_TRUE(contains(progress, QStringLiteral("ERROR")));
        EXPECT_TRUE(window->isClosable());
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("ir/HALLS/BIG ROOM")));
}

} // namespace
