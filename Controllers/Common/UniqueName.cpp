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

} // namespace PresetNaming
