#include "UI/Common/Widgets/GestureView.h"

#include "App/UI/ScreenTestSupport.h"

#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes down every call the overlay makes.
struct Board : GestureViewDelegate {
    struct Call {
        std::string what;
        QPointF point;
        double x = 0, y = 0;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    const GestureView* overlay = nullptr;
    bool startPointAtRelease = true;
    void mouseDown(QPointF p) override { calls.push_back({"down", p}); }
    void mouseUp(QPointF p) override
    {
        startPointAtRelease = overlay && overlay->startPoint().has_value();
        calls.push_back({"up", p});
    }
    void scrollWheel(ScrollSource source, double delta) override
    {
        calls.push_back({source == ScrollSource::MOUSE ? "mouse" : "touchpad", {}, delta});
    }
    void touchesBegan(QPointF p) override { calls.push_back({"touchesBegan", p}); }
    void touchesEnded(QPointF p) override { calls.push_back({"touchesEnded", p}); }
    void touchesMoved(QPointF p) override { calls.push_back({"touchesMoved", p}); }
    void translation(QPointF start, double x, double y) override { calls.push_back({"translation", start, x, y}); }
};

constexpr int windowHeight = 600;

// A window the overlay covers whole, so its points are window points.
class GestureViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.hasGui());
        overlay.setDelegate(&board);
        board.overlay = &overlay;
        ASSERT_TRUE(screentest::showAndExpose(overlay, QRect(60, 60, 800, windowHeight)));
    }
    // A window point with y growing upward, as the overlay reports it, in the
    // widget's own coordinates.
    static QPoint at(double x, double yUp) { return QPointF(x, windowHeight - yUp).toPoint(); }
    void wheel(QPoint pixels, QPoint angle)
    {
        QWheelEvent event(QPointF(100, 100), overlay.mapToGlobal(QPointF(100, 100)), pixels, angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&overlay, &event);
    }

    screentest::Application app;
    Board board;
    GestureView overlay;
};

} // namespace

TEST_F(GestureViewTest, DragsReportTheWholeDisplacementSinceThePressInWindowPointsYUp)
{
    QTest::mousePress(&overlay, Qt::LeftButton, {}, at(100, 200));
    EXPECT_EQ(overlay.startPoint(), QPointF(100, 200));
    QTest::mouseMove(&overlay, at(130, 180));
    QTest::mouseMove(&overlay, at(90, 260));
    QTest::mouseRelease(&overlay, Qt::LeftButton, {}, at(90, 260));
    EXPECT_EQ(overlay.startPoint(), std::nullopt);
    EXPECT_FALSE(board.startPointAtRelease) << "cleared before the board hears the release";
    const std::vector<Board::Call> expected{{"down", {100, 200}},
                                            {"translation", {100, 200}, -30, 20},
                                            {"translation", {100, 200}, 10, -60},
                                            {"up", {90, 260}}};
    EXPECT_EQ(board.calls, expected);
}

TEST_F(GestureViewTest, ADragWithoutAPressReportsNothing)
{
    // The press began outside the overlay: the button is held, but no start point.
    QMouseEvent held(QEvent::MouseMove, QPointF(at(130, 180)), overlay.mapToGlobal(QPointF(at(130, 180))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&overlay, &held);
    EXPECT_TRUE(board.calls.empty());

    // After a release, further drags report nothing until the next press.
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, at(10, 10));
    QApplication::sendEvent(&overlay, &held);
    ASSERT_EQ(board.calls.size(), 2u);
    EXPECT_EQ(board.calls.back().what, "up");
}

TEST_F(GestureViewTest, ScrollsAreForwardedWithTheirSourcesAxis)
{
    wheel({}, QPoint(0, 120));             // a notch of the wheel
    wheel({}, QPoint(120, 0));             // tilted only: the vertical delta, 0
    wheel(QPoint(7, -3), QPoint(56, -24)); // a trackpad: the horizontal delta
    wheel(QPoint(0, 9), QPoint(0, 72));    // fingers moved vertically only
    const std::vector<Board::Call> expected{
        {"mouse", {}, 1}, {"mouse", {}, 0}, {"touchpad", {}, 7}, {"touchpad", {}, 0}};
    EXPECT_EQ(board.calls, expected);
}

TEST_F(GestureViewTest, OnlyTwoFingerTouchesAreForwarded)
{
    // The platform delivers touches; the overlay does not ask for them itself.
    EXPECT_FALSE(overlay.testAttribute(Qt::WA_AcceptTouchEvents));
    overlay.setAttribute(Qt::WA_AcceptTouchEvents);
    auto* device = QTest::createTouchDevice(QInputDevice::DeviceType::TouchPad);

    QTest::touchEvent(&overlay, device).press(0, at(100, 100));
    QTest::touchEvent(&overlay, device).stationary(0).press(1, at(200, 100));
    QTest::touchEvent(&overlay, device).move(0, at(110, 100)).move(1, at(210, 100));
    QTest::touchEvent(&overlay, device).stationary(0).stationary(1).press(2, at(300, 100));
    QTest::touchEvent(&overlay, device).release(0, at(110, 100)).release(1, at(210, 100)).release(2, at(300, 100));
    QTest::touchEvent(&overlay, device).press(0, at(50, 50)).press(1, at(60, 60));
    QTest::touchEvent(&overlay, device).release(0, at(50, 50)).release(1, at(60, 60));

    std::vector<std::string> kinds;
    for (const auto& call : board.calls)
        kinds.push_back(call.what);
    // One and three fingers are left alone.
    EXPECT_EQ(kinds, (std::vector<std::string>{"touchesBegan", "touchesMoved", "touchesBegan", "touchesEnded"}));
    // The board is no view here: touch points are window points, y up.
    ASSERT_FALSE(board.calls.empty());
    EXPECT_EQ(board.calls[1].point.y(), 100);
}
