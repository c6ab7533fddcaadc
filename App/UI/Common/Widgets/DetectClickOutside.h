#pragma once

#include "UI/Common/Support/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QWindow;

// The application's local click monitors: one event filter on the application
// that sees every button press of its windows before it is dispatched, hands
// it to the monitors of its button and lets it go on, never consuming it.
class LocalClickMonitors : public QObject {
    Q_OBJECT
public:
    using Handle = int;
    // The press's window and its position there.
    using Handler = std::function<void(QWindow* window, QPointF position)>;

    static LocalClickMonitors& shared();

    // None when no application object exists.
    std::optional<Handle> add(Qt::MouseButton button, Handler handler);
    void remove(Handle handle);
    std::size_t installedCount() const { return monitors.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LocalClickMonitors() = default;
    struct Monitor {
        Qt::MouseButton button;
        Handler handler;
    };
    bool filterInstalled = false;
    Handle nextHandle = 1;
    std::map<Handle, Monitor> monitors;
};

// Click-outside detection for a view: while installed, a left or right press
// anywhere in the application that lies outside the view and outside every
// view to ignore runs an action, and the press still reaches its own target.
// The shared implementation of its adopters.
class DetectClickOutsideProtocol {
public:
    virtual ~DetectClickOutsideProtocol();

    // The installed monitors; an empty entry where none could be installed.
    std::vector<std::optional<LocalClickMonitors::Handle>> monitorClicks;
    // Views that never count as outside, read at every press.
    QList<QPointer<QWidget>> ignoreClickViews;

    // Runs `action` when the press lies outside the view and every view of
    // `ignoringViews`. Only presses in the view's own window can be inside it.
    void checkEventMonitor(const QList<QPointer<QWidget>>& ignoringViews, QWindow* window, QPointF position,
                           const std::function<void()>& action);
    // Installs one monitor per button, replacing those installed before.
    void addDetectOutsideClick(QList<QPointer<QWidget>> ignoring, std::function<void()> action,
                               const QList<Qt::MouseButton>& buttons = {Qt::LeftButton, Qt::RightButton});
    // Safe when nothing is installed.
    void removeCloseOnOutsideClick();

protected:
    // The adopter as a view.
    virtual QWidget* detectingView() = 0;
};

class OutsideClickView;

class OutsideClickViewDelegate {
public:
    virtual ~OutsideClickViewDelegate() = default;
    virtual void detectClickOutside(OutsideClickView* view) = 0;
};

// A container that reports the first press outside itself to its delegate,
// optionally takes itself away then, and optionally swallows presses inside.
// It watches from creation until that press, `forceRemoveReferences` or a new
// `setIgnoreViews`, which watches again.
class OutsideClickView : public QWidget, public DetectClickOutsideProtocol {
    Q_OBJECT
public:
    explicit OutsideClickView(QWidget* parent = nullptr);

    void setOutsideClickDelegate(OutsideClickViewDelegate* delegate) { outsideClickDelegate.set(delegate); }
    OutsideClickViewDelegate* delegate() const { return outsideClickDelegate.get(); }

    // On an outside press the view leaves its parent and is deleted once the
    // event loop is back.
    bool selfRemovable = false;
    // Presses inside go on to the widgets behind when true; stop here when false.
    bool userIntercationEnabled = true;

    // Watches again, ignoring `views` and this view (beside `ignoreClickViews`).
    void setIgnoreViews(const QList<QPointer<QWidget>>& views);
    // Stops watching and takes the view away, without telling the delegate.
    void forceRemoveReferences();

protected:
    QWidget* detectingView() override { return this; }
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setupClickOutside(const QList<QPointer<QWidget>>& ignoring);
    void detectClick();
    void removeFromSuperview();

    WeakDelegate<OutsideClickViewDelegate> outsideClickDelegate;
};
