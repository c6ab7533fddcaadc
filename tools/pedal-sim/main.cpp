// pedal-sim: simulated pedals on JACK MIDI ports, through RtMidi directly.

#include "ByteOpcode.h"
#include "CommandLine.h"
#include "FirmwareMode.h"
#include "JackPortGuard.h"
#include "JsonSysex.h"
#include "LineReader.h"
#include "Scheduler.h"
#include "SimPedal.h"

#include <RtMidi.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace PedalSim;

namespace {

std::mutex printing;

// One line on the standard output, whole, whatever thread prints.
void printLine(const std::string& line)
{
    std::lock_guard lock(printing);
    std::cout << line << std::endl;
}

// A decimal number 0 to 127 and nothing else.
std::optional<std::uint8_t> sevenBitNumber(const std::string& text)
{
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int number = std::stoi(text);
    return number <= 127 ? std::optional<std::uint8_t>(static_cast<std::uint8_t>(number)) : std::nullopt;
}

// Prints the message and leaves it to the other handlers.
std::optional<std::vector<Message>> traceHandler(const Message& message, SimPedal&)
{
    static const char* const digits = "0123456789ABCDEF";
    std::string line = "in:";
    for (const unsigned char byte : message) {
        line += ' ';
        line += digits[byte >> 4];
        line += digits[byte & 0x0F];
    }
    printLine(line);
    return std::nullopt;
}

// A JACK MIDI event must fit one period's buffer: single messages stay below this.
constexpr std::size_t kJackMessageLimit = 8 * 1024;

// One pair of virtual JACK ports and the pedals behind it.
class JackPair final : public PedalLink, public std::enable_shared_from_this<JackPair> {
public:
    JackPair(Scheduler& scheduler, std::vector<std::shared_ptr<SimPedal>> pedals)
        : scheduler_(scheduler), pedals_(std::move(pedals))
    {
    }
    ~JackPair() override { close(); }

    // Empty on success, else what went wrong. A loaded JACK server refuses
    // new clients for a while (the engine asks again at its next scan): a
    // refused open is tried again, for up to kOpenPatience.
    std::string open(const std::string& clientBase, const std::string& portName)
    {
        const auto giveUp = std::chrono::steady_clock::now() + kOpenPatience;
        for (int attempt = 1;; ++attempt) {
            const std::string fault = openOnce(clientBase, portName);
            if (fault.empty() || fault == kNoJackSupport || std::chrono::steady_clock::now() >= giveUp) {
                if (!fault.empty() && attempt > 1)
                    return fault + " (asked " + std::to_string(attempt) + " times)";
                return fault;
            }
            if (attempt == 1)
                std::cerr << "pedal-sim: the JACK server refused the client " << clientBase << " (" << fault
                          << "); asking again\n";
            close();
            std::this_thread::sleep_for(kOpenPause);
        }
    }
    // Opens the ports again under the client names of the last open.
    std::string reopen(const std::string& portName) { return open(clientBase_, portName); }

    void close()
    {
        closePorts();
        // The clients go too, so ports of the same client names can be made again.
        in_.reset();
        out_.reset();
    }

    // The first step of the program's end: the ports are left to their
    // clients' closes, which follow once the clients are out of the graph
    // (main). An output's close waits for its client's next cycle, so it
    // comes first, while the client still runs.
    void letGoOfPorts()
    {
        JackPortGuard::LeftToClientClose leave;
        closePorts();
    }

    bool replug(SimPedal&, std::optional<std::string> portName, Milliseconds after) override
    {
        if (pedals_.size() != 1)
            return false;
        close();
        printLine("unplugged " + pedals_.front()->config().model.name);
        if (!portName)
            return true;
        std::weak_ptr<JackPair> weak = shared_from_this();
        scheduler_.post(
            [weak, name = *portName] {
                if (auto self = weak.lock()) {
                    if (auto fault = self->open(self->clientBase_, name); !fault.empty())
                        std::cerr << "pedal-sim: plugging in again: " << fault << "\n";
                    else
                        printLine("plugged " + name);
                }
            },
            after);
        return true;
    }

