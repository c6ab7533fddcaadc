#pragma once

// What the USB DFU download shares with the updater: the progress handler it
// reports to, and whether the device's memory has been touched.

#include <atomic>
#include <functional>

class DFUProgressController {
public:
    // Takes the fraction done of the current phase, 0 to 1; the updater itself
    // passes -1 when the DFU step starts.
    using Callback = std::function<void(float)>;

    // The process-wide handler, empty until the updater assigns one. The
    // download calls it on its own thread, and only when it is set.
    static Callback& shared();

private:
    Callback callback_{};
};

namespace dfu_global {

// Cleared by the updater before each download attempt; set by the download
// once the device has accepted the first erase (DfuSe) or the first data block
// (plain DFU), after which its memory no longer holds the old image whole.
extern std::atomic<bool> memoryWasErased;

} // namespace dfu_global
