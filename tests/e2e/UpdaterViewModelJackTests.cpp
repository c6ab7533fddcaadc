// The updater's view model over RtMidi on JACK against the pedal-sim program,
// made from the engine's pedal objects as the window's openers make it, with
// the releases on the firmware test server: every flow installs its model's
// newest release, and the server's, the files' and the pedals' faults end in
// the states the window shows.

#include "UpdaterJackSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace {

using namespace UpdaterJack;
using UpdateFlow::recordedImage;
using Updater::ViewState;

std::vector<unsigned char> bytesOfMessages(const std::vector<PedalSim::Message>& messages)
{
    return PedalSim::fileBytes(messages);
}

// The model's key value for its server folder: family and product.
std::uint32_t keyValue(unsigned fidpid) { return ((fidpid & 0xFF00u) << 8) | (fidpid & 0xFFu); }

TEST(UpdaterViewModelOnJack, EveryFlowInstallsTheServersReleaseAndThePedalComesBackCurrent)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string tivik = serialOf("1904", "0303");
    const std::string parrow = serialOf("12010000", "0B0B");
    const std::string kelvane = serialOf("1502", "0101");
    const std::string jq = serialOf("1801", "0C0C");
    const std::string ruvenna = serialOf("1304", "0404");
    Rig rig(backend, {"Tivik:00:0105:" + tivik, "Parrow:00:0105:" + parrow, "Kelvane:00:0105:" + kelvane,
                      "Cendral JQ:00:0105:" + jq, "--bootcode=0108", "Ruvenna:00:0105:" + ruvenna});

    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    const auto tivikImage = PedalSim::testImage(model("Tivik"), "0113", 6);
    const auto parrowImage = PedalSim::kavrinthTestImage(model("Parrow"), "0213", 20, 32);
    const auto kelvaneImage = PedalSim::testImage(model("Kelvane"), "0112", 6);
    const auto ruvennaImage = PedalSim::testImage(model("Ruvenna"), "0119", 4);
    const auto bootCode = DfuFiles::counting(3000);
    const auto dfuFile = DfuFiles::dfuseFile({{0, {{0x08000000, bootCode}}}});
    rig.publish("Tivik", keyValue(0x1904), 0x1904, "1.13", {{"Tivik_0113_fwu.syx", bytesOfMessages(tivikImage)}});
    rig.publish("Parrow", keyValue(0x1201), 0x1201, "2.13", {{"Parrow_0213_fwu.syx", bytesOfMessages(parrowImage)}});
    rig.publish("Kelvane", keyValue(0x1502), 0x1502, "1.12", {{"Kelvane_0112_fwu.syx", bytesOfMessages(kelvaneImage)}});
    std::map<char, std::vector<PedalSim::Message>> parts;
    std::map<std::string, std::vector<unsigned char>> jqFiles;
    for (const char kind : {'&', '"', '$', '%', '#'}) {
        parts[kind] = PedalSim::jqTestPart(model("Cendral JQ"), kind, "0170", 4, 64);
        char name[32];
        std::snprintf(name, sizeof name, "jq_%02X.syx", static_cast<unsigned char>(kind));
        // The release's version is read from its user code's file.
        jqFiles[kind == '"' ? "CendralJQ_0170_fwu.syx" : name] = bytesOfMessages(parts[kind]);
    }
    for (const char* ir : {"Room", "Hall"})
        jqFiles[std::string(ir) + ".syx"] = bytesOfMessages(PedalSim::jqTestIr(model("Cendral JQ"), ir, 3000, 512));
    rig.publish("CendralJQ", keyValue(0x1801), 0x1801, "1.70", jqFiles);
    rig.publish("Ruvenna", keyValue(0x1304), 0x1304, "1.19",
                {{"Ruvenna_0119_fwu.syx", bytesOfMessages(ruvennaImage)},
                 {"1304_0120_fwb.dfu", std::vector<unsigned char>(dfuFile.begin(), dfuFile.end())}});

    const auto fault = rig.start({parrow, jq, ruvenna}, {tivik, kelvane});
    ASSERT_TRUE(fault.empty()) << fault;

    // The JQ flow's second wait of 5000 ms follows its reset: it ends once the
    // simulator has plugged the pedal in again, as a restarted pedal would be.
    std::atomic<int> longWaits{0};
    std::atomic<bool> replugSeen{true};
    std::size_t jqFrom = std::string::npos;
    rig.observeWaits([&](std::chrono::milliseconds asked) {
        if (asked == 5000ms && jqFrom != std::string::npos && ++longWaits == 2)
            replugSeen = rig.sim.waitForOutput(
                [&](const std::string& text) {
                    return text.find("plugged CendralJQ MIDI 1", jqFrom) != std::string::npos;
                },
                2min);
    });

    struct Case {
        const char* what;
        std::string serial;
        std::string version;
        std::vector<int> states;
        std::vector<std::string> texts; // prefixes of progress texts the window is shown
    } cases[] = {
        {"Ruvenna", ruvenna, "1.19", {3, 6, 7, 3, 4, 4, 2}, {"Programming 100%", "Finishing"}},
        {"Cendral JQ", jq, "1.70", {3, 4, 4, 2}, {"Load bootloader ", "Load user code ", "Load IRs  (Hall) "}},
        {"Tivik", tivik, "1.13", {3, 4, 4, 2}, {"Programming 100%", "Finishing"}},
        {"Parrow", parrow, "2.13", {3, 4, 4, 2}, {"Enabling update mode", "Programming 100%"}},
        {"Kelvane", kelvane, "1.12", {3, 4, 4, 2}, {"Programming 100%", "Finishing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto session = rig.open(c.serial);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
            << vm.getLatestVersion() << "\n"
            << rig.sim.output();
        EXPECT_EQ(vm.getLatestVersion(), c.version);
        EXPECT_EQ(vm.getDeviceVersion(), "1.05");

        const auto from = session->record.stateCount();
        const auto simFrom = rig.mark();
        if (c.serial == jq)
            jqFrom = simFrom;
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        ASSERT_TRUE(session->waitStates(from, c.states))
            << ::testing::PrintToString(session->record.statesAfter(from)) << "\n"
            << rig.sim.output().substr(simFrom) << rig.scannerReport(c.serial);
        EXPECT_TRUE(replugSeen) << "the restarted pedal was not plugged in again\n" << rig.sim.output().substr(simFrom);
        EXPECT_TRUE(session->waitFor([&] {
            return vm.getDeviceVersion() == c.version && vm.isUpdateAvailable() == Updater::AvailabilityCurrent;
        })) << vm.getDeviceVersion()
            << "\n"
            << rig.sim.output().substr(simFrom) << rig.scannerReport(c.serial);
        const auto texts = session->record.textList();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), "Preparing");
        for (const auto& text : c.texts)
            EXPECT_TRUE(session->hasText(text)) << text << " in " << ::testing::PrintToString(texts);
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        EXPECT_FALSE(vm.jobRunning());

        if (c.serial == ruvenna) {
            // -1 opens the boot-code step; the transport's fractions follow, to the whole.
            const auto fractions = session->record.dfu;
            ASSERT_GE(fractions.size(), 2u);
            EXPECT_EQ(fractions.front(), -1.0f);
            EXPECT_EQ(fractions.back(), 1.0f);
            EXPECT_TRUE(std::all_of(fractions.begin() + 1, fractions.end(), [](float f) { return f >= 0 && f <= 1; }))
                << ::testing::PrintToString(fractions);
            EXPECT_EQ(rig.dfuDownloads(), 1);
            EXPECT_EQ(rig.dfuFlash(bootCode.size()), std::vector<std::uint8_t>(bootCode.begin(), bootCode.end()));
            // The pedal answers the boot-version query with the new boot code's 1.20.
            const auto device = vm.selectedDevice();
            ASSERT_TRUE(device);
            EXPECT_TRUE(vm.controller().checkIsBootUpdateNeed(device, {1, 8, 0, false}));
            EXPECT_FALSE(vm.controller().checkIsBootUpdateNeed(device, {1, 20, 0, false}));
        }
        jqFrom = std::string::npos;
    }
    EXPECT_EQ(recordedImage(rig.dir, "Tivik", tivik), PedalSim::fileBytes(tivikImage));
    EXPECT_EQ(recordedImage(rig.dir, "Kelvane", kelvane), PedalSim::fileBytes(kelvaneImage));
    EXPECT_EQ(recordedImage(rig.dir, "Ruvenna", ruvenna), PedalSim::fileBytes(ruvennaImage));
    auto parrowWritten = parrowImage;
    parrowWritten.erase(parrowWritten.begin());
    for (auto& m : parrowWritten)
        m[8] = 0x03;
    EXPECT_EQ(recordedImage(rig.dir, "Parrow", parrow), PedalSim::fileBytes(parrowWritten));
    PedalSim::PedalConfig jqConfig;
    jqConfig.model = model("Cendral JQ");
    for (std::size_t i = 0; i + 1 < jq.size(); i += 2)
        jqConfig.serial.push_back(static_cast<unsigned char>(std::stoi(jq.substr(i, 2), nullptr, 16)));
    for (const auto& [kind, messages] : parts) {
        std::ifstream in(PedalSim::recordedPartPath(rig.dir.path.string(), jqConfig, kind), std::ios::binary);
        EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  PedalSim::fileBytes(messages))
            << kind;
    }
    EXPECT_TRUE(std::filesystem::exists(PedalSim::recordedIrPath(rig.dir.path.string(), jqConfig, "Hall")));
}