    void transmit(Message message, Milliseconds delay) override
    {
        if (message.size() >= kJackMessageLimit) {
            std::cerr << "pedal-sim: a message of " << message.size() << " bytes is too long for JACK, not sent\n";
            return;
        }
        std::weak_ptr<JackPair> weak = shared_from_this();
        scheduler_.post(
            [weak, message = std::move(message)] {
                if (auto self = weak.lock(); self && self->out_) {
                    try {
                        self->out_->sendMessage(&message);
                    } catch (const RtMidiError& e) {
                        std::cerr << "pedal-sim: " << e.getMessage() << "\n";
                    }
                }
            },
            delay);
    }

private:
    static constexpr auto kOpenPatience = std::chrono::seconds(10);
    static constexpr auto kOpenPause = std::chrono::milliseconds(200);
    static constexpr const char* kNoJackSupport = "RtMidi has no JACK support";

    // The pedals are let go of and both ports closed; the clients stay.
    void closePorts()
    {
        for (const auto& pedal : pedals_)
            pedal->detach(this);
        try {
            if (in_) {
                in_->cancelCallback();
                in_->closePort();
            }
            if (out_)
                out_->closePort();
        } catch (const RtMidiError& e) {
            std::cerr << "pedal-sim: closing the ports: " << e.getMessage() << "\n";
        }
    }

    std::string openOnce(const std::string& clientBase, const std::string& portName)
    {
        clientBase_ = clientBase;
        failure_.clear();
        try {
            in_ = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, clientBase + "-in", 100);
            out_ = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, clientBase + "-out");
            in_->setErrorCallback(&JackPair::onError, this);
            out_->setErrorCallback(&JackPair::onError, this);
            if (in_->getCurrentApi() != RtMidi::UNIX_JACK || out_->getCurrentApi() != RtMidi::UNIX_JACK)
                return kNoJackSupport;
            in_->ignoreTypes(false, true, true);
            in_->setCallback(&JackPair::onMessage, this);
            in_->openVirtualPort(portName);
            out_->openVirtualPort(portName);
        } catch (const RtMidiError& e) {
            return e.getMessage();
        }
        // isPortOpen stays false for virtual ports: the error callback tells.
        if (!failure_.empty())
            return failure_;
        for (const auto& pedal : pedals_)
            pedal->attach(shared_from_this());
        return {};
    }

    static void onMessage(double, std::vector<unsigned char>* message, void* user)
    {
        auto* self = static_cast<JackPair*>(user);
        if (!message || message->empty())
            return;
        std::weak_ptr<JackPair> weak = self->weak_from_this();
        self->scheduler_.post([weak, bytes = *message] {
            if (auto pair = weak.lock())
                for (const auto& pedal : pair->pedals_)
                    pedal->receive(bytes);
        });
    }
    static void onError(RtMidiError::Type type, const std::string& text, void* user)
    {
        auto* self = static_cast<JackPair*>(user);
        if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
            // RtMidi only warns when the server cannot be reached; the open then fails.
            if (self->failure_.empty() && text.find("JACK server") != std::string::npos)
                self->failure_ = text;
            return;
        }
        if (self->failure_.empty())
            self->failure_ = text;
        std::cerr << "pedal-sim: " << text << "\n";
    }

    Scheduler& scheduler_;
    std::vector<std::shared_ptr<SimPedal>> pedals_;
    std::unique_ptr<RtMidiIn> in_;
    std::unique_ptr<RtMidiOut> out_;
    std::string failure_;
    std::string clientBase_;
};

