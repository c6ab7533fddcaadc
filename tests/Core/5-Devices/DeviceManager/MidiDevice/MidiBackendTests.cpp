#include "DeviceManager/MidiDevice/MidiIO.h"
#include "DeviceManager/MidiDevice/MidiPort.h"
#include "PlatformServices.h"

#include "Core/5-Devices/DeviceManager/Discovery/DiscoveryTestSupport.h"
#include "Core/1-Tables/MidiLogger/LogTestSupport.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace DiscoveryTest;
using MidiIO::RtMidiApi;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            previous_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> previous_;
};

std::vector<std::string> messagesContaining(const std::vector<MidiLog::MidiLogEntry>& records, const std::string& text)
{
    std::vector<std::string> found;
    for (const auto& record : records)
        if (record.message.find(text) != std::string::npos)
            found.push_back(record.message);
    return found;
}

} // namespace

TEST(MidiBackend, ServiceSettingIsReadWithoutRegardToCase)
{
    const std::pair<const char*, std::optional<RtMidiApi>> cases[] = {
        {"alsa", RtMidiApi::Alsa}, {"ALSA", RtMidiApi::Alsa},  {" Alsa\n", RtMidiApi::Alsa},
        {"jack", RtMidiApi::Jack}, {"JaCk", RtMidiApi::Jack},  {"\tJACK ", RtMidiApi::Jack},
        {"", std::nullopt},        {"pulse", std::nullopt},    {"jackd", std::nullopt},
        {"ja ck", std::nullopt},   {"alsa jack", std::nullopt}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(MidiIO::rtMidiApiFromSetting(text), expected) << '"' << text << '"';
}

TEST(MidiBackend, OwnPortsAreKnownByTheClientName)
{
    const std::pair<const char*, bool> cases[] = {
        {"Orvel:Orvel Input 128:0", true}, // ALSA
        {"Orvel:Orvel Output", true},      // JACK
        {"Orvel-01:Orvel Input", true},    // JACK, a further client of the same name
        {"Orvel-12:Orvel Output", true},
        {"Orvel-:Orvel Input", false},
        {"Orvel-1a:Orvel Input", false},
        {"Orvelle:out", false},
        {"Osmuth MIDI 1", false},
        {"Orvel", false},
        {"pedal-sim:Orvel Input", false},
        {"", false},
        // The firmware updater's clients.
        {"Orvel Updater:Updater Input 130:0", true},
        {"Orvel Updater-02:Updater Output", true},
        {"Orvel Updaters:x", false},
        {"Orvel probe:x", false}};
    for (const auto& [name, own] : cases)
        EXPECT_EQ(MidiIO::isOwnPortName(name), own) << name;
}

TEST(MidiBackend, WithoutAnInstalledBackEndNoPortOpensAndTheLogSaysSoOnce)
{
    MidiLogTest::RecordingLogger log;
    // Services with no MIDI back end, as a process that installs none has.
    Platform::ScopedServices platform(PlatformServices{});
    EXPECT_EQ(MidiIO::backend()->name(), "none");
    {
        const auto managerMade = DeviceManager::create(fastSettings());
        DeviceManager& manager = *managerMade;
        EXPECT_TRUE(waitForMorePasses(manager, 2)) << "passes go on with no ports";
        EXPECT_TRUE(manager.getDeviceList().empty());
    }
    // A port asked for by address opens nothing either.
    EXPECT_EQ(MidiOutPort::makePort(PortAddress("Osmuth MIDI 1", 0)), nullptr);
    MidiInPort in(PortAddress("Osmuth MIDI 1", 0));
    EXPECT_FALSE(in.registerCallback([](MidiInPort&, MidiIO::Bytes, double) {}));

    EXPECT_EQ(messagesContaining(log.records, "No MIDI back end is installed").size(), 1u);
}

TEST(MidiBackend, JackWithoutAServerIsAClearErrorAndNoOtherService)
{
    // A private server name that no server runs under.
    ScopedEnvironment server("JACK_DEFAULT_SERVER", "orvel-test-no-server-here");
    MidiLogTest::RecordingLogger log;
    auto jack = MidiIO::makeRtMidiBackend(RtMidiApi::Jack, "the MIDI service is chosen by midi/api");
    EXPECT_EQ(jack->name(), "jack");
    EXPECT_EQ(jack->createInput(std::string(MidiIO::clientName), 100), nullptr);
    EXPECT_EQ(jack->createOutput(std::string(MidiIO::clientName)), nullptr);
    // The scanner's lists, which open no port, say it the same way.
    EXPECT_EQ(jack->createInputList(std::string(MidiIO::clientName)), nullptr);
    EXPECT_EQ(jack->createOutputList(std::string(MidiIO::clientName)), nullptr);

    const auto lines = messagesContaining(log.records, "No JACK server is running");
    ASSERT_EQ(lines.size(), 1u) << "said once, not per client";
    EXPECT_NE(lines.front().find("(the MIDI service is chosen by midi/api)"), std::string::npos) << lines.front();
    for (const auto& record : log.records) {
        if (record.message.find("No JACK server") != std::string::npos) {
            EXPECT_TRUE(record.isError);
        }
    }
}

// The window hears why the service cannot be reached: the reason of the last
// try, and each change of it, once, through the back end's watcher.
TEST(MidiBackend, AServiceThatCannotBeReachedTellsItsWatcherWhyOnce)
{
    ScopedEnvironment server("JACK_DEFAULT_SERVER", "orvel-test-no-server-here");
    auto jack = MidiIO::makeRtMidiBackend(RtMidiApi::Jack);
    std::vector<std::string> heard;
    jack->watchReachability([&](const std::string& reason) { heard.push_back(reason); });
    EXPECT_EQ(jack->unreachableReason(), "") << "not tried yet";
    EXPECT_EQ(jack->createInputList(std::string(MidiIO::clientName)), nullptr);
    EXPECT_EQ(jack->createOutput(std::string(MidiIO::clientName)), nullptr);
    EXPECT_EQ(jack->unreachableReason(), "JACK is not running");
    EXPECT_EQ(heard, std::vector<std::string>{"JACK is not running"});

    // No machine here has an ALSA sequencer; one that has says nothing.
    if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
        auto alsa = MidiIO::makeRtMidiBackend(RtMidiApi::Alsa);
        std::vector<std::string> told;
        alsa->watchReachability([&](const std::string& reason) { told.push_back(reason); });
        EXPECT_EQ(alsa->createInput(std::string(MidiIO::clientName), 100), nullptr);
        EXPECT_EQ(alsa->createInputList(std::string(MidiIO::clientName)), nullptr);
        EXPECT_EQ(alsa->unreachableReason(), "there is no ALSA sequencer at /dev/snd/seq");
        EXPECT_EQ(told, std::vector<std::string>{"there is no ALSA sequencer at /dev/snd/seq"});
    }
}

