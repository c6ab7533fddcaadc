#include "Updater/Version.h"

#include "MidiLogger/MidiLogger.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <vector>

namespace Updater {

namespace {

std::string lowerHex(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

// The lines of an index: the first LF or CR of the text separates them, and
// each line loses its first remaining LF or CR.
std::vector<std::string> indexLines(const std::string& text)
{
    std::vector<std::string> lines;
    const auto separatorAt = text.find_first_of("\n\r");
    if (separatorAt == std::string::npos) {
        lines.push_back(text);
        return lines;
    }
    const char separator = text[separatorAt];
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        const auto stray = line.find_first_of("\n\r");
        if (stray != std::string::npos)
            line.erase(stray, 1);
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// True when `text` holds, at `at`, the release prefix followed by the rest:
// a "." of the prefix stands for any one character, all else for itself.
bool prefixMatchesAt(const std::string& text, std::size_t at, const std::string& prefix)
{
    if (at + prefix.size() > text.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (prefix[i] != '.' && prefix[i] != text[at + i])
            return false;
    return true;
}

// A key naming a file of the release: it holds the prefix, then "\files\" and
// at least one more character.
bool isFileKey(const std::string& key, const std::string& prefix)
{
    static const std::string files = "\\files\\";
    for (std::size_t at = 0; at + prefix.size() + files.size() < key.size(); ++at)
        if (prefixMatchesAt(key, at, prefix) && key.compare(at + prefix.size(), files.size(), files) == 0)
            return true;
    return false;
}

// A value naming a firmware file: "syx" or "dfu" after at least one character.
bool isFirmwareValue(const std::string& value)
{
    for (const char* extension : {"syx", "dfu"}) {
        const auto at = value.find(extension, 1);
        if (at != std::string::npos)
            return true;
    }
    return false;
}

int decimalOrZero(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || errno == ERANGE)
        return 0;
    return value > 0 ? 1 : 0;
}

std::string lastPathComponent(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Version::Revision revisionFromName(const std::string& path, const std::regex& pattern)
{
    Version::Revision revision;
    const std::string name = lastPathComponent(path);
    std::smatch match;
    if (!std::regex_search(name, match, pattern) || match[1].length() != 4)
        return revision;
    const std::string group = match[1].str();
    if (!std::all_of(group.begin() + 1, group.end(), [](char d) { return d >= '0' && d <= '9'; }))
        return revision;
    revision.major = group[1] - '0';
    revision.minor = (group[2] - '0') * 10 + (group[3] - '0');
    revision.beta = group[0] == '9';
    return revision;
}

} // namespace

bool isSafeFirmwareFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

std::shared_ptr<Version> Version::readFromFile(unsigned int fidpid, const std::string& text)
{
    auto record = std::make_shared<Version>();
    record->fidpid = fidpid;
    const std::string header = "[" + lowerHex(fidpid) + "]";

    bool inSection = false;
    bool found = false;
    bool havePrefix = false;
    std::string prefix;
    for (const std::string& line : indexLines(text)) {
        if (!inSection) {
            if (!line.empty() && line[0] == '[' && line.substr(0, 6) == header)
                inSection = found = true;
            continue;
        }
        if (line.empty())
            break;
        const auto equals = line.find('=');
        if (equals == std::string::npos || equals + 1 == line.size())
            continue;
        const std::string key = line.substr(0, equals);
        const auto valueEnd = line.find('=', equals + 1);
        const std::string value =
            line.substr(equals + 1, valueEnd == std::string::npos ? std::string::npos : valueEnd - equals - 1);

        if (key == "latest") {
            prefix = value;
            havePrefix = true;
        } else if (key == "beta\\latest") {
            record->appRevision.beta = decimalOrZero(value) > 0;
        } else if (havePrefix && key == prefix + "\\baseurl") {
            record->baseUrl = value;
        } else if (havePrefix && isFileKey(key, prefix) && isFirmwareValue(value)) {
            if (isSafeFirmwareFileName(value))
                record->firmwareFiles.emplace(value, std::string());
            else
                MidiLog::coreLog.error() << "Firmware index of " << lowerHex(fidpid)
                                         << ": a file name that is no plain file name is left out";
        }
    }
    if (!found)
        return {};
    return record;
}

Version::Revision Version::getRevision(const std::string& path) const
{
    Revision revision;
    if (revisionOffset < 0 || revisionLength < 4)
        return revision;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return revision;
    file.seekg(revisionOffset);
    char c[4] = {};
    if (!file.read(c, 4))
        return revision;
    // Anything but digits is no revision: another kind of file.
    const auto digit = [](char d) { return d >= '0' && d <= '9'; };
    if (!digit(c[0]) || !digit(c[1]) || !digit(c[2]))
        return revision;
    revision.major = c[2] - '0';
    revision.minor = (c[1] - '0') * 10 + (c[0] - '0');
    revision.beta = c[3] == '9';
    return revision;
}

Version::Revision Version::getKavrinthRevision(const std::string& path)
{
    static const std::regex pattern(R"(.*_(\w+)_fwu.syx)");
    return revisionFromName(path, pattern);
}

Version::Revision Version::getDFURevision(const std::string& path)
{
    static const std::regex pattern(R"(.*_(\w+)_fwb.dfu)");
    return revisionFromName(path, pattern);
}

void Version::fillVersion()
{
    static const std::regex application(R"((fwu\.syx|fwu_pre\.syx)$)");
    static const std::regex dsp("(fwd.syx)");
    static const std::regex bootCode("(.dfu)");
    const bool kavrinth = ((fidpid >> 8) & 0xFF) == 0x12;

    for (const auto& [name, path] : firmwareFiles) {
        if (path.empty())
            continue;
        if (std::regex_search(name, application)) {
            if (kavrinth) {
                appRevision = getKavrinthRevision(path);
            } else {
                if (appRevision.major != 0 || appRevision.minor != 0)
                    continue;
                appRevision = getRevision(path);
            }
        }
        if (std::regex_search(name, dsp))
            dspRevision = getRevision(path);
        if (std::regex_search(name, bootCode))
            bootRevision = getDFURevision(name);
    }
}

std::string Version::toString() const
{
    char text[48];
    std::snprintf(text, sizeof text, "%d.%02d%s", appRevision.major, appRevision.minor,
                  appRevision.beta ? "(beta)" : "");
    return text;
}

} // namespace Updater
