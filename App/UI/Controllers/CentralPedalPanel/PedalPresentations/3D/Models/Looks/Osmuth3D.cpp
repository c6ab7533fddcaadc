#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3D.h"
#include "UI/Controllers/CentralPedalPanel/PedalPresentations/3D/Common/LayoutFactory/LayoutFactory3DRows.h"

using namespace LayoutRows;

Layout<ControlType3D> LayoutFactory3D::Osmuth()
{
    return sixKnobTop({"Drive", "Level", "Bass", "Middle", "Treble", "Room"},
                      {{"FAV", "Bypass"}, {"Amp", "Cab"}, {"FAV LED", "ON LED"}, {"FAV LED GLOW", "ON LED GLOW"}});
}
