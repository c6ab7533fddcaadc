/*
 * Requests become Transfer objects that callers push onto a locked queue and one worker thread
 * moves into a curl multi handle. run() empties the queue, begin() or beginFetch() sets up an easy
 * handle, keepReply() or keepBody() takes in the data, and finish() or complete() reports the
 * outcome. Only the worker touches active_, so that map has no lock; queueMutex_ guards the queue
 * and the start and stop flags. A Wakeup shared with the task handles lets a cancel interrupt the
 * worker's poll, even from a handle that may outlive the client.
 */
#include "SystemLayer/OSAL/Network/GoogleHTTPClient.h"

#include "MidiLogger/MidiLogger.h"
#include "Utils/ThreadPool.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <vector>

#include <QLoggingCategory>

#include "SystemLayer/OSAL/Network/CurlLibrary.h"

namespace {
Q_LOGGING_CATEGORY(httpLog, "orvel.http", QtInfoMsg)

// Enough of a reply body for the log.
constexpr std::size_t kMaxKeptReply = 1024;

// libcurl's functions; called only where a handle shows the library was opened.
const CurlLibrary& api()
{
    std::string error;
    return *CurlLibrary::load(error);
}

// The whole chunk is reported as taken even when part of it is not kept, because libcurl treats a
// smaller count as a write error and would fail the post. With 1000 bytes held and 100 arriving,
// 24 are appended and 100 returned.
std::size_t keepReply(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* reply = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (reply->size() < kMaxKeptReply)
        reply->append(data, std::min(bytes, kMaxKeptReply - reply->size()));
    return bytes;
}

// Exceptions end here: a completion can run on the worker thread, where one that escaped would
// terminate the process.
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

// Lets a task wake the worker while the client lives.
struct GoogleHTTPClient::Wakeup {
    // Held during the wakeup call as well, so the destructor cannot clean up the multi handle
    // while a cancel is using it.
    std::mutex mutex;
    void* multi = nullptr;

    void wake()
    {
        std::lock_guard lock(mutex);
        if (multi)
            api().curl_multi_wakeup(static_cast<CURLM*>(multi));
    }
};

// Shares the Wakeup and not the client, so a handle kept after the client is gone can still be
// cancelled, with no effect.
class GoogleHTTPClient::TaskHandle : public HttpBackend::Task {
public:
    explicit TaskHandle(std::shared_ptr<Wakeup> wakeup) : wakeup_(std::move(wakeup)) {}
    void cancel() override
    {
        // Only the first cancel wakes the worker. The flag is set before the wakeup, so the worker
        // finds it on its next pass.
        if (!cancelled.exchange(true))
            wakeup_->wake();
    }
    std::atomic<bool> cancelled{false};

private:
    std::shared_ptr<Wakeup> wakeup_;
};

// One request on its way from the queue to its completion. libcurl holds raw pointers into it
// (payload, header list, reply or the object itself), so it stays at one heap address while its
// unique_ptr is moved about, and it must be taken out of the multi handle before it is destroyed.
struct GoogleHTTPClient::Transfer {
    enum class Kind { Post, Get, Download };

    Kind kind = Kind::Post;
    std::string url;
    std::string payload;
    Completion completion;
    std::string reply;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;

    // Gets and downloads.
    ReplyCompletion replyCompletion;
    std::shared_ptr<TaskHandle> handle;
    HttpBackend::Reply result;
    std::uint64_t limit = 0;
    std::string path;
    std::FILE* file = nullptr;
    bool writeFailed = false;

    // Posts have no handle, so for them this is always false.
    bool cancelled() const { return handle && handle->cancelled; }

    ~Transfer()
    {
        // complete() sets the pointer to null after closing, so the file is not closed twice.
        if (file)
            std::fclose(file);
        // The easy handle goes before the header list, which it still refers to.
        if (easy)
            api().curl_easy_cleanup(easy);
        if (headerList)
            api().curl_slist_free_all(headerList);
    }
};

// Write callback of gets and downloads. Returning fewer bytes than offered makes libcurl abort the
// transfer, which is how a cancel, an over-long body or a failed disk write ends it. A chunk that
// would pass the limit is refused whole: with a limit of 100 and 90 received, 10 more bytes are
// taken but 11 are not.
std::size_t GoogleHTTPClient::keepBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer->cancelled() || transfer->result.received + bytes > transfer->limit)
        return 0;
    if (transfer->file) {
        if (std::fwrite(data, 1, bytes, transfer->file) != bytes) {
            transfer->writeFailed = true;
            return 0;
        }
    } else {
        transfer->result.body.append(data, bytes);
    }
    transfer->result.received += bytes;
    return bytes;
}

