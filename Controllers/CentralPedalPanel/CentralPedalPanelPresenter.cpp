/*
 * Keeps the filtered pedal list and passes messages both ways between the interactor and the view.
 * Updates from the core go to output_ or to a registered callback, and user actions go to the
 * interactor, with indices turned back into pedals. The devices vector is what gives an index its
 * meaning, so deviceListUpdated has to come before calls that use one. Without an output, callback
 * or interactor, the message concerned is dropped.
 */
#include "Controllers/CentralPedalPanel/CentralPedalPanelPresenter.h"

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "DeviceManager/Device/Pedal.h"

#include <algorithm>

// Compares pointers, so another object for the same hardware is not found.
int CentralPedalPanelPresenter::indexOf(const DevicePtr& device) const
{
    if (!device)
        return -1;
    const auto found = std::find(devices.begin(), devices.end(), device);
    return found == devices.end() ? -1 : static_cast<int>(found - devices.begin());
}

// Null pedals and those that require an update are left out, and the output receives the same
// filtered list, so both sides count alike. If the second of three pedals requires an update, the
// third has index 1, not 2.
void CentralPedalPanelPresenter::deviceListUpdated(const std::vector<DevicePtr>& list)
{
    devices.clear();
    for (const auto& device : list)
        if (device && !device->isUpdateRequired())
            devices.push_back(device);
    if (output_)
        output_->deviceListUpdated(devices);
}

void CentralPedalPanelPresenter::currentDeviceUpdatedByCore(const CentralPedalPanelModel& model)
{
    const int index = indexOf(model.currentDevice);
    // A current device outside the list changes neither the view nor the selection.
    if (index < 0)
        return;
    if (output_) {
        output_->currentDeviceUpdated(index);
        output_->setCurrentDeviceConnected(model.currentDevice->isHardwareConnected());
    }
    selectedIndex = index;
}

void CentralPedalPanelPresenter::deviceConnectionChanged(const DevicePtr& device, bool isCurrent)
{
    if (!device)
        return;
    // Two meanings of connected are in play. A virtual pedal counts as connected in its list entry
    // even in the Disconnected state, while the message about the current device reports the
    // hardware alone.
    const bool connected = device->getState() != DeviceConnectionState::Disconnected || device->isVirtual();
    if (isCurrent && output_)
        output_->setCurrentDeviceConnected(device->isHardwareConnected());
    // The index matters only for the list entry; the message above also goes out for a current
    // pedal that is not listed.
    const int index = indexOf(device);
    if (index >= 0 && output_)
        output_->deviceConnectionChanged(index, connected);
}

void CentralPedalPanelPresenter::receiveParameterUpdate(const std::string& name, std::int32_t value, int index,
                                                        bool isSelected)
{
    if (output_)
        output_->receiveParameterUpdate(name, value, index, isSelected);
}

void CentralPedalPanelPresenter::receiveCurrentStateUpdated(const Values& state, int index)
{
    if (output_)
        output_->receiveCurrentStateUpdated(state, index);
}

void CentralPedalPanelPresenter::receiveParam12Updated(const std::vector<std::string>& names, int index)
{
    if (output_)
        output_->receiveParam12Updated(names, index);
}

void CentralPedalPanelPresenter::receiveDisplayUpdated(const std::string& text, int index)
{
    if (output_)
        output_->receiveDisplayUpdated(text, index);
}

void CentralPedalPanelPresenter::recieveInterfaceInformationUpdated(const Values& state, int index)
{
    if (output_)
        output_->recieveInterfaceInformationUpdated(state, index);
}

// Goes to the registered callback and not to output_, so setting an output alone does not deliver
// it.
void CentralPedalPanelPresenter::activeControlUpdated(const std::string& name, std::int32_t value)
{
    if (activeControlUpdatedCallback)
        activeControlUpdatedCallback(name, value);
}

void CentralPedalPanelPresenter::dragSessionUpdated(bool active)
{
    if (dragSessionUpdatedCallback)
        dragSessionUpdatedCallback(active);
}

void CentralPedalPanelPresenter::presentationModUpdated(CentralPanelPresentationStyle style)
{
    if (output_)
        output_->presentationStyleUpdated(style);
}

// One callback is held at a time: a new one replaces the last, and an empty function turns the
// reports off.
void CentralPedalPanelPresenter::registerDragSessionUpdatedCallback(std::function<void(bool)> callback)
{
    dragSessionUpdatedCallback = std::move(callback);
}

void CentralPedalPanelPresenter::registerActiveControlUpdatedCallback(
    std::function<void(const std::string&, std::int32_t)> callback)
{
    activeControlUpdatedCallback = std::move(callback);
}

void CentralPedalPanelPresenter::pedalSelectedByUser(int index)
{
    // An index outside the list is ignored and leaves the selection as it was.
    if (index < 0 || index >= static_cast<int>(devices.size()))
        return;
    if (interractor)
        interractor->pedalSelectedByUser(devices[static_cast<std::size_t>(index)]);
    selectedIndex = index;
}

// Indices that do not fit the list are skipped. An empty result is still passed on: it means no
// pedal is in sight, and the interactor then stores lamp switches instead of posting them.
void CentralPedalPanelPresenter::pedalsInSight(const std::vector<int>& indices)
{
    std::vector<DevicePtr> shown;
    for (const int index : indices)
        if (index >= 0 && index < static_cast<int>(devices.size()))
            shown.push_back(devices[static_cast<std::size_t>(index)]);
    if (interractor)
        interractor->setPedalsInSight(shown);
}

void CentralPedalPanelPresenter::setPresentationStyle(CentralPanelPresentationStyle style)
{
    // Stored before the view and the interactor are told, so either can already read the new style
    // from the presenter.
    presentationStyle = style;
    presentationModUpdated(style);
    if (interractor)
        interractor->setPresentationStyle(style);
}

void CentralPedalPanelPresenter::singlePresentationStyleClick()
{
    setPresentationStyle(CentralPanelPresentationStyle::single);
}

void CentralPedalPanelPresenter::multiPresentationStyleClick()
{
    setPresentationStyle(CentralPanelPresentationStyle::multi);
}

// Touches nothing but the interactor pointer, and should stay so, because it is called off the
// main thread while devices and selectedIndex belong to that thread.
void CentralPedalPanelPresenter::sendParameterChange(const std::string& name, std::int32_t value,
                                                     const std::string& serialNumber)
{
    if (interractor)
        interractor->sendParameterChange(name, value, serialNumber);
}

// To be paired with endEditControl, which resumes the listener paused here.
void CentralPedalPanelPresenter::startEditControl()
{
    if (interractor)
        interractor->pauseLiistener();
}

void CentralPedalPanelPresenter::endEditControl()
{
    if (interractor)
        interractor->resumeListener();
}

void CentralPedalPanelPresenter::drop()
{
    if (interractor)
        interractor->drop();
}
