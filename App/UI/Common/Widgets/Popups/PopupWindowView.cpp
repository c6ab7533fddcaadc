#include "UI/Common/Widgets/Popups/PopupWindowView.h"

#include "SystemLayer/AppNotificationCenter.h"
#include "UI/Common/Seams/AppNotifications.h"
#include "UI/Common/Style/ColorExtensions.h"
#include "UI/Common/Style/Constants.h"
#include "UI/Common/Style/LayerStyle.h"
#include "UI/Common/Style/OrvelColors.h"
#include "UI/Common/Widgets/Popups/PopupHost.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPropertyAnimation>
#include <QtDebug>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPopupCornerRadius = 4;
constexpr double kBorderWidth = 1;
// The room kept between a popup and the top of the main window.
constexpr double kTopMargin = 30;
} // namespace

PopupWindowView::PopupWindowView(QSizeF size, QWidget* parent) : QWidget(parent)
{
    resize(static_cast<int>(std::lround(size.width())), static_cast<int>(std::lround(size.height())));
    commonInit();
}

PopupWindowView::~PopupWindowView()
{
    returnKeyboard();
    removeCloseOnOutsideClick();
    // Posted before the observer leaves, so it hears this popup's end too.
    postNotification(NotificationName::contextMenuClosed);
    if (deinitObserver)
        AppNotificationCenter::defaultCenter().removeObserver(deinitObserver);
}

void PopupWindowView::commonInit()
{
    addDetectOutsideClick({QPointer<QWidget>(this)}, [this] { closePopupWindow(); }, {Qt::LeftButton, Qt::RightButton});
    setupUI();
}

void PopupWindowView::setupUI()
{
    setIbBackgroundColor(this, ColorConversion::nsColor(OrvelColors::inactivePanelControl()));
    setIbCornerRadius(this, kPopupCornerRadius);
    setIbBorderColor(this, ColorConversion::initFrom(QStringLiteral("4B4C4D")));
    setIbBorderWidth(this, kBorderWidth);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    shadow->setOffset(0, 8);
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);
}

double PopupWindowView::getEstimatedWidth() const { return width(); }

double PopupWindowView::getEstimatedHeight() const { return height(); }

void PopupWindowView::subscribeToDeinitNotification(QObject* observer,
                                                    std::function<void(const AppNotification&)> handler)
{
    deinitObserver = observer;
    AppNotificationCenter::defaultCenter().addObserver(observer, NotificationName::contextMenuClosed,
                                                       std::move(handler));
}

QMainWindow* PopupWindowView::firstMainWindow()
{
    if (QMainWindow* main = PopupHost::window())
        return main;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<QMainWindow*>(top))
            return window;
    return nullptr;
}

QRectF PopupWindowView::placement(QPointF point, QSizeF size, double estimatedWidth, QRectF containerFrame,
                                  double windowHeight, bool limitToPoint)
{
    // The rule is written for coordinates that grow upward.
    const double containerHeight = containerFrame.height();
    const double x = point.x();
    const double y = containerHeight - point.y();
    const double w = size.width();
    const double h = size.height();

    double left = x;
    if (estimatedWidth > containerFrame.right() - x)
        left = x - estimatedWidth;
    double room = std::min(windowHeight - kTopMargin - y, h);
    if (limitToPoint)
        room = std::min(y, room);
    const double bottom = y - (h - room);

    return QRectF(left, containerHeight - (bottom + h), w, h);
}

