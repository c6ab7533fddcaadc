/*
 * Looks up the fixed colour of an LED state in one switch and converts it to a QColor for views,
 * keeping no state.
 */
#include "UI/Common/Models/LedColor.h"

#include "UI/Common/Style/ColorExtensions.h"

namespace Led {

std::optional<VLColor> getLedColor(State state)
{
    switch (state) {
    case State::aqua:
        return VLColor{0x00, 0xFF, 0xE0, 0xFF};
    case State::blue:
        return VLColor{0x05, 0x00, 0xFF, 0xFF};
    case State::green:
        return VLColor{0x0D, 0xCD, 0x20, 0xFF};
    case State::orange:
        return VLColor{0xFF, 0x6E, 0x1D, 0xFF};
    case State::purple:
        return VLColor{0xD0, 0x83, 0xFF, 0xFF};
    case State::red:
        return VLColor{0xFF, 0x0C, 0x0C, 0xFF};
    case State::white:
        return VLColor{0xEC, 0xEE, 0xFF, 0xFF};
    case State::yellow:
    case State::dimYellow:
        return VLColor{0xFB, 0xFF, 0x39, 0xFF};
    case State::dimRed:
        return VLColor{0xFC, 0x0C, 0x0C, 0xFF};
    case State::off:
    case State::custom:
        break;
    }
    // Without a default case, numbers outside the enum also end up here.
    return std::nullopt;
}

} // namespace Led

std::optional<QColor> LedColor::getColor(int state)
{
    // State has int as its underlying type, so the cast is defined for any number: 42 matches no
    // case and gives none.
    if (const auto color = Led::getLedColor(static_cast<Led::State>(state)))
        return ColorConversion::createColor(*color);
    return std::nullopt;
}
