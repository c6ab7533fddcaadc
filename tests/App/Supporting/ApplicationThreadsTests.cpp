// The application's own threads are engine threads: each is listed from its
// start until its owner has ended it, and those of the objects kept for the
// whole run end with the engine's shutdown, before main returns.

#include "Core.h"
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"
#include "SystemLayer/OSAL/USBMonitor.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/CentralPanelParamProcessorQueue.h"
#include "Utils/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Nothing listens on the discard port: a request there fails at once, and
// the client's worker, started by it, stays.
constexpr const char* unreachable = "http://127.0.0.1:9/";

long listed(const std::string& name)
{
    const auto running = DC::ThreadFactory::runningEngineThreads();
    return static_cast<long>(std::count(running.begin(), running.end(), name));
}

// A machine without USB changes: each round waits out its time or the monitor's interruption.
class IdleHotplug : public HotplugSource {
public:
    bool open(DeviceEvent, std::string&) override { return true; }
    bool handleEvents(std::chrono::milliseconds timeout) override
    {
        std::unique_lock lock(mutex_);
        woken_.wait_for(lock, timeout, [this] { return interrupted_; });
        interrupted_ = false;
        return true;
    }
    void interrupt() override
    {
        {
            std::lock_guard lock(mutex_);
            interrupted_ = true;
        }
        woken_.notify_all();
    }
    void close() override {}

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool interrupted_ = false;
};

} // namespace

TEST(ApplicationThreads, EachIsAnEngineThreadUntilItsOwnerEndsIt)
{
    struct Case {
        const char* thread;
        // Starts the owner's thread; what it returns ends it.
        std::function<std::function<void()>()> start;
    };
    const std::vector<Case> cases{
        {"http-client",
         [] {
             auto client = std::make_shared<GoogleHTTPClient>(GoogleHTTPClient::Timeouts{300ms, 700ms});
             client->post(unreachable, "{}", [](bool) {});
             return std::function<void()>([client] { client->stop(); });
         }},
        {"usb-monitor",
         [] {
             auto monitor = std::make_shared<USBMonitor>(std::make_unique<IdleHotplug>());
             monitor->start([] {});
             return std::function<void()>([monitor] { monitor->stop(); });
         }},
        {"central-params",
         [] {
             auto queue = std::make_shared<std::unique_ptr<CentralPanelParamProcessorQueue>>(
                 std::make_unique<CentralPanelParamProcessorQueue>());
             return std::function<void()>([queue] { queue->reset(); });
         }},
        {"DisplayLink",
         [] {
             auto animator = std::make_shared<DisplayLinkAnimator>();
             animator->start(std::make_unique<ScreenFrameClock>(60));
             return std::function<void()>([animator] { animator->stop(); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.thread);
        const long before = listed(c.thread);
        const auto end = c.start();
        EXPECT_EQ(listed(c.thread), before + 1);
        end();
        EXPECT_EQ(listed(c.thread), before);
    }
}

// Runs in a process of its own: the shutdown ends the process-wide objects'
// threads for good.
TEST(ApplicationThreadsDeathTest, TheEnginesShutdownEndsThoseOfTheObjectsKeptForTheWholeRun)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            GoogleHTTPClient::sharedInstance()->post(unreachable, "{}", [](bool) {});
            // As the crash reporter keeps its own.
            const auto own = GoogleHTTPClient::makeProcessWide();
            own->post(unreachable, "{}", [](bool) {});
            DisplayLinkAnimator::shared().start(std::make_unique<ScreenFrameClock>(60));
            const bool started = listed("http-client") == 2 && listed("DisplayLink") == 1;
            const auto running = Core::Instance()->shutdown();
            const bool ended = running.empty() && listed("http-client") == 0 && listed("DisplayLink") == 0;
            // A request after the shutdown fails at once.
            bool failed = false;
            own->post(unreachable, "{}", [&failed](bool success) { failed = !success; });
            std::fprintf(stderr, "started:%d ended:%d failed:%d\n", started, ended, failed);
            // The child ends here, without the environment's tear-down.
            std::_Exit(started && ended && failed ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "started:1 ended:1 failed:1\n");
}
