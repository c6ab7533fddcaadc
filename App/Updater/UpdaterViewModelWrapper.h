#pragma once

#include "Updater/CoreViewModel.h"

#include <memory>

// The updater window's bridge: it owns the view model the window is built around.
class UpdaterViewModelWrapper {
public:
    explicit UpdaterViewModelWrapper(std::unique_ptr<Updater::CoreViewModel> viewModel)
        : viewModel_(std::move(viewModel))
    {
    }

    Updater::CoreViewModel* viewModel() const { return viewModel_.get(); }

private:
    std::unique_ptr<Updater::CoreViewModel> viewModel_;
};
