/*
 * Draws and drives a rotary knob. setup binds it to a UIEditorKnob, whose observers feed later
 * changes of value, range, text, tag and state back into the view. A value becomes a fraction of
 * the range in assignValue, and from that come the arc and the needle angle. The style in
 * sliderType decides whether input turns the value, the heel or the toe. Style, opacity and
 * visibility changes go through queue, so they take effect on a later turn of the event loop.
 * Pointer, keys and typed entry each write their result to the model themselves, as setValue draws
 * without storing.
 */
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/RadialSliderControlView.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "SystemLayer/OSAL/AnalitycWrapper.h"
#include "UI/Common/Style/Images.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobParts.h"
#include "UI/Controllers/EditorPanel/EditorControls/RadialSliderControl/KnobTextFields.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace {

QFont knobFont(OrvelFontType type, double size) { return ControlParts::font(type, size); }

QLabel* makeLabel(QWidget* parent, const char* objectName, Qt::Alignment alignment, const QColor& color)
{
    QLabel* label = ControlParts::makeLabel(parent, objectName, alignment);
    ControlParts::setTextColor(label, color);
    return label;
}

// The carrier angle of a position on the 240-degree scale: 120 degrees
// counter-clockwise from upright at 0, upright at 0.5, 120 clockwise at 1.
double angleOf(double fraction) { return (0.5 - fraction) * 4 * std::numbers::pi / 3; }

// True for the two styles in which the arc shows the span from heel to toe and not the knob's own
// value.
bool isExpressionStyle(RadialSliterType type)
{
    return type == RadialSliterType::HEEL || type == RadialSliterType::TOE;
}

// What the value read-out shows of the value editor's text: its number, sign
// kept, without the unit.
QString numberOf(const QString& text)
{
    // Keeps digits and points wherever they stand: "-12.5 dB" gathers "12.5" and then gets its
    // sign back, giving "-12.5". A text with neither a digit nor a point gives an empty string.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.'))
            digits.append(c);
    const QString trimmed = text.trimmed();
    // Both the ASCII hyphen and the Unicode minus U+2212 count as a sign, and either comes out as
    // the hyphen. The emptiness test keeps a lone minus from being shown as a number.
    if (!digits.isEmpty() && (trimmed.startsWith(QLatin1Char('-')) || trimmed.startsWith(QChar(0x2212))))
        digits.prepend(QLatin1Char('-'));
    return digits;
}

// A view that reports a left click, for the badge and the set-up overlay.
class KnobClickArea : public QWidget, public AccessibleControl {
public:
    // The callback is called without a test for emptiness, and an empty std::function throws when
    // called, so callers must pass a real one.
    KnobClickArea(QWidget* parent, std::function<void()> clicked) : QWidget(parent), clicked_(std::move(clicked))
    {
        setCursor(Qt::PointingHandCursor);
    }
    QAccessible::Role accessibleRole() const override { return QAccessible::Button; }
    QStringList accessibleActions() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAccessibleAction(const QString&) override { clicked_(); }

protected:
    // Accepting the press keeps it from reaching the knob underneath, where it would lock the
    // model and start a drag. It also makes this view the one that gets the release.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    // Qt delivers the second press of a quick pair as a double click; left unaccepted, it would
    // reach the knob and open the typed entry.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (ControlParts::isClickRelease(this, event))
            clicked_();
    }

private:
    std::function<void()> clicked_;
};

} // namespace

// Gives the pointer's height above the window's bottom edge, so that moving up counts as positive:
// in a window 600 high, a pointer 200 below the top gives 400. Only differences between two such
// readings are used for a drag.
double windowYUp(const QWidget* widget, const QMouseEvent* event)
{
    const QWidget* top = widget->window();
    return top->height() - top->mapFromGlobal(event->globalPosition()).y();
}

// ---- construction

