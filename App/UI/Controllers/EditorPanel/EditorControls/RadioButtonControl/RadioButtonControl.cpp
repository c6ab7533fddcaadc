/*
 * Keeps an on/off button in step with its model. The setup copies captions, colours and state from
 * the model into plain fields, and the observers it registers overwrite the state, the enabled
 * flag and the value text later on. updateUIFromState turns those fields into colours, texts and
 * geometry, so code that changes a field has to call it afterwards. A click runs the other way:
 * field first, then the look, then the write to the model.
 */
#include "UI/Controllers/EditorPanel/EditorControls/RadioButtonControl/RadioButtonControl.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include <algorithm>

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
    // Without this the backdrop and the label on it would take the presses made over the value,
    // and the face beneath would miss them.
    valueBackground->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIbBackgroundColor(valueBackground, OrvelColors::radioValueBackdrop());
    setIbCornerRadius(valueBackground, 3);
    valueLabel = ControlParts::makeLabel(valueBackground, "valueLabel", Qt::AlignCenter);
}

void RadioButtonControl::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A model of another kind casts to null; the overload then stores that null and leaves the
    // look as it is.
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

    // The model keeps these callbacks and may outlive the widget, so they hold a guarded pointer
    // that turns null when the widget is deleted.
    QPointer<RadioButtonControl> self(this);
    model->registerValueObserver([self](std::int32_t value, std::int32_t, std::int32_t) {
        if (!self)
            return;
        // Any value but 0 counts as on: 1 and 127 both do.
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
        // The text "0" is dropped and the earlier value text stays. An empty text does pass, and
        // hides the backdrop.
        if (!self || text == QStringLiteral("0"))
            return;
        self->valueText = text;
        self->updateUIFromState();
    });
    updateUIFromState();
}

// The captions are set before layoutParts, which measures the state's text and may replace the
// value's with a shortened one. The face is refreshed last, when its fill, shadow and checked
// state are in place.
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
    // A disabled button shows OFF but keeps valueText, so the value comes back on enabling. Where
    // valueText is empty the backdrop is hidden and this OFF is not seen.
    valueLabel->setText(isEnabled ? valueText : QStringLiteral("OFF"));
    valueBackground->setHidden(valueText.isEmpty());
    buttonBackground->shadowOpacity = value ? 0 : 0.24;
    buttonBackground->checked = value;
    buttonBackground->accessibleName = stateLabel->text();
    if (model_)
        ControlParts::showDisabledHint(buttonBackground, *model_, isEnabled);
    layoutParts();
    buttonBackground->refresh();
}

// A button that is on ignores clicks. The look changes before the write, so an observer called
// back with 1 finds the state already shown.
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
    layoutParts();
}

void RadioButtonControl::layoutParts()
{
    buttonBackground->setGeometry(rect());
    // The captions leave the lowest 3 points of the face free.
    const QRect face = buttonBackground->rect().adjusted(0, 0, 0, -3);
    if (valueText.isEmpty()) {
        stateLabel->setGeometry(face);
        return;
    }
    // The full text is kept apart from the label, whose own text may already be cut; shortening
    // starts from here, so a wider face brings the whole value back.
    const QString shownValue = isEnabled ? valueText : QStringLiteral("OFF");
    const QFontMetrics stateMetrics(stateLabel->font());
    const QFontMetrics valueMetrics(valueLabel->font());
    const int inset = 3;
    // Both captions a whole line each, one over the other, where they fit.
    const int stacked = stateMetrics.height() + valueMetrics.height() + 4 * inset;
    if (face.height() >= stacked) {
        const int stateHeight = face.height() - valueMetrics.height() - 2 * inset;
        stateLabel->setGeometry(QRect(face.left(), face.top(), face.width(), stateHeight));
        valueBackground->setGeometry(QRect(face.left() + inset, face.top() + stateHeight, face.width() - 2 * inset,
                                           valueMetrics.height() + inset));
        valueLabel->setGeometry(valueBackground->rect());
        valueLabel->setText(valueMetrics.elidedText(shownValue, Qt::ElideRight, valueLabel->width() - 2));
        return;
    }
    // Side by side: the state on the left, the value's backdrop on the right,
    // as wide as the value where the face has room, and cut at its end where not.
    const int stateWidth = stateMetrics.horizontalAdvance(stateLabel->text()) + 2 * inset;
    // The three insets lie left of the state, between the two, and right of the backdrop. On a
    // face 100 wide with a stateWidth of 30 the room is 61; a value 40 wide takes 52 of it.
    const int room = std::max(0, face.width() - stateWidth - 3 * inset);
    const int backdropWidth = std::min(room, valueMetrics.horizontalAdvance(shownValue) + 4 * inset);
    const int backdropHeight = std::min(face.height() - 2 * inset, valueMetrics.height() + 2);
    // QRect::right() is the last column inside, one less than left plus width, hence the + 1.
    const int backdropLeft = face.right() - inset - backdropWidth + 1;
    valueBackground->setGeometry(
        QRect(backdropLeft, face.top() + (face.height() - backdropHeight) / 2, backdropWidth, backdropHeight));
    valueLabel->setGeometry(valueBackground->rect());
    valueLabel->setText(valueMetrics.elidedText(shownValue, Qt::ElideRight, std::max(0, valueLabel->width() - 2)));
    const int stateLeft = face.left() + inset;
    stateLabel->setGeometry(QRect(stateLeft, face.top(), std::max(0, backdropLeft - inset - stateLeft), face.height()));
}

// The initialiser is what registers the class; the bool gives that call a place to run at
// start-up.
const bool NibLoadable::Registered::radioButtonControl = NibLoadable::registerClass<RadioButtonControl>();
