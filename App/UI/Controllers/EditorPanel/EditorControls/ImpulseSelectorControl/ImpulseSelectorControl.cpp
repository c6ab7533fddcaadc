/*
 * Shows a node's string value as the title of a painted button and posts a notification with the
 * channel number on a click. The value arrives through the observer that setup() registers, which
 * hands it to showText(); that sets the title and its colour and asks for a pulse when the text
 * changes. The pulse animation writes the button's scale, and the button's paintEvent() draws at
 * that scale. Mouse, keyboard and screen reader all end in the button's `clicked` callback.
 */
#include "UI/Controllers/EditorPanel/EditorControls/ImpulseSelectorControl/ImpulseSelectorControl.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

#include <cstdio>

namespace {

QFont regular(double size) { return ControlParts::font(OrvelFontType::regular, size); }

// Ease in and out, the curve (0.42, 0) (0.58, 1).
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The segment starts at (0, 0) implicitly and must end at (1, 1) to be a complete easing
    // curve.
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

// ---- SelectorButton

SelectorButton::SelectorButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    titleColor = OrvelColors::defaultTextColor();
}

void SelectorButton::doAccessibleAction(const QString& action)
{
    // `clicked` is empty until an owner sets it, and calling an empty std::function throws, so
    // each caller tests it first.
    if (action == QAccessibleActionInterface::pressAction() && clicked)
        clicked();
}

void SelectorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    painter.translate(centre);
    // The moves before and after make the centre the fixed point; scaling alone would grow the
    // button away from its top left corner. In a view 100 wide the face is 90, and at 1.1 it
    // reaches 99.
    painter.scale(scale, scale);
    painter.translate(-centre);
    // Inset so that the pulse's growth stays inside the view.
    const QRectF face = QRectF(rect()).adjusted(width() * 0.05, height() * 0.05, -width() * 0.05, -height() * 0.05);
    painter.setPen(QPen(hasFocus() ? OrvelColors::assignHoverTint() : OrvelColors::borderGray(), 1));
    painter.setBrush(OrvelColors::activePanelControl());
    // The 1-pixel outline is centred on its path, so half a pixel of inset keeps it within the
    // face.
    painter.drawRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setFont(regular(14));
    painter.setPen(titleColor);
    // The width for eliding takes off the same 4 pixels on either side as the text rectangle.
    painter.drawText(face.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight, static_cast<int>(face.width()) - 8));
}

// Accepting the press keeps it from going on to the parent and makes Qt send the matching release
// here.
void SelectorButton::mousePressEvent(QMouseEvent* event) { event->accept(); }

void SelectorButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (ControlParts::isClickRelease(this, event) && clicked)
        clicked();
}

void SelectorButton::keyPressEvent(QKeyEvent* event)
{
    if (ControlParts::isClickKey(event) && clicked) {
        clicked();
        return;
    }
    // Keys that don't count as a click go to the base class, which leaves them to the parent.
    QWidget::keyPressEvent(event);
}

// ---- ImpulseSelectorControl

ImpulseSelectorControl::ImpulseSelectorControl(QWidget* parent) : QWidget(parent)
{
    name = ControlParts::makeLabel(this, "name", Qt::AlignCenter);
    name->setFont(regular(12));
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, OrvelColors::defaultTextColor());
    name->setPalette(palette);
    buttonContainer = new SelectorButton(this);
    buttonContainer->setObjectName(QStringLiteral("buttonContainer"));
    buttonContainer->title = QStringLiteral("SELECT");
    buttonContainer->clicked = [this] { click(); };

    // The animation itself runs linearly from 0 to 1; the handler below does the easing,
    // separately for each half.
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(400);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& progress) {
        // Out to 1.1 in the first half, back to 1 in the second, each eased.
        static const QEasingCurve curve = easeInOut();
        const double t = progress.toDouble();
        // `leg` rises from 0 to 1 and falls back: at t = 0.25 it is 0.5, which the symmetric curve
        // keeps at 0.5, for a scale of 1.05; at t = 0.5 it is 1, for 1.1.
        const double leg = t < 0.5 ? t * 2 : (1 - t) * 2;
        buttonContainer->scale = 1 + 0.1 * curve.valueForProgress(leg);
        buttonContainer->update();
    });
    // Runs at the natural end only, not on the stop() in animateButtonPulse(), and leaves the
    // scale at exactly 1.
    connect(pulse_, &QVariantAnimation::finished, this, [this] {
        buttonContainer->scale = 1;
        buttonContainer->update();
    });
}

void ImpulseSelectorControl::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A node of another type casts to null, which the other overload stores before it returns.
    setup(std::dynamic_pointer_cast<UIIRSelector>(model));
}

void ImpulseSelectorControl::setup(const std::shared_ptr<UIIRSelector>& model)
{
    model_ = model;
    if (!model)
        return;
    // An id with neither prefix leaves channelIndex as it was, 1 by default.
    if (model->controlId.startsWith(QStringLiteral("[1]")))
        channelIndex = 1;
    else if (model->controlId.startsWith(QStringLiteral("[2]")))
        channelIndex = 2;
    // The node is shared and can outlive this control, so the observer holds a guarded pointer
    // that turns null when the control is destroyed.
    QPointer<ImpulseSelectorControl> self(this);
    model->registerStringValueObserver([self](QString text) {
        if (self)
            self->showText(text);
    });
    name->setText(model->getName().toUpper());
}

void ImpulseSelectorControl::showText(const QString& text)
{
    // The text "0" stands for no choice and is never shown as a title.
    if (text == QStringLiteral("0")) {
        buttonContainer->title = QStringLiteral("SELECT");
        buttonContainer->titleColor = OrvelColors::defaultTextColor();
        buttonContainer->update();
        return;
    }
    buttonContainer->title = text;
    buttonContainer->titleColor = OrvelColors::yellowAccent1();
    buttonContainer->update();
    if (text != previousValue)
        animateButtonPulse();
    previousValue = text;
}

void ImpulseSelectorControl::animateButtonPulse()
{
    // The first call only sets the flag, so the first choice shown appears without a pulse. If "A"
    // comes first and then "B", only "B" pulses.
    if (!isInitialized) {
        isInitialized = true;
        return;
    }
    // start() does nothing on a running animation, so stopping first makes a quick second change
    // pulse from the beginning.
    pulse_->stop();
    pulse_->start();
}

void ImpulseSelectorControl::click()
{
    AppNotificationCenter::defaultCenter().post(
        NotificationName::showImpulseWindow, {},
        {{QStringLiteral("channelIndex"), QVariant::fromValue<qint32>(channelIndex)}});
}

void ImpulseSelectorControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    name->setGeometry(0, 0, width(), captionHeight);
    // The button gets what the caption leaves: 44 of a height of 60. Below 16 the height is held
    // at 0 instead of going negative.
    buttonContainer->setGeometry(0, captionHeight, width(), std::max(0, height() - captionHeight));
}

// ---- ContainerImpulseSelectorControl

ContainerImpulseSelectorControl::ContainerImpulseSelectorControl(QWidget* parent)
    : ControlHost(NibLoadable::createFromNib<ImpulseSelectorControl>(), "ImpulseSelectorControl", parent)
{
}

// Initialising this constant registers the class with the registry that the container above
// creates its selector from.
const bool NibLoadable::Registered::impulseSelectorControl = NibLoadable::registerClass<ImpulseSelectorControl>();
