#pragma once

#include <string>

// The progress texts of a whole-pedal backup, the same for every pedal kind:
// the screen shows them as they come, and a backup that missed a slot ends
// with the failure text and no result, never with the done text.
namespace DC::BackupProgress {

// Attempts at one slot before the backup counts it as not read.
inline constexpr int SlotAttempts = 5;

inline constexpr const char* Done = "Done: 100%";

// count / total; 0 when there is nothing to count.
inline float fraction(int count, int total)
{
    return total > 0 ? static_cast<float>(count) / static_cast<float>(total) : 0.0f;
}

// The label, count / total as a whole percentage (truncated), "%" and a line feed.
inline std::string percentText(const std::string& label, int count, int total)
{
    return label + std::to_string(static_cast<int>(fraction(count, total) * 100.0f)) + "%\n";
}

inline std::string failed(int missingSlots)
{
    return "Backup failed: " + std::to_string(missingSlots) + " slots not read\n";
}

} // namespace DC::BackupProgress
