/*
 * Binds an on/off node to a painted face, a name row and an assignment badge. setup() copies the
 * node's texts and colours, registers the observers and draws the first state; after that the
 * value observer and onClick() both write `value` and call updateUIFromState(), which derives the
 * look from it. The observers hold a QPointer and do nothing once the view is gone. layoutParts()
 * places the parts again after a resize, a new caption or a new badge look.
 */
#include "UI/Controllers/EditorPanel/EditorControls/ButtonControl/ButtonControl.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/AssignBadge.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlFace.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QLabel>
#include <QPointer>

namespace {

QFont captionFont(OrvelFontType type) { return ControlParts::font(type, ButtonControl::captionFontSize); }

using ControlParts::setTextColor;

} // namespace

ButtonControl::ButtonControl(QWidget* parent)
    : QWidget(parent), onTextColor(Qt::black), offTextColor(OrvelColors::blackDimmed()),
      onColor(OrvelColors::buttonDefaultOn()), offColor(OrvelColors::whiteDimmed())
{
    buttonBackground = new ControlFace(this);
    buttonBackground->setObjectName(QStringLiteral("buttonBackground"));
    buttonBackground->clicked = [this] { onClick(); };
    buttonBackground->checkable = true;
    stateLabel = ControlParts::makeLabel(buttonBackground, "stateLabel", Qt::AlignCenter);
    stateLabel->setFont(captionFont(OrvelFontType::bold));
    nameLabel = ControlParts::makeLabel(this, "nameLabel", Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(nameLabel, OrvelColors::defaultTextColor());
    assignTag = ControlParts::makeLabel(this, "assignTag");
    assignTag->setFont(captionFont(OrvelFontType::regular));
    setTextColor(assignTag, OrvelColors::yellowAccent1());
    // Created last, so it stacks above the face it has to cover.
    assignContainer = new AssignBadge(this);
    assignContainer->clicked = [this] { assignClick(); };
}

void ButtonControl::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A model of another type casts to null; the other overload then clears model_ and leaves the
    // rest of the view as it was.
    setup(std::dynamic_pointer_cast<UIEditorButton>(model));
}

void ButtonControl::setup(const std::shared_ptr<UIEditorButton>& model)
{
    model_ = model;
    if (!model)
        return;
    onText = model->getTextOn();
    offText = model->getTextOff();
    onTextColor = model->getTextOnColor();
    offTextColor = model->getTextOffColo();
    onColor = model->getOnColor();
    offColor = model->getOffColo();
    isInverted = model->getIsInverted();
    nameLabel->setText(model->getName().toUpper());
    nameLabel->setFont(captionFont(OrvelFontType::regular));
    // Without a name the face takes the name row's space: a control 60 high gets a face of 60,
    // against 36 with an offset of 24.
    if (model->getName().isEmpty())
        bottomConstraintActive = false;
    else
        bottomOffset = model->getBottomOffset();
    buttonBackground->cornerRadius = model->cornerRadius;
    buttonBackground->shadowOpacity = 0.24;

    QPointer<ButtonControl> self(this);
    model->registerValueObserver([self](std::int32_t value, std::int32_t, std::int32_t) {
        if (!self)
            return;
        // Stores the raw value, with anything but 0 counting as on; the inversion is applied only
        // when the look is drawn.
        self->value = value != 0;
        self->updateUIFromState();
    });
    model->registerEnabledObserver([self](bool enabled) {
        // The context is qApp, so Qt does not drop the call along with the view. That is why
        // `self` is tested when the call runs and not when it is queued.
        QMetaObject::invokeMethod(
            qApp,
            [self, enabled] {
                if (!self)
                    return;
                setViewAlpha(self->buttonBackground, enabled ? 1.0 : 0.4);
                setViewAlpha(self->nameLabel, enabled ? 1.0 : 0.4);
            },
            Qt::QueuedConnection);
    });
    model->registerVisibilityObserver([self](bool visible) {
        QMetaObject::invokeMethod(
            qApp,
            [self, visible] {
                if (self)
                    self->setVisible(visible);
            },
            Qt::QueuedConnection);
    });
    model->registerStateObserver([self](Editor::State state) {
        ControlParts::onMainThread(
            self, [mode = static_cast<int>(state)](ButtonControl* view) { view->applyEditorState(mode); });
    });
    assignTag->setText(assignTagText(model->assignTag()));
    model->registerSettingsObserver([self] {
        if (!self || !self->model_)
            return;
        self->nameLabel->setText(self->model_->getName().toUpper());
        self->assignTag->setText(assignTagText(self->model_->assignTag()));
        self->layoutParts();
    });
    // The starting value is read from the node directly, without waiting for the value observer.
    value = model->getValue() != 0;
    updateUIFromState();
    layoutParts();
}

