#pragma once

#include "Controllers/PedalPresets/PedalPresetsInterractorOutput.h"
#include "Controllers/PedalPresets/PedalPresetsModel.h"
#include "DispatchQueue/DispatchQueue.h"
#include "EventCenter/Events.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class DeviceManager;
class DataManager;

// The core of the pedal preset list in the right panel: follows the current
// pedal's slots, loads a clicked slot, edits slots (copy, paste, rename,
// drops, drags) and sends the list's requests to the pedal (READ, one-slot
// read, WRITE, backup, export, import). It reports every change to its
// presenter.
//
// Everything runs on the main thread (the subscriptions deliver there) but
// the backup job, which runs on the interactor's own queue and touches only
// the cancel handle and the presenter.
class PedalPresetsInterractor {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;

    // What the list says when the pedal goes while its slots are being read.
    static constexpr const char* kReadInterruptedText = "Read failed: the pedal was disconnected";

    PedalPresetsInterractor();
    ~PedalPresetsInterractor();
    PedalPresetsInterractor(const PedalPresetsInterractor&) = delete;
    PedalPresetsInterractor& operator=(const PedalPresetsInterractor&) = delete;

    void setPresenter(std::shared_ptr<PedalPresetsInterractorOutput> presenter);
    const std::shared_ptr<PedalPresetsInterractorOutput>& getPresenter() const { return presenter; }
    // Registers the fourteen subscriptions on the device manager's bus.
    void start();
    // Removes them; no event reaches the interactor afterwards.
    void stop();

    // ---- list model and activation ----
    void updateModel(const std::vector<std::shared_ptr<PedalPreset>>& presets, bool isLoading);
    void cleanModel();
    void activatePreset(int index);
    int getIndexCurrentPreset() const;
    std::shared_ptr<PedalPreset> getPreset(int index) const;
    DC::DeviceType getDeviceType() const;
    void updateCurrentPresetFromCurrentState() {}
    const PedalPresetsModel& getModel() const { return model; }

    // ---- slot edits ----
    void copy(int row);
    void copy(const std::vector<int>& rows);
    void paste(int row);
    void rename(int row, const std::string& name);
    void copyFromPresetLibrary(int row);
    void startDragSession(const std::vector<int>& rows);
    void endDragSession();

    // ---- requests to the pedal ----
    void pedalPresetReadRequest();
    void readPedalPresetRequest();
    void readPedalPresetRequest(int row);
    void writePedalPresetRequest();
    void createBackupPedalPresetRequest(const std::string& name, const std::string& description);
    void interruptBackupPedalPresetRequest();
    void cancelBackup(std::function<void()> completion);
    void readPedalPresetsToVectorRequest(const std::vector<int>& rows);
    bool savePedalPresetVectorToFile(const std::string& path);
    void importPresetsFromFile(const std::string& path);

    // ---- event selectors ----
    void deviceUpdatedSelector(const DTO::CurrentDeviceChangedDTO& record);
    void currentStateUpdateSelector(const DTO::CurrentStateUpdatedDTO& record);
    void presetListUpdateSelector(const DTO::DevicePresetListUpdatedDTO& record);
    void presetStateUpdateSelector(const DTO::UpdatePresetStateDTO& record);
    void dragSessionStartedSelector(const DTO::DragSessionDTO& record);
    void dragSessionEndedSelector(const DTO::DragSessionDTO& record);
    void LRPanelGotFocusSelector(const DTO::LRGotFocusDTO& record);
    void presetSelectionSelector(const DTO::PresetSelectedDTO& record);
    void deviceListUpdateSelector(const DTO::DeviceListUpdatedDTO& record);
    void dropPresetOnPedalSelector(const DTO::CurrentPresetUpdatedDTO& record);
    void presetChangedBadgeUpdatedSelector(const DTO::PresetChangedBadgeDTO& record);
    void deviceConnectionUpdatedSelector(const DTO::DeviceConnectionUpdatedDTO& record);
    void copyBufferUpdatedSelector(const DTO::CopyBufferUpdatedDTO& record);
    void presetLoadedToVectorSelector(const DTO::PatchOrBackupLoadedToVectorDTO& record);
    void presetsNotWrittenSelector(const DTO::PresetsNotWrittenDTO& record);

private:
    static std::shared_ptr<DeviceManager> deviceManager();
    static std::shared_ptr<DataManager> dataManager();
    static DevicePtr currentDevice();
    // The device manager's bus, holding the manager; none without one.
    static std::shared_ptr<DC::Events::EventBus> bus();
    template <DC::Events::EventName E>
    void publish(DC::Events::RecordOf<E> record)
    {
        if (const auto events = bus())
            DC::Events::publish<E>(*events, std::move(record));
    }
    bool isRow(int row) const { return row >= 0 && static_cast<std::size_t>(row) < model.presets.size(); }
    std::vector<std::string> slotNames() const;
    // The model of a slot: its own, or the listed pedal's when it names none.
    std::int32_t modelOf(const Preset& slot) const;
    // Whether a paste onto the current pedal's slots would take anything: the
    // copy buffer holds a preset of that pedal's model.
    static bool pasteFits();
    // Tells the list whether Paste is offered.
    void reportPasteFits();
    // Fills an empty slot with the name and parameters of the device's live preset.
    static void fillFromLivePreset(const std::shared_ptr<PedalPreset>& slot, const DevicePtr& device);
    void runBackup(const std::string& name, const std::string& description);
    // Cancels the running backup's handle, or keeps the request for its first report.
    void requestCancel(std::function<void()> completion);
    // The device's own cancel slot as the running backup has it now.
    void takeCancelHandle(const std::shared_ptr<CancelHandle>& handle);

    std::shared_ptr<PedalPresetsInterractorOutput> presenter;
    DispatchQueue queue;
    PedalPresetsModel model;
    std::shared_ptr<CancelHandle> backupCancelHandle;

    std::vector<DC::Events::Subscription> subscriptions;
    // Guards backupCancelHandle and the two below, shared with the backup job.
    std::mutex backupMutex;
    bool backupRunning = false;
    // A cancel asked while the job had no handle yet: applied at its next report.
    std::function<void()> pendingCancel;
};
