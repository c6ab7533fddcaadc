#pragma once

// The firmware test server (tests/tools/firmware-server.py) run for one test:
// it serves a private folder on 127.0.0.1, logs each request as it arrives and
// answers per path as the test's rules say. Also derives folder keys on its own.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace FirmwareTest {

// Debian's python3 (the test packages'); another on the PATH when it is missing.
inline std::string python() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }

inline std::string serverScript() { return ORVEL_FIRMWARE_SERVER_SCRIPT; }

// A process started with pipes to its standard input and output.
class ScriptProcess {
public:
    explicit ScriptProcess(std::vector<std::string> arguments)
    {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
    }
    ~ScriptProcess()
    {
        closeInput();
        if (out_ >= 0)
            ::close(out_);
        if (pid_ > 0) {
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    void write(const std::string& text)
    {
        std::size_t done = 0;
        while (in_ >= 0 && done < text.size()) {
            const auto n = ::write(in_, text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    void closeInput()
    {
        if (in_ >= 0)
            ::close(in_);
        in_ = -1;
    }
    // One line of the output, without its line end; false at its end.
    bool readLine(std::string& line)
    {
        line.clear();
        char c = 0;
        while (out_ >= 0 && ::read(out_, &c, 1) == 1) {
            if (c == '\n')
                return true;
            line.push_back(c);
        }
        return !line.empty();
    }

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

// The keys the script derives, one per (name, key value).
inline std::vector<std::string> derivedKeys(const std::vector<std::pair<std::string, std::uint32_t>>& models)
{
    ScriptProcess script({python(), serverScript(), "--keys"});
    std::string request;
    for (const auto& [name, value] : models)
        request += name + "\t" + std::to_string(value) + "\n";
    script.write(request);
    script.closeInput();
    std::vector<std::string> keys;
    for (std::string line; script.readLine(line);)
        keys.push_back(line);
    return keys;
}

class FirmwareServer {
public:
    FirmwareServer()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/orvel-fwserver-XXXXXX";
        if (mkdtemp(pattern.data()))
            root_ = pattern;
        process_ = std::make_unique<ScriptProcess>(std::vector<std::string>{python(), serverScript(), root_});
        std::string line;
        if (process_->readLine(line) && line.rfind("port ", 0) == 0)
            port_ = std::atoi(line.c_str() + 5);
        reader_ = std::thread([this] {
            for (std::string request; process_->readLine(request);) {
                std::lock_guard lock(mutex_);
                if (request.rfind("GET ", 0) == 0)
                    requests_.push_back(request.substr(4));
                changed_.notify_all();
            }
        });
    }
    ~FirmwareServer()
    {
        process_->closeInput();
        if (reader_.joinable())
            reader_.join();
        process_.reset();
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    FirmwareServer(const FirmwareServer&) = delete;
    FirmwareServer& operator=(const FirmwareServer&) = delete;

    bool listening() const { return port_ > 0; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& root() const { return root_; }

    // Writes a file under the served folder (its folders made as needed).
    void put(const std::string& path, const std::string& bytes)
    {
        const auto full = std::filesystem::path(root_) / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << bytes;
    }
    // The rules file: a JSON object of path -> rule.
    void setRules(const std::string& json) { put(".rules.json", json); }
    // Lets the requests that wait for `flag` go on.
    void release(const std::string& flag) { put(flag, ""); }

    std::vector<std::string> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Waits until `count` requests in all have arrived (bounded, as a guard
    // against a hanging test only).
    bool waitForRequests(std::size_t count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(60), [&] { return requests_.size() >= count; });
    }

private:
    std::string root_;
    int port_ = 0;
    std::unique_ptr<ScriptProcess> process_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> requests_;
};

} // namespace FirmwareTest