// The server down or failing, a download cut short, and a pedal that is current.
TEST(UpdaterViewModelOnJack, TheServersFaultsShowAndACurrentPedalIsInstalledAgainOnAsk)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string tivik = serialOf("1904", "0505");
    Rig rig(backend, {"--trace", "Tivik:00:0105:" + tivik});
    const auto current = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0105", 3);
    const auto newer = PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0113", 3);
    const std::string key = FirmwareTest::derivedKeys({{"Tivik", keyValue(0x1904)}}).at(0);
    const std::string index = "/Tivik." + key + "/idx2.2.ini";
    const auto fault = rig.start({}, {tivik});
    ASSERT_TRUE(fault.empty()) << fault;

    // No server listening, then one answering 500: nothing known, the error screen.
    for (const bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "500" : "none listening");
        if (listening)
            rig.server.setRules("{\"" + index + "\": {\"status\": 500}}");
        rig.useServer(listening ? rig.server.url() : "http://127.0.0.1:1");
        auto session = rig.open(tivik);
        ASSERT_TRUE(session->vm);
        EXPECT_TRUE(session->waitFor([&] {
            return session->vm->getLatestVersion() == "-" && session->vm->getState() == ViewState::Error;
        })) << session->vm->getLatestVersion();
        EXPECT_EQ(session->vm->lookupFailureReason(),
                  listening ? "The update server gave no firmware for this pedal: " + rig.server.url()
                            : std::string("The update server could not be reached: http://127.0.0.1:1"));
    }

    // A release the server cannot deliver whole, or that is not this pedal's:
    // the error page says which file, no version is shown, nothing is
    // offered, here or in the right panel (which asks the same repository).
    const std::string filePath = "/files/Tivik_0113_fwu.syx";
    const std::string address = rig.server.url() + filePath;
    const struct {
        const char* what;
        std::string rule;
        std::vector<unsigned char> served;
        std::string reason;
    } faults[] = {
        {"cut short", "{\"cut\": 40}", bytesOfMessages(newer),
         "The update server's file for this pedal could not be downloaded: " + address},
        {"missing", "{\"status\": 404}", bytesOfMessages(newer),
         "The update server's file for this pedal could not be downloaded: " + address},
        {"another model's", "{}",
         bytesOfMessages(PedalSim::testImage(PedalSim::findModel("Kelvane").value(), "0113", 3)),
         "The update server's file is not firmware for this pedal: Tivik_0113_fwu.syx"},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.what);
        rig.server.setRules("{\"" + filePath + "\": " + fault.rule + "}");
        rig.publish("Tivik", keyValue(0x1904), 0x1904, "1.13", {{"Tivik_0113_fwu.syx", fault.served}});
        rig.useServer(rig.server.url());
        auto session = rig.open(tivik);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        const auto simFrom = rig.mark();
        EXPECT_TRUE(session->waitFor([&] { return vm.getState() == ViewState::Error; })) << vm.getLatestVersion();
        EXPECT_EQ(vm.lookupFailureReason(), fault.reason);
        EXPECT_EQ(vm.getLatestVersion(), "-");
        EXPECT_EQ(vm.isUpdateAvailable(), Updater::AvailabilityUnknown);
        EXPECT_EQ(vm.installUnavailableReason(), fault.reason);
        EXPECT_TRUE(vm.isLocalUpdateAvailable());
        EXPECT_FALSE(vm.performUpdateToLatestVersion());
        std::promise<std::shared_ptr<Updater::Version>> offered;
        Updater::FirmwareRepository::Instance()->getVersion(
            0x1904, [&offered](std::shared_ptr<Updater::Version> version) { offered.set_value(std::move(version)); });
        EXPECT_EQ(offered.get_future().get(), nullptr);
        EXPECT_EQ(updateTrafficSince(rig.sim.output(), simFrom), 0u);
    }

    // A slow look-up: the install takes no click until it answers, and says why.
    {
        SCOPED_TRACE("slow look-up");
        rig.server.setRules("{\"" + index + "\": {\"wait\": \"go\"}}");
        rig.publish("Tivik", keyValue(0x1904), 0x1904, "1.13", {{"Tivik_0113_fwu.syx", bytesOfMessages(newer)}});
        rig.useServer(rig.server.url());
        auto session = rig.open(tivik);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitFor([&] { return vm.getState() == ViewState::DeviceInfo; }));
        EXPECT_EQ(vm.getLatestVersion(), "...");
        EXPECT_EQ(vm.installUnavailableReason(), "Looking for the newest firmware...");
        rig.server.release("go");
        EXPECT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }));
        EXPECT_EQ(vm.installUnavailableReason(), "");
    }

    // Current already; asked to, it installs the release again.
    rig.server.setRules("{}");
    rig.publish("Tivik", keyValue(0x1904), 0x1904, "1.05", {{"Tivik_0105_fwu.syx", bytesOfMessages(current)}});
    rig.useServer(rig.server.url());
    {
        auto session = rig.open(tivik);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityCurrent; }))
            << vm.getLatestVersion();
        const auto from = session->record.stateCount();
        vm.reinstall();
        EXPECT_TRUE(session->waitStates(from, {0}));
        // The selection tells its state twice: an update started between the
        // two would find the second among its own states.
        EXPECT_TRUE(session->waitSelected(from));
        EXPECT_TRUE(session->waitFor([&] {
            return vm.getState() == ViewState::DeviceInfo && vm.isUpdateAvailable() == Updater::AvailabilityCurrent;
        }));
        const auto start = session->record.stateCount();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        EXPECT_TRUE(session->waitStates(start, {3, 4, 4, 2}))
            << ::testing::PrintToString(session->record.statesAfter(start));
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    }
    EXPECT_EQ(recordedImage(rig.dir, "Tivik", tivik), PedalSim::fileBytes(current));

    // No server set: the reason, and a file the user has updates the pedal all the same.
    {
        SCOPED_TRACE("no server");
        rig.useServer("");
        auto session = rig.open(tivik);
        ASSERT_TRUE(session->vm);
        EXPECT_TRUE(session->waitFor([&] { return session->vm->getState() == ViewState::Error; }));
        EXPECT_EQ(session->vm->lookupFailureReason(), "No update server is set.");
        // A file the user has still updates the pedal from there.
        EXPECT_TRUE(session->vm->isLocalUpdateAvailable());
        const auto file = rig.dir.write("Tivik_0113_fwu.syx", newer);
        ASSERT_TRUE(session->vm->isCompatibleToCurrentDevice({file}));
        const auto from = session->record.stateCount();
        session->vm->performUpdateToFile({file});
        EXPECT_TRUE(session->waitStates(from, {3, 4, 4, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from)) << rig.sim.output();
        EXPECT_TRUE(session->waitFor([&] { return session->vm->getDeviceVersion() == "1.13"; }));
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        // The result stays: the look-ups the window keeps making, one every
        // 2 s, say the missing server at the install button only. Ten rounds
        // of the scanner take 3 s at the least.
        ASSERT_TRUE(rig.scanner.waitForRounds(10, 2min));
        EXPECT_EQ(session->vm->getState(), ViewState::DeviceInfo)
            << ::testing::PrintToString(session->record.statesAfter(from));
        const auto after = session->record.statesAfter(from);
        EXPECT_EQ(std::count(after.begin(), after.end(), static_cast<int>(ViewState::Error)), 0);
        EXPECT_EQ(session->vm->installUnavailableReason(), "No update server is set.");
    }
    EXPECT_EQ(recordedImage(rig.dir, "Tivik", tivik), PedalSim::fileBytes(newer));
}

