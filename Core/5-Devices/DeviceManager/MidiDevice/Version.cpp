/*
 * Formats firmware versions and orders them.
 */
#include "DeviceManager/MidiDevice/Version.h"

namespace DC {

Version::Version(int major, int minor, bool beta) : major(major), minor(minor), beta(beta)
{
    // Version 1, 5 prints as 1.05.
    text = std::to_string(major) + "." + (minor < 10 && minor >= 0 ? "0" : "") + std::to_string(minor);
    if (beta)
        text += "(beta)";
}

bool Version::operator<(const Version& other) const
{
    // A beta sorts below any release, whatever the numbers: 2.00(beta) comes before 1.05.
    if (!noBetaRule && !other.noBetaRule && beta != other.beta)
        return beta;
    // 1.12 compares as 1012.
    return major * 1000 + minor < other.major * 1000 + other.minor;
}

} // namespace DC
