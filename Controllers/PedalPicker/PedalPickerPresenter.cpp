/*
 * Carries the interactor's reports to registered callbacks and the view's requests back to the
 * interactor, translating between devices and tile positions on the way. The list stored by the
 * latest modelUpdated() is the base for both directions, so a position means something only
 * against that list. Requests that need the interactor do nothing, or return null, when there is
 * none. Virtual pedals are built here and then passed on like any other added pedal.
 */
#include "Controllers/PedalPicker/PedalPickerPresenter.h"

#include "Controllers/PedalPicker/PedalPickerInterractor.h"
#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/Device/DCHelper.h"
#include "DeviceManager/Discovery/DeviceFactory.h"
#include "DeviceManager/DeviceManager.h"

#include <string>

PedalPickerPresenter::PedalPickerPresenter(PedalPickerInterractor* interactor) : interactor_(interactor) {}

// The list is stored before the callback runs, so a callback that asks for positions or devices
// already gets answers from the new list.
void PedalPickerPresenter::modelUpdated(const DeviceList& list)
{
    deviceList_ = list;
    if (modelUpdatedCallback_)
        modelUpdatedCallback_(deviceList_);
}

void PedalPickerPresenter::currentDeviceUpdated(const std::shared_ptr<DC::Pedal>& device)
{
    if (!device)
        return;
    // A device that is not in the stored list still reaches the callback, as position -1, whereas
    // connectionUpdate drops such a device.
    const std::int32_t position = positionOf(device);
    if (currentDeviceUpdatedCallback_)
        currentDeviceUpdatedCallback_(position);
}

void PedalPickerPresenter::connectionUpdate(const std::shared_ptr<DC::Pedal>& device)
{
    const std::int32_t position = positionOf(device);
    if (position < 0)
        return;
    // A virtual pedal has no hardware to lose, so it counts as connected; itemOf follows the same
    // rule.
    const bool connected = device->isVirtual() || device->isHardwareConnected();
    if (connectionUpdateCallback_)
        connectionUpdateCallback_(position, connected);
}

// The callback runs on the calling thread, so whatever is registered for it has to cope with being
// called from the worker.
void PedalPickerPresenter::updaterReadyToShow()
{
    if (presentUpdaterCallback_)
        presentUpdaterCallback_();
}

void PedalPickerPresenter::prepareUpdaterWindow()
{
    if (prepareUpdaterWindowCallback_)
        prepareUpdaterWindowCallback_();
}

std::shared_ptr<DC::Pedal> PedalPickerPresenter::at(std::int32_t position) const
{
    // With three devices, position 2 gives the last one, while 3 and -1 give null.
    if (position < 0 || static_cast<std::size_t>(position) >= deviceList_.size())
        return nullptr;
    return deviceList_[static_cast<std::size_t>(position)];
}

void PedalPickerPresenter::pedalSelectedByUser(std::int32_t position)
{
    if (auto device = at(position); device && interactor_)
        interactor_->pedalSelectedByUser(device);
}

void PedalPickerPresenter::pedalClosedByUser(std::int32_t closed, std::int32_t next)
{
    auto device = at(closed);
    if (device && interactor_)
        interactor_->pedalClosedByUser(device, at(next));
}

void PedalPickerPresenter::addPedalRequest(const std::shared_ptr<DC::Pedal>& device)
{
    if (device && interactor_)
        interactor_->addPedalRequest(device);
}

void PedalPickerPresenter::addVirtualPedalRequest(std::uint32_t fidpid)
{
    if (!interactor_)
        return;
    // The manager is handed over as a weak pointer, so the new pedal does not keep it alive.
    if (auto device = makeVirtualPedal(fidpid, interactor_->manager()))
        interactor_->addPedalRequest(device);
}

std::shared_ptr<DC::Pedal> PedalPickerPresenter::makeVirtualPedal(std::uint32_t fidpid,
                                                                  std::weak_ptr<DC::DeviceHost> host)
{
    const DC::DeviceType type = DC::DeviceTypes::DeviceTypeFromFidpid(fidpid);
    if (type == DC::None)
        return nullptr;
    auto device = DeviceFactory::virtualPedal(type, 1, std::move(host));
    if (!device)
        return nullptr;
    // The models that share the empty key have one virtual pedal among them
    // listed at a time.
    const bool sharesEmptyKey = DC::profileOf(type).screens.virtualPedalSharesEmptyKey;
    // A second virtual pedal of the same model gets the same key as the first: fidpid 1234 gives
    // "1234" both times.
    device->setSerialNumber(sharesEmptyKey ? std::string() : std::to_string(fidpid));
    device->fidpid(fidpid);
    return device;
}

// Useful to a view that registers its callback after the device was reported; without a current
// device no callback is made.
void PedalPickerPresenter::reportCurrentDevice()
{
    if (interactor_)
        currentDeviceUpdated(interactor_->model().currentDevice);
}

void PedalPickerPresenter::closeUpdater()
{
    if (interactor_)
        interactor_->resetUpdaterState();
}

std::shared_ptr<Updater::UpdaterSetup> PedalPickerPresenter::getUpdaterSetup() const
{
    return interactor_ ? interactor_->getUpdaterSetup() : nullptr;
}

// A null device gives the default item, with type -1 and the flags false. The connected flag reads
// the virtual flag set just above it, so those two assignments must keep their order.
PedalPickerItem PedalPickerPresenter::itemOf(const std::shared_ptr<DC::Pedal>& device)
{
    PedalPickerItem item;
    if (!device)
        return item;
    item.fidpid = device->fidpid();
    item.pedalType = static_cast<std::int32_t>(device->deviceType());
    item.isVirtualPedal = device->isVirtual();
    item.isUpdateRequired = device->isUpdateRequired();
    item.isPedalConnected = item.isVirtualPedal || device->isHardwareConnected();
    item.serialNumber = device->getSerialNumber();
    return item;
}

std::int32_t PedalPickerPresenter::positionOf(const std::shared_ptr<DC::Pedal>& device) const
{
    return DC::DCHelper::getIndexFromVector(deviceList_, device);
}

// Registering replaces the callback set before, and an empty function switches the report off.
void PedalPickerPresenter::registerModelUpdatedCallback(std::function<void(const DeviceList&)> callback)
{
    modelUpdatedCallback_ = std::move(callback);
}

void PedalPickerPresenter::registerCurrentDeviceUpdatedCallback(std::function<void(std::int32_t)> callback)
{
    currentDeviceUpdatedCallback_ = std::move(callback);
}

void PedalPickerPresenter::registerConnectionUpdateCallback(std::function<void(std::int32_t, bool)> callback)
{
    connectionUpdateCallback_ = std::move(callback);
}

void PedalPickerPresenter::registerPresentUpdaterCallback(std::function<void()> callback)
{
    presentUpdaterCallback_ = std::move(callback);
}

void PedalPickerPresenter::registerPrepareUpdaterWindowCallback(std::function<void()> callback)
{
    prepareUpdaterWindowCallback_ = std::move(callback);
}
