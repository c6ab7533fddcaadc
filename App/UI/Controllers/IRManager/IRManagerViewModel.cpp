/*
 * Links an impulse-response window to its view model and lets the router end that link. A close
 * request goes from the view model to the screen factory; the router's own close() runs the other
 * way, unhooking the window first and then destroying the view model.
 */
#include "UI/Controllers/IRManager/IRManagerViewModel.h"

#include "UI/Common/ControllerFactory.h"
#include "UI/Controllers/IRManager/IRManagerWindow.h"

#include "Core.h"
#include "DataManager/DeviceType.h"
#include "DeviceManager/Device/BaseDevice.h"
#include "DeviceManager/DeviceManager.h"

void IRManagerViewModel::linkController(WindowController* controller) { controller_ = controller; }

WindowController* IRManagerViewModel::controller() const { return controller_; }

void IRManagerViewModel::close()
{
    if (controller_)
        ControllerFactory::getShared().close(controller_.data());
}

void IRManagerViewModel::removeReferences()
{
    // The window is unhooked only if it still holds this view model, so a newer one is left in
    // place.
    if (auto* manager = dynamic_cast<IRManagerWindow*>(controller_.data()); manager && manager->viewModel() == this)
        manager->setViewModel(nullptr);
    if (auto* impulse = dynamic_cast<ImpulseWindow*>(controller_.data()); impulse && impulse->viewModel() == this)
        impulse->setViewModel(nullptr);
    controller_ = nullptr;
}

IRManagerRouter::IRManagerRouter() : viewModel_(std::make_unique<IRManagerViewModel>()) {}

IRManagerRouter::IRManagerRouter(std::int32_t channelIndex)
    : channelIndex_(channelIndex), viewModel_(std::make_unique<IRManagerViewModel>())
{
}

bool IRManagerRouter::isAvailable()
{
    // Loaded once into a local, so the null test and the call below see the same manager.
    const auto devices = Core::Instance()->deviceManager.load();
    if (!devices)
        return false;
    const auto current = devices->getCurrentDevice();
    return current && current->fidpid() == DC::DeviceTypes::FidPidFromType(DC::CendralJQ);
}

void IRManagerRouter::close()
{
    if (!viewModel_)
        return;
    // Must precede the reset, or the window would keep a pointer to a destroyed view model.
    viewModel_->removeReferences();
    viewModel_.reset();
}
