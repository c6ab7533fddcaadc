/*
 * Forwards headers and posts from a client to its backend, and turns a missing backend into an
 * immediate failure.
 */
#include "Utils/Analytic/HttpClient.h"

#include "PlatformServices.h"

std::shared_ptr<HttpBackend::Task> HttpBackend::get(const std::string&, ReplyCompletion completion)
{
    // The completion runs on the caller's thread before get returns, with a default-built Reply;
    // the task returned is null.
    if (completion)
        completion(Reply{});
    return {};
}

std::shared_ptr<HttpBackend::Task> HttpBackend::download(const std::string&, const std::string&,
                                                         ReplyCompletion completion)
{
    if (completion)
        completion(Reply{});
    return {};
}

std::shared_ptr<HttpBackend> HttpClient::sharedBackend() { return Platform::http(); }

HttpClient::HttpClient() : backend_(sharedBackend()) {}

HttpClient::HttpClient(std::shared_ptr<HttpBackend> backend) : backend_(std::move(backend)) {}

void HttpClient::setHeader(const std::string& name, const std::string& value)
{
    // Recorded even without a backend, so headers() still reports it; a repeated name overwrites
    // the earlier value.
    headers_[name] = value;
    if (backend_)
        backend_->setHeader(name, value);
}

void HttpClient::post(const std::string& url, const std::string& payload, std::function<void(bool)> completion)
{
    if (!backend_) {
        if (completion)
            completion(false);
        return;
    }
    // The wrapper allows an empty completion, which would throw std::bad_function_call if the
    // backend called it directly.
    backend_->post(url, payload, [completion = std::move(completion)](bool success) {
        if (completion)
            completion(success);
    });
}

void HttpClient::cancelAllSessions()
{
    if (backend_)
        backend_->closeAllSessions();
}
