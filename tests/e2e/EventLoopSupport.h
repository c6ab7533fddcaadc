#pragma once

// Waiting in a test's own event loop.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace e2e {

// Handles the pending events of the calling thread or, when there are none,
// sleeps until one comes, at most `ms` milliseconds. A wait loop that only
// polled for them would keep a core busy that the JACK server, the simulator
// and the engine's threads need.
inline void processEventsOrWait(int ms = 5)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace e2e
