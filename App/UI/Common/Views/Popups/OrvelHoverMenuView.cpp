/*
 * Builds and runs one row of a popup menu: a highlight that follows the mouse, title and icon
 * colours that change with it, and a press that blinks before it acts. Enter and leave events, and
 * a cursor check on show and resize, end in mouseEntered or mouseExited, which do the recolouring.
 * buttonPressed tells the delegate, blinks the highlight, closes the open menu and then runs the
 * selector. The isActive flag gates all of this and is off while the blink runs.
 */
#include "UI/Common/Views/Popups/OrvelHoverMenuView.h"

#include "UI/Common/Constants.h"
#include "UI/Common/LayerStyle.h"
#include "UI/Common/OrvelButton.h"
#include "UI/Common/OrvelColors.h"
#include "UI/Common/OrvelFont.h"
#include "UI/Common/OrvelTextField.h"
#include "UI/Common/ViewUtilities.h"
#include "UI/Common/Views/OrvelImageView.h"
#include "UI/Controllers/ContextMenu/ContextMenuObserver.h"

#include <QCursor>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <cmath>

namespace {
constexpr double kSelectingViewCornerRadius = 2;
} // namespace

// --- the left view ------------------------------------------------------------------

IconViewContainer::IconViewContainer(OrvelImageView* image) : type(ViewType::image), imageView(image) {}

IconViewContainer::IconViewContainer(QWidget* content) : type(ViewType::view), view(content) {}

OrvelImageView* IconViewContainer::getImageView() const { return imageView.data(); }

// The image wins over the plain view. With neither alive, each call makes a new parentless widget,
// so the result is never null.
QWidget* IconViewContainer::getContent() const
{
    if (imageView)
        return imageView.data();
    if (view)
        return view.data();
    return new QWidget;
}

void OrvelHoverMenuViewDelegate::openSubmenu(OrvelContextMenu*, QPointF) {}

// --- title colours ------------------------------------------------------------------

void setTitleColor(OrvelTextField* label, const QColor& color)
{
    if (!label)
        return;
    // Text and WindowText are set together; titleColor reads back Text, so the two functions
    // agree.
    QPalette colours = label->palette();
    colours.setColor(QPalette::Text, color);
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

QColor titleColor(const OrvelTextField* label) { return label ? label->palette().color(QPalette::Text) : QColor(); }

// --- the row ------------------------------------------------------------------------

OrvelHoverMenuView::OrvelHoverMenuView(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView,
                                       OrvelButton* button, std::optional<QColor> titleColorMouseExited,
                                       std::optional<QColor> titleColorMouseEntered,
                                       std::optional<QColor> selectingColor, QWidget* parent)
    : QWidget(parent), titleColorMouseExited(titleColorMouseExited.value_or(QColor(Qt::transparent))),
      titleColorMouseEntered(titleColorMouseEntered.value_or(QColor(Qt::transparent))),
      selectingColor(selectingColor), title(titleLabel), left(std::move(leftView)), button_(button)
{
    commonInit();
}

void OrvelHoverMenuView::commonInit() { addSelectingView(); }

void OrvelHoverMenuView::addSelectingView()
{
    selectedArea = new QWidget(this);
    selectedArea->setObjectName(QStringLiteral("selectedAreaView"));
    // Presses and moves over the highlight go on to what lies under it.
    selectedArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    createDefaultConstraints(selectedArea, this);
    setIbCornerRadius(selectedArea, kSelectingViewCornerRadius);
    selectedArea->hide();
}

OrvelTextField* OrvelHoverMenuView::createTitleMenu(const QString& text, const QColor& color, bool isActive)
{
    auto* label = new OrvelTextField;
    label->setStringValue(text);
    label->setupAsStaticField();
    // A title is never edited: it needs no watching of outside presses.
    label->removeCloseOnOutsideClick();
    label->setFont(OrvelFont::getFont(OrvelFontType::regular, 14));
    setTitleColor(label, isActive ? color : OrvelColors::disabledTextColor());
    label->addCharacterSpacing(0.7f);
    return label;
}

void OrvelHoverMenuView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
}

void OrvelHoverMenuView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
}

void OrvelHoverMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    createTrackingArea();
}

void OrvelHoverMenuView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isVisible())
        createTrackingArea();
}

// A row that appears or changes size under a resting cursor may get no enter or leave event, so
// the state is worked out from the cursor's position. Nothing is decided until the window has its
// native handle.
void OrvelHoverMenuView::createTrackingArea()
{
    if (!isActive || !window() || !window()->windowHandle())
        return;
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        mouseEntered();
    else
        mouseExited();
}

void OrvelHoverMenuView::mouseEntered()
{
    if (!isActive)
        return;
    selectedArea->show();
    setIbBackgroundColor(selectedArea, selectingColor);
    setTitleColor(title, titleColorMouseEntered);
    if (left)
        if (OrvelImageView* image = left->getImageView())
            image->setContentTintColor(titleColorMouseEntered);
}

void OrvelHoverMenuView::mouseExited()
{
    // During the blink isActive is off, so leaving the row then does not hide the highlight that
    // is fading.
    if (!isActive)
        return;
    selectedArea->hide();
    setTitleColor(title, titleColorMouseExited);
    if (left)
        if (OrvelImageView* image = left->getImageView())
            image->setContentTintColor(titleColorMouseExited);
}

void OrvelHoverMenuView::buttonPressed()
{
    if (!isActive)
        return;
    if (auto* menu = delegate())
        menu->itemDidClicked();
    // Off until the blink ends: a second press is ignored and the hover state stays frozen.
    isActive = false;
    animatedSelectedView([this] {
        // Closing the menu may destroy this row, and so may the selector. `self` is therefore
        // tested before target and selector are read, and again before isActive is written.
        const QPointer<OrvelHoverMenuView> self(this);
        ContextMenuObserver::shared().willOpenContextMenu(nullptr);
        if (self && target && selector)
            selector(this);
        // The action may have let the row go.
        if (self)
            isActive = true;
    });
}

void OrvelHoverMenuView::animatedSelectedView(std::function<void()> completion)
{
    // The effect belongs to selectedArea once set, and later blinks reuse it.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(selectedArea->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(selectedArea);
        selectedArea->setGraphicsEffect(fade);
    }
    fade->setOpacity(1);
    // Seconds to whole milliseconds, for each half: a constant of 0.05 would give 50 ms out and 50
    // ms back, 100 ms in all.
    const int half = static_cast<int>(std::lround(Constants::AnimationTime::contextMenuBlinkSelectionTime * 1000));
    auto* group = new QSequentialAnimationGroup(this);
    auto* out = new QPropertyAnimation(fade, "opacity", group);
    out->setDuration(half);
    out->setStartValue(1.0);
    out->setEndValue(0.0);
    auto* back = new QPropertyAnimation(fade, "opacity", group);
    back->setDuration(half);
    back->setStartValue(0.0);
    back->setEndValue(1.0);
    group->addAnimation(out);
    group->addAnimation(back);
    blink = group;
    // With `this` as context, the row's destruction drops the connection and completion does not
    // run. Completion comes last because it may destroy the row, after which no member may be
    // touched. The group goes by deleteLater because it is still emitting finished here.
    connect(group, &QSequentialAnimationGroup::finished, this, [this, group, completion = std::move(completion)] {
        blink = nullptr;
        group->deleteLater();
        if (completion)
            completion();
    });
    group->start();
}
