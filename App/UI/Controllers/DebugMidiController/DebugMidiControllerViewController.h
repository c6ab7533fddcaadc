#pragma once

#include "UI/Common/PlaceholderView.h"

class DebugMidiControllerPresenterWrapper;

// The MIDI command console. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class DebugMidiControllerViewController : public PlaceholderView {
public:
    explicit DebugMidiControllerViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("DebugMidiControllerViewController"), parent) {}

    DebugMidiControllerPresenterWrapper* presenter = nullptr;
};
