/*
 * Holds one process-wide facts object behind a mutex and answers the OS version and client id from
 * it, with fallback strings while none is installed.
 */
#include "Utils/Analytic/HostFacts.h"

#include <mutex>

namespace {
std::mutex factsMutex;
std::shared_ptr<HostFacts>& factsSlot()
{
    static std::shared_ptr<HostFacts> slot;
    return slot;
}
} // namespace

void HostFacts::setShared(std::shared_ptr<HostFacts> facts)
{
    std::lock_guard lock(factsMutex);
    factsSlot() = std::move(facts);
}

std::shared_ptr<HostFacts> HostFacts::shared()
{
    std::lock_guard lock(factsMutex);
    return factsSlot();
}

std::string getOSVersion()
{
    // This shared_ptr keeps the object alive through the call even if setShared replaces it
    // meanwhile.
    auto facts = HostFacts::shared();
    return facts ? facts->osVersion() : std::string();
}

std::string getClientId()
{
    auto facts = HostFacts::shared();
    if (!facts)
        return "undefineduser";
    std::string id = facts->clientId();
    return id.empty() ? std::string("undefineduser") : id;
}