void PopupWindowView::showMenu(QPointF point, QWidget* container, bool limitToPoint)
{
    QMainWindow* window = firstMainWindow();
    if (!container && window)
        container = window->centralWidget();
    if (!window || !container) {
        qWarning().noquote() << "No window to show a popup in";
        return;
    }
    const QRectF frame = placement(point, size(), getEstimatedWidth(), QRectF(container->geometry()),
                                   window->frameGeometry().height(), limitToPoint);
    ContextMenuObserver::shared().willOpenContextMenu(this);
    setParent(container);
    setGeometry(QRect(static_cast<int>(std::floor(frame.x())), static_cast<int>(std::floor(frame.y())),
                      static_cast<int>(std::lround(frame.width())), static_cast<int>(std::lround(frame.height()))));
    raise();
    show();
    // A screen reader learns of the popup as a new element of its container's
    // (showing alone tells it no more than that something it knows is shown),
    // and that a menu opened.
    QAccessibleEvent created(this, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
    if (QAccessible::isActive())
        if (QAccessibleInterface* own = QAccessible::queryAccessibleInterface(this);
            own && own->role() == QAccessible::PopupMenu) {
            QAccessibleEvent opened(this, QAccessible::PopupMenuStart);
            QAccessible::updateAccessibility(&opened);
        }
    takeKeyboard();
}

// ---- keys

void PopupWindowView::takeKeyboard()
{
    if (tookKeyboard_ || keyboardRows().empty())
        return;
    tookKeyboard_ = true;
    QWidget* before = QApplication::focusWidget();
    focusBefore_ = before && before != this && !isAncestorOf(before) ? before : nullptr;
    // Not a stop of the Tab ring, and no focus ring around the popup.
    setFocusPolicy(Qt::ClickFocus);
    setFocus(Qt::PopupFocusReason);
}

void PopupWindowView::returnKeyboard()
{
    if (!tookKeyboard_)
        return;
    tookKeyboard_ = false;
    QWidget* now = QApplication::focusWidget();
    if (focusBefore_ && (!now || now == this || isAncestorOf(now)))
        focusBefore_->setFocus(Qt::PopupFocusReason);
    else if (now == this || (now && isAncestorOf(now)))
        clearFocus();
}

void PopupWindowView::highlightRow(QWidget* row)
{
    for (QWidget* other : keyboardRows())
        if (other != row)
            lightRow(other, false);
    keyboardRow_ = row;
    if (!row)
        return;
    lightRow(row, true);
    revealRow(row);
    if (QAccessible::isActive()) {
        QAccessibleEvent focused(row, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void PopupWindowView::pointerEntered(QWidget* row)
{
    if (!tookKeyboard_ || removing || row == keyboardRow_.data())
        return;
    const std::vector<QWidget*> rows = keyboardRows();
    if (std::find(rows.begin(), rows.end(), row) != rows.end())
        highlightRow(row);
}

void PopupWindowView::pointerLeft(QWidget* row)
{
    if (row == keyboardRow_.data())
        keyboardRow_ = nullptr;
}

void PopupWindowView::stepHighlight(int step)
{
    const std::vector<QWidget*> rows = keyboardRows();
    if (rows.empty())
        return;
    const auto count = static_cast<int>(rows.size());
    const auto at = std::find(rows.begin(), rows.end(), keyboardRow_.data());
    int index = 0;
    if (at == rows.end())
        index = step > 0 ? 0 : count - 1;
    else
        index = ((static_cast<int>(at - rows.begin()) + step) % count + count) % count;
    highlightRow(rows[static_cast<std::size_t>(index)]);
}

void PopupWindowView::keyPressEvent(QKeyEvent* event)
{
    if (!tookKeyboard_) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Every key stays with the open popup, none reaches what lies under it.
    event->accept();
    if (removing)
        return;
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return;
    const std::vector<QWidget*> rows = keyboardRows();
    switch (event->key()) {
    case Qt::Key_Down:
        stepHighlight(1);
        break;
    case Qt::Key_Up:
        stepHighlight(-1);
        break;
    case Qt::Key_Home:
        if (!rows.empty())
            highlightRow(rows.front());
        break;
    case Qt::Key_End:
        if (!rows.empty())
            highlightRow(rows.back());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (QWidget* row = keyboardRow_.data(); row && std::find(rows.begin(), rows.end(), row) != rows.end())
            chooseRow(row);
        break;
    case Qt::Key_Escape:
        closePopupWindow();
        break;
    default:
        break;
    }
}

bool PopupWindowView::focusNextPrevChild(bool next)
{
    if (!tookKeyboard_)
        return QWidget::focusNextPrevChild(next);
    // Tab closes the popup as Escape does.
    if (!removing)
        closePopupWindow();
    return true;
}

void PopupWindowView::showMenu(QWidget* anchor, QWidget* container)
{
    QMainWindow* window = firstMainWindow();
    QWidget* content = window ? window->centralWidget() : nullptr;
    if (!anchor || !content)
        return;
    // The anchor's origin, its lower-left corner in its parent with y
    // growing upward, is read once more as a point of the anchor itself, as
    // the design does: an anchor away from its parent's origin ends up offset
    // by that origin twice.
    const QRect frame = anchor->geometry();
    const double parentHeight = anchor->parentWidget() ? anchor->parentWidget()->height() : frame.bottom() + 1;
    const QPointF originUp(frame.x(), parentHeight - (frame.y() + frame.height()));
    const QPointF inAnchor(originUp.x(), frame.height() - originUp.y());
    const QPointF inContent = QPointF(content->mapFromGlobal(anchor->mapToGlobal(inAnchor)));
    showMenu(inContent, container, false);
}

void PopupWindowView::closePopupWindow()
{
    ContextMenuObserver::shared().willOpenContextMenu(nullptr);
    ContextMenuObserver::shared().willOpenSubContextMenu(nullptr);
}

void PopupWindowView::removeAnimated()
{
    if (removing)
        return;
    removing = true;
    returnKeyboard();
    if (!parentWidget() || !isVisible()) {
        hide();
        deleteLater();
        return;
    }
    // A closing popup takes no more presses.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(1);
    setGraphicsEffect(fade);
    auto* animation = new QPropertyAnimation(fade, "opacity", this);
    animation->setDuration(static_cast<int>(std::lround(Constants::AnimationTime::defaultAnimationTime * 1000)));
    animation->setStartValue(1.0);
    animation->setEndValue(0.0);
    connect(animation, &QPropertyAnimation::finished, this, [this] {
        hide();
        deleteLater();
    });
    animation->start();
}

// ---- ContextMenuObserver

ContextMenuObserver& ContextMenuObserver::shared()
{
    static ContextMenuObserver observer;
    return observer;
}

PopupWindowView* ContextMenuObserver::openMenu() const { return open.data(); }

PopupWindowView* ContextMenuObserver::openSubmenu() const { return openSub.data(); }

void ContextMenuObserver::willOpenContextMenu(PopupWindowView* popup)
{
    QPointer<PopupWindowView> before = open;
    if (!popup && before && before->viewClosed) {
        // Copied: the callback may let go of what it captured, or reopen.
        const auto closed = before->viewClosed;
        closed();
    }
    willOpenSubContextMenu(nullptr);
    open = popup;
    // Showing the open popup again keeps it.
    if (before && before.data() != popup) {
        before->removeCloseOnOutsideClick();
        before->removeAnimated();
    }
}

void ContextMenuObserver::willOpenSubContextMenu(PopupWindowView* popup)
{
    QPointer<PopupWindowView> before = openSub;
    openSub = popup;
    if (before && before.data() != popup)
        before->removeAnimated();
}
