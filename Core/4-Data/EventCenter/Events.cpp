#include "EventCenter/Events.h"

#include "MidiLogger/MidiLogger.h"

namespace DC::Events::detail {

void reportMissingRecord(EventName name)
{
    MidiLog::coreLog.error() << "event " << static_cast<int>(name) << " was pushed without its record; not delivered";
}

} // namespace DC::Events::detail
