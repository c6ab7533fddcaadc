#include "Updater/Network.h"

#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "Registry/UUID.h"
#include "DefaultFolderProvider.h"
#include "MidiLogger/MidiLogger.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "Updater/DcHostKeyTools.h"
#include "Updater/import/DfuFile.h"
#include "Updater/import/MidiFile.h"
#include "Utils/Analytic/HttpClient.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Updater {

// ---------------------------------------------------------------- settings

bool isHttpAddress(const std::string& address)
{
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

std::string UpdaterSettings::serverFor(bool release) const
{
    const std::string& address = release ? server : debugServer;
    if (!isHttpAddress(address))
        return {};
    // Firmware is code the pedal runs: it comes only from a verified peer.
    if (const auto reason = insecureAddressReason(address); !reason.empty()) {
        MidiLog::coreLog.opError(MidiLog::Operation::Info, std::string("Updater: the firmware server of the setting ") +
                                                               (release ? serverKey : debugServerKey) + " (" + address +
                                                               ") is refused: " + reason);
        return {};
    }
    return address;
}

UpdaterSettings updaterSettings()
{
    UpdaterSettings settings;
    const auto store = Platform::settings();
    if (!store)
        return settings;
    settings.server = store->text(UpdaterSettings::serverKey).value_or("");
    settings.debugServer = store->text(UpdaterSettings::debugServerKey).value_or("");
    settings.debugMode = store->boolean(UpdaterSettings::debugModeKey).value_or(false);
    settings.debugServerEnabled = store->boolean(UpdaterSettings::debugServerEnabledKey).value_or(false);
    return settings;
}

// ---------------------------------------------------------------- the download layer

namespace {

using Task = std::shared_ptr<HttpBackend::Task>;

struct InfrastructureState {
    std::mutex taskContanerLock;
    bool isInfrastructureRunning = true;
    std::unique_ptr<std::map<std::string, Task>> taskContainer;

    std::mutex taskStoreLock;
    int taskCounter = 0;
    std::map<int, bool> runningTasks;

    std::mutex criticalSection;
    std::mutex infrastructureMutex;
};

InfrastructureState& infrastructure()
{
    static auto& state = *new InfrastructureState;
    return state;
}

int registerTask()
{
    auto& state = infrastructure();
    std::lock_guard lock(state.taskStoreLock);
    const int id = state.taskCounter++;
    state.runningTasks[id] = true;
    return id;
}

bool isTaskRunning(int id)
{
    auto& state = infrastructure();
    std::lock_guard lock(state.taskStoreLock);
    return state.runningTasks.count(id) != 0;
}

void removeTask(int id)
{
    auto& state = infrastructure();
    std::lock_guard lock(state.taskStoreLock);
    state.runningTasks.erase(id);
}

// False after stopNetworking; makes the container on first use.
bool prepareTransfer()
{
    auto& state = infrastructure();
    std::lock_guard lock(state.taskContanerLock);
    if (!state.isInfrastructureRunning)
        return false;
    if (!state.taskContainer)
        state.taskContainer = std::make_unique<std::map<std::string, Task>>();
    return true;
}

// Keeps the task for stopNetworking; a stop that came first cancels it.
std::string storeTask(const Task& task)
{
    auto& state = infrastructure();
    const std::string key = CoreTypes::generateUUID().getString();
    std::lock_guard lock(state.taskContanerLock);
    if (!state.isInfrastructureRunning) {
        if (task)
            task->cancel();
        return key;
    }
    if (!state.taskContainer)
        state.taskContainer = std::make_unique<std::map<std::string, Task>>();
    (*state.taskContainer)[key] = task;
    return key;
}

// Ends the transfer: a completion after this touches nothing.
void endTransfer(int id, const std::string& key, const Task& task)
{
    auto& state = infrastructure();
    std::lock_guard critical(state.criticalSection);
    {
        std::lock_guard lock(state.taskContanerLock);
        if (task)
            task->cancel();
        if (state.taskContainer)
            state.taskContainer->erase(key);
    }
    removeTask(id);
}

bool isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isStoppingEngine()
{
    const auto network = NetworkManager::engine();
    return network && !network->running;
}

// Makes the folder with mode 0700 when missing; true when it is a folder.
bool makeFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0700) == 0)
        return true;
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty() || folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