RadialSliderControlView::RadialSliderControlView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);

    // Siblings stack in the order of their creation, so the ring lies lowest, then the lower disc,
    // the upper disc, the dots and the texts. Changing this order changes what covers what.
    radialProgress = new RadialProgressView(this);
    radialProgress->setObjectName(QStringLiteral("radialProgress"));
    knobButtom = new KnobDisc(KnobDisc::Kind::bottom, this);
    knobButtom->setObjectName(QStringLiteral("knobButtom"));
    knobTop = new KnobDisc(KnobDisc::Kind::top, this);
    knobTop->setObjectName(QStringLiteral("knobTop"));

    needleContainerView = new RotatingView(this);
    needleContainerView->setObjectName(QStringLiteral("needleContainerView"));
    heelNeedleContainerView = new RotatingView(this);
    heelNeedleContainerView->setObjectName(QStringLiteral("heelNeedleContainerView"));
    toeNeedleContainerView = new RotatingView(this);
    toeNeedleContainerView->setObjectName(QStringLiteral("toeNeedleContainerView"));
    // The heel and toe markers start hidden; applyStyle shows the one that belongs to the current
    // style.
    for (RotatingView* marker : {heelNeedleContainerView, toeNeedleContainerView}) {
        marker->dotColor = Qt::white;
        marker->dotBorder = OrvelColors::accent2();
        marker->hide();
    }

    valueText = makeLabel(this, "valueText", Qt::AlignHCenter | Qt::AlignBottom, OrvelColors::defaultTextColor());
    postFix = makeLabel(this, "postFix", Qt::AlignHCenter | Qt::AlignTop, OrvelColors::disabledTextColor());
    editableValueText = new DoubleClickableTextField(this);
    editableValueText->setObjectName(QStringLiteral("editableValueText"));
    editableValueText->setAlignment(Qt::AlignCenter);
    editableValueText->setAccessibleName(QStringLiteral("Value"));
    {
        QPalette palette = editableValueText->palette();
        palette.setColor(QPalette::Base, OrvelColors::accent2());
        palette.setColor(QPalette::Text, OrvelColors::defaultTextColor());
        editableValueText->setPalette(palette);
    }
    editableValueText->hide();
    // QLineEdit emits this on Return or Enter and also when it loses focus, so one entry can end
    // more than once. The entryOpen_ flag lets just the first signal through.
    connect(editableValueText, &QLineEdit::editingFinished, this, &RadialSliderControlView::controlTextDidEndEditing);

    name = makeLabel(this, "name", Qt::AlignLeft | Qt::AlignVCenter, OrvelColors::defaultTextColor());
    assignTag = makeLabel(this, "assignTag", Qt::AlignLeft | Qt::AlignVCenter, OrvelColors::yellowAccent1());

    expressionSetContainer = new KnobClickArea(this, [this] { setExpression(); });
    expressionSetContainer->setObjectName(QStringLiteral("expressionSetContainer"));
    expressionSetContainer->setAccessibleName(QStringLiteral("SET"));
    setIbBackgroundColor(expressionSetContainer, OrvelColors::activePanelControl());
    setIbBorderColor(expressionSetContainer, OrvelColors::borderGray());
    setIbBorderWidth(expressionSetContainer, 1);
    auto* setLabel = makeLabel(expressionSetContainer, "setLabel", Qt::AlignCenter, OrvelColors::defaultTextColor());
    setLabel->setText(QStringLiteral("SET"));
    setLabel->setFont(knobFont(OrvelFontType::bold, 10));
    expressionSetContainer->hide();

    closeButton = new QLabel(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // The cross takes no clicks of its own: the press falls through to the knob, and
    // mousePressEvent compares the position with this label's geometry.
    closeButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    static_cast<QLabel*>(closeButton)->setAlignment(Qt::AlignCenter);
    closeButton->hide();

    assignContainer = new KnobClickArea(this, [this] { clickAssign(); });
    assignContainer->setObjectName(QStringLiteral("assignContainer"));
    assignContainer->setAccessibleName(QStringLiteral("Assign"));
    setIbBackgroundColor(assignContainer, OrvelColors::activePanelControl());
    assignImage = makeLabel(assignContainer, "assignImage", Qt::AlignCenter, OrvelColors::defaultTextColor());
    assignLinkText = makeLabel(assignContainer, "assignLinkText", Qt::AlignCenter, OrvelColors::defaultTextColor());
    assignLinkText->setText(QStringLiteral("ASSIGN"));
    assignLinkText->setFont(knobFont(OrvelFontType::bold, 9));

    // Must come after the children are created, since setAssignType lays out the parts and touches
    // nearly all of them.
    setupUI();
}

RadialSliderControlView::~RadialSliderControlView() = default;

void RadialSliderControlView::setupUI()
{
    setAssignType(AssignType::Disable);
    name->setFont(knobFont(OrvelFontType::regular, captionFontSize));
    assignTag->setFont(knobFont(OrvelFontType::regular, captionFontSize));
}

// Runs the work on a later turn of the event loop, in the order of queueing. With this object as
// the context, Qt drops work still waiting when the control is destroyed, so the lambdas may
// capture this.
void RadialSliderControlView::queue(std::function<void()> work)
{
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

// ---- binding

void RadialSliderControlView::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A model of another kind casts to null, which leaves the control reset and unbound.
    setup(std::dynamic_pointer_cast<UIEditorKnob>(model));
}

