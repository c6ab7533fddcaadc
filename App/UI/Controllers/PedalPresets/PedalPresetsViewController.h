#pragma once

#include "UI/Common/PlaceholderView.h"

class PedalPresetsPresenterWrapper;

// The pedal's preset list. Its own views come with the screen itself; until
// then it is an empty panel that shows where it sits.
class PedalPresetsViewController : public PlaceholderView {
public:
    explicit PedalPresetsViewController(QWidget* parent = nullptr)
        : PlaceholderView(QStringLiteral("PedalPresetsViewController"), parent)
    {
    }

    PedalPresetsPresenterWrapper* presenter = nullptr;
};
