#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

class PedalPresetsViewController;

// The preset list in its role of search filter: the right panel's search field
// hands it what the user types.
class PedalPresetsSearchFilter {
public:
    void searchTextChanged(const std::string& text) { searchText_ = text; }
    const std::string& searchText() const { return searchText_; }

private:
    std::string searchText_;
};

// The preset list's bridge between its core half and its view controller.
class PedalPresetsPresenterWrapper : public PresenterBridge {
public:
    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PedalPresetsViewController* controller);
    PedalPresetsViewController* controller() const;

private:
    QPointer<PedalPresetsViewController> controller_;
};

// Makes the preset list's core half and its bridge.
class PedalPresetsRouter : public ScreenRouter {
public:
    PedalPresetsRouter();
    PresenterBridge* getPresenter() override;
    // A non-owning handle to the list's search filter, for the right panel's
    // router; valid as long as this router lives.
    std::uintptr_t getSearchObservableAdress() const;

private:
    std::unique_ptr<PedalPresetsSearchFilter> searchFilter_;
    std::unique_ptr<PedalPresetsPresenterWrapper> presenter_;
};