// Resets the style, copies the model's present state and then registers the observers that keep it
// current. With a null model it stops after the reset.
void RadialSliderControlView::setup(const std::shared_ptr<UIEditorKnob>& model)
{
    model_ = model;
    setAssignType(AssignType::Disable);
    sliderType = RadialSliterType::DEFAULT;
    if (!model)
        return;
    // The range must be in place before setValue below, which divides by it to find the position.
    minV = model->min;
    maxV = model->max;
    minExpV = 0;
    maxExpV = 255;
    // The expression scale ends at 127 for an id that is a plain decimal number, such as "12", and
    // at 255 for an id with letters or a space in it.
    bool numeric = false;
    model->controlId.toLongLong(&numeric, 10);
    if (numeric && !model->controlId.contains(QLatin1Char(' ')))
        maxExpV = 127;
    heel = model->getHeel();
    toe = model->getToe();
    // A negative value from the model is drawn as 0.
    setValue(std::max(model->getValue(), 0));
    name->setText(model->getName().toUpper());
    showTag();
    showStringValue(model->getStringValue());
    updateVisibilitySettings(model->getIsVisible());
    if (model->getIsVisible())
        updateEnabledSettings(model->getIsEnabled());

    // The model holds the observers and may outlive this view. The guarded pointer turns null when
    // the view is destroyed, and each callback tests it before touching anything.
    QPointer<RadialSliderControlView> self(this);
    model->registerValueObserver([self](std::int32_t value, std::int32_t low, std::int32_t high) {
        if (!self)
            return;
        // A negative number means "not given" here. With (5, -1, -1) the value changes and the
        // range stays; with (-1, 0, 99) the range changes and the value is not redrawn. The range
        // goes first because the value's position depends on it.
        if (low >= 0 && high >= 0) {
            self->minV = low;
            self->maxV = high;
        }
        if (value >= 0)
            self->setValue(value);
    });
    model->registerStringValueObserver([self](QString text) {
        if (self)
            self->showStringValue(text);
    });
    model->registerExpressionObserver([self] {
        if (!self || !self->model_)
            return;
        self->heel = self->model_->getHeel();
        self->toe = self->model_->getToe();
        // Applying the same style again redraws the arc and markers, and also switches between the
        // SET overlay and the markers if the expression was turned on or off.
        if (isExpressionStyle(self->sliderType))
            self->setSliderType(self->sliderType);
    });
    model->registerSettingsObserver([self] {
        if (!self || !self->model_)
            return;
        const bool visible = self->model_->getIsVisible();
        self->updateVisibilitySettings(visible);
        if (visible)
            self->updateEnabledSettings(self->model_->getIsEnabled());
        self->queue([self] {
            if (self)
                self->showTag();
        });
    });
    // The model sets its state on any thread.
    model->registerStateObserver([self](Editor::State state) {
        ControlParts::onMainThread(
            self, [mode = static_cast<int>(state)](RadialSliderControlView* view) { view->applyEditorState(mode); });
    });
    model->registerEnabledObserver([self](bool enabled) {
        if (self)
            self->updateEnabledSettings(enabled);
    });
    model->registerVisibilityObserver([self](bool visible) {
        if (self)
            self->updateVisibilitySettings(visible);
    });
}

// Turns the editor's state into a style: 0 is the plain knob, 1 and 2 are the two assignments, 3
// is heel and 4 is toe. Other numbers change nothing.
void RadialSliderControlView::applyEditorState(int state)
{
    switch (state) {
    case 0:
        setSliderType(RadialSliterType::DEFAULT);
        break;
    case 1:
    case 2:
        // Coming from heel or toe, an assignment state first returns the knob to its plain style.
        // Otherwise a knob that cannot be assigned keeps the style it has.
        if (isExpressionStyle(sliderType)) {
            setSliderType(RadialSliterType::DEFAULT);
        } else if (model_ && model_->getIsAssignable()) {
            setSliderType(state == 1 ? RadialSliterType::ASSIGN1 : RadialSliterType::ASSIGN2);
            // Remembered at once, while the style itself is queued; clickAssign passes this number
            // on when the badge is clicked.
            assignInProcess = state;
        }
        break;
    case 3:
        // A knob whose model does not allow an expression falls back to the plain style in states
        // 3 and 4.
        setSliderType(model_ && model_->getIsExpressionAssignable() ? RadialSliterType::HEEL
                                                                    : RadialSliterType::DEFAULT);
        break;
    case 4:
        setSliderType(model_ && model_->getIsExpressionAssignable() ? RadialSliterType::TOE
                                                                    : RadialSliterType::DEFAULT);
        break;
    default:
        break;
    }
}

void RadialSliderControlView::showStringValue(const QString& text)
{
    // The first word is the value and the last one the unit: "12 ms" shows "12" over "ms", and
    // words between them are dropped. An empty text clears the unit but leaves the value label as
    // it was.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        postFix->clear();
        return;
    }
    QString first = parts.first();
    // An underscore stands for a space inside the value, as the real spaces separate value from
    // unit: "Low_Cut Hz" shows "Low Cut" over "Hz".
    valueText->setText(first.replace(QLatin1Char('_'), QLatin1Char(' ')));
    // With one word, or with the last word equal to the first, there is no unit to show.
    if (parts.size() > 1 && parts.last() != parts.first())
        postFix->setText(parts.last());
    else
        postFix->clear();
}

void RadialSliderControlView::showTag()
{
    switch (model_ ? model_->assignTag() : 0) {
    case 1:
        assignTag->setText(QStringLiteral("(P1)"));
        break;
    case 2:
        assignTag->setText(QStringLiteral("(P2)"));
        break;
    case 3:
        assignTag->setText(QStringLiteral("(P1/2)"));
        break;
    default:
        assignTag->clear();
        break;
    }
    // The tag's width shifts the whole caption, which is centred as one, so the parts are laid out
    // again.
    layoutParts();
}

QString RadialSliderControlView::accessibleText() const
{
    QString text = name->text();
    if (!assignTag->text().isEmpty())
        text += QLatin1Char(' ') + assignTag->text();
    return text;
}

// ---- value and position

void RadialSliderControlView::assignValue(std::int32_t value)
{
    // Positions run evenly along the scale: a curve of the pedal's lies in
    // the control's mapping in the engine.
    value_ = value;
    // With a range of 0 to 100, value 25 gives 0.25. A range that runs down works too: from 10 to
    // 0, value 7 gives -3 / -10 = 0.3. An empty range gives 0 and so avoids a division by zero.
    // The fraction is not clamped here.
    const double span = maxV - minV;
    normalValue = span == 0 ? 0 : (value - minV) / span;
}

