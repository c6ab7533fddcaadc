/*
 * Joins two sources of change for one list: the interactor, which reports new rows, and the right
 * panel, which changes the criteria that narrow them. Both meet in the stored rows and the single
 * filter, so whichever changes, the other's latest state is still at hand to work out the visible
 * indexes. Callbacks should be registered before the first read is requested, because a report
 * made while its callback is empty is dropped and not repeated on registration.
 */
#pragma once

#include "Controllers/PedalPresets/PedalPresetsInterractorOutput.h"
#include "Controllers/PedalPresets/PedalPresetFilter.h"
#include "Controllers/PedalPresets/PedalPresetsModel.h"
#include "Controllers/Common/RightPedalPanelFilterDelegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A forward declaration is enough for the pointer held below; the source file includes the full
// class to call it.
class PedalPresetsInterractor;

// The pedal preset list's presenter: turns the interactor's reports into
// calls of the callbacks the bridge registers (an unregistered one is
// skipped), forwards the view's commands to the interactor and narrows the
// list by the right panel's search field and filter popup.
//
// Every call comes from the main thread but backupProgressUpdated and
// backupCreated, which come from the backup job's worker thread; the
// callbacks run on the calling thread.
class PedalPresetsPresenter : public PedalPresetsInterractorOutput, public RightPedalPanelFilterDelegate {
public:
    using Indexes = IndexFilter::Indexes;
    using StateMap = std::map<std::int32_t, std::int32_t>;

    // Takes no ownership: the interactor must outlive the presenter.
    explicit PedalPresetsPresenter(PedalPresetsInterractor* interactor);

    // ---- callbacks ----
    void registerPresetUpdatedCallback(std::function<void(std::shared_ptr<PedalPreset>)> callback);
    void registerLoadingStateUpdatedCallback(std::function<void(bool)> callback);
    // The callback gets its own copy of the model, but the device and presets in it are shared
    // pointers, so the objects behind them are the same ones the presenter holds.
    void registerModelUpdatedCallback(std::function<void(PedalPresetsModel, std::uint16_t)> callback);
    void registerDragSessionUpdatedCallback(std::function<void(bool)> callback);
    void registerSelectionUpdatedCallback(std::function<void(bool)> callback);
    void registerCopyBufferNotEmptyUpdatedCallback(std::function<void(bool)> callback);
    // The indexes are positions in the list last sent through the model callback. The flag says
    // whether a search or a popup choice is active.
    void registerFilterUpdatedCallback(std::function<void(std::shared_ptr<const Indexes>, bool)> callback);
    // Register this and the backup created callback before a backup starts: the worker thread
    // reads them without a lock.
    void registerBackupProgressUpdatedCallback(std::function<void(float, std::string)> callback);
    void registerBackupCreatedCallback(std::function<void(bool)> callback);
    void registerSelectionCallback(std::function<void(int)> callback);
    void registerClearPresetsListCallback(std::function<void()> callback);
    void registerCurrentPresetChangedCallback(std::function<void(bool)> callback);
    // The map's values are PresetState values as integers, under the keys the interactor reported.
    void registerPresetStateCallback(std::function<void(StateMap)> callback);
    void registerCurrentDeviceConnectionUpdatedCallback(std::function<void(bool)> callback);
    // The vector is shared and reused for the next text, so copy what must outlast the call.
    void
    registerAutocompleteUpdatedCallback(std::function<void(std::shared_ptr<std::vector<PresetEngine>>, bool)> callback);
    void registerPresetLoadedToVectorCallback(std::function<void(std::string)> callback);
    using NotWritten = std::vector<std::pair<std::int32_t, std::string>>;
    // Receives the pedal type, then a number and a text for each entry.
    void registerPresetsNotWrittenCallback(std::function<void(std::int32_t, NotWritten)> callback);
    // Kept for the bridge's interface; it stores nothing.
    void registerBackupCreatedCloseCalllback(std::function<void(bool)> callback);

    // ---- commands, forwarded to the interactor ----
    void pedalPresetReadRequest();
    void activatePreset(int index);
    int getIndexCurrentPreset();
    void copy(int row);
    void copy(const std::vector<int>& rows);
    void paste(int row);
    void rename(int row, const std::string& name);
    void copyFromPresetLibrary(int row);
    void startDragSession(const std::vector<int>& rows);
    void endDragSession();
    void readPedalPresetRequest();
    void readPedalPresetRequest(int row);
    void writePedalPresetRequest();
    void createBackupPedalPresetRequest(const std::string& name, const std::string& description);
    void interruptBackupPedalPresetRequest();
    void cancelBackup(std::function<void()> completion);
    void readPedalPresetsToVectorRequest(const std::vector<int>& rows);
    // False when the file could not be written (the old file is kept).
    bool savePedalPresetVectorToFile(const std::string& path);
    void importPresetsFromFile(const std::string& path);

