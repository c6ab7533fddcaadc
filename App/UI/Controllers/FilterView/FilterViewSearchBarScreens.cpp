/*
 * Supplies a search bar with two callbacks, one that makes a filter popup tied to the bar's filter
 * button and one that discards a popup.
 */
#include "UI/Controllers/FilterView/FilterViewController.h"
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

SearchBarFilterScreens FilterViewPresenterWrapper::searchBarScreens(std::function<const SubScreens*()> screens)
{
    return {[screens = std::move(screens)](QWidget* filterButton) -> FilterViewController* {
                // Looked up at each call, not when the callbacks are made; a missing function, set
                // or factory gives a null popup.
                const SubScreens* made = screens ? screens() : nullptr;
                FilterViewController* controller = made && made->filterView ? made->filterView() : nullptr;
                if (controller)
                    controller->ignoreClickView = filterButton;
                return controller;
            },
            // Nobody shows it: the screen ends through its own bridge.
            [](FilterViewController* controller) {
                if (controller->presenter)
                    controller->presenter->close();
                // Deletion waits for the event loop, so the popup outlives this call.
                controller->deleteLater();
            }};
}
