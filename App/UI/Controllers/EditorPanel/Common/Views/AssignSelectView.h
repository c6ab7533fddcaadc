#pragma once

#include "UI/Common/Support/WeakDelegate.h"

#include <QColor>
#include <QSize>
#include <QWidget>

#include <optional>

class OrvelTextField;

class AssignSelectViewDelegate {
public:
    virtual ~AssignSelectViewDelegate() = default;
    virtual void assignViewSelected() = 0;
};

// The overlay that marks an editor control cell as one of the two assignable
// parameters: a dark, slightly translucent rounded panel filling the view with
// a small ring at its centre. It looks the same whatever colour and number it
// was made with. A press is reported to the delegate and goes no further.
// Main thread.
class AssignSelectView : public QWidget {
    Q_OBJECT
public:
    AssignSelectView(const QColor& activeColor, qint64 paramNumber, QWidget* parent = nullptr);
    // No colour and number 0.
    explicit AssignSelectView(QWidget* parent = nullptr);

    void setDelegate(AssignSelectViewDelegate* delegate) { delegate_.set(delegate); }
    AssignSelectViewDelegate* delegate() const { return delegate_.get(); }

    static constexpr QSize ringSize{29, 29};
    // The panel's opacity, its border included.
    static constexpr double backgroundAlpha = 0.9;

    QWidget* ring() const { return ring_; }
    const std::optional<QColor>& activeColor() const { return activeColor_; }
    qint64 paramNumber() const { return paramNumber_; }

    // Tells the delegate, when there is one.
    void clickAssign();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void commonInit();
    void addBackgroundView();
    void addCentralRingView();
    void placeRing();

    WeakDelegate<AssignSelectViewDelegate> delegate_;
    QWidget* ring_ = nullptr;
    OrvelTextField* ringLabel_ = nullptr;
    std::optional<QColor> activeColor_;
    qint64 paramNumber_ = 0;
};
