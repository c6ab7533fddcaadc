#pragma once

namespace DC {

// How its presets are made, filled, exchanged and kept in the history.
struct PresetTraits {};

} // namespace DC
