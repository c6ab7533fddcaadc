/*
 * Passes calls both ways between the presenter and the picker's view side. Device reports become
 * tile records and go to the adapter, while position and updater reports go to the linked strip.
 * User requests go to the presenter and do nothing when there is none. The presenter's callbacks
 * hold no bridge but ask current() each time, so the last bridge made gets the reports.
 */
#include "UI/Controllers/PedalPicker/PedalPickerPresenterWrapper.h"

#include "Controllers/PedalPicker/PedalPickerPresenter.h"
#include "UI/Controllers/PedalPicker/PedalPickerAdapter.h"

#include <atomic>

namespace {

// The bridge made last; the presenter's reports go there.
std::atomic<PedalPickerPresenterWrapper*> presenterWrapperPedalPicker{nullptr};

// Makes a separate record, so the adapter can later change the connection flag in it without
// touching the device's item. isAddButton keeps its default of false.
PedalPickerUIModelPtr recordOf(const PedalPickerItem& item)
{
    auto record = std::make_shared<PedalPickerUIModel>();
    record->fidpid = item.fidpid;
    record->pedalType = uiPedalTypeFromRawValue(item.pedalType);
    record->isVirtualPedal = item.isVirtualPedal;
    record->isUpdateRequired = item.isUpdateRequired;
    record->isPedalConnected = item.isPedalConnected;
    record->serialNumber = QString::fromStdString(item.serialNumber);
    return record;
}

} // namespace

PedalPickerPresenterWrapper::PedalPickerPresenterWrapper(PedalPickerPresenter* presenter)
    : presenter_(presenter), adapter_(std::make_unique<PedalPickerAdapter>())
{
    adapter_->link(this);
    // Published after the adapter is linked and before the callbacks are registered, so a report
    // arriving during registration already finds a usable bridge.
    presenterWrapperPedalPicker = this;
    initCallbacks();
}

void PedalPickerPresenterWrapper::setSubScreens(SubScreens screens)
{
    // Copied before the move below, which may leave the query in screens empty.
    if (adapter_)
        adapter_->sheetIsOpen = screens.sheetIsOpen;
    PresenterBridge::setSubScreens(std::move(screens));
}

PedalPickerPresenterWrapper::~PedalPickerPresenterWrapper()
{
    PedalPickerPresenterWrapper* self = this;
    // Clears the pointer only if it still names this bridge. If A is made, then B, and A is
    // destroyed, B stays current. A failed exchange writes the found pointer into its first
    // argument, hence the local self.
    presenterWrapperPedalPicker.compare_exchange_strong(self, nullptr);
}

PedalPickerPresenterWrapper* PedalPickerPresenterWrapper::current() { return presenterWrapperPedalPicker.load(); }

void PedalPickerPresenterWrapper::initCallbacks()
{
    if (!presenter_)
        return;
    presenter_->registerModelUpdatedCallback([](const PedalPickerPresenter::DeviceList& devices) {
        if (auto* bridge = current())
            bridge->modelUpdated(devices);
    });
    presenter_->registerCurrentDeviceUpdatedCallback([](std::int32_t position) {
        if (auto* bridge = current())
            bridge->currendDeviceUpdated(position);
    });
    presenter_->registerConnectionUpdateCallback([](std::int32_t position, bool connected) {
        if (auto* bridge = current())
            bridge->connectionUpdate(position, connected);
    });
    presenter_->registerPresentUpdaterCallback([] {
        if (auto* bridge = current())
            bridge->presentUpdater();
    });
    presenter_->registerPrepareUpdaterWindowCallback([] {
        if (auto* bridge = current())
            bridge->prepareUpdaterWindow();
    });
}

// The interface is not a QObject and cannot be tracked itself, so the owner is watched in its
// place and must not outlive the controller.
void PedalPickerPresenterWrapper::linkController(QObject* owner, PedalPickerControllerInput* controller)
{
    controllerOwner_ = owner;
    controller_ = controller;
}

PedalPickerControllerInput* PedalPickerPresenterWrapper::controller() const
{
    // The raw pointer is handed out only while the owner lives; callers ask again for each report
    // and do not keep it.
    return controllerOwner_.isNull() ? nullptr : controller_;
}

void PedalPickerPresenterWrapper::pedalSelectedByUser(std::int32_t position)
{
    if (presenter_)
        presenter_->pedalSelectedByUser(position);
}

void PedalPickerPresenterWrapper::pedalClosedByUser(std::int32_t closed, std::int32_t next)
{
    if (presenter_)
        presenter_->pedalClosedByUser(closed, next);
}

void PedalPickerPresenterWrapper::addVirtualPedalRequest(const PedalPickerUIModel& record)
{
    // Only the fidpid is used; the record's other fields play no part in the request.
    if (presenter_)
        presenter_->addVirtualPedalRequest(record.fidpid);
}

std::shared_ptr<const Updater::UpdaterSetup> PedalPickerPresenterWrapper::getUpdaterSetup() const
{
    return presenter_ ? presenter_->getUpdaterSetup() : nullptr;
}

void PedalPickerPresenterWrapper::closeUpdater()
{
    if (presenter_)
        presenter_->closeUpdater();
}

void PedalPickerPresenterWrapper::resendCurrentDevice()
{
    if (presenter_)
        presenter_->reportCurrentDevice();
}

void PedalPickerPresenterWrapper::modelUpdated(const std::vector<std::shared_ptr<DC::Pedal>>& devices)
{
    std::vector<PedalPickerUIModelPtr> records;
    records.reserve(devices.size());
    // Records keep the order of the devices, because later connection reports and user selections
    // name a pedal by its position alone.
    for (const auto& device : devices)
        records.push_back(recordOf(PedalPickerPresenter::itemOf(device)));
    adapter_->deviceListUpdated(std::move(records));
}

void PedalPickerPresenterWrapper::currendDeviceUpdated(std::int32_t position)
{
    if (auto* strip = controller())
        strip->updateUnderlineLine(position);
}

void PedalPickerPresenterWrapper::connectionUpdate(std::int32_t position, bool isConnected)
{
    // The adapter ignores a position outside its current list.
    adapter_->deviceUpdateConnection(position, isConnected);
}

void PedalPickerPresenterWrapper::presentUpdater()
{
    // Runs on the thread that reports, the updater worker, and calls the strip directly there.
    if (PedalPickerControllerInput* strip = controller())
        strip->showUpdater();
}

void PedalPickerPresenterWrapper::prepareUpdaterWindow()
{
    if (PedalPickerControllerInput* strip = controller())
        strip->startUpdateFirmwareVersion();
}
