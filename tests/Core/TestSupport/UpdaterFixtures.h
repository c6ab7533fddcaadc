#pragma once

// Fixtures of the firmware lookup's tests: settings in memory, folders in a
// private temporary folder, firmware and index files of our own making, and
// an HTTP back end that serves from memory.

#include "Core.h"
#include "DefaultFolderProvider.h"
#include "NetworkManager.h"
#include "PlatformServices.h"
#include "Utils/Analytic/HttpClient.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace UpdaterFixtures {

// An engine that an earlier test terminated keeps its stopped network state,
// which tells transfers the process is ending: a test of the lookup starts
// from an engine that is not shutting down.
inline void forgetStoppedEngineNetwork()
{
    Core* core = Core::Instance();
    const auto network = core->networkManager.load();
    if (network && !network->running && !core->started)
        core->networkManager.store(nullptr);
}

class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> text(const std::string& key) override
    {
        std::lock_guard lock(mutex_);
        const auto found = texts_.find(key);
        return found == texts_.end() ? std::nullopt : std::optional<std::string>(found->second);
    }
    void setText(const std::string& key, const std::string& value) override
    {
        std::lock_guard lock(mutex_);
        texts_[key] = value;
    }
    std::optional<bool> boolean(const std::string& key) override
    {
        std::lock_guard lock(mutex_);
        const auto found = booleans_.find(key);
        return found == booleans_.end() ? std::nullopt : std::optional<bool>(found->second);
    }
    void setBoolean(const std::string& key, bool value) override
    {
        std::lock_guard lock(mutex_);
        booleans_[key] = value;
    }

private:
    std::mutex mutex_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, bool> booleans_;
};

// A private folder holding "cache" (the user's cache folder) and "builtin"
// (the built-in firmware files), removed at the end.
class Folders : public DefaultFolderProvider {
public:
    Folders()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvel-updater-XXXXXX";
        if (mkdtemp(pattern.data()))
            root_ = pattern;
        std::filesystem::create_directories(root_ + "/builtin");
    }
    ~Folders() override
    {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    std::string getCacheFolder() override { return root_ + "/cache"; }
    std::string getFirmwareResourceFolder() override { return root_ + "/builtin"; }

    const std::string& root() const { return root_; }
    std::string modelCache(const std::string& fidpidHex) const
    {
        return root_ + "/cache/Velmora/Updater/V2/r_3/" + fidpidHex;
    }
    void putBuiltIn(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(root_ + "/builtin/" + name, std::ios::binary) << bytes;
    }

private:
    std::string root_;
};

inline void writeFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A firmware image of our own whose revision the engine reads at offset 11:
// the minor units, the minor tens, the major digit, then '9' for a beta. Its
// messages name the model (a Cendral JQ's by default).
inline std::string firmwareImage(int major, int minor, bool beta = false, std::size_t size = 64,
                                 unsigned fidpid = 0x1801)
{
    std::string bytes("\xF0\x00\x01\x55\x18\x01\x50\x01\x00\x00\x00", 11);
    bytes[4] = static_cast<char>(fidpid >> 8);
    bytes[5] = static_cast<char>(fidpid & 0xFF);
    bytes += static_cast<char>('0' + minor % 10);
    bytes += static_cast<char>('0' + minor / 10 % 10);
    bytes += static_cast<char>('0' + major);
    bytes += beta ? '9' : '0';
    while (bytes.size() + 1 < size)
        bytes += static_cast<char>(bytes.size() & 0x7F);
    bytes += '\xF7';
    return bytes;
}

// The index section of one model: latest release, base address and files.
inline std::string indexSection(unsigned int fidpid, const std::string& release, const std::string& baseUrl,
                                const std::vector<std::string>& files)
{
    char header[16];
    std::snprintf(header, sizeof header, "[%x]", fidpid);
    std::string text = std::string(header) + "\nlatest=" + release + "\n" + release + "\\baseurl=" + baseUrl + "\n";
    int n = 1;
    for (const auto& file : files)
        text += release + "\\files\\" + std::to_string(n++) + "=" + file + "\n";
    return text + "\n";
}

// Serves gets and downloads from memory on threads of its own. A held
// back end answers only once released (or cancelled).
class MemoryHttp : public HttpBackend {
public:
    struct Answer {
        long status = 200;
        std::string body;
        // A download's file is then made this long (sparse, past the body).
        std::uintmax_t fileSize = 0;
    };

    ~MemoryHttp() override
    {
        release();
        std::vector<std::thread> threads;
        {
            std::lock_guard lock(mutex_);
            threads = std::move(threads_);
        }
        for (auto& thread : threads)
            thread.join();
    }

    void setHeader(const std::string&, const std::string&) override {}
    void post(const std::string&, const std::string&, Completion completion) override { completion(false); }
    void closeAllSessions() override {}

    void serve(const std::string& url, Answer answer)
    {
        std::lock_guard lock(mutex_);
        answers_[url] = std::move(answer);
    }
    void hold()
    {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release()
    {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    std::vector<std::string> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool waitForRequests(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return requests_.size() >= count; });
    }

    std::shared_ptr<Task> get(const std::string& url, ReplyCompletion completion) override
    {
        return start(url, {}, std::move(completion));
    }
    std::shared_ptr<Task> download(const std::string& url, const std::string& path, ReplyCompletion completion) override
    {
        return start(url, path, std::move(completion));
    }

private:
    struct Handle : Task {
        explicit Handle(MemoryHttp& http) : http(http) {}
        void cancel() override
        {
            std::lock_guard lock(http.mutex_);
            cancelled = true;
            http.changed_.notify_all();
        }
        MemoryHttp& http;
        bool cancelled = false; // guarded by http.mutex_
    };

    std::shared_ptr<Task> start(const std::string& url, const std::string& path, ReplyCompletion completion)
    {
        auto handle = std::make_shared<Handle>(*this);
        std::lock_guard lock(mutex_);
        requests_.push_back(url);
        changed_.notify_all();
        threads_.emplace_back([this, handle, url, path, completion = std::move(completion)] {
            Reply reply;
            {
                std::unique_lock wait(mutex_);
                changed_.wait(wait, [&] { return !held_ || handle->cancelled; });
                const auto found = answers_.find(url);
                if (!handle->cancelled) {
                    const Answer answer = found == answers_.end() ? Answer{404, "not found"} : found->second;
                    reply.completed = true;
                    reply.status = answer.status;
                    reply.received = answer.body.size();
                    reply.contentLength = static_cast<std::int64_t>(answer.body.size());
                    if (path.empty())
                        reply.body = answer.body;
                    else
                        writeFile(path, answer.body);
                    if (!path.empty() && answer.fileSize > answer.body.size()) {
                        std::filesystem::resize_file(path, answer.fileSize);
                        reply.received = answer.fileSize;
                        reply.contentLength = static_cast<std::int64_t>(answer.fileSize);
                    }
                }
            }
            completion(reply);
        });
        return handle;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, Answer> answers_;
    std::vector<std::string> requests_;
    std::vector<std::thread> threads_;
    bool held_ = false;
};

// A clock that only the test moves.
struct SteppedClock {
    std::shared_ptr<std::atomic<std::int64_t>> now = std::make_shared<std::atomic<std::int64_t>>(1'000'000);
    std::function<std::int64_t()> function() const
    {
        return [now = now] { return now->load(); };
    }
    void advance(std::int64_t ms) { *now += ms; }
};

} // namespace UpdaterFixtures
