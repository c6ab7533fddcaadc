#include "Core.h"

#include "BackupManager/BackupManager.h"
#include "DataManager/DataManager.h"
#include "DeviceManager/DeviceManager.h"
#include "MidiLogger/ConsoleOutput.h"
#include "NetworkManager.h"
#include "Updater/Network.h"
#include "Utils/Analytic/HttpClient.h"
#include "Utils/Analytic/MixPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what the analytics client would post; nothing leaves the process.
class RecordingHttp : public HttpBackend {
public:
    void setHeader(const std::string&, const std::string&) override {}
    void post(const std::string& url, const std::string& payload, Completion completion) override
    {
        {
            std::lock_guard lock(mutex);
            posts.emplace_back(url, payload);
        }
        completion(true);
    }
    void closeAllSessions() override {}

    int count(const std::string& event)
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& [url, payload] : posts)
            if (url.ends_with("/track") && payload.find("\"" + event + "\"") != std::string::npos)
                ++n;
        return n;
    }

    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> posts;
};

std::shared_ptr<RecordingHttp> recordingHttp = std::make_shared<RecordingHttp>();

// The analytics client of this process is made with these settings, whichever
// test makes it first.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        const auto base = std::filesystem::temp_directory_path() / ("orvel-core-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "data");
        std::filesystem::create_directories(base / "config");
        ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        folder = base;
        HttpClient::setSharedBackend(recordingHttp);
        MixPanel::setSettingsProvider([] {
            return MixPanel::Settings{"test://analytics.invalid", "0123456789abcdef0123456789abcdef"};
        });
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

// Lines the engine log prints while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        previous = MidiLog::ConsoleOutput::setSink([this](std::string_view text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    ~ConsoleCapture() { MidiLog::ConsoleOutput::setSink(previous); }
    int count(const std::string& needle)
    {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& line : lines)
            if (line.find(needle) != std::string::npos)
                ++n;
        return n;
    }

private:
    MidiLog::ConsoleOutput::Sink previous;
    std::mutex mutex;
    std::vector<std::string> lines;
};

bool eventually(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// Must come first: it needs an engine that was never started.
TEST(Core, TerminateBeforeAnyStartOnlyCancelsBackups)
{
    Core* core = Core::Instance();
    if (core->deviceManager.load())
        GTEST_SKIP() << "the engine was started earlier in this process";
    ConsoleCapture console;
    core->terminate();
    EXPECT_TRUE(BackupManager::shared().isCancelled());
    EXPECT_FALSE(core->started);
    EXPECT_EQ(core->deviceManager.load(), nullptr);
    EXPECT_EQ(core->dataManager.load(), nullptr);
    EXPECT_EQ(core->networkManager.load(), nullptr);
    EXPECT_EQ(core->logger.load(), nullptr);
    EXPECT_EQ(console.count("LOG"), 0);
}

TEST(Core, InstanceIsOneObjectOfContextCore)
{
    EXPECT_EQ(Core::Instance(), Core::Instance());
    EXPECT_EQ(Core::Instance()->getContext(), MidiLog::Context::Core);
}

TEST(Core, SecondStartOnlyRenewsTheLogAndTerminateKeepsTheDeviceManager)
{
    Core* core = Core::Instance();
    ConsoleCapture console;
    const int appStartsBefore = recordingHttp->count("app_start");

    core->start();
    const auto devices = core->deviceManager.load();
    const auto data = core->dataManager.load();
    const auto network = core->networkManager.load();
    const auto firstLogger = core->logger.load();
    const auto firmwareNetwork = Updater::Network::shared();
    ASSERT_TRUE(devices && data && network && firstLogger && firmwareNetwork);
    EXPECT_TRUE(core->started);
    EXPECT_EQ(devices->getDataManager(), data);

    core->start();
    EXPECT_EQ(core->deviceManager.load(), devices);
    EXPECT_EQ(core->dataManager.load(), data);
    EXPECT_EQ(core->networkManager.load(), network);
    EXPECT_EQ(Updater::Network::shared(), firmwareNetwork);
    EXPECT_NE(core->logger.load(), firstLogger);
    EXPECT_EQ(console.count("Core Started"), 2);

    EXPECT_TRUE(eventually([&] { return recordingHttp->count("app_start") == appStartsBefore + 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(recordingHttp->count("app_start"), appStartsBefore + 1);

    core->terminate();
    EXPECT_FALSE(core->started);
    EXPECT_EQ(core->deviceManager.load(), devices);
    EXPECT_EQ(core->dataManager.load(), nullptr);
    EXPECT_FALSE(network->running);
    EXPECT_TRUE(BackupManager::shared().isCancelled());

    // Stopping again logs nothing more.
    const int linesBefore = console.count("LOG");
    core->stop();
    EXPECT_EQ(console.count("LOG"), linesBefore);
}

TEST(Core, StartAfterTerminateMakesNewServicesAndReportsAgain)
{
    Core* core = Core::Instance();
    core->start();
    const auto devices = core->deviceManager.load();
    const auto data = core->dataManager.load();
    const auto network = core->networkManager.load();
    const auto firmwareNetwork = Updater::Network::shared();
    const int appStarts = recordingHttp->count("app_start");
    core->terminate();

    core->start();
    EXPECT_TRUE(core->started);
    EXPECT_NE(core->deviceManager.load(), devices);
    EXPECT_NE(core->dataManager.load(), data);
    EXPECT_NE(core->networkManager.load(), network);
    EXPECT_NE(Updater::Network::shared(), firmwareNetwork);
    EXPECT_TRUE(core->networkManager.load()->running);
    EXPECT_TRUE(eventually([&] { return recordingHttp->count("app_start") >= appStarts + 1; }));
    core->terminate();
}
