#include "UI/Common/Support/DisplayLinkAnimator.h"

#include "Utils/ThreadPool.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtDebug>

#include <chrono>
#include <cmath>
#include <system_error>
#include <vector>

ScreenFrameClock::ScreenFrameClock(double framesPerSecond)
    : rate(std::isfinite(framesPerSecond) && framesPerSecond > 0 ? framesPerSecond : fallbackFramesPerSecond)
{
}

ScreenFrameClock::~ScreenFrameClock() { stop(); }

std::unique_ptr<ScreenFrameClock> ScreenFrameClock::forPrimaryScreen()
{
    const QScreen* screen =
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
    return std::make_unique<ScreenFrameClock>(screen ? screen->refreshRate() : fallbackFramesPerSecond);
}

bool ScreenFrameClock::start(FramePass framePass)
{
    stop();
    pass = std::move(framePass);
    {
        std::lock_guard lock(mutex);
        stopping = false;
    }
    try {
        thread = DC::ThreadFactory::start("DisplayLink", [this] { run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void ScreenFrameClock::stop()
{
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

void ScreenFrameClock::setWanted(bool isWanted)
{
    {
        std::lock_guard lock(mutex);
        wanted = isWanted;
    }
    changed.notify_all();
}

void ScreenFrameClock::run()
{
    DC::ThreadFactory::setName("DisplayLink");
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    auto next = Clock::now();
    std::unique_lock lock(mutex);
    for (;;) {
        if (!wanted) {
            // Nothing to animate: no tick until something is.
            changed.wait(lock, [this] { return stopping || wanted; });
            if (stopping)
                return;
            next = Clock::now();
        }
        next += interval;
        if (changed.wait_until(lock, next, [this] { return stopping; }))
            return;
        lock.unlock();
        pass();
        lock.lock();
        // After a stall the clock picks up from now instead of catching up.
        const auto now = Clock::now();
        if (next + interval < now)
            next = now;
    }
}

// One running display link: its clock and its table of actions. The table is
// written on the main thread and read on the frame thread; each frame pass
// works on a copy taken under the lock.
class DisplayLinkAnimator::DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    explicit DisplayLink(std::unique_ptr<FrameClock> frameClock) : clock(std::move(frameClock)) {}
    ~DisplayLink()
    {
        if (clock)
            clock->stop();
    }

    void start()
    {
        // The destructor stops the clock before anything of this object goes,
        // so the frame thread never holds the link itself (and never ends it).
        const bool started = clock->start([this] { framePass(); });
        if (!started)
            qFatal("The display link could not start its frame thread; the application cannot animate and stops.");
        // The table starts empty.
        clock->setWanted(false);
    }

    void set(const QString& key, Action action)
    {
        {
            std::lock_guard lock(mutex);
            actions[key] = std::make_shared<Action>(std::move(action));
        }
        clock->setWanted(true);
    }

    // The last action gone, the clock rests until one is added.
    void remove(const QString& key)
    {
        bool empty = false;
        {
            std::lock_guard lock(mutex);
            actions.erase(key);
            empty = actions.empty();
        }
        if (empty)
            clock->setWanted(false);
    }

private:
    void framePass()
    {
        std::vector<std::shared_ptr<Action>> frame;
        {
            std::lock_guard lock(mutex);
            frame.reserve(actions.size());
            for (const auto& [key, action] : actions)
                frame.push_back(action);
        }
        const std::weak_ptr<DisplayLink> weak = weak_from_this();
        for (auto& action : frame)
            performOnMainThread([weak, action = std::move(action)] {
                // A display link discarded by a new start runs none of its calls.
                if (weak.lock())
                    (*action)();
            });
    }

    std::unique_ptr<FrameClock> clock;
    std::mutex mutex;
    std::map<QString, std::shared_ptr<Action>> actions; // guarded by mutex
};

DisplayLinkAnimator& DisplayLinkAnimator::shared()
{
    static DisplayLinkAnimator* const animator = [] {
        auto* made = new DisplayLinkAnimator();
        // Kept for the whole run: the engine's shutdown, on the main thread,
        // ends its frame thread.
        DC::ProcessWideThreads::addStop([made] { made->stop(); });
        return made;
    }();
    return *animator;
}

DisplayLinkAnimator::DisplayLinkAnimator() = default;

DisplayLinkAnimator::~DisplayLinkAnimator() = default;

void DisplayLinkAnimator::start(std::unique_ptr<FrameClock> clock)
{
    displayLink.reset();
    if (!clock)
        clock = ScreenFrameClock::forPrimaryScreen();
    displayLink = std::make_shared<DisplayLink>(std::move(clock));
    displayLink->start();
}

void DisplayLinkAnimator::stop() { displayLink.reset(); }

void DisplayLinkAnimator::addAction(const QString& key, Action action)
{
    if (displayLink && action)
        displayLink->set(key, std::move(action));
}

void DisplayLinkAnimator::removeAction(const QString& key)
{
    if (displayLink)
        displayLink->remove(key);
}
