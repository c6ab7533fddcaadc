#pragma once

#include "UI/Common/PlaceholderView.h"

class FilterViewPresenterWrapper;

// The filter popup. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class FilterViewController : public PlaceholderView {
public:
    explicit FilterViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("FilterViewController"), parent) {}

    FilterViewPresenterWrapper* presenter = nullptr;
};
