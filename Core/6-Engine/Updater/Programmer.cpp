#include "Programmer.h"

#include "Connection.h"
#include "DeviceInfo.h"
#include "Timing.h"
#include "plugins/DeviceInterface.h"

#include <algorithm>
#include <any>
#include <cctype>

namespace Updater {

using ms = std::chrono::milliseconds;

TypeOfCode typeFromFilename(const std::string& path)
{
    std::string name = path;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name.find("fwu.syx") != std::string::npos || name.find("user.syx") != std::string::npos)
        return UserCode;
    if (name.find("fwd.syx") != std::string::npos)
        return DspCode;
    if (name.find("fwb.syx") != std::string::npos)
        return BootCode;
    static const std::pair<std::regex, TypeOfCode> patterns[] = {
        {std::regex("(.*)cab[0-9n]+[a-z]_(v|)([0-9])([0-9])([0-9])([0-9]).syx"), CabinetData},
        {std::regex("(.*)dsp_(v|)([0-9])([0-9])([0-9])([0-9]).syx"), DspCode},
        {std::regex("(.*)user_(v?)([0-9])([0-9])([0-9])([0-9]).syx"), UserCode},
        {std::regex("(.*)rev[0-9]_(v|)([0-9])([0-9])([0-9])([0-9]).syx"), ReverbData},
        {std::regex("(.*)fprst_(v|)([0-9])([0-9])([0-9])([0-9]).syx"), FactoryPresets},
        {std::regex(R"((.*)(x[0-9]+\.syx))"), NumberedPart},
    };
    for (const auto& [pattern, type] : patterns)
        if (std::regex_match(name, pattern))
            return type;
    return Unknown;
}

std::string codeTag(int type)
{
    switch (type) {
    case UserCode:
    case NumberedPart:
        return "fwu";
    case DspCode:
        return "fwd";
    case BootCode:
        return "fwb";
    case CabinetData:
        return "cab";
    case ReverbData:
        return "rev";
    case FactoryPresets:
        return "fprst";
    default:
        return "unk";
    }
}

FwUpdateProtocol getUpdateProtocol(const std::shared_ptr<DeviceInfo>& device, const std::string& path,
                                   const std::vector<SyxMessage>& messages, bool local)
{
    FwUpdateProtocol protocol;
    if (!device || !device->plugin)
        return protocol;
    if (messages.empty() || messages.front().size() < 7 || messages.back().size() < 7)
        return protocol;
    const int type = local ? UserCode : typeFromFilename(path);
    const auto& plugin = *device->plugin;
    if (!plugin.hasDSP() && type == DspCode)
        return protocol;
    if (type < 1 || type > 7)
        return protocol;
    const std::string base = "fwupdate." + codeTag(type);
    const std::pair<const char*, FwUpdateProtocol::Pattern*> rows[] = {
        {".response.any", &protocol.any},   {".response.bad", &protocol.bad},    {".response.failed", &protocol.failed},
        {".response.good", &protocol.good}, {".filecheck", &protocol.fileCheck},
    };
    for (const auto& [suffix, pattern] : rows) {
        const std::any value = plugin.lookup(base + suffix);
        const auto* text = std::any_cast<std::string>(&value);
        if (!text || text->empty())
            continue;
        try {
            pattern->expression = std::regex(*text, std::regex::ECMAScript);
            pattern->set = true;
        } catch (const std::regex_error&) {
        }
    }
    // Every plug-in holds the time-out; one without it keeps the default.
    const std::any timeout = plugin.lookup("command.timeout.ms");
    if (const auto* value = std::any_cast<std::int32_t>(&timeout))
        protocol.commandTimeoutMs = *value;
    return protocol;
}

