#pragma once

#include "Support/DfuFiles.h"
#include "Support/FakeDfuBus.h"

#include "SystemLayer/dfu/libusb/dfu_util.h"
#include "SystemLayer/dfu/libusb/usb_seam.h"
#include "Updater/DFUProgressController.h"
#include "Updater/Timing.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DfuTest {

using ms = std::chrono::milliseconds;

// Every wait the transport asks for, recorded instead of slept.
class RecordedWaits {
public:
    RecordedWaits()
        : timing_([this] {
              Updater::Timing timing = Updater::Timing::current();
              timing.waitScale = 0;
              timing.waitObserver = [this](ms wait) {
                  std::lock_guard lock(mutex_);
                  waits_.push_back(wait);
              };
              return timing;
          }())
    {
    }
    std::vector<ms> all() const
    {
        std::lock_guard lock(mutex_);
        return waits_;
    }
    int count(ms wait) const
    {
        const auto waits = all();
        return static_cast<int>(std::count(waits.begin(), waits.end(), wait));
    }

private:
    mutable std::mutex mutex_;
    std::vector<ms> waits_;
    Updater::ScopedTiming timing_;
};

// The transport's warnings, kept instead of written.
class Warnings {
public:
    Warnings()
    {
        previous_ = dfu::set_warning_sink([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~Warnings() { dfu::set_warning_sink(std::move(previous_)); }
    std::vector<std::string> lines() const
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    int count(const std::string& line) const
    {
        const auto all = lines();
        return static_cast<int>(std::count(all.begin(), all.end(), line));
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    dfu::WarningSink previous_;
};

// The progress fractions reported, for the handler's lifetime.
class Progress {
public:
    Progress()
    {
        DFUProgressController::shared() = [this](float fraction) {
            std::lock_guard lock(mutex_);
            fractions_.push_back(fraction);
        };
    }
    ~Progress() { DFUProgressController::shared() = nullptr; }
    std::vector<float> fractions() const
    {
        std::lock_guard lock(mutex_);
        return fractions_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<float> fractions_;
};

// A fake bus installed as the transport's USB, with waits and warnings recorded.
struct BusScope {
    std::shared_ptr<FakeDfu::Bus> bus = std::make_shared<FakeDfu::Bus>();
    dfu::ScopedUsbSeam seam{bus};
    RecordedWaits waits;
    Warnings warnings;
};

// Criteria that match every interface, as a probe of its own needs them.
inline void matchAnything()
{
    dfu::match_vendor = dfu::match_product = dfu::match_vendor_dfu = dfu::match_product_dfu = -1;
    dfu::match_config_index = dfu::match_iface_index = dfu::match_iface_alt_index = dfu::match_devnum = -1;
}

// The lengths and block numbers of the DNLOAD requests sent.
inline std::vector<std::pair<int, int>> downloads(const FakeDfu::Bus& bus)
{
    std::vector<std::pair<int, int>> found;
    for (const auto& e : bus.requests(FakeDfu::DNLOAD))
        found.emplace_back(e.value, e.length);
    return found;
}

// A plain DFU device that starts in DFU mode.
inline FakeDfu::DeviceSpec dfuModeDevice()
{
    FakeDfu::DeviceSpec spec;
    spec.startInDfuMode = true;
    return spec;
}

// A DfuSe device in DFU mode: 8 pages of 1024 bytes, then 2 of 4096, from 0x08000000.
inline FakeDfu::DeviceSpec dfuseDevice()
{
    FakeDfu::DeviceSpec spec = dfuModeDevice();
    spec.dfuVersion = 0x011A;
    spec.transferSize = 2048;
    spec.regions = {{0x08000000, 8, 1024, 'g'}, {0x08002000, 2, 4096, 'g'}};
    return spec;
}

} // namespace DfuTest