// Shows a value without writing it to the model, which is why the model's observer can call it
// without sending the value back. Code that changes the value on the user's behalf must also call
// the model's setValue.
void RadialSliderControlView::setValue(std::int32_t value)
{
    // Compared before assignValue overwrites value_, as a screen reader is told only of a real
    // change.
    const bool changed = value != value_;
    assignValue(value);
    // In the assignment styles the arc and needle are left as they are; the new position is stored
    // and drawn when the plain style returns.
    if (sliderType == RadialSliterType::DEFAULT || isExpressionStyle(sliderType))
        updateSliderDefault();
    if (model_ && model_->getIsZeroValueTextReduced()) {
        const double wanted = value_ == 0 ? reducedTextSize : defaultTextSize;
        // Sizes are compared as whole pixels, as the font holds them, so that the font is not set
        // again on each step of a drag.
        if (valueText->font().pixelSize() != std::max(1, static_cast<int>(std::lround(wanted))))
            valueText->setFont(knobFont(OrvelFontType::bold, wanted));
    }
    if (changed && QAccessible::isActive())
        notifyValueChanged(this, value_);
}

void RadialSliderControlView::setAccessibleValue(double value)
{
    const auto v = static_cast<std::int32_t>(std::lround(std::clamp(value, accessibleMinimum(), accessibleMaximum())));
    setValue(v);
    if (model_)
        model_->setValue(v);
}

void RadialSliderControlView::updateSliderDefault()
{
    // In the heel and toe styles the arc belongs to the expression's span, so a new value moves
    // just the needle.
    if (!isExpressionStyle(sliderType)) {
        radialProgress->startButchUpdate();
        radialProgress->setValueStart(0);
        radialProgress->setValueEnd(normalValue);
        radialProgress->setValueColor(OrvelColors::knobValueArc());
        radialProgress->commitButchUpdate();
    }
    needleContainerView->setRotationAngle(angleOf(normalValue));
}

// Changes the view's own copy only. The caller hands it to the model, on release for a drag or at
// once for a key step. In other styles it does nothing.
void RadialSliderControlView::setHeelToe(std::int32_t value)
{
    if (sliderType == RadialSliterType::HEEL) {
        heel = value;
        updateHeelToeUI();
    } else if (sliderType == RadialSliterType::TOE) {
        toe = value;
        updateHeelToeUI();
    }
}

void RadialSliderControlView::updateHeelToeUI()
{
    // Heel and toe become fractions of the expression's scale: with an end of 127, heel 0 and toe
    // 127 draw the whole arc in green. A toe below the heel is allowed, meaning the pedal runs
    // backwards, and turns the arc red.
    radialProgress->startButchUpdate();
    radialProgress->setValueStart(heel / maxExpV);
    radialProgress->setValueEnd(toe / maxExpV);
    radialProgress->setValueColor(toe < heel ? OrvelColors::expressionRed() : OrvelColors::expressionGreen());
    setToeKnobPosition(toe / maxExpV);
    setHeelKnobPosition(heel / maxExpV);
    radialProgress->commitButchUpdate();
}

void RadialSliderControlView::setHeelKnobPosition(double fraction)
{
    heelNeedleContainerView->setRotationAngle(angleOf(fraction));
}

void RadialSliderControlView::setToeKnobPosition(double fraction)
{
    toeNeedleContainerView->setRotationAngle(angleOf(fraction));
}

// ---- styles

void RadialSliderControlView::setSliderType(RadialSliterType type)
{
    // The style is applied later, so sliderType still holds the old one when this returns. Of
    // several calls in a row, the last one stays.
    queue([this, type] { applyStyle(type); });
}

void RadialSliderControlView::setMarkersVisible(bool heelShown, bool toeShown)
{
    heelNeedleContainerView->setVisible(heelShown);
    toeNeedleContainerView->setVisible(toeShown);
}

