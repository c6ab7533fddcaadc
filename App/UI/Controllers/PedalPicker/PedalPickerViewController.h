#pragma once

#include "UI/Common/PlaceholderView.h"

class PedalPickerPresenterWrapper;

// The pedal picker. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class PedalPickerViewController : public PlaceholderView {
public:
    explicit PedalPickerViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("PedalPickerViewController"), parent) {}

    PedalPickerPresenterWrapper* presenter = nullptr;
};
