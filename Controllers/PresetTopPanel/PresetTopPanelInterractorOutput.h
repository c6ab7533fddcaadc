#pragma once

#include "Registry/DeviceType.h"
#include "Models/PresetEngine.h"

#include <cstdint>
#include <memory>

class Preset;
enum class Source : std::int32_t;

// Which history steps are possible.
enum class HistoryIndexMask : std::int32_t {
    none = 0,     // no undo, no redo
    nextOnly = 1, // redo only
    both = 2,
    previousOnly = 3, // undo only
};

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class PresetTopPanelInterractorOutput {
public:
    virtual ~PresetTopPanelInterractorOutput() = default;
    virtual void clearTopPreset() = 0;
    virtual void currentPresetChanged(bool changed) = 0;
    virtual void currentPresetUpdated(const std::shared_ptr<Preset>& preset, Source source,
                                      std::uint16_t presetStorageSize, bool isChanged, std::int32_t pedalType = -1) = 0;
    virtual void engineUpdated(const PresetEngine& engine) = 0;
    virtual void indexUpdated(std::int32_t index, DC::DeviceType type) = 0;
    virtual void setSaveButtonEnable(bool enabled) = 0;
    virtual void updateHistoryButtons(HistoryIndexMask mask) = 0;
};
