#pragma once

#include <string>

namespace BackupLocations {

// The per-user data folder the backups live in: the platform folder
// provider's local folder; empty without one.
std::string applicationSupportFolder();
// The platform's downloads folder joined with "PRJQ_presets", neither made nor
// checked; empty when the platform has no downloads folder.
std::string getDownloadsFolder();
// True for a text of the form of a generated identifier (8-4-4-4-12 hexadecimal digits).
bool isIdentifierText(const std::string& text);

} // namespace BackupLocations
