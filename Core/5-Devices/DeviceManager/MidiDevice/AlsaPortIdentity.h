#pragma once

// What tells an ALSA sequencer port from an earlier one of the same name. A
// USB pedal plugged back gets a sequencer client of the number and the name
// it had, so its ports are listed as before; the USB device it stands on is
// numbered afresh at each plug. A port's identity is that device: the client's
// sound card, and the card's USB bus and device number from the card's
// /proc/asound entry.

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace MidiIO::Alsa {

// The sequencer client number at the end of the name RtMidi gives an ALSA
// port, "CLIENT:PORT CLIENTNUMBER:PORTNUMBER" ("Osmuth:Osmuth MIDI 1 24:0"
// gives 24); none for a name without one.
std::optional<int> clientOfPortName(const std::string& name);

// The USB device sound card `card` stands on, "BUS/DEVICE" as `procRoot`
// (/proc/asound) gives it in card<N>/usbbus; empty for a card on no USB
// device, or one whose entry is missing or not of that form.
std::string usbDeviceOfCard(int card, const std::filesystem::path& procRoot);

// The sound card of a sequencer client; below 0 for a client of no card (a
// program's own).
using CardOfClient = std::function<int(int client)>;

// The identity of the port listed as `name`: "usb:BUS/DEVICE" for a port of
// a USB card; empty where the name says it all (a program's port, a card on
// no USB device).
std::string portIdentity(const std::string& name, const CardOfClient& cardOf, const std::filesystem::path& procRoot);

// `list`, an ALSA port list, with each port's identity as portIdentity gives
// it, the clients' cards asked of the sequencer.
std::unique_ptr<Port> withPortIdentities(std::unique_ptr<Port> list);

} // namespace MidiIO::Alsa
