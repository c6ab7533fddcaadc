#include "UI/Controllers/PedalPresets/PedalPresetsAdapter.h"

#include "UI/Controllers/PedalPresets/PedalPresetsPresenterWrapper.h"

void PedalPresetsAdapter::writeButtonPressed(PedalPresetsWriteAsker*)
{
    if (wrapper_)
        wrapper_->writePedalPresetRequest();
}

void PedalPresetsAdapter::readButtonPressed(PedalPresetsReadAsker*)
{
    if (wrapper_)
        wrapper_->readPedalPresetRequest();
}
