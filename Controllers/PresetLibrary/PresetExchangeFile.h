#pragma once

#include "DataManager/DeviceType.h"
#include "DataManager/PresetList/PresetList.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Preset;

// The ".syx" exchange file of presets, folders and backups: system-exclusive
// messages one after the other, one per preset, then a backup's meta and
// globals entries. Writing and reading need no library tree.
namespace PresetExchangeFile {

using Bytes = std::vector<std::uint8_t>;

// Files larger than this are not read.
inline constexpr std::uintmax_t MaximumFileSize = 64u * 1024u * 1024u;

// A preset's message: the JSON-protocol frame with its document as stored, or
// on the Kavrinth-platform models the preset image frame with the preset's
// time written into the image. Empty when the image cannot be built.
Bytes presetMessage(const std::shared_ptr<Preset>& preset);
// One global byte of a Kavrinth-platform backup at its position.
Bytes globalMessage(std::uint16_t fidpid, int position, std::uint8_t value);
// One globals entry (a JSON object text) of a JSON-protocol backup.
Bytes globalsEntryMessage(std::uint16_t fidpid, const std::string& entry);
// One meta entry (a JSON object text) of a JSON-protocol backup.
Bytes metaEntryMessage(std::uint16_t fidpid, const std::string& entry);

// What an export of the selected nodes writes, and the file name it suggests
// (none: nothing is announced).
struct Export {
    Bytes bytes;
    std::optional<std::string> name;
};
Export exportNodes(const PresetList::NodeList& nodes);

// The presets of a file's bytes, each of the file's model (that of its first
// message of the maker), with number -1. Messages of another maker or model,
// too short for their fields, or that do not parse are skipped.
std::vector<std::shared_ptr<Preset>> readPresets(const Bytes& bytes);

// The whole file, or none when it is not a regular file, is larger than
// MaximumFileSize or cannot be read.
std::optional<Bytes> readFile(const std::string& path);

} // namespace PresetExchangeFile
