#pragma once

#include "DispatchQueue/DispatchQueue.h"
#include "PlatformServices.h"
#include "Utils/Analytic/HttpClient.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// The usage-analytics client. Every operation copies its arguments, queues a
// job and returns at once; the client's own worker posts the requests one at a
// time, in call order. Failures are ignored: a report that cannot be posted is
// lost.
class MixPanel {
public:
    using Properties = std::map<std::string, std::string>;

    using Settings = AnalyticsSettings;

    // How long a job sleeps at most before it looks at the alive flag again.
    static constexpr std::chrono::milliseconds kAliveCheckInterval{300};

    // The process-wide client, made on first use.
    static MixPanel& Instance();

    // Settings, distinct id (getClientId) and HTTP backend from the installed
    // platform services. The id is asked for when a report first needs it:
    // working it out hashes, which wakes the crypto library, and a run that
    // sends nothing never needs it.
    MixPanel();
    MixPanel(Settings settings, std::string distinctId, std::shared_ptr<HttpBackend> backend);
    ~MixPanel();
    MixPanel(const MixPanel&) = delete;
    MixPanel& operator=(const MixPanel&) = delete;

    void track(const std::string& event, const Properties& properties = {});
    void setProperty(const Properties& properties);
    void setPropertyExclusive(const Properties& properties);

    void AppStarted();
    void writePressed(int count);
    void connectedToPedal(std::uint16_t fidpid, const std::string& version);
    void foundPort(const std::string& name);
    void foundMidiDevice(std::uint16_t fidpid);
    void setPresetNumbers(int count);
    void setBackupNumbers(int count);
    void clickButton(const std::string& button);
    void selectHistory();
    void hotkey(const std::string& key);
    void interactWithControl(const std::string& control);

    const std::string& distinctId() const;

    // Request bodies, exactly as they go on the wire.
    static std::string eventBody(const std::string& token, std::int64_t timeMs, const std::string& distinctId,
                                 const std::string& insertId, const std::string& event, const Properties& properties);
    static std::string profileBody(const std::string& token, const std::string& distinctId,
                                   const Properties& properties);
    // Milliseconds since the epoch followed by six random digits.
    static std::string makeInsertId(std::int64_t nowMs);
    // The architecture this program was built for.
    static const char* buildArchitecture();

private:
    void stop();
    void post(std::string path, std::function<std::string()> makeBody);
    void sendProfile(const char* path, const Properties& properties);

    DispatchQueue queue_;
    std::atomic<bool> alive_{true};
    std::string endpoint_;
    std::string token_;
    std::function<std::string()> idSource_; // set by the default constructor only
    mutable std::once_flag idOnce_;
    mutable std::string distinctId_;
    HttpClient http_;

    std::mutex countsMutex_;
    std::set<std::uint16_t> reportedFidpids_;
    int highestPresetCount_ = 0;
    int highestBackupCount_ = 0;
};
