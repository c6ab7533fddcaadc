#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Moorvale()
{
    // The glows keep the numbers of their lamps on the pedal.
    return sixKnobTop({"Decay", "Mix", "Pre-Delay", "Low", "High", "Shimmer"},
                      {{"80", "81"}, {"Verb", "Mod"}, {"FAV LED", "ON LED"}, {"104 LED GLOW", "105 LED GLOW"}});
}
