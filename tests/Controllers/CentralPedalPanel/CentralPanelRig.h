/*
 * Lets a test push engine events in at one end of the central panel and read lines of text out at
 * the other. The rig owns the bus, the interactor, the presenter and the recording output; a test
 * adds pedals, pushes records, pumps the main queue with flush or pumpUntil, then looks for lines
 * in the output. While a rig lives, its data manager replaces the one held by the Core singleton,
 * so rigs that overlap must be destroyed in reverse order of creation.
 */
#pragma once

// The central panel's core on the engine's device manager (the test's own),
// with the main-thread hop pumped by the test, the presenter's messages
// recorded as text, the output thread and the debounce stepped by the test,
// and pedals whose connection and update need the test sets.

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "Controllers/CentralPedalPanel/CentralPedalPanelPresenter.h"
#include "DataManager/DataManager.h"
#include "EventCenter/Events.h"

#include "Core/5-Devices/DeviceManager/Device/DeviceTestSupport.h"
#include "Core/TestSupport/MainQueue.h"
#include "Controllers/CentralPedalPanel/SteppedSleeper.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CentralPanelTest {

using namespace std::chrono_literals;
using DC::Events::EventName;

// Each message of the presenter as one line of text.
class RecordingOutput : public CentralPedalPanelPresenterOutput {
public:
    // Pairs follow the iteration order of the container: a=1 and b=2 become "a=1,b=2", and no
    // values give an empty string.
    static std::string join(const Values& values)
    {
        std::string text;
        for (const auto& [name, value] : values)
            text += (text.empty() ? "" : ",") + name + "=" + std::to_string(value);
        return text;
    }

    void deviceListUpdated(const std::vector<DevicePtr>& devices) override
    {
        std::string names;
        for (const auto& device : devices)
            names += (names.empty() ? "" : ",") + device->getName();
        add("list:" + names);
    }
    void currentDeviceUpdated(int index) override { add("current:" + std::to_string(index)); }
    void deviceConnectionChanged(int index, bool isConnected) override
    {
        add("connection:" + std::to_string(index) + ":" + (isConnected ? "on" : "off"));
    }
    void presentationStyleUpdated(CentralPanelPresentationStyle style) override
    {
        // The style is written as its enum number, so reordering the enum changes the lines that
        // tests expect.
        add("style:" + std::to_string(static_cast<int>(style)));
    }
    void receiveParameterUpdate(const std::string& id, std::int32_t value, int index, bool isSelected) override
    {
        // Index 0, id "gain", value 5 and selected give "param:0:gain=5:sel"; without the
        // selection the line ends after the 5.
        add("param:" + std::to_string(index) + ":" + id + "=" + std::to_string(value) + (isSelected ? ":sel" : ""));
    }
    void receiveCurrentStateUpdated(const Values& state, int index) override
    {
        add("state:" + std::to_string(index) + ":" + join(state));
    }
    void receiveParam12Updated(const std::vector<std::string>& names, int index) override
    {
        // The bar goes before every name, the first included, so empty names still show: "A" and
        // "" give "|A|".
        std::string text;
        for (const auto& name : names)
            text += "|" + name;
        add("p12:" + std::to_string(index) + ":" + text);
    }
    void receiveDisplayUpdated(const std::string& text, int index) override
    {
        add("display:" + std::to_string(index) + ":" + text);
    }
    void recieveInterfaceInformationUpdated(const Values& state, int index) override
    {
        add("interface:" + std::to_string(index) + ":" + join(state));
    }
    void setCurrentDeviceConnected(bool connected) override
    {
        // This line starts with "connected:" and the per-device one with "connection:", so a
        // prefix shorter than that matches both.
        add(std::string("connected:") + (connected ? "1" : "0"));
    }

    void add(const std::string& line)
    {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }
    // Returns a copy and leaves the recorded lines in place; clear() is what removes them. The
    // searches below loop over such a copy, so they do not hold the lock while comparing.
    std::vector<std::string> taken()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
    // The whole line must match, including any ":sel" ending.
    bool has(const std::string& line)
    {
        for (const auto& l : taken())
            if (l == line)
                return true;
        return false;
    }
    bool hasPrefix(const std::string& prefix)
    {
        // Searching backwards from position 0 can match only at the start of the line. An empty
        // prefix matches any line, so it asks whether anything was recorded.
        for (const auto& l : taken())
            if (l.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard lock(mutex);
        lines.clear();
    }

    // Guards the lines. It is not recursive, so code that holds it must not call add, taken or
    // clear.
    std::mutex mutex;
    std::vector<std::string> lines;
};

// A pedal whose connection and firmware need the test sets; virtual when asked.
class Pedal : public DeviceTest::TestKind {
public:
    explicit Pedal(DC::DeviceType type) : TestKind(type) {}

    // A virtual pedal is never connected by hardware, yet getState() below still reports it as
    // Connected when the flag is set.
    bool isHardwareConnected() const override { return connected && !isVirtual(); }
    DeviceConnectionState getState() override
    {
        return connected ? DeviceConnectionState::Connected : DeviceConnectionState::Disconnected;
    }
    bool isUpdateRequired() override { return updateRequired; }

