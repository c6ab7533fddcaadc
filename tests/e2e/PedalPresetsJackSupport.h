#pragma once

// The right panel holds its embedded preset list only as a page
// (PedalPresetsPage); the window tests read the list's adapter behind it.

#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"
#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"
#include "UI/Controllers/PedalPresets/PedalPresetsViewController.h"
#include "UI/Controllers/RightPedalPanel/RightPedalPanelViewController.h"

namespace e2e {

// The adapter of the preset list the panel embeds; none without one.
inline PedalPresetsAdapter* pedalPresetsAdapterOf(const RightPedalPanelViewController* panel)
{
    auto* list = panel ? dynamic_cast<PedalPresetsViewController*>(panel->presetVC()) : nullptr;
    return list && list->presenter ? list->presenter->getAdapter() : nullptr;
}

} // namespace e2e