void RadialSliderControlView::applyStyle(RadialSliterType type)
{
    switch (type) {
    case RadialSliterType::DEFAULT:
        // Set before updateSliderDefault, which reads it: with the heel or toe style still in
        // place, the arc would not be drawn back to the value.
        sliderType = type;
        updateSliderDefault();
        setMarkersVisible(false, false);
        assignContainer->hide();
        expressionSetContainer->hide();
        closeButton->hide();
        radialProgress->setOpacity(1);
        needleContainerView->setDotOpacity(1);
        break;
    case RadialSliterType::HEEL:
    case RadialSliterType::TOE:
        assignContainer->hide();
        sliderType = type;
        // With the expression on, the view takes heel and toe afresh from the model, shows the
        // marker being edited and offers the cross that turns the expression off.
        if (model_ && model_->getExpEnabled()) {
            heel = model_->getHeel();
            toe = model_->getToe();
            updateHeelToeUI();
            setMarkersVisible(type == RadialSliterType::HEEL, type == RadialSliterType::TOE);
            expressionSetContainer->hide();
            closeButton->show();
            closeButton->raise();
            radialProgress->setOpacity(1);
            needleContainerView->setDotOpacity(1);
        } else {
            // With the expression off there is no span to show: start and end meet at the middle
            // of the scale, the knob fades, and the SET overlay invites the user to turn the
            // expression on.
            radialProgress->startButchUpdate();
            radialProgress->setValueStart(0.5);
            radialProgress->setValueEnd(0.5);
            radialProgress->commitButchUpdate();
            setMarkersVisible(false, false);
            expressionSetContainer->show();
            expressionSetContainer->raise();
            closeButton->hide();
            radialProgress->setOpacity(0.1);
            needleContainerView->setDotOpacity(0.1);
        }
        break;
    case RadialSliterType::ASSIGN1:
    case RadialSliterType::ASSIGN2:
        // Draws by the style before this one.
        updateSliderDefault();
        sliderType = type;
        setMarkersVisible(false, false);
        assignContainer->hide();
        expressionSetContainer->hide();
        closeButton->hide();
        // The badge was hidden above and setAssignType shows it again to suit the tag. Without a
        // model the tag is -1, which matches no case, so the badge stays hidden.
        switch (model_ ? model_->assignTag() : -1) {
        case 0:
            setAssignType(AssignType::LINK);
            break;
        case 1:
            setAssignType(AssignType::First_dim);
            break;
        case 2:
            setAssignType(AssignType::Second_dim);
            break;
        case 3:
            setAssignType(AssignType::First_and_second_dim);
            break;
        default:
            break;
        }
        break;
    }
}

// Chooses the badge over the knob and fades ring and needle to 0.1 behind it. Disable removes the
// badge and restores full opacity.
void RadialSliderControlView::setAssignType(AssignType type)
{
    assignType_ = type;
    assignContainer->show();
    assignLinkText->hide();
    assignImage->show();
    double dim = 0.1;
    switch (type) {
    case AssignType::Disable:
        assignContainer->hide();
        dim = 1;
        break;
    case AssignType::LINK:
        assignLinkText->show();
        assignImage->hide();
        break;
    default: {
        const QImage image = assignBadgeImage(type, QSize(badgeSide, badgeSide), devicePixelRatioF());
        // If no image could be made, the label keeps the pixmap it had.
        if (!image.isNull())
            assignImage->setPixmap(QPixmap::fromImage(image));
        break;
    }
    }
    radialProgress->setOpacity(dim);
    needleContainerView->setDotOpacity(dim);
    layoutParts();
    // isVisibleTo asks whether the badge would show once the knob does. isVisible would be false
    // as long as the knob itself is not on screen.
    if (assignContainer->isVisibleTo(this))
        assignContainer->raise();
}

// ---- enabled and visible

void RadialSliderControlView::updateEnabledSettings(bool isEnabled)
{
    queue([this, isEnabled] {
        isEnabled_ = isEnabled;
        applyOpacity();
    });
}

void RadialSliderControlView::updateVisibilitySettings(bool isVisible)
{
    queue([this, isVisible] {
        isShown_ = isVisible;
        applyOpacity();
    });
}

void RadialSliderControlView::applyOpacity()
{
    // Being hidden wins over being enabled. The knob turns fully transparent instead of calling
    // hide(), so it keeps its place in a layout.
    setViewAlpha(this, !isShown_ ? 0.0 : isEnabled_ ? 1.0 : 0.4);
    setAttribute(Qt::WA_TransparentForMouseEvents, !acceptsInput());
    // The pointer passes a disabled knob to its strip, whose tooltip tells
    // what enables both; a screen reader reads it on the knob.
    if (model_)
        ControlParts::showDisabledHint(this, *model_, isEnabled_);
    // A knob that takes no input is no stop of the Tab ring either.
    setFocusPolicy(acceptsInput() ? Qt::StrongFocus : Qt::NoFocus);
    // Changing the focus policy does not take away focus the knob already has, so it is passed on
    // by hand.
    if (!acceptsInput() && hasFocus())
        focusNextChild();
    // An entry left open would still take typing. Closing it this way also hands the text typed so
    // far to the model.
    if (!acceptsInput() && entryOpen_)
        controlTextDidEndEditing();
}

// ---- expression and assignment actions

void RadialSliderControlView::setExpression()
{
    if (isExpressionStyle(sliderType) && model_ && !model_->getExpEnabled())
        model_->setExpEnabled(true);
    // The style is applied again so that the overlay gives way to the markers. sliderType is read
    // when the work runs, so a style change queued earlier is not undone.
    queue([this] { setSliderType(sliderType); });
}

void RadialSliderControlView::closeExpression()
{
    // This turns the expression off but stays in the heel or toe style, so the SET overlay comes
    // back.
    if (isExpressionStyle(sliderType) && model_ && model_->getExpEnabled())
        model_->setExpEnabled(false);
    queue([this] { setSliderType(sliderType); });
}

void RadialSliderControlView::clickAssign()
{
    ControlParts::assignFromBadge(this, assignContainer, model_.get(), assignInProcess);
}

// ---- geometry

void RadialSliderControlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The order matters: prepareForDraw takes its sizes from the ring and discs that layoutParts
    // has just placed.
    layoutParts();
    prepareForDraw();
}

