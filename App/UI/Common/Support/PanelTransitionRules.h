#pragma once

#include "SystemLayer/AppSettings.h"

#include <optional>

// How a proposed panel size is classified: collapse, snap to the minimum,
// follow freely or clamp to the largest allowed size. The rules keep a
// hysteresis that depends on the state the panel was in: an open panel
// collapses early, a collapsed one reopens early. Pure functions of numbers.
enum class TransitionCondition { collapsed, minSize, dynamic, fullScreen };

namespace TransitionRules {

// The hysteresis constant the panels use.
inline constexpr double epsilon = 0.1667;

// Side panels: proposed width W, largest allowed width A, minimum M.
TransitionCondition defineConditionForHorizontalView(double width, double allowedWidth, double minWidth, double epsilon,
                                                     ResizableCustomViewState currentState);
// Bottom panel: proposed height H, its height I when the drag began, minimum M.
// Never `dynamic`: the bottom panel has no free heights.
TransitionCondition defineConditionForVerticalView(double height, double initialSize, double minHieght, double epsilon,
                                                   ResizableCustomViewState currentState);

// The size to apply and the state reached by one decision.
struct Decision {
    double size = 0;
    // None only where the outcome leaves the state as it was.
    std::optional<ResizableCustomViewState> state;
};

// A side panel's outcome: collapsed 0, minSize M, dynamic W, fullScreen A.
Decision calculateFrameHorizontalView(double width, double allowedWidth, double minWidth,
                                      ResizableCustomViewState currentState);
// The bottom panel's outcome: collapsed 0, minSize M, fullScreen the full
// height F. `previous` is the decided state kept when no state is reached.
Decision calculateFrameVerticalView(double height, double initialSize, double fullHeight, double minHeight,
                                    ResizableCustomViewState currentState,
                                    std::optional<ResizableCustomViewState> previous);

} // namespace TransitionRules
