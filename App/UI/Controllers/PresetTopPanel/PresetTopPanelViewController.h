#pragma once

#include "UI/Common/PlaceholderView.h"

class PresetTopPanelPresenterWrapper;

// The top panel. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class PresetTopPanelViewController : public PlaceholderView {
public:
    explicit PresetTopPanelViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("PresetTopPanelViewController"), parent) {}

    PresetTopPanelPresenterWrapper* presenter = nullptr;
};
