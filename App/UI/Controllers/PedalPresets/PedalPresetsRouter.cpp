/*
 * Builds the interactor and its presenter, starts the interactor, then wraps that same presenter
 * in the bridge that callers get.
 */
#include "UI/Controllers/PedalPresets/PedalPresetsRouter.h"

#include "Controllers/PedalPresets/PedalPresetsInterractor.h"
#include "Controllers/PedalPresets/PedalPresetsPresenter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

PedalPresetsRouter::PedalPresetsRouter() : interactor_(std::make_unique<PedalPresetsInterractor>())
{
    auto core = std::make_shared<PedalPresetsPresenter>(interactor_.get());
    // Taken here, since the move below empties the shared pointer.
    core_ = core.get();
    interactor_->setPresenter(std::move(core));
    interactor_->start();
    presenter_ = std::make_unique<PedalPresetsPresenterWrapper>(core_);
}

PedalPresetsRouter::~PedalPresetsRouter()
{
    interactor_->stop();
    // The bridge was built on the raw presenter pointer, so it goes before the interactor that
    // owns the presenter.
    presenter_.reset();
    interactor_.reset();
}

PresenterBridge* PedalPresetsRouter::getPresenter() { return presenter_.get(); }

RightPedalPanelFilterDelegate* PedalPresetsRouter::getSearchObservableAdress() const { return core_; }
