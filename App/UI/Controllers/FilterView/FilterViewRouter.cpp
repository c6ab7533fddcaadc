/*
 * Builds the filter popup's core half and takes it down again. Interactor and presenter each get a
 * plain pointer to the other, so the interactor is made first and learns its presenter before it
 * starts.
 */
#include "UI/Controllers/FilterView/FilterViewRouter.h"

#include "Controllers/FilterView/FilterViewPresenter.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

FilterViewRouter::FilterViewRouter() : presenter(nullptr), interractor(std::make_unique<FilterViewInterractor>())
{
    presenter = std::make_unique<FilterViewPresenter>(interractor.get());
    interractor->setPresenter(presenter.get());
    interractor->start();
    presenterWrapper = std::make_unique<FilterViewPresenterWrapper>(presenter.get());
}

FilterViewRouter::~FilterViewRouter() = default;

PresenterBridge* FilterViewRouter::getPresenter() { return presenterWrapper.get(); }

void FilterViewRouter::close()
{
    // The bridge doubles as the open flag: a second call finds it gone and returns.
    if (!presenterWrapper)
        return;
    presenter.reset();
    interractor.reset();
    presenterWrapper->clearReferences();
    presenterWrapper.reset();
}
