#pragma once

// The boot-mode plug-ins: a model's bootloader reports its family and its
// application's product byte plus 0x40, and is described by the standard
// table filled with those bytes. One row of data per bootloader.

#include "ApplicationPlugin.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Updater {

struct BootModel {
    const char* className;
    std::uint16_t factoryFidpid; // the boot code, as the factory is asked
    std::uint8_t family;         // the device bytes of its templates
    std::uint8_t product;        // the boot product byte
    const char* word;            // productName
    const char* portName;        // the bootloader's ports
    TableVariants variants;
    // The recovery loader that two models share answers a raw code of its
    // own, lists a second model code and keeps a flag and a pattern of the
    // family's replies, which nothing reads.
    std::optional<std::uint32_t> rawFidpid = std::nullopt;
    std::optional<std::uint32_t> secondCode = std::nullopt;
    bool sharedLoader = false;
    const char* sharedPattern = nullptr;
};

// Every bootloader with a plug-in, in factory-code order.
const std::vector<BootModel>& bootModels();
// The row of the boot code; throws std::out_of_range for a code without one.
const BootModel& bootModel(std::uint16_t factoryFidpid);

class BootPlugin : public ModelPlugin {
public:
    std::string productPortName() const override { return model_.portName; }
    std::uint32_t rawFidpid() override { return model_.rawFidpid ? *model_.rawFidpid : fidpid(); }
    bool isBootcode() const override { return true; }

protected:
    explicit BootPlugin(const BootModel& model);
    ~BootPlugin() = default;

private:
    BootModel model_;
};

} // namespace Updater
