#pragma once

#include "Controllers/Common/AlertTypes.h"
#include "UI/Common/Accessibility.h"
#include "UI/Common/AlertSheet.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class AlertMenuPresenterWrapper;
class QLabel;
class QPushButton;
class SheetPresentation;

// The alert sheet: a cover over its container with one panel of title,
// description, explanation and its buttons in the middle. It drops in while
// the cover dims. The sheet never removes itself; whoever shows it removes it
// from its actions. A screen reader finds it as an alert named by its title.
class AlertMenuViewController : public AlertSheet, public AccessibleControl {
    Q_OBJECT
public:
    explicit AlertMenuViewController(QWidget* parent = nullptr);
    ~AlertMenuViewController() override;

    AlertMenuPresenterWrapper* presenter = nullptr;
    // Run by the confirm button and Return.
    std::function<void()> closeAction;
    // Run by the cancel button and, while the cancel button shows, Escape.
    std::function<void()> cancelAction;

    // ---- what the screens that open it call (AlertSheet)
    void setup(const AlertTypes& type) override;
    // Covers `container` (following its size), takes the focus and drops in.
    void showSelf(QWidget* container) override;
    void setActions(std::function<void()> confirm, std::function<void()> cancel) override;

    // True while an alert sheet is on screen.
    static bool anotherAlertIsExist();

    QPushButton* confirmButton() const { return confirm_; }
    // Hidden for the information kinds.
    QPushButton* cancelButton() const { return cancel_; }
    QWidget* panel() const { return panel_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* descriptionLabel() const { return description_; }
    QLabel* explanationLabel() const { return explanation_; }
    SheetPresentation* presentation() const { return presentation_; }
    // False once Return or Escape has been answered: later keys reach the
    // sheet no more.
    bool listensToKeys() const { return listening_; }

    QAccessible::Role accessibleRole() const override { return QAccessible::AlertMessage; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void disappeared();
    void runConfirm();
    void runCancel();
    void placePanel();

    QWidget* panel_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
    QLabel* explanation_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    SheetPresentation* presentation_ = nullptr;
    QPointer<QWidget> container_;
    QPointer<QWidget> focusBefore_;
    bool onScreen_ = false;
    bool listening_ = true;
};
