#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"

#include "UI/Common/LayerStyle.h"
#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QLabel>
#include <QPointer>

namespace {

using ControlParts::setTextColor;

} // namespace

RadioButtonControl::RadioButtonControl(QWidget* parent)
    : QWidget(parent), onTextColor(Qt::black), offTextColor(OrvelColors::blackDimmed()),
      onColor(OrvelColors::buttonDefaultOn()), offColor(OrvelColors::whiteDimmed())
{
    buttonBackground = new ControlFace(this);
    buttonBackground->setObjectName(QStringLiteral("buttonBackground"));
    buttonBackground->clicked = [this] { onClick(); };
    buttonBackground->checkable = true;
    stateLabel = ControlParts::makeLabel(buttonBackground, "stateLabel", Qt::AlignCenter);
    valueBackground = new QWidget(buttonBackground);
    valueBackground->setObjectName(QStringLiteral("valueBackground"));
    valueBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbBackgroundColor(valueBackground, OrvelColors::radioValueBackdrop());
    setIbCornerRadius(valueBackground, 3);
    valueLabel = ControlParts::makeLabel(valueBackground, "valueLabel", Qt::AlignCenter);
}

void RadioButtonControl::setup(const std::shared_ptr<UIEditorView>& model)
{
    setup(std::dynamic_pointer_cast<UIEditorRadioButton>(model));
}

void RadioButtonControl::setup(const std::shared_ptr<UIEditorRadioButton>& model)
{
    model_ = model;
    if (!model)
        return;
    isEnabled = model->getIsEnabled();
    onText = model->getTextOn();
    offText = model->getTextOff();
    valueText = model->getTextValue();
    onTextColor = model->getTextOnColor();
    offTextColor = model->getTextOffColor();
    onColor = model->getOnColor();
    offColor = model->getOffColor();
    const QFont font = ControlParts::font(model->getWeight() == 2 ? OrvelFontType::bold : OrvelFontType::regular, 12);
    stateLabel->setFont(font);
    valueLabel->setFont(font);
    buttonBackground->cornerRadius = model->cornerRadius;
    buttonBackground->shadowOpacity = 0.24;

    QPointer<RadioButtonControl> self(this);
    model->registerValueObserver([self](std::int32_t value, std::int32_t, std::int32_t) {
        if (!self)
            return;
        self->value = value != 0;
        self->updateUIFromState();
    });
    model->registerEnabledObserver([self](bool enabled) {
        if (!self)
            return;
        self->isEnabled = enabled;
        self->updateUIFromState();
    });
    value = model->getValue() != 0;
    model->registerStringValueObserver([self](QString text) {
        if (!self || text == QStringLiteral("0"))
            return;
        self->valueText = text;
        self->updateUIFromState();
    });
    updateUIFromState();
}

void RadioButtonControl::updateUIFromState()
{
    if (isEnabled) {
        buttonBackground->fill = value ? onColor : offColor;
        setTextColor(stateLabel, value ? onTextColor : offTextColor);
        setTextColor(valueLabel, value ? onTextColor : offTextColor);
    } else {
        buttonBackground->fill = OrvelColors::radioDisabledFace();
        setTextColor(stateLabel, OrvelColors::radioDisabledText());
        setTextColor(valueLabel, OrvelColors::radioDisabledText());
    }
    stateLabel->setText(value ? onText : offText);
    valueLabel->setText(isEnabled ? valueText : QStringLiteral("OFF"));
    valueBackground->setHidden(valueText.isEmpty());
    buttonBackground->shadowOpacity = value ? 0 : 0.24;
    buttonBackground->checked = value;
    buttonBackground->accessibleName = stateLabel->text();
    buttonBackground->refresh();
}

void RadioButtonControl::onClick()
{
    if (!isEnabled || value)
        return;
    value = true;
    updateUIFromState();
    if (model_)
        model_->setValue(1);
}

void RadioButtonControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    buttonBackground->setGeometry(rect());
    const QRect face = buttonBackground->rect().adjusted(0, 0, 0, -3);
    // The value caption only when there is one: else the state caption takes the face.
    const int half = face.height() / 2;
    stateLabel->setGeometry(valueText.isEmpty() ? face : QRect(face.left(), face.top(), face.width(), half));
    valueBackground->setGeometry(QRect(face.left(), face.top() + half, face.width(), face.height() - half).adjusted(3, 3, -3, -3));
    valueLabel->setGeometry(valueBackground->rect());
}
