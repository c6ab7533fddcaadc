#pragma once

#include "Utils/Analytic/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The process-wide HTTP client: libcurl transfers run on one worker thread of
// the client (an engine thread), several at a time. libcurl is opened, and the
// worker started, on the first request. Certificates are checked; only http and https
// are spoken; redirects are not followed. Gets and downloads carry none of the
// headers set for posts.
class GoogleHTTPClient : public HttpBackend {
public:
    static constexpr std::chrono::milliseconds kConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kTotalTimeout{60'000};

    struct Timeouts {
        std::chrono::milliseconds connect = kConnectTimeout;
        std::chrono::milliseconds total = kTotalTimeout;
    };

    // Something that can be cancelled when the client closes its sessions.
    class Session {
    public:
        virtual ~Session() = default;
        virtual void invalidateAndCancel() = 0;
    };

    static std::shared_ptr<GoogleHTTPClient> sharedInstance();
    // A client kept for the whole run: the engine's shutdown stops it
    // (DC::ProcessWideThreads), so that its worker never outlives main.
    static std::shared_ptr<GoogleHTTPClient> makeProcessWide();

    GoogleHTTPClient();
    explicit GoogleHTTPClient(Timeouts timeouts);
    // Transfers still running or waiting end with a failure.
    ~GoogleHTTPClient() override;
    // Ends the worker and waits for it: transfers still running or waiting
    // end with a failure, each exactly once, and every later request fails at
    // once. Stopping twice is harmless.
    void stop();
    GoogleHTTPClient(const GoogleHTTPClient&) = delete;
    GoogleHTTPClient& operator=(const GoogleHTTPClient&) = delete;

    void setHeader(const std::string& name, const std::string& value) override;
    // Success is a completed exchange whose status is 2xx.
    void post(const std::string& url, const std::string& payload, Completion completion) override;
    // Cancels every stored session (they stay stored). Posts are not sessions
    // and run to completion.
    void closeAllSessions() override;
    void storeSession(std::shared_ptr<Session> session);

    // The body into memory (at most kMaxGetBytes) or into a file (at most
    // kMaxDownloadBytes); a longer body, a body shorter than its announced
    // length, a transport error or a cancel give a reply that is not completed.
    std::shared_ptr<Task> get(const std::string& url, ReplyCompletion completion) override;
    std::shared_ptr<Task> download(const std::string& url, const std::string& path,
                                   ReplyCompletion completion) override;

private:
    struct Transfer;
    struct Wakeup;
    class TaskHandle;

    std::shared_ptr<Task> enqueue(std::unique_ptr<Transfer> transfer);
    void complete(Transfer& transfer, int result);
    static std::size_t keepBody(char* data, std::size_t size, std::size_t count, void* user);

    // Opens libcurl and starts the worker, on the first request; false when
    // it cannot be opened (reported once). Under queueMutex_.
    bool startLocked();
    void run();
    void begin(std::unique_ptr<Transfer> transfer);
    void beginFetch(std::unique_ptr<Transfer> transfer);
    void finish(void* easy, int result);

    const Timeouts timeouts_;

    std::mutex headersMutex_;
    std::unique_ptr<std::map<std::string, std::string>> headers;

    std::mutex tasksMutex_;
    std::map<int, std::shared_ptr<Session>> tasks;
    int taskCounter = 0;

    std::mutex queueMutex_;
    std::deque<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    bool startFailed_ = false;

    void* multi_ = nullptr;
    std::shared_ptr<Wakeup> wakeup_;
    std::map<void*, std::unique_ptr<Transfer>> active_; // worker thread only
    std::thread worker_;
};
