#pragma once

#include <memory>
#include <vector>

namespace DC {
class Pedal;
}

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class PedalPickerInterractorOutput {
public:
    using DeviceList = std::vector<std::shared_ptr<DC::Pedal>>;
    virtual ~PedalPickerInterractorOutput() = default;
    virtual void connectionUpdate(const std::shared_ptr<DC::Pedal>& device) = 0;
    virtual void currentDeviceUpdated(const std::shared_ptr<DC::Pedal>& device) = 0;
    virtual void modelUpdated(const DeviceList& list) = 0;
    virtual void prepareUpdaterWindow() = 0;
    virtual void updaterReadyToShow() = 0;
};
