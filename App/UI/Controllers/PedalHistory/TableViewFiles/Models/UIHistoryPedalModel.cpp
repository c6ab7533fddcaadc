/*
 * Checks the range before casting, so 7 gives nullopt and -1 gives UIHistoryType::none.
 */
#include "UI/Controllers/PedalHistory/TableViewFiles/Models/UIHistoryPedalModel.h"

std::optional<UIHistoryType> makeUIHistoryType(int rawValue)
{
    if (rawValue < -1 || rawValue > 6)
        return std::nullopt;
    return static_cast<UIHistoryType>(rawValue);
}
