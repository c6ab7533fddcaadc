#pragma once

namespace DC {

// What it is as a pedal: its description, its LEDs, what its interface reports.
struct DeviceTraits {};

} // namespace DC