// The pedal's program ends in the middle of the programming: the update ends
// on its own, failed and saying so, well before the flow's retries would; the
// pedal started again is found and the update is finished from there. An
// Osmuth and a Parrow (through its bootloader) were left in their bootloader,
// and are shown as such, never with the firmware they had; a Cendral JQ takes
// its parts in its application, which keeps the firmware it runs.
TEST(UpdaterViewModelOnJack, APedalGoneMidProgrammingEndsInterruptedAndIsFinishedWhenBack)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    struct Case {
        const char* what;
        std::string pedal; // the simulator's pedal argument
        unsigned fidpid;
        const char* server; // the model's folder name on the server
        std::string version;
        std::map<std::string, std::vector<unsigned char>> files;
        bool boot; // back in its bootloader
        std::vector<unsigned char> recorded;
        char jqPart = 0; // the JQ part recorded whole, else the image
    };
    const auto osmuthImage = PedalSim::testImage(model("Osmuth"), "0145", 300);
    const auto parrowImage = PedalSim::kavrinthTestImage(model("Parrow"), "0213", 300, 32);
    auto parrowWritten = parrowImage;
    parrowWritten.erase(parrowWritten.begin());
    for (auto& m : parrowWritten)
        m[8] = 0x03;
    const auto jqPart = PedalSim::jqTestPart(model("Cendral JQ"), '"', "0170", 300, 64);
    const std::string osmuth = serialOf("1303", "1111");
    const std::string parrow = serialOf("12010000", "1212");
    const std::string jq = serialOf("1801", "1313");
    const Case cases[] = {
        {"Osmuth",
         "Osmuth:00:0135:" + osmuth,
         0x1303,
         "Osmuth",
         "1.45",
         {{"Osmuth_0145_fwu.syx", bytesOfMessages(osmuthImage)}},
         true,
         PedalSim::fileBytes(osmuthImage)},
        {"Parrow",
         "Parrow:00:0135:" + parrow,
         0x1201,
         "Parrow",
         "2.13",
         {{"Parrow_0213_fwu.syx", bytesOfMessages(parrowImage)}},
         true,
         PedalSim::fileBytes(parrowWritten)},
        {"Cendral JQ",
         "Cendral JQ:00:0135:" + jq,
         0x1801,
         "CendralJQ",
         "1.70",
         {{"CendralJQ_0170_fwu.syx", bytesOfMessages(jqPart)}},
         false,
         PedalSim::fileBytes(jqPart),
         '"'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string serial = c.pedal.substr(c.pedal.rfind(':') + 1);
        Rig rig(backend, {c.pedal});
        rig.publish(c.server, keyValue(c.fidpid), c.fidpid, c.version, c.files);
        const auto fault = rig.start({serial});
        ASSERT_TRUE(fault.empty()) << fault;
        auto session = rig.open(serial);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
            << vm.getLatestVersion();
        EXPECT_EQ(vm.getDeviceVersion(), "1.35");

        auto from = session->record.stateCount();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        ASSERT_TRUE(session->record.waitFor([](const ViewModelTest::Recorder& r) {
            return std::any_of(r.texts.begin(), r.texts.end(), [](const auto& t) { return t.second >= 0.3f; });
        })) << ::testing::PrintToString(session->record.textList())
            << rig.sim.output();
        ASSERT_TRUE(rig.sim.signal(SIGTERM));
        EXPECT_FALSE(session->hasText("Programming 100%"));
        // Failed, and it stays on its result while the pedal is away.
        EXPECT_TRUE(session->waitStates(from, {3, 5, 5}))
            << ::testing::PrintToString(session->record.statesAfter(from));
        EXPECT_TRUE(session->waitFor([&] { return !vm.jobRunning(); }));
        EXPECT_EQ(vm.getState(), ViewState::UpdateResultFailed);
        // The JQ names the part it did not get whole.
        EXPECT_EQ(vm.failureReason(), std::string("The update was interrupted. Connect the pedal again to finish it.") +
                                          (c.jqPart ? " The user code was not sent." : ""));

        // Back: found, and offered the update that finishes it.
        from = session->record.stateCount();
        std::vector<std::string> again{"--record=" + rig.dir.path.string()};
        if (c.boot)
            again.push_back("--boot");
        again.push_back(c.pedal);
        e2e::SimProcess back(again);
        ASSERT_TRUE(back.waitReady(15s)) << back.output();
        ASSERT_TRUE(session->waitFor([&] {
            return vm.getState() == ViewState::DeviceInfo && vm.isInBootloader() == c.boot &&
                   vm.isUpdateAvailable() == Updater::AvailabilityNewer && vm.getLatestVersion() == c.version;
        })) << ::testing::PrintToString(session->record.statesAfter(from))
            << vm.getLatestVersion() << "\n"
            << rig.scannerReport(serial);
        EXPECT_EQ(vm.getDeviceVersion(), c.boot ? "BOOTLOADER" : "1.35");

        from = session->record.stateCount();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        EXPECT_TRUE(session->waitStates(from, {3, 4, 4, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from)) << back.output();
        EXPECT_TRUE(session->waitFor([&] { return vm.getDeviceVersion() == c.version && !vm.isInBootloader(); }))
            << vm.getDeviceVersion();
        EXPECT_EQ(vm.failureReason(), "");
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        if (c.jqPart) {
            PedalSim::PedalConfig config;
            config.model = model(c.what);
            for (std::size_t i = 0; i + 1 < serial.size(); i += 2)
                config.serial.push_back(static_cast<unsigned char>(std::stoi(serial.substr(i, 2), nullptr, 16)));
            std::ifstream in(PedalSim::recordedPartPath(rig.dir.path.string(), config, c.jqPart), std::ios::binary);
            EXPECT_EQ(std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      c.recorded);
        } else {
            EXPECT_EQ(recordedImage(rig.dir, c.what, serial), c.recorded);
        }
    }
}

// A Parrow that stops answering halfway, and files the pedal cannot take.
TEST(UpdaterViewModelOnJack, APedalsFaultsAndBadFilesEndFailedAndASecondUpdateSucceeds)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string jq = serialOf("1801", "0D0D");
    const std::string parrow = serialOf("12010000", "0E0E");
    Rig rig(backend, {"Cendral JQ:00:0105:" + jq, "--fw-silent-after=8", "Parrow:00:0105:" + parrow});
    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    const auto parrowImage = PedalSim::kavrinthTestImage(model("Parrow"), "0213", 20, 32);
    rig.publish("Parrow", keyValue(0x1201), 0x1201, "2.13", {{"Parrow_0213_fwu.syx", bytesOfMessages(parrowImage)}});
    rig.publish(
        "CendralJQ", keyValue(0x1801), 0x1801, "1.05",
        {{"CendralJQ_0105_fwu.syx", bytesOfMessages(PedalSim::jqTestPart(model("Cendral JQ"), '"', "0105", 2))}});
    const auto fault = rig.start({jq, parrow});
    ASSERT_TRUE(fault.empty()) << fault;

    {
        SCOPED_TRACE("Cendral JQ");
        auto session = rig.open(jq);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        // Another model's file, and a damaged part.
        const auto tivikFile = rig.dir.write("Tivik_0113_fwu.syx", PedalSim::testImage(model("Tivik"), "0113", 3));
        EXPECT_FALSE(vm.isCompatibleToCurrentDevice({tivikFile}));
        auto damaged = bytesOfMessages(PedalSim::jqTestPart(model("Cendral JQ"), '"', "0170", 4, 64));
        damaged[damaged.size() / 2] = 0x90;
        const auto damagedFile = rig.dir.write("jq_damaged.syx", damaged);
        auto from = session->record.stateCount();
        auto simFrom = rig.mark();
        vm.performUpdateToFile({damagedFile});
        EXPECT_TRUE(session->waitStates(from, {3, 5, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from));
        EXPECT_EQ(session->record.countText("Firmware file check failed: jq_damaged.syx"), 1);
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        // Nothing reached the pedal: it never left for its bootloader.
        EXPECT_EQ(rig.sim.output().find("unplugged", simFrom), std::string::npos);

        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    }

    {
        SCOPED_TRACE("Parrow");
        auto session = rig.open(parrow);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
            << vm.getLatestVersion();
        auto from = session->record.stateCount();
        auto simFrom = rig.mark();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        EXPECT_TRUE(session->waitStates(from, {3, 5, 5, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from)) << rig.sim.output().substr(simFrom);
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        // Left in its bootloader, and listed so once the scanner, reset by
        // the result phase, has read the pedal's identity again.
        EXPECT_TRUE(session->waitFor([&] {
            const auto device = vm.selectedDevice();
            const auto listed =
                device ? rig.scanner.deviceCopy(std::string(device->esn.begin(), device->esn.end())) : std::nullopt;
            return listed && listed->isBootloader();
        })) << rig.sim.output().substr(simFrom);

        ASSERT_TRUE(rig.sim.signal(SIGUSR2));
        ASSERT_TRUE(rig.sim.waitForOutput(
            [&](const std::string& text) { return text.find("firmware faults cleared", simFrom) != std::string::npos; },
            1min));
        from = session->record.stateCount();
        simFrom = rig.mark();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        EXPECT_TRUE(session->waitStates(from, {3, 4, 4, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from)) << rig.sim.output().substr(simFrom);
        EXPECT_TRUE(session->waitFor([&] { return vm.getDeviceVersion() == "2.13"; })) << vm.getDeviceVersion();
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    }
}

// The user cancels between the two files of a JQ update's user code, while
// the pedal acknowledges every message: the update ends failed before the
// second file, and the pedal is told to restart into the firmware it runs.
TEST(UpdaterViewModelOnJack, ACancelInTheMiddleOfAJQUpdateEndsItFailed)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string jq = serialOf("1801", "0F0F");
    Rig rig(backend, {"Cendral JQ:00:0105:" + jq});
    const auto model = [](const char* name) { return PedalSim::findModel(name).value(); };
    rig.publish(
        "CendralJQ", keyValue(0x1801), 0x1801, "1.05",
        {{"CendralJQ_0105_fwu.syx", bytesOfMessages(PedalSim::jqTestPart(model("Cendral JQ"), '"', "0105", 2))}});
    const auto fault = rig.start({jq});
    ASSERT_TRUE(fault.empty()) << fault;
    auto session = rig.open(jq);
    ASSERT_TRUE(session->vm);
    auto& vm = *session->vm;
    ASSERT_TRUE(session->waitSelected());

    // The flow's wait after the first file holds it until the test has cancelled.
    std::promise<void> parked;
    std::promise<void> cancelled;
    const auto resume = cancelled.get_future().share();
    std::atomic<bool> once{false};
    rig.observeWaits([&, resume](std::chrono::milliseconds asked) {
        if (asked == 500ms && session->hasText("Load user code ") && !once.exchange(true)) {
            parked.set_value();
            resume.wait_for(2min);
        }
    });
    struct StopObserving {
        Rig& rig;
        ~StopObserving() { rig.observeWaits({}); }
    } stopObserving{rig};

    const auto simFrom = rig.mark();
    const auto first = rig.dir.write("jq_user1.syx", PedalSim::jqTestPart(model("Cendral JQ"), '"', "0170", 6, 64));
    const auto second = rig.dir.write("jq_user2.syx", PedalSim::jqTestPart(model("Cendral JQ"), '"', "0170", 6, 64));
    const auto from = session->record.stateCount();
    vm.performUpdateToFile({first, second});
    ASSERT_EQ(parked.get_future().wait_for(2min), std::future_status::ready) << rig.sim.output().substr(simFrom);
    const auto texts = session->record.textList().size();
    vm.cancelUpdate();
    cancelled.set_value();

    EXPECT_TRUE(session->waitStates(from, {3, 5, 5, 2}))
        << ::testing::PrintToString(session->record.statesAfter(from)) << rig.sim.output().substr(simFrom);
    EXPECT_EQ(session->record.countText("Canceling..."), 1);
    ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    EXPECT_FALSE(vm.jobRunning());
    EXPECT_EQ(vm.failureReason(), "The update was cancelled. The user code was not sent.");
    // Nothing of the second file was reported sent.
    const auto after = session->record.textList();
    EXPECT_TRUE(std::none_of(after.begin() + static_cast<std::ptrdiff_t>(texts), after.end(), [](const std::string& t) {
        return t.rfind("Load user code ", 0) == 0;
    })) << ::testing::PrintToString(after);
    // The reset restarted the pedal on its ports.
    EXPECT_NE(rig.sim.output().find("plugged CendralJQ MIDI 1", simFrom), std::string::npos)
        << rig.sim.output().substr(simFrom);
}

// A Cendral JQ 2.00 taking 2.20 from the server goes once it has restarted
// after its code parts: the updater had seen it back on its ports, and asks
// it again there. The run ends as interrupted as soon as it has gone (only
// that ends it: its return limit is an hour), saying that the impulse
// response was not sent; the pedal back, on the firmware of its code parts,
// is offered the update that finishes it, which sends it.
TEST(UpdaterViewModelOnJack, AJQGoneAfterItsResetEndsInterruptedNamingWhatItLacksAndIsFinishedWhenBack)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const auto model = PedalSim::findModel("Cendral JQ").value();
    const std::string jq = serialOf("1801", "1414");
    Rig rig(backend, {"--trace", "Cendral JQ:00:0200:" + jq});
    rig.publish("CendralJQ", keyValue(0x1801), 0x1801, "2.20",
                {{"CendralJQ_0220_fwu.syx", bytesOfMessages(PedalSim::jqTestPart(model, '"', "0220", 4, 64))},
                 {"jq_rootfs.syx", bytesOfMessages(PedalSim::jqTestPart(model, '&', "0220", 4, 64))},
                 {"Room.syx", bytesOfMessages(PedalSim::jqTestIr(model, "Room", 3000, 512))}});
    auto timing = Updater::Timing::current();
    timing.kavrinth.jqReturn = std::chrono::hours(1);
    const Updater::ScopedTiming onlyItsGoingEndsTheWait(timing);
    const auto fault = rig.start({jq});
    ASSERT_TRUE(fault.empty()) << fault;
    auto session = rig.open(jq);
    ASSERT_TRUE(session->vm);
    auto& vm = *session->vm;
    ASSERT_TRUE(session->waitSelected());
    ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
        << vm.getLatestVersion();

    auto from = session->record.stateCount();
    const auto simFrom = rig.mark();
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    // Stopped once it is back on its ports after the reset and asked there:
    // an identity request that reaches it before it has left them (a loaded
    // machine restarts it late) would have it stopped before its restart.
    ASSERT_TRUE(rig.sim.waitForOutput(
        [&](const std::string& text) {
            const auto reset = text.find("in: F0 00 01 55 18 01 1B 09 58 F7", simFrom);
            const auto back = reset == std::string::npos ? reset : text.find("plugged CendralJQ MIDI 1", reset);
            return back != std::string::npos && text.find("in: F0 7E 7F 06 01 F7", back) != std::string::npos;
        },
        2min))
        << rig.sim.output().substr(simFrom);
    ASSERT_TRUE(rig.sim.signal(SIGTERM));
    EXPECT_TRUE(session->waitStates(from, {3, 5, 5})) << ::testing::PrintToString(session->record.statesAfter(from));
    EXPECT_TRUE(session->waitFor([&] { return !vm.jobRunning(); }));
    EXPECT_EQ(vm.getState(), ViewState::UpdateResultFailed);
    EXPECT_EQ(vm.failureReason(),
              "The update was interrupted. Connect the pedal again to finish it. The impulse responses were not sent.");
    EXPECT_EQ(rig.sim.output().find("in: F0 00 01 55 18 01 50 01", simFrom), std::string::npos)
        << "an impulse response frame was sent";

    // Back, on the firmware its code parts brought.
    from = session->record.stateCount();
    e2e::SimProcess back({"--record=" + rig.dir.path.string(), "Cendral JQ:00:0220:" + jq});
    ASSERT_TRUE(back.waitReady(15s)) << back.output();
    ASSERT_TRUE(session->waitFor([&] {
        return vm.getState() == ViewState::DeviceInfo && vm.isUpdateAvailable() == Updater::AvailabilityNewer &&
               vm.getLatestVersion() == "2.20";
    })) << ::testing::PrintToString(session->record.statesAfter(from))
        << vm.getLatestVersion() << "\n"
        << rig.scannerReport(jq);
    EXPECT_EQ(vm.getDeviceVersion(), "2.20");
    EXPECT_EQ(vm.finishNote(), "The last update did not send the impulse responses: install the update to finish it.");

    from = session->record.stateCount();
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    EXPECT_TRUE(session->waitStates(from, {3, 4, 4, 2}))
        << ::testing::PrintToString(session->record.statesAfter(from)) << back.output();
    EXPECT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityCurrent; }));
    EXPECT_EQ(vm.finishNote(), "");
    ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    PedalSim::PedalConfig config;
    config.model = model;
    for (std::size_t i = 0; i + 1 < jq.size(); i += 2)
        config.serial.push_back(static_cast<unsigned char>(std::stoi(jq.substr(i, 2), nullptr, 16)));
    EXPECT_TRUE(std::filesystem::exists(PedalSim::recordedIrPath(rig.dir.path.string(), config, "Room")));
}

