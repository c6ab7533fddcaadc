#pragma once

#include <optional>

namespace LibraryStructs {

// Which tree of the impulse-response windows a view belongs to.
enum class OutlineViewType { computerMemory = 0, deviceMemory = 1 };

// The tree of that raw value; none for any other number.
inline std::optional<OutlineViewType> makeOutlineViewType(int rawValue)
{
    switch (rawValue) {
    case 0: return OutlineViewType::computerMemory;
    case 1: return OutlineViewType::deviceMemory;
    default: return std::nullopt;
    }
}

} // namespace LibraryStructs