std::shared_ptr<GoogleHTTPClient> GoogleHTTPClient::sharedInstance()
{
    static const std::shared_ptr<GoogleHTTPClient> instance = makeProcessWide();
    return instance;
}

std::shared_ptr<GoogleHTTPClient> GoogleHTTPClient::makeProcessWide()
{
    auto made = std::make_shared<GoogleHTTPClient>();
    // The registered stop holds a weak reference, so it does not keep the client alive and does
    // nothing once the client is gone.
    DC::ProcessWideThreads::addStop([weak = std::weak_ptr<GoogleHTTPClient>(made)] {
        if (const auto client = weak.lock())
            client->stop();
    });
    return made;
}

GoogleHTTPClient::GoogleHTTPClient() : GoogleHTTPClient(Timeouts{kConnectTimeout, kTotalTimeout}) {}

GoogleHTTPClient::GoogleHTTPClient(Timeouts timeouts) : timeouts_(timeouts), wakeup_(std::make_shared<Wakeup>()) {}

bool GoogleHTTPClient::startLocked()
{
    // multi_ doubles as the mark that the worker was started. It is set once under the lock and
    // stays set until the destructor, so callers may read it after unlocking when this returned
    // true.
    if (multi_)
        return true;
    if (startFailed_)
        return false;
    std::string error;
    const CurlLibrary* library = CurlLibrary::load(error);
    void* multi = library ? library->curl_multi_init() : nullptr;
    if (!multi) {
        // A failure is remembered: later requests fail at once, without another attempt or another
        // warning.
        startFailed_ = true;
        qCWarning(httpLog, "Error: %s", library ? "libcurl made no transfer handle" : error.c_str());
        return false;
    }
    multi_ = multi;
    {
        std::lock_guard lock(wakeup_->mutex);
        wakeup_->multi = multi_;
    }
    // Started last, because run() reads multi_ without the lock as its first step.
    worker_ = DC::ThreadFactory::start("http-client", [this] { run(); });
    return true;
}

