#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// A source of frames: once started it runs a frame pass for every frame the
// display shows, on a thread of its own.
class FrameClock {
public:
    using FramePass = std::function<void()>;
    virtual ~FrameClock() = default;
    // Begins the passes; false when the clock cannot run.
    virtual bool start(FramePass pass) = 0;
    // Ends the passes: none runs once this returns. Stopping twice is harmless.
    virtual void stop() = 0;
    // Whether passes are wanted: a clock may rest while they are not. Started, they are.
    virtual void setWanted(bool) {}
};

// The frame clock of the running application: a thread (an engine thread,
// joined by stop) that ticks at the refresh rate of the primary screen, 60
// frames a second when it is unknown.
class ScreenFrameClock : public FrameClock {
public:
    explicit ScreenFrameClock(double framesPerSecond);
    ~ScreenFrameClock() override;
    // A clock at the primary screen's rate; call on the main thread.
    static std::unique_ptr<ScreenFrameClock> forPrimaryScreen();

    bool start(FramePass pass) override;
    void stop() override;
    // Not wanted, the thread waits without ticking until they are again.
    void setWanted(bool wanted) override;
    double framesPerSecond() const { return rate; }

    static constexpr double fallbackFramesPerSecond = 60;

private:
    void run();

    const double rate;
    FramePass pass;
    std::mutex mutex;
    std::condition_variable changed;
    bool stopping = false; // guarded by mutex
    bool wanted = true;    // guarded by mutex
    std::thread thread;
};

// The shared per-frame service. A client registers an action under a key; from
// then on the action runs on the main thread once for every frame, until the
// key is removed. Actions are handed to the main thread without waiting, so a
// slow main thread may find calls of several frames queued. Add, remove, start
// and stop are called on the main thread; the engine's shutdown stops the
// shared one.
class DisplayLinkAnimator {
public:
    using Action = std::function<void()>;

    static DisplayLinkAnimator& shared();

    DisplayLinkAnimator();
    ~DisplayLinkAnimator();
    DisplayLinkAnimator(const DisplayLinkAnimator&) = delete;
    DisplayLinkAnimator& operator=(const DisplayLinkAnimator&) = delete;

    // Discards the running display link with all its actions (calls of it
    // still queued are dropped) and starts a new one, with an empty table, on
    // `clock`, by default the primary screen's. A clock that cannot start
    // ends the program with a message.
    void start(std::unique_ptr<FrameClock> clock = nullptr);
    // Discards the running display link with all its actions, as start does,
    // and starts none: its clock has stopped once this returns.
    void stop();

    // Stores `action` under `key`, replacing what was stored there. The
    // function holds what it calls on, which thus lives at least as long as
    // its entry. Before `start` the call is ignored.
    void addAction(const QString& key, Action action);
    // The target's operation, with the target held by the entry.
    template <typename Target>
    void addAction(std::shared_ptr<Target> target, void (Target::*selector)(), const QString& key)
    {
        addAction(key, [target = std::move(target), selector] { ((*target).*selector)(); });
    }
    // Removes the action under `key` from the next frame on; a call already
    // queued still runs. An unknown key, or no display link, changes nothing.
    void removeAction(const QString& key);

private:
    class DisplayLink;
    std::shared_ptr<DisplayLink> displayLink;
};
