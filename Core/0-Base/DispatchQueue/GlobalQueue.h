#pragma once

#include "DispatchQueue/DispatchQueue.h"

// Process-wide serial queues. Built before main runs and stopped, and joined,
// at process exit; work still queued then is dropped.
namespace GlobalQueue {

// The device kinds' longer pedal operations: writing changed presets,
// selecting a slot, acting on a program change from the pedal, footswitch
// functions. One at a time, in the order posted, across all devices.
extern DispatchQueue pedalInternal;

} // namespace GlobalQueue
