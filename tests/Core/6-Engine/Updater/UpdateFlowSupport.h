#pragma once

// The update engine against simulated pedals on the in-process MIDI service:
// plug-ins written for the tests in the form of the models' tables, pedals
// with their update modes, firmware files of test images, and a record of
// the waits the flows asked for.

#include "FirmwareMode.h"
#include "UpdaterScannerSupport.h"
#include "Updater/FwUpdateViewController.h"
#include "Updater/plugins/PluginFactory.h"

#include <atomic>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace UpdateFlow {

using namespace std::chrono_literals;
using UpdaterScan::bytesOf;
using UpdaterScan::serialText;

// What a plug-in of the tests is: the device bytes, the class form, the
// reply form and whether it describes the bootloader.
struct PluginSpec {
    std::uint16_t fidpid = 0; // 16-bit, as the factory is asked
    bool longForm = false;
    bool subCode = true;
    bool dsp = true;
    std::uint8_t userLoader = 0x00;
};

inline std::string hex2(unsigned v)
{
    char t[3];
    std::snprintf(t, sizeof t, "%02X", v & 0xFF);
    return t;
}

class FixturePlugin final : public Updater::TableDeviceInterface {
public:
    explicit FixturePlugin(PluginSpec spec) : TableDeviceInterface(table(spec)), spec_(spec) {}

    bool isNak(std::vector<std::uint8_t> r) override { return r.size() < 8 || r[7] == 0x46; }
    std::string classVersion() override { return "0.0.0.1"; }
    bool hasBootcode() const override { return !spec_.longForm; }
    std::vector<std::uint8_t> lastProgrammingMsg() const override
    {
        if (!spec_.longForm)
            return {};
        return {0xF0, 0x00, 0x01, 0x55, family(), product(), 0x1B, 0x02, 0x00, 0xF7};
    }
    std::string productPortName() const override { return spec_.longForm ? "" : "Fixture"; }
    std::string productName() const override { return "Fixture"; }
    std::uint32_t fidpid() override { return (family() << 16) | product(); }
    bool isBootcode() const override { return (product() & 0xF0) == 0x40; }

private:
    std::uint8_t family() const { return static_cast<std::uint8_t>(spec_.fidpid >> 8); }
    std::uint8_t product() const { return static_cast<std::uint8_t>(spec_.fidpid & 0xFF); }

    static Table table(const PluginSpec& s)
    {
        const std::string fam = hex2(s.fidpid >> 8);
        const std::string prd = hex2(s.fidpid);
        const std::string head = "F0 00 01 55 " + fam + " " + prd + " ";
        const std::string any = "F0 00 01 55 " + fam + " .. ";
        const std::string sub = s.subCode ? "0C " : "";
        Table t{
            {"reset", head + "1B 09 58 F7"},
            {"loader.set.dfu", head + "1C 01 F7"},
            {"loader.set.user", head + "1C " + hex2(s.userLoader) + " F7"},
            {"loader.set.boot", head + "1C 02 F7"},
            {"command.timeout.ms", std::int32_t{2200}},
            {"fwupdate.fwu.filecheck", head + "43 0C" + std::string(16 * 3, ' ') + " F7"},
        };
        std::vector<std::string> tags{"fwu"};
        if (s.dsp) {
            tags.push_back("fwd");
            t["id.dsp1"] = head + "42 09 F7";
            t["fwupdate.fwd.filecheck"] = any + "42 0C .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. F7";
        }
        t["fwupdate.fwu.filecheck"] = head + "43 0C .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. .. F7";
        for (const auto& tag : tags) {
            const std::string key = "fwupdate." + tag + ".response.";
            t[key + "any"] = head + "4[23] " + sub + ".. F7";
            t[key + "good"] = any + "4[23] " + sub + "00 F7";
            t[key + "bad"] = any + "4[23] " + sub + "01 F7";
            t[key + "failed"] = any + "4[23] " + sub + "02 F7";
        }
        return t;
    }

    PluginSpec spec_;
};

// The factory answers the code with a plug-in of the spec while it lives.
inline std::unique_ptr<Updater::ScopedPluginOverride> fixture(PluginSpec spec)
{
    return std::make_unique<Updater::ScopedPluginOverride>(spec.fidpid,
                                                           [spec] { return std::make_shared<FixturePlugin>(spec); });
}

