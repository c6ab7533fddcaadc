#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"

#include "UI/Common/ControllerFactory.h"
#include "UI/Controllers/SaveAs/SaveAsViewController.h"

void SaveAsPresenterWrapper::linkController(SaveAsViewController* controller) { controller_ = controller; }

SaveAsViewController* SaveAsPresenterWrapper::controller() const { return controller_; }

void SaveAsPresenterWrapper::close()
{
    if (controller_)
        ControllerFactory::getShared().close(controller_.data());
}

void SaveAsPresenterWrapper::removeReferences()
{
    if (controller_ && controller_->presenter == this)
        controller_->presenter = nullptr;
    controller_ = nullptr;
}

SaveAsRouter::SaveAsRouter() : presenter_(std::make_unique<SaveAsPresenterWrapper>()) {}

PresenterBridge* SaveAsRouter::getPresenter() { return presenter_.get(); }

void SaveAsRouter::close()
{
    if (!presenter_)
        return;
    presenter_->removeReferences();
    presenter_.reset();
}
