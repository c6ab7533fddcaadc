#pragma once

#include <QObject>
#include <QPointer>

// A delegate held weakly: when the delegate is a QObject its destruction clears
// it; any other delegate must outlive the holder or be reset by its owner.
template <typename Interface>
class WeakDelegate {
public:
    void set(Interface* delegate)
    {
        raw = delegate;
        tracked = dynamic_cast<QObject*>(delegate);
        isTracked = !tracked.isNull();
    }
    Interface* get() const { return isTracked && tracked.isNull() ? nullptr : raw; }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Interface* raw = nullptr;
    QPointer<QObject> tracked;
    bool isTracked = false;
};
