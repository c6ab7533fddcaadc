#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A value and the callbacks that want it. `push` stores a value and calls the
// subscribers in subscription order on the calling thread. Always held by
// shared pointer; no lock and no way to unsubscribe.
template <typename T>
class Observable : public std::enable_shared_from_this<Observable<T>> {
public:
    using Subscriber = std::function<void(T)>;

    // Does not call the new subscriber with the current value.
    std::shared_ptr<Observable> onNext(Subscriber subscriber)
    {
        subscribers.push_back(std::move(subscriber));
        return this->shared_from_this();
    }

    void push(T newValue)
    {
        value = std::move(newValue);
        // By index: a subscriber may subscribe another one.
        for (std::size_t i = 0; i < subscribers.size(); ++i) {
            auto subscriber = subscribers[i];
            if (subscriber)
                subscriber(value);
        }
    }

    const T& getValue() const { return value; }

private:
    T value{};
    std::vector<Subscriber> subscribers;
};
