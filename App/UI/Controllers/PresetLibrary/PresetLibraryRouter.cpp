/*
 * Wires the library's core half in a fixed order: the interactor is linked and given its presenter
 * before it starts, and the bridge wraps the presenter last, so getPresenter has a bridge to hand
 * out once construction is done.
 */
#include "UI/Controllers/PresetLibrary/PresetLibraryRouter.h"

#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"
#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

PresetLibraryRouter::PresetLibraryRouter() : interractor(std::make_shared<PresetLibraryInterractor>())
{
    interractor->linkToPresetLibrary();
    presenter = std::make_shared<PresetLibraryPresenter>(interractor);
    interractor->setPresenter(presenter);
    interractor->start();
    presenterWrapper = std::make_unique<PresetLibraryPresenterWrapper>(presenter);
}

PresetLibraryRouter::~PresetLibraryRouter()
{
    interractor->stop();
    presenterWrapper.reset();
    presenter.reset();
    interractor.reset();
}

PresenterBridge* PresetLibraryRouter::getPresenter() { return presenterWrapper.get(); }
