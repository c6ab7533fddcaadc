#include "Updater/FirmwareRepository.h"

#include "Updater/Network.h"
#include "Utils/ThreadPool.h"

#include <chrono>
#include <utility>

namespace Updater {

namespace {

std::mutex& instanceMutex()
{
    static auto& mutex = *new std::mutex;
    return mutex;
}

std::shared_ptr<FirmwareRepository>& instanceSlot()
{
    static auto& slot = *new std::shared_ptr<FirmwareRepository>;
    return slot;
}

std::int64_t systemMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

std::shared_ptr<FirmwareRepository> FirmwareRepository::Instance()
{
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot)
        slot = std::make_shared<FirmwareRepository>();
    return slot;
}

void FirmwareRepository::setInstance(std::shared_ptr<FirmwareRepository> repository)
{
    std::shared_ptr<FirmwareRepository> previous;
    {
        std::lock_guard lock(instanceMutex());
        previous = std::exchange(instanceSlot(), std::move(repository));
    }
}

void FirmwareRepository::terminate()
{
    std::shared_ptr<FirmwareRepository> repository;
    {
        std::lock_guard lock(instanceMutex());
        repository = std::exchange(instanceSlot(), nullptr);
    }
    // A lookup that its transfer's end lets go on is dropped.
    if (repository)
        repository->cancelled_ = true;
    Network::Infrastructure::stopNetworking();
    if (repository)
        repository->stopHarvester();
}

FirmwareRepository::FirmwareRepository() : FirmwareRepository(Options{}) {}

FirmwareRepository::FirmwareRepository(Options options)
    : clock_(options.clock ? std::move(options.clock) : Clock(systemMilliseconds)), swept_(std::move(options.swept))
{
    if (options.chooseServer) {
        const auto settings = updaterSettings();
        Network::setServerPath(settings.serverFor(!settings.debugServerChosen()));
    }
    if (options.startHarvester)
        startHarvester();
}

FirmwareRepository::~FirmwareRepository() { stopHarvester(); }

std::int64_t FirmwareRepository::now() const { return clock_(); }

void FirmwareRepository::setServerChoice(bool release) { Network::setServerPath(updaterSettings().serverFor(release)); }

void FirmwareRepository::getVersion(int fidpid, Callback callback)
{
    if (const auto entry = getCache(fidpid)) {
        if (callback)
            callback(entry->version);
        return;
    }
    queue_.async([this, fidpid, callback = std::move(callback)] { lookUp(fidpid, callback); });
}

void FirmwareRepository::lookUp(int fidpid, const Callback& callback)
{
    std::lock_guard request(requestMutex_);
    auto version = Network::getVersion(static_cast<unsigned int>(fidpid));
    if (cancelled_.exchange(false))
        return;
    auto entry = std::make_shared<CacheEntry>();
    entry->expiresAt = now() + entryLifetimeMs;
    entry->version = version;
    addCache(fidpid, entry);
    if (callback)
        callback(version);
}

std::shared_ptr<FirmwareRepository::CacheEntry> FirmwareRepository::getCache(int fidpid)
{
    std::lock_guard lock(cacheMutex_);
    const auto found = cache_.find(fidpid);
    if (found == cache_.end() || !found->second)
        return {};
    if (found->second->expiresAt < now()) {
        found->second.reset();
        return {};
    }
    return found->second;
}

void FirmwareRepository::addCache(int fidpid, std::shared_ptr<CacheEntry> entry)
{
    std::lock_guard lock(cacheMutex_);
    cache_[fidpid] = std::move(entry);
}

void FirmwareRepository::cancel()
{
    std::lock_guard request(requestMutex_);
    cancelled_ = true;
}

void FirmwareRepository::clearCahce()
{
    std::lock_guard lock(cacheMutex_);
    cache_.clear();
}

std::size_t FirmwareRepository::cachedEntries()
{
    std::lock_guard lock(cacheMutex_);
    std::size_t count = 0;
    for (const auto& [fidpid, entry] : cache_)
        if (entry)
            ++count;
    return count;
}

void FirmwareRepository::startHarvester()
{
    std::lock_guard lock(harvesterThreadMutex_);
    if (harvester_.joinable() || !harvesterRunning_)
        return;
    const std::int64_t due = now() + harvestAfterMs;
    harvester_ = DC::ThreadFactory::start("fw-harvester", [this, due] { harvest(due); });
}

void FirmwareRepository::harvest(std::int64_t due)
{
    {
        std::unique_lock lock(harvesterWaitMutex_);
        while (harvesterRunning_) {
            const std::int64_t left = due - now();
            if (left <= 0)
                break;
            harvesterWake_.wait_for(lock, std::chrono::milliseconds(left));
        }
        if (!harvesterRunning_)
            return;
    }
    {
        std::lock_guard sweep(sweepMutex_);
        std::lock_guard lock(cacheMutex_);
        const std::int64_t time = now();
        for (auto& [fidpid, entry] : cache_)
            if (entry && entry->expiresAt < time)
                entry.reset();
    }
    if (swept_)
        swept_();
}

void FirmwareRepository::clockChanged()
{
    std::lock_guard lock(harvesterWaitMutex_);
    harvesterWake_.notify_all();
}

void FirmwareRepository::stopHarvester()
{
    {
        std::lock_guard lock(harvesterWaitMutex_);
        harvesterRunning_ = false;
        cancelled_ = true;
        harvesterWake_.notify_all();
    }
    queue_.stop();
    std::thread harvester;
    {
        std::lock_guard lock(harvesterThreadMutex_);
        harvester = std::move(harvester_);
    }
    if (harvester.joinable()) {
        if (harvester.get_id() == std::this_thread::get_id())
            DC::ThreadJoiner::adopt(std::move(harvester));
        else
            harvester.join();
    }
}

} // namespace Updater
