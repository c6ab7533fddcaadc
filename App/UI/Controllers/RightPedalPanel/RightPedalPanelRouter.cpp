/*
 * Builds the right panel's interactor, presenter and bridge in order of dependency, and takes them
 * apart around the raw pointers between them.
 */
#include "UI/Controllers/RightPedalPanel/RightPedalPanelRouter.h"

#include "Controllers/RightPedalPanel/RightPedalPanelInterractor.h"
#include "Controllers/RightPedalPanel/RightPedalPanelPresenter.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelPresenterWrapper.h"

RightPedalPanelRouter::RightPedalPanelRouter(RightPedalPanelFilterDelegate* searchObserver)
    : interactor_(std::make_unique<RightPedalPanelInterractor>())
{
    presenter_ = std::make_shared<RightPedalPanelPresenter>(interactor_.get());
    presenter_->setFilterDelegate(searchObserver);
    interactor_->setPresenter(presenter_);
    interactor_->start();
    wrapper_ = std::make_unique<RightPedalPanelPresenterWrapper>(presenter_.get());
}

RightPedalPanelRouter::~RightPedalPanelRouter()
{
    // Order matters: the interactor closes first, the presenter loses its output before the bridge
    // goes, and the interactor is freed last because the presenter was given a raw pointer to it.
    interactor_->close();
    presenter_->setOutput(nullptr);
    wrapper_.reset();
    interactor_->setPresenter(nullptr);
    presenter_.reset();
    interactor_.reset();
}

PresenterBridge* RightPedalPanelRouter::getPresenter() { return wrapper_.get(); }

RightPedalPanelFilterDelegate* RightPedalPanelRouter::searchFilter() const { return presenter_->filterDelegate(); }
