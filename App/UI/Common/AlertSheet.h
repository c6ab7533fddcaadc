#pragma once

#include "Controllers/Common/AlertTypes.h"

#include <QWidget>

#include <functional>

// An alert sheet as a screen that opens one sees it: it is set up for one kind
// of alert, covers a view of that screen, and runs the screen's actions from
// its buttons. The sheet never removes itself; whoever shows it removes it
// from its actions. The shell makes the sheets (SubScreens::alertSheet); the
// screens that look for open sheets among a window's children find them by
// this class. Main thread.
class AlertSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual void setup(const AlertTypes& type) = 0;
    // Covers `container` (following its size), takes the focus and drops in.
    virtual void showSelf(QWidget* container) = 0;
    // `confirm` runs from the confirm button and Return, `cancel` from the
    // cancel button and, while that button shows, Escape.
    virtual void setActions(std::function<void()> confirm, std::function<void()> cancel) = 0;
};
