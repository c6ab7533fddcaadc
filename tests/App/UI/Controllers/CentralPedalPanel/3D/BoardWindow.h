#pragma once

// A pedal board in a window with the gesture view over it, its per-frame
// actions on a manual frame clock, a delegate that records the edits it
// reports, mouse events sent as the window hands them on, and the frame the
// last commit asked for.

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/PedalBoard/PedalBoard3D.h"
#include "UI/Common/Support/DisplayLinkAnimator.h"
#include "UI/Common/Widgets/GestureView.h"

#include "PlatformServices.h"
#include "SystemLayer/OSAL/MainThreadHook.h"

#include "Scene3DSupport.h"

#include "Graph3D/Camera.h"
#include "Graph3D/EngineOutputView.h"

#include <QMouseEvent>
#include <QRectF>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace boardwindow {

// A node's projected box in the board's output view, in points with y up.
inline QRectF projectedBox(const PedalBoard3D& board, const G3D::ShapeObject& node)
{
    const auto corners = node.getWorldPoint(*board.currentCamera());
    EXPECT_EQ(corners.size(), 8u);
    const double ratio = board.metalView()->devicePixelRatioF();
    double left = 1e9, right = -1e9, bottom = 1e9, top = -1e9;
    for (const auto& c : corners) {
        left = std::min(left, c.x() / ratio);
        right = std::max(right, c.x() / ratio);
        bottom = std::min(bottom, c.y() / ratio);
        top = std::max(top, c.y() / ratio);
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

class ManualFrameClock : public FrameClock {
public:
    bool start(FramePass framePass) override
    {
        pass = std::move(framePass);
        return true;
    }
    void stop() override { pass = nullptr; }
    void tick()
    {
        if (pass)
            pass();
        QCoreApplication::sendPostedEvents();
    }

private:
    FramePass pass;
};

// The ids of the edits the board reported.
class EditIds : public PedalBoard3DDelegate {
public:
    void startEditControl() override {}
    void endEditControl() override {}
    void controlChangeValue(const QString& id, int, qint64) override { ids.insert(id); }
    void pedalSelected(int) override {}
    std::set<QString> ids;
};

class BoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene3d::ensureApplication();
        platform.emplace([](PlatformServices& services) { services.mainThread = OSAL::mainThreadHook(); });
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        auto made = std::make_unique<ManualFrameClock>();
        frames = made.get();
        DisplayLinkAnimator::shared().start(std::move(made));
    }
    void TearDown() override
    {
        window.reset();
        DisplayLinkAnimator::shared().start(std::make_unique<ManualFrameClock>());
        platform.reset();
    }

    PedalBoard3D& open(QSize size = QSize(1000, 640))
    {
        window = std::make_unique<QWidget>();
        window->resize(size);
        board = new PedalBoard3D(window.get());
        board->setGeometry(QRect(QPoint(0, 0), size));
        gesture = new GestureView(window.get());
        gesture->setGeometry(QRect(QPoint(0, 0), size));
        board->setClock([this] { return clock; });
        board->setDelegate(&edits);
        board->setupViewPort(gesture);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_TRUE(board->preareToWork3D()) << "no OpenGL 3.3 device";
        board->updateLayout();
        board->updateCameraViewPort();
        return *board;
    }

    // Shows `pedals`, runs the frame that frames them and gives its picture.
    QImage show(const QList<Pedal3DPtr>& pedals)
    {
        board->reloadData(pedals);
        clock += 1;
        frames->tick();
        return frame();
    }

    // Waits for the frame that the last commit asked for.
    QImage frame()
    {
        QSignalSpy shownFrames(board->metalView(), &G3D::EngineOutputView::frameShown);
        board->metalView()->update();
        EXPECT_TRUE(shownFrames.wait(20000));
        return board->metalView()->grabFrame();
    }

    // Where a world point shows: in the frame's pixels (top row first) and in the window's points.
    QPointF framePixel(glm::vec3 world) const
    {
        const auto camera = board->currentCamera();
        const glm::vec4 p = camera->getProjection() * camera->matrix() * glm::vec4(world, 1);
        const QSizeF size = camera->screenSize();
        return {(p.x / p.w * 0.5 + 0.5) * size.width(), size.height() - (p.y / p.w * 0.5 + 0.5) * size.height()};
    }
    QPoint windowPoint(glm::vec3 world) const
    {
        const QPointF pixel = framePixel(world) / board->metalView()->devicePixelRatioF();
        return board->metalView()->mapTo(window.get(), pixel.toPoint());
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        const QPointF local = gesture->mapFrom(window.get(), QPointF(at));
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, local, QPointF(at), gesture->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gesture, &event);
    }
    // A press, a drag of `drag` points up and a release: what a knob, a switch or a button reports.
    void pressAndDrag(QPoint at, int drag)
    {
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            mouse(QEvent::MouseMove, at - QPoint(0, drag * step / 4), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at - QPoint(0, drag), Qt::NoButton);
    }

    QTemporaryDir settingsDir;
    std::optional<Platform::ScopedServices> platform;
    ManualFrameClock* frames = nullptr;
    double clock = 100;
    EditIds edits;
    std::unique_ptr<QWidget> window;
    PedalBoard3D* board = nullptr;
    GestureView* gesture = nullptr;
};

} // namespace boardwindow
