#pragma once

// The colours of the Parrow JQ layout, for the factory and the building blocks
// its source files share (Editor/ParrowJQEditorParts.h) alike.

#include "Registry/DeviceType.h"

namespace Editor::ParrowJQStyle {

inline constexpr VLColor buttonOnColor{85, 242, 255, 185};
inline constexpr VLColor buttonOffColor{255, 255, 255, 102};
inline constexpr VLColor buttonOnTextColor{0, 0, 0, 204};
inline constexpr VLColor buttonOffTextColor{255, 255, 255, 102};
inline constexpr VLColor overlayBackground{37, 37, 37, 255};
inline constexpr VLColor nilColor{0, 0, 0, 0};

} // namespace Editor::ParrowJQStyle