// The built-in file of a name "base.type[.more]": base.type in the firmware
// resource folder. Nothing without a "."; empty when there is no such file.
std::optional<std::string> builtInFile(const std::string& name)
{
    const auto dot = name.find('.');
    if (dot == std::string::npos)
        return std::nullopt;
    const auto nextDot = name.find('.', dot + 1);
    const std::string resource = name.substr(0, nextDot);
    if (!isSafeFirmwareFileName(resource))
        return std::string();
    const std::string folder = DefaultFolderProvider::getInstance()->getFirmwareResourceFolder();
    if (folder.empty())
        return std::string();
    const std::string path = joinPath(folder, resource);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::string();
    return path;
}

} // namespace

std::optional<std::string> Network::Infrastructure::get(const std::string& address, long* status)
{
    if (status)
        *status = 0;
    auto& state = infrastructure();
    std::lock_guard transfers(state.infrastructureMutex);
    if (!prepareTransfer())
        return std::nullopt;
    const auto backend = Platform::http();
    if (!backend || !insecureAddressReason(address).empty())
        return std::nullopt;

    struct Wait {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool received = false;
        long status = 0;
        std::string text;
    };
    auto wait = std::make_shared<Wait>();
    const int id = registerTask();
    const Task task = backend->get(address, [wait, id](const HttpBackend::Reply& reply) {
        std::lock_guard critical(infrastructure().criticalSection);
        if (!isTaskRunning(id))
            return;
        std::lock_guard lock(wait->mutex);
        wait->status = reply.completed ? reply.status : 0;
        if (reply.succeeded()) {
            wait->text = isValidUtf8(reply.body) ? reply.body : std::string();
            wait->received = true;
        }
        wait->done = true;
        wait->condition.notify_all();
    });
    const std::string key = storeTask(task);
    {
        std::unique_lock lock(wait->mutex);
        while (!wait->done)
            wait->condition.wait_for(lock, std::chrono::seconds(5));
    }
    endTransfer(id, key, task);
    std::lock_guard lock(wait->mutex);
    if (status)
        *status = wait->status;
    if (!wait->received)
        return std::nullopt;
    return wait->text;
}

bool Network::Infrastructure::downloadFile(const std::string& address, const std::string& folder,
                                           const std::string& name, std::string& localPath)
{
    auto& state = infrastructure();
    std::lock_guard transfers(state.infrastructureMutex);
    if (!prepareTransfer())
        return false;
    localPath.clear();
    const auto backend = Platform::http();
    if (!backend || folder.empty() || !isSafeFirmwareFileName(name) || !insecureAddressReason(address).empty())
        return false;

    const std::string destination = joinPath(folder, name);
    std::string temporary = joinPath(folder, "." + name + ".XXXXXX");
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::close(fd);

    struct Wait {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool written = false;
        bool success = false;
    };
    auto wait = std::make_shared<Wait>();
    const int id = registerTask();
    const Task task =
        backend->download(address, temporary, [wait, id, temporary, destination](const HttpBackend::Reply& reply) {
            std::lock_guard critical(infrastructure().criticalSection);
            if (!isTaskRunning(id)) {
                ::unlink(temporary.c_str());
                return;
            }
            bool stored = false;
            if (reply.succeeded() && !isStoppingEngine())
                stored = ::rename(temporary.c_str(), destination.c_str()) == 0;
            if (!stored)
                ::unlink(temporary.c_str());
            std::lock_guard lock(wait->mutex);
            wait->success = stored;
            wait->written = stored;
            wait->done = true;
            wait->condition.notify_all();
        });
    const std::string key = storeTask(task);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto network = NetworkManager::engine();
    if (network) {
        const int registration = network->registerCV(&wait->condition, &wait->mutex);
        {
            std::unique_lock lock(wait->mutex);
            wait->condition.wait_until(lock, deadline, [&] { return wait->done || !network->running; });
        }
        if (!network->running && task)
            task->cancel();
        network->removeCV(registration);
    } else {
        std::unique_lock lock(wait->mutex);
        wait->condition.wait_until(lock, deadline, [&] { return wait->done; });
    }
    endTransfer(id, key, task);

    std::lock_guard lock(wait->mutex);
    if (!wait->done) {
        // Ended before its completion: whatever the transfer wrote goes.
        ::unlink(temporary.c_str());
        return false;
    }
    if (wait->written)
        localPath = destination;
    return wait->success;
}

std::optional<std::string> Network::Infrastructure::getLocal(const std::string& name)
{
    const auto path = builtInFile(name);
    if (!path || path->empty())
        return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    if (file.bad())
        return std::nullopt;
    std::string content = text.str();
    if (!isValidUtf8(content))
        return std::nullopt;
    return content;
}

