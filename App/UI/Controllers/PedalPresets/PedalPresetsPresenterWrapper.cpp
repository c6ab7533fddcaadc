#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

#include "Controllers/RightPanel/PedalPresetsController/PedalPresetsInterractor.h"
#include "Controllers/RightPanel/PedalPresetsController/PedalPresetsPresenter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

PedalPresetsPresenterWrapper::PedalPresetsPresenterWrapper(PedalPresetsPresenter* presenter)
    : presenter_(presenter), adapter_(std::make_unique<PedalPresetsAdapter>())
{
    adapter_->link(this);
}

PedalPresetsPresenterWrapper::~PedalPresetsPresenterWrapper() = default;

void PedalPresetsPresenterWrapper::readPedalPresetRequest()
{
    if (presenter_)
        presenter_->readPedalPresetRequest();
}

void PedalPresetsPresenterWrapper::writePedalPresetRequest()
{
    if (presenter_)
        presenter_->writePedalPresetRequest();
}

void PedalPresetsPresenterWrapper::linkController(PedalPresetsViewController* controller) { controller_ = controller; }

PedalPresetsViewController* PedalPresetsPresenterWrapper::controller() const { return controller_; }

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
