#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/FlatPedalPresentation.h"

// The flat one-pedal presentation, of style single.
class SinglePedalView : public FlatPedalPresentation {
public:
    explicit SinglePedalView(QWidget* parent = nullptr)
        : FlatPedalPresentation(QStringLiteral("singlePedalView"), parent)
    {
    }
};
