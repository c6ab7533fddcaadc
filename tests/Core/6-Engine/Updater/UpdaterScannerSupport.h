#pragma once

// The updater's device search on the in-process MIDI service: simulated
// pedals, short waits, and waits for what the scanner does.

#include "PlatformServices.h"
#include "SimPedal.h"
#include "Updater/DeviceScanner.h"
#include "Updater/Timing.h"
#include "Updater/plugins/PluginFactory.h"
#include "VirtualMidi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace UpdaterScan {

using namespace std::chrono_literals;

// Replies come within milliseconds on the in-process service; the waits are
// still long enough for a loaded machine.
inline Updater::Timing fastTiming()
{
    Updater::Timing t;
    t.replyWait = 400ms;
    t.roundPause = 10ms;
    t.scanPoll = 5ms;
    t.findAttempts = 65;
    t.connectionReplyWait = 300ms;
    t.portLock = 400ms;
    return t;
}

inline std::shared_ptr<PedalSim::SimPedal> pedal(const char* name, std::string firmware = "0105", bool boot = false,
                                                 PedalSim::Message serial = {})
{
    PedalSim::PedalConfig config;
    config.model = PedalSim::findModel(name).value();
    config.firmware = std::move(firmware);
    config.serial = serial.empty() ? PedalSim::defaultSerial(config.model, 7) : std::move(serial);
    config.boot = boot;
    return std::make_shared<PedalSim::SimPedal>(config);
}

// The serial number as the updater keeps it: upper-case hex text.
inline std::string serialText(const PedalSim::SimPedal& pedal)
{
    static const char* digits = "0123456789ABCDEF";
    std::string text;
    for (unsigned char b : pedal.config().serial) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

inline std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline bool isSerialRequest(const PedalSim::Message& m)
{
    return m.size() == 8 && m[0] == 0xF0 && m[1] == 0x00 && m[2] == 0x01 && m[3] == 0x55 && m[6] == 0x21;
}

// A plug-in standing in for a model's, which the factory does not have yet.
class StandInPlugin final : public Updater::DeviceInterface {
public:
    explicit StandInPlugin(std::uint32_t code) : code_(code) {}
    bool isNak(std::vector<std::uint8_t>) override { return false; }
    std::string classVersion() override { return "0.0.0.1"; }
    std::string productPortName() const override { return {}; }
    std::string productName() const override { return "Stand-in"; }
    std::uint32_t fidpid() override { return code_; }
    std::any lookup(std::string) const override { return {}; }
    std::int32_t lookupInt(std::string) const override { return 0; }
    std::string lookupStr(std::string) const override { return {}; }
    bool isBootcode() const override { return (code_ & 0x40) != 0; }

private:
    std::uint32_t code_;
};

inline std::unique_ptr<Updater::ScopedPluginOverride> standIn(std::uint32_t fidpid)
{
    return std::make_unique<Updater::ScopedPluginOverride>(
        fidpid, [fidpid] { return std::make_shared<StandInPlugin>(((fidpid >> 8) << 16) | (fidpid & 0xFF)); });
}

// A hub installed as the MIDI back end, and a scanner of its own per test.
struct ScanRig {
    explicit ScanRig(Updater::Timing waits = fastTiming()) : timing(std::move(waits))
    {
        hub = std::make_shared<PedalSim::VirtualMidi>();
        services.emplace([this](PlatformServices& s) { s.midi = hub; });
        scanner = std::make_unique<Updater::DeviceScanner>();
    }
    ~ScanRig()
    {
        scanner.reset();
        services.reset();
    }

    // Waits round after round until the condition holds; false when it never did. A loaded
    // machine can run many rounds before a simulated pedal's answer is read: the cap only ends
    // a wait for something that never comes.
    bool waitFor(const std::function<bool()>& condition, int maxRounds = 1000)
    {
        for (int i = 0; i < maxRounds; ++i) {
            if (condition())
                return true;
            if (!scanner->waitForRounds(1, 60s))
                return false;
        }
        return condition();
    }

    std::optional<Updater::DeviceInfo> device(const PedalSim::SimPedal& p) const
    {
        return scanner->deviceCopy(serialText(p));
    }
    bool isListed(const PedalSim::SimPedal& p)
    {
        for (const auto& d : scanner->doScan(1))
            if (d->esn == bytesOf(serialText(p)))
                return true;
        return false;
    }

    Updater::ScopedTiming timing;
    std::shared_ptr<PedalSim::VirtualMidi> hub;
    std::optional<Platform::ScopedServices> services;
    std::unique_ptr<Updater::DeviceScanner> scanner;
};

} // namespace UpdaterScan
