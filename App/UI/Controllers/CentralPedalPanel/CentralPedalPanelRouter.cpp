/*
 * Builds the interactor, presenter and bridge in the order they depend on each other, and takes
 * them apart so that none calls into one already gone.
 */
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelRouter.h"

#include "Controllers/CentralPedalPanel/CentralPedalPanelInterractor.h"
#include "Controllers/CentralPedalPanel/CentralPedalPanelPresenter.h"
#include "UI/Controllers/CentralPedalPanel/CentralPedalPanelPresenterWrapper.h"

CentralPedalPanelRouter::CentralPedalPanelRouter(std::shared_ptr<CentralPanelSleeper> sleeper)
{
    interractor = std::make_shared<CentralPedalPanelInterractor>(std::move(sleeper));
    presenter_ = std::make_shared<CentralPedalPanelPresenter>(interractor.get());
    interractor->setPresenter(presenter_);
    presenterWrapper = std::make_unique<CentralPedalPanelPresenterWrapper>(presenter_.get());
    // Started last, when the presenter and the bridge are in place to take its reports.
    interractor->start();
}

CentralPedalPanelRouter::~CentralPedalPanelRouter()
{
    interractor->close();
    // The bridge goes before the presenter, since its destructor still calls the presenter.
    presenterWrapper.reset();
    interractor->setPresenter(nullptr);
    presenter_.reset();
    interractor.reset();
}

PresenterBridge* CentralPedalPanelRouter::getPresenter() { return presenterWrapper.get(); }