// An Osmuth is cancelled in the middle of its programming: the result says so
// and that the pedal waits in its bootloader, where the window shows it. With
// no server set, the file of that release the user has finishes it there.
TEST(UpdaterViewModelOnJack, AnOsmuthCancelledMidProgrammingWaitsInItsBootloaderAndIsFinishedFromAFileWithoutAServer)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string osmuth = serialOf("1303", "1515");
    Rig rig(backend, {"Osmuth:00:0135:" + osmuth});
    const auto image = PedalSim::testImage(PedalSim::findModel("Osmuth").value(), "0145", 300);
    rig.publish("Osmuth", keyValue(0x1303), 0x1303, "1.45", {{"Osmuth_0145_fwu.syx", bytesOfMessages(image)}});
    const auto fault = rig.start({osmuth});
    ASSERT_TRUE(fault.empty()) << fault;
    {
        auto session = rig.open(osmuth);
        ASSERT_TRUE(session->vm);
        auto& vm = *session->vm;
        ASSERT_TRUE(session->waitSelected());
        ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
            << vm.getLatestVersion();
        const auto from = session->record.stateCount();
        ASSERT_TRUE(vm.performUpdateToLatestVersion());
        ASSERT_TRUE(session->record.waitFor([](const ViewModelTest::Recorder& r) {
            return std::any_of(r.texts.begin(), r.texts.end(), [](const auto& t) { return t.second >= 0.3f; });
        })) << ::testing::PrintToString(session->record.textList());
        EXPECT_EQ(vm.cancelUnavailableReason(), "");
        vm.cancelUpdate();
        EXPECT_TRUE(session->waitStates(from, {3, 5, 5, 2}))
            << ::testing::PrintToString(session->record.statesAfter(from));
        ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
        EXPECT_EQ(vm.failureReason(),
                  "The update was cancelled; the pedal waits in its bootloader: install the update to finish it.");
        EXPECT_TRUE(session->waitFor([&] { return vm.isInBootloader(); }));
        EXPECT_EQ(vm.finishNote(), "The pedal is waiting in its bootloader: install the update to finish it.");
    }

    rig.useServer("");
    auto session = rig.open(osmuth);
    ASSERT_TRUE(session->vm);
    auto& vm = *session->vm;
    ASSERT_TRUE(session->waitFor([&] { return vm.getState() == ViewState::Error && vm.isInBootloader(); }));
    EXPECT_EQ(vm.lookupFailureReason(), "No update server is set.");
    ASSERT_TRUE(vm.isLocalUpdateAvailable());
    const auto file = rig.dir.write("Osmuth_0145_fwu.syx", image);
    ASSERT_TRUE(vm.isCompatibleToCurrentDevice({file}));
    const auto from = session->record.stateCount();
    vm.performUpdateToFile({file});
    EXPECT_TRUE(session->waitStates(from, {3, 4, 4, 2}))
        << ::testing::PrintToString(session->record.statesAfter(from)) << rig.sim.output();
    EXPECT_TRUE(session->waitFor([&] { return vm.getDeviceVersion() == "1.45" && !vm.isInBootloader(); }))
        << vm.getDeviceVersion();
    ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    EXPECT_EQ(recordedImage(rig.dir, "Osmuth", osmuth), PedalSim::fileBytes(image));
}

