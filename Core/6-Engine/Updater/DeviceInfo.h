#pragma once

// The updater's own record of one device: identity, the versions read from
// it, flags for the updater window, its firmware plug-in and the connection
// on which it answered. Shared by the scanner, the view model and the flows.
// The scanner writes a record's fields under its devices lock, and only when
// a value changes; DeviceScanner::deviceCopy gives a consistent copy.

#include "Registry/DeviceType.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Updater {

class Connection;
class DeviceInterface;

class DeviceInfo {
public:
    explicit DeviceInfo(std::shared_ptr<Connection> connection) : connection(std::move(connection)) {}

    // family × 256 + product.
    int getFidPid2Bytes() const { return family * 256 + product; }
    // (family << 16) + product with bit 0x40 cleared: a bootloader's code reads as its application's.
    int getGender() const { return ((static_cast<int>(family) << 16) + product) & ~0x40; }
    // True in the bootloader, whose product is the application's plus 0x40.
    bool isBootloader() const { return (product & 0xF0) == 0x40; }

    // Equal by serial number alone.
    friend bool operator==(const DeviceInfo& a, const DeviceInfo& b) { return a.esn == b.esn; }
    friend bool operator!=(const DeviceInfo& a, const DeviceInfo& b) { return !(a == b); }

    std::shared_ptr<Connection> connection;
    bool online = false;
    int lastSeenRound = 0;
    // Upper-case hex text, two digits per byte, one element per character; a
    // proxy serial number for a device whose own is not read.
    std::vector<std::uint8_t> esn;
    std::uint8_t family = 0x7F;
    std::uint8_t product = 0x7F;
    DC::DeviceType type = DC::None;
    std::shared_ptr<DeviceInterface> plugin;
    // ASCII digits, stored in the order major, units, tens.
    char versionMajor = 0;
    char versionMinorUnits = 0;
    char versionMinorTens = 0;
    std::array<std::uint8_t, 4> dspVersion{0, 0, 0, 0};
    bool isBeta = false;
    bool isChained = false;
    bool isConnectionUnsupported = false;
};

} // namespace Updater
