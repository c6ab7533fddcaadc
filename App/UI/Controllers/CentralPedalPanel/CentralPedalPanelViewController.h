#pragma once

#include "UI/Common/PlaceholderView.h"

class CentralPedalPanelPresenterWrapper;

// The central pedal panel. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class CentralPedalPanelViewController : public PlaceholderView {
public:
    explicit CentralPedalPanelViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("CentralPedalPanelViewController"), parent) {}

    CentralPedalPanelPresenterWrapper* presenter = nullptr;
};
