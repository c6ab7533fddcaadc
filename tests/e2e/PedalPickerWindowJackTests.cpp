// The pedal picker in the real main window, built by the screen factory, on
// the real engine against pedal-sim over JACK: one tile per pedal found, a
// click makes a pedal current and moves the underline, a pedal with too old
// firmware gets the update prompt whose confirm lays the updater over the
// window until its CLOSE, and a virtual pedal closes from its tile's menu.

#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "EventCenter/Events.h"
#include "EventLoopSupport.h"
#include "JackTestSupport.h"
#include "MainWindowJackSupport.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "Supporting/AppDelegate.h"
#include "Shell/ControllerFactory.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Controllers/AlertMenu/AlertMenuViewController.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelViewController.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalView3D.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"
#include "UI/Common/Widgets/ContextMenu/OrvelContextMenu.h"
#include "UI/Controllers/PedalPicker/PedalPickerViewController.h"
#include "UI/Window/MainWindow.h"
#include "UI/Window/MainWindowController.h"
#include "Controllers/Updater/CoreViewModel.h"
#include "UI/Controllers/Updater/UpdaterWidgets.h"
#include "UI/Controllers/Updater/UpdaterWindow.h"

#include "App/SystemLayer/StoreTestSupport.h"
#include "App/UI/Common/Widgets/ContextMenu/ContextMenuTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVariantAnimation>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace {

using namespace std::chrono_literals;
using DC::Events::EventName;

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 30s)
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

void rightClick(QWidget* widget)
{
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

std::string serialFor(int pedal)
{
    char text[16];
    std::snprintf(text, sizeof text, "2E%02X%02X7C01%02X", (getpid() >> 7) & 0x7F, getpid() & 0x7F, pedal);
    return text;
}

QString labelText(QWidget* sheet, const char* name)
{
    auto* label = sheet ? sheet->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
    return label ? label->text() : QString();
}

} // namespace

TEST(PedalPickerInTheWindow, PicksPedalsPromptsForOldFirmwareAndClosesVirtualOnes)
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

    const std::string osmuth = serialFor(1);
    const std::string jq = serialFor(2);
    const std::string old = serialFor(3);
    auto sim =
        std::make_unique<e2e::SimProcess>(std::vector<std::string>{"Osmuth:00:0500:" + osmuth, "0x1801:00:0500:" + jq});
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
    const auto previous = Core::Instance()->deviceManager.exchange(manager);

    std::mutex heardMutex;
    std::vector<DTO::DevicePtr> currents;
    auto heard = DC::Events::subscribe<EventName::CurrentDeviceChanges>(
        manager->eventBus,
        [&](const DTO::CurrentDeviceChangedDTO& record) {
            std::lock_guard lock(heardMutex);
            currents.push_back(record.device);
        },
        DC::Events::Delivery::BusQueue);
    const auto lastCurrent = [&] {
        std::lock_guard lock(heardMutex);
        return currents.empty() ? nullptr : currents.back();
    };
    // However the test ends, the engine lets its pedals go while the platform
    // services, the simulator and the application it talks to still stand.
    struct Teardown {
        std::function<void()> run;
        ~Teardown() { run(); }
    } teardown{[&] {
        heard.reset();
        Core::Instance()->deviceManager.store(previous);
        manager->terminate();
        manager.reset();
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

        // Two tiles, in the device manager's order.
        ASSERT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 2; }, 120s)) << "the pedals were not listed";
        const auto listed = manager->getDeviceList();
        ASSERT_EQ(listed.size(), 2u);
        ASSERT_TRUE(pumpUntil([&] { return manager->getCurrentDevice() != nullptr; }));
        const auto target = listed[1] == manager->getCurrentDevice() ? listed[0] : listed[1];
        const int targetIndex = target == listed[0] ? 0 : 1;

        strip->pedalViews()[static_cast<std::size_t>(targetIndex)]->pedalButton()->click();
        EXPECT_EQ(manager->getCurrentDevice(), target);
        ASSERT_TRUE(pumpUntil([&] { return lastCurrent() == target; })) << "event 8 did not name the pedal";
        ASSERT_TRUE(pumpUntil([&] { return strip->selectedIndex() == targetIndex; }));
        bool slid = strip->underlineAnimation()->state() != QAbstractAnimation::Running;
        QObject::connect(strip->underlineAnimation(), &QAbstractAnimation::finished, [&slid] { slid = true; });
        ASSERT_TRUE(pumpUntil([&] { return slid; })) << "the underline did not move";
        EXPECT_DOUBLE_EQ(strip->underlineLead(), strip->pedalViews()[targetIndex]->x() + 2);

        // A third pedal, on firmware 0.01: the badge, and its click prompts.
        auto oldSim = std::make_unique<e2e::SimProcess>(std::vector<std::string>{"Osmuth:00:0001:" + old});
        ASSERT_TRUE(oldSim->waitReady(15s));
        // Pedals are found through the JACK server's synchronous cycles, which a
        // loaded machine runs late: a search can take many seconds then.
        ASSERT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 3; }, 120s)) << "the old pedal was not listed";
        PedalPickerPedalView* oldTile = strip->pedalViews()[2];
        EXPECT_TRUE(oldTile->updateNotifyContainer()->isVisible());
        oldTile->pedalButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return !controller->shownAlerts().isEmpty(); })) << "no update prompt";
        auto* prompt = qobject_cast<AlertMenuViewController*>(controller->shownAlerts().back());
        EXPECT_EQ(labelText(prompt, "title"), QStringLiteral("FIRMWARE UPDATE REQUIRED"));
        const auto info = manager->getDeviceList()[2]->DeviceInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(labelText(prompt, "explanation"),
                  QStringLiteral("MINIMUM SUPPORTED VERSION ") + QString::fromStdString(info->minimumFirmware.text));
        EXPECT_EQ(manager->getCurrentDevice(), target);

        // GO TO UPDATE: the strip empties and the updater covers the window, until CLOSE.
        prompt->confirmButton()->click();
        UpdaterWindow* updater = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            updater = controller->findChild<UpdaterWindow*>();
            return updater && updater->viewModel() && strip->pedalViews().empty();
        })) << "the updater did not open";
        EXPECT_EQ(updater->geometry(), controller->rect());
        updater->closeButton()->click();
        // Each pedal is found anew, as at start-up.
        EXPECT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 3; }, 120s)) << "the pedals did not come back";
        EXPECT_FALSE(PedalPickerInterractor::isUpdaterPresented());

        // A virtual pedal: no menu while an alert shows; then "Close" takes it away.
        strip->addButtonView()->addButton()->click();
        ASSERT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 4; }));
        PedalPickerPedalView* virtualTile = strip->pedalViews()[3];
        controller->quitOrvel();
        ASSERT_EQ(controller->shownAlerts().size(), 1);
        rightClick(virtualTile);
        EXPECT_FALSE(ContextMenuObserver::shared().openMenu());
        qobject_cast<AlertMenuViewController*>(controller->shownAlerts().back())->cancelButton()->click();
        rightClick(virtualTile);
        auto* menu = qobject_cast<OrvelContextMenu*>(ContextMenuObserver::shared().openMenu());
        ASSERT_TRUE(menu);
        OrvelMenuItem* close = contextmenutest::rowTitled(*menu, QStringLiteral("Close"));
        ASSERT_TRUE(close);
        close->button()->click();
        EXPECT_TRUE(pumpUntil([&] { return strip->pedalViews().size() == 3; })) << "the virtual pedal stayed";
        ContextMenuObserver::shared().willOpenContextMenu(nullptr);
        oldSim.reset();
    }
}