// An Osmuth that stays on its ports but stops answering in the middle of its
// programming: its message gets its 25 attempts, no more, and the run ends
// as interrupted.
TEST(UpdaterViewModelOnJack, APedalThatStopsAnsweringEndsInterruptedAfterOneMessagesAttempts)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string osmuth = serialOf("1303", "1616");
    Rig rig(backend, {"--trace", "--fw-silent-after=40", "Osmuth:00:0135:" + osmuth});
    const auto image = PedalSim::testImage(PedalSim::findModel("Osmuth").value(), "0145", 100);
    rig.publish("Osmuth", keyValue(0x1303), 0x1303, "1.45", {{"Osmuth_0145_fwu.syx", bytesOfMessages(image)}});
    auto timing = Updater::Timing::current();
    timing.connectionReplyWait = 500ms;
    const Updater::ScopedTiming shortReplies(timing);
    const auto fault = rig.start({osmuth});
    ASSERT_TRUE(fault.empty()) << fault;
    auto session = rig.open(osmuth);
    ASSERT_TRUE(session->vm);
    auto& vm = *session->vm;
    ASSERT_TRUE(session->waitSelected());
    ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }))
        << vm.getLatestVersion();
    const auto from = session->record.stateCount();
    const auto simFrom = rig.mark();
    ASSERT_TRUE(vm.performUpdateToLatestVersion());
    EXPECT_TRUE(session->waitStates(from, {3, 5, 5})) << ::testing::PrintToString(session->record.statesAfter(from));
    ASSERT_TRUE(session->drain()) << "the update queue did not come to its end";
    EXPECT_EQ(vm.failureReason(), "The update was interrupted. Connect the pedal again to finish it.");
    const auto sent = [&](const PedalSim::Message& message) {
        std::string line = "in:";
        char byte[4];
        for (const auto b : message) {
            std::snprintf(byte, sizeof byte, " %02X", b);
            line += byte;
        }
        line += "\n";
        std::size_t n = 0;
        const auto output = rig.sim.output();
        for (auto at = output.find(line, simFrom); at != std::string::npos; at = output.find(line, at + 1))
            ++n;
        return n;
    };
    // The message it stopped at (the 41st, or earlier when a late answer
    // had a message sent twice) was the last one sent, 25 times.
    std::size_t last = 0;
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < image.size(); ++i) {
        counts.push_back(sent(image[i]));
        if (counts.back() > 0)
            last = i;
    }
    EXPECT_EQ(counts[last], 25u) << ::testing::PrintToString(counts);
    EXPECT_LE(last, 40u) << ::testing::PrintToString(counts);
}