// A model's application plug-in and, for the short form, its bootloader's.
struct ModelFixtures {
    std::vector<std::unique_ptr<Updater::ScopedPluginOverride>> overrides;
};
inline ModelFixtures fixturesFor(std::uint16_t fidpid, bool dsp = true)
{
    const auto model = PedalSim::updateModel(fidpid).value();
    ModelFixtures f;
    const bool longForm = model.form == PedalSim::UpdateForm::Long;
    f.overrides.push_back(fixture({fidpid, longForm, model.subCodeReplies, dsp, model.userLoader}));
    if (!longForm)
        f.overrides.push_back(
            fixture({static_cast<std::uint16_t>(fidpid + 0x40), false, model.subCodeReplies, dsp, model.userLoader}));
    return f;
}

// The waits the flows asked for, in order.
class WaitLog {
public:
    void add(std::chrono::milliseconds w)
    {
        std::lock_guard lock(mutex_);
        waits_.push_back(static_cast<int>(w.count()));
    }
    std::vector<int> waits() const
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        waits_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<int> waits_;
};

// Short waits; each wait of a flow is logged and first lets the pedals take
// what was sent before it (`hub`), as the real waits give a pedal time to.
inline Updater::Timing flowTiming(WaitLog* log, double scale = 0.005, std::function<void()> settle = {})
{
    auto t = UpdaterScan::fastTiming();
    t.findAttempts = 400;
    t.waitScale = scale;
    t.waitObserver = [log, settle](std::chrono::milliseconds w) {
        if (log)
            log->add(w);
        if (settle)
            settle();
    };
    return t;
}

// The waits of a run against the simulator over JACK: the replies keep their
// full wait, which a loaded machine needs; the flows' fixed waits run at a
// quarter, and the scanner polls between rounds and look-ups more often. A
// look-up's attempts only end a wait for a pedal that never comes: after a
// reset a loaded machine can take long to list a pedal again.
inline Updater::Timing jackTiming()
{
    auto t = Updater::Timing::current();
    t.waitScale = 0.25;
    t.roundPause = 100ms;
    t.scanPoll = 50ms;
    t.findAttempts = 2000;
    return t;
}

// The device's code and version as the scanner lists it ("1904 105"), empty
// while the record is missing or offline.
inline std::string listing(const std::optional<Updater::DeviceInfo>& d)
{
    if (!d || !d->online)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%04X %c%c%c", d->getFidPid2Bytes(), d->versionMajor, d->versionMinorTens,
                  d->versionMinorUnits);
    return text;
}

// Waits until the scanner lists the serial number as `wanted` (listing's
// form). The limit only ends a wait for something that never comes.
inline bool waitListedAs(Updater::DeviceScanner& scanner, const std::string& serial, const std::string& wanted)
{
    return scanner.waitForDevice(
        serial, [&](const Updater::DeviceInfo& d) { return listing(d) == wanted; }, std::chrono::seconds(60));
}

// Lets the scanner run until it lists the serial number as wanted, then holds
// it again, as the updater has it before a flow.
inline bool listedThenHeld(Updater::DeviceScanner& scanner, const std::string& serial, const std::string& wanted)
{
    scanner.resume();
    const bool listed = waitListedAs(scanner, serial, wanted);
    scanner.pause();
    return scanner.waitUntilHeld(std::chrono::seconds(60)) && listed;
}