std::optional<std::string> Network::Infrastructure::getLocalPath(const std::string& name) { return builtInFile(name); }

std::optional<std::string> Network::Infrastructure::getFolder(int number, unsigned int fidpid, const std::string& root)
{
    std::string path = DefaultFolderProvider::getInstance()->getCacheFolder();
    if (path.empty())
        return std::nullopt;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!makeFolder(path))
        return std::nullopt;
    char generation[32];
    std::snprintf(generation, sizeof generation, "r_%d", number);
    char model[32];
    std::snprintf(model, sizeof model, "%2X", fidpid);

    std::vector<std::string> components;
    std::stringstream rootParts(root);
    for (std::string part; std::getline(rootParts, part, '/');)
        if (!part.empty())
            components.push_back(part);
    components.emplace_back(generation);
    components.emplace_back(model);
    for (const auto& component : components) {
        if (!isSafeFirmwareFileName(component))
            return std::nullopt;
        path += "/" + component;
        if (!makeFolder(path))
            return std::nullopt;
    }
    return path;
}

void Network::Infrastructure::stopNetworking()
{
    auto& state = infrastructure();
    {
        std::lock_guard lock(state.taskContanerLock);
        state.isInfrastructureRunning = false;
        if (state.taskContainer)
            for (auto& [key, task] : *state.taskContainer)
                if (task)
                    task->cancel();
    }
    std::lock_guard wait(state.infrastructureMutex);
}

void Network::Infrastructure::resumeNetworking()
{
    auto& state = infrastructure();
    std::lock_guard lock(state.taskContanerLock);
    state.isInfrastructureRunning = true;
}

// ---------------------------------------------------------------- the lookup

namespace {
std::atomic<std::shared_ptr<Network>>& current()
{
    static auto& network = *new std::atomic<std::shared_ptr<Network>>;
    return network;
}
} // namespace

std::string Network::builtInIndexFile(unsigned int fidpid)
{
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    if (!DC::profileOf(type).firmware.builtInIndex)
        return {};
    char name[24];
    std::snprintf(name, sizeof name, "%04x_idx.ini", fidpid);
    return name;
}

std::shared_ptr<Network> Network::startNetwork()
{
    auto network = std::make_shared<Network>();
    if (const auto earlier = shared()) {
        std::lock_guard lock(earlier->mutex_);
        network->serverPath_ = earlier->serverPath_;
    }
    current().store(network);
    return network;
}

std::shared_ptr<Network> Network::shared() { return current().load(); }

void Network::setServerPath(const std::string& path)
{
    const auto network = shared();
    if (!network)
        return;
    std::lock_guard lock(network->mutex_);
    network->serverPath_ = path;
}

std::string Network::getServerPath()
{
    const auto network = shared();
    if (!network)
        return {};
    std::lock_guard lock(network->mutex_);
    return network->serverPath_;
}

std::optional<Version> Network::getMinimumFWVersion(unsigned int fidpid)
{
    const auto& oldest = DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(fidpid)).firmware.oldestOffered;
    if (!oldest)
        return std::nullopt;
    Version minimum;
    minimum.appRevision.major = oldest->appMajor;
    minimum.appRevision.minor = oldest->appMinor;
    minimum.dspRevision.major = oldest->dspMajor;
    minimum.dspRevision.minor = oldest->dspMinor;
    return minimum;
}

std::string Network::indexAddress(const std::string& server, unsigned int fidpid)
{
    const auto type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    if (type == DC::DeviceType::None)
        return {};
    const char* indexName = DC::profileOf(type).firmware.indexName;
    const std::string name = *indexName ? indexName : DC::DeviceTypes::getName(type, false);
    const std::uint32_t keyValue = ((fidpid & 0xFF00u) << 8) | (fidpid & 0xFFu);
    const std::string key = DcHostKeyTools::createHostKey(name, keyValue);
    const std::string raw = server + "/" + name + "." + key + "/idx" + idx_version + ".ini";

    std::string address;
    for (const unsigned char c : raw) {
        if (std::isspace(c))
            address += "%20";
        else if (c == '+')
            address += "%2B";
        else
            address += static_cast<char>(c);
    }
    return address;
}

