#pragma once

#include <memory>

namespace Updater {

// The firmware updater's network side. One object per start of the engine,
// kept in a process-wide pointer.
class Network {
public:
    // Makes a new object and keeps it, replacing the one an earlier start made.
    static void startNetwork();
    // The object the last startNetwork made; empty before the first.
    static std::shared_ptr<Network> shared();

    Network() = default;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;
};

} // namespace Updater
