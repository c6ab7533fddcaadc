#pragma once

#include "UI/Common/Widgets/DetectClickOutside.h"

#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

struct AppNotification;
class QMainWindow;

// The container every popup of the application opens in: a rounded,
// bordered, shadowed child view laid on top of a container view (the main
// window's content when none is named), never a window of its own. From its
// creation it watches the application's left and right presses; one outside
// it and outside its ignored views asks the popup registry to close the open
// popup. Its destruction is announced as "contextMenuClosed". A popup with
// rows to choose from (`keyboardRows`) takes the keyboard focus while it is
// open: Up and Down (Home and End) move a highlight over the rows that can be
// chosen, Return, Enter or Space chooses the highlighted one as a click does,
// and Escape or Tab closes it; the focus then goes back where it was. Main
// thread.
class PopupWindowView : public QWidget, public DetectClickOutsideProtocol {
    Q_OBJECT
public:
    // `size` is the popup's size; it opens at (0, 0) until shown.
    explicit PopupWindowView(QSizeF size = {}, QWidget* parent = nullptr);
    ~PopupWindowView() override;

    // Run by the registry when this popup, being the open one, is closed by a
    // close request (a press outside, a chosen row, the application going to
    // the background); not when another popup takes its place.
    std::function<void()> viewClosed;
    // For owners; the popup never reads it.
    QString id;

    // The size the popup asks for; its frame's by default.
    virtual double getEstimatedWidth() const;
    virtual double getEstimatedHeight() const;

    // `observer` hears "contextMenuClosed" of every popup through `handler`,
    // and leaves the default centre altogether when this popup is destroyed.
    void subscribeToDeinitNotification(QObject* observer, std::function<void(const AppNotification&)> handler);

    // Places the popup at `point` of the container (Qt coordinates of the
    // container; none: the main window's content), registers it as the open
    // popup and lays it on top. `limitToPoint` keeps the room above the point
    // within the point's height (choice lists of the filter popup).
    virtual void showMenu(QPointF point, QWidget* container = nullptr, bool limitToPoint = false);
    // Shows the popup at the origin of `anchor`, taken once more in the
    // anchor's own coordinates, through `showMenu`.
    void showMenu(QWidget* anchor, QWidget* container);

    // The close request of the click-outside watching.
    void closePopupWindow();

    // The rows the keys choose among, top to bottom, those that cannot be
    // chosen now left out; none by default.
    virtual std::vector<QWidget*> keyboardRows() const { return {}; }
    // The row the keys highlight, if any.
    QWidget* keyboardRow() const { return keyboardRow_.data(); }
    // Highlights `row`, one of the keyboard rows, as the pointer would, and
    // tells a screen reader it is the current one.
    void highlightRow(QWidget* row);
    // The pointer came onto `row`, or left it: the highlight follows it in a
    // popup that has the keys.
    void pointerEntered(QWidget* row);
    void pointerLeft(QWidget* row);

    // Takes the popup off its container, fading it out over the default
    // animation time, and deletes it then. A popup that never was shown goes
    // at once.
    void removeAnimated();

    // The placement rule in Qt geometry of the container: `point` in the
    // container, the popup's `size` and estimated width, the container's
    // frame, `windowHeight` the height of the main window's frame.
    static QRectF placement(QPointF point, QSizeF size, double estimatedWidth, QRectF containerFrame,
                            double windowHeight, bool limitToPoint);

    // The application's main window, or the first main window there is.
    static QMainWindow* firstMainWindow();

protected:
    QWidget* detectingView() override { return this; }
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // Brings `row`, just highlighted, into sight; the rows all show by default.
    virtual void revealRow(QWidget* row) { (void)row; }
    // Lights `row` as the pointer over it does, or puts it out; chooses it
    // as a click does. The popups with rows give them.
    virtual void lightRow(QWidget* row, bool lit) { (void)row, (void)lit; }
    virtual void chooseRow(QWidget* row) { (void)row; }

private:
    void commonInit();
    void setupUI();
    // Takes the focus, once shown with rows to choose from.
    void takeKeyboard();
    // Gives the focus back to where it was when the popup took it.
    void returnKeyboard();
    void stepHighlight(int step);

    QPointer<QObject> deinitObserver;
    bool removing = false;
    QPointer<QWidget> focusBefore_;
    bool tookKeyboard_ = false;
    QPointer<QWidget> keyboardRow_;
};

// The popup registry: keeps at most one popup, and one submenu, open. A popup
// that opens closes the one open before it; a close request (no popup) runs
// the open popup's `viewClosed` first. Closed popups fade out and go. Main
// thread.
class ContextMenuObserver {
public:
    static ContextMenuObserver& shared();

    // `popup` opens, or none: the open popup is asked to close.
    void willOpenContextMenu(PopupWindowView* popup);
    // `popup` opens as the submenu, or none: the open submenu closes.
    void willOpenSubContextMenu(PopupWindowView* popup);

    PopupWindowView* openMenu() const;
    PopupWindowView* openSubmenu() const;

private:
    QPointer<PopupWindowView> open;
    QPointer<PopupWindowView> openSub;
};
