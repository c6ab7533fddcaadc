#include "ParameterTables/ValueObserverCore.h"

#include "Utils/DroppedException.h"

namespace {

void callDroppingExceptions(const ValueObserverCore::Observer& observer, const std::string& text)
{
    try {
        observer(text);
    } catch (...) {
        // A listener's failure is its own; the device side goes on.
        logDroppedException("ValueObserverCore listener");
    }
}

} // namespace

std::mutex& ValueObserverCore::observerMX()
{
    static std::mutex mutex;
    return mutex;
}

void ValueObserverCore::registerOberver(Observer observer)
{
    std::lock_guard lock(observerMX());
    observer_ = std::move(observer);
    if (lastValue_ && observer_)
        callDroppingExceptions(observer_, *lastValue_);
}

void ValueObserverCore::push(const std::string& text)
{
    std::lock_guard lock(observerMX());
    if (lastValue_)
        *lastValue_ = text;
    else
        lastValue_ = std::make_shared<std::string>(text);
    if (observer_)
        callDroppingExceptions(observer_, text);
}
