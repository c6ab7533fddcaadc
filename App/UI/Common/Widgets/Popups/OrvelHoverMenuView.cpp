/*
 * Gives popup rows their hover highlight, their press sequence and their accessibility state.
 * Pointer events and lightMenuRow both lead to mouseEntered and mouseExited, which show or hide a
 * selection area and recolour title and icon. A press by button, key or screen reader goes through
 * buttonPressed, which tells the delegate, blinks the area and only then runs the selector.
 * isActive guards all of this: an inactive row ignores hover and presses, and a pressed row stays
 * inactive until its action has run.
 */
#include "UI/Common/Widgets/Popups/OrvelHoverMenuView.h"

#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Widgets/OrvelButton.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Common/Widgets/OrvelTextField.h"
#include "UI/Common/Support/StringExtensions.h"
#include "UI/Common/Support/TypeAhead.h"
#include "UI/Common/Widgets/ViewUtilities.h"
#include "UI/Common/Widgets/OrvelImageView.h"
#include "UI/Common/Widgets/Popups/PopupWindowView.h"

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

// Null for a container built from a plain widget, which is how the hover code knows there is
// nothing to tint.
OrvelImageView* IconViewContainer::getImageView() const { return imageView.data(); }

QWidget* IconViewContainer::getContent() const
{
    if (imageView)
        return imageView.data();
    if (view)
        return view.data();
    // With neither an image nor a view, each call makes a new widget without a parent; the caller
    // has to give it one or delete it.
    return new QWidget;
}

// Does nothing by default, so only delegates with submenus need to override it.
void OrvelHoverMenuViewDelegate::openSubmenu(OrvelContextMenu*, QPointF) {}

// --- title colours ------------------------------------------------------------------

void setTitleColor(OrvelTextField* label, const QColor& color)
{
    if (!label)
        return;
    QPalette colours = label->palette();
    // A new palette is a change event to the field and its children.
    bool same = true;
    // A colour counts as the same only if it was set on the palette explicitly. One that merely
    // matches by inheritance is still set, so a later change in the parent's palette can't alter
    // it.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (const auto role : {QPalette::Text, QPalette::WindowText})
            same = same && colours.isBrushSet(group, role) && colours.color(group, role) == color;
    if (same)
        return;
    // Without a group, setColor covers the active, inactive and disabled groups, the same three
    // the loop compares.
    colours.setColor(QPalette::Text, color);
    colours.setColor(QPalette::WindowText, color);
    label->setPalette(colours);
}

QColor titleColor(const OrvelTextField* label) { return label ? label->palette().color(QPalette::Text) : QColor(); }

// Needs a label, unlike setTitleColor and titleColor, which accept null.
double fittedTitleWidth(const OrvelTextField* label)
{
    // A frameless line edit keeps 2 points on either side of its text.
    return StringExtensions::width(label->text(), label->height(), label->font(), label->kernValue()) + 4;
}

// --- the row ------------------------------------------------------------------------

OrvelHoverMenuView::OrvelHoverMenuView(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView,
                                       OrvelButton* button, std::optional<QColor> titleColorMouseExited,
                                       std::optional<QColor> titleColorMouseEntered,
                                       std::optional<QColor> selectingColor, QWidget* parent)
    : QWidget(parent), titleColorMouseExited(titleColorMouseExited.value_or(QColor(Qt::transparent))),
      titleColorMouseEntered(titleColorMouseEntered.value_or(QColor(Qt::transparent))), selectingColor(selectingColor),
      title(titleLabel), left(std::move(leftView)), button_(button)
{
    commonInit();
}

void OrvelHoverMenuView::commonInit() {}

QString OrvelHoverMenuView::titleText() const { return title ? title->text() : QString(); }

// Stores the parts and nothing more: parenting, geometry and the button's click connection are up
// to the caller.
void OrvelHoverMenuView::setParts(OrvelTextField* titleLabel, std::shared_ptr<IconViewContainer> leftView,
                                  OrvelButton* button)
{
    title = titleLabel;
    left = std::move(leftView);
    button_ = button;
}

QWidget* OrvelHoverMenuView::selectedAreaView() const
{
    // Made when first needed: most rows of a long menu are never hovered.
    if (!selectedArea)
        const_cast<OrvelHoverMenuView*>(this)->addSelectingView();
    return selectedArea;
}

void OrvelHoverMenuView::addSelectingView()
{
    selectedArea = new QWidget(this);
    selectedArea->setObjectName(QStringLiteral("selectedAreaView"));
    // The area must not take the pointer from the row, or showing it would disturb the very hover
    // that shows it.
    selectedArea->setAttribute(Qt::WA_TransparentForMouseEvents);
    createDefaultConstraints(selectedArea, this);
    setIbCornerRadius(selectedArea, kSelectingViewCornerRadius);
    selectedArea->hide();
    // Under the row's own parts, as when it was the first child.
    selectedArea->lower();
}

OrvelTextField* OrvelHoverMenuView::createTitleMenu(const QString& text, const QColor& color, bool isActive,
                                                    QWidget* parent)
{
    auto* label = new OrvelTextField(parent, OrvelTextField::OutsidePresses::ignored);
    // The font, its spacing and the colour go first, the text last: the
    // field lays its text out anew at each of these changes, and each of those
    // layouts shapes the whole text.
    constexpr float kern = 0.7f;
    QFont font = OrvelFont::getFont(OrvelFontType::regular, 14);
    font.setLetterSpacing(QFont::AbsoluteSpacing, kern);
    label->setFont(font);
    label->addCharacterSpacing(kern);
    // For an inactive title the colour passed in is ignored.
    setTitleColor(label, isActive ? color : OrvelColors::disabledTextColor());
    label->setupAsStaticField();
    label->setStringValue(text);
    return label;
}

