#pragma once

#include <string>
#include <vector>

namespace PresetNaming {

// The name a pasted, duplicated or dropped item gets so that none of its
// neighbours already bears it: the first of `base`, base + suffix 1, base +
// suffix 2, ... that no entry of `names` equals (exact comparison). The
// suffix is " (N)" in the style of the JSON-protocol models (`dcStyle`, from
// DC::DeviceTypes::isDCDevice of the item's model) and " N" otherwise.
std::string uniqueName(const std::string& base, const std::vector<std::string>& names, bool dcStyle);

} // namespace PresetNaming
