#pragma once

#include <cstdint>
#include <optional>

namespace DC {

// The oldest firmware the updater offers to install on a model.
struct FirmwareFloor {
    int appMajor = 0;
    int appMinor = 0;
    int dspMajor = 0;
    int dspMinor = 0;
};

// How its firmware is updated.
struct FirmwareTraits {
    // The updater's picture of it (an image's name without its extension);
    // empty for none.
    const char* picture = "";
    // The application code its firmware reports, for a model whose code the
    // registry does not hold (the updater shows its picture by it); 0 for none.
    std::uint16_t unlistedCode = 0;
    // Its firmware updater's plug-in, in its application and in its loader
    // (the class's name in the plug-in factory's table); empty for none.
    const char* plugin = "";
    const char* loaderPlugin = "";
    // Its loader's code, for a model whose loader code the registry does not
    // hold; 0 for none.
    std::uint16_t unlistedLoaderCode = 0;
    // A Eurorack module: the updater shows its power warning.
    bool euroRack = false;
    // Its firmware has a DSP part, whose version the updater reads and shows.
    bool dspVersion = false;
    // The code of the recovery loader it shares with other models, which the
    // updater shows, and looks firmware up for, as this model; 0 for none.
    std::uint16_t sharedRecoveryLoader = 0;
    // Its update carries its bootloader too (a DFU image beside the firmware).
    bool updatesLoader = false;
    // The updater has a built-in index of its firmware ("<code>_idx.ini"),
    // read when the server's cannot be.
    bool builtInIndex = false;
    // The name its index address on the server uses; empty for the
    // registry's name.
    const char* indexName = "";
    // The oldest firmware the updater installs; none for no floor.
    std::optional<FirmwareFloor> oldestOffered{};
    // Its firmware below this version (its three digits as one number, 10808
    // for 1.08.08) answers the serial-number request late; 0 for none.
    std::uint32_t lateSerialNumberBelow = 0;
    // What its ports' names hold (a regular expression over the lower-case
    // name); empty for a model the updater does not find by its ports.
    const char* portNamePattern = "";
    // Found by its MIDI port under another name, it cannot be updated there.
    bool needsOwnPort = false;
    // From this firmware revision on (its ordinal) the updater sends its
    // firmware in the newer chunks; 0 for never.
    int rechunkFromRevision = 0;
};

} // namespace DC