// What the back ends share: a failure is said once until the service is
// reached again, each change of reason is told, and the watcher is called
// outside the lock (it may ask for the reason).
TEST(MidiBackend, TheReachOfAServiceTellsEachChangeAndLogsEachOutageOnce)
{
    MidiIO::ServiceReach reach;
    std::vector<std::string> heard;
    reach.watch([&](const std::string& reason) {
        EXPECT_EQ(reach.reason(), reason);
        heard.push_back(reason);
    });
    reach.reached();
    EXPECT_TRUE(heard.empty()) << "reachable from the start: nothing changed";
    EXPECT_TRUE(reach.failed("JACK is not running"));
    EXPECT_FALSE(reach.failed("JACK is not running"));
    EXPECT_FALSE(reach.failed("the JACK server refused a client (busy)"));
    reach.reached();
    reach.reached();
    EXPECT_TRUE(reach.failed("JACK is not running"));
    EXPECT_EQ(heard, (std::vector<std::string>{"JACK is not running", "the JACK server refused a client (busy)", "",
                                               "JACK is not running"}));
}

TEST(MidiBackend, InputCallbackSeesTheBackEndsOwnBytes)
{
    // The port hands the back end's bytes through as they are, without a copy.
    class Recorder final : public MidiIO::Backend {
    public:
        class In final : public MidiIO::Input {
        public:
            explicit In(Recorder& owner) : owner_(owner) {}
            unsigned getPortCount() override { return 1; }
            std::string getPortName(unsigned) override { return "Osmuth MIDI 1"; }
            bool openPort(unsigned, const std::string& name) override
            {
                owner_.openedAs = name;
                return true;
            }
            void closePort() override {}
            bool isPortOpen() const override { return true; }
            void setErrorCallback(MidiIO::ErrorCallback) override {}
            void ignoreTypes(bool, bool, bool) override {}
            void setCallback(MidiIO::InputCallback callback) override { owner_.callback = std::move(callback); }
            void cancelCallback() override { owner_.callback = nullptr; }

        private:
            Recorder& owner_;
        };
        std::string name() const override { return "recorder"; }
        std::unique_ptr<MidiIO::Input> createInput(const std::string& client, unsigned) override
        {
            clientName = client;
            return std::make_unique<In>(*this);
        }
        std::unique_ptr<MidiIO::Output> createOutput(const std::string&) override { return nullptr; }

        std::string clientName, openedAs;
        MidiIO::InputCallback callback;
    };
    auto recorder = std::make_shared<Recorder>();
    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = recorder; });

    const unsigned char* seen = nullptr;
    std::size_t seenSize = 0;
    double seenStamp = -1;
    MidiInPort* seenPort = nullptr;
    {
        MidiInPort in(PortAddress("Osmuth MIDI 1", 0));
        ASSERT_TRUE(in.registerCallback([&](MidiInPort& port, MidiIO::Bytes message, double stamp) {
            seenPort = &port;
            seen = message.data();
            seenSize = message.size();
            seenStamp = stamp;
        }));
        EXPECT_EQ(recorder->clientName, "Orvel");
        EXPECT_EQ(recorder->openedAs, "Orvel Input");
        ASSERT_TRUE(recorder->callback);
        const std::vector<unsigned char> frame{0xF0, 0x7E, 0x7F, 0x06, 0x02, 0xF7};
        recorder->callback(frame, 0.25);
        EXPECT_EQ(seen, frame.data());
        EXPECT_EQ(seenSize, frame.size());
        EXPECT_EQ(seenStamp, 0.25);
        EXPECT_EQ(seenPort, &in);
    }
    EXPECT_FALSE(recorder->callback) << "the port cancels its callback when it goes";
}

