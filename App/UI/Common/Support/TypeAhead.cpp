#include "UI/Common/Support/TypeAhead.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

namespace {

// The window a widget's keys are typed in: its own, or the one a popup stands over.
QWidget* typedIn(QWidget* widget)
{
    QWidget* window = widget ? widget->window() : nullptr;
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

} // namespace

TypeAhead& TypeAhead::shared()
{
    static TypeAhead* const typeAhead = new TypeAhead;
    return *typeAhead;
}

TypeAhead::TypeAhead() : patience_(new QTimer(this))
{
    patience_->setSingleShot(true);
    connect(patience_, &QTimer::timeout, this, [this] { giveTo(QApplication::focusWidget()); });
}

int TypeAhead::hold(std::chrono::milliseconds patience)
{
    // The active window, else the focus's (a display without a window
    // manager may have none active); none: every window.
    QWidget* window = typedIn(QApplication::activeWindow());
    if (!window)
        window = typedIn(QApplication::focusWidget());
    if (holding_ && window_ != window)
        giveTo(QApplication::focusWidget());
    window_ = window;
    everyWindow_ = !window;
    if (!holding_) {
        holding_ = true;
        qApp->installEventFilter(this);
    }
    patience_->start(patience);
    return ++holds_;
}

void TypeAhead::endHold(int number)
{
    if (number == holds_)
        giveTo(QApplication::focusWidget());
}

void TypeAhead::release(QWidget* field)
{
    if (!holding_)
        return;
    // On the next turn: whoever opened the field finishes setting it up
    // first, which a Return among the keys, ending the rename at once,
    // would otherwise cut short. Keys typed until then join the others.
    patience_->stop();
    QTimer::singleShot(0, this, [this, to = QPointer<QWidget>(field)] {
        if (to)
            giveTo(to);
        else
            giveTo(QApplication::focusWidget());
    });
}

void TypeAhead::giveTo(QWidget* target)
{
    if (!holding_)
        return;
    holding_ = false;
    patience_->stop();
    qApp->removeEventFilter(this);
    auto keys = std::move(held_);
    held_.clear();
    QPointer<QWidget> to(target);
    for (const auto& key : keys) {
        if (!to)
            break;
        QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                       static_cast<quint16>(key->count()));
        QCoreApplication::sendEvent(to.data(), &copy);
    }
}

bool TypeAhead::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!holding_ || !widget)
        return QObject::eventFilter(watched, event);
    // The window typed in has gone: nothing waits for its keys any more.
    if (!everyWindow_ && !window_) {
        giveTo(QApplication::focusWidget());
        return QObject::eventFilter(watched, event);
    }
    if (!everyWindow_ && typedIn(widget) != window_)
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ShortcutOverride) {
        // Taken by the field-to-be: no shortcut of the window runs.
        event->accept();
        return true;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    held_.push_back(std::make_unique<QKeyEvent>(type, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(),
                                                static_cast<quint16>(key->count())));
    return true;
}
