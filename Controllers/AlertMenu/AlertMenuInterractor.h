#pragma once

#include <memory>

class AlertMenuPresenter;

// The alert sheet's core half. The sheet decides everything itself: its
// interactor subscribes to nothing and its presenter passes nothing on; they
// exist so that the sheet is assembled like every other screen.
class AlertMenuInterractor {
public:
    void setPresenter(std::shared_ptr<AlertMenuPresenter> presenter) { presenter_ = std::move(presenter); }
    AlertMenuPresenter* presenter() const { return presenter_.get(); }
    // It has no event subscriptions to remove.
    void removeSubscriptions() {}

private:
    std::shared_ptr<AlertMenuPresenter> presenter_;
};

class AlertMenuPresenter {
public:
    explicit AlertMenuPresenter(AlertMenuInterractor* interactor) : interactor_(interactor) {}

    // The bridge that wraps this presenter; not owned.
    void setBridge(const void* bridge) { bridge_ = bridge; }
    const void* bridge() const { return bridge_; }
    AlertMenuInterractor* interactor() const { return interactor_; }

private:
    AlertMenuInterractor* interactor_;
    const void* bridge_ = nullptr;
};
