#pragma once

#include "UI/Common/OrvelButton.h"

#include <QColor>
#include <QWidget>

// A flat button of the sheets over the main window, painted as the design
// draws it: a rounded face in its fill colour with its title in the middle,
// a thin ring while it has the focus, and at 0.4 while disabled. The caller
// gives it its font.
class SheetButton : public OrvelButton {
    Q_OBJECT
public:
    SheetButton(QColor fill, QColor text, QWidget* parent);

    // Wide enough for its title, never below the minimum size.
    QSize sizeHint() const override;

    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);

    static constexpr int padding = 20;
    static constexpr double cornerRadius = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    QColor text_;
};

// The box in the middle of a sheet: the panel colour with a thin border,
// its corners rounded by 4.
class SheetPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
