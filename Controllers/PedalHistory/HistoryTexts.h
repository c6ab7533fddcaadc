#pragma once

#include <cstdint>
#include <string>

namespace HistoryTexts {

// The decibel text of a "Level Trim" level, 0 to 255 (values outside are
// taken as the nearest end): -20dB at 0 up to 3dB at 255.
std::string levelTrimText(std::int32_t value);

// The age of an entry: "0m ago" to "59m ago", "1h ago" to "23h ago",
// "yesterday", then "<day> <month>" ("12 Jan"). `seconds` is the distance to
// now either way; `day` and `month` (1 to 12) are the entry's, in the user's
// calendar. A month outside 1 to 12 gives an empty text.
std::string ageText(double seconds, int day, int month);

} // namespace HistoryTexts
