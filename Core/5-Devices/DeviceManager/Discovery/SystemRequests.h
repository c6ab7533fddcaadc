#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class ConnectionRequest;

// One outstanding serial-number request to one pedal.
class ESNRequest {
public:
    ESNRequest() = default;

    bool wait();
    bool setResponse(const std::string& serial);
    std::string response() const;

    std::function<void(const std::string&)> callback;
    std::shared_ptr<ConnectionRequest> request;
    int timeout = 500; // milliseconds

private:
    std::string response_;
    mutable std::mutex mutex_;
    std::condition_variable condition_;
    bool responded_ = false;
};
