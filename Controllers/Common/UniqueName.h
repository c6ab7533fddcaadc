#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace PresetNaming {

// The name a pasted, duplicated or dropped item gets so that none of its
// neighbours already bears it: the first of `base`, base + suffix 1, base +
// suffix 2, ... that no entry of `names` equals (exact comparison). The
// suffix is " (N)" in the style of the JSON-protocol models (`dcStyle`, from
// DC::DeviceTypes::isDCDevice of the item's model) and " N" otherwise.
std::string uniqueName(const std::string& base, const std::vector<std::string>& names, bool dcStyle);

// The names of one folder's items as items are added to it one after another:
// each takes the name uniqueName would give it among the names taken so far,
// looked up rather than searched, so that thousands of items dropped at once
// (an import, all of one name as an export of empty slots has them) cost
// about as much as their names.
class NameSet {
public:
    explicit NameSet(const std::vector<std::string>& names);
    // The name `base` gets, which is taken from then on.
    std::string take(const std::string& base, bool dcStyle);

private:
    std::unordered_set<std::string> taken_;
    // The suffix from which a base's next free name is looked for: every
    // one below it is taken, since names are only ever added.
    std::unordered_map<std::string, int> nextSuffix_;
};

} // namespace PresetNaming
