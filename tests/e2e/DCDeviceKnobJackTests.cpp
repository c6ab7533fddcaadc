// A knob turned on a JSON-protocol pedal (the pedal-sim program) reaches the
// device's current state over RtMidi on JACK.

#include "PlatformServices.h"
#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/MidiDevice/MidiDevice.h"
#include "DeviceManager/MidiDevice/MidiIO.h"
#include "JackTestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>

namespace {

using namespace std::chrono_literals;

// Hands everything on to the device and tells when something was processed.
class WatchedInput : public DC::IMidiInputDevice {
public:
    // Shares ownership, so the device outlives the test's own pointer for as long as this wrapper
    // exists.
    explicit WatchedInput(std::shared_ptr<DC::DCDevice> device) : device_(std::move(device)) {}

    // The device handles the command first, without the lock; only then are waiters woken, so a
    // retested condition sees the state the command left behind. The device's result goes back to
    // the caller unchanged.
    std::shared_ptr<MidiCommand> processInput(std::shared_ptr<MidiCommand> command) override
    {
        auto result = device_->processInput(std::move(command));
        std::lock_guard lock(mutex_);
        ++processed_;
        changed_.notify_all();
        return result;
    }
    // Control, patch and bank changes pass through without waking waitUntil: a condition that
    // depends on them alone is retested at the next processed command or when the limit runs out.
    void inputCC(std::shared_ptr<MidiCC> change) override { device_->inputCC(std::move(change)); }
    void inputPatch(int program) override { device_->inputPatch(program); }
    void inputBank(int bank) override { device_->inputBank(bank); }
    // Stops here: the device is not told of connection state changes through this wrapper.
    void connectionStateChanged(DeviceConnectionState) override {}
    void setVersion(const DC::Version& version) override { device_->setVersion(version); }

    // True once `condition` holds, tested whenever a message was processed.
    bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
    {
        // The condition is tested once before any waiting, so one that already holds returns at
        // once. It runs with the mutex held and therefore must not call processInput or waitUntil.
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, condition);
    }

private:
    std::shared_ptr<DC::DCDevice> device_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int processed_ = 0;
};

TEST(DCDeviceOnJack, AKnobTurnedOnThePedalReachesTheCurrentState)
{
    E2E_JACK_BACKEND_OR_SKIP(backend);
    const std::string interfaceName = "orvel-knob-" + std::to_string(getpid());
    e2e::SimProcess sim(
        {"--stateful", "--knob=Spring=123", "--interface=" + interfaceName, "Ruvenna:00:0105:12345A6B7C02"});
    ASSERT_TRUE(sim.waitReady(15s)) << "pedal-sim did not get ready";

    Platform::ScopedServices platform([&](PlatformServices& services) { services.midi = backend; });
    auto link = e2e::connectToSim(*backend, interfaceName + " MIDI 1", 0x1304, DC::Version(99, 0));
    ASSERT_TRUE(link) << "the simulator's ports are missing, or the JACK server refused a client";
    auto& connection = link->device;
    auto device = std::dynamic_pointer_cast<DC::DCDevice>(DeviceFactory::create(connection, nullptr));
    ASSERT_TRUE(device);
    auto input = std::make_shared<WatchedInput>(device);
    connection->connect(input);

    // Gives -1 when the state has no such parameter, which can never be mistaken for the awaited
    // 123.
    auto spring = [&] {
        const auto cell = device->getCurrentStatePtr()->getParameterValue("Spring");
        return cell ? cell->load() : -1;
    };
    // Without this check the final expectation could pass with no knob turned at all.
    ASSERT_NE(spring(), 123);
    ASSERT_TRUE(sim.signal(SIGUSR1));
    // The line break in the searched text makes sure the name ends there; a longer name that
    // starts with Spring would not match.
    ASSERT_TRUE(sim.waitForOutput(
        [](const std::string& text) { return text.find("knob Spring\n") != std::string::npos; }, 15s));
    EXPECT_TRUE(input->waitUntil([&] { return spring() == 123; }, 30s));

    // The reset drops only the test's pointer, as `input` still holds the device. `spring` reads
    // through that pointer, so it must not be called after this.
    device->stopInteractions();
    device.reset();
    link->release();
    sim.stop();
}

} // namespace
