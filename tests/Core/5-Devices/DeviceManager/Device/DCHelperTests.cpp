/*
 * Checks the lookup helpers of DCHelper with two small local types instead of real devices and
 * parameters. The helpers need no more from these than fidpid() and getKey() on a device and an
 * identifier on a parameter. The tests fix what happens with null entries, duplicates and failed
 * lookups: a null pointer or -1 comes back.
 */
#include "DeviceManager/Device/DCHelper.h"

#include <gtest/gtest.h>

namespace {

struct FakeDevice {
    int code = 0;
    std::string key;

    int fidpid() const { return code; }
    std::string getKey() const { return key; }
};

struct FakeParameter {
    std::string identifier;
    std::string name;
};

using Device = std::shared_ptr<FakeDevice>;

Device device(int code, std::string key) { return std::make_shared<FakeDevice>(FakeDevice{code, std::move(key)}); }

} // namespace

// The map iterates in key order, so "A" wins over "B" although it is listed later. The null entry
// under "N" is passed over, also when no device matches and the search runs to the end.
TEST(DCHelper, DeviceByTypeTakesTheFirstInKeyOrder)
{
    const Device laterOsmuth = device(0x1303, "B");
    const Device firstOsmuth = device(0x1303, "A");
    const std::map<std::string, Device> devices = {
        {"Z", device(0x1702, "Z")}, {"B", laterOsmuth}, {"A", firstOsmuth}, {"N", nullptr}};
    EXPECT_EQ(DC::DCHelper::getDeviceByType(DC::Osmuth, devices), firstOsmuth);
    EXPECT_EQ(DC::DCHelper::getDeviceByType(DC::Dunmarch, devices)->key, "Z");
    EXPECT_EQ(DC::DCHelper::getDeviceByType(DC::Parrow, devices), nullptr);
    EXPECT_EQ(DC::DCHelper::getDeviceByType(DC::None, devices), nullptr);
}

// The text is compared with the map key exactly, so "00ab12" does not find "00AB12".
TEST(DCHelper, DeviceByKeyIsAPlainLookup)
{
    const Device pedal = device(0x1303, "00AB12");
    const std::map<std::string, Device> devices = {{"00AB12", pedal}};
    EXPECT_EQ(DC::DCHelper::getDeviceByFidpid("00AB12", devices), pedal);
    EXPECT_EQ(DC::DCHelper::getDeviceByFidpid("00ab12", devices), nullptr);
    EXPECT_EQ(DC::DCHelper::getDeviceByFidpid("", devices), nullptr);
}

TEST(DCHelper, IndexFromVectorComparesListKeys)
{
    const std::vector<Device> devices = {nullptr, device(0x1303, "A"), device(0x1702, "B"), device(0x1702, "B")};
    // Only the key counts: the code 0 differs from 0x1702 and index 2 is still found, the first of
    // the two "B" entries. In reverse, an equal code with key "C" gives -1.
    EXPECT_EQ(DC::DCHelper::getIndexFromVector(devices, device(0, "B")), 2); // another object, same key
    EXPECT_EQ(DC::DCHelper::getIndexFromVector(devices, devices[1]), 1);
    EXPECT_EQ(DC::DCHelper::getIndexFromVector(devices, device(0x1303, "C")), -1);
    // Searching for null gives -1 even though the vector holds a null at index 0.
    EXPECT_EQ(DC::DCHelper::getIndexFromVector(devices, Device()), -1);
    EXPECT_EQ(DC::DCHelper::getIndexFromVector(std::vector<Device>{}, devices[1]), -1);
}

TEST(DCHelper, ParameterById)
{
    const auto time = std::make_shared<FakeParameter>(FakeParameter{"[1]TIME", "TIME"});
    const std::vector<std::shared_ptr<FakeParameter>> parameters = {
        nullptr, std::make_shared<FakeParameter>(FakeParameter{"3", "Time"}), time,
        std::make_shared<FakeParameter>(FakeParameter{"[1]TIME", "second"})};
    // Two parameters share this identifier and the first is returned. The null element ahead of
    // them is skipped.
    EXPECT_EQ(DC::DCHelper::getParameteryById("[1]TIME", parameters), time);
    EXPECT_EQ(DC::DCHelper::getParameteryById("3", parameters)->name, "Time");
    EXPECT_EQ(DC::DCHelper::getParameteryById("Time", parameters), nullptr); // names are not identifiers
    EXPECT_EQ(DC::DCHelper::getParameteryById("", parameters), nullptr);
}
