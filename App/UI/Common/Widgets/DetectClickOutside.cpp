/*
 * Turns mouse presses anywhere in the application into "pressed outside this view" actions. One
 * event filter looks at each press on its window and calls the monitors registered for that
 * button. The detection layer registers such monitors for a view, tests the press against the view
 * and the ignored ones, and runs the action if it hit none. Handles link the two layers: whoever
 * adds monitors keeps the handles and must remove them before it goes away.
 */
#include "UI/Common/Widgets/DetectClickOutside.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

// --- the application's monitors ---------------------------------------------------

LocalClickMonitors& LocalClickMonitors::shared()
{
    // Never deleted, so a view destroyed late in shutdown can still remove its monitors.
    static LocalClickMonitors* const monitors = new LocalClickMonitors();
    return *monitors;
}

std::optional<LocalClickMonitors::Handle> LocalClickMonitors::add(Qt::MouseButton button, Handler handler)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || !handler)
        return std::nullopt;
    // The filter is installed once, with the first monitor. When the application object is
    // destroyed the flag is reset, so a later application object gets a filter of its own.
    if (!filterInstalled) {
        application->installEventFilter(this);
        filterInstalled = true;
        connect(application, &QObject::destroyed, this, [this] { filterInstalled = false; });
    }
    const Handle handle = nextHandle++;
    monitors.emplace(handle, Monitor{button, std::move(handler)});
    return handle;
}

void LocalClickMonitors::remove(Handle handle) { monitors.erase(handle); }

bool LocalClickMonitors::eventFilter(QObject* watched, QEvent* event)
{
    // A press reaches a window first and its widgets after; it is looked at
    // once, on its window.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    auto* press = static_cast<QMouseEvent*>(event);
    auto* window = static_cast<QWindow*>(watched);
    // Handlers may add or remove monitors, so the handles are collected before any of them runs. A
    // monitor added during a press does not see that same press.
    std::vector<Handle> matching;
    for (const auto& [handle, monitor] : monitors)
        if (monitor.button == press->button())
            matching.push_back(handle);
    const QPointF position = press->position();
    for (const Handle handle : matching) {
        // An earlier action may have removed this monitor.
        const auto found = monitors.find(handle);
        if (found == monitors.end())
            continue;
        // A copy, because the handler may remove its own monitor, which would destroy the function
        // while it is running.
        const Handler handler = found->second.handler;
        handler(window, position);
    }
    return false;
}

// --- detection -----------------------------------------------------------------------

namespace {

bool pressIsInside(const QWidget* view, QWindow* window, QPointF position)
{
    if (!view || !window)
        return false;
    // A press in another window, such as a popup, is never inside. For a view at (100, 50) sized
    // 200 by 30, a press at (150, 60) is inside and one at (150, 85) is not. Only geometry counts:
    // a hidden or covered view still claims its area.
    const QWidget* top = view->window();
    if (top->windowHandle() != window)
        return false;
    const QRectF area(QPointF(view->mapTo(top, QPoint(0, 0))), QSizeF(view->size()));
    return area.contains(position);
}

} // namespace

DetectClickOutsideProtocol::~DetectClickOutsideProtocol() { removeCloseOnOutsideClick(); }

void DetectClickOutsideProtocol::checkEventMonitor(const QList<QPointer<QWidget>>& ignoringViews, QWindow* window,
                                                   QPointF position, const std::function<void()>& action)
{
    if (pressIsInside(detectingView(), window, position))
        return;
    for (const QPointer<QWidget>& view : ignoringViews)
        if (pressIsInside(view, window, position))
            return;
    if (action)
        action();
}

void DetectClickOutsideProtocol::addDetectOutsideClick(QList<QPointer<QWidget>> ignoring, std::function<void()> action,
                                                       const QList<Qt::MouseButton>& buttons)
{
    removeCloseOnOutsideClick();
    monitorClicks.clear();
    // Held weakly, so the handler can tell when the view has gone.
    const QPointer<QWidget> view = detectingView();
    for (const Qt::MouseButton button : buttons)
        monitorClicks.push_back(
            LocalClickMonitors::shared().add(button, [this, view, ignoring, action](QWindow* window, QPointF position) {
                // The view is gone: the press goes on untouched.
                if (!view)
                    return;
                // `ignoring` is fixed at installation, while `ignoreClickViews` is read afresh, so
                // later changes to it take effect without installing again.
                QList<QPointer<QWidget>> ignored = ignoreClickViews;
                ignored.append(ignoring);
                checkEventMonitor(ignored, window, position, action);
            }));
}

void DetectClickOutsideProtocol::removeCloseOnOutsideClick()
{
    for (const auto& handle : monitorClicks)
        if (handle)
            LocalClickMonitors::shared().remove(*handle);
    monitorClicks.clear();
}

// --- the ready-made view --------------------------------------------------------------

OutsideClickView::OutsideClickView(QWidget* parent) : QWidget(parent) { setupClickOutside({this}); }

void OutsideClickView::setupClickOutside(const QList<QPointer<QWidget>>& ignoring)
{
    addDetectOutsideClick(ignoring, [this] { detectClick(); });
}

// The new list replaces the one given before; views from an earlier call are no longer ignored
// unless passed again.
void OutsideClickView::setIgnoreViews(const QList<QPointer<QWidget>>& views)
{
    QList<QPointer<QWidget>> ignoring = views;
    ignoring.append(this);
    setupClickOutside(ignoring);
}

// Watching stops first, so one press is reported and no more until setIgnoreViews is called. With
// selfRemovable the delegate receives a view that is already hidden and without a parent, but
// still alive because its deletion is deferred.
void OutsideClickView::detectClick()
{
    removeCloseOnOutsideClick();
    if (selfRemovable)
        removeFromSuperview();
    if (auto* receiver = delegate())
        receiver->detectClickOutside(this);
}

void OutsideClickView::forceRemoveReferences()
{
    removeCloseOnOutsideClick();
    removeFromSuperview();
}

// The deletion must wait for the event loop, since detectClick goes on using the view after this
// returns.
void OutsideClickView::removeFromSuperview()
{
    hide();
    setParent(nullptr);
    deleteLater();
}

void OutsideClickView::mousePressEvent(QMouseEvent* event)
{
    // QWidget's own handler ignores the press, which lets it travel on to the parent; accepting it
    // ends it here.
    if (userIntercationEnabled)
        QWidget::mousePressEvent(event);
    else
        event->accept();
}
