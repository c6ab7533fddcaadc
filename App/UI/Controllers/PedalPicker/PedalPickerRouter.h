#pragma once

#include "UI/Common/Seams/IRouter.h"

#include <QObject>

#include <memory>

class PedalPickerInterractor;
class PedalPickerPresenter;
class PedalPickerPresenterWrapper;

// Makes the pedal picker's core half and its bridge, loads the first state,
// and ends the updater worker when the application quits.
class PedalPickerRouter : public ScreenRouter {
public:
    PedalPickerRouter();
    ~PedalPickerRouter() override;
    PresenterBridge* getPresenter() override;

    PedalPickerInterractor* interactor() const { return interactor_.get(); }
    PedalPickerPresenter* presenter() const { return presenter_; }

private:
    std::unique_ptr<PedalPickerInterractor> interactor_;
    PedalPickerPresenter* presenter_ = nullptr;
    std::unique_ptr<PedalPickerPresenterWrapper> bridge_;
    QMetaObject::Connection quitConnection_;
};
