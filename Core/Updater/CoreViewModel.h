#pragma once

#include "Updater/UpdaterSetup.h"

#include <cstdint>

namespace Updater {

// The updater window's view model. It keeps its own copy of the setup the
// pedal handed over and starts in view state 0; it starts no scanning or
// network work of its own yet.
class CoreViewModel {
public:
    explicit CoreViewModel(const UpdaterSetup* setup)
    {
        if (setup)
            setup_ = *setup;
    }

    const UpdaterSetup& setup() const { return setup_; }
    std::int32_t viewState() const { return viewState_; }

private:
    UpdaterSetup setup_;
    std::int32_t viewState_ = 0;
};

} // namespace Updater
