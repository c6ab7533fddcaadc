#pragma once

// Sends the messages of firmware files to a device and judges each reply by
// the patterns of the device's plug-in for the kind of firmware part.

#include "PeerWatch.h"
#include "import/MidiFile.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace Updater {

class DeviceInfo;

enum TypeOfCode {
    Unknown = 0,
    UserCode = 1,
    DspCode = 2,
    NumberedPart = 3,
    BootCode = 8,
    CabinetData = 9,
    ReverbData = 10,
    FactoryPresets = 11,
};

TypeOfCode typeFromFilename(const std::string& path);
// "fwu", "fwd", "fwb", "cab", "rev", "fprst"; "unk" for any other value.
std::string codeTag(int type);

// The reply rules of one firmware part.
struct FwUpdateProtocol {
    struct Pattern {
        std::regex expression;
        bool set = false;
        bool matches(const std::string& text) const { return set && std::regex_match(text, expression); }
    };
    Pattern any;
    Pattern bad;
    Pattern failed;
    Pattern good;
    Pattern fileCheck;
    int commandTimeoutMs = 5500;

    bool isOk() const { return any.set && bad.set && failed.set && good.set && fileCheck.set; }
};

FwUpdateProtocol getUpdateProtocol(const std::shared_ptr<DeviceInfo>& device, const std::string& path,
                                   const std::vector<SyxMessage>& messages, bool local);

class Programmer {
public:
    using StatusCallback = std::function<void(const std::string& text, float fraction)>;
    using CancelCallback = std::function<void(const std::string& text)>;

    // Checks every file, then programs them in order; false at the first file
    // that fails its check or its attempts, and the files after it are not
    // sent. The device's last programming message follows only when every
    // file went through. An empty list is true; an empty path fails.
    bool programDevice(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string>& paths, unsigned gender = 0);
    bool programmingLoop(const std::shared_ptr<DeviceInfo>& device, const std::vector<SyxMessage>& messages);
    bool programmingLoopFamily17(const std::shared_ptr<DeviceInfo>& device, const std::vector<SyxMessage>& messages);
    bool writeMessage(const std::shared_ptr<DeviceInfo>& device, const SyxMessage& message, int timeoutMs);
    bool writeMessageFree(const std::shared_ptr<DeviceInfo>& device, const SyxMessage& message);
    void cancel() { _cancelled = true; }

    // Firmware messages sent by the last programDevice: none means the device
    // got nothing of the files.
    int messagesSent() const { return sentCount_; }
    // True when the last programDevice ended because the device went away
    // (its port is no longer listed) in the middle of it, or answered none of
    // one message's attempts; cleared by the next.
    bool interrupted() const { return peer_.gone() || silent_; }
    void clearInterrupted()
    {
        peer_.reset();
        silent_ = false;
    }

    std::atomic<bool> _cancelled{false};
    StatusCallback _statusCallback;
    CancelCallback _cancelCallback;
    FwUpdateProtocol _protocol;
    bool _localUpdate = false;

private:
    void status(const std::string& text, float fraction) const;
    void cancelled(const std::string& text) const;
    // Every file's messages checked; false (and the check text reported) for the first that fails.
    bool checkFiles(const std::shared_ptr<DeviceInfo>& device, const std::vector<std::string>& paths, bool local);
    // After a message that was not taken: true (and the run marked
    // interrupted) when the device's port has gone.
    bool deviceWentAway(const std::shared_ptr<DeviceInfo>& device);

    std::atomic<int> sentCount_{0};
    PeerWatch peer_;
    // Set when the device answered none of one message's attempts.
    std::atomic<bool> silent_{false};
    // Acknowledged sends in a row that no reply of any kind followed.
    int unanswered_ = 0;
};

} // namespace Updater
