/*
 * Checks how a drag handle turns mouse input into delegate reports and cursor changes. The fixture
 * shows one narrow handle as its own window, with a recorder as its delegate. A press followed by
 * a release gives one "clicked"; a press followed by moves gives "start", a "step" for each move
 * and "end". The cursor depends on entering, leaving and dragging, so those tests send enter and
 * leave events by hand.
 */
#include "UI/Common/Widgets/DraggableView.h"

#include "App/UI/ScreenTestSupport.h"

#include <QEnterEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every report of the handle, in order.
struct Recorder : DraggableViewDelegate {
    std::vector<std::string> reports;
    std::vector<QPointF> deltas;
    // Each step adds to both lists, so deltas[i] belongs to the i-th "step" in reports.
    void draggableViewDidDragged(QPointF absDelta, DraggableView*) override
    {
        reports.push_back("step");
        deltas.push_back(absDelta);
    }
    void clicked(DraggableView*) override { reports.push_back("clicked"); }
    void dragSessionEnd(DraggableView*) override { reports.push_back("end"); }
    void dragSessionStart(DraggableView*) override { reports.push_back("start"); }
};

class DraggableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        handle.setDelegate(&recorder);
        handle.setAlternativeCursor(ResizeCursor::leftRight);
        ASSERT_TRUE(screentest::showAndExpose(handle, QRect(100, 100, 8, 400)));
    }
    void enter() { send(QEnterEvent(QPointF(4, 50), QPointF(4, 50), handle.mapToGlobal(QPointF(4, 50)))); }
    void leave() { send(QEvent(QEvent::Leave)); }
    // sendEvent needs a pointer, and the named rvalue parameter lets callers pass a temporary
    // event that lives until delivery is done.
    void send(QEvent&& event) { QApplication::sendEvent(&handle, &event); }

    // The order matters: the application is built first and destroyed last, and the recorder
    // outlives the handle that points to it.
    screentest::Application app;
    Recorder recorder;
    DraggableView handle;
};

} // namespace

TEST_F(DraggableViewTest, APressAndReleaseWithoutAMoveIsOneClick)
{
    int signalled = 0;
    QObject::connect(&handle, &DraggableView::clicked, [&] { ++signalled; });
    QTest::mousePress(&handle, Qt::LeftButton, {}, QPoint(4, 50));
    // A null point means that no press is remembered. A plain click clears it again on release,
    // whereas a drag keeps it.
    EXPECT_NE(handle.initialLocation(), QPointF());
    QTest::mouseRelease(&handle, Qt::LeftButton, {}, QPoint(4, 50));
    EXPECT_EQ(recorder.reports, std::vector<std::string>{"clicked"});
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(handle.initialLocation(), QPointF());
    // The right button is not the handle's.
    QTest::mouseClick(&handle, Qt::RightButton, {}, QPoint(4, 50));
    EXPECT_EQ(recorder.reports.size(), 1u);
}

TEST_F(DraggableViewTest, ADragReportsItsOffsetFromThePressPointWithYUp)
{
    screentest::Pointer pointer(handle);
    pointer.press(QPoint(4, 50));
    const QPointF pressed = handle.initialLocation();
    pointer.moveBy(QPoint(10, 0));
    // 30 to the right and 10 up of the press point.
    pointer.moveBy(QPoint(30, -10));
    pointer.releaseAt(QPoint(30, -10));
    EXPECT_EQ(recorder.reports, (std::vector<std::string>{"start", "step", "step", "end"}));
    ASSERT_EQ(recorder.deltas.size(), 2u);
    // A delta is the press point minus the pointer, with y counted upwards. Moves are measured
    // from the press and do not add up: at 30 right and 10 up the result is (0 - 30, 0 - 10) =
    // (-30, -10), not -40 across.
    EXPECT_EQ(recorder.deltas[0], QPointF(-10, 0));
    EXPECT_EQ(recorder.deltas[1], QPointF(-30, -10));
    EXPECT_EQ(handle.initialLocation(), pressed) << "kept until the next press";
    EXPECT_FALSE(handle.isDragging());
}

TEST_F(DraggableViewTest, CursorsFollowEntryDragsAndLeaving)
{
    enter();
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::leftRight);
    EXPECT_EQ(handle.cursor().shape(), Qt::SizeHorCursor);

    // A second cursor shows at the next drag step, and stays when the pointer
    // leaves during the drag.
    handle.setSecondAlternativeCursor(ResizeCursor::right);
    // Setting the second cursor changes nothing until a drag step applies it.
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::leftRight);
    screentest::Pointer pointer(handle);
    pointer.press(QPoint(4, 50));
    pointer.moveBy(QPoint(-50, 0));
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::right);
    EXPECT_EQ(handle.cursor().shape(), Qt::BitmapCursor);
    leave();
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::right);
    pointer.releaseAt(QPoint(-50, 0));
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::right) << "a release changes no cursor";

    // Leaving when idle brings the arrow back; removing the second cursor
    // shows the base one at the next entry.
    leave();
    // The same leave event kept the cursor during the drag above, so the handle's drag state
    // decides what leaving does.
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::arrow);
    EXPECT_EQ(handle.cursor().shape(), Qt::ArrowCursor);
    handle.removeSecondAlternativeCursor();
    enter();
    EXPECT_EQ(handle.shownCursor(), ResizeCursor::leftRight);
}

TEST_F(DraggableViewTest, WithoutADelegateTheHandleStillTracksItsStates)
{
    handle.setDelegate(nullptr);
    screentest::Pointer pointer(handle);
    pointer.press(QPoint(4, 50));
    pointer.moveBy(QPoint(0, 20));
    // A single move after the press is enough to count as dragging, with or without a delegate.
    EXPECT_TRUE(handle.isDragging());
    pointer.releaseAt(QPoint(0, 20));
    EXPECT_FALSE(handle.isDragging());
    EXPECT_TRUE(recorder.reports.empty());
}
