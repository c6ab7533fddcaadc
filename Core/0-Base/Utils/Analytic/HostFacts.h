#pragma once

#include <memory>
#include <string>

// Facts about the host computer that the platform layer provides.
class HostFacts {
public:
    virtual ~HostFacts() = default;
    // The operating system's version text.
    virtual std::string osVersion() = 0;
    // A stable identifier of this computer for this application.
    virtual std::string clientId() = 0;

    // The installed platform services' facts.
    static std::shared_ptr<HostFacts> shared();
};

// The installed facts; without any, an empty version and "undefineduser".
std::string getOSVersion();
std::string getClientId();
