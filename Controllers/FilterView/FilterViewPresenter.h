/*
 * Passes the popup's question through to an interactor it holds by plain pointer and does not own,
 * so the interactor must outlive it.
 */
#pragma once

#include "Controllers/FilterView/FilterViewInterractor.h"

// The filter popup's presenter: hands the interactor's answer on unchanged.
class FilterViewPresenter {
public:
    explicit FilterViewPresenter(FilterViewInterractor* interractor) : interractor_(interractor) {}

    DataSourceForExpandViews dataSourceRequest(bool includeHardware, bool includeStored) const
    {
        // Without an interactor the offer is empty.
        return interractor_ ? interractor_->dataSourceRequest(includeHardware, includeStored)
                            : DataSourceForExpandViews{};
    }

private:
    FilterViewInterractor* interractor_ = nullptr;
};
