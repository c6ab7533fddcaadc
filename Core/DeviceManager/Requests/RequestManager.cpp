#include "DeviceManager/Requests/RequestManager.h"

// Kept until the process ends, so that no worker is joined during static destruction.
DispatchQueue& RequestManager::requestQueue()
{
    static auto* const queue = new DispatchQueue();
    return *queue;
}

DispatchQueue& RequestManager::topRequestQueue()
{
    static auto* const queue = new DispatchQueue();
    return *queue;
}
