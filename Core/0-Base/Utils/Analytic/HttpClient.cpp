#include "Utils/Analytic/HttpClient.h"

#include "PlatformServices.h"

#include <arpa/inet.h>
#include <cctype>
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

// IPv4 in host order: 0/8, 10/8, 100.64/10, 127/8, 169.254/16, 172.16/12, 192.168/16.
bool isLocalIPv4(std::uint32_t address)
{
    const auto within = [address](std::uint32_t net, int bits) {
        return (address >> (32 - bits)) == (net >> (32 - bits));
    };
    return within(0x00000000u, 8) || within(0x0A000000u, 8) || within(0x64400000u, 10) || within(0x7F000000u, 8) ||
           within(0xA9FE0000u, 16) || within(0xAC100000u, 12) || within(0xC0A80000u, 16);
}

bool isLocalIPv6(const in6_addr& address)
{
    const unsigned char* b = address.s6_addr;
    static const unsigned char zero[16] = {};
    // :: and ::1
    if (std::memcmp(b, zero, 15) == 0 && b[15] <= 1)
        return true;
    // fe80::/10 link-local, fec0::/10 site-local, fc00::/7 unique local
    if ((b[0] == 0xFE && (b[1] & 0xC0) == 0x80) || (b[0] == 0xFE && (b[1] & 0xC0) == 0xC0) || (b[0] & 0xFE) == 0xFC)
        return true;
    // An IPv4 address inside: mapped (::ffff:0:0/96), compatible (::/96) or
    // translated (64:ff9b::/96).
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    static const unsigned char translated[12] = {0, 0x64, 0xFF, 0x9B, 0, 0, 0, 0, 0, 0, 0, 0};
    if (std::memcmp(b, mapped, 12) == 0 || std::memcmp(b, zero, 12) == 0 || std::memcmp(b, translated, 12) == 0) {
        const std::uint32_t v4 = (std::uint32_t(b[12]) << 24) | (std::uint32_t(b[13]) << 16) |
                                 (std::uint32_t(b[14]) << 8) | std::uint32_t(b[15]);
        return isLocalIPv4(v4);
    }
    return false;
}

bool nameEndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int escapeDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string hostOfAddress(const std::string& address)
{
    const auto scheme = address.find("://");
    if (scheme == std::string::npos)
        return {};
    const std::string raw = hostOf(address, scheme + 3);
    std::string host;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 2 < raw.size() && escapeDigit(raw[i + 1]) >= 0 && escapeDigit(raw[i + 2]) >= 0) {
            host += static_cast<char>(escapeDigit(raw[i + 1]) * 16 + escapeDigit(raw[i + 2]));
            i += 2;
        } else {
            host += raw[i];
        }
    }
    return host;
}

bool isLocalNetworkHost(const std::string& given)
{
    std::string host = given;
    // An IPv6 zone ("fe80::1%eth0") names an interface of this computer.
    if (const auto zone = host.find('%'); zone != std::string::npos && host.find(':') != std::string::npos)
        host.erase(zone);
    if (!host.empty() && host.back() == '.')
        host.pop_back();
    if (host.empty())
        return false;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1)
        return isLocalIPv6(v6);
    // inet_aton reads every form of an IPv4 address a resolver takes.
    in_addr v4{};
    if (::inet_aton(host.c_str(), &v4) != 0)
        return isLocalIPv4(ntohl(v4.s_addr));
    for (auto& c : host)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return host == "localhost" || nameEndsWith(host, ".localhost") || nameEndsWith(host, ".local");
}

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
