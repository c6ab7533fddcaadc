/*
 * Carries the core's offer to the filter popup and the popup's close request back to the shell.
 * The presenter is borrowed, and the popup is held as a guarded owner beside a plain interface
 * pointer, so uses of the popup go through controller(), which checks the owner first. After
 * clearReferences() an offer can still be asked for and comes back empty.
 */
#include "UI/Controllers/FilterView/FilterViewPresenterWrapper.h"

#include "Controllers/FilterView/FilterViewPresenter.h"
#include "UI/Common/Style/ColorExtensions.h"

FilterViewPresenterWrapper::FilterViewPresenterWrapper(FilterViewPresenter* presenter)
    : mPresenter(presenter), adapter(std::make_shared<FilterViewAdapter>())
{
    adapter->link(this);
}

void FilterViewPresenterWrapper::linkController(QObject* owner, FilterViewControllerInput* controller)
{
    controllerOwner_ = owner;
    controller_ = controller;
}

FilterViewControllerInput* FilterViewPresenterWrapper::controller() const
{
    // The interface pointer cannot tell when its object dies; the guarded owner turns null then
    // and stands in for that test.
    return controllerOwner_.isNull() ? nullptr : controller_;
}

std::shared_ptr<FilterViewDataSource> FilterViewPresenterWrapper::dataSourceRequest(bool includeHardware,
                                                                                    bool includeFromDatabase) const
{
    if (!mPresenter)
        return std::make_shared<FilterViewDataSource>();
    const DataSourceForExpandViews offer = mPresenter->dataSourceRequest(includeHardware, includeFromDatabase);
    std::vector<int> pedals;
    pedals.reserve(offer.pedalTypes.size());
    for (const DC::DeviceType type : offer.pedalTypes)
        pedals.push_back(convertDeviceType(type));
    std::map<int, std::vector<UIEnginePtr>> engines;
    for (const auto& [type, list] : offer.engines) {
        // Made before the inner loop, so a model without engines still gets an entry, with an
        // empty list.
        auto& made = engines[convertDeviceType(type)];
        for (const auto& [id, engine] : list)
            made.push_back(std::make_shared<UIEngine>(QString::fromStdString(engine.letter),
                                                      QString::fromStdString(engine.name), id,
                                                      ColorConversion::createColor(engine.color)));
    }
    return std::make_shared<FilterViewDataSource>(pedals, engines, std::vector<TagPtr>{});
}

void FilterViewPresenterWrapper::close()
{
    if (controller() && subScreens().close)
        subScreens().close(controllerOwner_.data());
}

void FilterViewPresenterWrapper::clearReferences()
{
    adapter.reset();
    // The popup must be told before the link below is cleared, since controller() answers null
    // afterwards.
    if (auto* popup = controller())
        popup->bridgeReleased(this);
    controllerOwner_ = nullptr;
    controller_ = nullptr;
    mPresenter = nullptr;
}
