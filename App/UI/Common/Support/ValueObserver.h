#pragma once

#include <QString>

#include <functional>

class ValueObserverCore;

// A value observer as a callback with a view-layer string. The core is held
// by plain pointer and never deleted.
//
// The callback runs on the thread that pushes, under the observers' lock: a
// callback that touches widgets hops to the main thread itself, and none
// pushes to or registers with a value observer.
class ValueObserver {
public:
    explicit ValueObserver(ValueObserverCore* core) : core_(core) {}

    // Replaces the core's listener; a value pushed before reaches `observer` at once.
    void registerObserver(std::function<void(QString)> observer);

private:
    ValueObserverCore* core_;
    std::function<void(QString)> observer_;
};
