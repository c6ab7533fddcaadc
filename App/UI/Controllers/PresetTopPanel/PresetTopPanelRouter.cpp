/*
 * Builds the interactor, presenter and bridge in that order, the interactor taking shared
 * ownership of the presenter.
 */
#include "UI/Controllers/PresetTopPanel/PresetTopPanelRouter.h"

#include "Controllers/PresetTopPanel/PresetTopPanelInterractor.h"
#include "Controllers/PresetTopPanel/PresetTopPanelPresenter.h"
#include "UI/Controllers/PresetTopPanel/PresetTopPanelPresenterWrapper.h"

PresetTopPanelRouter::PresetTopPanelRouter() : interactor_(std::make_unique<PresetTopPanelInterractor>())
{
    auto presenter = std::make_shared<PresetTopPanelPresenter>(interactor_.get());
    // Taken before the move below, which leaves `presenter` empty.
    presenter_ = presenter.get();
    interactor_->setPresenter(std::move(presenter));
    interactor_->start();
    bridge_ = std::make_unique<PresetTopPanelPresenterWrapper>(presenter_);
}

PresetTopPanelRouter::~PresetTopPanelRouter()
{
    // The bridge outlasts the interactor, so output during its teardown still finds a receiver; by
    // default bridge_, declared last, would go first.
    interactor_.reset();
    bridge_.reset();
}

PresenterBridge* PresetTopPanelRouter::getPresenter() { return bridge_.get(); }
