/*
 * Supplies the base runOn, which does nothing and leaves finishCallback uncalled.
 */
#include "DeviceManager/Requests/Request.h"

void Request::runOn(std::shared_ptr<MidiDevice>, std::shared_ptr<Process>) {}
