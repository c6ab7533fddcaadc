/*
 * Shows a list node as three rows, the current entry between its neighbours, and opens a menu of
 * its entries on a click. DropDownBody paints the texts it is given and reports presses;
 * DropDownControlView fills those texts from the node, opens the menu and writes the choice back.
 * After a choice the rows are filled from the node again, not from the menu. `dropdownOpened_`
 * decides whether a click opens or closes, and changes of opacity, name and badge are queued on
 * the view's event loop.
 */
#include "UI/Controllers/EditorPanel/EditorControls/DropDownControl/DropDownControlView.h"

#include "UI/Controllers/EditorPanel/NibLoadable.h"
#include "UI/Controllers/EditorPanel/NibLoadableRegistrations.h"

#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Style/OrvelFont.h"
#include "UI/Controllers/EditorPanel/EditorControls/AssignBadge.h"
#include "UI/Controllers/EditorPanel/EditorControls/ControlParts.h"
#include "UI/Controllers/EditorPanel/UIEditorControl.h"
#include "UI/Common/Widgets/ViewUtilities.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <cmath>
#include <utility>

namespace {

using ControlParts::setTextColor;

QFont listFont(OrvelFontType type, int size) { return ControlParts::font(type, size); }

} // namespace

// ---- DropDownBody

DropDownBody::DropDownBody(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mainContainer"));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
}

QString DropDownBody::accessibleText() const
{
    // The list's own caption row is the panel's first text: the heading is
    // looked for from the list's view up.
    return ControlParts::accessibleCaption(parentWidget() ? parentWidget() : this, accessibleName);
}

void DropDownBody::doAccessibleAction(const QString& action)
{
    if (action == QAccessibleActionInterface::pressAction() && clicked)
        clicked();
}

void DropDownBody::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity);
    const QRectF body = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(body, 4, 4);
    // The clip gives round corners to the plain rectangles filled below.
    painter.setClipPath(shape);
    // Lightest in the middle, from the bottom up.
    QLinearGradient gradient(0, body.bottom(), 0, body.top());
    gradient.setColorAt(0, OrvelColors::listBodyEdge());
    gradient.setColorAt(0.5, OrvelColors::listBodyLight());
    gradient.setColorAt(1, OrvelColors::listBodyEdge());
    painter.fillRect(body, gradient);
    // The band along the bottom, and the inner shadow along the top.
    painter.fillRect(QRectF(body.left(), body.bottom() - 2, body.width(), 2), OrvelColors::listBodyBand());
    QLinearGradient shade(0, body.top(), 0, body.top() + 4);
    QColor dark = Qt::black;
    dark.setAlphaF(0.6f);
    shade.setColorAt(0, dark);
    dark.setAlphaF(0);
    shade.setColorAt(1, dark);
    painter.fillRect(QRectF(body.left(), body.top(), body.width(), 4), shade);

    // Rows of 30, 40 and 30 per cent; the outer ones squeezed by cos 0.1 about their centres.
    const double h = body.height();
    // At a height of 60 the rows are 18, 24 and 18 high.
    const QRectF top(body.left(), body.top(), body.width(), h * 0.3);
    const QRectF middle(body.left(), top.bottom(), body.width(), h * 0.4);
    const QRectF bottom(body.left(), middle.bottom(), body.width(), h * 0.3);
    auto row = [&](const QRectF& place, const QString& text, const QFont& font, const QColor& colour, bool tilted) {
        painter.save();
        if (tilted) {
            // Without the two moves the squeeze would work from the body's top edge and pull the
            // bottom row upwards.
            const QPointF centre = place.center();
            painter.translate(centre);
            painter.scale(1, std::cos(0.1));
            painter.translate(-centre);
        }
        painter.setFont(font);
        painter.setPen(colour);
        // The text is elided to the row's width less 8, the two side margins of 4, so it fits the
        // rectangle it is drawn in.
        painter.drawText(place.adjusted(4, 0, -4, 0), Qt::AlignCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, static_cast<int>(place.width()) - 8));
        // Drops the squeeze again, so that it does not carry over to the next row.
        painter.restore();
    };
    row(top, topText, listFont(OrvelFontType::bold, 11), OrvelColors::whiteDimmed(), true);
    row(middle, middleText, listFont(OrvelFontType::bold, 13), OrvelColors::defaultTextColor(), false);
    row(bottom, bottomText, listFont(OrvelFontType::bold, 11), OrvelColors::whiteDimmed(), true);
    if (hasFocus()) {
        // The clip is lifted so that it does not trim the outline along the rounded corners.
        painter.setClipping(false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(OrvelColors::assignHoverTint(), 1));
        painter.drawRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }
}

