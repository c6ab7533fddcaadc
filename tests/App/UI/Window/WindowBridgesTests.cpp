/*
 * Drives the window's view model and alert controller from the engine's event bus and checks what
 * reaches their listeners and on which thread. A test prepares state on a device manager and a
 * data manager, publishes events on the manager's bus, then runs the Qt event loop until the
 * expected number of callbacks has come in. Callbacks are collected first and checked afterwards,
 * since nothing is assumed to arrive before the loop runs. The pedals, presets and backups carry
 * just the few fields the expectations depend on.
 */
#include "UI/Window/AlertController.h"
#include "UI/Window/WindowViewModel.h"

#include "App/UI/EngineTestScope.h"
#include "App/UI/GuiApplicationScope.h"

#include "BackupRecord/Backup.h"
#include "DataManager/PresetList/PresetList.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Device/DeviceInfo.h"
#include "EventCenter/Events.h"
#include "Models/DCPreset.h"
#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"
#include "DeviceManager/Discovery/DeviceFactory.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using DC::Events::EventName;

// A pedal object that answers as a pedal on the cable does.
class ConnectedPedal : public DC::BaseDevice {
public:
    using BaseDevice::BaseDevice;
    // Lets a backup case reach a true answer, which a pedal from createVirtualPedal does not.
    bool isHardwareConnected() const override { return true; }
};

std::shared_ptr<Preset> presetOf(DC::DeviceType type)
{
    auto preset = std::make_shared<Preset>();
    preset->deviceType = type;
    return preset;
}

std::shared_ptr<PresetList::BackupNode> backupOf(DC::DeviceType type)
{
    auto backup = std::make_shared<Backup>("Gig", "");
    backup->deviceType = type;
    return std::make_shared<PresetList::BackupNode>(backup);
}

// Runs the main thread until `done` holds (or a generous bound passes).
bool runUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    // The loop is the context object of this timer, so a pending timeout is dropped when the
    // function returns early.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    poll.start(1);
    // A condition that already holds skips the loop. The condition is evaluated many times, so it
    // must have no side effects.
    if (!done())
        loop.exec();
    // Evaluated once more because the loop also quits on the time limit; false here means the wait
    // ran out.
    return done();
}

// The thread is noted inside the callback, because it can no longer be told when the report is
// read back later.
struct Report {
    bool value;
    bool onMainThread;
};

class WindowBridgesTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the application exists before the
    // main-thread hook is installed and outlives both engine scopes.
    GuiApplicationScope app;
    Platform::ScopedServices platform{[](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); }};
    enginetest::DeviceManagerScope devices;
    enginetest::DataManagerScope data;

    static bool onMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }
};

} // namespace

