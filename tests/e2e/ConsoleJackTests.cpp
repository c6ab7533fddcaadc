// The MIDI command console's core over RtMidi on JACK: its own device manager
// finds the pedal pedal-sim plays, beside the application's one.

#include "Controllers/DebugMidiController/DebugMidiControllerInterractor.h"
#include "Core/TestSupport/MainQueue.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "JackTestSupport.h"
#include "PlatformServices.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Keeps what the presenter reports. The device list is replaced on each update, so it holds the
// latest state, while sent commands pile up and can be counted.
struct Reports : DebugMidiControllerOutput {
    std::vector<UIDebugMidiDevice> devices;
    std::vector<std::vector<int>> sent;
    void modelDidUpdated(const std::vector<UIDebugMidiDevice>& list) override { devices = list; }
    void midiCommandDidSended(const std::vector<int>& bytes) override { sent.push_back(bytes); }
};

// Shared by the application's manager and the console's, so both scan with the same timing.
DeviceManagerSettings quickSettings()
{
    auto settings = DeviceManagerSettingsDefault();
    settings.scanPeriod = 500ms;
    settings.scannerStartDelay = 200ms;
    settings.detectorStartDelay = 0ms;
    return settings;
}

} // namespace

TEST(ConsoleOnJack, ListsThePedalByNameLogsACommandAndEndsItsOwnDeviceManagerAlone)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    char serialText[16];
    // Process 1234 gives 2B09527C0102. Each masked half prints as exactly two digits, so the
    // serial has 12 characters and fits the buffer with its terminator.
    std::snprintf(serialText, sizeof serialText, "2B%02X%02X7C0102", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;
    e2e::SimProcess sim({"Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    TestMainQueue mainQueue;
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    // The application's own device manager, connected to the pedal first.
    const auto applicationMade = DeviceManager::create(quickSettings());
    DeviceManager& application = *applicationMade;
    ASSERT_TRUE(mainQueue.pumpUntil([&] { return application.getMidiDevice(serial) != nullptr; }, 60s));

    Reports reports;
    // The output is set on the class, not on one presenter, and is a plain pointer to a local. It
    // is therefore cleared again after the block, before reports goes away.
    DebugMidiControllerPresenter::setOutput(&reports);
    // A weak pointer, so the test itself does not keep the console's manager alive and can see
    // whether it ended.
    std::weak_ptr<DeviceManager> consoleManager;
    {
        // The interactor is handed a factory rather than a manager, which is how the console gets
        // one of its own.
        auto interactor =
            std::make_shared<DebugMidiControllerInterractor>([] { return DeviceManager::create(quickSettings()); });
        DebugMidiControllerPresenter presenter(interactor);
        interactor->setPresenter(&presenter);
        consoleManager = interactor->deviceManager();
        ASSERT_TRUE(mainQueue.pumpUntil(
            [&] {
                for (const auto& device : reports.devices)
                    if (device.name.find("Osmuth") != std::string::npos)
                        return true;
                return false;
            },
            60s))
            << "the console lists the Osmuth";
        presenter.sendCommand("F0 7E 7F 06 01 F7", 0);
        // Exactly one report is needed, although the command never goes out to the pedal.
        ASSERT_EQ(reports.sent.size(), 1u);
        // The console sends nothing, and its log says so.
        EXPECT_EQ(reports.devices.at(0).getFlatLog().rfind("->NOT SENT:[", 0), 0u);
        // Only the start of the log and the text from the closing bracket on are compared; what
        // stands between the brackets is left open.
        EXPECT_NE(reports.devices.at(0).getFlatLog().find("] F0 7E 7F 06 01 F7"), std::string::npos);
        // The presenter is declared after the interactor and so is destroyed first. Unlinking it
        // here leaves the interactor no pointer to a dead presenter.
        interactor->setPresenter(nullptr);
    }
    DebugMidiControllerPresenter::setOutput(nullptr);
    // Its device manager ended with it; the application's pedal stays connected.
    EXPECT_TRUE(consoleManager.expired());
    auto connection = application.getMidiDevice(serial);
    ASSERT_NE(connection, nullptr);
    EXPECT_EQ(connection->getState(), 0);
    EXPECT_NE(application.getDevice(serial), nullptr);
    // The manager is ended while the simulated pedal is still plugged in, so its shutdown does not
    // coincide with a vanishing device.
    application.terminate();
    sim.stop();
}