void RadialSliderControlView::layoutParts()
{
    const double w = width();
    const double h = height();
    // Caption, with the tag at its right, centred together.
    const double nameWidth = std::ceil(ControlParts::textAdvance(name->font(), name->text()));
    const double tagWidth =
        assignTag->text().isEmpty() ? 0 : std::ceil(ControlParts::textAdvance(assignTag->font(), assignTag->text()));
    const double gap = tagWidth > 0 ? 2 : 0;
    // In a width of 100, a name of 40 and a tag of 20 with the gap of 2 start at 19, and the tag
    // at 61. A caption wider than the knob starts at the left edge.
    const double captionLeft = std::max(0.0, (w - nameWidth - gap - tagWidth) / 2);
    name->setGeometry(QRectF(captionLeft, 0, std::min(nameWidth, w), captionHeight).toAlignedRect());
    assignTag->setGeometry(QRectF(captionLeft + nameWidth + gap, 0, tagWidth, captionHeight).toAlignedRect());

    // The ring: the largest square under the caption.
    const double side = std::max(0.0, std::min(w, h - captionHeight));
    // For a width of 80 with 64 left under the caption, the side is 64 and the ring has 8 free on
    // its left and right.
    const QRectF ring((w - side) / 2, captionHeight + (h - captionHeight - side) / 2, side, side);
    const QPointF centre = ring.center();
    auto centred = [&](double width, double height, double dy = 0) {
        return QRectF(centre.x() - width / 2, centre.y() - height / 2 + dy, width, height);
    };
    radialProgress->setGeometry(ring.toRect());
    knobButtom->setGeometry(centred(side * 0.7, side * 0.7).toRect());
    knobTop->setGeometry(centred(side * 0.56, side * 0.56).toRect());
    for (RotatingView* carrier : {needleContainerView, heelNeedleContainerView, toeNeedleContainerView})
        carrier->setGeometry(ring.toRect());

    // The value on the upper disc, its unit under it. Each label is as tall as
    // its font's line, from the text sizes this ring gives, so that no digit
    // loses its top.
    updateTextSizes(side);
    const double topSide = side * 0.56;
    const double valueHeight = std::ceil(QFontMetricsF(knobFont(OrvelFontType::bold, defaultTextSize)).height());
    const double unitHeight =
        std::ceil(QFontMetricsF(knobFont(OrvelFontType::bold, std::max(1.0, side * 0.7 / 8))).height());
    // Raised by half the unit's height so that value and unit together are centred on the disc:
    // with heights 16 and 8, the value runs from 12 above the centre to 4 below, and the unit from
    // there to 12 below.
    const QRectF valueRect = centred(topSide, valueHeight, -unitHeight / 2);
    valueText->setGeometry(valueRect.toRect());
    editableValueText->setGeometry(valueRect.adjusted(-4, -1, 4, 1).toRect());
    postFix->setGeometry(QRectF(valueRect.left(), valueRect.bottom(), topSide, unitHeight).toRect());

    // The badge is a circle for the images, but the link text needs its own width, with 5 on each
    // side.
    const double badgeWidth =
        assignType_ == AssignType::LINK
            ? std::ceil(QFontMetricsF(assignLinkText->font()).horizontalAdvance(assignLinkText->text())) + 10
            : badgeSide;
    assignContainer->setGeometry(centred(badgeWidth, badgeSide).toRect());
    assignImage->setGeometry(assignContainer->rect());
    assignLinkText->setGeometry(assignContainer->rect());
    setIbCornerRadius(assignContainer, badgeSide / 2.0);
    const double overlayWidth = std::max(24.0, topSide * 0.8);
    expressionSetContainer->setGeometry(centred(overlayWidth, 16).toRect());
    if (auto* setLabel = expressionSetContainer->findChild<QLabel*>(QStringLiteral("setLabel")))
        setLabel->setGeometry(expressionSetContainer->rect());
    setIbCornerRadius(expressionSetContainer, 8);
    closeButton->setGeometry(QRectF(ring.right() - closeSide, ring.top(), closeSide, closeSide).toRect());
    static_cast<QLabel*>(closeButton)
        ->setPixmap(
            imageNamed(QStringLiteral("icon-close")).pixmap(QSize(closeSide - 2, closeSide - 2), devicePixelRatioF()));
}

void RadialSliderControlView::updateTextSizes(double ringHeight)
{
    if (ringHeight <= 0) {
        defaultTextSize = 12;
        reducedTextSize = 9;
    } else {
        // The logarithm's argument comes to ringHeight / 40, so text grows more slowly than the
        // ring: a height of 40 gives 10, and 80 gives about 16.9. The reduced size for 80 is then
        // about 12.7.
        defaultTextSize = std::log(1 + (ringHeight - 40) / 40) * 10 + 10;
        reducedTextSize = 0.75 * defaultTextSize;
    }
}

