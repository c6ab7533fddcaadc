#pragma once

#include "Controllers/SaveAs/SaveAsInterractorOutput.h"
#include "Controllers/SaveAs/SaveAsModel.h"
#include "Registry/DeviceType.h"
#include "EventCenter/EventBus.h"

#include <memory>

class PresetLibrary;

// The save-as sheet's core: gathers the destinations from the current pedal
// and the preset library and carries out the save. Main thread.
class SaveAsInterractor {
public:
    ~SaveAsInterractor();

    void setPresenter(std::shared_ptr<SaveAsInterractorOutput> presenter) { presenter_ = std::move(presenter); }
    SaveAsInterractorOutput* presenter() const { return presenter_.get(); }

    // Listens for the library's tree (event 13) until its first answer.
    void start();
    void subscribeNodeListUpdate();
    void unsubscribeAll();

    // Takes the current pedal and a copy of its preset, then asks the library
    // for its tree. Without a current pedal the presenter gets an empty model
    // at once.
    void initialRequest();
    void savePresetToDevice(PresetSaveInfo info, std::int32_t slot);
    void savePresetToLibrary(PresetSaveInfo info, const PresetList::NodePtr& folder,
                             const PresetList::NodePtr& existing);
    void setFolded(const PresetList::NodePtr& node, bool folded);
    void openNode(const PresetList::NodePtr& node);

    // The model of the current pedal; None without one.
    DC::DeviceType getDeviceType() const;
    const SaveAsModel& model() const { return model_; }

    // The tree arrived: the model's library part, then the pedal's slots.
    void nodeListUpdated(const PresetList::NodePtr& root, const PresetList::NodePtr& bin);

private:
    void getDeviceModelRequest();
    std::shared_ptr<PresetLibrary> library() const;

    std::shared_ptr<SaveAsInterractorOutput> presenter_;
    SaveAsModel model_;
    DC::Events::Subscription subscription_;
    bool requested_ = false;
};
