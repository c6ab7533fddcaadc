#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace PedalSim {

// One model the simulator can present: the name the maker gives it and the
// model code it reports about itself (family byte high, product byte low).
struct Model {
    std::string name;
    std::uint16_t fidpid = 0;
    // The firmware a pedal of this model reports unless it is told another:
    // four digits, a version Orvel supports for the model.
    std::string firmware = "0105";

    std::uint8_t family() const { return static_cast<std::uint8_t>(fidpid >> 8); }
    std::uint8_t product() const { return static_cast<std::uint8_t>(fidpid & 0xFF); }
    friend bool operator==(const Model&, const Model&) = default;
};

// Every model with a model code, in the order of the maker's device types.
const std::vector<Model>& models();

// By name (case-insensitive, blanks ignored: "cendral jq", "CendralJQ") or by
// model code as hexadecimal text ("0x1303" or "1303"). Empty when unknown.
std::optional<Model> findModel(std::string_view nameOrFidpid);

// The name a USB pedal of this model gives its MIDI ports, e.g. "Osmuth MIDI 1"
// ("CendralJQ MIDI 1" for the JQ models: no blank inside the model name).
std::string usbPortName(const Model& model);

} // namespace PedalSim
