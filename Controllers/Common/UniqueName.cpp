/*
 * Finds a free name by trying the base and then numbered variants, against a plain list or against
 * a set that remembers where each base left off.
 */
#include "Controllers/Common/UniqueName.h"

#include <algorithm>

namespace PresetNaming {

std::string uniqueName(const std::string& base, const std::vector<std::string>& names, bool dcStyle)
{
    std::string candidate = base;
    for (int n = 1; std::find(names.begin(), names.end(), candidate) != names.end(); ++n)
        candidate = dcStyle ? base + " (" + std::to_string(n) + ")" : base + " " + std::to_string(n);
    return candidate;
}

NameSet::NameSet(const std::vector<std::string>& names) : taken_(names.begin(), names.end()) {}

std::string NameSet::take(const std::string& base, bool dcStyle)
{
    std::string candidate = base;
    if (taken_.count(candidate)) {
        // The style is part of the key because "(1)" and plain "1" suffixes are counted
        // separately; a new entry starts at 0 and is raised to 1.
        int& n = nextSuffix_[(dcStyle ? "(" : " ") + base];
        n = std::max(n, 1);
        for (;; ++n) {
            candidate = dcStyle ? base + " (" + std::to_string(n) + ")" : base + " " + std::to_string(n);
            if (!taken_.count(candidate))
                break;
        }
    }
    taken_.insert(candidate);
    return candidate;
}

} // namespace PresetNaming
