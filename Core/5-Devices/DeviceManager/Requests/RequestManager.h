#pragma once

#include "DispatchQueue/DispatchQueue.h"

// Two process-wide serial queues for pedal requests.
class RequestManager {
public:
    static DispatchQueue& requestQueue();
    static DispatchQueue& topRequestQueue();
};