// The pedal the updater shows is unplugged: it is asked for, with nothing to
// install, until it is back.
TEST(UpdaterViewModelOnJack, APedalUnpluggedWhileTheUpdaterIsOpenIsAskedForUntilItIsBack)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string tivik = serialOf("1904", "1717");
    Rig rig(backend, {"Tivik:00:0105:" + tivik});
    rig.publish("Tivik", keyValue(0x1904), 0x1904, "1.13",
                {{"Tivik_0113_fwu.syx",
                  bytesOfMessages(PedalSim::testImage(PedalSim::findModel("Tivik").value(), "0113", 3))}});
    const auto fault = rig.start({}, {tivik});
    ASSERT_TRUE(fault.empty()) << fault;
    auto session = rig.open(tivik);
    ASSERT_TRUE(session->vm);
    auto& vm = *session->vm;
    ASSERT_TRUE(session->waitSelected());
    ASSERT_TRUE(session->waitFor([&] { return vm.isUpdateAvailable() == Updater::AvailabilityNewer; }));
    EXPECT_FALSE(vm.isPedalAway());

    ASSERT_TRUE(rig.sim.signal(SIGTERM));
    EXPECT_TRUE(session->waitFor([&] { return vm.getState() == ViewState::Scan && vm.isPedalAway(); }))
        << static_cast<int>(vm.getState());

    e2e::SimProcess back({"--record=" + rig.dir.path.string(), "Tivik:00:0105:" + tivik});
    ASSERT_TRUE(back.waitReady(15s)) << back.output();
    EXPECT_TRUE(session->waitFor([&] {
        return vm.getState() == ViewState::DeviceInfo && !vm.isPedalAway() &&
               vm.isUpdateAvailable() == Updater::AvailabilityNewer;
    })) << static_cast<int>(vm.getState());
}

} // namespace
