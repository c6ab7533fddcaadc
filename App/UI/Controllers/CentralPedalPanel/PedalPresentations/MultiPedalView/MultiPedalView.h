#pragma once

#include "UI/Controllers/CentralPedalPanel/PedalPresentations/FlatPedalPresentation.h"

// The flat side-by-side presentation, of style multi.
class MultiPedalView : public FlatPedalPresentation {
public:
    explicit MultiPedalView(QWidget* parent = nullptr) : FlatPedalPresentation(QStringLiteral("multiPedalView"), parent)
    {
    }
};
