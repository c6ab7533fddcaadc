/*
 * Builds the short texts for a trim level and for an entry's age; both are pure functions of their
 * arguments.
 */
#include "Controllers/PedalHistory/HistoryTexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace HistoryTexts {

std::string levelTrimText(std::int32_t value)
{
    const double v = std::clamp(value, 0, 255);
    const double x = v / 255.0 * 200.544310616758 + 1.0;
    // The logarithm spreads 0 to 255 over 23 dB, starting at -20: level 128 gives x of about 101.7
    // and prints "0dB". The cast cuts towards zero, so -0.9 also prints as "0dB".
    const double db = std::log10(x) / std::log10(201.544310616758) * 23.0 - 20.0;
    return std::to_string(static_cast<int>(db)) + "dB";
}

std::string ageText(double seconds, int day, int month)
{
    static const std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto s = static_cast<std::int64_t>(std::fabs(seconds));
    const std::int64_t days = s / 86400;
    const std::int64_t hours = s / 3600;
    const std::int64_t minutes = (s / 60) % 60;
    // Counts full 24-hour spans, not calendar days: 90000 seconds is one day, hence "yesterday".
    if (days == 1)
        return "yesterday";
    if (days > 1) {
        if (month < 1 || month > 12)
            return {};
        return std::to_string(day) + " " + months[static_cast<std::size_t>(month - 1)];
    }
    if (hours == 0)
        return std::to_string(minutes) + "m ago";
    return std::to_string(hours) + "h ago";
}

} // namespace HistoryTexts
