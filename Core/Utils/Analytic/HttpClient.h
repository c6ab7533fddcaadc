#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

// What the platform's HTTP client offers the core: the installed platform
// services carry the process's one instance.
class HttpBackend {
public:
    using Completion = std::function<void(bool success)>;

    virtual ~HttpBackend() = default;

    virtual void setHeader(const std::string& name, const std::string& value) = 0;
    // Posts the payload to the URL and returns at once. The completion is called
    // exactly once, on a thread of the backend: true only for a reply with a
    // 2xx status.
    virtual void post(const std::string& url, const std::string& payload, Completion completion) = 0;
    virtual void closeAllSessions() = 0;
};

class HttpClient {
public:
    // Uses the process-wide backend installed when the client is made.
    HttpClient();
    // Uses the given backend (none: every post fails at once).
    explicit HttpClient(std::shared_ptr<HttpBackend> backend);

    void setHeader(const std::string& name, const std::string& value);
    // Returns at once; `completion` is called exactly once with the outcome.
    void post(const std::string& url, const std::string& payload, std::function<void(bool)> completion);
    void cancelAllSessions();

    const std::map<std::string, std::string>& headers() const { return headers_; }

    // The installed platform services' backend.
    static std::shared_ptr<HttpBackend> sharedBackend();

private:
    std::map<std::string, std::string> headers_;
    std::shared_ptr<HttpBackend> backend_;
};
