// The firmware updater window in the real main window, built by the screen
// factory, on the real engine against pedal-sim over JACK and the firmware
// test server: the pedal picker's update prompt opens it over the window,
// it finds the pedal and shows it with both versions, INSTALL UPDATE writes
// the server's release with the engine's progress messages, and its close
// control takes it away and ends its device scanning.

#include "Core/TestSupport/UpdaterFixtures.h"
#include "Core/Updater/UpdateFlowSupport.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "Support/FirmwareServer.h"

#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Core.h"
#include "DeviceManager/DeviceManager.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Supporting/AppDelegate.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"
#include "UI/Controllers/Updater/UpdaterView.h"
#include "UI/Controllers/Updater/UpdaterViewModelWrapper.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "App/SystemLayer/StoreTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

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

TEST(UpdaterWindowOnJack, ThePickersPromptOpensTheUpdaterWhichInstallsTheServersRelease)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    storetest::TempFolder folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.path()));
    QSettings(QStringLiteral("Velmora"), QStringLiteral("Orvel")).clear();

    FirmwareTest::FirmwareServer server;
    ASSERT_TRUE(server.listening());
    char serial[32];
    std::snprintf(serial, sizeof serial, "2E%02X%02X7C0104", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    UpdateFlow::TempDir dir;
    const auto image = PedalSim::testImage(PedalSim::findModel("TOBB").value(), "0113", 6, 32, 0x20);
    const auto bytes = PedalSim::fileBytes(image);
    const std::string key = FirmwareTest::derivedKeys({{"TOBB", 0x170003}}).at(0);
    server.put("TOBB." + key + "/idx2.2.ini",
               UpdaterFixtures::indexSection(0x1703, "1.13", server.url() + "/files", {"TOBB_0113_fwu.syx"}));
    server.put("files/TOBB_0113_fwu.syx", std::string(bytes.begin(), bytes.end()));
    // Firmware 0.01, below the model's minimum: its tile prompts for the update.
    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("TOBB:00:0001:") + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto timing = Updater::Timing::current();
    timing.waitScale = 0.25;
    const Updater::ScopedTiming waits(timing);
    UpdaterFixtures::forgetStoppedEngineNetwork();
    auto settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    settings->setText(Updater::UpdaterSettings::serverKey, server.url());
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.mainThread = OSAL::mainThreadHook();
        services.folders = std::make_shared<UpdaterFixtures::Folders>();
        services.settings = settings;
        services.http = std::make_shared<GoogleHTTPClient>();
    });
    Updater::Network::startNetwork();
    Updater::Network::Infrastructure::resumeNetworking();
    Updater::FirmwareRepository::setInstance(nullptr);

    auto managerSettings = DeviceManagerSettingsDefault();
    managerSettings.scanPeriod = 500ms;
    managerSettings.scannerStartDelay = 0ms;
    managerSettings.detectorStartDelay = 0ms;
    managerSettings.replyWait = 250ms;
    managerSettings.esnTimeoutMs = 1000;
    auto manager = std::make_shared<DeviceManager>(managerSettings);
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    struct Teardown {
        std::function<void()> run;
        ~Teardown() { run(); }
    } teardown{[&] {
        Updater::FirmwareRepository::terminate();
        Core::Instance()->deviceManager.store(previous);
        manager->terminate();
        manager.reset();
        // What the pedals' going looked up last.
        Updater::FirmwareRepository::terminate();
        Updater::Network::Infrastructure::resumeNetworking();
    }};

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
        auto* strip = controller->findChild<PedalPickerViewController*>();
        ASSERT_TRUE(strip);

        ASSERT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 1; })) << "the pedal was not listed";
        strip->pedalViews()[0]->pedalButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return !controller->shownAlerts().isEmpty(); })) << "no update prompt";
        controller->shownAlerts().back()->confirmButton()->click();

        // The window over the main window: backdrop and spinner, then the main view.
        UpdaterWindow* updater = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (updater = controller->findChild<UpdaterWindow*>()) != nullptr; }));
        EXPECT_EQ(updater->geometry(), controller->rect());
        ASSERT_TRUE(pumpUntil([&] { return updater->updaterView() != nullptr; })) << "no main view";
        EXPECT_FALSE(updater->progress()->isAnimating());
        UpdaterView* view = updater->updaterView();
        auto bridge = view->viewModel;
        ASSERT_TRUE(bridge && bridge->viewModel());
        EXPECT_TRUE(view->gearAnimation(1)->state() == QAbstractAnimation::Running);

        // The pedal with both versions and the install button of a newer release.
        ASSERT_TRUE(pumpUntil([&] {
            return view->infoView->isVisible() && view->availableVerisonValueLabel->text() == QStringLiteral("1.13");
        })) << sim.output();
        EXPECT_EQ(view->deviceNameLabel->text(), QStringLiteral("TOBB"));
        EXPECT_EQ(view->deviceVersionValueLabel->text(), QStringLiteral("0.01"));
        EXPECT_FALSE(view->deviceImage->pixmap().isNull());
        EXPECT_EQ(view->updateButtonLabel->text(), QStringLiteral("INSTALL UPDATE"));

        // INSTALL UPDATE: the engine's progress messages, then the result.
        QStringList messages;
        view->updateButton->click();
        ASSERT_TRUE(pumpUntil(
            [&] {
                const QString text = view->progressLabel->text();
                if (!text.isEmpty() && (messages.isEmpty() || messages.back() != text))
                    messages.append(text);
                return !view->resultLabel->text().isEmpty();
            },
            300s))
            << messages.join(QStringLiteral(" | ")).toStdString() << sim.output();
        EXPECT_EQ(view->resultLabel->text(), QStringLiteral("Firmware is updated"));
        EXPECT_TRUE(messages.contains(QStringLiteral("Preparing")))
            << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(UpdateFlow::recordedImage(dir, "TOBB", serial), bytes);

        // The job ends with the pedal found again.
        EXPECT_TRUE(pumpUntil([&] { return !bridge->viewModel()->jobRunning(); }, 60s));

        // The close control: the view goes and its engine scans no more.
        int lists = 0;
        bridge->deviceListUpdated.set([&lists] { ++lists; });
        updater->closeButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return controller->findChild<UpdaterWindow*>() == nullptr; }));
        EXPECT_FALSE(bridge->viewModel()->scanning());
        ASSERT_TRUE(pumpUntil([&] { return !PedalPickerInterractor::isUpdaterPresented(); }));
        EXPECT_EQ(lists, 0);
        // The closed window goes, and with it the view model.
        QPointer<UpdaterWindow> closed(updater);
        bridge.reset();
        EXPECT_TRUE(pumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return closed.isNull();
        }));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    sim.stop();
}

} // namespace
