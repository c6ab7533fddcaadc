// The right panel's router, interactor and presenter on the real engine
// against the pedal-sim program over JACK: the current Parrow's record, its
// display modes sent and reported back, the firmware answer, and the record
// of the pedal once the simulator has gone.

#include "PlatformServices.h"
#include "Core.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/Legacy/LegacyPedal.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/RightPedalPanel/Common/RightPanelDeviceInfoModel.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Version.h"

#include "App/UI/Controllers/RightPedalPanel/RecordingSearchFilter.h"
#include "Core/TestSupport/MainQueue.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Stands in for the panel's real controller: the presenter's reports are appended in order, so the
// test can wait for the first of a kind or look at the latest. Reports it does not check are taken
// and dropped.
class Controller : public QObject, public RightPedalPanelControllerInput {
public:
    void deviceInfoModelUpdated(std::shared_ptr<RightPanelDeviceInfoModel> model) override { models.push_back(model); }
    void awailableFirmwareVersionUpdated(const QString& version, bool ready) override
    {
        versions.push_back({version, ready});
    }
    void showUpdater() override {}
    void updateModeButtons(int index) override { modes.push_back(index); }
    void writeButtonState(bool) override {}
    void updateSuggestionsList(const QList<std::shared_ptr<UINode>>&) override {}
    void deviceChannelUpdated(const QString&) override {}
    void showHistoryPage() override {}
    void showPresetPage() override {}

    std::vector<std::shared_ptr<RightPanelDeviceInfoModel>> models;
    std::vector<std::pair<QString, bool>> versions;
    std::vector<int> modes;
};

// Answers every lookup with 2.10 on the asking thread.
class Repository : public Updater::FirmwareRepository {
public:
    Repository() : FirmwareRepository(Options{{}, {}, false, false}) {}
    // Ignores which pedal is asked about, and the callback has run before the call returns, so no
    // network or timing enters into the answer.
    void getVersion(int, Callback callback) override
    {
        auto latest = std::make_shared<Updater::Version>();
        latest->appRevision.major = 2;
        latest->appRevision.minor = 10;
        if (callback)
            callback(latest);
    }
};

TEST(RightPedalPanelOnJack, ShowsTheCurrentParrowSendsItsModesAndSeesItGo)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    // QCoreApplication keeps references to argc and argv, so both are locals that outlive it, and
    // argv ends with a null pointer.
    int argc = 1;
    char name[] = "e2e_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    TestMainQueue main;

    char serialText[20];
    // Each half of the process id is masked to seven bits, so its byte stays within 00 to 7F.
    // Process 1000 gives 07 and 68, hence "2D07687C01030405": 16 digits, which fit the buffer with
    // their terminator.
    std::snprintf(serialText, sizeof serialText, "2D%02X%02X7C01030405", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;
    // 1.90: a Parrow below 1.88 must be updated first and cannot become current.
    e2e::SimProcess sim({"--trace", "Parrow:03:0190:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    // Set before the manager is created, and declared before it, so the JACK backend is in place
    // from the first scan until after terminate().
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 100ms;
    settings.scannerStartDelay = 0ms;
    settings.detectorStartDelay = 0ms;
    settings.replyWait = 250ms;
    settings.esnTimeoutMs = 1000;
    auto manager = DeviceManager::create(settings);
    // The exchange hands back the manager that was there, kept to be put back at the end. This one
    // is installed before the router and its presenter are built.
    const auto previous = Core::Instance()->deviceManager.exchange(manager);
    Updater::FirmwareRepository::setInstance(std::make_shared<Repository>());

    {
        // The inner scope destroys the controller, the router and the filter before the manager
        // they worked with is terminated.
        RecordingSearchFilter filter;
        RightPedalPanelRouter router(&filter);
        Controller controller;
        auto* wrapper = dynamic_cast<RightPedalPanelPresenterWrapper*>(router.getPresenter());
        ASSERT_NE(wrapper, nullptr);
        wrapper->linkController(&controller, &controller);

        std::shared_ptr<DC::BaseDevice> device;
        // getDevice may give null until a scan has found the pedal, so the lookup is repeated on
        // each poll; on success `device` holds the connected pedal.
        ASSERT_TRUE(main.pumpUntil(
            [&] {
                device = manager->getDevice(serial);
                return device && device->getState() == DeviceConnectionState::Connected;
            },
            30s))
            << "the engine did not find the pedal";
        manager->setCurrentDevice(device);
        ASSERT_TRUE(main.pumpUntil([&] { return !controller.models.empty(); }, 30s));

        // The reference is to the model itself, which the vector's shared pointer keeps alive, so
        // later reports that make the vector grow do not invalidate it.
        const auto& model = *controller.models.back();
        const auto info = device->getConnectionInfo();
        ASSERT_TRUE(info);
        EXPECT_EQ(model.name.toStdString(), device->getName());
        EXPECT_TRUE(model.isConnected);
        EXPECT_EQ(model.chField.toStdString(), info->channel);
        EXPECT_EQ(model.inField.toStdString(), info->inputPort);
        EXPECT_EQ(model.outField.toStdString(), info->outputPort);
        EXPECT_NE(model.inField.indexOf(" port-"), -1);
        EXPECT_EQ(model.esnField.toStdString(), serial);
        EXPECT_EQ(model.firmwareVersion, "1.90");
        // The record carries only this placeholder; the version found arrives through the separate
        // firmware report awaited below.
        EXPECT_EQ(model.latestFirmwareVersion, ". . .");
        // The order matters: a mode is chosen by its index here, so the 2 sent further down is
        // NAME.
        EXPECT_EQ(model.displayModes, (QStringList{"BPM", "MS", "NAME"}));

        ASSERT_TRUE(main.pumpUntil([&] { return !controller.versions.empty(); }, 30s));
        EXPECT_EQ(controller.versions.front(), (std::pair<QString, bool>{"2.10", true}));

        // NAME: the show-name button frames go out, and the pedal's answer comes back as a mode.
        const std::size_t printed = sim.output().size();
        controller.modes.clear();
        wrapper->displayModeUpdated(2);
        EXPECT_TRUE(sim.waitForOutput(
            [&](const std::string& text) { return text.find(" 30 53 ", printed) != std::string::npos; }, 30s))
            << sim.output();
        EXPECT_TRUE(main.pumpUntil([&] { return !controller.modes.empty(); }, 30s)) << sim.output();
        // The simulator's name button toggles its display: what it reports is the pedal's mode now.
        const auto legacy = std::dynamic_pointer_cast<DC::LegacyPedal>(device);
        ASSERT_TRUE(legacy);
        // Compared with the index the device holds rather than with the 2 that was asked for.
        EXPECT_EQ(controller.modes.back(), legacy->getDisplayModeIndex());

        // The pedal goes: its record loses channel and ports.
        sim.stop();
        // back() is read anew on each poll, as the disconnected record may come as a further
        // model; the vector is known not to be empty by now.
        EXPECT_TRUE(main.pumpUntil([&] { return !controller.models.back()->isConnected; }, 60s));
        const auto& gone = *controller.models.back();
        EXPECT_EQ(gone.chField, "-");
        EXPECT_EQ(gone.inField, "-");
        EXPECT_EQ(gone.outField, "-");
        device.reset();
    }

    // The shared instances are put back first, so that Core no longer hands out this manager when
    // it is terminated.
    Updater::FirmwareRepository::setInstance(nullptr);
    Core::Instance()->deviceManager.store(previous);
    manager->terminate();
    manager.reset();
}

} // namespace
