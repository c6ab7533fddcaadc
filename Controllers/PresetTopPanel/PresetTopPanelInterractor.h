#pragma once

#include "Controllers/PresetTopPanel/PresetTopPanelInterractorOutput.h"
#include "EventCenter/EventBus.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class DeviceManager;
class Preset;

namespace DC {
class Pedal;
}

struct PresetTopPanelModel {
    std::shared_ptr<Preset> currentPreset;
};

// The top panel's core half: follows the current pedal on the application
// event bus (events 2, 3, 5, 6, 0, 401, 33, 1 and 8, on the main thread) and
// decides what the strip shows; carries out undo and redo on the current
// pedal. Main thread.
class PresetTopPanelInterractor {
public:
    PresetTopPanelInterractor() = default;
    ~PresetTopPanelInterractor();

    void setPresenter(std::shared_ptr<PresetTopPanelInterractorOutput> presenter) { presenter_ = std::move(presenter); }
    // Subscribes on the bus of the engine's device manager.
    void start();

    void historyPreviousClicked();
    void historyNextClicked();
    // False without a current pedal and for a Cendral JQ.
    bool isSaveSupported() const;

    // The history mask for `count` entries with entry `selected` chosen (-1: none).
    static HistoryIndexMask historyMask(std::size_t count, std::int32_t selected);

    const PresetTopPanelModel& model() const { return model_; }

private:
    std::shared_ptr<DC::Pedal> current() const;
    bool isCurrent(const std::shared_ptr<DC::Pedal>& device) const;
    void currentStateUpdated(const std::shared_ptr<DC::Pedal>& device);
    void currentPresetUpdated(const std::shared_ptr<DC::Pedal>& device, std::shared_ptr<Preset> preset, bool isChanged);

    std::shared_ptr<PresetTopPanelInterractorOutput> presenter_;
    PresetTopPanelModel model_;
    std::weak_ptr<DeviceManager> manager_;
    DC::Events::Subscription subscription_;
};