// A pedal first plugged with firmware below its model's minimum, unplugged,
// updated elsewhere and plugged again: its firmware is read again, the
// prompt goes and its board shows, without a restart.
TEST(PedalPickerInTheWindow, APedalPluggedAgainWithSupportedFirmwareShowsItsBoard)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    e2e::MainWindowOnJack rig(backend, {"--stateful"}, "Osmuth:00:0105", 0x1303);
    ASSERT_TRUE(rig.found) << rig.discoveryReport();
    auto* strip = rig.screen<PedalPickerViewController>();
    auto* central = rig.screen<CentralPedalPanelViewController>();
    ASSERT_TRUE(strip && central && central->pedalView3D);
    const auto boardShows = [&] {
        for (const auto& pedal : central->pedalView3D->pedals())
            if (pedal.esn == QString::fromStdString(rig.serial))
                return true;
        return false;
    };
    ASSERT_TRUE(rig.pumpUntil([&] { return strip->pedalViews().size() == 1; })) << "the pedal was not listed";
    EXPECT_TRUE(strip->pedalViews()[0]->updateNotifyContainer()->isVisible());
    EXPECT_TRUE(rig.device->isUpdateRequired());
    EXPECT_FALSE(boardShows());

    // Unplugged, then back with firmware 5.00.
    rig.sim.stop();
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.device->getState() == DeviceConnectionState::Disconnected; }))
        << "the pedal was not seen to go";
    e2e::SimProcess again({"--stateful", "Osmuth:00:0500:" + rig.serial});
    ASSERT_TRUE(again.waitReady(15s));
    ASSERT_TRUE(rig.pumpUntil([&] { return rig.device->getState() == DeviceConnectionState::Connected; }))
        << "the pedal was not found again";
    EXPECT_EQ(rig.manager->getDevice(rig.serial), rig.device) << "the same pedal";
    EXPECT_FALSE(rig.device->isUpdateRequired());
    EXPECT_EQ(rig.device->mVersion.text, DC::Version(5, 0).text);
    EXPECT_TRUE(rig.pumpUntil([&] {
        return strip->pedalViews().size() == 1 && !strip->pedalViews()[0]->updateNotifyContainer()->isVisible();
    })) << "the picker still asks for an update";
    EXPECT_TRUE(rig.pumpUntil([&] { return rig.manager->getCurrentDevice() == rig.device; }))
        << "the pedal did not become current";
    EXPECT_TRUE(rig.pumpUntil(boardShows)) << "the board stays empty";
    rig.device.reset();
}