// A received message reaches the callback; a callback that throws loses its
// message and nothing else. The JACK library ends a client's process thread,
// on which RtMidi delivers input, by cancelling it: the cancellation passes
// through the delivery and ends that thread alone, where a catch that kept it
// ended the whole program.
TEST(MidiBackend, DeliveryDropsAFailedMessageAndLetsAThreadCancellationThrough)
{
    const unsigned char bytes[] = {0xF0, 0x7E, 0xF7};
    std::vector<unsigned char> seen;
    MidiIO::deliverMessage([&](MidiIO::Bytes message, double) { seen.assign(message.begin(), message.end()); },
                           MidiIO::Bytes(bytes), 0);
    EXPECT_EQ(seen, std::vector<unsigned char>(std::begin(bytes), std::end(bytes)));
    MidiIO::deliverMessage([](MidiIO::Bytes, double) { throw std::runtime_error("the handler failed"); },
                           MidiIO::Bytes(bytes), 0);

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reports the unwinding of every cancelled thread as a stack overflow";
#endif
    // The callback waits in a cancellation point (a read of a pipe nothing is
    // written to) until the thread is cancelled.
    struct Blocked {
        int fds[2] = {-1, -1};
        std::atomic<bool> inCallback{false};
        std::atomic<bool> returned{false};
    } blocked;
    ASSERT_EQ(::pipe(blocked.fds), 0);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        auto* b = static_cast<Blocked*>(arg);
        const unsigned char message[] = {0x90, 0x40, 0x7F};
        MidiIO::deliverMessage(
            [b](MidiIO::Bytes, double) {
                b->inCallback = true;
                char c;
                while (::read(b->fds[0], &c, 1) < 0) {
                }
            },
            MidiIO::Bytes(message), 0);
        b->returned = true;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, nullptr, body, &blocked), 0);
    while (!blocked.inCallback)
        std::this_thread::yield();
    ASSERT_EQ(pthread_cancel(thread), 0);
    void* status = nullptr;
    ASSERT_EQ(pthread_join(thread, &status), 0);
    EXPECT_EQ(status, PTHREAD_CANCELED);
    EXPECT_FALSE(blocked.returned);
    ::close(blocked.fds[0]);
    ::close(blocked.fds[1]);
}
