#pragma once

#include "FirmwareMode.h"
#include "SimPedal.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace PedalSim {

struct PedalSpec {
    PedalConfig config;
    Behaviour behaviour;
    FirmwareFaults faults;
};

struct Options {
    std::vector<PedalSpec> pedals;
    // Set with --interface: every pedal behind one pair of ports named after it.
    std::optional<std::string> interfaceName;
    // Set with --stateful: the JSON-protocol pedals keep their slots, live
    // state and settings and answer from them.
    bool stateful = false;
    // Set with --trace: every message a pedal receives is printed as "in:" and its bytes.
    bool trace = false;
    // Set with --knob=NAME=JSON (needs --stateful): on each SIGUSR1 every
    // JSON-protocol pedal's live member NAME takes the value, and the pedal
    // reports its live state unasked; a byte-opcode pedal sends control
    // change NAME with the value (both 0-127) and keeps it.
    std::vector<std::pair<std::string, std::string>> knobs;
    // Set with --ir-dir=DIR (needs --stateful): the Cendral JQ's IR file
    // system lives in DIR/ir (see JsonFileSystem::useFolder).
    std::optional<std::string> irDir;
    // Set with --ir-capacity=BYTES (needs --stateful): the Cendral JQ's IR
    // memory holds at most BYTES of files.
    std::optional<long long> irCapacity;
    // Set with --record=DIR: every firmware image a pedal takes whole is written to DIR.
    std::optional<std::string> recordDir;
    bool help = false;
    bool listModels = false;
};

// The arguments after the program name; a text saying what is wrong otherwise.
std::variant<Options, std::string> parseCommandLine(const std::vector<std::string>& args);

std::string usageText();
// One line per model: model code, name and the ports' name.
std::string modelListText();

} // namespace PedalSim