// A folder of the test's own, removed at its end.
struct TempDir {
    TempDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path() / ("orvel-fw-" + std::string(info->test_suite_name()) + "-" +
                                                         info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string write(const std::string& name, const std::vector<unsigned char>& bytes) const
    {
        const auto file = (path / name).string();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
    std::string write(const std::string& name, const std::vector<PedalSim::Message>& messages) const
    {
        return write(name, PedalSim::fileBytes(messages));
    }
    std::filesystem::path path;
};

// What the simulator recorded for the pedal of that model and serial number
// (hex text); empty when it recorded nothing.
inline std::vector<unsigned char> recordedImage(const TempDir& dir, const char* model, const std::string& serial)
{
    PedalSim::PedalConfig config;
    config.model = PedalSim::findModel(model).value();
    for (std::size_t i = 0; i + 1 < serial.size(); i += 2)
        config.serial.push_back(static_cast<unsigned char>(std::stoi(serial.substr(i, 2), nullptr, 16)));
    std::ifstream in(PedalSim::recordPath(dir.path.string(), config), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool isFirmwareMessage(const PedalSim::Message& m)
{
    return m.size() >= 10 && m[0] == 0xF0 && m[3] == 0x55 && (m[6] == 0x42 || m[6] == 0x43);
}
inline bool isLoader(const PedalSim::Message& m, std::uint8_t loader)
{
    return m.size() == 9 && m[6] == 0x1C && m[7] == loader;
}
inline bool isReset(const PedalSim::Message& m) { return m.size() == 10 && m[6] == 0x1B && m[7] == 0x09; }
inline bool isRestart(const PedalSim::Message& m) { return m.size() == 10 && m[6] == 0x1B && m[7] == 0x02; }

// What the update flows send, the scanner's queries aside.
inline bool isUpdateTraffic(const PedalSim::Message& m)
{
    return isFirmwareMessage(m) || (m.size() >= 8 && m[0] == 0xF0 && m[3] == 0x55 && (m[6] == 0x1B || m[6] == 0x1C));
}

inline std::size_t count(const PedalSim::SimPedal& p, bool (*match)(const PedalSim::Message&))
{
    std::size_t n = 0;
    for (const auto& r : p.received())
        n += match(r.bytes) ? 1 : 0;
    return n;
}

// A scanner on the hub, a pedal with its update mode and the state machine.
struct FlowRig {
    explicit FlowRig(double scale = 0.005)
        : scan(flowTiming(&waits, scale, [this] {
              if (scan.hub)
                  scan.hub->drain();
          }))
    {
    }

    std::shared_ptr<PedalSim::SimPedal> plug(const char* model, std::string firmware = "0105", bool boot = false,
                                             PedalSim::FirmwareFaults faults = {})
    {
        pedal = UpdaterScan::pedal(model, std::move(firmware), boot);
        responder = PedalSim::FirmwareResponder::install(*pedal, faults, dir.path.string());
        port = scan.hub->plug(pedal);
        return pedal;
    }
    // Starts the scanner and waits until it lists the pedal.
    void waitListed()
    {
        scan.scanner->startDemon();
        ASSERT_TRUE(scan.waitFor([&] { return scan.isListed(*pedal); }, 200));
    }
    std::vector<std::uint8_t> esn() const { return bytesOf(serialText(*pedal)); }
    // The pair the last plug made.
    PedalSim::VirtualMidi::PortId port = 0;
    std::vector<unsigned char> recorded() const
    {
        return recordedImage(dir, pedal->config().model.name.c_str(), serialText(*pedal));
    }
    // The pedal's state as the scanner last read it.
    std::optional<Updater::DeviceInfo> listed() { return scan.device(*pedal); }
    // A test image of the model, stored as MODEL_VERSION_fwu.syx.
    std::string image(const char* model, const std::string& version, int data = 3, std::uint8_t product = 0)
    {
        const auto m = PedalSim::findModel(model).value();
        return dir.write(std::string(model) + "_" + version + "_fwu.syx",
                         PedalSim::testImage(m, version, data, 32, 0x0C, product));
    }

    WaitLog waits;
    UpdaterScan::ScanRig scan;
    TempDir dir;
    std::shared_ptr<PedalSim::SimPedal> pedal;
    std::shared_ptr<PedalSim::FirmwareResponder> responder;
};

// The state machine on the rig's scanner, counting its look-ups.
struct MachineRig : FlowRig {
    explicit MachineRig(double scale = 0.005) : FlowRig(scale), machine(scan.scanner.get())
    {
        machine.lookupObserver = [this](const std::shared_ptr<Updater::DeviceInfo>&) { ++lookups; };
    }
    // The pedal listed, the scanner held as the view model leaves it before a flow.
    void ready()
    {
        waitListed();
        scan.scanner->pause();
        ASSERT_TRUE(scan.scanner->waitUntilHeld(60s));
        pedal->clearReceived();
    }
    bool local(const std::vector<std::string>& files)
    {
        Updater::DFUData dfu;
        return machine.doLocalUpdate(esn(), files, dfu);
    }
    bool server(const std::vector<std::string>& files)
    {
        Updater::DFUData dfu;
        return machine.doServerUpdate(esn(), files, dfu);
    }
    // The pedal online again in the wanted mode and version.
    bool listedAs(int fidpid, const std::string& version)
    {
        scan.scanner->resume();
        return scan.waitFor(
            [&] {
                const auto d = listed();
                return d && d->online && d->getFidPid2Bytes() == fidpid &&
                       std::string{d->versionMajor, d->versionMinorTens, d->versionMinorUnits} == version;
            },
            400);
    }
    Updater::FwUpdateViewController machine;
    std::atomic<int> lookups{0};
};

} // namespace UpdateFlow