// In modes 1 and 2 the mode doubles as the slot that a click on the badge assigns, so it is stored
// as it comes. A node that cannot be assigned gets slot 0 and no badge.
void ButtonControl::applyEditorState(int mode)
{
    switch (mode) {
    case 0:
        assignInProcess = 0;
        setAssignType(AssignType::Disable);
        break;
    case 1:
    case 2:
        if (!model_ || !model_->getIsAssignable()) {
            assignInProcess = 0;
            setAssignType(AssignType::Disable);
            break;
        }
        assignInProcess = mode;
        // A tag outside 0 to 3 has no look, so the badge and the dimming stay as they were.
        if (const auto type = assignTypeForTag(model_->assignTag()))
            setAssignType(*type);
        break;
    case 3:
    case 4:
        // Modes 3 and 4 hide the badge, but the slot survives for a node that accepts expression
        // assignments.
        setAssignType(AssignType::Disable);
        if (!model_ || !model_->getIsExpressionAssignable())
            assignInProcess = 0;
        break;
    default:
        break;
    }
}

void ButtonControl::updateUIFromState()
{
    // An inverted node with the raw value 0 is shown as on: it gets the on text and colours, reads
    // as checked and loses its shadow.
    const bool shown = isInverted ? !value : value;
    buttonBackground->fill = shown ? onColor : offColor;
    setTextColor(stateLabel, shown ? onTextColor : offTextColor);
    stateLabel->setText(shown ? onText : offText);
    buttonBackground->shadowOpacity = shown ? 0 : 0.24;
    buttonBackground->checked = shown;
    buttonBackground->accessibleName = nameLabel->text().isEmpty() ? stateLabel->text() : nameLabel->text();
    buttonBackground->refresh();
}

void ButtonControl::onClick()
{
    if (!model_ || !model_->getIsEnabled())
        return;
    // Flips the raw value, not the look: an inverted node that looks on holds 0, so the click
    // sends 1 and the face turns to its off look.
    value = !value;
    updateUIFromState();
    model_->setValue(value ? 1 : 0);
    // Comes after updateUIFromState() has set `checked`, so a screen reader that asks back finds
    // the new state.
    AccessibleControl::notifyStateChanged(buttonBackground, [] {
        QAccessible::State changed;
        changed.checked = true;
        return changed;
    }());
}

void ButtonControl::setAssignType(AssignType type)
{
    // With this view as the receiver, Qt discards the queued call if the view is destroyed first,
    // so the lambda may use `this`.
    QMetaObject::invokeMethod(
        this,
        [this, type] {
            buttonBackground->opacity = type == AssignType::Disable ? 1 : 0.2;
            buttonBackground->refresh();
            assignContainer->setType(type);
            // Has to follow setType(), because the badge's width depends on its current look.
            layoutParts();
        },
        Qt::QueuedConnection);
}

void ButtonControl::assignClick()
{
    ControlParts::assignFromBadge(this, assignContainer, model_.get(), assignInProcess);
}

void ButtonControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ButtonControl::layoutParts()
{
    const int below = bottomConstraintActive ? static_cast<int>(bottomOffset) : 0;
    const QRect face(0, 0, width(), std::max(0, height() - below));
    buttonBackground->setGeometry(face);
    // The face paints its body 3 short of its lower edge to leave room for the shadow; the text is
    // centred on that body.
    stateLabel->setGeometry(buttonBackground->rect().adjusted(0, 0, 0, -3));
    // The name, with the tag at its right, centred under the face.
    const int nameWidth = ControlParts::roundedTextAdvance(nameLabel->font(), nameLabel->text());
    const int tagWidth =
        assignTag->text().isEmpty() ? 0 : ControlParts::roundedTextAdvance(assignTag->font(), assignTag->text()) + 2;
    // At a width of 100, a name of 50 and a tag of 18 give a tagWidth of 20 and a left of 15, so
    // the tag starts at 67. Captions wider than the control start at 0.
    const int left = std::max(0, (width() - nameWidth - tagWidth) / 2);
    nameLabel->setGeometry(left, face.bottom() + 1, nameWidth, std::max(0, below));
    assignTag->setGeometry(left + nameWidth + 2, face.bottom() + 1, tagWidth, std::max(0, below));
    // A face 20 high gets a badge of 16, and one 40 high gets 24, the cap. The width leaves at
    // least 4 of the face uncovered.
    const double badgeHeight = std::min(24.0, face.height() * 0.8);
    const double badgeWidth = std::min<double>(face.width() - 4, assignContainer->widthFor(badgeHeight));
    assignContainer->setGeometry(QRectF(face.center().x() - badgeWidth / 2 + 0.5,
                                        face.center().y() - badgeHeight / 2 - 1, badgeWidth, badgeHeight)
                                     .toRect());
}

// Initialising this constant registers the class, so no other code has to call for it.
const bool NibLoadable::Registered::buttonControl = NibLoadable::registerClass<ButtonControl>();
