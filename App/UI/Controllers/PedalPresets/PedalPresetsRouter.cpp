#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

PedalPresetsRouter::PedalPresetsRouter() : interactor_(std::make_unique<PedalPresetsInterractor>())
{
    interactor_->setPresenter(std::make_shared<PedalPresetsPresenter>(interactor_.get()));
    interactor_->start();
    presenter_ = std::make_unique<PedalPresetsPresenterWrapper>(interactor_->getPresenter().get());
}

PedalPresetsRouter::~PedalPresetsRouter()
{
    interactor_->stop();
    presenter_.reset();
    interactor_.reset();
}

PresenterBridge* PedalPresetsRouter::getPresenter() { return presenter_.get(); }

RightPedalPanelFilterDelegate* PedalPresetsRouter::getSearchObservableAdress() const
{
    return interactor_->getPresenter().get();
}
