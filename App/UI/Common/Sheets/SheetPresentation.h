#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

#include <functional>

class QEvent;
class QVariantAnimation;
class QWidget;

// The entrance and exit the sheets over the main window share. The sheet
// covers its container from the start; as it comes in, its form drops from
// one sheet height above into place while the cover goes from clear to black
// at 0.7. Going out runs the same way back. The sheet asks for its form's
// offset and its cover's colour whenever it lays out or paints; the
// presentation calls `changed` at every step.
class SheetPresentation : public QObject {
    Q_OBJECT
public:
    SheetPresentation(QWidget* sheet, std::function<void()> changed);
    ~SheetPresentation() override;

    // From clear and raised to in place; a second call while coming in or in
    // place changes nothing. Coming in while going out turns back.
    void slideIn();
    // From where it is back to clear; `done` runs once it is out (at once
    // when it already is).
    void slideOut(std::function<void()> done = {});

    // Makes the sheet a child of `container` over all of it, following its
    // size from now on.
    void cover(QWidget* container);
    QWidget* container() const { return container_; }
    // True, with the event accepted, for the presses and scrolls a sheet
    // keeps from what it covers.
    static bool keepsPointerEvent(QEvent* event);

    // 0 out, 1 in place.
    double progress() const { return progress_; }
    // How far above its place the form stands now (zero or negative).
    double formOffset() const;
    QColor veilColor() const;

    // The animation running or last run; tests wait for its `finished`.
    QVariantAnimation* animation() const { return animation_; }

Q_SIGNALS:
    void slidIn();
    void slidOut();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run(double target, std::function<void()> done);

    QPointer<QWidget> sheet_;
    QPointer<QWidget> container_;
    std::function<void()> changed_;
    QVariantAnimation* animation_ = nullptr;
    double progress_ = 0;
    double target_ = 0;
    std::function<void()> done_;
};
