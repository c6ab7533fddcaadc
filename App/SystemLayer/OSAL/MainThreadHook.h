#pragma once

#include "Utils/ThreadPool.h"

namespace OSAL {

// The main-thread hop of the platform services: it queues work into the Qt
// event loop of the running application. Work handed over while no
// application object exists is dropped.
MainThreadHook mainThreadHook();

} // namespace OSAL
