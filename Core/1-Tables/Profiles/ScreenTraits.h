#pragma once

namespace DC {

// What the screens ask of it.
struct ScreenTraits {};

} // namespace DC
