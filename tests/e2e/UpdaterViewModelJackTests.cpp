// The updater's view model over RtMidi on JACK against the pedal-sim program,
// with the newest release served by the firmware test server: it finds the
// pedal, installs the release and shows the pedal back with its new version.

#include "Core/TestSupport/UpdaterFixtures.h"
#include "Core/Updater/ViewModelSupport.h"
#include "JackTestSupport.h"
#include "Support/FirmwareServer.h"

#include "PlatformServices.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "Updater/CoreViewModel.h"
#include "Updater/DeviceScanner.h"
#include "Updater/FirmwareRepository.h"
#include "Updater/Network.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

namespace {

using namespace std::chrono_literals;
using namespace UpdateFlow;
using ViewModelTest::Recorder;

TEST(UpdaterViewModelOnJack, AServerReleaseIsInstalledAndThePedalComesBackCurrent)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    FirmwareTest::FirmwareServer server;
    ASSERT_TRUE(server.listening());
    char serial[32];
    std::snprintf(serial, sizeof serial, "1904%02X%02X0303", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    TempDir dir;
    const auto image = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0113", 6);
    const auto bytes = PedalSim::fileBytes(image);
    const std::string key = FirmwareTest::derivedKeys({{"Tivik", 0x190004}}).at(0);
    server.put("Tivik." + key + "/idx2.2.ini",
               UpdaterFixtures::indexSection(0x1904, "1.13", server.url() + "/files", {"Tivik_0113_fwu.syx"}));
    server.put("files/Tivik_0113_fwu.syx", std::string(bytes.begin(), bytes.end()));

    e2e::SimProcess sim({"--record=" + dir.path.string(), std::string("Tivik:00:0105:") + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    auto timing = Updater::Timing::current();
    timing.waitScale = 0.25;
    const Updater::ScopedTiming waits(timing);
    UpdaterFixtures::forgetStoppedEngineNetwork();
    auto folders = std::make_shared<UpdaterFixtures::Folders>();
    auto settings = std::make_shared<UpdaterFixtures::MemorySettings>();
    settings->setText(Updater::UpdaterSettings::serverKey, server.url());
    Platform::ScopedServices platform([&](PlatformServices& services) {
        services.midi = backend;
        services.folders = folders;
        services.settings = settings;
        services.http = std::make_shared<GoogleHTTPClient>();
    });
    Updater::Network::startNetwork();
    Updater::Network::Infrastructure::resumeNetworking();
    Updater::FirmwareRepository::setInstance(nullptr);
    Updater::DeviceScanner scanner;

    Updater::UpdaterSetup setup;
    setup.serialNumber = bytesOf(serial);
    Recorder record;
    auto vm = std::make_unique<Updater::CoreViewModel>(&setup, &scanner);
    record.attach(*vm);
    const auto changed = [&](const std::function<bool()>& condition) {
        return record.waitFor([&](const Recorder&) { return condition(); });
    };
    ASSERT_TRUE(changed([&] { return vm->isUpdateAvailable() == 2; })) << sim.output();
    EXPECT_EQ(vm->getLatestVersion(), "1.13");
    EXPECT_EQ(vm->getDeviceVersion(), "1.05");

    const auto from = record.stateCount();
    ASSERT_TRUE(vm->performUpdateToLatestVersion());
    ASSERT_TRUE(record.waitFor([&](const Recorder& r) {
        return r.states.size() >= from + 4 &&
               std::vector<int>(r.states.begin() + static_cast<std::ptrdiff_t>(from),
                                r.states.begin() + static_cast<std::ptrdiff_t>(from + 4)) ==
                   std::vector<int>{3, 4, 4, 2};
    })) << ::testing::PrintToString(record.statesAfter(from)) << sim.output();
    EXPECT_TRUE(changed([&] { return vm->getDeviceVersion() == "1.13" && vm->isUpdateAvailable() == 3; }))
        << vm->getDeviceVersion() << sim.output();
    const auto texts = record.textList();
    EXPECT_EQ(texts.front(), "Preparing");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Programming 100%"), texts.end())
        << ::testing::PrintToString(texts);
    EXPECT_EQ(texts.back(), "Finishing");
    EXPECT_EQ(recordedImage(dir, "Tivik", serial), bytes);

    vm->close();
    vm.reset();
    Updater::FirmwareRepository::terminate();
    Updater::Network::Infrastructure::resumeNetworking();
}

} // namespace
