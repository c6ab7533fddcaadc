#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

#include "UI/Common/ControllerFactory.h"
#include "UI/Controllers/FilterView/FilterViewController.h"

void FilterViewPresenterWrapper::linkController(FilterViewController* controller) { controller_ = controller; }

FilterViewController* FilterViewPresenterWrapper::controller() const { return controller_; }

void FilterViewPresenterWrapper::close()
{
    if (controller_)
        ControllerFactory::getShared().close(controller_.data());
}

void FilterViewPresenterWrapper::removeReferences()
{
    if (controller_ && controller_->presenter == this)
        controller_->presenter = nullptr;
    controller_ = nullptr;
}

FilterViewRouter::FilterViewRouter() : presenter_(std::make_unique<FilterViewPresenterWrapper>()) {}

PresenterBridge* FilterViewRouter::getPresenter() { return presenter_.get(); }

void FilterViewRouter::close()
{
    if (!presenter_)
        return;
    presenter_->removeReferences();
    presenter_.reset();
}
