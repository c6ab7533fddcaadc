#pragma once

#include "Registry/DeviceType.h"

#include <QColor>

#include <optional>

namespace Led {

// The emulated LED states, numbered as the models' LED tables number them.
enum class State : int {
    off = 0,
    aqua = 1,
    blue = 2,
    green = 3,
    orange = 4,
    purple = 5,
    red = 6,
    white = 7,
    yellow = 8,
    dimRed = 9,
    dimYellow = 10,
    custom = 11,
};

// The colour a lit LED shows, opaque; none for off, custom and any other number.
std::optional<VLColor> getLedColor(State state);

} // namespace Led

class LedColor {
public:
    // The LED colour of that state number as a view colour, or none.
    static std::optional<QColor> getColor(int state);
};
