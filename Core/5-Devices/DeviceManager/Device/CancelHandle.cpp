/*
 * Settles under one mutex whether a cancel request or the end of the operation comes first: `done`
 * runs at once after the end, otherwise it waits for markAsFinished. There is room for one waiting
 * callback, so a second cancel replaces the first.
 */
#include "DeviceManager/Device/CancelHandle.h"

void CancelHandle::cancel(std::function<void(bool)> done)
{
    std::function<void()> unlock;
    std::function<void(bool)> finishNow;
    {
        std::lock_guard lock(mMutex);
        mCanceled = true;
        if (mFinished)
            finishNow = std::move(done);
        else
            mFinish = std::move(done);
        unlock = std::move(mUnlock);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly to keep
        // it from running twice.
        mUnlock = nullptr;
    }
    if (unlock)
        unlock();
    if (finishNow)
        finishNow(true);
}

void CancelHandle::markAsFinished()
{
    std::function<void(bool)> finish;
    {
        std::lock_guard lock(mMutex);
        // Set on a normal end as well, so isCanceled() is true for every finished operation.
        mCanceled = true;
        mFinished = true;
        finish = std::move(mFinish);
        mFinish = nullptr;
    }
    if (finish)
        finish(mCanceled.load());
}

bool CancelHandle::isFinished() const
{
    std::lock_guard lock(mMutex);
    return mFinished;
}

void CancelHandle::forceCancel() { std::lock_guard lock(mMutex); }

void CancelHandle::setUnlock(std::function<void()> unlock)
{
    std::lock_guard lock(mMutex);
    mUnlock = std::move(unlock);
}

void CancelHandle::setFailure(std::string reason)
{
    std::lock_guard lock(mMutex);
    mFailure = std::move(reason);
}

std::string CancelHandle::failure() const
{
    std::lock_guard lock(mMutex);
    return mFailure;
}