namespace {

std::string upperHex(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string fileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sendsFreely(const DeviceInterface& plugin) { return plugin.hasBootcode() && !plugin.isBootcode(); }

} // namespace

void Programmer::status(const std::string& text, float fraction) const
{
    if (_statusCallback)
        _statusCallback(text, fraction);
}

void Programmer::cancelled(const std::string& text) const
{
    if (_cancelCallback)
        _cancelCallback(text);
}

bool Programmer::checkFiles(const std::shared_ptr<DeviceInfo>& device, const std::vector<std::string>& paths,
                            bool local)
{
    for (const auto& path : paths) {
        const auto raw = loadMidiFile(path);
        std::string fault = path.empty() ? "no file" : checkFirmwareMessages(raw, {device->family, device->product});
        if (fault.empty() && !local &&
            !getUpdateProtocol(device, path, loadFirmwareMessages(path), _localUpdate).isOk())
            fault = "no reply rules for this kind of file";
        if (!fault.empty()) {
            status("Firmware file check failed: " + fileName(path), 0.0f);
            return false;
        }
    }
    return true;
}

bool Programmer::deviceWentAway(const std::shared_ptr<DeviceInfo>& device)
{
    return peer_.goneAfterRefusal(device->connection);
}

bool Programmer::programDevice(const std::shared_ptr<DeviceInfo>& device, std::vector<std::string>& paths, unsigned)
{
    _cancelled = false;
    peer_.reset();
    silent_ = false;
    unanswered_ = 0;
    sentCount_ = 0;
    if (paths.empty())
        return true;
    if (!device || !device->plugin)
        return false;
    const bool local = device->plugin->getUserCtxBool("localupdate", false);
    const std::vector<std::string> files = paths;
    if (!checkFiles(device, files, local))
        return false;

    const Timing timing = Timing::current();
    for (const auto& path : files) {
        bool result = false;
        for (int attempt = 0; attempt < timing.fileAttempts && !result && !_cancelled && !interrupted(); ++attempt) {
            auto messages = loadFirmwareMessages(path);
            if (messages.empty())
                break;
            _protocol = getUpdateProtocol(device, path, messages, _localUpdate);
            if (!local && !_protocol.isOk())
                return false;
            if (messages.back().size() == 7)
                messages.pop_back();
            if (device->family == 0x17) {
                for (int run = 0; run < timing.family17Runs && !result && !_cancelled && !interrupted(); ++run)
                    result = programmingLoopFamily17(device, messages);
            } else {
                result = programmingLoop(device, messages);
            }
            Timing::sleep(ms(50));
        }
        if (!result || interrupted())
            return false;
        if (!paths.empty())
            paths.erase(paths.begin());
        Timing::sleep(ms(50));
    }

    const auto last = device->plugin->lastProgrammingMsg();
    if (last.empty())
        return true;
    int wait = 0;
    if (last.size() == 10 && last[6] == 0x1B)
        wait = std::clamp(last[7] * 128 + last[8], 0, 10000);
    if (!writeMessageFree(device, last))
        return false;
    Timing::sleep(ms(wait));
    Timing::sleep(ms(250));
    return true;
}

bool Programmer::programmingLoop(const std::shared_ptr<DeviceInfo>& device, const std::vector<SyxMessage>& messages)
{
    const int total = static_cast<int>(messages.size());
    const bool free = sendsFreely(*device->plugin);
    const auto timing = Timing::current();
    bool result = false;
    for (int pass = 1; pass <= 2 && !silent_; ++pass) {
        if (_cancelled) {
            cancelled("CANCEL! ");
            return false;
        }
        bool failed = false;
        int sent = 0;
        for (const auto& message : messages) {
            if (failed)
                break;
            bool accepted = false;
            for (int attempt = 0; attempt < timing.messageAttempts && !accepted; ++attempt) {
                if (_cancelled) {
                    cancelled("CANCEL! msgSentCnt: " + std::to_string(sent) + ", totalMsgCount: " +
                              std::to_string(total) + ", successRetryPhase: " + std::to_string(pass));
                    return false;
                }
                if (free) {
                    accepted = writeMessageFree(device, message);
                    Timing::sleep(ms(message.size() >= 8 && message[7] == 3 ? 500 : 25));
                    if (accepted && peer_.goneMeanwhile(device->connection))
                        accepted = false;
                } else {
                    accepted = writeMessage(device, message, 5000);
                }
                if (!accepted && deviceWentAway(device)) {
                    status("Write failed", total > 0 ? static_cast<float>(sent) / static_cast<float>(total) : 0.0f);
                    return false;
                }
                if (!accepted)
                    Timing::sleep(timing.retryPause);
            }
            // A device that answered none of the message's attempts is not
            // there to take the next pass either.
            if (!accepted && !free && unanswered_ >= timing.messageAttempts) {
                silent_ = true;
                status("Write failed", total > 0 ? static_cast<float>(sent) / static_cast<float>(total) : 0.0f);
                return false;
            }
            ++sent;
            const float fraction = total > 0 ? static_cast<float>(sent) / static_cast<float>(total) : 1.0f;
            if (accepted) {
                status("Programming " + std::to_string(static_cast<int>(fraction * 100.0f)) + "%", fraction);
            } else {
                failed = true;
                status("Write failed", fraction);
            }
        }
        if (!failed) {
            result = sent == total;
            break;
        }
    }
    if (device->family == 0x18)
        writeMessage(device, {0xF0, 0x00, 0x01, 0x55, 0x18, 0x01, 0x1B, 0x09, 0x58, 0xF7}, 10000);
    return result;
}

bool Programmer::programmingLoopFamily17(const std::shared_ptr<DeviceInfo>& device,
                                         const std::vector<SyxMessage>& messages)
{
    const int total = static_cast<int>(messages.size());
    const bool free = sendsFreely(*device->plugin);
    const int repetitions = !messages.empty() && messages.front().size() >= 8 && messages.front()[7] == 0x20 ? 2 : 1;
    const auto timing = Timing::current();
    for (int pass = 1; pass <= 2 && !silent_; ++pass) {
        if (_cancelled) {
            cancelled("CANCEL! ");
            return false;
        }
        bool failed = false;
        int sent = 0;
        for (int repetition = 0; repetition < repetitions && !failed; ++repetition) {
            sent = 0;
            for (const auto& message : messages) {
                if (failed)
                    break;
                bool accepted = false;
                for (int attempt = 0; attempt < timing.messageAttempts && !accepted; ++attempt) {
                    if (_cancelled) {
                        cancelled("CANCEL! msgSentCnt: " + std::to_string(sent) + ", totalMsgCount: " +
                                  std::to_string(total) + ", successRetryPhase: " + std::to_string(pass));
                        return false;
                    }
                    if (free) {
                        accepted = writeMessageFree(device, message);
                        Timing::sleep(ms(message.size() >= 8 && message[7] == 3 ? 500 : 25));
                        if (accepted && peer_.goneMeanwhile(device->connection))
                            accepted = false;
                    } else {
                        accepted = writeMessage(device, message, 200);
                        if (!accepted) {
                            deviceWentAway(device);
                            return false;
                        }
                    }
                    if (!accepted && deviceWentAway(device))
                        return false;
                    if (!accepted)
                        Timing::sleep(timing.retryPause);
                }
                ++sent;
                const float fraction = total > 0 ? static_cast<float>(sent) / static_cast<float>(total) : 1.0f;
                if (accepted) {
                    status("Programming " + std::to_string(static_cast<int>(fraction * 100.0f)) + "%", fraction);
                } else {
                    failed = true;
                    status("Write failed", fraction);
                }
            }
        }
        if (!failed)
            return sent == total;
    }
    return false;
}

bool Programmer::writeMessage(const std::shared_ptr<DeviceInfo>& device, const SyxMessage& message, int timeoutMs)
{
    if (!device || !device->connection || !device->connection->isConnectionOpened())
        return false;
    ++sentCount_;
    std::vector<std::uint8_t> reply;
    device->connection->sendAndWait(message, &reply, timeoutMs);
    if (reply.empty()) {
        ++unanswered_;
        return false;
    }
    unanswered_ = 0;
    const std::string text = upperHex(reply);
    if (_protocol.bad.matches(text) || _protocol.failed.matches(text))
        return false;
    return _protocol.good.matches(text);
}

bool Programmer::writeMessageFree(const std::shared_ptr<DeviceInfo>& device, const SyxMessage& message)
{
    if (!device || !device->connection || !device->connection->isConnectionOpened())
        return false;
    ++sentCount_;
    return device->connection->sendWithoutResponse(message);
}

} // namespace Updater