void RadialSliderControlView::prepareForDraw()
{
    const double ringWidth = radialProgress->width();
    updateTextSizes(radialProgress->height());
    // The lower disc is 0.7 of the ring, so this is the same unit size that layoutParts used for
    // the label's height; change both together.
    const double unit = std::max(1.0, knobButtom->height() / 8.0);
    const bool reduced = model_ && model_->getIsZeroValueTextReduced() && model_->getValue() == 0;
    valueText->setFont(knobFont(OrvelFontType::bold, reduced ? reducedTextSize : defaultTextSize));
    editableValueText->setFont(knobFont(OrvelFontType::bold, defaultTextSize));
    postFix->setFont(knobFont(OrvelFontType::bold, unit));

    knobTop->gradientSize = knobButtom->size();
    knobTop->strokeWidth = knobTop->width() * 0.02941;

    // The dots: the pointer on the lower disc, the markers on the ring.
    const double markerOffset = ringWidth * 0.03125 / 2;
    const double needleOffset = knobButtom->width() * 0.03125 / 2;
    // For a ring of 100 the discs are 70 and 56 wide, so the dot is 5.6 wide. Its distance starts
    // from 126 / 4 = 31.5, midway between the radii 28 and 35, and is moved out by about half a
    // pixel.
    needleContainerView->dotDiameter = std::max(3.0, knobButtom->width() * 0.08);
    // On the lower disc's band around the upper one.
    needleContainerView->dotDistance = (knobTop->width() + knobButtom->width()) / 4.0 + needleOffset / 2;
    for (RotatingView* marker : {heelNeedleContainerView, toeNeedleContainerView}) {
        marker->dotDiameter = std::max(5.0, ringWidth * 0.03125 * 2.5);
        marker->dotDistance = ringWidth / 2.0 - markerOffset;
    }

    for (RotatingView* carrier : {heelNeedleContainerView, toeNeedleContainerView, needleContainerView})
        carrier->isInited = true;
    if (needleContainerView->pendedTransform) {
        // Taken out and cleared before it is called, so that it runs once and anything it might
        // store anew is not wiped afterwards.
        auto pending = std::move(needleContainerView->pendedTransform);
        needleContainerView->pendedTransform = nullptr;
        pending();
    }
    update();
}

// ---- pointer input

void RadialSliderControlView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (!acceptsInput() || event->button() != Qt::LeftButton)
        return;
    // Tested before the lock, so a click on the cross turns the expression off without starting a
    // drag.
    if (closeButton->geometry().contains(event->position().toPoint())) {
        closeExpression();
        return;
    }
    AnalitycWrapper::interactWithControl(QStringLiteral("editor"));
    // Held for the length of the drag; mouseReleaseEvent gives it back.
    if (model_)
        model_->lock();
    // The style is frozen for this drag, because queued work can change sliderType before the
    // button is released.
    actionState = sliderType;
    // The value turns over the control's positions, heel and toe over the
    // expression's.
    const auto startFrom = [&](std::int64_t from, double low, double high) {
        startY = windowYUp(this, event);
        startValue = from;
        // Starts in the middle of the value's slot: in a range of 0 to 9, value 3 gives 3.5 / 10 =
        // 0.35. A drag that has not moved therefore still lands on 3, with equal room either way.
        dragStartNormPos = (static_cast<double>(startValue) - low + 0.5) / (high - low + 1);
    };
    switch (actionState) {
    case RadialSliterType::DEFAULT:
        isTrackingEvent = true;
        startFrom(model_ ? model_->getValue() : 0, minV, maxV);
        break;
    case RadialSliterType::HEEL:
        // Without the expression there is nothing to drag, and the moves that follow are ignored.
        isTrackingEvent = model_ && model_->getExpEnabled();
        startFrom(heel, minExpV, maxExpV);
        break;
    case RadialSliterType::TOE:
        isTrackingEvent = model_ && model_->getExpEnabled();
        startFrom(toe, minExpV, maxExpV);
        break;
    case RadialSliterType::ASSIGN1:
    case RadialSliterType::ASSIGN2:
        break;
    }
}

void RadialSliderControlView::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (!acceptsInput() || event->button() != Qt::LeftButton)
        return;
    openEntry();
}

