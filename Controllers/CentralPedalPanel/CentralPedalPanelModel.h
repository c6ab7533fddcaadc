#pragma once

#include <memory>
#include <vector>

namespace DC {
class Pedal;
}

// How the central panel arranges the pedals, as the core knows it. The view's
// own style has the same numbers and a third, "none", that never reaches the core.
enum class CentralPanelPresentationStyle : int { single = 0, multi = 1 };

// The current pedal and the device list as the central panel last received them.
struct CentralPedalPanelModel {
    std::shared_ptr<DC::Pedal> currentDevice;
    // In the order of the last device-list event.
    std::vector<std::shared_ptr<DC::Pedal>> devices;
};
