/*
 * Assembles the core model and the view model over it for the pedal current at construction, and
 * dismantles them in close(). The window is only watched, not owned, and close() takes the view
 * model out of it before releasing its own share.
 */
#include "UI/Controllers/IRManager/IRManagerRouter.h"

#include "UI/Controllers/IRManager/IRManagerWindow.h"

#include "Controllers/IRManager/IRManagerCoreViewModel.h"
#include "Controllers/IRManager/IRManagerViewModel.h"
#include "Core.h"
#include "Profiles/ModelProfile.h"
#include "Registry/DeviceType.h"
#include "DeviceManager/Device/Pedal.h"
#include "DeviceManager/DeviceManager.h"

namespace {

std::shared_ptr<DC::Pedal> currentDevice()
{
    const auto devices = Core::Instance()->deviceManager.load();
    return devices ? devices->currentPedal() : nullptr;
}

} // namespace

// Builds with channel 0 and then empties the index, so the model holds 0 while channelIndex()
// reports none.
IRManagerRouter::IRManagerRouter() : IRManagerRouter(0) { channelIndex_.reset(); }

IRManagerRouter::IRManagerRouter(std::int32_t channelIndex)
    : channelIndex_(channelIndex), coreViewModel_(std::make_shared<IRManagerCoreViewModel>(currentDevice()))
{
    // Set before start(), so the model already knows its channel when it begins.
    coreViewModel_->channelIndex = channelIndex;
    coreViewModel_->start();
    viewModel_ = IRManagerViewModel::create(coreViewModel_);
}

IRManagerRouter::~IRManagerRouter() = default;

void IRManagerRouter::setWindow(WindowController* window)
{
    window_ = window;
    if (auto* manager = dynamic_cast<IRManagerWindow*>(window))
        manager->setAlertSheet(subScreens_.alertSheet);
}

bool IRManagerRouter::isAvailable()
{
    const auto current = currentDevice();
    // Decided by a flag in the pedal's profile; no device manager or no current pedal gives false.
    return current && DC::profileOf(DC::DeviceTypes::DeviceTypeFromFidpid(current->fidpid())).screens.managesImpulses;
}

void IRManagerRouter::close()
{
    if (coreViewModel_)
        coreViewModel_.reset();
    if (!viewModel_)
        return;
    viewModel_->clearReferences();
    // Cleared only if the window still shows this view model; one it was given since stays. A
    // destroyed window reads as null and is skipped.
    if (auto* manager = dynamic_cast<IRManagerWindow*>(window_.data());
        manager && manager->viewModel() == viewModel_.get())
        manager->setViewModel(nullptr);
    if (auto* impulse = dynamic_cast<ImpulseWindow*>(window_.data());
        impulse && impulse->viewModel() == viewModel_.get())
        impulse->setViewModel(nullptr);
    window_ = nullptr;
    viewModel_.reset();
}
