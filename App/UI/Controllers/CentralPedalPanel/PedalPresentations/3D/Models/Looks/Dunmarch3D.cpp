#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

// The Nimbrel's body and places, with nuts that list nothing.
Layout<ControlType3D> LayoutFactory3D::Dunmarch()
{
    return LayoutRows::twoFootswitchLayout({{"Time", "Mix", "Wow & Flutter", "Tape Age", "Repeats", "Spring"},
                                            {"Tap", "Bypass"},
                                            {"Tape Head", "Mode"},
                                            {"TAP LED", "ON LED"}},
                                           false);
}
