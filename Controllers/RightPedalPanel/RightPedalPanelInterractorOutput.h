#pragma once

#include <memory>

namespace DC {
class Pedal;
}
namespace Updater {
class Version;
}

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class RightPedalPanelInterractorOutput {
public:
    virtual ~RightPedalPanelInterractorOutput() = default;
    virtual void awailableVersionUpdated(const Updater::Version& version, bool isNewer) = 0;
    virtual void deviceChannelUpdated(int channel) = 0;
    virtual void deviceUpdated(const std::shared_ptr<DC::Pedal>& device) = 0;
    // There is no current pedal.
    virtual void noDeviceUpdated() = 0;
    virtual void displayModeUpdatedFromDevice(int index) = 0;
    virtual void presetListUpdated(bool loading) = 0;
    virtual void updaterReadyToShow() = 0;
    virtual void writeButtonUpdated(bool enabled) = 0;
};
