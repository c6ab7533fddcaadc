#pragma once

#include "Registry/DeviceType.h"

#include <functional>
#include <memory>

class MidiDevice;
class Process;

namespace DC {
class BaseDevice;
class Pedal;
class DeviceHost;
} // namespace DC

// Makes the pedal objects. Each is handed `host`, the device manager it
// reports to (BaseDevice::host), before anything else sees it; without one
// the pedal publishes nothing.
class DeviceFactory {
public:
    using Host = std::weak_ptr<DC::DeviceHost>;

    // A pedal of the JSON-over-SysEx protocol; families 0x13 and 0x17 talk on channel 0.
    static std::shared_ptr<DC::BaseDevice> create(std::shared_ptr<MidiDevice> connection,
                                                  std::shared_ptr<Process> process, Host host = {});
    // A pedal of the byte-opcode protocol.
    static std::shared_ptr<DC::BaseDevice> createKavrinth(std::shared_ptr<MidiDevice> connection,
                                                          std::shared_ptr<Process> process, Host host = {});
    // The object of a virtual pedal of any model: a byte-opcode pedal without
    // a connection. Not registered with setSharedPtr.
    static std::shared_ptr<DC::BaseDevice> createVirtual(DC::DeviceType type, Host host = {});

    // A virtual pedal of the model, marked virtual and named after its model:
    // the installed maker's object, or without one createVirtual's. Empty for
    // None.
    using VirtualPedalFactory = std::function<std::shared_ptr<DC::BaseDevice>(DC::DeviceType)>;
    static std::shared_ptr<DC::BaseDevice> createVirtualPedal(DC::DeviceType type, int index, Host host = {});
    // The same, as the screens reach a pedal.
    static std::shared_ptr<DC::Pedal> virtualPedal(DC::DeviceType type, int index, Host host = {});
    static void setVirtualPedalFactory(VirtualPedalFactory factory);
};
