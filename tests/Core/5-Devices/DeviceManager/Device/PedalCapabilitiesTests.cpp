#include "DeviceManager/DCDevice/DCDevice.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/Legacy/LegacyPedal.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

// A screen asks a pedal for a capability through its base: each kind gives
// its own, the others none, so a screen never needs to know the kind.
TEST(PedalCapabilities, EachKindGivesItsOwnAndNoOther)
{
    const auto plain = std::make_shared<DC::BaseDevice>(DC::Osmuth);
    const auto legacy = std::make_shared<DC::LegacyPedal>(nullptr, nullptr);
    const auto json = std::make_shared<DC::DCDevice>(DC::CendralJQ);
    const auto virtualPedal = DeviceFactory::createVirtualPedal(DC::Osmuth, 1, {});
    ASSERT_TRUE(virtualPedal);

    const DC::BaseDevice& plainBase = *plain;
    EXPECT_EQ(plain->display(), nullptr);
    EXPECT_EQ(plainBase.display(), nullptr);
    EXPECT_EQ(plain->files(), nullptr);

    DC::BaseDevice& legacyBase = *legacy;
    EXPECT_EQ(legacyBase.display(), static_cast<DC::PedalDisplay*>(legacy.get()));
    EXPECT_EQ(std::as_const(legacyBase).display(), static_cast<const DC::PedalDisplay*>(legacy.get()));
    EXPECT_EQ(legacyBase.files(), nullptr);

    DC::BaseDevice& jsonBase = *json;
    ASSERT_EQ(jsonBase.files(), static_cast<DC::PedalFiles*>(json.get()));
    EXPECT_EQ(jsonBase.display(), nullptr);
    // What the screen sets through the capability is the pedal's own state.
    jsonBase.files()->setIRManagerCoreViewModelClosed(false);
    EXPECT_FALSE(json->getIRManagerCoreViewModelClosed());
    jsonBase.files()->setIRManagerCoreViewModelClosed(true);
    EXPECT_TRUE(json->getIRManagerCoreViewModelClosed());

    // A virtual pedal of any model is a byte-opcode pedal: a screen that
    // wants the Kavrinth display asks the pedal's family as well.
    EXPECT_NE(virtualPedal->display(), nullptr);
    EXPECT_EQ(virtualPedal->files(), nullptr);

    for (const auto& device :
         {plain, std::shared_ptr<DC::BaseDevice>(legacy), std::shared_ptr<DC::BaseDevice>(json), virtualPedal})
        device->stopInteractions();
}
