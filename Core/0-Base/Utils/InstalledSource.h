#pragma once

#include <atomic>
#include <memory>

namespace DC {

// Where a lower room finds an object that a higher one owns: the owner installs
// a plain function that hands the object out (empty while there is none), and
// the lower room asks it at each use, from any thread.
template <class T>
class InstalledSource {
public:
    using Source = std::shared_ptr<T> (*)();

    void install(Source source) { source_.store(source); }
    std::shared_ptr<T> get() const
    {
        const auto source = source_.load();
        return source ? source() : nullptr;
    }

private:
    std::atomic<Source> source_{nullptr};
};

} // namespace DC
