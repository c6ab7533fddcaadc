/*
 * Builds the interactor, presenter and bridge, each from the one before, and releases them on
 * close.
 */
#include "UI/Controllers/AlertMenu/AlertMenuRouter.h"

#include "Controllers/AlertMenu/AlertMenuInterractor.h"

AlertMenuRouter::AlertMenuRouter() : interactor_(std::make_unique<AlertMenuInterractor>())
{
    presenter_ = std::make_shared<AlertMenuPresenter>(interactor_.get());
    interactor_->setPresenter(presenter_);
    bridge_ = std::make_unique<AlertMenuPresenterWrapper>(presenter_.get());
}

AlertMenuRouter::~AlertMenuRouter() = default;

void AlertMenuRouter::close()
{
    // Subscriptions end before anything is released; a second close() finds null pointers and does
    // nothing.
    if (interactor_)
        interactor_->removeSubscriptions();
    presenter_.reset();
    interactor_.reset();
    if (bridge_)
        bridge_->clearReferences();
    bridge_.reset();
}
