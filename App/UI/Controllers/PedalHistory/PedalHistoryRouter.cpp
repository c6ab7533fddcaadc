#include "UI/Controllers/PedalHistory/PedalHistoryControllerRouter.h"

#include "Controllers/PedalHistory/PedalHistoryControllerInterractor.h"
#include "Controllers/PedalHistory/PedalHistoryControllerPresenter.h"
#include "UI/Controllers/PedalHistory/PedalHistoryControllerPresenterWrapper.h"

PedalHistoryControllerRouter::PedalHistoryControllerRouter(PedalHistoryControllerAdapter::TickSource tickSource)
    : interactor_(std::make_unique<PedalHistoryControllerInterractor>())
{
    presenter_ = std::make_shared<PedalHistoryControllerPresenter>(interactor_.get());
    interactor_->setPresenter(presenter_);
    interactor_->start();
    wrapper_ = std::make_unique<PedalHistoryControllerPresenterWrapper>(presenter_.get(), std::move(tickSource));
}

PedalHistoryControllerRouter::~PedalHistoryControllerRouter()
{
    interactor_->close();
    presenter_->setOutput(nullptr);
    wrapper_.reset();
    interactor_->setPresenter(nullptr);
    presenter_.reset();
    interactor_.reset();
}

PresenterBridge* PedalHistoryControllerRouter::getPresenter() { return wrapper_.get(); }