bool Network::loadVersionFiles(const std::string& folder, Version& version, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const std::string refusal = isHttpAddress(version.baseUrl) ? insecureAddressReason(version.baseUrl) : "";
    if (!refusal.empty())
        MidiLog::coreLog.opError(MidiLog::Operation::Info, "Updater: the release's files are not fetched from " +
                                                               version.baseUrl + ": " + refusal);
    const bool fetch = isHttpAddress(version.baseUrl) && refusal.empty();
    std::uintmax_t fetchedBytes = 0;
    std::vector<std::string> fetched;
    for (auto& [name, path] : version.firmwareFiles) {
        if (isStoppingEngine())
            return false;
        std::string localPath;
        const bool stored =
            fetch && Infrastructure::downloadFile(version.baseUrl + "/" + name, folder, name, localPath);
        if (stored) {
            if (!localPath.empty()) {
                path = localPath;
                fetched.push_back(localPath);
                std::error_code error;
                const auto size = std::filesystem::file_size(localPath, error);
                fetchedBytes += error ? 0 : size;
            }
            if (fetchedBytes > maxReleaseBytes) {
                MidiLog::coreLog.opError(MidiLog::Operation::Info, "Updater: the release at " + version.baseUrl +
                                                                       " is refused: its files come to more than " +
                                                                       std::to_string(maxReleaseBytes >> 20) + " MiB");
                for (const auto& file : fetched)
                    ::unlink(file.c_str());
                for (auto& entry : version.firmwareFiles)
                    entry.second.clear();
                if (tooLarge)
                    *tooLarge = true;
                return true;
            }
            continue;
        }
        if (isStoppingEngine())
            return false;
        const auto builtIn = Infrastructure::getLocalPath(name);
        if (builtIn && !builtIn->empty())
            path = *builtIn;
    }
    return true;
}

bool Network::initLocalFiles(Version& version)
{
    for (auto& [name, path] : version.firmwareFiles) {
        const auto builtIn = Infrastructure::getLocalPath(name);
        if (!builtIn)
            return false;
        if (!builtIn->empty())
            path = *builtIn;
    }
    return true;
}

