// The firmware updater window in the real main window, built by the screen
// factory, on the real engine against pedal-sim over JACK and the firmware
// test server: the pedal picker's update prompt opens it over the window,
// it finds the pedal and shows it with both versions, INSTALL UPDATE writes
// the server's release with the engine's progress messages, and its close
// control takes it away and ends its device scanning.

#include "Core/TestSupport/UpdaterFixtures.h"
#include "Core/6-Engine/Updater/UpdateFlowSupport.h"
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
#include "UI/Common/Widgets/OrvelButton.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QSettings>

#include <gtest/gtest.h>

#include <jack/jack.h>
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

// The ports the updater holds on the JACK server, by their names ("Updater
// Input", "Updater Output 2", …, on the process's client); -1 when no client
// could be opened to look.
int updaterPorts()
{
    jack_client_t* client = jack_client_open("Orvel e2e ports", JackNoStartServer, nullptr);
    if (!client)
        return -1;
    int n = 0;
    if (const char** names = jack_get_ports(client, "^Orvel( Updater)?(-[0-9]+)?:Updater ", nullptr, 0)) {
        while (names[n])
            ++n;
        jack_free(names);
    }
    jack_client_close(client);
    return n;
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
    char otherSerial[32];
    std::snprintf(otherSerial, sizeof otherSerial, "2F%02X%02X7C0105", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    UpdateFlow::TempDir dir;
    const auto image = PedalSim::testImage(PedalSim::findModel("TOBB").value(), "0126", 6, 32, 0x20);
    const auto bytes = PedalSim::fileBytes(image);
    const std::string key = FirmwareTest::derivedKeys({{"TOBB", 0x170003}}).at(0);
    server.put("TOBB." + key + "/idx2.2.ini",
               UpdaterFixtures::indexSection(0x1703, "1.26", server.url() + "/files", {"TOBB_0126_fwu.syx"}));
    server.put("files/TOBB_0126_fwu.syx", std::string(bytes.begin(), bytes.end()));
    // Firmware 0.01, below the model's minimum (1.26, the release): its tile prompts for the
    // update. Another pedal beside it is current meanwhile.
    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("Osmuth:00:0133:") + otherSerial,
                         std::string("TOBB:00:0001:") + serial});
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
    auto manager = DeviceManager::create(managerSettings);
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

        ASSERT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 2; })) << "the pedals were not listed";
        const auto tile = [&]() -> QAbstractButton* {
            for (auto* pedal : strip->pedalViews())
                if (pedal->pedalButton()->accessibleName().startsWith(QStringLiteral("TOBB")))
                    return pedal->pedalButton();
            return nullptr;
        };
        ASSERT_TRUE(pumpUntil(
            [&] { return tile() && tile()->accessibleName().contains(QStringLiteral("firmware update required")); }));
        tile()->click();
        ASSERT_TRUE(pumpUntil([&] { return !controller->shownAlerts().isEmpty(); })) << "no update prompt";
        qobject_cast<AlertMenuViewController*>(controller->shownAlerts().back())->confirmButton()->click();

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
            return view->infoView->isVisible() && view->availableVerisonValueLabel->text() == QStringLiteral("1.26");
        })) << sim.output();
        EXPECT_EQ(view->deviceNameLabel->text(), QStringLiteral("TOBB"));
        EXPECT_EQ(view->deviceVersionValueLabel->text(), QStringLiteral("0.01"));
        EXPECT_FALSE(view->deviceImage->pixmap().isNull());
        EXPECT_EQ(view->updateButtonLabel->text(), QStringLiteral("INSTALL UPDATE"));

        // INSTALL UPDATE: the engine's progress messages, then the result.
        // Neither Escape nor the close control ends the window meanwhile.
        QStringList messages;
        bool triedToClose = false;
        view->updateButton->click();
        ASSERT_TRUE(pumpUntil(
            [&] {
                const QString text = view->progressLabel->text();
                if (!text.isEmpty() && (messages.isEmpty() || messages.back() != text))
                    messages.append(text);
                if (!triedToClose && text.startsWith(QStringLiteral("Programming "))) {
                    triedToClose = true;
                    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                    QCoreApplication::sendEvent(updater, &escape);
                    updater->closeButton()->click();
                    EXPECT_EQ(controller->findChild<UpdaterWindow*>(), updater);
                    EXPECT_TRUE(updater->isVisible());
                }
                return !view->resultLabel->text().isEmpty();
            },
            300s))
            << messages.join(QStringLiteral(" | ")).toStdString() << sim.output();
        EXPECT_TRUE(triedToClose) << messages.join(QStringLiteral(" | ")).toStdString();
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
        // The updater's ports went with it.
        EXPECT_EQ(updaterPorts(), 0);
        // The pedal is found again with its new firmware and becomes the
        // current one, the other pedal beside it all the while.
        EXPECT_TRUE(pumpUntil([&] {
            const auto current = manager->getCurrentDevice();
            return tile() && !tile()->accessibleName().contains(QStringLiteral("update required")) && current &&
                   current->getSerialNumber() == serial;
        })) << (tile() ? tile()->accessibleName().toStdString() : std::string("no tile"));
        EXPECT_EQ(strip->pedalViews().size(), 2u);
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