GoogleHTTPClient::~GoogleHTTPClient()
{
    // The order matters: the worker is joined first, then the Wakeup is cut off under its lock so
    // that no late cancel reaches the multi handle, and only then is the handle cleaned up.
    stop();
    {
        std::lock_guard lock(wakeup_->mutex);
        wakeup_->multi = nullptr;
    }
    if (multi_)
        api().curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void GoogleHTTPClient::stop()
{
    // The thread is moved out under the lock but joined outside it, since the worker takes
    // queueMutex_ on its way out and would deadlock with a join made under it. A second stop()
    // finds an empty thread here and skips the join.
    std::thread worker;
    {
        // No request starts the worker once this is set.
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
        worker = std::move(worker_);
    }
    // Cuts short the worker's poll, which could otherwise last up to a second.
    if (multi_)
        api().curl_multi_wakeup(static_cast<CURLM*>(multi_));
    if (worker.joinable())
        worker.join();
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
        if (!stopping_ && startLocked()) {
            pending_.push_back(std::move(transfer));
        }
    }
    // A successful push leaves the pointer null, so a transfer still held here was refused. Its
    // completion runs on the caller's thread and after the lock is released, so it may itself call
    // post() without a deadlock.
    if (transfer) {
        callSafely(transfer->completion, false);
        return;
    }
    api().curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

std::shared_ptr<HttpBackend::Task> GoogleHTTPClient::get(const std::string& url, ReplyCompletion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Transfer::Kind::Get;
    transfer->url = url;
    transfer->replyCompletion = std::move(completion);
    transfer->limit = kMaxGetBytes;
    return enqueue(std::move(transfer));
}

std::shared_ptr<HttpBackend::Task> GoogleHTTPClient::download(const std::string& url, const std::string& path,
                                                              ReplyCompletion completion)
{
    auto transfer = std::make_unique<Transfer>();
    transfer->kind = Transfer::Kind::Download;
    transfer->url = url;
    transfer->path = path;
    transfer->replyCompletion = std::move(completion);
    transfer->limit = kMaxDownloadBytes;
    return enqueue(std::move(transfer));
}

std::shared_ptr<HttpBackend::Task> GoogleHTTPClient::enqueue(std::unique_ptr<Transfer> transfer)
{
    auto handle = std::make_shared<TaskHandle>(wakeup_);
    // Attached before the transfer is queued, because the worker may take it as soon as the lock
    // is released.
    transfer->handle = handle;
    {
        std::lock_guard lock(queueMutex_);
        if (!stopping_ && startLocked())
            pending_.push_back(std::move(transfer));
    }
    // As in post(), a transfer still held was refused; its completion has then run before the
    // caller receives the handle.
    if (transfer) {
        complete(*transfer, CURLE_FAILED_INIT);
        return handle;
    }
    api().curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return handle;
}

// Ends a get or a download: closes its file and reports the reply once.
void GoogleHTTPClient::complete(Transfer& transfer, int result)
{
    // Moved out and cleared, so a second call for the same transfer would report nothing.
    ReplyCompletion completion = std::move(transfer.replyCompletion);
    transfer.replyCompletion = nullptr;
    Reply& reply = transfer.result;
    if (transfer.easy) {
        api().curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &reply.status);
        // Stays negative when the server announces no length, which turns off the length
        // comparison below.
        curl_off_t length = -1;
        if (api().curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
            reply.contentLength = length;
    }
    // fclose writes out what is still buffered, so a full disk may show only here; its result
    // therefore counts. Closing before the completion runs also lets the completion read the whole
    // file.
    bool closed = true;
    if (transfer.file) {
        closed = std::fclose(transfer.file) == 0;
        transfer.file = nullptr;
    }
    // Completed means the exchange arrived whole, whatever the HTTP status: a 404 with its full
    // body is completed. With 500 bytes announced and 480 received it is not.
    reply.completed = result == CURLE_OK && closed && !transfer.writeFailed && !transfer.cancelled() &&
                      (reply.contentLength < 0 || reply.received == static_cast<std::uint64_t>(reply.contentLength));
    // CURLE_FAILED_INIT is left out because enqueue() passes it when libcurl may not have been
    // opened, and api() has no table to give then.
    if (result != CURLE_OK && result != CURLE_FAILED_INIT)
        qCWarning(httpLog, "Error: %s: %s", transfer.url.c_str(),
                  api().curl_easy_strerror(static_cast<CURLcode>(result)));
    else if (reply.completed && !reply.succeeded())
        qCWarning(httpLog, "Error: %s: HTTP status %ld", transfer.url.c_str(), reply.status);
    if (!completion)
        return;
    try {
        completion(reply);
    } catch (const std::exception& e) {
        MidiLog::coreLog.error() << "HTTP completion failed: " << e.what();
    } catch (...) {
        MidiLog::coreLog.error() << "HTTP completion failed";
    }
}

void GoogleHTTPClient::storeSession(std::shared_ptr<Session> session)
{
    std::lock_guard lock(tasksMutex_);
    tasks[taskCounter] = std::move(session);
    ++taskCounter;
}

void GoogleHTTPClient::closeAllSessions()
{
    // Works on a copy so that tasksMutex_ is free during the cancels; a session calling
    // storeSession() from there would otherwise deadlock. The copied pointers also keep each
    // session alive through its call.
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
    if (transfer->kind != Transfer::Kind::Post) {
        beginFetch(std::move(transfer));
        return;
    }
    CURL* easy = api().curl_easy_init();
    if (!easy) {
        qCWarning(httpLog, "Error: %s", "cannot create a transfer");
        callSafely(transfer->completion, false);
        return;
    }
    // From here on the Transfer's destructor cleans up the easy handle, on the early returns too.
    transfer->easy = easy;
    {
        // Every request carries the headers as they are when it starts.
        std::lock_guard lock(headersMutex_);
        if (headers)
            for (const auto& [name, value] : *headers)
                transfer->headerList = api().curl_slist_append(transfer->headerList, (name + ": " + value).c_str());
    }
    // No "Expect: 100-continue" round trip for larger bodies.
    transfer->headerList = api().curl_slist_append(transfer->headerList, "Expect:");

    api().curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    api().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // curl_easy_setopt is variadic, so nothing converts its arguments: a number must arrive as the
    // long or curl_off_t the option expects, hence the L suffixes and the casts.
    api().curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // libcurl does not copy these bytes, so the payload must stay unchanged until the transfer
    // ends. The explicit size below lets it contain zero bytes.
    api().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer->payload.data());
    api().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer->payload.size()));
    api().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
    api().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    api().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
    api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 requires the certificate to name the host; the peer check above covers only its
    // chain of trust.
    api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a process with
    // several threads.
    api().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    api().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepReply);
    api().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->reply);

    if (api().curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        qCWarning(httpLog, "Error: %s", "cannot start the transfer");
        callSafely(transfer->completion, false);
        return;
    }
    // Keyed by the easy handle, since that is what libcurl names in its message when a transfer is
    // done.
    active_[easy] = std::move(transfer);
}

