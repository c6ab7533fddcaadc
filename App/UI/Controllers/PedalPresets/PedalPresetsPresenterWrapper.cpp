#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

#include "Controllers/RightPanel/PedalPresetsController/PedalPresetsInterractor.h"
#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

PedalPresetsPresenterWrapper::PedalPresetsPresenterWrapper(PedalPresetsInterractor* interactor)
    : interactor_(interactor), adapter_(std::make_unique<PedalPresetsAdapter>())
{
    adapter_->link(this);
}

PedalPresetsPresenterWrapper::~PedalPresetsPresenterWrapper() = default;

void PedalPresetsPresenterWrapper::readPedalPresetRequest()
{
    if (interactor_)
        interactor_->readPedalPresetRequest();
}

void PedalPresetsPresenterWrapper::writePedalPresetRequest()
{
    if (interactor_)
        interactor_->writePedalPresetRequest();
}

void PedalPresetsPresenterWrapper::linkController(PedalPresetsViewController* controller) { controller_ = controller; }

PedalPresetsViewController* PedalPresetsPresenterWrapper::controller() const { return controller_; }

PedalPresetsRouter::PedalPresetsRouter()
    : searchFilter_(std::make_unique<PedalPresetsSearchFilter>()),
      interactor_(std::make_unique<PedalPresetsInterractor>()),
      presenter_(std::make_unique<PedalPresetsPresenterWrapper>(interactor_.get()))
{
}

PedalPresetsRouter::~PedalPresetsRouter() = default;

PresenterBridge* PedalPresetsRouter::getPresenter() { return presenter_.get(); }

std::uintptr_t PedalPresetsRouter::getSearchObservableAdress() const
{
    return reinterpret_cast<std::uintptr_t>(static_cast<RightPedalPanelFilterDelegate*>(searchFilter_.get()));
}
