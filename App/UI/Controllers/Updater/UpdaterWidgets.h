#pragma once

#include "UI/Common/Widgets/Accessibility.h"

#include <QIcon>
#include <QList>
#include <QWidget>

#include <functional>

class AnchoredView;
class QLabel;
class QTimer;
class QVariantAnimation;

// A plain view that acts as a button: a face painted by its layer style, a
// title and a click recogniser, which can be switched off.
class ClickView : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit ClickView(const QString& title, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    void setTitle(const QString& title);
    QString title() const;

    // Whether a click reaches `onClick` (a disabled view takes none either).
    bool isRecognizerEnabled() const { return recognizerEnabled_; }
    void setRecognizerEnabled(bool enabled);
    std::function<void()> onClick;
    // A click, as the pointer or the keyboard gives it.
    void click();

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return title(); }
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* label_ = nullptr;
    bool recognizerEnabled_ = true;
    bool pressed_ = false;
};

// A window's close control: a round plate whose close icon shows while the
// pointer is over it (and from the start until the pointer first leaves).
class CloseButton : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit CloseButton(QWidget* parent = nullptr);

    bool isHovered() const { return isHovered_; }
    bool isIconShown() const { return iconShown_; }
    bool hasIcon() const { return !icon_.isNull(); }
    // The click recogniser the window attaches.
    std::function<void()> onClick;
    void click();

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return QStringLiteral("Close"); }
    QStringList accessibleActions() const override;
    void doAccessibleAction(const QString& action) override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateCloseIcon();
    // Pointer tracking counts only while the button's window is the active one.
    bool tracking() const;

    QIcon icon_;
    bool isHovered_ = false;
    bool iconShown_ = true;
};

// The panel shown while devices are looked for: two gears that turn against
// each other and a caption. It carries a connection state of its own.
class ConnectionView : public QWidget {
    Q_OBJECT
public:
    enum class ConnectionViewState { connecting, connectionFailed };

    explicit ConnectionView(QWidget* parent = nullptr);

    ConnectionViewState state() const { return state_; }
    void setState(ConnectionViewState state) { state_ = state; }

    AnchoredView* gearView_r1 = nullptr;
    AnchoredView* gearView_r2 = nullptr;
    QLabel* caption = nullptr;
    // Shown while the pedal the window showed is away.
    QLabel* detail = nullptr;

private:
    ConnectionViewState state_ = ConnectionViewState::connecting;
};

// A picture shown as a loop of frames while it animates.
class FrameAnimatedImage : public QWidget {
    Q_OBJECT
public:
    explicit FrameAnimatedImage(QWidget* parent = nullptr);

    // The still picture and the frames of its loop ("<name>_1", "<name>_2", ...).
    void setImageNamed(const QString& name);
    QString imageName() const { return name_; }
    void setAnimates(bool animates);
    bool animates() const;
    int frame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    QIcon still_;
    QList<QIcon> frames_;
    int frame_ = 0;
    QTimer* timer_ = nullptr;
};

// A spinning progress indicator.
class SpinnerView : public QWidget {
    Q_OBJECT
public:
    explicit SpinnerView(QWidget* parent = nullptr);
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* turn_ = nullptr;
    double angle_ = 0;
};
