#include "Utils/Analytic/HostFacts.h"

#include "PlatformServices.h"

std::shared_ptr<HostFacts> HostFacts::shared() { return Platform::hostFacts(); }

std::string getOSVersion()
{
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