namespace {

PopupWindowView* popupOf(const QWidget* row)
{
    // Rows can sit several levels down, inside a scroll area's content, so the search climbs to
    // the nearest popup. A row outside any popup gets null, and its callers then skip the notice.
    for (QWidget* up = row->parentWidget(); up; up = up->parentWidget())
        if (auto* popup = qobject_cast<PopupWindowView*>(up))
            return popup;
    return nullptr;
}

} // namespace

void OrvelHoverMenuView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    mouseEntered();
    // The popup hears of the pointer even on an inactive row, as the early return in mouseEntered
    // ends only that call.
    if (PopupWindowView* popup = popupOf(this))
        popup->pointerEntered(this);
}

void OrvelHoverMenuView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    mouseExited();
    if (PopupWindowView* popup = popupOf(this))
        popup->pointerLeft(this);
}

void OrvelHoverMenuView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The row may appear under a pointer that is already resting there, so its state is taken from
    // the pointer's position.
    createTrackingArea();
}

void OrvelHoverMenuView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Hidden rows wait for showEvent, which makes the same check.
    if (isVisible())
        createTrackingArea();
}

void OrvelHoverMenuView::createTrackingArea()
{
    // The pointer can be mapped to the row only once its window has a native handle.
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
    // The accessor creates the area on the first hover.
    QWidget* area = selectedAreaView();
    area->show();
    setIbBackgroundColor(area, selectingColor);
    setTitleColor(title, titleColorMouseEntered);
    if (left)
        if (OrvelImageView* image = left->getImageView())
            image->setContentTintColor(titleColorMouseEntered);
}

void OrvelHoverMenuView::mouseExited()
{
    if (!isActive)
        return;
    // Reads the member, not selectedAreaView(), which would create an area merely to hide it.
    if (selectedArea)
        selectedArea->hide();
    setTitleColor(title, titleColorMouseExited);
    if (left)
        if (OrvelImageView* image = left->getImageView())
            image->setContentTintColor(titleColorMouseExited);
}

void OrvelHoverMenuView::addAccessibleStates(QAccessible::State& state) const
{
    if (!isActive)
        state.disabled = true;
    // The row the keys highlight is the one a screen reader reads as current.
    if (const PopupWindowView* popup = popupOf(this))
        state.focused = popup->keyboardRow() == this;
}

QStringList OrvelHoverMenuView::accessibleActions() const
{
    // An inactive row offers a screen reader no press at all.
    return isActive ? QStringList{QAccessibleActionInterface::pressAction()} : QStringList{};
}

void OrvelHoverMenuView::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction())
        buttonPressed();
}

void lightMenuRow(QWidget* row, bool lit)
{
    // qobject_cast gives null for null and for other widgets, so those are ignored. The calls are
    // virtual, so a row type's own colouring runs as well.
    if (auto* menuRow = qobject_cast<OrvelHoverMenuView*>(row))
        lit ? menuRow->mouseEntered() : menuRow->mouseExited();
}

void chooseMenuRow(QWidget* row)
{
    if (auto* menuRow = qobject_cast<OrvelHoverMenuView*>(row))
        menuRow->buttonPressed();
}

void OrvelHoverMenuView::buttonPressed()
{
    if (!isActive)
        return;
    // Comes after this row's own test, because the delegate may switch off every row, this one
    // included.
    if (auto* menu = delegate())
        menu->itemDidClicked();
    isActive = false;
    // Keys typed while the row blinks wait for its action, which may open a
    // name field for them (a new folder's); once it has run, unless it did,
    // they go to the focus.
    const int held = TypeAhead::shared().hold();
    animatedSelectedView([this, held] {
        // The two calls below may delete the row, so self is tested before any member is read.
        const QPointer<OrvelHoverMenuView> self(this);
        ContextMenuObserver::shared().willOpenContextMenu(nullptr);
        if (self && target && selector)
            selector(this);
        // Uses only the captured number, so the hold ends whether or not the row survived.
        TypeAhead::shared().endHold(held);
        // The action may have let the row go.
        if (self)
            isActive = true;
    });
}

void OrvelHoverMenuView::animatedSelectedView(std::function<void()> completion)
{
    QWidget* area = selectedAreaView();
    // An effect left from an earlier blink is reused; its opacity is reset below in case that
    // blink was cut short.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(area->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(area);
        area->setGraphicsEffect(fade);
    }
    fade->setOpacity(1);
    // The constant is in seconds and applies to each half: 0.1 would mean 100 ms out and 100 ms
    // back.
    const int half = static_cast<int>(std::lround(Constants::AnimationTime::contextMenuBlinkSelectionTime * 1000));
    // As a child of the row, the group is destroyed with it.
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
    connect(group, &QSequentialAnimationGroup::finished, this, [this, group, completion = std::move(completion)] {
        blink = nullptr;
        // Deleting the group directly inside its own signal would pull it away while it is still
        // emitting.
        group->deleteLater();
        if (completion)
            completion();
    });
    // Started after connecting, since with a zero duration it could finish inside this call and
    // the signal would be missed.
    group->start();
}
