#include "DeviceManager/Discovery/PresetLoadingManager.h"

PresetLoadingHandler::PresetLoadingHandler(std::shared_ptr<MidiDevice> device, LockFunction lock, Function started,
                                           Function finished)
    : device_(std::move(device)), lock_(std::move(lock)), started_(std::move(started)), finished_(std::move(finished))
{
}

bool PresetLoadingHandler::tryLock() { return lock_ && !withdrawn_ ? lock_(device_, withdrawn_) : false; }

void PresetLoadingHandler::withdraw()
{
    // Set before the waiters are woken (by the manager's finish): each looks
    // at it under the manager's lock.
    withdrawn_ = true;
    if (finished_)
        finished_(device_);
}

void PresetLoadingHandler::notifyStarted()
{
    if (!started_ || withdrawn_)
        return;
    started_(device_);
    // Withdrawn meanwhile: the withdrawal's finish may have come first.
    if (withdrawn_ && finished_)
        finished_(device_);
}

void PresetLoadingHandler::notifyFinished()
{
    if (finished_)
        finished_(device_);
}

PresetLoadingManager& PresetLoadingManager::shared()
{
    static PresetLoadingManager* instance = new PresetLoadingManager();
    return *instance;
}

std::shared_ptr<PresetLoadingHandler> PresetLoadingManager::registerDevice(const std::shared_ptr<MidiDevice>& device)
{
    return std::make_shared<PresetLoadingHandler>(
        device,
        [this](const std::shared_ptr<MidiDevice>& d, const std::atomic<bool>& withdrawn) { return lock(d, withdrawn); },
        [this](const std::shared_ptr<MidiDevice>& d) { started(d); },
        [this](const std::shared_ptr<MidiDevice>& d) { finished(d); });
}

void PresetLoadingManager::setDeviceCurrent(const std::shared_ptr<MidiDevice>& device)
{
    {
        std::lock_guard lock(mainMutex_);
        current_ = device;
        claimEnd_ = std::chrono::steady_clock::now() + claim_;
    }
    mainCondition_.notify_all();
}

void PresetLoadingManager::start()
{
    {
        std::lock_guard lock(mainMutex_);
        running_ = true;
    }
    mainCondition_.notify_all();
}

void PresetLoadingManager::stop()
{
    {
        std::lock_guard lock(mainMutex_);
        running_ = false;
        loaders_.clear();
        current_.reset();
    }
    mainCondition_.notify_all();
}

std::shared_ptr<MidiDevice> PresetLoadingManager::current() const
{
    std::lock_guard lock(mainMutex_);
    return current_;
}

bool PresetLoadingManager::isRunning() const
{
    std::lock_guard lock(mainMutex_);
    return running_;
}

void PresetLoadingManager::started(const std::shared_ptr<MidiDevice>& device)
{
    {
        std::lock_guard lock(mainMutex_);
        if (loaders_.empty() && !current_)
            current_ = device;
        loaders_.insert(device);
    }
    mainCondition_.notify_all();
}

void PresetLoadingManager::finished(const std::shared_ptr<MidiDevice>& device)
{
    {
        std::lock_guard lock(mainMutex_);
        loaders_.erase(device);
        if (current_ == device)
            current_ = loaders_.empty() ? nullptr : *loaders_.begin();
    }
    mainCondition_.notify_all();
}

bool PresetLoadingManager::lock(const std::shared_ptr<MidiDevice>& device, const std::atomic<bool>& withdrawn)
{
    std::unique_lock lock(mainMutex_);
    while (running_ && !withdrawn && current_ != device) {
        if (!current_) {
            current_ = device;
            break;
        }
        if (loaders_.count(current_) != 0) {
            mainCondition_.wait(lock); // another pedal is loading: wait for its end
            continue;
        }
        // The turn belongs to a pedal the user selected and that has not
        // started yet. It keeps it for a while; one that never starts must
        // not block the others for good.
        if (std::chrono::steady_clock::now() >= claimEnd_) {
            current_ = device;
            break;
        }
        mainCondition_.wait_until(lock, claimEnd_);
    }
    const bool granted = running_ && !withdrawn;
    lock.unlock();
    mainCondition_.notify_all();
    return granted;
}
