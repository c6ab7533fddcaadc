// The updates that go through the Kavrinth bootloader control: a
// Kavrinth-platform pedal's single firmware file, and the JQ models' parts.
// Every file is checked before anything is sent to the device.

#include "FwUpdateViewController.h"

#include "DeviceInfo.h"
#include "DeviceScanner.h"
#include "PeerWatch.h"
#include "Profiles/ModelProfile.h"
#include "Ports.h"
#include "Timing.h"
#include "import/MidiFile.h"
#include "plugins/Kavrinth/DcBootControl.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <thread>

namespace Updater {

namespace {

bool isBlank(const SyxMessage& m)
{
    return std::all_of(m.begin(), m.end(),
                       [](std::uint8_t b) { return b == ' ' || b == '\r' || b == '\n' || b == '\t'; });
}

std::vector<SyxMessage> withoutBlanks(const std::vector<SyxMessage>& raw)
{
    std::vector<SyxMessage> messages;
    for (const auto& m : raw)
        if (!isBlank(m))
            messages.push_back(m);
    return messages;
}

std::string hexText(const SyxMessage& m)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < m.size(); ++i) {
        std::snprintf(byte, sizeof byte, i ? " %02X" : "%02X", m[i]);
        text += byte;
    }
    return text;
}

std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

std::string percent(double done, double total) { return std::to_string(std::lround(done * 100.0 / total)) + "%"; }

const SyxMessage kEnterBoot{0xF0, 0x00, 0x01, 0x55, 0x42, 0x11, 0xF7};
const SyxMessage kLeaveBoot{0xF0, 0x00, 0x01, 0x55, 0x42, 0x01, 0xF7};

// The six lists of a JQ update, in the order they are sent.
enum JQPart { JQBootloader, JQTables, JQUICode, JQUserCode, JQRootFileSystem, ImpulseResponses, Unclassified };

JQPart classify(const std::vector<SyxMessage>& messages)
{
    if (messages.empty() || messages.front().size() < 8)
        return Unclassified;
    const auto& first = messages.front();
    if (first[6] == 'P')
        return ImpulseResponses;
    if (first[6] != 'C')
        return Unclassified;
    switch (first[7]) {
    case '#':
    case ' ':
        return JQBootloader;
    case '%':
        return JQTables;
    case '$':
        return JQUICode;
    case '"':
        return JQUserCode;
    case '&':
        return JQRootFileSystem;
    default:
        return Unclassified;
    }
}

// What the user is told a JQ part is, in the order they are sent.
constexpr const char* kJQPartNames[] = {"bootloader", "tables",           "UI code",
                                        "user code",  "root file system", "impulse responses"};

// Follows a device's output port, by its name, through the restart the
// device was told to make: the service lists the port under that name, and
// tells it by besides (on JACK, by the client that owns it), while the device
// has not left yet; then not at all; then as another port once the device is
// back. A port that goes once more after that is a device that went.
class RestartWatch {
public:
    enum class Seen { NotLeft, Away, Back, Gone };

    explicit RestartWatch(const std::shared_ptr<Connection>& connection)
    {
        const auto midi = std::dynamic_pointer_cast<MidiConnection>(connection);
        if (const auto out = midi ? midi->outPort() : nullptr)
            name_ = out->name;
        if (const auto backend = MidiIO::backend())
            list_ = backend->createOutputList(std::string(updaterClientName));
        if (list_)
            list_->setErrorCallback([](MidiIO::ErrorType, const std::string&) {});
        before_ = listedIdentity();
    }

    Seen look()
    {
        const auto identity = listedIdentity();
        if (!identity)
            seen_ = seen_ == Seen::Back || seen_ == Seen::Gone ? Seen::Gone : Seen::Away;
        else if (seen_ == Seen::Away || (seen_ == Seen::NotLeft && identity != before_))
            seen_ = Seen::Back;
        return seen_;
    }

private:
    // The identity of the port listed under the name; none while no port is.
    std::optional<std::string> listedIdentity()
    {
        if (!list_ || name_.empty())
            return std::nullopt;
        const unsigned count = list_->getPortCount();
        for (unsigned i = 0; i < count; ++i)
            if (list_->getPortName(i) == name_)
                return list_->getPortIdentity(i);
        return std::nullopt;
    }

    std::string name_;
    std::unique_ptr<MidiIO::Port> list_;
    std::optional<std::string> before_;
    Seen seen_ = Seen::NotLeft;
};

