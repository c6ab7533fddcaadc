/*
 * Builds the core half of the save-as screen and then the bridge that needs its presenter, and
 * takes both apart in close().
 */
#include "UI/Controllers/SaveAs/SaveAsRouter.h"

#include "Controllers/SaveAs/SaveAsInterractor.h"
#include "Controllers/SaveAs/SaveAsPresenter.h"
#include "UI/Controllers/SaveAs/SaveAsPresenterWrapper.h"

SaveAsRouter::SaveAsRouter() : interactor_(std::make_unique<SaveAsInterractor>())
{
    auto presenter = std::make_shared<SaveAsPresenter>(interactor_.get());
    core_ = presenter.get();
    interactor_->setPresenter(presenter);
    interactor_->start();
    presenter_ = std::make_unique<SaveAsPresenterWrapper>(core_);
}

SaveAsRouter::~SaveAsRouter() { close(); }

PresenterBridge* SaveAsRouter::getPresenter() { return presenter_.get(); }

// The first call empties presenter_, so the destructor's call after an explicit close returns at
// once.
void SaveAsRouter::close()
{
    if (!presenter_)
        return;
    if (interactor_)
        interactor_->unsubscribeAll();
    core_ = nullptr;
    interactor_.reset();
    presenter_->clearReferences();
    presenter_.reset();
}
