#pragma once

#include <string>

namespace BackupLocations {

// The per-user data folder the backups live in: the platform folder
// provider's local folder, else $XDG_DATA_HOME/Orvel or ~/.local/share/Orvel.
std::string applicationSupportFolder();
// The user's downloads folder joined with "PRJQ_presets"; neither made nor checked.
std::string getDownloadsFolder();
// True for a text of the form of a generated identifier (8-4-4-4-12 hexadecimal digits).
bool isIdentifierText(const std::string& text);

} // namespace BackupLocations
