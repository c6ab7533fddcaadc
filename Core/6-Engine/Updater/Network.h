#pragma once

#include "Updater/Version.h"
#include "Utils/Analytic/HttpClient.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Updater {

// The firmware server addresses and the updater's debug flags, from the
// user's settings.
struct UpdaterSettings {
    static constexpr const char* serverKey = "updater/server";
    static constexpr const char* debugServerKey = "updater/debug_server";
    static constexpr const char* debugModeKey = "updater_debug_mode_enabled";
    static constexpr const char* debugServerEnabledKey = "updater_debug_server_enabled";

    std::string server;
    std::string debugServer;
    bool debugMode = false;
    bool debugServerEnabled = false;

    // The debug server counts as chosen only when both flags are on.
    bool debugServerChosen() const { return debugMode && debugServerEnabled; }
    // The release or the debug server's address; empty when it is not an
    // https:// address, or an http:// one of a loopback address (a refused
    // one is logged with its setting).
    std::string serverFor(bool release) const;
};
UpdaterSettings updaterSettings();

// True for an address that starts with http:// or https:// (whether requests
// may go there is insecureAddressReason's to say).
bool isHttpAddress(const std::string& address);

// The firmware server lookup: finds the newest firmware of a model on the
// firmware server (a plain file store), fetches its files into the cache and
// falls back to the index files the application carries. One object per start
// of the engine holds the server's address; lookups never overlap.
class Network {
public:
    // The index generation in the index file's name.
    static constexpr const char* idx_version = "2.2";
    // The name of the model's built-in fallback index; empty for none.
    static std::string builtInIndexFile(unsigned int fidpid);
    // Where the model folders lie in the cache folder.
    static constexpr const char* cacheRoot = "Velmora/Updater/V2";
    static constexpr int cacheGeneration = 3;

    // Makes a new object and keeps it, replacing the one an earlier start
    // made; the new one keeps the earlier one's server address.
    static std::shared_ptr<Network> startNetwork();
    // The object the last startNetwork made; empty before the first.
    static std::shared_ptr<Network> shared();
    static std::shared_ptr<Network> getInfrastructure() { return shared(); }

    // Waits for a lookup in progress. Nothing happens before startNetwork.
    static void setServerPath(const std::string& path);
    static std::string getServerPath();

    // The newest firmware of the model, empty when none was found; blocks
    // until all its transfers have ended. A release is offered only whole:
    // every file stored, each firmware of the model, its version read from
    // its application file.
    static std::shared_ptr<Version> getVersion(unsigned int fidpid);

    // How the last getVersion fared with the server's index and its files.
    enum class IndexOutcome {
        NotAsked,        // no lookup yet, or the model is unknown
        NoServer,        // no server address is set (or the one set is refused)
        Unreachable,     // no reply came from the server
        Missing,         // the server answered without the index
        Read,            // the index was read, and its release can be offered
        FileNotFetched,  // a file of the release could not be fetched whole (`file`: its address)
        NotForThisPedal, // a file of the release is no firmware of the model (`file`: its name)
    };
    struct IndexLookup {
        IndexOutcome outcome = IndexOutcome::NotAsked;
        // The server's address the lookup asked.
        std::string server;
        // The file the outcome names, if any.
        std::string file;
    };
    static IndexLookup lastIndexLookup();
    // What one release may bring: more files, or more bytes in all, and it
    // is refused.
    static constexpr std::size_t maxReleaseFiles = 64;
    static constexpr std::uintmax_t maxReleaseBytes = 512ull << 20;

    // Fetches the record's files into the folder; false when it stopped
    // because the engine is shutting down. Files come only from an https
    // address (plain http from a loopback address). Past maxReleaseBytes the
    // fetched files are removed, no file keeps a path and `tooLarge` is set.
    static bool loadVersionFiles(const std::string& folder, Version& version, bool* tooLarge = nullptr);
    // Points the record's files at the built-in files; false when a name has no ".".
    static bool initLocalFiles(Version& version);
    // The oldest firmware the server may offer for the model.
    static std::optional<Version> getMinimumFWVersion(unsigned int fidpid);
    // The address of the model's index on the server; empty for an unknown fidpid.
    static std::string indexAddress(const std::string& server, unsigned int fidpid);
    // Why an index from the server at `index` may not send the program to
    // `files` for a release's files (the end of the line that refuses the
    // release); empty when it may. Taken: an https:// address of a public
    // host; of a host of this computer or its network (isLocalNetworkHost)
    // only from an index that came from such a host; plain http:// to a
    // loopback address only from an index that came over plain http itself.
    // Any other address, whatever its scheme or how it is written, is refused.
    static std::string filesAddressRefusal(const std::string& files, const std::string& index);

    // The platform side: transfers turned into blocking calls, the built-in
    // files and the cache folder. Transfers never overlap; after
    // stopNetworking every call returns at once without a transfer.
    class Infrastructure {
    public:
        // The body at the address, when a 2xx reply brought it (not UTF-8:
        // an empty text). `status` takes the reply's HTTP status, 0 when
        // none came.
        static std::optional<std::string> get(const std::string& address, long* status = nullptr);
        // Stores the body at the address as folder/name: the bytes go to a
        // temporary file beside it, renamed onto the name once complete.
        // `localPath` becomes folder/name when stored, else empty.
        static bool downloadFile(const std::string& address, const std::string& folder, const std::string& name,
                                 std::string& localPath);
        // The text of the built-in file; nothing when the name has no "." or
        // the file is missing or unreadable.
        static std::optional<std::string> getLocal(const std::string& name);
        // The path of the built-in file; nothing when the name has no ".",
        // empty when the file is missing.
        static std::optional<std::string> getLocalPath(const std::string& name);
        // The model's cache folder, made (mode 0700) when missing; nothing
        // when there is no cache folder or it cannot be made.
        static std::optional<std::string> getFolder(int number, unsigned int fidpid, const std::string& root);
        // Cancels every transfer and refuses new ones; returns once the
        // transfer in progress, if any, has ended.
        static void stopNetworking();
        // Accepts transfers again: the engine's next start.
        static void resumeNetworking();
    };

    Network() = default;
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

private:
    std::mutex mutex_;
    std::string serverPath_;
    IndexLookup lastLookup_; // guarded by mutex_
};

} // namespace Updater
