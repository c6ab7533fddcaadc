/*
 * Reads two small text files and turns them into a version string and a hashed client id. The
 * methods without arguments pass the standard paths on to those that take a path; an unreadable or
 * empty file gives a fallback value, not an error.
 */
#include "SystemLayer/OSAL/Network/LinuxHostFacts.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

#include <fstream>
#include <map>

namespace {
// Fixed for this application: another program hashing the same machine id
// gets a different value.
constexpr char kClientIdKey[] = "Velmora Orvel usage client id";

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here; substr would throw on a start of npos.
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// A shell-style value of an os-release line: quotes removed, backslash escapes resolved.
std::string unquote(const std::string& raw)
{
    std::string value = trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        std::string inner = value.substr(1, value.size() - 2);
        // Single quotes keep their content literally, so backslashes are resolved only within
        // double quotes.
        if (quote == '\'')
            return inner;
        std::string out;
        for (std::size_t i = 0; i < inner.size(); ++i) {
            // The character after a backslash is taken as it is, so a\"b becomes a"b. A backslash
            // at the very end has nothing to escape and is kept.
            if (inner[i] == '\\' && i + 1 < inner.size())
                ++i;
            out += inner[i];
        }
        return out;
    }
    return value;
}
} // namespace

std::string LinuxHostFacts::osVersion() { return osVersionFrom(kOsReleasePath); }

std::string LinuxHostFacts::clientId() { return clientIdFrom(kMachineIdPath); }

std::string LinuxHostFacts::osVersionFrom(const std::string& osReleasePath)
{
    std::ifstream file(osReleasePath);
    if (!file)
        return {};
    std::map<std::string, std::string> fields;
    std::string line;
    // The line cap bounds the work on an unexpectedly long file.
    for (int lines = 0; lines < 1000 && std::getline(file, line); ++lines) {
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        const auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Only the first equals sign splits, so a value may contain more. A repeated key keeps its
        // last value.
        fields[trim(line.substr(0, equals))] = unquote(line.substr(equals + 1));
    }
    for (const char* key : {"VERSION_ID", "PRETTY_NAME"}) {
        const auto found = fields.find(key);
        if (found != fields.end() && !found->second.empty())
            return found->second;
    }
    return {};
}

std::string LinuxHostFacts::clientIdFrom(const std::string& machineIdPath)
{
    std::ifstream file(machineIdPath);
    std::string id;
    // Trimming inside the condition makes a first line of blanks count as no id.
    if (!file || !std::getline(file, id) || (id = trim(id)).empty())
        return "undefineduser";

    // HMAC-SHA256 through Qt: a crypto library linked for it would be mapped
    // and set up at every start.
    const QByteArray digest = QMessageAuthenticationCode::hash(
        QByteArray::fromRawData(id.data(), static_cast<qsizetype>(id.size())),
        QByteArray::fromRawData(kClientIdKey, sizeof kClientIdKey - 1), QCryptographicHash::Sha256);
    return digest.toHex().toStdString();
}