namespace {

// The built-in record of the model; `readable` is false when there is no
// built-in index for it or it cannot be read.
std::shared_ptr<Version> builtInVersion(unsigned int fidpid, bool& readable)
{
    readable = false;
    const std::string file = Network::builtInIndexFile(fidpid);
    if (file.empty())
        return {};
    const auto text = Network::Infrastructure::getLocal(file);
    if (!text)
        return {};
    readable = true;
    auto version = Version::readFromFile(fidpid, *text);
    if (!version || !Network::initLocalFiles(*version))
        return {};
    version->fillVersion();
    return version;
}

bool endsWith(const std::string& text, const char* end)
{
    const std::string suffix(end);
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Why the release cannot be offered to a pedal of the model: a file that was
// not stored (cut short, missing on the server, refused), one that is no
// firmware of the model, or an application file its version cannot be read
// from. Nothing when it can.
std::optional<Network::IndexLookup> releaseFault(const Version& version, unsigned int fidpid)
{
    using Outcome = Network::IndexOutcome;
    static const std::regex application(R"((fwu\.syx|fwu_pre\.syx)$)");
    const FirmwareFileRules rules{static_cast<std::uint8_t>(fidpid >> 8), static_cast<std::uint8_t>(fidpid & 0xFF)};
    bool hasApplication = false;
    for (const auto& [name, path] : version.firmwareFiles) {
        if (path.empty())
            return Network::IndexLookup{Outcome::FileNotFetched, {}, version.baseUrl + "/" + name};
        const bool fits = endsWith(name, "dfu")   ? checkDfuFile(path).empty()
                          : endsWith(name, "syx") ? checkFirmwareFile(path, rules).empty()
                                                  : true;
        if (!fits)
            return Network::IndexLookup{Outcome::NotForThisPedal, {}, name};
        hasApplication = hasApplication || std::regex_search(name, application);
    }
    if (hasApplication && version.appRevision.major == 0 && version.appRevision.minor == 0)
        for (const auto& [name, path] : version.firmwareFiles)
            if (std::regex_search(name, application))
                return Network::IndexLookup{Outcome::NotForThisPedal, {}, name};
    return std::nullopt;
}

// A release with no DSP file brings no DSP firmware to compare.
bool hasDspFile(const Version& version)
{
    static const std::regex dsp("(fwd.syx)");
    return std::any_of(version.firmwareFiles.begin(), version.firmwareFiles.end(),
                       [](const auto& file) { return !file.second.empty() && std::regex_search(file.first, dsp); });
}

} // namespace

std::string Network::filesAddressRefusal(const std::string& files, const std::string& index)
{
    // Exactly these schemes, as written: anything else ("HTTP://", " https://",
    // "file:///") would be read by some other rule than the one checked here.
    const bool https = files.rfind("https://", 0) == 0;
    const bool http = files.rfind("http://", 0) == 0;
    if (!https && !http)
        return "is not an https:// address";
    const bool indexOverHttp = index.rfind("http://", 0) == 0;
    // Plain http is for the tests' server on this computer: an index from
    // elsewhere that names it would have the program fetch from the user's
    // own services.
    if (http && !indexOverHttp)
        return "is plain http, which only an index from this computer may name";
    if (const auto reason = insecureAddressReason(files); !reason.empty())
        return "is refused: " + reason;
    // The same for a host of this computer or of its network over https: only
    // an index that came from such a host may send the program there.
    const std::string host = hostOfAddress(files);
    if (isLocalNetworkHost(host) && !isLocalNetworkHost(hostOfAddress(index)))
        return "names a host of this computer or its network (" + host +
               "), which only an index from such a host may name";
    return {};
}

Network::IndexLookup Network::lastIndexLookup()
{
    const auto network = shared();
    if (!network)
        return {};
    std::lock_guard lock(network->mutex_);
    return network->lastLookup_;
}

std::shared_ptr<Version> Network::getVersion(unsigned int fidpid)
{
    const auto network = shared();
    if (!network)
        return {};
    std::lock_guard lock(network->mutex_);
    network->lastLookup_ = {};
    if (DC::DeviceTypes::DeviceTypeFromFidpid(fidpid) == DC::DeviceType::None)
        return {};

    std::optional<std::string> text;
    network->lastLookup_ = {IndexOutcome::NoServer, network->serverPath_, {}};
    if (isHttpAddress(network->serverPath_)) {
        long status = 0;
        text = Infrastructure::get(indexAddress(network->serverPath_, fidpid), &status);
        network->lastLookup_.outcome = text          ? IndexOutcome::Read
                                       : status == 0 ? IndexOutcome::Unreachable
                                                     : IndexOutcome::Missing;
    }
    bool readable = false;
    if (!text) {
        auto builtIn = builtInVersion(fidpid, readable);
        return readable ? builtIn : std::shared_ptr<Version>();
    }

    auto version = Version::readFromFile(fidpid, *text);
    if (version && version->firmwareFiles.size() > maxReleaseFiles) {
        MidiLog::coreLog.opError(MidiLog::Operation::Info, "Updater: the release of the server's index is refused: it "
                                                           "lists " +
                                                               std::to_string(version->firmwareFiles.size()) +
                                                               " files, more than " + std::to_string(maxReleaseFiles));
        version.reset();
    }
    if (version && (!version->firmwareFiles.empty() || !version->baseUrl.empty())) {
        if (const auto refusal = filesAddressRefusal(version->baseUrl, network->serverPath_); !refusal.empty()) {
            MidiLog::coreLog.opError(MidiLog::Operation::Info,
                                     "Updater: the release of the server's index is refused: its files' address " +
                                         version->baseUrl + " " + refusal);
            version.reset();
        }
    }
    bool tooOld = false;
    if (version) {
        const auto folder = Infrastructure::getFolder(cacheGeneration, fidpid, cacheRoot);
        bool tooLarge = false;
        loadVersionFiles(folder.value_or(std::string()), *version, &tooLarge);
        if (tooLarge) {
            auto builtIn = builtInVersion(fidpid, readable);
            return readable ? builtIn : std::shared_ptr<Version>();
        }
        version->fillVersion();
        if (auto fault = releaseFault(*version, fidpid)) {
            MidiLog::coreLog.opError(MidiLog::Operation::Info,
                                     "Updater: the server's release is not offered: " +
                                         std::string(fault->outcome == IndexOutcome::FileNotFetched
                                                         ? "a file could not be fetched whole: "
                                                         : "a file is no firmware of the model: ") +
                                         fault->file);
            network->lastLookup_.outcome = fault->outcome;
            network->lastLookup_.file = fault->file;
            auto builtIn = builtInVersion(fidpid, readable);
            return readable ? builtIn : std::shared_ptr<Version>();
        }
        if (const auto minimum = getMinimumFWVersion(fidpid)) {
            tooOld = version->appRevision.ordinal() < minimum->appRevision.ordinal() ||
                     (hasDspFile(*version) && version->dspRevision.ordinal() < minimum->dspRevision.ordinal());
        }
    }
    if (version && !tooOld)
        return version;
    auto builtIn = builtInVersion(fidpid, readable);
    return readable ? builtIn : version;
}

} // namespace Updater