// An impulse-response data frame's length field names the bytes its packed payload unpacks to.
bool framesAddUp(const std::vector<SyxMessage>& messages)
{
    for (const auto& m : messages) {
        if (m.size() < 11 || m[6] != 'P' || m[7] != 0x01)
            continue;
        const std::size_t length = (static_cast<std::size_t>(m[8]) << 7) | m[9];
        const auto payload = FileBufferConverter::Syx7to8(std::vector<std::uint8_t>(m.begin() + 10, m.end() - 1));
        if (payload.size() != length)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<DeviceInfo> FwUpdateViewController::findAfresh(int attempts)
{
    scanner().reset();
    scanner().resume();
    for (int i = 0; i < attempts; ++i) {
        auto device = lookUp();
        if (!device)
            continue;
        // Held before it is used: the round under way may still drop it.
        scanner().pause();
        if (scanner().isListed(device))
            return device;
        scanner().resume();
    }
    return nullptr;
}

bool FwUpdateViewController::doKavrinthUpdate(const std::string& path, const std::vector<std::uint8_t>& esn,
                                              const FlowProgress& progress)
{
    const auto timing = Timing::current().kavrinth;
    const auto report = [&](float fraction, const std::string& text, bool busy) {
        if (progress)
            progress(fraction, text, busy);
    };
    const auto refuse = [&] {
        report(0, "Firmware file check failed: " + fileName(path), false);
        return false;
    };
    _esn = esn;
    deviceWentAway_ = false;
    unsentParts_.clear();
    const auto raw = loadMidiFile(path);
    if (raw.empty())
        return false;
    // Whole messages of the maker, nothing between them, and every message
    // the flow writes long enough to carry its byte 8.
    if (!checkFirmwareMessages(raw, {0x7F, 0}).empty())
        return refuse();
    std::vector<SyxMessage> data;
    for (const auto& m : withoutBlanks(raw))
        if (m != kEnterBoot && m != kLeaveBoot)
            data.push_back(m);
    if (data.empty() || std::any_of(data.begin() + 1, data.end(), [](const SyxMessage& m) { return m.size() < 9; }))
        return refuse();

    _deviceInfo = findAfresh(timing.lookups);
    deviceWentAway_ = !_deviceInfo;
    if (!_deviceInfo || !_deviceInfo->connection || _deviceInfo->connection->kind != 1)
        return false;
    _deviceInfo->connection->setExclusive(true);
    scanner().pause();
    const int family = _deviceInfo->family;
    // A pedal that an interrupted update left in its bootloader reports its
    // product with the bootloader bit.
    const int product = _deviceInfo->product & ~0x40;
    const auto connection = _deviceInfo->connection;
    DcBootControl control(std::static_pointer_cast<MidiConnection>(connection), {family, product});
    // A step the pedal did not answer ends the update at once when the pedal
    // has gone: it is to be connected again, its bootloader finishes it.
    PeerWatch peer;
    const auto failed = [&] {
        deviceWentAway_ = peer.goneAfterRefusal(connection);
        return false;
    };

    // The first message names the model the file is for; it is not sent.
    char device[16];
    std::snprintf(device, sizeof device, "00 01 55 %02X %02X", family, product);
    if (hexText(data.front()).find(device) == std::string::npos)
        return refuse();
    data.erase(data.begin());

    report(0, "Enabling update mode", true);
    if (!control.enableBootcode())
        return failed();
    if (!control.checkPid(((product & 0xF0) << 4) | (product & 0x0F))) {
        if (peer.goneAfterRefusal(connection))
            return failed();
        control.exitBoot(nullptr);
        return false;
    }
    report(0, "Programming", false);
    const double total = static_cast<double>(data.size());
    double done = 0;
    for (const auto& message : data) {
        bool written = false;
        for (int attempt = 0; attempt < timing.attempts && !written; ++attempt) {
            DcMidiData copy(message);
            written = control.writeFirmwareUpdateMsg(copy, timing.write);
            if (!written && peer.goneAfterRefusal(connection))
                return failed();
            if (!written) {
                control.setMidiOutSafeMode();
                control.isBlindMode();
            }
        }
        // The pedal keeps its bootloader, where the update can run again:
        // restarting it now would start an image it did not receive whole.
        if (!written)
            return false;
        ++done;
        report(static_cast<float>(done / total), "Programming " + percent(done, total), false);
    }
    if (!control.exitBoot(nullptr)) {
        if (peer.goneAfterRefusal(connection))
            return failed();
        report(0, "Failed to exit boot code", false);
        return false;
    }
    return true;
}

bool FwUpdateViewController::doJQUpdate(const std::vector<std::string>& paths, const std::vector<std::uint8_t>& esn,
                                        const FlowProgress& progress, std::function<void()>& canceller)
{
    const auto timing = Timing::current().kavrinth;
    const auto report = [&](double fraction, const std::string& text) {
        if (progress)
            progress(static_cast<float>(fraction), text, false);
    };
    _esn = esn;
    deviceWentAway_ = false;
    unsentParts_.clear();
    const int rechunkFrom = DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(static_cast<std::uint32_t>(_jqFidpid)))
                                .firmware.rechunkFromRevision;
    const bool rechunk = rechunkFrom > 0 && _revisions[0].ordinal() >= rechunkFrom;
    // The flag outlives the call: a late cancel finds it and changes nothing.
    // The state machine's cancel reaches the flow as well.
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    canceller = [cancelled] { *cancelled = true; };
    const auto stopped = [&] { return *cancelled || _cancelled; };

    std::vector<std::vector<std::string>> lists(6);
    double total = 1;
    for (const auto& path : paths) {
        const auto raw = loadMidiFile(path);
        const auto messages = withoutBlanks(raw);
        const JQPart part = classify(messages);
        if (raw.empty() || !checkFirmwareMessages(raw, {0x7F, 0}).empty() || part == Unclassified ||
            !framesAddUp(messages)) {
            report(0, "Firmware file check failed: " + fileName(path));
            return false;
        }
        const auto count = static_cast<double>(messages.size());
        total += part == ImpulseResponses && rechunk ? (count - 2) / 4 + 2 : count;
        lists[part].push_back(path);
    }
    const bool hasCode =
        std::any_of(lists.begin(), lists.begin() + ImpulseResponses, [](const auto& list) { return !list.empty(); });

    _deviceInfo = findAfresh(timing.lookups);
    deviceWentAway_ = !_deviceInfo;
    if (!_deviceInfo || !_deviceInfo->connection || _deviceInfo->connection->kind != 1)
        return false;
    _deviceInfo->connection->setExclusive(true);
    scanner().pause();
    const int family = _deviceInfo->family;
    const int product = _deviceInfo->product;
    const DcIdentiyInfo identity{family, product};
    auto connection = _deviceInfo->connection;
    DcBootControl control(std::static_pointer_cast<MidiConnection>(connection), identity);
    // A message the pedal did not take ends the update at once when the
    // pedal has gone: it is to be connected again to run the update anew.
    PeerWatch peer;
    double done = 0;
    // The parts sent whole. A run that ends after the pedal took some of
    // them names the others, which the pedal still lacks.
    bool whole[6] = {};
    const auto ended = [&] {
        if (done > 0)
            for (int part = JQBootloader; part <= ImpulseResponses; ++part)
                if (!lists[part].empty() && !whole[part])
                    unsentParts_.push_back(kJQPartNames[part]);
        return false;
    };
    const auto lost = [&] {
        deviceWentAway_ = true;
        findAfresh(0);
        return ended();
    };

    char head[24];
    std::snprintf(head, sizeof head, "F0 00 01 55 %02X %02X ", family, product);
    const std::string codePrefix = std::string(head) + "43";
    const std::string irPrefix = std::string(head) + "50";
    DcMidiData reset;
    reset.setData("F0 00 01 55 vv vv 1B 09 58 F7", family, product);

    struct Phase {
        JQPart part;
        const char* label;
        int limit;
        std::chrono::milliseconds after;
    };
    const Phase phases[] = {
        {JQBootloader, "Load bootloader ", timing.jqCodeWrite, timing.jqAfterCodePhase},
        {JQTables, "Load tables ", timing.jqCodeWrite, timing.jqAfterCodePhase},
        {JQUICode, "Load UI code ", timing.jqCodeWrite, timing.jqAfterUiCode},
        {JQUserCode, "Load user code ", timing.jqUserWrite, timing.jqAfterCodePhase},
        {JQRootFileSystem, "Load root file system ", timing.jqUserWrite, std::chrono::milliseconds(0)},
    };
    for (const auto& phase : phases) {
        for (const auto& path : lists[phase.part]) {
            for (const auto& message : withoutBlanks(loadMidiFile(path))) {
                // A cancel between two acknowledged messages stops the run
                // too; a device that took part of the files is restarted
                // into the firmware it runs.
                if (stopped()) {
                    if (done > 0)
                        control.writeMidi(reset);
                    findAfresh(0);
                    return ended();
                }
                bool written = false;
                for (int attempt = 0; attempt < timing.attempts && !written; ++attempt) {
                    DcMidiData copy(message);
                    written = control.writeFirmwareUpdateMsgJQ(copy, codePrefix, phase.limit);
                    if (written)
                        break;
                    if (peer.goneAfterRefusal(connection))
                        return lost();
                    Timing::sleep(timing.jqRetryPause);
                    if (stopped()) {
                        control.writeMidi(reset);
                        findAfresh(0);
                        return ended();
                    }
                }
                // A message the device never took: a reset now would start
                // a firmware with a hole, so the device keeps the one it runs.
                if (!written) {
                    findAfresh(0);
                    return ended();
                }
                ++done;
                report(done / total, phase.label + percent(done, total));
            }
            Timing::sleep(timing.jqAfterFile);
        }
        whole[phase.part] = true;
        if (!lists[phase.part].empty() && phase.after.count() > 0)
            Timing::sleep(phase.after);
    }

    if (hasCode) {
        if (!awaitRestart(connection, reset, control, stopped))
            return deviceWentAway_ ? lost() : (findAfresh(0), ended());
        connection = _deviceInfo->connection;
        control = DcBootControl(std::static_pointer_cast<MidiConnection>(connection), identity);
    }

    for (const auto& path : lists[ImpulseResponses]) {
        auto messages = withoutBlanks(loadMidiFile(path));
        if (rechunk)
            messages = FileBufferConverter::remapSyxVector(messages, 2048);
        if (messages.empty())
            continue;
        const std::string name = extractFileName(messages.front());
        const std::string label = name.empty() ? "Load IRs " : "Load IRs  (" + name + ") ";
        for (const auto& message : messages) {
            if (stopped()) {
                findAfresh(0);
                return ended();
            }
            bool written = false;
            for (int attempt = 0; attempt < timing.attempts && !written; ++attempt) {
                DcMidiData copy(message);
                written = control.writeFirmwareUpdateMsgJQIR(copy, irPrefix, timing.jqIrWrite);
                if (written)
                    break;
                if (peer.goneAfterRefusal(connection))
                    return lost();
                Timing::sleep(timing.jqRetryPause);
                if (stopped()) {
                    findAfresh(0);
                    return ended();
                }
            }
            if (!written) {
                findAfresh(0);
                return ended();
            }
            ++done;
            report(done / total, label + percent(done, total));
        }
        Timing::sleep(timing.jqAfterIrFile);
    }
    whole[ImpulseResponses] = true;
    return true;
}

bool FwUpdateViewController::awaitRestart(const std::shared_ptr<Connection>& connection, const DcMidiData& reset,
                                          DcBootControl& control, const std::function<bool()>& stopped)
{
    const auto timing = Timing::current();
    RestartWatch watch(connection);
    DcMidiData message(reset);
    control.writeMidi(message);
    _deviceInfo = nullptr;
    // Its restart takes the pedal off its ports for a while; it is looked
    // at all the while, and one that comes back and goes again, or goes
    // without coming back, is not waited for past the return limit.
    const auto look = [&] {
        const auto seen = watch.look();
        if (restartObserver)
            restartObserver(seen == RestartWatch::Seen::Back);
        return seen;
    };
    bool gone = false;
    Timing::sleepUnless(
        timing.kavrinth.jqAfterReset,
        [&] {
            gone = look() == RestartWatch::Seen::Gone;
            return gone || stopped();
        },
        timing.scanPoll);
    if (gone || stopped()) {
        deviceWentAway_ = gone;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + timing.kavrinth.jqReturn;
    scanner().reset();
    scanner().resume();
    for (;;) {
        const auto seen = look();
        if (seen == RestartWatch::Seen::Gone || std::chrono::steady_clock::now() > deadline) {
            deviceWentAway_ = true;
            return false;
        }
        if (stopped())
            return false;
        if (seen != RestartWatch::Seen::Away) {
            for (const auto& device : scanner().doScan(1)) {
                if (device->esn != _esn || !device->connection || device->connection->kind != 1)
                    continue;
                // Held before it is used: the round under way may still drop it.
                scanner().pause();
                if (scanner().isListed(device)) {
                    _deviceInfo = device;
                    _deviceInfo->connection->setExclusive(true);
                    if (lookupObserver)
                        lookupObserver(device);
                    return true;
                }
                scanner().resume();
            }
        }
        std::this_thread::sleep_for(timing.scanPoll);
    }
}

} // namespace Updater
