#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// A one-listener channel through which the device side publishes a value text
// (a parameter's value, a time read-out). It keeps the last text it was given,
// so a listener that registers late gets the current text at once.
//
// Every instance serialises through one process-wide lock and calls its
// listener while holding it, on the thread that pushes or registers. A
// listener therefore must not push to or register with any value observer from
// inside its call, and should hand longer work to another thread.
class ValueObserverCore {
public:
    using Observer = std::function<void(std::string)>;

    ValueObserverCore() = default;
    ValueObserverCore(const ValueObserverCore&) = delete;
    ValueObserverCore& operator=(const ValueObserverCore&) = delete;

    // Makes `observer` the only listener, replacing any earlier one; when a
    // text is held, calls it with a copy at once. An exception the listener
    // throws is dropped.
    void registerOberver(Observer observer);

    // Keeps the text as the last value and calls the listener, if any, with a
    // copy. An exception the listener throws is dropped.
    void push(const std::string& text);

private:
    static std::mutex& observerMX();

    Observer observer_;
    std::shared_ptr<std::string> lastValue_;
};