TEST_F(WindowBridgesTest, DropAreaFollowsWhetherTheDraggedPresetsOrBackupFitAKnownPedal)
{
    struct Case {
        const char* what;
        std::function<void(DeviceManager&)> pedals;
        std::vector<DC::DeviceType> presets;
        std::optional<DC::DeviceType> backup;
        std::optional<bool> report; // none: the drag start reports nothing
    };
    const auto currentMoorvale = [](DeviceManager& m) {
        m.setCurrentDevice(DeviceFactory::createVirtualPedal(DC::Moorvale, 0));
    };
    // For presets the model alone decides: two Moorvale presets fit a virtual Moorvale, and one
    // Lirra among them turns the answer to false. For a backup the pedal must also be connected,
    // so the same Lirra gives false when virtual and true on the cable.
    const std::vector<Case> cases{
        {"presets of the current model", currentMoorvale, {DC::Moorvale, DC::Moorvale}, {}, true},
        {"one preset of another model", currentMoorvale, {DC::Moorvale, DC::Moorvale, DC::Lirra}, {}, false},
        {"presets with no pedal known", [](DeviceManager&) {}, {DC::Moorvale}, {}, std::nullopt},
        {"backup of a known, disconnected pedal",
         [](DeviceManager& m) { m.addDeviceToList("virtual", DeviceFactory::createVirtualPedal(DC::Lirra, 0)); },
         {},
         DC::Lirra,
         false},
        {"backup of a connected pedal",
         [](DeviceManager& m) { m.addDeviceToList("cable", std::make_shared<ConnectedPedal>(DC::Lirra)); },
         {},
         DC::Lirra,
         true},
        {"backup with no pedal known", [](DeviceManager&) {}, {}, DC::Lirra, false},
        {"backup and presets that both fit",
         [](DeviceManager& m) {
             auto pedal = std::make_shared<ConnectedPedal>(DC::Lirra);
             m.addDeviceToList("cable", pedal);
             m.setCurrentDevice(pedal);
         },
         {DC::Lirra},
         DC::Lirra,
         true},
        {"nothing dragged", [](DeviceManager&) {}, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new manager for each case keeps the pedals of one case out of the next. It is declared
        // before the view model and so outlives it.
        enginetest::DeviceManagerScope pedals;
        c.pedals(*pedals.manager);
        DataManager::Presets dragged;
        for (DC::DeviceType type : c.presets)
            dragged.push_back(presetOf(type));
        // The data manager is shared by all cases, so both dragged values are set every time; the
        // null clears a backup left by the case before.
        data.manager->setDraggedPresets(dragged);
        data.manager->setDraggedBackup(c.backup ? backupOf(*c.backup) : nullptr);

        std::vector<Report> reports;
        WindowViewModel viewModel;
        viewModel.registerDropDownListener([&](bool show) { reports.push_back({show, onMainThread()}); });
        viewModel.start();

        // Both events are published before the loop runs, so the order of the reports matters: the
        // first answers the start, the last answers the end.
        DC::Events::publish<EventName::DragSessionStarted>(pedals.manager->eventBus, DTO::DragSessionDTO{});
        DC::Events::publish<EventName::DragSessionEnded>(pedals.manager->eventBus, DTO::DragSessionDTO{});
        // A start that reports nothing leaves one report, the one for the end; front() and back()
        // are then the same entry.
        const std::size_t expected = c.report ? 2 : 1;
        ASSERT_TRUE(runUntil([&] { return reports.size() >= expected; }));
        ASSERT_EQ(reports.size(), expected);
        if (c.report) {
            EXPECT_EQ(reports.front().value, *c.report);
        }
        // The end of the session always hides the drop area.
        EXPECT_FALSE(reports.back().value);
        for (const Report& report : reports)
            EXPECT_TRUE(report.onMainThread);
    }
}

TEST_F(WindowBridgesTest, NothingIsReportedBeforeStartOrWithoutAListener)
{
    // A start with nothing dragged does report, as the last case of the test above shows, so a
    // started model with a listener gives two reports, one for each event.
    data.manager->setDraggedPresets({});
    WindowViewModel silent;
    silent.start(); // no listener: reports are dropped
    std::vector<bool> reports;
    WindowViewModel notStarted;
    notStarted.registerDropDownListener([&](bool show) { reports.push_back(show); });
    WindowViewModel started;
    int startedReports = 0;
    started.registerDropDownListener([&](bool) { ++startedReports; });
    started.start();
    started.start(); // a second start observes nothing twice

    DC::Events::publish<EventName::DragSessionStarted>(devices.manager->eventBus, DTO::DragSessionDTO{});
    DC::Events::publish<EventName::DragSessionEnded>(devices.manager->eventBus, DTO::DragSessionDTO{});
    // The started model acts as the clock: its two reports show that the events were delivered,
    // and only then does the empty list of the model that was not started prove anything.
    ASSERT_TRUE(runUntil([&] { return startedReports >= 2; }));
    EXPECT_EQ(startedReports, 2);
    EXPECT_TRUE(reports.empty());
}

TEST_F(WindowBridgesTest, AnUpdatePromptPassesTheMinimumFirmwareAndTheUpdateAction)
{
    struct Prompt {
        QString version;
        QString installed;
        std::function<void()> update;
        bool onMainThread;
    };
    std::vector<Prompt> prompts;
    AlertController alerts;
    alerts.registerObserver([&](const QString& version, const QString& installed, std::function<void()> update) {
        prompts.push_back({version, installed, std::move(update), onMainThread()});
    });

    // The prompt shows the pedal's minimum as the version and its own firmware as the installed
    // one: minimum {1, 3} on a pedal at 1.1 reads "1.03" and "1.01", with the minor number padded
    // to two digits.
    const auto pedalWithMinimum = [](DC::Version minimum) {
        auto pedal = std::make_shared<ConnectedPedal>(DC::Moorvale);
        auto info = std::make_shared<DC::DeviceInfo>(DC::Moorvale);
        info->minimumFirmware = minimum;
        pedal->mInfo = info;
        pedal->mVersion = DC::Version(1, 1);
        return pedal;
    };
    // The actions add different amounts, 100 for the prompt without a device and 1 for the next,
    // so the final count tells which of them ran.
    int updatesRun = 0;
    // A prompt without a device shows nothing; the two after it arrive in order.
    DC::Events::publish<EventName::EventPrompt>(devices.manager->eventBus,
                                                DTO::EventPromptDTO{nullptr, [&] { updatesRun += 100; }});
    DC::Events::publish<EventName::EventPrompt>(devices.manager->eventBus,
                                                DTO::EventPromptDTO{pedalWithMinimum({1, 3}), [&] { ++updatesRun; }});
    DC::Events::publish<EventName::EventPrompt>(devices.manager->eventBus,
                                                DTO::EventPromptDTO{pedalWithMinimum({1, 3, true}), {}});
    ASSERT_TRUE(runUntil([&] { return prompts.size() >= 2; }));
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[0].version, QStringLiteral("1.03"));
    EXPECT_EQ(prompts[1].version, QStringLiteral("1.03(beta)"));
    EXPECT_EQ(prompts[0].installed, QStringLiteral("1.01"));
    EXPECT_TRUE(prompts[0].onMainThread);
    EXPECT_TRUE(prompts[1].onMainThread);

    prompts[0].update();
    EXPECT_EQ(updatesRun, 1);
    // Calling an empty std::function throws std::bad_function_call, so this also checks that the
    // observer was handed something callable.
    prompts[1].update(); // a prompt without an action: the update does nothing
    EXPECT_EQ(updatesRun, 1);
}
