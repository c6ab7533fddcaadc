#pragma once

#include <list>
#include <map>
#include <memory>
#include <mutex>

class MidiCC;

// Incoming control changes, one per controller: a newer change replaces an
// older one, and controllers come out in the order they first changed.
class RealtimeQueue {
public:
    void add(std::shared_ptr<MidiCC> change);
    std::shared_ptr<MidiCC> dequeue();
    std::size_t size() const;

private:
    mutable std::mutex mutex_;
    std::map<int, std::shared_ptr<MidiCC>> latest_;
    std::list<int> order_;
};
