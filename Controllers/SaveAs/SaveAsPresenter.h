#pragma once

#include "Controllers/SaveAs/SaveAsInterractorOutput.h"
#include "Controllers/SaveAs/SaveAsModel.h"
#include "Registry/DeviceType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SaveAsInterractor;

// Where the presenter's results go: the sheet's bridge.
class SaveAsOutput {
public:
    virtual ~SaveAsOutput() = default;
    // The first model: the request, the library rows, the pedal's shown slot
    // rows (empty positions left out) and the row of the current preset among
    // the rows of the request's storage (-1 when it is in none).
    virtual void modelUpdated(const PresetSaveInfo& info, const PresetList::NodeList& libraryRows,
                              const std::vector<std::shared_ptr<PedalPreset>>& pedalRows,
                              std::int32_t selectedIndex) = 0;
    virtual void libraryModelUpdated(const PresetList::NodeList& libraryRows) = 0;
    // See SaveAsInterractorOutput::libraryNotSavedNotice.
    virtual std::function<void(const std::string& reason)> libraryNotSavedNotice() const = 0;
};

// Keeps the rows as the sheet shows them and turns the sheet's row indexes
// into nodes and slots. Results go to the output registered last.
class SaveAsPresenter : public SaveAsInterractorOutput {
public:
    explicit SaveAsPresenter(SaveAsInterractor* interactor) : interactor_(interactor) {}

    static void setOutput(SaveAsOutput* output);
    static SaveAsOutput* output();

    void initialRequest();
    void modelUpdated(SaveAsModel model) override;
    void libraryModelUpdated(const PresetLibraryModel& model) override;
    std::function<void(const std::string& reason)> libraryNotSavedNotice() const override;
    void savePreset(PresetSaveInfo& info);
    void switchFolded(std::int32_t row);
    void openNode(std::int32_t row);
    // False for the five large models.
    bool isDCPedal() const override;
    // The position of the preset with that identifier in the storage's list
    // (the flat library rows, or the slot positions counting empty ones).
    std::int32_t getSelectedIndex(const std::string& identifier, Source source) const;
    // A slot position as a row of the shown slots; -1 for an empty position.
    std::int32_t shownRowOf(std::int32_t position) const;

    const PresetList::NodeList& libraryRows() const { return libraryRows_; }
    const std::vector<std::shared_ptr<PedalPreset>>& devicePresets() const { return devicePresets_; }

private:
    PresetList::NodePtr rowNode(std::int32_t row) const;
    std::vector<std::shared_ptr<PedalPreset>> shownSlots() const;

    SaveAsInterractor* interactor_;
    PresetList::NodeList libraryRows_;
    std::vector<std::shared_ptr<PedalPreset>> devicePresets_;
};
