/*
 * Declares the calls by which core updates reach the panel's presenter. Most address a pedal by an
 * index, which the caller first obtains from indexOf and must not use when it is negative.
 */
#pragma once

#include "Controllers/CentralPedalPanel/CentralPedalPanelModel.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace DC {
// A forward declaration is enough, since the interface only passes shared pointers to pedals.
class Pedal;
}

// The interactor's reports, as its presenter takes them: the presenter
// implements it, so that the interactor does not include the presenter.
class CentralPedalPanelInterractorOutput {
public:
    using DevicePtr = std::shared_ptr<DC::Pedal>;
    using Values = std::map<std::string, std::int32_t>;
    virtual ~CentralPedalPanelInterractorOutput() = default;
    virtual void activeControlUpdated(const std::string& name, std::int32_t value) = 0;
    virtual void currentDeviceUpdatedByCore(const CentralPedalPanelModel& model) = 0;
    virtual void deviceConnectionChanged(const DevicePtr& device, bool isCurrent) = 0;
    virtual void deviceListUpdated(const std::vector<DevicePtr>& devices) = 0;
    virtual int indexOf(const DevicePtr& device) const = 0;
    virtual void receiveCurrentStateUpdated(const Values& state, int index) = 0;
    virtual void receiveDisplayUpdated(const std::string& text, int index) = 0;
    virtual void receiveParam12Updated(const std::vector<std::string>& names, int index) = 0;
    // isSelected is false for lamp switches, live or stored, and true for a single parameter
    // update from the device.
    virtual void receiveParameterUpdate(const std::string& name, std::int32_t value, int index, bool isSelected) = 0;
    virtual void recieveInterfaceInformationUpdated(const Values& state, int index) = 0;
};
