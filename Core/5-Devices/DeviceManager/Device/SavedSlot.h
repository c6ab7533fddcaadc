#pragma once

#include <cstdint>
#include <memory>

class PedalPreset;

namespace DC {

class BaseDevice;

// What both pedal kinds do once the pedal has taken a preset into a slot.

// The pedal holds the listed preset of `slot` now: it is what the slot
// shows again when its edits are dropped.
void rememberStoredSlot(BaseDevice& device, std::uint16_t slot);

// The live state went into `slot`, another slot than the current one
// (`left`): the slot left shows again what the pedal holds for it, the
// edits it carried having gone into the save, and the saved slot's preset
// is returned, to be made current. None when the saved slot is not listed.
std::shared_ptr<PedalPreset> leaveForSavedSlot(BaseDevice& device, std::int32_t left, std::uint16_t slot);

} // namespace DC