void GoogleHTTPClient::beginFetch(std::unique_ptr<Transfer> transfer)
{
    // Cancelled while still queued: it is reported without a request being sent or the target file
    // being touched.
    if (transfer->cancelled()) {
        complete(*transfer, CURLE_ABORTED_BY_CALLBACK);
        return;
    }
    CURL* easy = api().curl_easy_init();
    if (!easy) {
        complete(*transfer, CURLE_FAILED_INIT);
        return;
    }
    transfer->easy = easy;
    if (transfer->kind == Transfer::Kind::Download) {
        // This empties an existing file at that path, even when the request fails later.
        transfer->file = std::fopen(transfer->path.c_str(), "wb");
        if (!transfer->file) {
            qCWarning(httpLog, "Error: cannot write %s", transfer->path.c_str());
            complete(*transfer, CURLE_WRITE_ERROR);
            return;
        }
    }
    api().curl_easy_setopt(easy, CURLOPT_URL, transfer->url.c_str());
    api().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    api().curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // A 3xx status is handed to the caller as the reply itself.
    api().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    api().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
    api().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.total.count()));
    api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    api().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    api().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Ends the transfer early when the announced length is over the limit; keepBody() catches
    // bodies that announce none.
    api().curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->limit));
    api().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, keepBody);
    // The pointer stays valid after the move into active_, which moves only the ownership.
    api().curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    if (api().curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        complete(*transfer, CURLE_FAILED_INIT);
        return;
    }
    active_[easy] = std::move(transfer);
}

void GoogleHTTPClient::finish(void* easy, int result)
{
    // A handle no longer in active_ is ignored, so a transfer cannot be reported twice.
    auto found = active_.find(easy);
    if (found == active_.end())
        return;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    active_.erase(found);
    // The easy handle must leave the multi handle before the Transfer's destructor cleans it up.
    api().curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
    if (transfer->kind != Transfer::Kind::Post) {
        complete(*transfer, result);
        return;
    }

    bool success = false;
    if (result != CURLE_OK) {
        qCWarning(httpLog, "Error: %s", api().curl_easy_strerror(static_cast<CURLcode>(result)));
    } else {
        long status = 0;
        api().curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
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
        // The queue is swapped out so that begin() runs without the lock: it may call a
        // completion, and that completion may queue a new request.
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
        api().curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = api().curl_multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE)
                finish(message->easy_handle, message->data.result);
        // Collected first, because finish() erases from active_ and would invalidate the iterator
        // of a loop running over it.
        std::vector<void*> cancelled;
        for (auto& [easy, transfer] : active_)
            if (transfer->cancelled())
                cancelled.push_back(easy);
        for (void* easy : cancelled)
            finish(easy, CURLE_ABORTED_BY_CALLBACK);

        // Woken early by a new post or by the destructor.
        api().curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }

    // Closing down: whatever has not finished fails, each exactly once.
    std::deque<std::unique_ptr<Transfer>> waiting;
    {
        // stopping_ is already set, so nothing can join the queue after this swap.
        std::lock_guard lock(queueMutex_);
        waiting.swap(pending_);
    }
    // The completions called here cannot change active_: only begin(), beginFetch() and finish()
    // do, and they run on this same thread.
    for (auto& [easy, transfer] : active_) {
        api().curl_multi_remove_handle(multi, transfer->easy);
        if (transfer->kind == Transfer::Kind::Post)
            callSafely(transfer->completion, false);
        else
            complete(*transfer, CURLE_ABORTED_BY_CALLBACK);
    }
    active_.clear();
    for (auto& transfer : waiting) {
        if (transfer->kind == Transfer::Kind::Post)
            callSafely(transfer->completion, false);
        else
            complete(*transfer, CURLE_ABORTED_BY_CALLBACK);
    }
}
