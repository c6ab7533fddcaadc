#pragma once

namespace OSAL {

// Makes performOnMainThread queue its work into the Qt event loop of the
// running application. Work handed over while no application object exists
// is dropped.
void installMainThreadHook();
// Before the application object goes away.
void removeMainThreadHook();

} // namespace OSAL
