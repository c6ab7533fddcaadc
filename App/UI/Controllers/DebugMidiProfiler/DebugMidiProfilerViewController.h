#pragma once

#include "UI/Common/PlaceholderView.h"

class DebugMidiProfilerPresenterWrapper;

// The MIDI profiler. Its own views come with the screen itself; until then it is
// an empty panel that shows where it sits.
class DebugMidiProfilerViewController : public PlaceholderView {
public:
    explicit DebugMidiProfilerViewController(QWidget* parent = nullptr) : PlaceholderView(QStringLiteral("DebugMidiProfilerViewController"), parent) {}

    DebugMidiProfilerPresenterWrapper* presenter = nullptr;
};
