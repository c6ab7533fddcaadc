#pragma once

#include "UI/Common/Seams/IRouter.h"

class AlertMenuPresenter;
class AlertMenuViewController;

// The alert sheet's bridge. The sheet has no logic behind it: the bridge only
// takes the sheet at linking and keeps no reference to it.
class AlertMenuPresenterWrapper : public PresenterBridge {
public:
    explicit AlertMenuPresenterWrapper(AlertMenuPresenter* presenter);

    void linkController(AlertMenuViewController* controller);
    void close() {}
    void clearReferences() {}
    AlertMenuPresenter* presenter() const { return presenter_; }

private:
    AlertMenuPresenter* presenter_;
};
