#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

// Empty when requests may go to the address: https (the peer verified by the
// backend), or plain http to a loopback address only (127.0.0.0/8 or [::1]),
// which no other host can read or answer. Otherwise why they may not.
std::string insecureAddressReason(const std::string& address);

// The host an address of the form "scheme://[user@]host[:port][/...]" names,
// its %-escapes decoded, without the brackets of an IPv6 literal; empty when
// it names none.
std::string hostOfAddress(const std::string& address);

// Whether a host (as hostOfAddress gives it) is this computer or one of its
// local network: a loopback, private, shared, link-local or unspecified
// address literal, in any form a resolver reads (127.1, 0x7f.0.0.1,
// 2130706433, ::ffff:10.0.0.1, fe80::1%eth0), or a name kept for them
// (localhost and its subdomains, .local). A public name or address, or an
// empty host, is not.
bool isLocalNetworkHost(const std::string& host);

// What the platform's HTTP client offers the core: the installed platform
// services carry the process's one instance.
class HttpBackend {
public:
    using Completion = std::function<void(bool success)>;

    // Largest body `get` keeps in memory and `download` writes to a file; a
    // longer body fails the transfer.
    static constexpr std::uint64_t kMaxGetBytes = 1ull << 20;
    static constexpr std::uint64_t kMaxDownloadBytes = 256ull << 20;

    // How a get or a download ended.
    struct Reply {
        // The exchange ran to its end: no transport error, no cancel, the
        // body within its limit and as long as the announced length.
        bool completed = false;
        // The HTTP status, 0 when no reply arrived.
        long status = 0;
        // The body of a get.
        std::string body;
        // Bytes of the body received (written, for a download).
        std::uint64_t received = 0;
        // The announced Content-Length, -1 when none was sent.
        std::int64_t contentLength = -1;

        bool succeeded() const { return completed && status >= 200 && status <= 299; }
    };
    using ReplyCompletion = std::function<void(const Reply& reply)>;

    // A running get or download. Cancelling ends it with a failed reply
    // (unless it has already ended); cancelling twice does nothing more.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void cancel() = 0;
    };

    virtual ~HttpBackend() = default;

    virtual void setHeader(const std::string& name, const std::string& value) = 0;
    // Posts the payload to the URL and returns at once. The completion is called
    // exactly once, on a thread of the backend: true only for a reply with a
    // 2xx status.
    virtual void post(const std::string& url, const std::string& payload, Completion completion) = 0;
    virtual void closeAllSessions() = 0;

    // Fetches the body of the URL into memory and returns at once. The
    // completion is called exactly once, on a thread of the backend or, when
    // the transfer cannot start, before `get` returns. This default fails at
    // once and returns no task.
    virtual std::shared_ptr<Task> get(const std::string& url, ReplyCompletion completion);
    // As `get`, but the body goes into the file at `path` (created or
    // truncated); the reply's body stays empty.
    virtual std::shared_ptr<Task> download(const std::string& url, const std::string& path, ReplyCompletion completion);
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
