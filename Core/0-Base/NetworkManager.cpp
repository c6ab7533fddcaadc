#include "NetworkManager.h"

#include "Utils/InstalledSource.h"

namespace {
DC::InstalledSource<NetworkManager>& engineSource()
{
    static DC::InstalledSource<NetworkManager> source;
    return source;
}
} // namespace

void NetworkManager::setEngineSource(EngineSource source) { engineSource().install(source); }

std::shared_ptr<NetworkManager> NetworkManager::engine() { return engineSource().get(); }

void NetworkManager::start() { running = true; }

void NetworkManager::stop()
{
    running = false;
    std::lock_guard lock(mutex_);
    for (auto& [id, wait] : waits) {
        if (!wait.condition)
            continue;
        if (wait.mutex) {
            // Taking the waiter's mutex orders this wake after its last look at
            // `running`, so the notification cannot fall between check and wait.
            std::lock_guard waiterLock(*wait.mutex);
            wait.condition->notify_all();
        } else {
            wait.condition->notify_all();
        }
    }
}

int NetworkManager::registerCV(std::condition_variable* condition, std::mutex* mutex)
{
    std::lock_guard lock(mutex_);
    const int id = nextId++;
    waits[id] = CV{condition, mutex};
    return id;
}

void NetworkManager::removeCV(int id)
{
    std::lock_guard lock(mutex_);
    waits.erase(id);
}
