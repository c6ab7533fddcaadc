/*
 * Checks the life cycle of the process-wide engine object: start, a repeated start, terminate and
 * a fresh start, by comparing its service pointers before and after each step. A global
 * environment supplies a temporary data folder and an HTTP backend that only records, so analytics
 * events can be counted without a network. The two death tests need an engine that was never
 * started or shut it down for good, so each runs in a child process and reports through its exit
 * code and stderr. The other tests share one Core and one recorder, so they count events from a
 * baseline and leave the engine stopped.
 */
#include "Core.h"

#include "BackupManager/BackupManager.h"
#include "DataManager/DataManager.h"
#include "DefaultFolderProvider.h"
#include "DeviceManager/DeviceManager.h"
#include "MidiLogger/ConsoleOutput.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "Updater/Network.h"
#include "Utils/Analytic/HttpClient.h"
#include "Utils/Analytic/MixPanel.h"
#include "Utils/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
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
            // The lock covers only the list. It is released before the completion runs, because a
            // completion that posts again would otherwise lock this mutex twice on one thread.
            std::lock_guard lock(mutex);
            posts.emplace_back(url, payload);
        }
        posted.notify_all();
        // Reports success at once, on the thread that posted.
        completion(true);
    }
    void closeAllSessions() override {}

    int count(const std::string& event)
    {
        std::lock_guard lock(mutex);
        return countLocked(event);
    }

    // Waits (with a generous bound) until `event` has been posted at least `n` times.
    bool waitForCount(const std::string& event, int n)
    {
        // The wait has to give up the lock while it sleeps, which lock_guard cannot do; otherwise
        // post could never add the awaited event.
        std::unique_lock lock(mutex);
        return posted.wait_for(lock, std::chrono::seconds(10), [&] { return countLocked(event) >= n; });
    }

    std::mutex mutex;
    std::condition_variable posted;
    std::vector<std::pair<std::string, std::string>> posts;

private:
    // The caller must hold the mutex. It is not recursive, so count and waitForCount lock it first
    // and this method does not.
    int countLocked(const std::string& event) const
    {
        // The name is searched with its quotes, so "app_start" does not match an event whose name
        // merely contains it. Posts to addresses that do not end in /track are left out.
        int n = 0;
        for (const auto& [url, payload] : posts)
            if (url.ends_with("/track") && payload.find("\"" + event + "\"") != std::string::npos)
                ++n;
        return n;
    }
};

// One recorder for the whole process: the environment hands it to the services, and the tests read
// their counts from it.
std::shared_ptr<RecordingHttp> recordingHttp = std::make_shared<RecordingHttp>();

// The analytics client of this process is made with these settings, whichever
// test makes it first.
class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // The process id keeps runs at the same time apart, and also gives each death test child a
        // folder of its own, which the child removes itself.
        const auto base = std::filesystem::temp_directory_path() / ("orvel-core-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(base / "data");
        std::filesystem::create_directories(base / "config");
        ::setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
        folder = base;
        // base is a local variable, so it is captured by copy and the function stays valid after
        // SetUp returns.
        platform.emplace([base](PlatformServices& services) {
            services.folders = std::make_shared<DataFolder>((base / "data" / "Orvel").string());
            services.http = recordingHttp;
            // The .invalid domain is reserved and never resolves, so even a backend that did send
            // would reach no server.
            services.analyticsSettings = [] {
                return MixPanel::Settings{"https://analytics.invalid", "0123456789abcdef0123456789abcdef"};
            };
        });
    }
    void TearDown() override
    {
        // Ends the override of the services before the folder they point to is removed.
        platform.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::optional<Platform::ScopedServices> platform;

private:
    class DataFolder final : public DefaultFolderProvider {
    public:
        explicit DataFolder(std::string path) : path_(std::move(path)) {}
        std::string getLocalFolder() override { return path_; }

    private:
        std::string path_;
    };
};

// Runs before main, as registration has to come before the tests start. GoogleTest owns the object
// and deletes it; this pointer only lets the death tests reach the folder.
EngineEnvironment* const environment =
    static_cast<EngineEnvironment*>(::testing::AddGlobalTestEnvironment(new EngineEnvironment));

// Lines the engine log prints while it lives.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The sink holds a pointer to this object, so the object must stay where it is until the
        // destructor puts the former sink back.
        previous = MidiLog::ConsoleOutput::setSink([this](std::string_view text) {
            // Engine threads may print while the test thread counts.
            std::lock_guard lock(mutex);
            lines.emplace_back(text);
        });
    }
    ~ConsoleCapture() { MidiLog::ConsoleOutput::setSink(previous); }
    // Counts printed texts and not occurrences: a text that holds the needle twice adds one.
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

} // namespace

