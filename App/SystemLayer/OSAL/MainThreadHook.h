#pragma once

#include "Utils/ThreadPool.h"

namespace OSAL {

// The main-thread hop of the platform services: it queues work into the Qt
// event loop of the running application. Work handed over while no
// application object exists is dropped.
MainThreadHook mainThreadHook();

// For the end, once the event loop has run for the last time: the work
// queued for it that it will never run is dropped, and with it what that
// work holds (an event's payload holds its pedal, whose threads would run
// on); work handed over from now on is dropped at once. Views deleted
// later go now.
void releaseMainThreadWork();

} // namespace OSAL