    // Setting either flag publishes nothing; it changes only what the next query returns.
    bool connected = false;
    bool updateRequired = false;
};

// Type and name are enough for the usual case, a real, connected pedal that needs no update.
struct PedalToAdd {
    DC::DeviceType type;
    std::string name;
    bool connected = true;
    bool isVirtual = false;
    bool updateRequired = false;
};

// The screen's core halves as the router makes them, on the test's own
// device manager and data manager.
class Rig {
public:
    Rig()
    {
        // The exchange installs the rig's data manager and fetches the old one in a single atomic
        // step. It comes before the interactor and presenter are made, so a lookup through Core
        // from here on finds the rig's.
        previousData = Core::Instance()->dataManager.exchange(data);
        interactor = std::make_unique<CentralPedalPanelInterractor>(sleeper);
        presenter = std::make_shared<CentralPedalPanelPresenter>(interactor.get());
        // The output and the active-control callback are attached before start(), so messages sent
        // from then on are recorded.
        presenter->setOutput(&output);
        presenter->registerActiveControlUpdatedCallback([this](const std::string& name, std::int32_t value) {
            output.add("active:" + name + "=" + std::to_string(value));
        });
        interactor->setPresenter(presenter);
        interactor->start();
        sleeper->waitPauses(1);
    }
    ~Rig()
    {
        // The interactor is closed first, while the devices and the rig's data manager are still
        // in place; the previous data manager goes back last.
        interactor->close();
        for (const auto& device : devices)
            device->stopInteractions();
        Core::Instance()->dataManager.store(previousData);
    }

    DC::Events::EventBus& bus() { return recorder.manager->eventBus; }
    DeviceManager& manager() { return *recorder.manager; }

    // Lists the pedals in this order (the first becomes current) and waits
    // until the panel has the list.
    std::vector<std::shared_ptr<Pedal>> add(const std::vector<PedalToAdd>& pedals)
    {
        std::vector<std::shared_ptr<Pedal>> made;
        // Pedals of one call get rising creation dates: 1001, 1002, 1003. The count restarts with
        // each call, so pedals that need distinct dates belong in the same call.
        std::int64_t created = 1000;
        for (const auto& wanted : pedals) {
            auto device = std::make_shared<Pedal>(wanted.type);
            device->setSharedPtr(device);
            device->setName(wanted.name);
            // Only a pedal that is both virtual and of a Kavrinth type has no serial number. Any
            // other uses its name, so two pedals with the same name would share a serial number.
            device->setSerialNumber(wanted.isVirtual && DC::DeviceTypes::isKavrinthDevice(wanted.type) ? ""
                                                                                                       : wanted.name);
            device->mIsVirtual = wanted.isVirtual;
            device->connected = wanted.connected;
            device->updateRequired = wanted.updateRequired;
            device->mCreationDate = ++created;
            devices.push_back(device);
            made.push_back(device);
            // Listing comes after every property is set, so whoever reacts to the new entry sees a
            // finished pedal.
            manager().addDeviceToList(wanted.name, device);
        }
        flush();
        return made;
    }

    // RecordOf ties the record type to the event, so a record of the wrong kind does not compile.
    // Call flush() before reading the output, since main-thread delivery waits for the queue to be
    // pumped.
    template <EventName E>
    void push(DC::Events::RecordOf<E> record)
    {
        DC::Events::publish<E>(bus(), std::move(record));
    }
    void pushState(const std::shared_ptr<DC::BaseDevice>& device, const std::map<std::string, std::int32_t>& state)
    {
        DTO::CurrentStateUpdatedDTO record;
        record.device = device;
        record.state = state;
        push<EventName::CurrentStateUpdate>(std::move(record));
    }
    void pushParameter(const std::shared_ptr<DC::BaseDevice>& device, const std::string& name, std::int32_t value)
    {
        DTO::DeviceSingleParameterUpdatedDTO record;
        record.device = device;
        record.name = name;
        record.value = value;
        push<EventName::SingleParamaterUpdated>(std::move(record));
    }

    // Waits until everything pushed before has reached the panel: a marker
    // event pushed after it reaches its own main-thread observer last.
    bool flush()
    {
        // The flag is shared with the observer, so a marker delivered after a timed-out wait still
        // writes to live memory. The result is false when the time runs out.
        auto seen = std::make_shared<std::atomic<bool>>(false);
        auto marker = DC::Events::subscribe<EventName::CopyBufferUpdated>(
            bus(), [seen](const DTO::CopyBufferUpdatedDTO&) { *seen = true; }, DC::Events::Delivery::MainThread);
        push<EventName::CopyBufferUpdated>(DTO::CopyBufferUpdatedDTO{true});
        return main.pumpUntil([&] { return seen->load(); }, generous);
    }
    // For results that a pushed event does not bring about directly, such as work done on another
    // thread; the condition is the caller's own.
    bool pumpUntil(const std::function<bool()>& done) { return main.pumpUntil(done, generous); }

    // Declared first and so destroyed last: the bus and the device manager outlive the interactor,
    // presenter and devices below.
    DeviceTest::EventRecorder recorder;
    TestMainQueue main;
    std::shared_ptr<DataManager> data = std::make_shared<DataManager>();
    std::shared_ptr<DataManager> previousData;
    std::shared_ptr<SteppedSleeper> sleeper = std::make_shared<SteppedSleeper>();
    // The presenter holds a pointer to this object, so it is declared before the presenter.
    RecordingOutput output;
    std::unique_ptr<CentralPedalPanelInterractor> interactor;
    std::shared_ptr<CentralPedalPanelPresenter> presenter;
    // Keeps each added pedal alive until the destructor has stopped its interactions.
    std::vector<std::shared_ptr<DC::BaseDevice>> devices;
};

} // namespace CentralPanelTest
