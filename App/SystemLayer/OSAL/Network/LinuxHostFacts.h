#pragma once

#include "Utils/Analytic/HostFacts.h"

#include <string>

// Host facts read from the files every Linux system has; no shell is involved.
class LinuxHostFacts : public HostFacts {
public:
    static constexpr const char* kOsReleasePath = "/etc/os-release";
    static constexpr const char* kMachineIdPath = "/etc/machine-id";

    std::string osVersion() override;
    std::string clientId() override;

    // VERSION_ID of an os-release file, or its PRETTY_NAME; empty when neither can be read.
    static std::string osVersionFrom(const std::string& osReleasePath);
    // An application-specific hash of the machine id (lowercase hexadecimal), so
    // the raw identifier never leaves the computer; "undefineduser" when the file
    // holds no id.
    static std::string clientIdFrom(const std::string& machineIdPath);
};
