#include "UI/Controllers/PresetLibrary/PresetLibraryPresenterWrapper.h"

#include "Controllers/PresetLibrary/PresetLibraryInterractor.h"
#include "Controllers/PresetLibrary/PresetLibraryPresenter.h"

PresetLibraryPresenterWrapper::PresetLibraryPresenterWrapper(std::shared_ptr<PresetLibraryPresenter> presenter)
    : presenter_(std::move(presenter))
{
}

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