    // ---- queries ----
    bool isDCPedal();
    bool isCendralJQ();

    // ---- reports from the interactor ----
    void modelUpdated(const PedalPresetsModel& model, std::uint16_t slotCount) override;
    void presetUpdated(const std::shared_ptr<PedalPreset>& preset) override;
    // This overload serves the interactor, the one taking pedal types and engines serves the right
    // panel. Both end in the same filter callback.
    void filterUpdated(const std::shared_ptr<PedalPresetFilter>& filter, bool flag) override;
    // The argument's type picks the overload: int 0 is a row, false is a selection state. An
    // unsigned or 64-bit row needs a cast to int, as it converts equally well to both and the call
    // would be ambiguous.
    void selectionUpdated(int row) override;
    void selectionUpdated(bool selected) override;
    void dragSessionUpdated(bool allowed) override;
    void copyBufferNotEmptyUpdated(bool notEmpty) override;
    void currentDeviceConnectionUpdated(bool connected) override;
    void clearPresetsList() override;
    void currentPresetChanged(bool changed);
    void updatePresetState(const std::map<std::int32_t, PresetState>& states) override;
    void presetLoadedToVector(const std::string& fileName) override;
    void presetsNotWritten(std::int32_t pedalType, const NotWritten& slots) override;
    void backupProgressUpdated(float fraction, const std::string& message) override;
    void backupCreated(bool success) override;

    // ---- the right panel's search field and filter popup ----
    void filterUpdated(const std::vector<DC::DeviceType>& pedalTypes,
                       const std::vector<PresetEngine>& engines) override;
    void searchTextChanged(const std::string& text) override;
    void autocompleteUpdated(const std::string& text) override;
    void updateFilterNode(const std::vector<PresetEngine>& engines, const std::vector<std::string>& texts) override;

    // The reference is to the member and is valid while the presenter lives; copy the shared
    // pointer to keep the filter longer.
    const std::shared_ptr<PedalPresetFilter>& getFilter() const override { return filter; }

private:
    // Filters the stored rows again and reports the result, or does nothing while there are no
    // rows.
    void reportFilter();

    PedalPresetsInterractor* interactor;
    // The rows of the last model report, which the filter runs over between reports. An entry may
    // be null for an empty slot.
    std::vector<std::shared_ptr<PedalPreset>> presets;
    // Created with the presenter and never replaced, so it needs no null test and its criteria
    // carry over from one model to the next.
    std::shared_ptr<PedalPresetFilter> filter = std::make_shared<PedalPresetFilter>();

    // Each of these functions is empty until registered, and a report finding its function empty
    // does nothing.
    std::function<void(std::shared_ptr<PedalPreset>)> presetUpdatedCallback;
    std::function<void(bool)> loadingStateUpdatedCallback;
    std::function<void(PedalPresetsModel, std::uint16_t)> modelUpdatedCallback;
    std::function<void(bool)> dragSessionUpdatedCallback;
    std::function<void(bool)> selectionUpdatedCallback;
    std::function<void(bool)> copyBufferNotEmptyUpdatedCallback;
    std::function<void(std::shared_ptr<const Indexes>, bool)> filterUpdatedCallback;
    std::function<void(float, std::string)> backupProgressUpdatedCallback;
    std::function<void(bool)> backupCreatedCallback;
    std::function<void(int)> selectionCallback;
    std::function<void()> clearPresetsListCallback;
    std::function<void(bool)> currentPresetChangedCallback;
    std::function<void(StateMap)> presetStateCallback;
    std::function<void(bool)> currentDeviceConnectionUpdatedCallback;
    std::function<void(std::shared_ptr<std::vector<PresetEngine>>, bool)> autocompleteUpdatedCallback;
    std::function<void(std::string)> presetLoadedToVectorCallback;
    std::function<void(std::int32_t, NotWritten)> presetsNotWrittenCallback;

    // A copy of the last reported model. Its shared pointers keep that device and its presets
    // alive until the next report replaces them.
    PedalPresetsModel model;
    std::uint16_t slotCount = 0;
    // Never null: one vector serves all autocomplete reports, cleared and refilled for each text.
    std::shared_ptr<std::vector<PresetEngine>> autocompleteEngines = std::make_shared<std::vector<PresetEngine>>();
};
