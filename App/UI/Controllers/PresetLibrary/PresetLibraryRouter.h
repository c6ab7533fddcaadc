#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <memory>

class PresetLibraryInterractor;
class PresetLibraryPresenter;
class PresetLibraryPresenterWrapper;

// Makes the preset library's core half and its bridge, and owns them: the
// interactor (linked to the library and started) and the presenter, which
// holds the interactor; the interactor refers to the presenter without owning
// it. When the router goes, the interactor's subscriptions are removed first,
// then bridge, presenter and interactor are let go.
class PresetLibraryRouter : public ScreenRouter {
public:
    PresetLibraryRouter();
    ~PresetLibraryRouter() override;
    PresetLibraryRouter(const PresetLibraryRouter&) = delete;
    PresetLibraryRouter& operator=(const PresetLibraryRouter&) = delete;

    PresenterBridge* getPresenter() override;
    const std::shared_ptr<PresetLibraryPresenter>& getLibraryPresenter() const { return presenter; }
    const std::shared_ptr<PresetLibraryInterractor>& getInterractor() const { return interractor; }

private:
    std::unique_ptr<PresetLibraryPresenterWrapper> presenterWrapper;
    std::shared_ptr<PresetLibraryPresenter> presenter;
    std::shared_ptr<PresetLibraryInterractor> interractor;
};
