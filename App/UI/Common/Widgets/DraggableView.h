#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Common/Style/ResizeCursors.h"
#include "UI/Common/Support/WeakDelegate.h"

#include <QPointF>
#include <QWidget>

#include <optional>

class DraggableView;

// Receives what a splitter handle reports. Offsets are screen points with y
// growing upward: the press point minus the current pointer position.
class DraggableViewDelegate {
public:
    virtual ~DraggableViewDelegate() = default;
    // One drag step.
    virtual void draggableViewDidDragged(QPointF absDelta, DraggableView* view) = 0;
    // A press ended without any drag.
    virtual void clicked(DraggableView* view) = 0;
    virtual void dragSessionEnd(DraggableView* view) = 0;
    // Reported before the first step of a drag.
    virtual void dragSessionStart(DraggableView* view) = 0;
};

// The handle at the movable edge of a resizable panel. A press followed by a
// release is a click; the first move with the button held turns the press
// into a drag, whose every step reports the offset from the press point. The
// handle shows its base cursor, or the second cursor while one is set.
//
// A screen reader finds it as a separator, named by its host, whose press
// action is a click: the role AT-SPI gives a pane's handle (Qt's own grip
// role reaches AT-SPI as an unknown one).
class DraggableView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit DraggableView(QWidget* parent = nullptr);

    void setDelegate(DraggableViewDelegate* delegate) { viewDelegate.set(delegate); }
    DraggableViewDelegate* delegate() const { return viewDelegate.get(); }

    // The base cursor. A change shows at the next entry or drag step.
    void setAlternativeCursor(ResizeCursor cursor);
    // A cursor shown instead of the base one while it is set.
    void setSecondAlternativeCursor(ResizeCursor cursor);
    void removeSecondAlternativeCursor();
    std::optional<ResizeCursor> secondCursor() const { return secondAlternativeCursor; }
    // The cursor the handle made current last.
    ResizeCursor shownCursor() const { return shown; }

    // Where the current press began; (0, 0) after a click.
    QPointF initialLocation() const { return pressPoint; }
    bool isDragging() const { return dragStart; }

    // A screen position in the handle's coordinate system: y grows upward.
    static QPointF screenPointYUp(const QPointF& globalPosition);

    QAccessible::Role accessibleRole() const override { return QAccessible::Separator; }
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

Q_SIGNALS:
    // A press and release with no move in between, beside the delegate's report.
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ResizeCursor activeCursor() const { return secondAlternativeCursor.value_or(alternativeCursor); }
    void makeCurrent(ResizeCursor cursor);

    WeakDelegate<DraggableViewDelegate> viewDelegate;
    QPointF pressPoint;
    bool dragStart = false;
    bool clickPended = false;
    ResizeCursor alternativeCursor = ResizeCursor::arrow;
    std::optional<ResizeCursor> secondAlternativeCursor;
    ResizeCursor shown = ResizeCursor::arrow;
};
