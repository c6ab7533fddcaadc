/*
 * Works out the folders the backups use from the platform's folder provider and checks the form of
 * backup identifiers.
 */
#include "BackupManager/BackupLocations.h"

#include "DefaultFolderProvider.h"

#include <cctype>

namespace {

std::string withoutTrailingSlash(std::string path)
{
    // A lone "/" stays, as stripping it would turn the root into an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

namespace BackupLocations {

std::string applicationSupportFolder()
{
    return withoutTrailingSlash(DefaultFolderProvider::getInstance()->getLocalFolder());
}

std::string getDownloadsFolder()
{
    const std::string downloads = DefaultFolderProvider::getInstance()->getDownloadsFolder();
    return downloads.empty() ? std::string() : withoutTrailingSlash(downloads) + "/PRJQ_presets";
}

bool isIdentifierText(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast matters: isxdigit is undefined for a negative char. Upper and lower case both
        // pass.
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

} // namespace BackupLocations
