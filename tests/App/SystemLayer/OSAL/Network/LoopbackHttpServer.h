#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP/1.1 server on 127.0.0.1 at a random port. Each connection gets one
// request, answered with the configured status after an optional delay, or
// never answered at all. Every loop polls with a short time-out and ends when
// the server is destroyed.
class LoopbackHttpServer {
public:
    struct Request {
        std::string method;
        std::string target;
        std::map<std::string, std::string> headers; // names in lower case
        std::string body;
    };

    struct Options {
        int status = 200;
        bool answer = true;
        std::chrono::milliseconds delay{0};
    };

    LoopbackHttpServer() : LoopbackHttpServer(Options{}) {}

    explicit LoopbackHttpServer(Options options) : options_(options)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~LoopbackHttpServer()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        acceptor_.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(mutex_);
            connections.swap(connections_);
        }
        for (auto& connection : connections)
            connection.join();
        ::close(listener_);
    }

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
    }

    std::vector<Request> requests()
    {
        std::lock_guard lock(mutex_);
        return requests_;
    }

    int maxConcurrent()
    {
        std::lock_guard lock(mutex_);
        return maxConcurrent_;
    }

    // A loopback port that nobody listens on (refuses connections).
    static std::uint16_t closedPort()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    }

private:
    bool readable(int fd)
    {
        pollfd entry{fd, POLLIN, 0};
        return ::poll(&entry, 1, 20) > 0;
    }

    void acceptLoop()
    {
        while (!stop_) {
            if (!readable(listener_))
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard lock(mutex_);
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd)
    {
        {
            std::lock_guard lock(mutex_);
            maxConcurrent_ = std::max(maxConcurrent_, ++concurrent_);
        }
        Request request;
        if (readRequest(fd, request)) {
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
            }
            changed_.notify_all();
            if (options_.answer) {
                // A slow server: the reply waits out the delay, or the server's end.
                {
                    std::unique_lock lock(mutex_);
                    changed_.wait_for(lock, options_.delay, [this] { return stop_.load(); });
                }
                const std::string reply = "HTTP/1.1 " + std::to_string(options_.status) +
                                          " Test\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
                {
                    // Counted as finished before the client can see the reply.
                    std::lock_guard lock(mutex_);
                    --concurrent_;
                }
                (void)::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
                drainUntilClosed(fd);
                ::close(fd);
                return;
            }
            drainUntilClosed(fd);
        }
        {
            std::lock_guard lock(mutex_);
            --concurrent_;
        }
        ::close(fd);
    }

    // Holds the connection until the client closes it or the server stops.
    void drainUntilClosed(int fd)
    {
        char buffer[512];
        while (!stop_) {
            if (!readable(fd))
                continue;
            if (::recv(fd, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }

    bool readRequest(int fd, Request& request)
    {
        std::string data;
        std::size_t headerEnd = std::string::npos;
        std::size_t bodyLength = 0;
        char buffer[4096];
        while (!stop_) {
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + bodyLength)
                break;
            if (!readable(fd))
                continue;
            const auto got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                return false;
            data.append(buffer, static_cast<std::size_t>(got));
            if (headerEnd == std::string::npos && (headerEnd = data.find("\r\n\r\n")) != std::string::npos) {
                parseHead(data.substr(0, headerEnd), request);
                const auto length = request.headers.find("content-length");
                bodyLength = length == request.headers.end() ? 0 : std::stoul(length->second);
            }
        }
        if (headerEnd == std::string::npos)
            return false;
        request.body = data.substr(headerEnd + 4, bodyLength);
        return true;
    }

    static void parseHead(const std::string& head, Request& request)
    {
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const auto space = first.find(' ');
        request.method = first.substr(0, space);
        request.target = first.substr(space + 1, first.rfind(' ') - space - 1);
        while (lineEnd != std::string::npos) {
            const std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
    }

    const Options options_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::thread> connections_;
    std::vector<Request> requests_;
    int concurrent_ = 0;
    int maxConcurrent_ = 0;
};
