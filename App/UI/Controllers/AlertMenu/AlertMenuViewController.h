#pragma once

#include "UI/Common/Accessibility.h"
#include "UI/Controllers/AlertMenu/AlertTypes.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AlertMenuPresenterWrapper;
class QLabel;
class QPushButton;

// The alert sheet: a dimmed cover over its container with one panel of title,
// description, explanation and its buttons in the middle. The sheet never
// removes itself; whoever shows it removes it from its actions. A screen
// reader finds it as an alert named by its title.
class AlertMenuViewController : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit AlertMenuViewController(QWidget* parent = nullptr);
    ~AlertMenuViewController() override;

    AlertMenuPresenterWrapper* presenter = nullptr;
    // Run by the confirm button and Return.
    std::function<void()> closeAction;
    // Run by the cancel button and Escape; nothing happens while it is empty.
    std::function<void()> cancelAction;

    void setup(const AlertTypes& type);
    // Covers `container` (following its size), takes the focus and shows.
    void showSelf(QWidget* container);

    // True while an alert sheet is on screen.
    static bool anotherAlertIsExist();

    QPushButton* confirmButton() const { return confirm_; }
    // None for the information kinds.
    QPushButton* cancelButton() const { return cancel_; }
    QWidget* panel() const { return panel_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void disappeared();
    void runConfirm();
    void runCancel();

    QWidget* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* explanation_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> container_;
    QPointer<QWidget> focusBefore_;
    bool onScreen_ = false;
};
