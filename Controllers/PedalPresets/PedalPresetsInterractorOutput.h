#pragma once

#include "Controllers/PedalPresets/PedalPresetsModel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PedalPresetFilter;

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class PedalPresetsInterractorOutput {
public:
    virtual ~PedalPresetsInterractorOutput() = default;
    virtual void backupCreated(bool success) = 0;
    virtual void backupProgressUpdated(float fraction, const std::string& message) = 0;
    virtual void clearPresetsList() = 0;
    virtual void copyBufferNotEmptyUpdated(bool notEmpty) = 0;
    virtual void currentDeviceConnectionUpdated(bool connected) = 0;
    virtual void dragSessionUpdated(bool allowed) = 0;
    virtual void filterUpdated(const std::shared_ptr<PedalPresetFilter>& filter, bool flag) = 0;
    virtual const std::shared_ptr<PedalPresetFilter>& getFilter() const = 0;
    virtual void modelUpdated(const PedalPresetsModel& model, std::uint16_t slotCount) = 0;
    virtual void presetLoadedToVector(const std::string& fileName) = 0;
    // A write of a pedal of `pedalType` did not store these slots: number and name each.
    virtual void presetsNotWritten(std::int32_t pedalType,
                                   const std::vector<std::pair<std::int32_t, std::string>>& slots) = 0;
    virtual void presetUpdated(const std::shared_ptr<PedalPreset>& preset) = 0;
    virtual void selectionUpdated(int row) = 0;
    virtual void selectionUpdated(bool selected) = 0;
    virtual void updatePresetState(const std::map<std::int32_t, PresetState>& states) = 0;
};
