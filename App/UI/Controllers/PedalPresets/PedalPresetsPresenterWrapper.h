#pragma once

#include "Controllers/RightPanel/RightPanelController/RightPedalPanelFilterDelegate.h"
#include "UI/Common/IRouter.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PedalPresetsAdapter;
class PedalPresetsInterractor;
class PedalPresetsViewController;

// The preset list in its role of search filter: the right panel's search
// field and filter hand it what the user types and picks. It keeps the
// latest of each; the list's own filtering comes with the list.
class PedalPresetsSearchFilter : public RightPedalPanelFilterDelegate {
public:
    void filterUpdated(const std::vector<DC::DeviceType>& pedalTypes, const std::vector<PresetEngine>& engines) override
    {
        ++filterCalls;
        filterPedalTypes = pedalTypes;
        filterEngines = engines;
    }
    void searchTextChanged(const std::string& text) override
    {
        ++searchCalls;
        searchText_ = text;
    }
    void autocompleteUpdated(const std::string& text) override
    {
        ++autocompleteCalls;
        autocompleteText = text;
    }
    void updateFilterNode(const std::vector<PresetEngine>& engines, const std::vector<std::string>& tags) override
    {
        ++nodeFilterCalls;
        nodeEngines = engines;
        nodeTags = tags;
    }
    const std::string& searchText() const { return searchText_; }

    int filterCalls = 0;
    int searchCalls = 0;
    int autocompleteCalls = 0;
    int nodeFilterCalls = 0;
    std::vector<DC::DeviceType> filterPedalTypes;
    std::vector<PresetEngine> filterEngines;
    std::string autocompleteText;
    std::vector<PresetEngine> nodeEngines;
    std::vector<std::string> nodeTags;

private:
    std::string searchText_;
};

// The preset list's bridge between its core half and its view controller.
// It owns the list's adapter.
class PedalPresetsPresenterWrapper : public PresenterBridge {
public:
    // The interactor is the router's and outlives the bridge's use of it.
    explicit PedalPresetsPresenterWrapper(PedalPresetsInterractor* interactor = nullptr);
    ~PedalPresetsPresenterWrapper() override;

    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PedalPresetsViewController* controller);
    PedalPresetsViewController* controller() const;
    PedalPresetsAdapter* getAdapter() const { return adapter_.get(); }

    // The list's requests to the current pedal.
    void readPedalPresetRequest();
    void writePedalPresetRequest();

private:
    PedalPresetsInterractor* interactor_;
    std::unique_ptr<PedalPresetsAdapter> adapter_;
    QPointer<PedalPresetsViewController> controller_;
};

// Makes the preset list's core half and its bridge.
class PedalPresetsRouter : public ScreenRouter {
public:
    PedalPresetsRouter();
    ~PedalPresetsRouter() override;
    PresenterBridge* getPresenter() override;
    // A non-owning handle to the list's search filter (its
    // RightPedalPanelFilterDelegate), for the right panel's router; valid as
    // long as this router lives.
    std::uintptr_t getSearchObservableAdress() const;

private:
    std::unique_ptr<PedalPresetsSearchFilter> searchFilter_;
    std::unique_ptr<PedalPresetsInterractor> interactor_;
    std::unique_ptr<PedalPresetsPresenterWrapper> presenter_;
};
