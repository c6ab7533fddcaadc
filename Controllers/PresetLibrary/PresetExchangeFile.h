#pragma once

#include "Registry/DeviceType.h"
#include "DataManager/PresetList/PresetList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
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

// What a read of a file gives: its presets, each of the file's model (that of
// its first message of the maker), with number -1; how many of the maker's
// messages were skipped (cut short, of another model, naming another model in
// their document, or not parsing; a backup's meta and globals entries are not
// counted); and how many names were changed to take out control characters
// and bytes that are not UTF-8.
struct Read {
    std::vector<std::shared_ptr<Preset>> presets;
    int skipped = 0;
    int renamed = 0;
};

// Reads a file's bytes in one pass as they come: feed() each piece in order,
// then finish(). A message ends at its F7; the maker's header F0 00 01 55
// inside a message (any F0 in a Kavrinth-platform file) ends the message
// before it as cut short, and the reader goes on from that header. Holds one
// message at a time.
class Reader {
public:
    void feed(const std::uint8_t* data, std::size_t size);
    Read finish();

private:
    void take(bool whole);

    Read read_;
    Bytes current_;
    bool inMessage_ = false;
    // Where in the message an F0 was taken in, until the bytes after it show
    // whether it starts the maker's header.
    std::optional<std::size_t> pendingStart_;
    std::optional<std::uint16_t> model_;
    bool modelKnown_ = false;
    bool kavrinth_ = false;
};

Read read(const Bytes& bytes);
std::vector<std::shared_ptr<Preset>> readPresets(const Bytes& bytes);

// The read of the file at `path` in one streaming pass; none when it is not a
// regular file, is larger than MaximumFileSize, cannot be read, or `progress`
// (told the fraction read so far, from 0 to 1, now and then) returned false.
std::optional<Read> readFile(const std::string& path, const std::function<bool(double)>& progress);

// The whole file, or none when it is not a regular file, is larger than
// MaximumFileSize or cannot be read.
std::optional<Bytes> readFile(const std::string& path);

// A name as the library keeps it: each control character and each byte that
// is not part of a UTF-8 sequence becomes "?".
std::string cleanName(const std::string& name);

// A preset document as a message may carry it: 7-bit text, letters beyond
// ASCII written as \u escapes, as a pedal write sends it; bytes that are not
// UTF-8 become "?" first. Empty when the text is not JSON.
std::string sevenBitDocument(const std::string& json);

} // namespace PresetExchangeFile
