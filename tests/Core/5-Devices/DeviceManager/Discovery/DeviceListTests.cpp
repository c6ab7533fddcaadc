#include "DiscoveryTestSupport.h"

#include "DeviceManager/Device/CurrentState.h"
#include "DeviceManager/Discovery/PresetLoadingManager.h"
#include "Models/DCPreset.h"

#include <set>

using namespace DiscoveryTest;
using DC::Events::EventName;

namespace {

class ListedDevice : public DC::BaseDevice {
public:
    ListedDevice(DC::DeviceType type, std::string key, std::int64_t created) : BaseDevice(type)
    {
        setSerialNumber(key);
        // The list is sorted by this date, not by the order in which pedals are added.
        mCreationDate = created;
        mFidpid = DC::DeviceTypes::FidPidFromType(type);
    }
    // The queues end here, while `mutex` and `applied` still exist; in the base's destructor these
    // members would already be gone for a task still running.
    ~ListedDevice() override { shutdownQueues(); }
    DeviceConnectionState getState() override { return DeviceConnectionState::Connected; }
    // Keeps the preset and the silent flag and drops the other two arguments; nothing is sent.
    void setCurrentPreset(std::shared_ptr<Preset> preset, bool, Source, bool silent) override
    {
        std::lock_guard lock(mutex);
        applied.emplace_back(preset, silent);
    }
    std::mutex mutex;
    std::vector<std::pair<std::shared_ptr<Preset>, bool>> applied;
};

std::shared_ptr<ListedDevice> listed(DC::DeviceType type, const std::string& key, std::int64_t created)
{
    auto device = std::make_shared<ListedDevice>(type, key, created);
    // Needs the finished shared pointer, so the constructor can't do it.
    device->setSharedPtr(device);
    return device;
}

struct ListRig {
    // Members are built in the order of their declaration: the service before the manager, and the
    // manager before the reference and the log that use it. They go in reverse, the log first.
    ListRig() : managerMade(DeviceManager::create(fastSettings())), manager(*managerMade), events(manager) {}
    Service service; // no ports
    const std::shared_ptr<DeviceManager> managerMade;
    DeviceManager& manager;
    EventLog events;
};

} // namespace

TEST(DeviceList, OrderedByCreationAndTheFirstDeviceBecomesCurrent)
{
    ListRig rig;
    auto late = listed(DC::Osmuth, "A", 30);
    auto early = listed(DC::Tobb, "B", 10);
    auto middle = listed(DC::Lirra, "C", 20);
    rig.manager.addDeviceToList("A", late);
    // Waits until A is current, so that the pedals added next can't take its place.
    ASSERT_TRUE(rig.events.waitFor([](const EventLog::Entry& e) { return e.name == EventName::CurrentDeviceChanges; }));
    rig.manager.addDeviceToList("B", early);
    rig.manager.addDeviceToList("C", middle);

    const auto list = rig.manager.getDeviceList();
    ASSERT_EQ(list.size(), 3u);
    // The dates 10, 20 and 30 put B before C before A, though A was added first.
    EXPECT_EQ(list[0], early);
    EXPECT_EQ(list[1], middle);
    EXPECT_EQ(list[2], late);
    EXPECT_EQ(rig.manager.getCurrentDevice(), late);
    EXPECT_TRUE(late->mIsCurrent.load());
    ASSERT_TRUE(rig.events.flush());
    const auto entries = rig.events.entries();
    // Three additions and one change of the current pedal make at least four events.
    ASSERT_GE(entries.size(), 4u);
    // The scanner's pass may make the listed pedal current before the adding
    // thread announces the list: the two first events come in either order.
    std::multiset<EventName> firstTwo{entries[0].name, entries[1].name};
    EXPECT_EQ(firstTwo, (std::multiset<EventName>{EventName::DeviceListUpdate, EventName::CurrentDeviceChanges}));
    EXPECT_EQ(rig.events.count(EventName::CurrentDeviceChanges, "A"), 1) << "later devices do not become current";

    rig.events.clear();
    rig.manager.setCurrentDevice(late);
    ASSERT_TRUE(rig.events.flush());
    EXPECT_TRUE(rig.events.entries().empty()) << "the current device again publishes nothing";
}