std::string withoutBlanks(const std::string& text)
{
    std::string out;
    for (char c : text)
        out.push_back(c == ' ' ? '_' : c);
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    const auto parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto* fault = std::get_if<std::string>(&parsed)) {
        std::cerr << "pedal-sim: " << *fault << "\n";
        return 2;
    }
    const Options& options = std::get<Options>(parsed);
    if (!JackPortGuard::inEffect())
        std::cerr << "pedal-sim: the JACK port guard is not linked in: closing a port is unsafe\n";
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.listModels) {
        std::cout << modelListText();
        return 0;
    }

    // Every thread started from here on (JACK's, the scheduler) inherits the
    // blocked signals, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Taken by sigwait below as well: the knobs are turned on the main
    // thread, never inside a signal handler.
    sigaddset(&stopSignals, SIGUSR1);
    // And SIGUSR2, which clears the firmware faults.
    sigaddset(&stopSignals, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::vector<std::shared_ptr<SimPedal>> pedals;
    std::vector<std::shared_ptr<JsonSysexResponder>> responders;
    // The update modes, empty for the models without one.
    std::vector<std::shared_ptr<FirmwareResponder>> firmwareResponders;
    // One per pedal, empty for those that do not speak the byte-opcode dialect.
    std::vector<std::shared_ptr<ByteOpcodeResponder>> byteOpcodeResponders;
    // Written presets are kept, and read back as written.
    JsonSysexOptions protocol;
    protocol.keepSets = true;
    for (const auto& wanted : options.pedals) {
        pedals.push_back(std::make_shared<SimPedal>(wanted.config, wanted.behaviour));
        // First, so that it sees every message before an answer takes it.
        if (options.trace)
            pedals.back()->addHandler(traceHandler);
        // Before the JSON protocol, which would answer the update commands as unknown requests.
        firmwareResponders.push_back(
            FirmwareResponder::install(*pedals.back(), wanted.faults, options.recordDir.value_or("")));
        responders.push_back(options.stateful ? JsonSysexResponder::installPedal(*pedals.back(), protocol)
                                              : JsonSysexResponder::install(*pedals.back(), protocol));
        // Every write of the live state (target 1) answered late, for as long as the program runs.
        if (options.stateful && wanted.behaviour.stateWriteDelay.count() > 0)
            responders.back()->addFault(
                JsonSysex::Set, 1, JsonPedalFault{JsonPedalFault::Kind::Late, wanted.behaviour.stateWriteDelay, -1});
        // So is every write of a preset into a slot (target 6).
        if (options.stateful && wanted.behaviour.presetWriteDelay.count() > 0)
            responders.back()->addFault(
                JsonSysex::Set, 6, JsonPedalFault{JsonPedalFault::Kind::Late, wanted.behaviour.presetWriteDelay, -1});
        if (options.trace && options.stateful)
            responders.back()->withStore([](JsonPedalStore& store) {
                store.onLiveWrite = [](const std::string& name, const std::string& json) {
                    printLine("set " + name + " " + json);
                };
            });
        if (const auto files = responders.back()->fileSystem()) {
            if (options.irDir)
                if (const auto fault = files->useFolder(*options.irDir); !fault.empty()) {
                    std::cerr << "pedal-sim: " << fault << "\n";
                    return 1;
                }
            if (options.irCapacity) {
                JsonFileSystem::Options limits;
                limits.capacity = *options.irCapacity;
                files->setOptions(limits);
            }
        }
        // The Kavrinth-platform models speak the byte-opcode dialect.
        byteOpcodeResponders.emplace_back();
        if (pedals.back()->config().model.family() == 0x12) {
            byteOpcodeResponders.back() = ByteOpcodeResponder::install(*pedals.back());
            if (const auto first = pedals.back()->behaviour().holdSlotsFrom)
                byteOpcodeResponders.back()->holdImagesFrom(*first);
            if (options.trace)
                byteOpcodeResponders.back()->setParameterObserver([](std::uint8_t parameter, std::uint8_t value) {
                    printLine("param " + std::to_string(parameter) + " " + std::to_string(value));
                });
        }
    }

    auto scheduler = std::make_unique<Scheduler>();
    std::vector<std::shared_ptr<JackPair>> pairs;
    auto fail = [&](const std::string& what) {
        std::cerr << "pedal-sim: " << what << "\n";
        scheduler->stop();
        pairs.clear();
        return 1;
    };
    if (options.interfaceName) {
        auto pair = std::make_shared<JackPair>(*scheduler, pedals);
        pairs.push_back(pair);
        if (auto fault = pair->open(withoutBlanks(*options.interfaceName), *options.interfaceName + " MIDI 1");
            !fault.empty())
            return fail(fault);
    } else {
        std::map<std::string, int> seen;
        for (const auto& pedal : pedals) {
            const auto config = pedal->config();
            const auto port = config.boot ? bootPortName(config.model) : usbPortName(config.model);
            std::string base = port.substr(0, port.find(' '));
            if (const int n = ++seen[base]; n > 1)
                base += "-" + std::to_string(n);
            auto pair = std::make_shared<JackPair>(*scheduler, std::vector<std::shared_ptr<SimPedal>>{pedal});
            pairs.push_back(pair);
            if (auto fault = pair->open(base, port); !fault.empty())
                return fail(fault);
        }
    }

    std::cout << "ready" << std::endl;

    // "dfu-done DDDD" on standard input: the pedals in USB DFU mode come back
    // on their application ports with that boot version. The reader is
    // stopped, and its thread joined, before the ports it reopens close.
    std::unique_ptr<LineReader> stdinReader;
    if (!options.interfaceName) {
        stdinReader = std::make_unique<LineReader>(
            STDIN_FILENO, [&pedals, &firmwareResponders, &byteOpcodeResponders, &pairs](const std::string& line) {
                if (line == "release") {
                    std::size_t sent = 0;
                    for (const auto& responder : byteOpcodeResponders)
                        if (responder)
                            sent += responder->releaseAllImages();
                    printLine("released " + std::to_string(sent));
                    return;
                }
                if (line.rfind("dfu-done ", 0) != 0 || line.size() != 13)
                    return;
                const std::string digits = line.substr(9);
                for (std::size_t i = 0; i < pedals.size(); ++i) {
                    if (!firmwareResponders[i] || !firmwareResponders[i]->inDfuMode())
                        continue;
                    firmwareResponders[i]->leaveDfuMode(*pedals[i], digits);
                    const auto port = usbPortName(pedals[i]->config().model);
                    if (auto fault = pairs[i]->reopen(port); !fault.empty())
                        std::cerr << "pedal-sim: leaving DFU mode: " << fault << "\n";
                    else
                        printLine("plugged " + port);
                }
            });
    }

    for (;;) {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) != 0 || (signal != SIGUSR1 && signal != SIGUSR2))
            break;
        if (signal == SIGUSR2) {
            for (const auto& responder : firmwareResponders)
                if (responder)
                    responder->setFaults({});
            printLine("firmware faults cleared");
            continue;
        }
        for (const auto& [name, json] : options.knobs) {
            bool sent = false;
            for (std::size_t i = 0; i < pedals.size(); ++i) {
                if (byteOpcodeResponders[i]) {
                    // A parameter number and a value, both 0 to 127.
                    const auto parameter = sevenBitNumber(name);
                    const auto value = sevenBitNumber(json);
                    if (parameter && value)
                        sent = byteOpcodeResponders[i]->turnKnob(*parameter, *value) || sent;
                    continue;
                }
                sent = responders[i]->turnKnob(*pedals[i], name, json) || sent;
            }
            if (sent)
                printLine("knob " + name);
            else
                std::cerr << "pedal-sim: knob " << name << " could not be turned\n";
        }
    }

    stdinReader.reset();
    scheduler->stop();
    // The clients leave the server's graph before they close: should the
    // closes take longer than whoever stops this program waits, and it is
    // killed, no cycle waits for a client of a program that is gone. Their
    // ports go with them, as a pedal's go when it is unplugged.
    for (const auto& pair : pairs)
        pair->letGoOfPorts();
    JackPortGuard::leaveTheGraph();
    printLine("out of the graph");
    for (const auto& pair : pairs)
        pair->close();
    pairs.clear();
    return 0;
}
