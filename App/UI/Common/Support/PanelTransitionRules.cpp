/*
 * Turns a proposed panel size and the panel's present state into the size to apply and the next
 * state. The define functions pick a class by comparing the size with fractions of the minimum;
 * the calculate functions call them with the shared epsilon and map the class to a Decision.
 * Nothing is stored between calls, so the thresholds shift only if the caller passes in the state
 * the panel is really in.
 */
#include "UI/Common/Support/PanelTransitionRules.h"

#include <cstdio>

namespace TransitionRules {

using State = ResizableCustomViewState;

// With a minimum of 300, low is about 100. A collapsed panel dragged to 150 is past low and opens
// at 300, while an open one at 150 is below 300 - 100 = 200 and collapses.
TransitionCondition defineConditionForHorizontalView(double width, double allowedWidth, double minWidth, double epsilon,
                                                     State currentState)
{
    const double low = minWidth * (0.5 - epsilon);
    if (currentState == State::collapsed) {
        if (width < low)
            return TransitionCondition::collapsed;
        if (width < minWidth)
            return TransitionCondition::minSize;
    } else {
        if (width < minWidth && width < minWidth - low)
            return TransitionCondition::collapsed;
        if (width < minWidth)
            return TransitionCondition::minSize;
    }
    // The comparison is strict: a width equal to the allowed one is still dynamic and gives
    // defaultState.
    if (width > allowedWidth)
        return TransitionCondition::fullScreen;
    return TransitionCondition::dynamic;
}

TransitionCondition defineConditionForVerticalView(double height, double initialSize, double minHieght, double epsilon,
                                                   State currentState)
{
    const double low = minHieght * (0.5 - epsilon);
    switch (currentState) {
    case State::collapsed:
        if (height < low)
            return TransitionCondition::collapsed;
        if (height > minHieght + low)
            return TransitionCondition::fullScreen;
        return TransitionCondition::minSize;
    // With a minimum of 200, an open panel collapses below about 133 and goes to full height above
    // about 267; heights between snap to 200.
    case State::defaultState:
        if (height < minHieght && height < minHieght * (0.5 + epsilon))
            return TransitionCondition::collapsed;
        if (height < minHieght)
            return TransitionCondition::minSize;
        if (height > minHieght + low)
            return TransitionCondition::fullScreen;
        return TransitionCondition::minSize;
    case State::fullScreen:
        break;
    }
    // Reached from fullScreen only. The collapse test comes first because such heights also pass
    // the next one. With a drag begun at 800 and a minimum of 200, the panel drops to the minimum
    // below 800 - 600 * 0.3333, about 600.
    if (height < minHieght * (0.5 + epsilon))
        return TransitionCondition::collapsed;
    if (height < initialSize - (initialSize - minHieght) * (0.5 - epsilon))
        return TransitionCondition::minSize;
    return TransitionCondition::fullScreen;
}

Decision calculateFrameHorizontalView(double width, double allowedWidth, double minWidth, State currentState)
{
    switch (defineConditionForHorizontalView(width, allowedWidth, minWidth, epsilon, currentState)) {
    case TransitionCondition::collapsed:
        return {0, State::collapsed};
    case TransitionCondition::minSize:
        return {minWidth, State::defaultState};
    case TransitionCondition::dynamic:
        return {width, State::defaultState};
    case TransitionCondition::fullScreen:
        break;
    }
    return {allowedWidth, State::fullScreen};
}

Decision calculateFrameVerticalView(double height, double initialSize, double fullHeight, double minHeight,
                                    State currentState, std::optional<State> previous)
{
    switch (defineConditionForVerticalView(height, initialSize, minHeight, epsilon, currentState)) {
    case TransitionCondition::collapsed:
        return {0, State::collapsed};
    case TransitionCondition::minSize:
        return {minHeight, State::defaultState};
    case TransitionCondition::dynamic:
        std::fputs("has not dynamic state\n", stdout);
        std::fflush(stdout);
        return {0, previous};
    case TransitionCondition::fullScreen:
        break;
    }
    return {fullHeight, State::fullScreen};
}

} // namespace TransitionRules
