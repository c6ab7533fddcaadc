#pragma once

#include "PlatformServices.h"

#include <memory>

namespace MidiIO {
class Backend;
}

// The platform services of this system: folders under the XDG base
// directories, settings in QSettings("Velmora", "Orvel"), the hop into the Qt
// event loop, libcurl for HTTP, libusb for USB changes and USB DFU downloads
// (whose warnings go to qWarning), and the MIDI back end
// the setting midi/api chooses. App/Supporting/main.cpp installs them once, after
// the application object exists and before the engine starts.
PlatformServices linuxPlatformServices();

// RtMidi over the service the setting midi/api names ("alsa", the default, or
// "jack", in any case). An unknown value is reported in one line naming the
// setting and its file, and gives the dummy back end, which opens no port.
// The window's MIDI service line (MidiServiceStatus) follows what it gives.
std::shared_ptr<MidiIO::Backend> midiBackendFromSettings();