// Runs in a process of its own, whose engine was never started, whatever ran
// before it in this one.
TEST(CoreDeathTest, TerminateBeforeAnyStartOnlyCancelsBackups)
{
    // This style runs the test program again for the child instead of going on from a fork, so the
    // child starts with fresh globals and without threads of the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string failed;
            auto check = [&failed](bool holds, const char* what) {
                // A failed expectation in the child would not reach the parent, so the names of
                // failed checks are collected and printed. With none, the output is "failed:"
                // followed directly by a line feed, which the expected pattern demands; "failed:
                // started" would not match.
                if (!holds)
                    failed += std::string(" ") + what;
            };
            Core* core = Core::Instance();
            check(core->deviceManager.load() == nullptr, "not-fresh");
            {
                ConsoleCapture console;
                core->terminate();
                check(BackupManager::shared().isCancelled(), "backups-not-cancelled");
                check(!core->started, "started");
                check(core->deviceManager.load() == nullptr, "device-manager");
                check(core->dataManager.load() == nullptr, "data-manager");
                check(core->networkManager.load() == nullptr, "network-manager");
                check(core->logger.load() == nullptr, "logger");
                check(console.count("LOG") == 0, "logged");
            }
            // The child ends here, without the environment's tear-down.
            std::error_code ignored;
            std::filesystem::remove_all(environment->folder, ignored);
            std::fprintf(stderr, "failed:%s\n", failed.c_str());
            std::_Exit(failed.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "failed:\n");
}

// Runs in a process of its own: the shutdown ends the process-wide queues
// for good.
TEST(CoreDeathTest, ShutdownReturnsOnceAThreadStillEndingOnItsOwnHasEnded)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::promise<void> release;
            std::atomic<bool> ended{false};
            // It ignores the pool's stop, and its handle is let go at once: it
            // ends as its own last owner, once the shutdown has begun.
            DC::ThreadPool::Instance()
                .makeThread("let-go",
                            [released = release.get_future().share(), &ended](std::shared_ptr<DC::Thread>) {
                                // Blocks until the stop hook added below sets the promise, so the
                                // thread is still running when the shutdown begins. A shutdown
                                // that did not wait for it could return with ended still false,
                                // and the child would then exit with 1.
                                released.wait();
                                ended = true;
                            })
                .reset();
            DC::ProcessWideThreads::addStop([&release] { release.set_value(); });
            const auto running = Core::Instance()->shutdown();
            const bool holds = running.empty() && ended && DC::ThreadFactory::runningEngineThreads().empty();
            // The child ends here, without the environment's tear-down.
            std::error_code ignored;
            std::filesystem::remove_all(environment->folder, ignored);
            std::fprintf(stderr, "holds:%d\n", holds ? 1 : 0);
            std::_Exit(holds ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "holds:1\n");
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
    // Earlier tests may have posted app_start already, so only the increase counts. The engine has
    // to be stopped at this point, or the first start would not report; tests that start it
    // therefore end with terminate.
    const int appStartsBefore = recordingHttp->count("app_start");

    core->start();
    const auto devices = core->deviceManager.load();
    const auto data = core->dataManager.load();
    const auto network = core->networkManager.load();
    const auto firstLogger = core->logger.load();
    const auto firmwareNetwork = Updater::Network::shared();
    ASSERT_TRUE(devices && data && network && firstLogger && firmwareNetwork);
    EXPECT_TRUE(core->started);
    // The device manager must use the same data manager that the engine holds, not one of its own.
    EXPECT_EQ(devices->getDataManager(), data);

    core->start();
    EXPECT_EQ(core->deviceManager.load(), devices);
    EXPECT_EQ(core->dataManager.load(), data);
    EXPECT_EQ(core->networkManager.load(), network);
    EXPECT_EQ(Updater::Network::shared(), firmwareNetwork);
    // The logger is the one service that a second start replaces, and the line it prints again
    // brings the count to 2.
    EXPECT_NE(core->logger.load(), firstLogger);
    EXPECT_EQ(console.count("Core Started"), 2);

    // Analytics posts go out in order: once a later marker is out, a second
    // app_start would have been too.
    const int markers = recordingHttp->count("after_second_start");
    MixPanel::Instance().track("after_second_start");
    EXPECT_TRUE(recordingHttp->waitForCount("after_second_start", markers + 1));
    // Two calls to start must add exactly one event.
    EXPECT_EQ(recordingHttp->count("app_start"), appStartsBefore + 1);

    core->terminate();
    EXPECT_FALSE(core->started);
    // terminate keeps the device manager but clears the data manager.
    EXPECT_EQ(core->deviceManager.load(), devices);
    EXPECT_EQ(core->dataManager.load(), nullptr);
    // Read through the pointer taken after the first start, so it shows that this very object was
    // stopped.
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
    // terminate left the old device manager in place, so it is the new start that has to replace
    // it.
    EXPECT_NE(core->deviceManager.load(), devices);
    EXPECT_NE(core->dataManager.load(), data);
    EXPECT_NE(core->networkManager.load(), network);
    EXPECT_NE(Updater::Network::shared(), firmwareNetwork);
    EXPECT_TRUE(core->networkManager.load()->running);
    EXPECT_TRUE(recordingHttp->waitForCount("app_start", appStarts + 1));
    // Leaves the engine stopped for whichever test runs next.
    core->terminate();
}
