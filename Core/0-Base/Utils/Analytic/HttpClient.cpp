#include "Utils/Analytic/HttpClient.h"

#include "PlatformServices.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>

namespace {

// The host of "scheme://[user@]host[:port][/...]", brackets kept off an IPv6 literal.
std::string hostOf(const std::string& address, std::size_t schemeLength)
{
    std::string authority = address.substr(schemeLength);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

bool isLoopbackLiteral(const std::string& host)
{
    in_addr v4{};
    if (::inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    return false;
}

} // namespace

std::string insecureAddressReason(const std::string& address)
{
    static const std::string https = "https://";
    static const std::string http = "http://";
    if (address.rfind(https, 0) == 0)
        return hostOf(address, https.size()).empty() ? "it names no host" : "";
    if (address.rfind(http, 0) == 0) {
        if (isLoopbackLiteral(hostOf(address, http.size())))
            return {};
        return "plain http is taken only from this computer (127.0.0.1 or [::1]); use https";
    }
    return "it is not an https:// address";
}

std::shared_ptr<HttpBackend::Task> HttpBackend::get(const std::string&, ReplyCompletion completion)
{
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
