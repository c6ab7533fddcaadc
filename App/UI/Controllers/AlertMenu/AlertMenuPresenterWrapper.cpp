/*
 * Registers itself as the bridge of the presenter it is given, if there is one; linking stores
 * nothing.
 */
#include "UI/Controllers/AlertMenu/AlertMenuPresenterWrapper.h"

#include "Controllers/AlertMenu/AlertMenuInterractor.h"

AlertMenuPresenterWrapper::AlertMenuPresenterWrapper(AlertMenuPresenter* presenter) : presenter_(presenter)
{
    if (presenter_)
        presenter_->setBridge(this);
}

void AlertMenuPresenterWrapper::linkController(AlertMenuViewController*) {}
