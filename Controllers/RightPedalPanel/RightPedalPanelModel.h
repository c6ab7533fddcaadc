#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the right panel shows of the current pedal, as the core builds it for
// each change of the current pedal or of its connection.
struct RightPedalPanelModel {
    // False when there is no current pedal (the list is empty, or discovery
    // is paused for the updater): the panel shows no pedal, and every other
    // field keeps its default.
    bool hasPedal = true;
    std::string deviceName;
    bool isHardwareConnected = false;
    // The MIDI channel counted from 1.
    std::string channel = "-";
    // A port as its name, " port-" and its index.
    std::string inputPort = "-";
    std::string outputPort = "-";
    std::string serialNumber = "-";
    std::string firmwareVersion = "-";
    // ". . ." until the firmware lookup answers through its own report.
    std::string latestFirmwareVersion = "-";
    bool hasAvailableVersion = false;
    // The display modes of a Kavrinth-platform pedal; empty for every other model.
    std::vector<std::string> displayModes;
    int displayModeSelected = 0;
    // Rises with each model built, in the order their pedal fields were read:
    // reports of two events can reach the main thread in the other order, and
    // one built before the other must not replace it.
    std::uint64_t sequence = 0;
};
