#pragma once

#include "SimPedal.h"

#include "DeviceManager/MidiDevice/MidiIO.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PedalSim {

namespace detail {
class Hub;
}

// An in-process MIDI service for the engine's tests: install it as the `midi`
// member of the platform services. Simulated pedals are plugged into named port pairs; each
// pair is one entry of the engine's input list and one of its output list, in
// the order they were plugged (indices shift when a pair is unplugged, as a
// real service's do). What the engine sends on an output reaches the pedals of
// that pair; what a pedal sends reaches every engine input open on the pair.
// All delivery runs on the hub's own thread, never inside sendMessage.
class VirtualMidi final : public MidiIO::Backend {
public:
    using PortId = std::uint64_t;

    VirtualMidi();
    ~VirtualMidi() override;

    std::string name() const override;
    std::unique_ptr<MidiIO::Input> createInput(const std::string& clientName, unsigned queueLimit) override;
    std::unique_ptr<MidiIO::Output> createOutput(const std::string& clientName) override;

    // A USB pedal: a pair of its own, named after its model ("Osmuth MIDI 1").
    PortId plug(std::shared_ptr<SimPedal> pedal);
    PortId plug(std::shared_ptr<SimPedal> pedal, const std::string& portName);
    // Several pedals (or none) sharing one pair behind a MIDI interface.
    PortId plugInterface(const std::string& portName, std::vector<std::shared_ptr<SimPedal>> pedals);
    // Removes the pair from both lists; the engine's ports open on it receive
    // nothing more and their sends fail. False for an unknown or removed id.
    bool unplug(PortId id);
    // As a JACK server does: an engine output open on a pair that was
    // unplugged stays open and its sends succeed, going nowhere, even once a
    // pair of the same name is plugged in again. Off by default: the sends fail.
    void setGonePortsTakeMessages(bool take);

    std::vector<std::string> inputPortNames() const;
    std::vector<std::string> outputPortNames() const;

    // Returns once every delivery due by now has been made.
    void drain();

private:
    std::shared_ptr<detail::Hub> hub_;
};

} // namespace PedalSim