void DropDownBody::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Acts on the press, where ControlFace waits for the release. Other buttons are accepted and
    // ignored.
    if (event->button() == Qt::LeftButton && clicked)
        clicked();
}

void DropDownBody::keyPressEvent(QKeyEvent* event)
{
    if (ControlParts::isClickKey(event) && clicked) {
        clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- DropDownControlView

DropDownControlView::DropDownControlView(QWidget* parent) : QWidget(parent)
{
    mainContainer = new DropDownBody(this);
    mainContainer->clicked = [this] { click(); };
    for (auto [label, objectName] : {std::pair{&name, "name"}, std::pair{&assignTag, "assignTag"}}) {
        *label = ControlParts::makeLabel(this, objectName);
        (*label)->setFont(listFont(OrvelFontType::regular, 12));
        setTextColor(*label, OrvelColors::defaultTextColor());
    }
    assignContainer = new AssignBadge(this);
    assignContainer->clicked = [this] { assignClick(); };
    setAssignType(AssignType::Disable);
}

DropDownControlView::~DropDownControlView()
{
    // The menu is shown in the main window's content and not inside this view, so it can still be
    // there when the view goes. Clearing its delegate keeps it from calling a destroyed object.
    if (menu_)
        menu_->setDelegate(nullptr);
}

void DropDownControlView::setup(const std::shared_ptr<UIEditorView>& model)
{
    // A model that is not a list casts to null, which clears model_ and ends the setup there.
    setup(std::dynamic_pointer_cast<UIEditorList>(model));
}

void DropDownControlView::setup(const std::shared_ptr<UIEditorList>& model)
{
    model_ = model;
    if (!model)
        return;
    const auto list = model->getValueList();
    for (auto entry = list.cbegin(); entry != list.cend(); ++entry)
        values.insert(entry.key(), entry.value());
    updateUIFromModel();
    QPointer<DropDownControlView> self(this);
    // The observer's arguments are not used; the rows are filled from the node's current value.
    model->registerValueObserver([self](std::int32_t, std::int32_t, std::int32_t) {
        if (self)
            self->updateUIFromModel();
    });
    model->registerStateObserver([self](Editor::State state) {
        ControlParts::onMainThread(
            self, [mode = static_cast<int>(state)](DropDownControlView* view) { view->applyEditorState(mode); });
    });
    model->registerSettingsObserver([self] {
        if (!self)
            return;
        if (self->model_) {
            self->updateVisibilitySettings(self->model_->getIsVisible());
            // A hidden node keeps the enabled state it last had here, which makes no difference
            // while it is hidden: applyOpacity() tests visibility first.
            if (self->model_->getIsVisible())
                self->updateEnabledSettings(self->model_->getIsEnabled());
            self->updateName(self->model_->getName().toUpper());
        }
        QMetaObject::invokeMethod(
            self,
            [self] {
                // The model is tested and the tag read when the call runs, so the label shows the
                // tag of that moment, and a setup with null in between does no harm.
                if (self && self->model_) {
                    self->assignTag->setText(assignTagText(self->model_->assignTag()));
                    self->layoutParts();
                }
            },
            Qt::QueuedConnection);
    });
    name->setText(model->getName().toUpper());
    assignTag->setText(assignTagText(model->assignTag()));
    // An unnamed list gives its name row to the body; layoutParts() keeps the row only while both
    // flags are set.
    if (model->getName().isEmpty()) {
        containerBotomConstraint = false;
        controlBottomConstraint = false;
    }
    // Keeps the name as written, not in capitals. A blank one makes accessibleText() look for the
    // panel's heading.
    mainContainer->accessibleName = model->getName();
    layoutParts();
}

void DropDownControlView::updateUIFromModel()
{
    // A missing node or a negative value counts as 0.
    const std::int32_t v = std::max(model_ ? model_->getValue() : 0, 0);
    mainContainer->middleText = values.value(v);
    mainContainer->topText = v - 1 < 0 ? QString() : values.value(v - 1);
    // The neighbours are found by key, so the rows rely on keys that run from 0 without gaps. With
    // 3 entries and the value 2, the top row shows entry 1 and the bottom row stays blank, since 3
    // is not below 3.
    mainContainer->bottomText = v + 1 < values.size() ? values.value(v + 1) : QString();
    mainContainer->update();
}

// Modes 1 and 2 are also the slot a badge click assigns, so the mode is stored as it is. Modes 3
// and 4 only hide the badge and leave the slot alone.
void DropDownControlView::applyEditorState(int mode)
{
    switch (mode) {
    case 0:
        assignInProcess = 0;
        setAssignType(AssignType::Disable);
        break;
    case 1:
    case 2:
        if (!model_ || !model_->getIsAssignable())
            break;
        assignInProcess = mode;
        // For a tag without a look the slot is already set, but the badge stays as it was.
        if (const auto type = assignTypeForTag(model_->assignTag()))
            setAssignType(*type);
        break;
    case 3:
    case 4:
        setAssignType(AssignType::Disable);
        break;
    default:
        break;
    }
}

void DropDownControlView::updateEnabledSettings(bool isEnabled)
{
    // This view is the receiver, so Qt drops the call if the view is destroyed before it runs.
    QMetaObject::invokeMethod(
        this,
        [this, isEnabled] {
            isEnabled_ = isEnabled;
            applyOpacity();
        },
        Qt::QueuedConnection);
}

void DropDownControlView::updateVisibilitySettings(bool isVisible)
{
    QMetaObject::invokeMethod(
        this,
        [this, isVisible] {
            isShown_ = isVisible;
            applyOpacity();
        },
        Qt::QueuedConnection);
}

void DropDownControlView::applyOpacity()
{
    // A node that is not visible is faded to 0, not hidden, so the widget keeps its place. That is
    // why the pointer and the Tab focus have to be shut off separately: otherwise an unseen or
    // disabled list could still be opened.
    setViewAlpha(this, !isShown_ ? 0.0 : isEnabled_ ? 1.0 : 0.4);
    setAttribute(Qt::WA_TransparentForMouseEvents, !(isShown_ && isEnabled_));
    mainContainer->setFocusPolicy(isShown_ && isEnabled_ ? Qt::TabFocus : Qt::NoFocus);
}

void DropDownControlView::updateName(const QString& text)
{
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            name->setText(text);
            layoutParts();
        },
        Qt::QueuedConnection);
}

