#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"

void PedalPresetsPresenterWrapper::linkController(PedalPresetsViewController* controller) { controller_ = controller; }

PedalPresetsViewController* PedalPresetsPresenterWrapper::controller() const { return controller_; }

PedalPresetsRouter::PedalPresetsRouter()
    : searchFilter_(std::make_unique<PedalPresetsSearchFilter>()),
      presenter_(std::make_unique<PedalPresetsPresenterWrapper>())
{
}

PresenterBridge* PedalPresetsRouter::getPresenter() { return presenter_.get(); }

std::uintptr_t PedalPresetsRouter::getSearchObservableAdress() const
{
    return reinterpret_cast<std::uintptr_t>(static_cast<RightPedalPanelFilterDelegate*>(searchFilter_.get()));
}
