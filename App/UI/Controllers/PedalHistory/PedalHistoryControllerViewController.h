#pragma once

#include "UI/Common/PlaceholderView.h"

class PedalHistoryControllerPresenterWrapper;

// The pedal history. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class PedalHistoryControllerViewController : public PlaceholderView {
public:
    explicit PedalHistoryControllerViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("PedalHistoryControllerViewController"), parent) {}

    PedalHistoryControllerPresenterWrapper* presenter = nullptr;
};
