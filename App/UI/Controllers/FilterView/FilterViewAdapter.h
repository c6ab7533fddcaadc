#pragma once

class FilterViewPresenterWrapper;

// The role the filter popup takes towards its adapter; it has no operations.
class FilterViewAdapterDelegate {
public:
    virtual ~FilterViewAdapterDelegate() = default;
};

// The view side of the filter popup's bridge. Holds neither the bridge nor its
// delegate.
class FilterViewAdapter {
public:
    void link(FilterViewPresenterWrapper* linkWrapper) { wrapper = linkWrapper; }

    FilterViewPresenterWrapper* wrapper = nullptr;
    FilterViewAdapterDelegate* delegate = nullptr;
};