void DropDownControlView::setAssignType(AssignType type)
{
    QMetaObject::invokeMethod(
        this,
        [this, type] {
            // Every look but Disable dims the body, so that the badge stands out over it.
            mainContainer->opacity = type == AssignType::Disable ? 1 : 0.2;
            mainContainer->update();
            assignContainer->setType(type);
            layoutParts();
        },
        Qt::QueuedConnection);
}

// Built anew from `values` at each call. The position a menu reports matches the entry that
// click() offered as long as `values` has not changed in between.
DropDownMenu::Choices DropDownControlView::choices() const
{
    DropDownMenu::Choices made;
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry)
        made[entry.key()] = DropDownMenu::Choice{entry.value(), true, nullptr};
    return made;
}

void DropDownControlView::setDropdownOpened(bool opened)
{
    // Only a real change is signalled. After a choice the flag is cleared at once, and the delayed
    // close that may follow finds nothing to do.
    if (dropdownOpened_ == opened)
        return;
    dropdownOpened_ = opened;
    Q_EMIT dropdownOpenedChanged(opened);
}

void DropDownControlView::click()
{
    if (dropdownOpened_) {
        setDropdownOpened(false);
        return;
    }
    // Checked after the closing branch, so a list that was disabled while its menu was open can
    // still clear its flag.
    if (!isShown_ || !isEnabled_)
        return;
    const auto all = choices();
    std::set<int> selected;
    // The node works with keys and the menu with positions. A key that is not in the list leaves
    // the menu without a selection.
    if (const auto position = DropDownMenu::positionOfKey(all, model_ ? model_->getValue() : -1))
        selected.insert(*position);
    menuSelection = selected;
    auto* made = new DropDownMenu(mainContainer->width(), all, false, selected, false);
    made->setDelegate(this);
    // Popups open over the main window's content. The menu stands on the
    // body's top edge: its lower left corner is three rows above the body's
    // lower left corner. Only where the window's top leaves it no room does it
    // hang from the body's lower edge instead, when there is room there.
    QMainWindow* mainWindow = PopupWindowView::firstMainWindow();
    QWidget* content = mainWindow ? mainWindow->centralWidget() : nullptr;
    if (!content) {
        // The menu has not been shown yet, so it is deleted here.
        delete made;
        return;
    }
    const QPointF at = menuAnchor(made->height(), content, mainWindow);
    QPointer<DropDownControlView> self(this);
    made->viewClosed = [self] {
        // The flag stays up for 100 ms after the menu closes. A press on the body that also
        // dismissed the menu then only clears the flag, and does not open the menu again.
        QTimer::singleShot(100, self, [self] {
            if (self)
                self->setDropdownOpened(false);
        });
    };
    // Remembered so that the destructor can detach the menu.
    menu_ = made;
    made->showMenu(at, content);
    setDropdownOpened(true);
}

