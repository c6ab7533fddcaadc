#pragma once

#include "UI/Common/IRouter.h"

#include <QPointer>

#include <memory>

class PedalPresetsAdapter;
class PedalPresetsInterractor;
class PedalPresetsPresenter;
class PedalPresetsViewController;
class RightPedalPanelFilterDelegate;

// The preset list's bridge between its core half and its view controller.
// It owns the list's adapter.
class PedalPresetsPresenterWrapper : public PresenterBridge {
public:
    // `presenter` is owned by the list's interactor, which the router keeps
    // for as long as this bridge lives.
    explicit PedalPresetsPresenterWrapper(PedalPresetsPresenter* presenter = nullptr);
    ~PedalPresetsPresenterWrapper() override;

    // Keeps the view controller as the receiver of the screen's updates.
    void linkController(PedalPresetsViewController* controller);
    PedalPresetsViewController* controller() const;
    PedalPresetsPresenter* presenter() const { return presenter_; }
    PedalPresetsAdapter* getAdapter() const { return adapter_.get(); }

    // The list's requests to the current pedal; nothing without a presenter.
    void readPedalPresetRequest();
    void writePedalPresetRequest();

private:
    PedalPresetsPresenter* presenter_;
    std::unique_ptr<PedalPresetsAdapter> adapter_;
    QPointer<PedalPresetsViewController> controller_;
};

// Makes the preset list's core half (interactor and presenter, the
// interactor started) and its bridge. When it goes, the interactor's
// subscriptions are removed before the core half is released.
class PedalPresetsRouter : public ScreenRouter {
public:
    PedalPresetsRouter();
    ~PedalPresetsRouter() override;
    PresenterBridge* getPresenter() override;
    // The list's presenter in its role of search and filter receiver, for the
    // right panel's router; valid as long as this router lives.
    RightPedalPanelFilterDelegate* getSearchObservableAdress() const;

private:
    std::unique_ptr<PedalPresetsInterractor> interactor_;
    std::unique_ptr<PedalPresetsPresenterWrapper> presenter_;
};
