#pragma once

#include "UI/Common/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QTableView>
#include <QWidget>

class QDragEnterEvent;
class QDragLeaveEvent;
class QDropEvent;

// Swallows presses, releases, drags, moves, double presses and the pointer's
// entering and leaving; scrolls still go on.
class MouseIgnoreView : public QWidget {
    Q_OBJECT
public:
    explicit MouseIgnoreView(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// Swallows presses of the primary button; everything else goes on.
class BlockUserInteractionView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

// Never hit: mouse input goes to what lies beneath it.
class InterractionTransparentView : public QWidget {
    Q_OBJECT
public:
    explicit InterractionTransparentView(QWidget* parent = nullptr);
};

// A collection of items that swallows scrolling, so neither it nor a scroll
// area around it moves.
class CollectionViewWithoutScroll : public QListView {
    Q_OBJECT
public:
    explicit CollectionViewWithoutScroll(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

class OrvelTableView;

class OrvelTableViewDelegate {
public:
    virtual ~OrvelTableViewDelegate() = default;
    virtual Qt::DropActions draggingEntered(QDragEnterEvent* info) = 0;
    // `info` may be absent.
    virtual void draggingExited(QDragLeaveEvent* info) = 0;
    virtual void draggingEnded(QDropEvent* info) = 0;
    virtual void rightClick(OrvelTableView* sender, int row, QMouseEvent* event) = 0;
};

// The table of the application's lists: a Control-press on a row goes to its
// delegate instead of selecting, and drags are reported to the delegate.
class OrvelTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;

    void setOrvelDelegate(OrvelTableViewDelegate* delegate) { delegate_.set(delegate); }
    OrvelTableViewDelegate* orvelDelegate() const { return delegate_.get(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The delegate hears of the drag; the table itself takes no drop.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    WeakDelegate<OrvelTableViewDelegate> delegate_;
};

// A group of views; each view is in it once.
class OutletCollection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void insert(QWidget* view);
    const QList<QPointer<QWidget>>& views() const { return views_; }

private:
    QList<QPointer<QWidget>> views_;
};

// A view in the fixed colour `accent2` that joins the collection it is given.
class VLView : public QWidget {
    Q_OBJECT
public:
    explicit VLView(QWidget* parent = nullptr);

    QColor bgColor() const { return bgColor_; }
    // Held weakly; the view joins a collection it is given. Clearing it
    // leaves the view in the old collection.
    void setContainer(OutletCollection* container);
    OutletCollection* container() const { return container_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor bgColor_;
    QPointer<OutletCollection> container_;
};