QPointF DropDownControlView::menuAnchor(double menuHeight, QWidget* content, QWidget* window) const
{
    const double rowHeight = mainContainer->height() / 3.0;
    // Goes through global coordinates, because the body need not lie inside `content`.
    const QPointF bodyBottom = content->mapFromGlobal(mainContainer->mapToGlobal(QPointF(0, mainContainer->height())));
    const QPointF above(bodyBottom.x(), bodyBottom.y() - 3 * rowHeight);
    // The popup keeps 30 from the window's top; the content may start lower.
    const double contentTop = content->mapTo(window, QPoint(0, 0)).y();
    // With the content starting 40 below the window's top and the body's top at 100, there is room
    // for 110 above. A menu of 150 does not fit; with the body's bottom at 160 in a content 400
    // high, 240 is free below, so the anchor's y is 310, the menu's lower edge.
    const double roomAbove = above.y() + contentTop - 30;
    const double roomBelow = content->height() - bodyBottom.y();
    if (menuHeight > roomAbove && menuHeight <= roomBelow)
        return QPointF(bodyBottom.x(), bodyBottom.y() + menuHeight);
    // Also the answer when neither side has enough room.
    return above;
}

void DropDownControlView::newValueSelected(int position, PopupWindowView*)
{
    const auto key = DropDownMenu::keyAtPosition(choices(), position);
    // A position without a key sends nothing, but the rows are still refreshed and the menu still
    // counts as closed.
    if (key && model_)
        model_->setValue(static_cast<std::int32_t>(*key));
    updateUIFromModel();
    setDropdownOpened(false);
}

void DropDownControlView::assignClick()
{
    ControlParts::assignFromBadge(this, assignContainer, model_.get(), assignInProcess);
}

void DropDownControlView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void DropDownControlView::layoutParts()
{
    const bool nameRow = containerBotomConstraint && controlBottomConstraint;
    const int bodyHeight = nameRow ? std::max(0, height() - nameRowHeight - nameSpacing) : height();
    mainContainer->setGeometry(0, 0, width(), bodyHeight);
    const int nameWidth = ControlParts::roundedTextAdvance(name->font(), name->text());
    const int tagWidth =
        assignTag->text().isEmpty() ? 0 : ControlParts::roundedTextAdvance(assignTag->font(), assignTag->text());
    // The gap of 4 counts only when there is a tag. At a width of 120, a name of 60 and a tag of
    // 26 give a left of 15, and the tag starts at 79.
    const int left = std::max(0, (width() - nameWidth - (tagWidth ? tagWidth + 4 : 0)) / 2);
    name->setGeometry(left, height() - nameRowHeight, nameWidth, nameRowHeight);
    assignTag->setGeometry(left + nameWidth + 4, height() - nameRowHeight, tagWidth, nameRowHeight);
    name->setVisible(nameRow || !name->text().isEmpty());
    const double badgeHeight = bodyHeight * 0.8;
    // The badge keeps 4 free on each side and takes four fifths of the body's height, whatever its
    // look: a body of 120 by 60 gets a badge of 112 by 48.
    const double badgeWidth = std::max(0.0, width() - 8.0);
    assignContainer->setGeometry(
        QRectF((width() - badgeWidth) / 2, (bodyHeight - badgeHeight) / 2, badgeWidth, badgeHeight).toRect());
}

// ---- ContainerDrop

ContainerDrop::ContainerDrop(QWidget* parent)
    : ControlHost(NibLoadable::createFromNib<DropDownControlView>(), "DropDownControlView", parent)
{
}

// Initialising this constant registers the view with the registry that ContainerDrop asks for its
// control.
const bool NibLoadable::Registered::dropDownControlView = NibLoadable::registerClass<DropDownControlView>();
