#pragma once

#include <string>

namespace DC {

// A firmware version: major, minor (printed with two digits) and a beta mark.
struct Version {
    Version(int major = 0, int minor = 0, bool beta = false);

    int major;
    int minor;
    bool beta;
    std::string text;
    // Set on a model's minimum version: comparisons against it ignore the beta mark.
    bool noBetaRule = false;

    bool operator<(const Version& other) const;
};

} // namespace DC
