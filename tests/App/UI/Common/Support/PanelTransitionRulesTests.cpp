/*
 * Checks the rules that turn a dragged panel size into an outcome, a final size and a new state.
 * Each row is put through the classifying function and then through the frame calculation with the
 * same inputs, so the two must agree. Side panels may take a free width between their minimum and
 * the available room, whereas the bottom panel snaps to closed, minimum or full height. The
 * starting state matters because the lines for closing and reopening differ.
 */
#include "UI/Common/Support/PanelTransitionRules.h"

#include <gtest/gtest.h>

#include <string>

using State = ResizableCustomViewState;
using namespace TransitionRules;

TEST(PanelTransitionRules, SidePanelsSnapCollapseAndClamp)
{
    struct Case {
        const char* what;
        double width, allowed;
        State from;
        TransitionCondition outcome;
        double size;
        State reached;
    };
    // With a minimum of 264, an open panel collapses at two thirds, 176, and a collapsed one
    // reopens at one third, 88. The gap between the lines keeps a panel from flipping back and
    // forth: at 100 an open panel would close, while a closed one would open. A width equal to the
    // room is still dynamic; full screen needs a larger one. With no room, the result is full
    // screen with size 0.
    const Case cases[] = {
        {"open, just above the collapse line", 176.01, 500, State::defaultState, TransitionCondition::minSize, 264,
         State::defaultState},
        {"open, below the collapse line", 176.0, 500, State::defaultState, TransitionCondition::collapsed, 0,
         State::collapsed},
        {"full screen collapses like open", 176.0, 500, State::fullScreen, TransitionCondition::collapsed, 0,
         State::collapsed},
        {"open at the minimum", 264, 500, State::defaultState, TransitionCondition::dynamic, 264, State::defaultState},
        {"open, width equal to the room", 280, 280, State::defaultState, TransitionCondition::dynamic, 280,
         State::defaultState},
        {"open, wider than the room", 300, 280, State::defaultState, TransitionCondition::fullScreen, 280,
         State::fullScreen},
        {"collapsed, below the reopen line", 87.98, 500, State::collapsed, TransitionCondition::collapsed, 0,
         State::collapsed},
        {"collapsed, at the reopen line", 88.0, 500, State::collapsed, TransitionCondition::minSize, 264,
         State::defaultState},
        {"collapsed, wider than the room", 300, 280, State::collapsed, TransitionCondition::fullScreen, 280,
         State::fullScreen},
        {"no host: no room at all", 264, 0, State::defaultState, TransitionCondition::fullScreen, 0, State::fullScreen},
        {"no host, collapsed", 400, 0, State::collapsed, TransitionCondition::fullScreen, 0, State::fullScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(defineConditionForHorizontalView(c.width, c.allowed, 264, epsilon, c.from), c.outcome);
        const Decision decision = calculateFrameHorizontalView(c.width, c.allowed, 264, c.from);
        EXPECT_DOUBLE_EQ(decision.size, c.size);
        EXPECT_EQ(decision.state, c.reached);
    }
}

TEST(PanelTransitionRules, TheBottomPanelHasThreePositionsOnly)
{
    struct Case {
        const char* what;
        double height, initial;
        State from;
        TransitionCondition outcome;
        double size;
    };
    // Passed to the frame calculation alone; the classifier works from the height, the initial
    // height and the minimum.
    constexpr double full = 640;
    // The lines are thirds of the minimum 256: reopening at 85.33, collapsing at 170.67 and full
    // height at 341.33. The row at 341.33 is a hair under 256 * 4/3, so it relies on epsilon. From
    // full height, the line is a third of the way from the initial height to the minimum: 600 -
    // (600 - 256) / 3 = 485.33, which 485.3 has passed and 485.35 has not. A free height such as
    // 300 falls back to 256.
    const Case cases[] = {
        {"collapsed, below the reopen line", 85.3, 0, State::collapsed, TransitionCondition::collapsed, 0},
        {"collapsed, above the reopen line", 85.4, 0, State::collapsed, TransitionCondition::minSize, 256},
        {"collapsed, just below full height's line", 341.3, 0, State::collapsed, TransitionCondition::minSize, 256},
        {"collapsed, above full height's line", 341.33, 0, State::collapsed, TransitionCondition::fullScreen, full},
        {"full height, a third of the way down", 485.3, 600, State::fullScreen, TransitionCondition::minSize, 256},
        {"full height, not yet a third down", 485.35, 600, State::fullScreen, TransitionCondition::fullScreen, full},
        {"full height, far down", 170, 600, State::fullScreen, TransitionCondition::collapsed, 0},
        {"default, a free height", 300, 256, State::defaultState, TransitionCondition::minSize, 256},
        {"default, half way down", 170, 256, State::defaultState, TransitionCondition::collapsed, 0},
        {"default, a little down", 200, 256, State::defaultState, TransitionCondition::minSize, 256},
        {"default, up past the line", 346, 256, State::defaultState, TransitionCondition::fullScreen, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(defineConditionForVerticalView(c.height, c.initial, 256, epsilon, c.from), c.outcome);
        const Decision decision = calculateFrameVerticalView(c.height, c.initial, full, 256, c.from, std::nullopt);
        EXPECT_DOUBLE_EQ(decision.size, c.size);
    }
}
