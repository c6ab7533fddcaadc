#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

// Shared by a long device operation and the screen that may cancel it. The
// operation registers with setUnlock a function that wakes it from any wait,
// checks isCanceled() between its steps and calls markAsFinished() when it
// ends. Callbacks run after the handle's lock is released, so they may call
// the handle again.
class CancelHandle {
public:
    CancelHandle() = default;
    CancelHandle(const CancelHandle&) = delete;
    CancelHandle& operator=(const CancelHandle&) = delete;

    // Sets the canceled flag and wakes the operation. `done(true)` runs when
    // the operation finishes, or at once when it has finished already.
    void cancel(std::function<void(bool)> done);
    void markAsFinished();
    bool isCanceled() const { return mCanceled.load(); }
    bool isFinished() const;
    // Waits until no other operation of the handle runs.
    void forceCancel();
    void setUnlock(std::function<void()> unlock);
    // Why the operation failed, for the user; empty when it did not fail or
    // was cancelled by its caller.
    void setFailure(std::string reason);
    std::string failure() const;

private:
    std::atomic<bool> mCanceled{false};
    mutable std::mutex mMutex;
    std::function<void(bool)> mFinish;
    std::function<void()> mUnlock;
    bool mFinished = false;
    std::string mFailure;
};
