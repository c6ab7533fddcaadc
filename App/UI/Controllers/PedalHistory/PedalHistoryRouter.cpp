/*
 * Builds interactor, presenter and bridge in that order, because each later one takes a pointer to
 * the one before, and takes them apart in reverse.
 */
#include "UI/Controllers/PedalHistory/PedalHistoryRouter.h"

#include "Controllers/PedalHistory/PedalHistoryInterractor.h"
#include "Controllers/PedalHistory/PedalHistoryPresenter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryPresenterWrapper.h"

PedalHistoryRouter::PedalHistoryRouter(PedalHistoryAdapter::TickSource tickSource)
    : interactor_(std::make_unique<PedalHistoryInterractor>())
{
    presenter_ = std::make_shared<PedalHistoryPresenter>(interactor_.get());
    interactor_->setPresenter(presenter_);
    interactor_->start();
    wrapper_ = std::make_unique<PedalHistoryPresenterWrapper>(presenter_.get(), std::move(tickSource));
}

PedalHistoryRouter::~PedalHistoryRouter()
{
    interactor_->close();
    // Each link is cut while both ends still exist: the output before the bridge goes, the
    // interactor's presenter before that presenter is released.
    presenter_->setOutput(nullptr);
    wrapper_.reset();
    interactor_->setPresenter(nullptr);
    presenter_.reset();
    interactor_.reset();
}

PresenterBridge* PedalHistoryRouter::getPresenter() { return wrapper_.get(); }
