// Discovery over RtMidi on JACK: the pedal-sim program plays a USB pedal.

#include "DeviceManager/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "EventCenter/DTO.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using DC::Events::EventName;

bool jackRequired()
{
    const char* value = std::getenv("ORVEL_REQUIRE_JACK");
    return value && std::string(value) == "1";
}

bool jackReachable(const std::shared_ptr<MidiIO::Backend>& backend)
{
    auto input = backend->createInput("Orvel probe", 100);
    if (!input)
        return false;
    bool reported = false;
    input->setErrorCallback([&reported](MidiIO::ErrorType, const std::string&) { reported = true; });
    input->getPortCount();
    return !reported;
}

// pedal-sim as a child process, stopped with SIGTERM (SIGKILL if it hangs).
class Simulator {
public:
    explicit Simulator(std::vector<std::string> args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        args.insert(args.begin(), PEDAL_SIM_PATH);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, PEDAL_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Simulator()
    {
        stop();
        if (out_ >= 0)
            close(out_);
    }
    bool waitReady(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string text;
        while (pid_ > 0 && text.find("ready\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd p {out_, POLLIN, 0};
            if (left <= 0ms || poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buffer[256];
            const auto n = read(out_, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            text.append(buffer, static_cast<std::size_t>(n));
        }
        return pid_ > 0;
    }
    void stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(10ms);
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

struct Published {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<EventName, std::string>> events;

    void add(EventName name, const std::string& key)
    {
        std::lock_guard lock(mutex);
        events.emplace_back(name, key);
        changed.notify_all();
    }
    bool waitFor(EventName name, const std::string& key, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] {
            for (const auto& [n, k] : events)
                if (n == name && k == key)
                    return true;
            return false;
        });
    }
};

TEST(DiscoveryOnJack, UsbPedalIsFoundAndListedUnderItsSerialNumber)
{
    auto backend = MidiIO::makeRtMidiBackend(MidiIO::RtMidiApi::Jack);
    if (!jackReachable(backend)) {
        if (jackRequired())
            FAIL() << "no JACK server reachable, and ORVEL_REQUIRE_JACK is 1";
        GTEST_SKIP() << "no JACK server reachable";
    }
    // A serial of this process's own, so that pedals of other runs on the server are told apart.
    char serialText[16];
    std::snprintf(serialText, sizeof serialText, "2A%02X%02X7C0102", (getpid() >> 7) & 0x7F, getpid() & 0x7F);
    const std::string serial = serialText;
    Simulator sim({"Osmuth:00:0500:" + serial});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    MidiIO::setBackend(backend);
    Published published;
    {
        auto settings = DeviceManagerSettingsDefault();
        settings.scanPeriod = 500ms;
        settings.scannerStartDelay = 200ms;
        settings.detectorStartDelay = 0ms;
        DeviceManager manager(settings);
        int observer = 0;
        for (auto name : {EventName::DeviceListUpdate, EventName::CurrentDeviceChanges}) {
            manager.eventBus.registerObserver(name, &observer, [&published, name](DC::Events::Payload payload) {
                if (name == EventName::DeviceListUpdate) {
                    for (const auto& [key, device] : std::static_pointer_cast<DTO::DeviceListUpdatedDTO>(payload)->devices)
                        published.add(name, key);
                } else if (auto device = std::static_pointer_cast<DTO::CurrentDeviceChangedDTO>(payload)->device) {
                    published.add(name, device->getSerialNumber());
                }
            }, false);
        }

        EXPECT_TRUE(published.waitFor(EventName::DeviceListUpdate, serial, 20s)) << "event 0 lists the pedal";
        auto device = manager.getDevice(serial);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->fidpid(), 0x1303u);
        EXPECT_EQ(device->getSerialNumber(), serial);
        auto connection = manager.getMidiDevice(serial);
        ASSERT_NE(connection, nullptr);
        EXPECT_EQ(connection->getState(), 0);
        if (manager.getDeviceList().size() == 1) {
            EXPECT_TRUE(published.waitFor(EventName::CurrentDeviceChanges, serial, 5s))
                << "the first pedal becomes current";
        }
        manager.eventBus.removeObserver(&observer);
    }
    MidiIO::setBackend(nullptr);
    sim.stop();
}

} // namespace
