#pragma once

#include "UI/Controllers/EditorPanel/NibLoadable.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <memory>

class ControlFace;
class QLabel;
class UIEditorRadioButton;

// The editor's radio button (the layouts' page buttons): a face with the
// state caption and the value caption on a backdrop of its own, the value
// under the state where the face is tall enough for both lines, else on
// the state's right. A click turns it on and writes 1; only the model turns
// it off.
class RadioButtonControl : public QWidget, public EditorNodeView {
    Q_OBJECT
public:
    static QString nibName() { return QStringLiteral("RadioButtonControl"); }

    explicit RadioButtonControl(QWidget* parent = nullptr);

    void setup(const std::shared_ptr<UIEditorView>& model) override;
    void setup(const std::shared_ptr<UIEditorRadioButton>& model);
    void updateUIFromState();
    void onClick();

    // The outlets.
    QLabel* stateLabel = nullptr;
    ControlFace* buttonBackground = nullptr;
    QLabel* valueLabel = nullptr;
    QWidget* valueBackground = nullptr;

    QString onText = QStringLiteral("ON");
    QString offText = QStringLiteral("OFF");
    QString valueText;
    bool isEnabled = true;
    QColor onTextColor;
    QColor offTextColor;
    QColor onColor;
    QColor offColor;
    bool value = false;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutParts();
    std::shared_ptr<UIEditorRadioButton> model_;
};
