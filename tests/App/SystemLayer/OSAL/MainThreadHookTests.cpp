#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include "Utils/ThreadPool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// An application object for the test when none exists yet.
class ApplicationScope {
public:
    ApplicationScope()
    {
        if (!QCoreApplication::instance())
            own = std::make_unique<QCoreApplication>(argc, argv);
    }
    ~ApplicationScope() { platform.reset(); }

    // Installs the application's hop for the rest of the scope.
    void installHook()
    {
        platform.emplace([](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); });
    }

    bool runUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 2000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

private:
    int argc = 1;
    char name[8] = "tests";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> own;
    std::optional<Platform::ScopedServices> platform;
};

} // namespace

TEST(MainThreadHook, QueuesIntoTheEventLoopInOrder)
{
    ApplicationScope application;
    application.installHook();

    std::vector<int> order;
    std::atomic<bool> otherThreadDone{false};
    bool ranOnMainThread = true;
    performOnMainThread([&] { order.push_back(0); });
    EXPECT_TRUE(order.empty()) << "never run inline";
    std::thread([&] {
        for (int i = 1; i <= 20; ++i)
            performOnMainThread([&, i] {
                ranOnMainThread = ranOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
                order.push_back(i);
            });
        performOnMainThread([] { throw std::runtime_error("dropped"); });
        performOnMainThread([&] { otherThreadDone = true; });
    }).join();

    ASSERT_TRUE(application.runUntil([&] { return otherThreadDone.load(); }));
    ASSERT_EQ(order.size(), 21u);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_TRUE(ranOnMainThread);
}

// At the end the loop will not run again: the work queued for it goes with
// what it holds (a pedal held so would keep its threads), so do views left
// to a later deletion, and work handed over afterwards is dropped at once.
TEST(MainThreadHook, ReleasedWorkLetsGoOfWhatItHeldAndLaterWorkIsDropped)
{
    ApplicationScope application;
    application.installHook();

    bool ran = false;
    auto queued = std::make_shared<int>(1);
    const std::weak_ptr<int> queuedHold = queued;
    std::thread([&ran, held = std::move(queued)]() mutable {
        performOnMainThread([&ran, held = std::move(held)] { ran = true; });
    }).join();
    QPointer<QObject> view = new QObject;
    view->deleteLater();
    ASSERT_FALSE(queuedHold.expired());

    OSAL::releaseMainThreadWork();
    EXPECT_TRUE(queuedHold.expired());
    EXPECT_TRUE(view.isNull());

    auto late = std::make_shared<int>(2);
    const std::weak_ptr<int> lateHold = late;
    performOnMainThread([&ran, late = std::move(late)] { ran = true; });
    EXPECT_TRUE(lateHold.expired());
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}
