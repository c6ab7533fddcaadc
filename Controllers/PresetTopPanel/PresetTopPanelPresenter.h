#pragma once

#include "Registry/DeviceType.h"
#include "Controllers/PresetTopPanel/PresetTopPanelInterractorOutput.h"
#include "Models/PresetEngine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class PresetTopPanelInterractor;

// What the top panel shows of one preset.
struct TopPanelPresetDisplay {
    std::string name;
    std::string engineTitle;
    std::optional<VLColor> engineColor;
    std::int32_t number = -1;
    std::uint16_t presetStorageSize = 0;
    bool isChanged = false;
    std::int32_t pedalType = -1;

    bool operator==(const TopPanelPresetDisplay&) const = default;
};

// Where the presenter's display calls go: the screen's bridge.
class PresetTopPanelOutput {
public:
    virtual ~PresetTopPanelOutput() = default;
    virtual void currentPresetUpdated(const TopPanelPresetDisplay& preset) = 0;
    virtual void engineUpdated(const std::string& title, VLColor color) = 0;
    virtual void indexUpdated(std::int32_t index, std::int32_t pedalType) = 0;
    virtual void currentPresetChanged(bool changed) = 0;
    virtual void setSaveButtonEnable(bool enabled) = 0;
    virtual void updateHistoryButton(std::int32_t mask) = 0;
    virtual void clearTopPreset() = 0;
};

// Turns the top panel's core records into what the strip shows. Every
// display call goes to the output registered last; without one it is dropped.
class PresetTopPanelPresenter : public PresetTopPanelInterractorOutput {
public:
    explicit PresetTopPanelPresenter(PresetTopPanelInterractor* interactor) : interactor_(interactor) {}

    static void setOutput(PresetTopPanelOutput* output);
    static PresetTopPanelOutput* output();

    // The display values of a preset (the source is not used).
    static TopPanelPresetDisplay displayOf(const std::shared_ptr<Preset>& preset, std::uint16_t presetStorageSize,
                                           bool isChanged);

    // `pedalType`, when known, is the current pedal's type, which the slot
    // label follows: a preset read from a pedal may name its model in a
    // spelling that gives no type.
    void currentPresetUpdated(const std::shared_ptr<Preset>& preset, Source source, std::uint16_t presetStorageSize,
                              bool isChanged, std::int32_t pedalType = -1) override;
    void engineUpdated(const PresetEngine& engine) override;
    void indexUpdated(std::int32_t index, DC::DeviceType type) override;
    void currentPresetChanged(bool changed) override;
    void setSaveButtonEnable(bool enabled) override;
    void updateHistoryButtons(HistoryIndexMask mask) override;
    void clearTopPreset() override;

    // ---- from the bridge
    void historyPreviousClicked();
    void historyNextClicked();
    bool isSaveSupported() const;

private:
    PresetTopPanelInterractor* interactor_;
};
