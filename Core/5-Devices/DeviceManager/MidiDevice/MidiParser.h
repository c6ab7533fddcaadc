#pragma once

#include "DeviceManager/MidiDevice/Version.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ServiceResponse : int { Identity = 0, ESN = 1, LegacyESN = 2 };

// Recognises and reads the identity and serial-number replies of discovery.
// Nothing here throws: a message that does not match is not recognised, and a
// reply too short to read gives the default values.
bool isSystemResponse(const std::vector<unsigned char>& message, ServiceResponse kind);

namespace MidiParser {

struct IdentityResponse {
    std::uint16_t fidpid = 0;
    std::uint8_t channel = 0;
    DC::Version version;
};

struct ESNResponse {
    std::string serial;
};

bool isIdentityResponse(const std::vector<unsigned char>& message);
bool isESNResponse(const std::vector<unsigned char>& message);
bool isLegacyESNResponse(const std::vector<unsigned char>& message);
bool isIgnoredType(const std::vector<unsigned char>& message);

IdentityResponse parseIdentityResponse(const std::vector<unsigned char>& message);
ESNResponse parseESNResponse(const std::vector<unsigned char>& message);
ESNResponse parseLegacyESNResponse(const std::vector<unsigned char>& message);

} // namespace MidiParser