TEST(DeviceList, RemovingTheCurrentDeviceMovesTheMarks)
{
    ListRig rig;
    auto first = listed(DC::Osmuth, "A", 1);
    auto second = listed(DC::Tobb, "B", 2);
    rig.manager.addDeviceToList("A", first);
    rig.manager.addDeviceToList("B", second);
    ASSERT_EQ(rig.manager.getCurrentDevice(), first);

    // The second argument is the pedal that becomes current in place of the removed one; null, as
    // below, leaves none.
    rig.manager.removeDeviceFromList(first, second);
    EXPECT_EQ(rig.manager.getCurrentDevice(), second);
    EXPECT_FALSE(first->mIsCurrent.load());
    EXPECT_TRUE(second->mIsCurrent.load());
    EXPECT_EQ(rig.manager.getDevice("A"), nullptr);

    rig.manager.removeDeviceFromList(second, nullptr);
    EXPECT_EQ(rig.manager.getCurrentDevice(), nullptr) << "no removed device stays current";
    EXPECT_FALSE(second->mIsCurrent.load());
    // A change to no device shows up as one empty key.
    EXPECT_TRUE(rig.events.waitFor([](const EventLog::Entry& e) {
        return e.name == EventName::CurrentDeviceChanges && e.keys == std::vector<std::string>{""};
    }));
    EXPECT_TRUE(rig.manager.getDeviceList().empty());
}

TEST(DeviceList, PresetsGoToAPedalOfTheirModel)
{
    ListRig rig;
    auto osmuth = listed(DC::Osmuth, "A", 1);
    auto tobb = listed(DC::Tobb, "B", 2);
    rig.manager.addDeviceToList("A", osmuth);
    rig.manager.addDeviceToList("B", tobb);

    EXPECT_EQ(rig.manager.getDeviceForPreset(presetOf(DC::None), Source::APP), nullptr);
    EXPECT_EQ(rig.manager.getDeviceForPreset(presetOf(DC::Osmuth), Source::APP), osmuth);
    EXPECT_EQ(rig.manager.getDeviceForPreset(presetOf(DC::Tobb), Source::APP), tobb);
    EXPECT_EQ(rig.manager.getDeviceForPreset(presetOf(DC::Lirra), Source::APP), nullptr);

    // No Lirra pedal is listed, so the preset reaches nobody and the current pedal stays.
    rig.manager.setPresetToCurrentState(presetOf(DC::Lirra), Source::APP, nullptr);
    EXPECT_TRUE(osmuth->applied.empty());
    EXPECT_TRUE(tobb->applied.empty());
    EXPECT_EQ(rig.manager.getCurrentDevice(), osmuth);

    // With no pedal given, the manager finds the Tobb one, makes it current and applies the preset
    // with silent set. The Osmuth pedal passed in by the caller below gets its preset with silent
    // false.
    rig.manager.setPresetToCurrentState(presetOf(DC::Tobb), Source::APP, nullptr);
    ASSERT_EQ(tobb->applied.size(), 1u);
    EXPECT_TRUE(tobb->applied[0].second);
    EXPECT_EQ(rig.manager.getCurrentDevice(), tobb);

    rig.manager.setPresetToCurrentState(presetOf(DC::Osmuth), Source::APP, osmuth);
    ASSERT_EQ(osmuth->applied.size(), 1u);
    EXPECT_FALSE(osmuth->applied[0].second);
}

TEST(DeviceList, InputFiltersAndHexText)
{
    // Two lower-case digits for a byte, each followed by a space, the last one included.
    EXPECT_EQ(vectorToHexString({0x00, 0x0A, 0xFF}), "00 0a ff ");
    ListRig rig;
    // A pedal's name is found behind a client prefix as well as at the start, here once in mixed
    // case and once in capitals.
    EXPECT_TRUE(rig.manager.isUSBDevicePort("Client:CendralJQ MIDI 1 20:0"));
    EXPECT_TRUE(rig.manager.isUSBDevicePort("OSMUTH MIDI 1"));
    EXPECT_FALSE(rig.manager.isUSBDevicePort("Studio Interface MIDI 1"));
    EXPECT_EQ(rig.manager.getPort(2, PortAddress("x", 0)), nullptr);
}
