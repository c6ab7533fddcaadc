/*
 * Builds the backup and downloads paths as text from the folder provider and the environment, and
 * checks the shape of identifiers.
 */
#include "BackupManager/BackupLocations.h"

#include "DefaultFolderProvider.h"

#include <cctype>
#include <cstdlib>

namespace {

std::string environment(const char* name)
{
    // getenv returns null for an unset variable, so unset and empty ones take the same fallback.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlash(std::string path)
{
    // A lone "/" is kept: "/data//" becomes "/data", while "/" stays.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

namespace BackupLocations {

std::string applicationSupportFolder()
{
    std::string folder = DefaultFolderProvider::getInstance()->getLocalFolder();
    if (!folder.empty())
        return withoutTrailingSlash(folder);
    std::string dataHome = environment("XDG_DATA_HOME");
    if (dataHome.empty() && !environment("HOME").empty())
        dataHome = environment("HOME") + "/.local/share";
    // With HOME=/home/u and no other source this gives /home/u/.local/share/Orvel; with no source
    // at all it stays empty.
    return dataHome.empty() ? std::string() : withoutTrailingSlash(dataHome) + "/Orvel";
}

std::string getDownloadsFolder()
{
    std::string downloads = environment("XDG_DOWNLOAD_DIR");
    if (downloads.empty() && !environment("HOME").empty())
        downloads = environment("HOME") + "/Downloads";
    return withoutTrailingSlash(downloads) + "/PRJQ_presets";
}

bool isIdentifierText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters because isxdigit is undefined for negative char values.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace BackupLocations
