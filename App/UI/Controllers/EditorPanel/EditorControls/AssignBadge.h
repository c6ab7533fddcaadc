#pragma once

// The P1/P2 assignment badge of the editor's button and list controls: a
// pill over the control's body with the assignment icon, or the link text for
// a control not yet assigned; a click reports itself.

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/AssignType.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QLabel;

// The tag text of an assignment tag: "(P1)", "(P2)", "(P1/2)"; empty for any other.
QString assignTagText(std::int32_t tag);
// The badge look of a control in an assignment mode by its tag: LINK, or
// the dim icon of P1, P2 or both; none for any other tag.
std::optional<AssignType> assignTypeForTag(std::int32_t tag);

class AssignBadge : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit AssignBadge(QWidget* parent = nullptr);

    // Shows the look of `type`: hidden for Disable.
    void setType(AssignType type);
    AssignType type() const { return type_; }
    // The badge's width for its look at `height`.
    double widthFor(double height) const;

    std::function<void()> clicked;
    QLabel* assignImage = nullptr;
    QLabel* assignLinkText = nullptr;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override;
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    AssignType type_ = AssignType::Disable;
};