void RadialSliderControlView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (!isTrackingEvent || !acceptsInput() || !model_)
        return;
    const double dy = windowYUp(this, event) - startY;
    const bool valueStyle = actionState == RadialSliterType::DEFAULT;
    const double top = valueStyle ? maxV : maxExpV;
    const double bottom = valueStyle ? minV : minExpV;
    const auto high = static_cast<std::int64_t>(std::trunc(top));
    const auto low = static_cast<std::int64_t>(std::trunc(bottom));
    std::int64_t v = 0;
    std::optional<double> unstepped;
    if (model_->getIsInverted()) {
        if (valueStyle) {
            // An inverted value range has its minimum above its maximum, so here high is the
            // smaller number. Dragging up lowers the value by one per point: from 12 in a range of
            // 20 to 0, 5 up gives 7, and 30 up stops at 0.
            v = startValue - static_cast<std::int64_t>(std::trunc(dy));
            if (v < high)
                v = high;
            if (v > low)
                v = low;
        } else {
            // The expression's scale is not turned round, so heel and toe rise with an upward drag
            // even on an inverted knob.
            v = startValue + static_cast<std::int64_t>(std::trunc(dy));
            if (v > high)
                v = high;
            if (v < low)
                v = low;
        }
    } else {
        // 255 points cross the range, whatever its positions stand for.
        const double n = std::min(std::max(dragStartNormPos + dy / 255, 0.0), 1.0);
        const std::int64_t count = static_cast<std::int64_t>(std::trunc(top - bottom)) + 1;
        // No values to choose from: a range whose maximum lies below its minimum.
        if (count <= 0)
            return;
        // Each position gets an equal share of the travel. In a range of 0 to 127, starting at 64
        // and going 51 up gives 64.5 / 128 + 0.2 = 0.704, times 128 is 90.1, so 90. At n = 1 the
        // product equals count, which the clamp brings back to the last position.
        std::int64_t k = static_cast<std::int64_t>(std::floor(n * static_cast<double>(count)));
        k = std::clamp<std::int64_t>(k, 0, count - 1);
        v = k + low;
        unstepped = n;
        if (v > high)
            v = high;
        if (v < low)
            v = low;
    }
    const auto value = static_cast<std::int32_t>(v);
    switch (actionState) {
    case RadialSliterType::DEFAULT:
        setValue(value);
        model_->setValue(value);
        // setValue has put the needle on the stepped position; this moves it to the pointer's
        // exact place, so that a knob with few positions still turns smoothly. It comes last
        // because a further setValue, such as one from the model's observer, would snap it back.
        if (unstepped) {
            normalValue = *unstepped;
            updateSliderDefault();
        }
        break;
    case RadialSliterType::HEEL:
    case RadialSliterType::TOE:
        // During the drag the heel or toe is only drawn; the model gets it on release.
        setHeelToe(value);
        break;
    default:
        break;
    }
}

void RadialSliderControlView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (!acceptsInput() || event->button() != Qt::LeftButton)
        return;
    if (isTrackingEvent) {
        isTrackingEvent = false;
        // Written while the model is still locked, as the unlock follows below.
        if (model_ && actionState == RadialSliterType::HEEL)
            model_->setHeel(heel);
        else if (model_ && actionState == RadialSliterType::TOE)
            model_->setToe(toe);
    }
    if (model_)
        model_->unLock();
}

// ---- keys

void RadialSliderControlView::keyPressEvent(QKeyEvent* event)
{
    if (!acceptsInput() || !model_) {
        QWidget::keyPressEvent(event);
        return;
    }
    const auto truncated = [](double bound) { return static_cast<std::int64_t>(std::trunc(bound)); };
    switch (sliderType) {
    case RadialSliterType::DEFAULT: {
        const auto wanted = ControlParts::steppedPosition(event, value_, truncated(minV), truncated(maxV));
        // A key that makes no step goes on to QWidget, so that a parent can use it.
        if (!wanted)
            break;
        // A step is a drag's press, move and release in one.
        AnalitycWrapper::interactWithControl(QStringLiteral("editor"));
        model_->lock();
        const auto value = static_cast<std::int32_t>(*wanted);
        setValue(value);
        model_->setValue(value);
        model_->unLock();
        return;
    }
    case RadialSliterType::HEEL:
    case RadialSliterType::TOE: {
        if (!model_->getExpEnabled())
            break;
        const bool isHeel = sliderType == RadialSliterType::HEEL;
        const auto wanted =
            ControlParts::steppedPosition(event, isHeel ? heel : toe, truncated(minExpV), truncated(maxExpV));
        if (!wanted)
            break;
        // This updates the member that the lines below send to the model, so it has to come first.
        setHeelToe(static_cast<std::int32_t>(*wanted));
        if (isHeel)
            model_->setHeel(heel);
        else
            model_->setToe(toe);
        return;
    }
    case RadialSliterType::ASSIGN1:
    case RadialSliterType::ASSIGN2:
        break;
    }
    QWidget::keyPressEvent(event);
}

// ---- typed entry

void RadialSliderControlView::openEntry()
{
    // The field takes the place of the value label, while the unit stays visible beneath it.
    valueText->hide();
    editableValueText->show();
    editableValueText->raise();
    editableValueText->setEditable(true);
    // Called before the text and unit are read, so that both are taken from a model already in
    // editing.
    if (model_)
        model_->startEdit();
    editableValueText->setText(model_ ? model_->getText() : QString());
    postFix->setText(model_ ? model_->getUnits() : QString());
    entryOpen_ = true;
    editableValueText->setFocus(Qt::MouseFocusReason);
    // With everything selected, the first key typed replaces the old value.
    editableValueText->selectAll();
}

void RadialSliderControlView::controlTextDidEndEditing()
{
    if (!entryOpen_)
        return;
    // Cleared first, because hiding the field or clearing its focus can emit editingFinished again
    // and call this method anew; that call then returns at once.
    entryOpen_ = false;
    valueText->show();
    editableValueText->setEditable(false);
    editableValueText->hide();
    editableValueText->clearFocus();
    if (!model_)
        return;
    model_->setText(editableValueText->text());
    // Reads the text back from the model and does not repeat what was typed, so the label shows
    // what the model made of it. The unit is shown by its own label, so "-6.0 dB" is cut to
    // "-6.0".
    valueText->setText(numberOf(model_->getText()));
    postFix->setText(model_->getUnits());
}

// Initialising this static member is what registers the class, so it happens without a call from
// elsewhere.
const bool NibLoadable::Registered::radialSliderControlView = NibLoadable::registerClass<RadialSliderControlView>();
