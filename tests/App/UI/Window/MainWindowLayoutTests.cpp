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
    const QRectF screen(0, 0, 1920, 1080);
    const auto left = Layout::growWindow(frame, screen, 200, Layout::GrowingSide::left, 264, 264, 264);
    EXPECT_EQ(left.frame, QRectF(100, 50, 1800, 800));
    EXPECT_FALSE(left.oppositeSize);
    // Widened to the right past the screen's edge, it moves left as far as it must.
    const auto right = Layout::growWindow(frame, screen, 200, Layout::GrowingSide::right, 264, 264, 264);
    EXPECT_EQ(right.frame, QRectF(120, 50, 1800, 800));
    EXPECT_FALSE(right.oppositeSize);
    const auto inside =
        Layout::growWindow(QRectF(20, 50, 1600, 800), screen, 200, Layout::GrowingSide::right, 264, 264, 264);
    EXPECT_EQ(inside.frame, QRectF(20, 50, 1800, 800));
}

// Showing a panel never takes the window off its screen: it grows the
// other way as far as it must, on a screen anywhere in the desktop.
TEST(MainWindowLayout, AGrowingWindowStaysOnItsScreen)
{
    struct Case {
        const char* what;
        QRectF frame;
        QRectF screen;
        double extra;
        Layout::GrowingSide side;
        QRectF grown;
    };
    const Case cases[] = {
        {"left panel at the screen's left edge",
         {0, 50, 1152, 700},
         {0, 0, 1280, 800},
         34,
         Layout::GrowingSide::left,
         {0, 50, 1186, 700}},
        {"left panel near it",
         {20, 50, 1152, 700},
         {0, 0, 1280, 800},
         100,
         Layout::GrowingSide::left,
         {0, 50, 1252, 700}},
        {"right panel at its right edge",
         {128, 50, 1152, 700},
         {0, 0, 1280, 800},
         100,
         Layout::GrowingSide::right,
         {28, 50, 1252, 700}},
        {"on a second screen",
         {1700, 40, 1400, 800},
         {1600, 0, 1920, 1080},
         264,
         Layout::GrowingSide::left,
         {1600, 40, 1664, 800}},
        {"a screen below a panel of the desktop",
         {80, 50, 1200, 700},
         {64, 0, 1216, 800},
         100,
         Layout::GrowingSide::left,
         {64, 50, 1216, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto growth = Layout::growWindow(c.frame, c.screen, c.extra, c.side, 264, 264, 264);
        EXPECT_EQ(growth.frame, c.grown);
        EXPECT_GE(growth.frame.left(), c.screen.left());
        EXPECT_LE(growth.frame.right(), c.screen.right());
    }
}

TEST(MainWindowLayout, GrowingPastTheScreenStopsAtItsWidthAndTheOppositePanelGivesUpTheOverflow)
{
    const QRectF frame(300, 50, 1600, 800);
    const QRectF screen(0, 0, 1920, 1080);
    // 1600 + 400 is 80 past the screen: the opposite panel, wide enough, gives
    // 80, and the window stands at the screen's left edge.
    const auto roomy = Layout::growWindow(frame, screen, 400, Layout::GrowingSide::left, 400, 264, 400);
    EXPECT_EQ(roomy.frame, QRectF(0, 50, 1920, 800));
    ASSERT_TRUE(roomy.oppositeSize);
    EXPECT_DOUBLE_EQ(*roomy.oppositeSize, 320);
    // Exactly its minimum plus the overflow still gives it up.
    const auto exact = Layout::growWindow(frame, screen, 400, Layout::GrowingSide::right, 344, 264, 344);
    ASSERT_TRUE(exact.oppositeSize);
    EXPECT_DOUBLE_EQ(*exact.oppositeSize, 264);
    // Narrower: it keeps its width, and the window still stops at the screen.
    const auto narrow = Layout::growWindow(frame, screen, 400, Layout::GrowingSide::right, 300, 264, 300);
    EXPECT_EQ(narrow.frame, QRectF(0, 50, 1920, 800));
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

// The first window fits what the screen leaves to windows, at the scale it is
// shown at, as far as the smallest window allows.
TEST(MainWindowLayout, TheFirstWindowFitsTheScreensAvailableArea)
{
    // 2560 x 1600 at a scale of 2, a top bar of 25 points.
    EXPECT_EQ(Layout::firstStartFrame({0, 25, 1280, 775}), QRectF(0, 62.5, 1280, 700));
    // On a second screen, to the right of the first.
    EXPECT_EQ(Layout::firstStartFrame({1920, 0, 1280, 800}), QRectF(1920, 50, 1280, 700));
    // Narrower than the smallest window: that, at the area's corner.
    EXPECT_EQ(Layout::firstStartFrame({0, 0, 1024, 600}), QRectF(0, 0, 1152, 700));
}
