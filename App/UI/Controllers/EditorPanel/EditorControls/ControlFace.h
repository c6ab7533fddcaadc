#pragma once

// The painted face of the editor's buttons: a rounded rectangle in its fill
// colour, with a soft shadow under it while the shadow shows, at its own
// opacity; it takes focus with Tab and clicks on a press, Space or Return.

#include "UI/Common/Widgets/Accessibility.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class ControlFace : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit ControlFace(QWidget* parent = nullptr);

    QColor fill;
    double cornerRadius = 4;
    // 0 hides the shadow; the design's is 0.24.
    double shadowOpacity = 0;
    // The face's own opacity (the assignment mode dims it to 0.2).
    double opacity = 1;
    // What a screen reader calls it, and whether it reads as checked.
    QString accessibleName;
    bool checkable = false;
    bool checked = false;
    std::function<void()> clicked;

    void refresh() { update(); }

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return accessibleName; }
    void addAccessibleStates(QAccessible::State& state) const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
