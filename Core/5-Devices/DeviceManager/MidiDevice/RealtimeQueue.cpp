/*
 * Merges control changes under one mutex: the map holds the latest change, the list the order.
 * Both are updated together, so a waiting controller stands once in each.
 */
#include "DeviceManager/MidiDevice/RealtimeQueue.h"

#include "DeviceManager/MidiComand.h"

void RealtimeQueue::add(std::shared_ptr<MidiCC> change)
{
    if (!change)
        return;
    std::lock_guard lock(mutex_);
    // Changes to 7, 11 and 7 leave the order 7, 11, with 7 carrying its second change.
    if (latest_.find(change->controller) == latest_.end())
        order_.push_back(change->controller);
    latest_[change->controller] = std::move(change);
}

std::shared_ptr<MidiCC> RealtimeQueue::dequeue()
{
    std::lock_guard lock(mutex_);
    if (order_.empty())
        return nullptr;
    const int controller = order_.front();
    order_.pop_front();
    auto it = latest_.find(controller);
    if (it == latest_.end())
        return nullptr;
    auto change = std::move(it->second);
    latest_.erase(it);
    return change;
}

std::size_t RealtimeQueue::size() const
{
    std::lock_guard lock(mutex_);
    return order_.size();
}
