#pragma once

// Whether the device at the other end of an update's connection is still
// there. A device that went (unplugged, or its program ended) takes its ports
// off the MIDI service's list, while the connection's own ports stay open and
// its sends still go out, to nowhere: a loop that only retried would go on
// for as long as its retries last. Every update loop asks this after a
// message the device did not take, and every 16th message while it sends
// without waiting for replies; once it told the device gone, it stays so.

#include <atomic>
#include <memory>

namespace Updater {

class Connection;

class PeerWatch {
public:
    // After a message that was not taken: true (and gone from then on) when
    // the device's port is no longer listed, or there is no connection.
    bool goneAfterRefusal(const std::shared_ptr<Connection>& connection);
    // After a message sent without a reply, which a device that went does
    // not stop: looks at every 16th call (about every 400 ms).
    bool goneMeanwhile(const std::shared_ptr<Connection>& connection);
    bool gone() const { return gone_; }
    // Watching anew, for the next run.
    void reset();

private:
    std::atomic<bool> gone_{false};
    int freeSends_ = 0;
};

} // namespace Updater
