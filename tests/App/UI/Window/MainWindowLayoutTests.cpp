#include "UI/Window/MainWindowLayout.h"

#include <gtest/gtest.h>

namespace Layout = MainWindowLayout;

TEST(MainWindowLayout, GrantedSizeIsAtLeastTheMinimumWithNoUpperLimit)
{
    const struct {
        QSizeF proposed;
        QSizeF granted;
    } cases[] = {
        {{1000, 600}, {1152, 700}},
        {{1300, 650}, {1300, 700}},
        {{1100, 900}, {1152, 900}},
        {{2000, 1500}, {2000, 1500}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Layout::grantedSize(c.proposed), c.granted) << c.proposed.width() << "x" << c.proposed.height();
}

TEST(MainWindowLayout, SidePanelLimitIsItsWidthPlusWhatTheViewHoldsBeyondTheMinimums)
{
    EXPECT_DOUBLE_EQ(Layout::sidePanelWidthLimit(1800, 300, 400, 300), 614);
    EXPECT_DOUBLE_EQ(Layout::sidePanelWidthLimit(1800, 300, 400, 400), 714);
    // A view already too narrow gives less than the panel's own width.
    EXPECT_DOUBLE_EQ(Layout::sidePanelWidthLimit(1200, 300, 400, 300), 14);
}

TEST(MainWindowLayout, BottomPanelLimitLeavesTheStripsTheHandleAndTheGaps)
{
    EXPECT_DOUBLE_EQ(Layout::bottomPanelHeightLimit(700, 56, 44, 10), 700 - (2 + 56 + 44 + 10));
}

TEST(MainWindowLayout, BottomPanelStartsAtTheSavedHeightButNotBelowItsMinimum)
{
    EXPECT_DOUBLE_EQ(Layout::initialBottomPanelSize(200.0), 256);
    EXPECT_DOUBLE_EQ(Layout::initialBottomPanelSize(std::nullopt), 256);
    EXPECT_DOUBLE_EQ(Layout::initialBottomPanelSize(300.0), 300);
}

TEST(MainWindowLayout, GrowingWindowMovesTheLeftEdgeForTheLeftPanelOnly)
{
    const QRectF frame(300, 50, 1600, 800);
    const auto left = Layout::growWindow(frame, 1920, 200, Layout::GrowingSide::left, 264, 264, 264);
    EXPECT_EQ(left.frame, QRectF(100, 50, 1800, 800));
    EXPECT_FALSE(left.oppositeSize);
    const auto right = Layout::growWindow(frame, 1920, 200, Layout::GrowingSide::right, 264, 264, 264);
    EXPECT_EQ(right.frame, QRectF(300, 50, 1800, 800));
    EXPECT_FALSE(right.oppositeSize);
}

TEST(MainWindowLayout, GrowingPastTheScreenStopsAtItsWidthAndTheOppositePanelGivesUpTheOverflow)
{
    const QRectF frame(300, 50, 1600, 800);
    // 1600 + 400 is 80 past the screen: the opposite panel, wide enough, gives 80.
    const auto roomy = Layout::growWindow(frame, 1920, 400, Layout::GrowingSide::left, 400, 264, 400);
    EXPECT_EQ(roomy.frame, QRectF(300, 50, 1920, 800));
    ASSERT_TRUE(roomy.oppositeSize);
    EXPECT_DOUBLE_EQ(*roomy.oppositeSize, 320);
    // Exactly its minimum plus the overflow still gives it up.
    const auto exact = Layout::growWindow(frame, 1920, 400, Layout::GrowingSide::right, 344, 264, 344);
    ASSERT_TRUE(exact.oppositeSize);
    EXPECT_DOUBLE_EQ(*exact.oppositeSize, 264);
    // Narrower: it keeps its width, and the window still stops at the screen.
    const auto narrow = Layout::growWindow(frame, 1920, 400, Layout::GrowingSide::right, 300, 264, 300);
    EXPECT_EQ(narrow.frame, QRectF(300, 50, 1920, 800));
    EXPECT_FALSE(narrow.oppositeSize);
}

TEST(MainWindowLayout, StoredFrameIsRaisedToTheMinimumAndBroughtOntoAScreen)
{
    const QSizeF minimum(1152, 700);
    const QRectF primary(0, 0, 1600, 1000);
    const QRectF second(1600, 0, 1920, 1080);
    const QList<QRectF> screens{primary, second};
    // A frame on the second screen stays there.
    EXPECT_EQ(Layout::placedFrame({1700, 40, 1400, 800}, minimum, screens, primary), QRectF(1700, 40, 1400, 800));
    // Too small: raised, where it was.
    EXPECT_EQ(Layout::placedFrame({10, 20, 800, 500}, minimum, screens, primary), QRectF(10, 20, 1152, 700));
    // On no screen (a screen that is gone): onto the primary one, centred.
    EXPECT_EQ(Layout::placedFrame({4000, 200, 1300, 700}, minimum, screens, primary), QRectF(150, 150, 1300, 700));
    EXPECT_EQ(Layout::placedFrame({-3000, -900, 600, 400}, minimum, screens, primary), QRectF(224, 150, 1152, 700));
    // Larger than the primary screen: at its corner.
    EXPECT_EQ(Layout::placedFrame({5000, 0, 2000, 1200}, minimum, screens, primary), QRectF(0, 0, 2000, 1200));
}

TEST(MainWindowLayout, FirstStartIsBothPanelsAndTheCentreAtTheirMinimumCentred)
{
    EXPECT_EQ(Layout::firstStartFrame({0, 0, 1600, 1000}), QRectF(143, 150, 1314, 700));
    EXPECT_EQ(Layout::firstStartFrame({}), QRectF(0, 0, 1314, 700));
}
