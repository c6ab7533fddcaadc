#pragma once

#include "UI/Common/Seams/IRouter.h"
#include "UI/Controllers/FilterView/FilterViewAdapter.h"
#include "UI/Controllers/FilterView/FilterViewDataSource.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>

class FilterViewController;
class FilterViewPresenter;
class FilterViewPresenterWrapper;

// What the filter popup's bridge tells its view controller.
class FilterViewControllerInput {
public:
    virtual ~FilterViewControllerInput() = default;
    // The screen is closing: the popup lets go of `bridge` if it holds it.
    virtual void bridgeReleased(const FilterViewPresenterWrapper* bridge) = 0;
};

// The filter popup's bridge between its core half and its view controller:
// turns the core's offer into the popup's data source. Main thread.
class FilterViewPresenterWrapper : public PresenterBridge {
public:
    explicit FilterViewPresenterWrapper(FilterViewPresenter* presenter);

    std::shared_ptr<FilterViewAdapter> getAdapter() const { return adapter; }
    // The view controller that receives the updates, while `owner` lives.
    void linkController(QObject* owner, FilterViewControllerInput* controller);
    // A view controller that is itself the input.
    template <class Controller>
    void linkController(Controller* controller)
    {
        linkController(controller, controller);
    }
    FilterViewControllerInput* controller() const;

    static int convertDeviceType(std::int32_t type) { return static_cast<int>(type); }
    // What the popup may offer, collected afresh; never none. Once the screen
    // has closed the offer is empty.
    std::shared_ptr<FilterViewDataSource> dataSourceRequest(bool includeHardware, bool includeFromDatabase) const;

    // Asks the shell that assembled this screen to close it; its router goes
    // on the main thread after the current job.
    void close();
    // The router is closing: drops the adapter, the controller (unhooking
    // itself from it) and the presenter.
    void clearReferences();

private:
    FilterViewPresenter* mPresenter = nullptr;
    std::shared_ptr<FilterViewAdapter> adapter;
    QPointer<QObject> controllerOwner_;
    FilterViewControllerInput* controller_ = nullptr;
};
