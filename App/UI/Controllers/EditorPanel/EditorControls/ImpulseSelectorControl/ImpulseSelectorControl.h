#pragma once

#include "UI/Common/Widgets/Accessibility.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>

class QLabel;
class QVariantAnimation;
class UIIRSelector;

// The selector's button: its title (the chosen impulse response, or
// "SELECT") on a rounded face, drawn at its pulse's scale about its centre.
class SelectorButton : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    explicit SelectorButton(QWidget* parent = nullptr);

    QString title;
    QColor titleColor;
    double scale = 1;
    std::function<void()> clicked;

    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QString accessibleText() const override { return title; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString& action) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The editor's impulse-response selector of one reverb channel: the node's
// name over a button titled with the chosen impulse response ("SELECT" while
// none is chosen), which pulses when the choice changes. A click asks the
// main window for the channel's choice window.
class ImpulseSelectorControl : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("ImpulseSelectorControl"); }

    static constexpr int captionHeight = 16;

    explicit ImpulseSelectorControl(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIIRSelector>& model);
    void animateButtonPulse();
    void click();

    // The outlets.
    QLabel* name = nullptr;
    SelectorButton* buttonContainer = nullptr;

    std::int32_t channelIndex = 1;
    QString previousValue;
    bool isInitialized = false;
    // The pulse: 1 to 1.1 and back in 0.4 s.
    QVariantAnimation* pulse() const { return pulse_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showText(const QString& text);

    std::shared_ptr<UIIRSelector> model_;
    QVariantAnimation* pulse_ = nullptr;
};

// Holds a selector made by the editor's registry, filling its rect.
class ContainerImpulseSelectorControl : public ControlHost {
    Q_OBJECT
public:
    explicit ContainerImpulseSelectorControl(QWidget* parent = nullptr);
    ImpulseSelectorControl* selector() const { return static_cast<ImpulseSelectorControl*>(hosted()); }
};
