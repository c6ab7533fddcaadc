#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The text work of exporting pedal presets as system-exclusive messages.
namespace PresetExport {

// The JSON text with every run of white space outside string values removed;
// strings, their escapes included, are kept as they are. Text that is not
// JSON is treated the same way, in one pass.
std::string withoutWhiteSpace(const std::string& json);

// A file name made of pedal text: one base name, without folder separators,
// control characters or leading dots; empty when nothing usable is left.
std::string fileBaseName(const std::string& text);

// The message that writes `json` into `slot` of a pedal of the model code:
// F0 00 01 55 fam prod 39 7F 01 06 01, the slot as two 7-bit bytes, 00 00, the text, F7.
std::vector<std::uint8_t> slotMessage(std::uint16_t fidpid, int slot, const std::string& json);
// The same message put at the end of `out`.
void appendSlotMessage(std::vector<std::uint8_t>& out, std::uint16_t fidpid, int slot, std::string_view json);

} // namespace PresetExport
