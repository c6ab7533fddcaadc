#pragma once

#include "UI/Common/Support/WeakDelegate.h"

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <optional>

class QTouchEvent;

// Where a scroll came from: a trackpad (precise deltas) or a mouse wheel.
enum class ScrollSource { TOUCHPAD = 0, MOUSE = 1 };

// The receiver of the board overlay's input: the 3D pedal board. Points are
// window points with y growing upward; touch points are in the board's own
// coordinates when the receiver is a view.
class GestureViewDelegate {
public:
    virtual ~GestureViewDelegate() = default;
    virtual void mouseDown(QPointF startPoint) = 0;
    virtual void mouseUp(QPointF endPoint) = 0;
    virtual void scrollWheel(ScrollSource source, double scrollingDelta) = 0;
    virtual void touchesBegan(QPointF startPoint) = 0;
    virtual void touchesEnded(QPointF endPoint) = 0;
    virtual void touchesMoved(QPointF currentPoint) = 0;
    // The press point and the displacement start minus current since the press.
    virtual void translation(QPointF startPoint, double x, double y) = 0;
};

// A transparent overlay over the 3D pedal board that hands presses, drags,
// releases, scrolls and two-finger touches, reduced to points and deltas, to
// its delegate. It decides nothing about pedals or controls. Touch events
// reach it only where the platform delivers them; it does not ask for them.
class GestureView : public QWidget {
    Q_OBJECT
public:
    explicit GestureView(QWidget* parent = nullptr);

    void setDelegate(GestureViewDelegate* delegate) { gestureDelegate.set(delegate); }
    GestureViewDelegate* delegate() const { return gestureDelegate.get(); }
    // The window point of the press in progress; none when no press is.
    std::optional<QPointF> startPoint() const { return pressPoint; }

    // A position in the window's coordinates with y growing upward.
    static QPointF windowPointYUp(const QWidget* inWindow, const QPointF& scenePosition);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    enum class TouchPhase { began, moved, ended };
    void handleTouches(QTouchEvent* event);

    WeakDelegate<GestureViewDelegate> gestureDelegate;
    std::optional<QPointF> pressPoint;
    // The board as a view, taken when a two-finger touch begins: the
    // coordinate space of touch points.
    QPointer<QWidget> pb3d;
};
