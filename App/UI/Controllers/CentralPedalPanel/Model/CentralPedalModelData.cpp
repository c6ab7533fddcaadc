/*
 * Maps a stored style number to its enum value; other numbers, such as 2, give nullopt rather than
 * a default.
 */
#include "UI/Controllers/CentralPedalPanel/Model/CentralPedalModelData.h"

std::optional<PedalPresentationStyle> makePedalPresentationStyle(int rawValue)
{
    switch (rawValue) {
    case -1:
        return PedalPresentationStyle::none;
    case 0:
        return PedalPresentationStyle::single;
    case 1:
        return PedalPresentationStyle::multi;
    default:
        return std::nullopt;
    }
}
