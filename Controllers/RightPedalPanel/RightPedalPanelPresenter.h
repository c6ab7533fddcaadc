#pragma once

#include "Controllers/RightPedalPanel/RightPedalPanelInterractorOutput.h"
#include "Controllers/Common/RightPedalPanelFilterDelegate.h"
#include "Controllers/RightPedalPanel/RightPedalPanelModel.h"
#include "Models/PresetEngine.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DC {
class Pedal;
}
namespace Updater {
class Version;
struct UpdaterSetup;
} // namespace Updater
class RightPedalPanelInterractor;

// Where the presenter's reports go: the screen's bridge. The reports come on
// the main thread, except the firmware answer (the firmware repository's
// thread, or the main thread) and presentUpdater (the updater worker).
class RightPedalPanelPresenterOutput {
public:
    virtual ~RightPedalPanelPresenterOutput() = default;
    virtual void deviceUpdated(std::shared_ptr<const RightPedalPanelModel> model) = 0;
    virtual void awailableVersionUpdated(const std::string& version, bool isNewer) = 0;
    virtual void presentUpdater() = 0;
    virtual void displayModeUpdatedFromDevice(int index) = 0;
    virtual void writeButtonUpdated(bool enabled) = 0;
};

// The right panel's model building and its relay to the pedal preset list.
class RightPedalPanelPresenter : public RightPedalPanelInterractorOutput {
public:
    using Engines = std::vector<PresetEngine>;
    using AutocompleteCallback = std::function<void(std::shared_ptr<Engines>, bool)>;

    // The interactor is the router's; it outlives the presenter's use of it.
    explicit RightPedalPanelPresenter(RightPedalPanelInterractor* interactor);

    // The pedal preset list; not owned, it outlives this screen.
    void setFilterDelegate(RightPedalPanelFilterDelegate* delegate) { filterDelegate_ = delegate; }
    RightPedalPanelFilterDelegate* filterDelegate() const { return filterDelegate_; }
    void setOutput(std::shared_ptr<RightPedalPanelPresenterOutput> output);

    void registerTimePresentationUpdatedCallback(std::function<void(int)> callback);
    void registerPresetListUpdatedCallback(std::function<void(bool)> callback);
    void registerAutocompleteCallback(AutocompleteCallback callback);
    void registerDeviceChannelCallback(std::function<void(int)> callback);

    // ---- from the interactor
    void deviceUpdated(const std::shared_ptr<DC::Pedal>& device) override;
    // Reports the model of no pedal, numbered as the pedals' models are.
    void noDeviceUpdated() override;
    void awailableVersionUpdated(const Updater::Version& version, bool isNewer) override;
    void updaterReadyToShow() override;
    void displayModeUpdatedFromDevice(int index) override;
    void writeButtonUpdated(bool enabled) override;
    void presetListUpdated(bool loading) override;
    void deviceChannelUpdated(int channel) override;

    // ---- from the bridge, on the main thread
    void searchTextChanged(const std::string& text);
    // Refills the suggestions with the current pedal's engines whose name
    // holds the text, whatever its case, and reports them.
    void autocompleteUpdated(const std::string& text);
    void updateFilterPresets(const std::vector<DC::DeviceType>& pedalTypes, const Engines& engines);
    void updateFilterNode(const Engines& engines, const std::vector<std::string>& tags);
    void showUpdater();
    void closeUpdater();
    void requestCurrentDeviceFirmwareVersion();
    void displayModeUpdated(int index);
    bool isWriteButtonEnabled();
    // The setup of the open updater; none when none is open.
    std::shared_ptr<const Updater::UpdaterSetup> updaterSetup() const;

    // What the panel shows of a device.
    static std::shared_ptr<RightPedalPanelModel> createModel(DC::Pedal& device);
    // What the panel shows when there is no current pedal.
    static std::shared_ptr<RightPedalPanelModel> createNoPedalModel();
    std::shared_ptr<const Engines> suggestions() const { return suggestions_; }

private:
    std::shared_ptr<RightPedalPanelPresenterOutput> output() const;

    RightPedalPanelInterractor* interactor_;
    RightPedalPanelFilterDelegate* filterDelegate_ = nullptr;

    mutable std::mutex outputMutex_;
    std::shared_ptr<RightPedalPanelPresenterOutput> output_;

    std::function<void(int)> timePresentationCallback_;
    std::function<void(bool)> presetListCallback_;
    AutocompleteCallback autocompleteCallback_;
    std::function<void(int)> deviceChannelCallback_;
    std::shared_ptr<Engines> suggestions_ = std::make_shared<Engines>();
};
