#pragma once

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <memory>
#include <string>

namespace MidiIO {

// JACK MIDI through one client for the whole process on each server: every
// input and output is a port of it, registered as it opens, so the server
// wakes one thread of the process at each cycle however many ports are open.
// `hint` ends the one line of the engine log that says no server answers.
std::shared_ptr<Backend> makeJackBackend(std::string hint);

} // namespace MidiIO
