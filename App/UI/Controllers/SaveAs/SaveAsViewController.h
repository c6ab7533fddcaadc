#pragma once

#include "UI/Common/PlaceholderView.h"

class SaveAsPresenterWrapper;

// The save-as sheet. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class SaveAsViewController : public PlaceholderView {
public:
    explicit SaveAsViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("SaveAsViewController"), parent) {}

    SaveAsPresenterWrapper* presenter = nullptr;
};
