#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"

#include "MidiLogger/MidiLogger.h"

#include <exception>

#include <QLoggingCategory>

#include <curl/curl.h>

namespace {
Q_LOGGING_CATEGORY(httpLog, "orvel.http", QtInfoMsg)

// Enough of a reply body for the log.
constexpr std::size_t kMaxKeptReply = 1024;

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t keepReply(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* reply = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (reply->size() < kMaxKeptReply)
        reply->append(data, std::min(bytes, kMaxKeptReply - reply->size()));
    return bytes;
}

void callSafely(const HttpBackend::Completion& completion, bool success)
{
    if (!completion)
        return;
    try {
        completion(success);
    } catch (const std::exception& e) {
        MidiLog::coreLog.error() << "HTTP completion failed: " << e.what();
    } catch (...) {
        MidiLog::coreLog.error() << "HTTP completion failed";
    }
}
} // namespace

struct GoogleHTTPClient::Transfer {
    std::string url;
    std::string payload;
    Completion completion;
    std::string reply;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;

    ~Transfer()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (headerList)
            curl_slist_free_all(headerList);
    }
};

std::shared_ptr<GoogleHTTPClient> GoogleHTTPClient::sharedInstance()
{
    static const std::shared_ptr<GoogleHTTPClient> instance = std::make_shared<GoogleHTTPClient>();
    return instance;
}

GoogleHTTPClient::GoogleHTTPClient() : GoogleHTTPClient(Timeouts{kConnectTimeout, kTotalTimeout}) {}

GoogleHTTPClient::GoogleHTTPClient(Timeouts timeouts) : timeouts_(timeouts)
{
    initCurlOnce();
    multi_ = curl_multi_init();
    worker_ = std::thread([this] { run(); });
}

GoogleHTTPClient::~GoogleHTTPClient()
{
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    if (multi_)
        curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker_.joinable())
        worker_.join();
    if (multi_)
        curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void GoogleHTTPClient::setHeader(const std::string& name, const std::string& value)
{
    std::lock_guard lock(headersMutex_);
    if (!headers)
        headers = std::make_unique<std::map<std::string, std::string>>();
    (*headers)[name] = value;
}

void GoogleHTTPClient::post(const std::string& url, const std::string& payload, Completion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->url = url;
    transfer->payload = payload;
    transfer->completion = std::move(completion);
    {
        std::lock_guard lock(queueMutex_);
        if (!stopping_ && multi_) {
            pending_.push_back(std::move(transfer));
        }
    }
    if (transfer) {
        callSafely(transfer->completion, false);
        return;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

void GoogleHTTPClient::storeSession(std::shared_ptr<Session> session)
{
    std::lock_guard lock(tasksMutex_);
    tasks[taskCounter] = std::move(session);
    ++taskCounter;
}

void GoogleHTTPClient::closeAllSessions()
{
    std::map<int, std::shared_ptr<Session>> sessions;
    {
        std::lock_guard lock(tasksMutex_);
        sessions = tasks;
    }
    for (auto& [id, session] : sessions)
        if (session)
            session->invalidateAndCancel();
}

void GoogleHTTPClient::begin(std::unique_ptr<Transfer> transfer)
{
    CURL* easy = curl_easy_init();
    if (!easy) {
        qCWarning(httpLog, "Error: %s", "cannot create a transfer");
        callSafely(transfer->completion, false);
        return;
    }
    transfer->easy = easy;
    {
        // Every request carries the headers as they are when it starts.
        std::lock_guard lock(headersMutex_);
        if (headers)
            for (const auto& [name, value] : *headers)
                transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");

    curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->payload.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->payload.size()));
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->reply);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        qCWarning(httpLog, "Error: %s", "cannot start the transfer");
        callSafely(transfer->completion, false);
        return;
    }
    active_[easy] = std::move(transfer);
}

void GoogleHTTPClient::finish(void* easy, int result)
{
    auto found = active_.find(easy);
    if (found == active_.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    active_.erase(found);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);

    bool success = false;
    if (result != CURLE_OK) {
        qCWarning(httpLog, "Error: %s", curl_easy_strerror(static_cast<CURLcode>(result)));
    } else {
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        success = status >= 200 && status <= 299;
        if (success)
            qCDebug(httpLog, "Response: %s", transfer->reply.c_str());
        else
            qCWarning(httpLog, "Error: HTTP status %ld: %s", status, transfer->reply.c_str());
    }
    callSafely(transfer->completion, success);
}

void GoogleHTTPClient::run()
{
    auto* multi = static_cast<CURLM*>(multi_);
    if (!multi)
        return;
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> starting;
        {
            std::lock_guard lock(queueMutex_);
            if (stopping_)
                break;
            starting.swap(pending_);
        }
        for (auto& transfer : starting)
            begin(std::move(transfer));

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                finish(message->easy_handle, message->data.result);

        // Woken early by a new post or by the destructor.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Closing down: whatever has not finished fails, each exactly once.
    std::deque<std::unique_ptr<Transfer>> waiting;
    {
        std::lock_guard lock(queueMutex_);
        waiting.swap(pending_);
    }
    for (auto& [easy, transfer] : active_) {
        curl_multi_remove_handle(multi, transfer->easy);
        callSafely(transfer->completion, false);
    }
    active_.clear();
    for (auto& transfer : waiting)
        callSafely(transfer->completion, false);
}
