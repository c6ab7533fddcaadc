// The preset list's router: it builds the core half and its bridge, hands
// the presenter to the right panel, and when it goes nothing reaches the core.

#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "EventCenter/Events.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"

#include "App/UI/EngineTestScope.h"
#include "Core/TestSupport/MainQueue.h"

#include <gtest/gtest.h>

namespace {

using DC::Events::EventName;

TEST(PedalPresetsRouter, ItsCoreHearsTheBusUntilTheRouterGoes)
{
    enginetest::DeviceManagerScope engine;
    TestMainQueue main;
    auto& bus = engine.manager->eventBus;
    int cleared = 0;
    {
        PedalPresetsRouter router;
        auto* bridge = dynamic_cast<PedalPresetsPresenterWrapper*>(router.getPresenter());
        ASSERT_NE(bridge, nullptr);
        ASSERT_NE(bridge->presenter(), nullptr);
        EXPECT_EQ(static_cast<RightPedalPanelFilterDelegate*>(bridge->presenter()), router.getSearchObservableAdress());
        bridge->presenter()->registerClearPresetsListCallback([&] { ++cleared; });
        DC::Events::publish<EventName::DeviceListUpdate>(bus, DTO::DeviceListUpdatedDTO{});
        ASSERT_TRUE(main.pumpUntil([&] { return cleared == 1; }));
    }

    // Published after the router went; a later subscriber's delivery shows it was handed out.
    bool probed = false;
    const auto probe = DC::Events::subscribe<EventName::DeviceListUpdate>(
        bus, [&](const DTO::DeviceListUpdatedDTO&) { probed = true; }, DC::Events::Delivery::MainThread);
    DC::Events::publish<EventName::DeviceListUpdate>(bus, DTO::DeviceListUpdatedDTO{});
    ASSERT_TRUE(main.pumpUntil([&] { return probed; }));
    EXPECT_EQ(cleared, 1);
}

} // namespace
